#pragma once

// Single rows of the contract ledger entered or changed by hand: the manual target posting of one
// contract (expense 50..54 or income 60..64) and the change of an existing row before or after it
// is posted.

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kovaro::db {
class Connection;
}

namespace kovaro::sev {

/// A contract of the house as the manual dialog lists it: "<S.nnn.nn> <ENAME> <EVNAME>".
struct ManSollVertrag
{
    int sevKnr = 0;
    QString text;
};

/// The single item of the contract list of a house without contracts.
inline const QString kKeineSevVertraege = QStringLiteral("<Für dieses Haus sind keine SE-Verträge angelegt>");

/// The contracts of house `onr`, ordered by number.
[[nodiscard]] QList<ManSollVertrag> manSollVertraege(db::Connection& conn, int onr);

/// The letting bank of a contract and the voucher number the dialog proposes (BELEGNR + 1).
struct VertragsVorgaben
{
    int sevBankNr = 0;
    int belegNr = 1;
};
[[nodiscard]] VertragsVorgaben vertragsVorgaben(db::Connection& conn, int onr, int sevKnr);

/// Rows on these accounts are bookings that need no target posting: status 10 and a posting date.
[[nodiscard]] constexpr bool istDirektbuchung(int knr) { return knr == 52 || knr == 60 || knr == 61 || knr == 62; }

/// `STATUS` of a manual line by side, account and the two switches of the expense side.
[[nodiscard]] int manSollStatus(int knr, bool ueberweisung, bool ausRuecklage);

/// The special-reserve switch on an existing row: ticked turns 0 into 1 and 2 into 3, unticked 1
/// into 0 and 3 into 2; other values stay.
[[nodiscard]] int ruecklageStatus(int status, bool ausRuecklage);

/// The balance of the contract's special reserve (sum of its rows on account 52).
[[nodiscard]] Money sonderruecklageStand(db::Connection& conn, int onr, int sevKnr);

/// The VAT contained in gross amount `betrag` at `prozent` percent (0 for a zero amount).
[[nodiscard]] Money mwstAnteil(Money betrag, double prozent);
/// The VAT label: " " + the amount ",0.00" + " €" in Germany and Austria, else + " " + the symbol.
[[nodiscard]] QString mwstLabel(Money mwst, int land, const QString& geldSymbol);

/// An amount field's value; 0 for an empty field or one without a number.
[[nodiscard]] Money sevBetrag(const QString& text);

/// The voucher up/down buttons: the number moved by `schritt`; 0 becomes 1.
[[nodiscard]] int belegNrSchritt(int nr, int schritt);

/// The date field's check: empty when `text` ("dd.mm.yyyy") is a date from 2.1.1882 to 2.1.2100,
/// else the message to show.
[[nodiscard]] QString sevDatumFehler(const QString& text);

/// One manual line as the dialog collected it.
struct ManSollZeile
{
    int onr = 0;
    int sevKnr = 0;
    int knr = 0;
    int sevBankNr = 0;
    QDate datum;
    QString text;
    Money betrag;
    double mwst = 0;  ///< percent
    int belegNr = 0;
    bool ueberweisung = false;
    bool ausRuecklage = false;
    int liefKnr = -1; ///< the supplier's creditor account; -1 none
};

/// Appends the line to the ledger and moves the contract's voucher counter when the voucher number
/// is above 0, in one unit of work committed (retaining) at its end. A database error rolls back
/// what the line wrote and reaches the caller. Returns the new row's BNR.
int legeManSollAn(db::Connection& conn, const ManSollZeile& zeile);

/// A ledger row as the change dialog shows it.
struct SevMietenZeile
{
    int bnr = 0;
    int onr = 0;
    int sevKnr = 0;
    int knr = 0;
    int sevBankNr = 0;
    int status = 0;     ///< -1 for NULL (a rent credit of the monthly run)
    int belegNr = 0;
    int liefKnr = 0;
    Money betrag;
    double mwst = 0;
    QString text;
    QDate datum;
    QDate buchDatum;
};
[[nodiscard]] std::optional<SevMietenZeile> leseSevMietenZeile(db::Connection& conn, int bnr);

/// What the change dialog writes into an existing row.
struct SollAenderung
{
    QDate datum;
    QString text;
    Money betrag;
    int belegNr = 0;
    double mwst = 0;          ///< percent; 0 keeps the row's rate
    bool ruecklageSchalter = false; ///< whether the switch applies to the row (status 1 or 3 shown)
    bool ausRuecklage = false;
};
/// Writes the change; `BUCHDATUM` takes the date only when the row has one. No commit: the opener
/// commits together with what it does next.
void aendereSollstellung(db::Connection& conn, const SevMietenZeile& zeile, const SollAenderung& aenderung);

/// The letting bank of a row as the change dialog shows it:
/// "<KURZBEZ> -> Kto. <KONTO>, BLZ <BLZ>, <BEZEICHNUNG>".
[[nodiscard]] QString sevBankText(db::Connection& conn, int bankNr);

} // namespace kovaro::sev
