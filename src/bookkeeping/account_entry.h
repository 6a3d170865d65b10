#pragma once

#include "foundation/money.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kovaro {

/// What the posting dialog computes while an account is typed or chosen and while the state panel
/// follows the entry: account texts, the picker's account-kind code, balances, posting texts, VAT,
/// the open items a payment can settle and the texts of the state panel. No database access: the
/// dialog reads the rows and asks these routines.
namespace KontoEingabe {

/// The row of a typed or chosen account, read in the house or among the global accounts (house 0).
struct KontoZeile
{
    int Onr = 0;
    int Knr = -1;
    QString KnrStr;
    int Klasse = 255;
    QString Bez;           ///< `KBEZ`
    Money BruttoWJ;        ///< `KBRUTTOWJ`
    int BankNr = -1;       ///< the asset account of a class-20 account
    double UstVor = 0;     ///< `USTVOR` in percent
    QStringList Texte;     ///< `BUTEXT1..5` as stored
    QString Kbew;          ///< 'J' residents' side, 'N' owners' side
    int RlPos = -1;        ///< reserve position; -1 none
    bool Umlagefaehig = false;
};
/// The account's row (`GetKontoIBQuery`); the house's own before a global one. Nothing when neither exists.
[[nodiscard]] std::optional<KontoZeile> LeseKonto(int onr, int knr);
/// The VAT preset of an account in percent: `USTVOR` below 100000; for a resident or owner the rate
/// of the payer (`SOLLBUCH_GET_ART_MWST`) out of the shared VAT table; 0 otherwise.
[[nodiscard]] double MwstVorgabe(int onr, int knr, double ustVor, const std::array<double, 9>& saetze);

/// The text of an account field when the user enters it: blanks, dots and leading zeros go.
[[nodiscard]] QString TextBeimEintritt(const QString& text);

/// A typed account as a number: a leading "B"/"b" is 1, "E"/"e" 2, blanks count as zeros
/// ("b.001.01" → 100101, "2001 01" → 2001001). Nothing when the text is no number (the dialog then
/// opens the picker); an empty text is nothing too (the dialog clears the side).
[[nodiscard]] std::optional<int> TextZuNr(const QString& text);

/// The display text of an account (`KontoNrText`): from 100000 "B" (up to 199999) or "E" in place
/// of the first digit and dots after the first and fourth character (100101 → "B.001.01"); smaller
/// numbers as digits.
[[nodiscard]] QString NrZuText(int knr);

/// Whether a typed account belongs to the sides the house keeps: a residents' account (`KBEW` 'J')
/// is not taken in an owners' association (BSONST 1), an owners' account ('N') not in a rental house.
[[nodiscard]] bool SeiteErlaubt(const QString& kbew, int hausArt);

/// Allocable for household services (§35a): `BFREI1` = 'J', `BHEIZ` = 'J' or `IHEIZK` > 0.
[[nodiscard]] bool Umlagefaehig(const QString& bfrei1, const QString& bheiz, int iheizk);

/// The balance beside an account: the opening-balance and clearing accounts (98000, 99990) in
/// "0.00#,## ", every other account in "#,##0.00 ", each with the currency symbol appended.
[[nodiscard]] QString SaldoText(int knr, const Money& saldo, const QString& symbol);
/// A balance text beginning with "-" is shown red.
[[nodiscard]] bool SaldoRot(const QString& saldoText);

/// Where the picker is opened from and in what situation.
struct AuswahlLage
{
    bool Einfach = false;
    bool Ausgabe = true;  ///< simple view: "A&usgabe"
    bool Aenderung = false;
    bool Split = false;
    bool Banking = false;
    bool OhneLieferanten = false; ///< preference "Lieferanten": no suppliers in the simple view
    int Klasse = 255;             ///< class of the side's current account (change mode)
    bool SollGesperrt = false;    ///< double view with split: the debit field is read-only
    int SollKlasse = 255;
};
/// The account-kind code the picker (`TKtoAuswDlg.AuswahlArt`) gets for a side.
[[nodiscard]] int AuswahlArt(const AuswahlLage& lage);

/// The parameters of the open items of the account a payment settles (`LoadKontoOP`).
struct OPAbfrage
{
    int Onr = 0;
    int Knr = -1;
    QString IsSoll;  ///< "J" or "N"
    int BankNr = -1;
};
/// A creditor on either side: house 0, the creditor and the current bank; else the house and the
/// debtor side's account. `ISSOLL` is 'J' when the open item stands on the debit side of its account
/// for this payment's sign.
[[nodiscard]] OPAbfrage OPAbfrageFuer(int onr, int sollKnr, int sollKlasse, int habenKnr, int habenKlasse,
                                      const Money& betrag, int aktBank);

/// The payment part of the state panel (kind 5).
struct ZahlungsStand
{
    Money Ausgewaehlt;  ///< "Ausgewählte OP:" (0 when none is chosen)
    Money Zahlung;      ///< "Zahlung:"
    Money Rest;         ///< the remaining open amount
    QString Status;     ///< "Kreditor (Lieferant)" or "Debitor (Bewohner/Eigentümer)"
    bool Ueberzahlung = false; ///< "Überzahlung" shown
    QString RestLabel;  ///< "Rest OP:" or "Neuer OP:"
};
/// `opBetrag` is the OP amount of the focused row (nothing when no row is focused).
[[nodiscard]] ZahlungsStand Zahlungsstand(int sollKlasse, int habenKlasse, std::optional<Money> opBetrag, const Money& betrag);
/// The remaining open amount after a payment of `betrag` on an open item of `opBetrag`.
[[nodiscard]] Money RestOP(int sollKlasse, int habenKlasse, const Money& opBetrag, const Money& betrag);

/// The new-open-item part of the state panel (kind 7).
struct NeuerOPStand
{
    bool Kreditor = false;     ///< a creditor on either side: the payee is the credit account
    QString Titel;             ///< "Neue Sollstellung (OP)" for a debtor
    QString Status;            ///< "Verbindlichkeit", "Forderung" or "Gutschrift"
    bool UeberweisungAngeboten = false; ///< "Überweisung erstellen" offered
};
[[nodiscard]] NeuerOPStand NeuerOP(int sollKlasse, int habenKlasse, const Money& betrag, bool aenderung);

/// The posting texts of an account (`FillBuchungstexte`): its non-empty texts `BUTEXT1..5`, then (simple
/// view) the general expense or income texts. `text` becomes the first entry outside change mode when
/// "Erster Buchungstext automatisch vorbelegt" is set and the list is not empty.
[[nodiscard]] QStringList Buchungstexte(const QStringList& kontoTexte, const QStringList& allgemeine, bool einfach);
void TextVorbelegen(const QStringList& liste, bool ersterText, bool aenderung, QString& text);

/// The VAT combo index (0..7) of a rate in percent: the first of the eight rates (fractions,
/// indexes 1..8) within 0.0001, else 0.
[[nodiscard]] int MwstIndex(const std::array<double, 9>& saetze, double prozent);
/// The VAT in a gross amount: amount − amount / (rate/100 + 1).
[[nodiscard]] double MwstBetrag(double betrag, double prozent);
/// The VAT label: a blank, the amount in ",0.00 " and the euro sign (countries 1 and 2) or the currency
/// symbol; without a rate the amount 0.
[[nodiscard]] QString MwstText(std::optional<double> mwst, int land, const QString& symbol);

} // namespace KontoEingabe

} // namespace kovaro
