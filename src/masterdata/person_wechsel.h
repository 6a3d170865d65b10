#pragma once

#include "foundation/db/db_value.h"
#include "foundation/key_tables.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kovaro {

namespace db {
class Connection;
}

/// A resident or owner change that cannot start; nothing was written.
class WechselNichtMoeglich : public std::runtime_error
{
public:
    explicit WechselNichtMoeglich(const QString& meldung) : std::runtime_error(meldung.toStdString()), m_meldung(meldung) {}
    [[nodiscard]] const QString& meldung() const { return m_meldung; }

private:
    QString m_meldung;
};

/// What a change needs to know of the leaving person (read before the change starts).
struct WechselAuftrag
{
    bool bewohner = true;
    int onr = 0;
    int enr = 0;
    QDate beginn; ///< VBEGINN or EZBEGINN of the leaving person
    QDate ende;   ///< VENDE or EZENDE of the leaving person
    // Resident change: the address the new resident keeps and the planned next resident.
    QString strasse, plzOrt;
    bool warteKontakt = false;
    int warteKontaktNr = 0;
    /// The unit's owner lives in it: the waiting contact is not offered then.
    bool eigennutzer = false;
    // Owner change: the house money of the first payment kind carries over.
    db::Decimal z1;
};

/// The planned next resident (`LIEFERAN`) as the resident change offers to adopt it.
struct WarteKontakt
{
    int knr = 0;
    QString name, vorname, anrede, titel, email, tel1, tel2, mobil, fax, zusatz, briefan, internet, bank, blz, konto,
        kontoInh, notiz, strasse, plz, ort;
};

/// What a change did.
struct WechselErgebnis
{
    int altKonto = 0; ///< base + n: where the leaving person now lives
    QDate neuBeginn;  ///< the new person's begin (the day after the leaving person's end)
    bool kontaktUebernommen = false;
    std::optional<int> sevKnrNeu; ///< the letting contract's new number (owner change)
};

/// The account the leaving person moves to: 1 + the highest account of the side's person table
/// among base .. base + 98 of the unit (base + 1 for the first change). nullopt when that account
/// is taken already, i.e. all 99 sub-accounts of the side are used.
[[nodiscard]] std::optional<int> NaechstesUnterkonto(db::Connection& conn, bool bewohner, int onr, int enr);

/// The refusal when all 99 sub-accounts of a side are used.
[[nodiscard]] QString AlleUnterkontenBelegtText(bool bewohner);

/// The columns of a fresh person row besides its keys and ID: no direct debit, no dunning stop, no
/// VAT, no portal access and no agreed payments.
[[nodiscard]] QList<QPair<QString, db::DbValue>> InitNeuePerson(bool bewohner);

/// Shares carried from account `von` to account `nach` of the house: a key of kind 1 (share) keeps
/// its value, every other kind starts at 0, by the house's keys `schluessel`.
void CopyAnteile(db::Connection& conn, const std::array<AllocationKeySlot, 100>& schluessel, int onr, int von, int nach);

/// Closes the meter row of account `alt` on `altBeginn` .. `altEnde` and opens that of `neu` on
/// `neuBeginn`, the end readings becoming its start readings and the conversion factors kept. A
/// missing meter row is left alone; database errors reach the caller.
void CarryZaehlerstaende(db::Connection& conn, int onr, int alt, int neu, const QDate& neuBeginn, const QDate& altEnde,
                         const QDate& altBeginn);

/// The planned next resident, when the contact still exists.
[[nodiscard]] std::optional<WarteKontakt> WarteKontaktLesen(db::Connection& conn, int knr);

/// The resident or owner change in one unit of work: the leaving person with everything that
/// refers to the base account moves to the next sub-account, the base account and a fresh person
/// row start the new person, shares and meters are carried. `uebernehmen` is asked whether a
/// waiting contact's data go into the new resident row; `schluessel` are the keys of the house.
/// Any error (also the refusal when every sub-account is used, thrown as WechselNichtMoeglich)
/// leaves nothing written. No commit.
WechselErgebnis PersonenWechsel(db::Connection& conn, const std::array<AllocationKeySlot, 100>& schluessel, const WechselAuftrag& auftrag,
                                const std::function<bool(const WarteKontakt&)>& uebernehmen);

/// Postings of the account that belong to a collective direct debit or transfer.
[[nodiscard]] int SammlerBuchungen(db::Connection& conn, int onr, int knr);
/// The refusal shown for an account with collective postings.
[[nodiscard]] QString SammlerVorhandenText();

/// Deletes a former person's account; the data layer takes the person row, postings, shares,
/// meters, occupant counts and care record with it. No commit.
void FrueherePersonLoeschen(db::Connection& conn, int onr, int knr);

} // namespace kovaro
