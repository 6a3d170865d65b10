#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace kovaro {

class TDM_2;
class TU1_DM;

namespace db {
class Connection;
}

/// An owners' allocation key a special levy may be shared by (kind 1 share or 3 fixed amount).
struct SonUmlSchluessel
{
    int nr = 0;
    QString bez;
    QString einheit;
    /// The key list's line: key number + " - " + name + " (" + unit + ") ".
    [[nodiscard]] QString eintrag() const;
};

/// A special levy ("Sonderumlage") on the current owners of a house: its working rows (`SONUML`)
/// under a computation number of its own, the distribution of the total by an owners' key with
/// each share rounded, and the posting run (target postings, direct debits or refund transfers).
/// Only the rows of its own number are touched, so several workstations can prepare levies at
/// once. The posting run is one unit of work; questions and notices go through the message
/// presenter; database errors reach the caller.
class Sonderumlage
{
public:
    Sonderumlage(db::Connection& conn, TDM_2& dm2, TU1_DM& u1);

    /// The owners' keys 50..99 of the house of kind 1 or 3, by number.
    [[nodiscard]] static QList<SonUmlSchluessel> Schluessel(db::Connection& conn, int onr);

    /// Draws a new computation number and writes one row per current owner of the house (status
    /// 60 paying by direct debit, 61 not), committed. Returns the number of rows.
    int FillSonUml(int onr);
    /// The computation number of the rows (0 before FillSonUml).
    [[nodiscard]] int Nr() const { return m_nr; }

    /// Shares the total by key `schluesselNr` (50..99): TEILANT := the unit's share, BETRAG :=
    /// RoundBetrag(total · share / key total), rounded up to `runden` (0 none, 1, 5 or 10); 0 for
    /// every owner when the key total is 0 or less. Returns the key total. Committed.
    double BerechneSonUml(int onr, Money gesamt, int schluesselNr, int runden);

    /// The posting run (the total decides between direct debits and refund transfers); `text` is
    /// what follows "Sonderuml. ". Returns the rows posted, -1 when a check or question ended it
    /// (Fokus() then names the field to correct).
    int Sollstellen(int onr, Money gesamt, const QDate& datum, const QString& text, const QString& waehrung);
    /// The field a refused posting run points to.
    enum class Feld { Keines, Datum, Betrag };
    [[nodiscard]] Feld Fokus() const { return m_fokus; }

    /// Deletes the rows of this computation (committed).
    void Loeschen();

    /// Called before each row is posted (tests force a failure there).
    std::function<void(int enr)> vorZeile;

private:
    db::Connection& m_conn;
    TDM_2& m_dm2;
    TU1_DM& m_u1;
    int m_nr = 0;
    Feld m_fokus = Feld::Keines;
};

} // namespace kovaro
