#pragma once

#include "bookkeeping/op_teile.h"
#include "bookkeeping/ueberweisungs_vorgabe.h"
#include "foundation/money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace kovaro {

class TDM_2;
class TMain_DM;
class TVars;

namespace db {
class Connection;
}

/// The transfer dialog in its mode for an order the caller prepared: the stored order's ANR, or -1
/// when nothing was stored.
using UeberweisungDialog = std::function<int(const UeberweisungsVorgabe&)>;

/// The manual target posting (`TManSollDlg`) without its window: house and account with their
/// texts, the posting date, the optional transfer order for a credit and the writing of the target
/// posting. The window shows it and hands its inputs to it.
class ManuelleSollstellung
{
public:
    ManuelleSollstellung(db::Connection& conn, TDM_2& dm2, TVars& vars);

    bool Gn = false;         ///< credit/arrears mode: one row on 60090/60190
    int Haus = 0;
    int HausArt = 0;         ///< BSONST of the house
    int Konto = -1;          ///< -1: none chosen
    QString KontoLabel;      ///< KNRSTR, a blank, KBEZ
    int SevKonto = 0;        ///< special-property account (above 300000 when managed under one)
    QString PrefixBew, PrefixEig;
    QString Text;
    bool TextGeaendert = false; ///< the user typed into the text since it was last built
    QDate Datum;
    int Auftrag = -1;        ///< transfer order prepared for this target posting
    int Ergebnis = -1;       ///< BNR of the last target posting written

    /// The special-property account of an owner account at a date (by default none).
    std::function<int(int onr, int knr, const QDate& datum)> SevKontoAmDatum;

    /// What showing does: prefixes (KOVA.INI [Voreinstellungen] BSOLLTEXT, ESOLLTEXT, or "G/N"),
    /// the house kind, the preset account with its label and text, and the date.
    void Vorbereiten(int haus, int kontoVorgabe, const QDate& heute = QDate::currentDate());
    /// Day `sollTag` of the month of `heute` (0 counts as 1; a day the month lacks is its last).
    [[nodiscard]] static QDate SollDatum(int sollTag, const QDate& heute);
    /// "KNRSTR KBEZ" of the account; empty when it does not exist.
    [[nodiscard]] QString LeseKontoLabel(int onr, int knr);
    /// The text built from the prefix of the account's side and the name part of the label.
    [[nodiscard]] QString TextFuer(int knr, const QString& label) const;

    /// Another house: its kind; the account is cleared.
    void HausWechsel(int haus);
    /// An account was picked: label, special-property account and (unless edited) the text. True
    /// when the side changed (the payment kinds must be loaded again).
    bool KontoGewaehlt(int knr, const QString& label);

    /// "&Überweisung erstellen": the checks, the payee's bank data and the ordering bank; the
    /// dialog stores the order. False (after the message) when no order can be made.
    bool UeberweisungErstellen(Money betrag, TMain_DM& mainDM, const UeberweisungDialog& dialog);

    /// "&Sollstellen": the checks (false after the message), then the target posting from the slot
    /// amounts (`betrag` in credit/arrears mode), the order's open item, a retaining commit. An error
    /// rolls back (retaining) and reaches the caller.
    bool Sollstellen(const SlotBetraege& betraege, Money betrag);
    /// "Ja" to another posting: account, order and label are cleared.
    void Weitere();

    /// The account and unit a go-to command is run for: the chosen account, else the current unit's
    /// residents' (owners' in an owners' association) account.
    [[nodiscard]] static std::pair<int, int> GotoZiel(int konto, int hausArt, int aktEinheit);

private:
    db::Connection& m_conn;
    TDM_2& m_dm2;
    TVars& m_vars;
};

/// The checks of `TManSollBDlg`'s OK: the message that keeps it open, or nothing.
[[nodiscard]] std::optional<QString> ManSollBPruefen(Money summe, bool nullErlaubt, bool online, bool ohneOnlinePruefung,
                                                     Money onlineBetrag, const QString& geldSymbol);

} // namespace kovaro
