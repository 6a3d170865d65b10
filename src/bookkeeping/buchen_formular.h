#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

// Shared values of the posting dialog and the commands that open it.

/// The view the posting dialog opens with: 0 'Bank buchen', 1 'Doppelte Buchführung'.
inline int BuchAnsicht = 0;
/// The date of the last posting entered (KOVA.INI [Voreinstellungen] "Letzt Datum"), as text.
inline QString LetztDatum;
/// Set by the history grid's change request: the caller reopens the dialog in change mode.
inline int BuchenAktion = 0;
inline constexpr int BuchenAktionAendern = 8888;
/// The posting dialog's history shows the current house's recent postings (else those of all houses).
inline bool Letzte20EinHaus = true;

/// The rules and data of the posting dialog's entry form that are not about accounts: bank data,
/// dates, voucher and statement numbers, and the amount of an online-banking turnover.
namespace BuchenFormular {

/// What the posting dialog shows of a bank: balance, statement number and sheet, kind.
struct BankDaten
{
    Money KStand;
    int KAuszugNr = 0;
    int KAuszugBlatt = 0;
    int Art = 0; ///< 0 bank; statement numbers are kept only for banks
};
[[nodiscard]] std::optional<BankDaten> LeseBankDaten(db::Connection& conn, int bankNr);
/// Writes a bank's statement number and sheet back (no commit: the caller's step commits).
void SchreibeKAuszug(db::Connection& conn, int bankNr, int nr, int blatt);

/// The houses linked to an asset account, in number order.
[[nodiscard]] QList<int> HaeuserMitBank(db::Connection& conn, int bankNr);
/// The refusal of a house that does not share the bank of the split parts entered so far.
[[nodiscard]] QString HausNichtWaehlbar(int onr, bool einfach, const QList<int>& haeuser);

/// Posting dates run from 2 January 1882 to 2 January 2100.
inline const QDate DatumMin(1882, 1, 2);
inline const QDate DatumMax(2100, 1, 2);
enum class DatumFehler { Keiner, AusserhalbBereich, KeinDatum };
/// Reads a date typed as "TT.MM.JJJJ"; `datum` gets it when it is valid and within the range.
[[nodiscard]] DatumFehler PruefeDatum(const QString& text, QDate& datum);
/// The message to a refused date text.
[[nodiscard]] QString DatumMeldung(DatumFehler fehler, const QString& text);

/// The date a new posting starts with: today, or with "Buch-Datum" the last posting date, which is
/// set to today when it is no date.
[[nodiscard]] QDate StartDatum(bool buchDatum, QString& letztDatum, const QDate& heute);

/// One step of a voucher or statement number's up/down: 0 and below become 1.
[[nodiscard]] int ZaehlerSchritt(int nr, int delta);

/// The entry of a bank number in the list of a bank combo; -1 when absent. Every entry is searched.
[[nodiscard]] int BankIndex(const QList<int>& nummern, int bankNr);

/// One open item the payment of the entry can settle ("Vorhandene OP").
struct OffenerPosten
{
    QDate Datum;
    QString Text;
    std::optional<Money> Betrag; ///< OPBETRAG; nothing when NULL
    int KnrOP = -1;              ///< the item's counter account; -1 none
    int Bnr = -1;                ///< the item (a split by its first part)
    bool Split = false;          ///< the item is a split target posting
};
/// The open items of `OFFENE_SOLLSTELLUNGEN_KONTO` for the house, account, side flag and bank.
[[nodiscard]] QList<OffenerPosten> LeseKontoOP(db::Connection& conn, int onr, int knr, const QString& isSoll, int bankNr);

/// An online-banking turnover as the banking module hands it over.
struct Umsatz
{
    QDate Datum;
    Money Betrag;        ///< as on the statement, without sign
    QString SH;          ///< "S" money out, "H" money in
    int Knr = -1;        ///< the account assigned to the turnover; -1 none
    int Klasse = 255;
    QString NameKunde;
    QString UmsInfo;
    QString VZweck1;

    [[nodiscard]] bool Soll() const { return SH == QLatin1String("S"); }
};

/// The entry's amount and "A&usgabe"/"E&innahme" after an account was set for a turnover.
struct BetragAusrichtung
{
    bool Ausgabe = true;
    Money Betrag;
};
/// `ausgabe` and `betrag` as the entry holds them; the classes are those of the two sides (20 the bank).
[[nodiscard]] BetragAusrichtung AlignBetragToUmsatz(const Umsatz& u, int sollKlasse, int habenKlasse, bool ausgabe,
                                                    const Money& betrag);
/// The amount after "A&usgabe"/"E&innahme" was chosen for a turnover: the absolute value, negated
/// when the choice runs against the turnover's direction.
[[nodiscard]] Money BetragNachWahl(const Umsatz& u, bool ausgabe, const Money& betrag);

} // namespace BuchenFormular

} // namespace kovaro
