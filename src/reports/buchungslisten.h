#pragma once

// The bookkeeping lists of the lists page that read a bank, an account or the journal of a house:
// each builder opens its dataset of the list data module with bound parameters and computes what
// the page's sum pane shows. The page reads its combos and boxes into a ListenAuswahl first.

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kovaro {

class TU1_DM;

/// What the lists page has chosen for a bookkeeping list.
struct ListenAuswahl
{
    int haus = 0;
    int hausArt = 0;  ///< 0 rental house, 1 owners' association, 2 both
    QDate von;        ///< the period (TVars.ZeitraumVon .. ZeitraumBis)
    QDate bis;
    bool gesamterZeitraum = false;

    int bankNr = -1;   ///< bank overview: BANKEN.NR of the chosen bank
    int konto = 0;     ///< account statement and payment overview: the from-account
    int kontoVon = 0;  ///< journal lists: the from- and to-account
    int kontoBis = 0;
    /// Journal lists: the accounts of the combo's entries from the from- to the to-entry, as the
    /// page parsed them (only numbers ever reach the statement).
    QList<int> konten;
    QString klasse;        ///< the class entry's caption
    int klassenPosition = -1;
    bool doppelteBuchfuehrung = true; ///< the view combo stands on "Doppelte Buchführung"
    int positionBNR = -1;

    bool nachWDatum = false;          ///< " &W-Datum"
    bool nurWDatumUngleich = false;   ///< " W-Datum<>B-Datum"
    bool mitSollstellungen = false;   ///< " &Sollstellungen (OP) anzeigen"
    bool saldoAltNichtAuswerten = false;
    bool zahlungChronologisch = false; ///< payment overview: "Datum Zahlung" instead of "Datum Sollstellung"
    bool seitSaldoNegativ = false;     ///< "Zeitraum seit Saldo negativ", visible and ticked

    // Cash-basis journal.
    int eKontoVon = 0, eKontoBis = 0, aKontoVon = 0, aKontoBis = 0;
    bool hatEinnahmekonten = true;
    bool hatAusgabekonten = true;
    int einAusArt = 2; ///< 0 "Einnahmen", 1 "Ausgaben", 2 "Einnahmen && Ausgaben"
    bool nachKonten = false; ///< "Buchungsübersicht nach Konten" instead of "Journal"
    int sortierung = 0;      ///< 0 "Datum", 1 "Bel.-Nr.", 2 "Betrag"
};

/// An amount as a label of the sum pane shows it.
struct Betragsanzeige
{
    Money betrag;
    QString text;
    bool rot = false;
};

/// "#,##0.00 " + currency, red below 0.
[[nodiscard]] Betragsanzeige BetragMitVorzeichen(Money betrag);
/// The absolute amount followed by " S" in red below 0, else by " H" in black.
[[nodiscard]] Betragsanzeige BetragMitSeite(Money betrag);

/// The carried-forward balance of an account for a list (0 for the whole period or with "Saldo alt
/// nicht auswerten", unless "Zeitraum seit Saldo negativ" asks). The payment overview counts it as
/// payments minus targets (a debt below 0) and shows it with its side; the other lists show it
/// in the sign of the account's class.
[[nodiscard]] Money ZeigeSaldoAlt(const ListenAuswahl& auswahl, int knr, bool nachWDatum, bool mitSollstellungen,
                                  const QDate& datum, bool zahlungsuebersicht, Betragsanzeige* label = nullptr);

struct BankUebersicht
{
    Betragsanzeige saldoAlt;   ///< "Saldo alt"
    Betragsanzeige umsatz;     ///< "Umsätze:"
    Betragsanzeige neuerSaldo; ///< "Neuer Saldo:"
};
/// The bank overview: `U1_DM.UebersichtBankkontoProcIBQuery` over the chosen bank. Throws DbError.
BankUebersicht FillUebersichtBankkonto(TU1_DM& dm, const ListenAuswahl& auswahl);

struct Kontoauszug
{
    int klasse = 0;
    bool sollstellungenSichtbar = false; ///< classes above 59
    Betragsanzeige saldoAlt;
    Betragsanzeige umsatz;
    Betragsanzeige neuerKontostand; ///< "Neuer Kontostand:"
};
/// The account statement: `U1_DM.KAuszugIBQuery` over the from-account. Throws DbError.
Kontoauszug FillKontoauszug(TU1_DM& dm, const ListenAuswahl& auswahl);

struct Zahlungsuebersichtsliste
{
    Money summeSoll;     ///< TListenForm.SummeSoll
    Money summeZahlung;  ///< TListenForm.SummeZahlung
    Money saldoZahlung;  ///< TListenForm.SaldoZahlung: payments minus targets plus the carried balance
    QDate schuldSeit;    ///< the row at which the running balance last turned negative
    bool ausgeglichen = false; ///< "Saldo ist ausgeglichen." (only with "Zeitraum seit Saldo negativ")
    bool zeitraumVerschoben = false; ///< the application's period moved to the current debt
    Betragsanzeige saldoAlt;
    Betragsanzeige summeSollLabel;
    Betragsanzeige summeZahlungLabel;
    Betragsanzeige neuerSaldo;
};
/// The payment overview: `U1_DM.ZahlUebersichtIBQuery` over the from-account. With "Zeitraum seit
/// Saldo negativ" the list covers the current debt, from its start to 31.12. of the current year
/// (`heute`'s), and the application's period (TVars.ZeitraumVon/ZeitraumBis) moves there; `auswahl`
/// follows it. Throws DbError.
Zahlungsuebersichtsliste FillZahlungsuebersicht(TU1_DM& dm, ListenAuswahl& auswahl,
                                                const QDate& heute = QDate::currentDate());

/// The KLASSE of the journal procedure for a class entry: by house kind and entry position, for the
/// journal (list 2) or the postings by account (list 3). A position without an entry gives -1 / 0.
[[nodiscard]] int JournalKlasse(int hausArt, int position, bool nachKonten);
/// The same by the entry's caption.
[[nodiscard]] int JournalKlasse(const QString& eintrag, bool nachKonten);

struct Journalsummen
{
    bool alleKlassen = false;     ///< "Alle Kontenklassen": no sum pane, the view forced to double entry
    bool opKlasse = false;        ///< debtors or creditors
    bool habenNatur = false;      ///< credit-natured class
    bool volleAnsicht = true;     ///< DOPPBU "J"
    bool sollstellungenSichtbar = false;
    int klasse = 0;               ///< KLASSE passed to the procedure
    QString captionSoll;          ///< "Summe (S)" or "Summe OP"
    QString captionHaben;         ///< "Summe (H)", "Summe Zahlung" or, in the simple view with VAT, "Ust."
    Money soll, haben, ustSoll, ustHaben;
    Money saldoNetto, saldoUst, saldoBrutto;
    Money sollBrutto, habenBrutto;
};
/// The journal (`nachKonten` false) or the postings by account: `U1_DM.JournalIBQuery` (full view)
/// or `JournalEinfachIBQuery` (simple view). Throws DbError.
Journalsummen FillJournal(TU1_DM& dm, ListenAuswahl& auswahl, bool nachKonten);

struct EinAusSummen
{
    QString meldung; ///< the information box when nothing could be computed
    int art = 2;     ///< the choice after an empty range was switched
    Money einNetto, einUst, einBrutto;
    Money ausNetto, ausUst, ausBrutto;
    Money saldoNetto, saldoUst, saldoBrutto;
};
/// The cash-basis journal: `U1_DM.ListenIBQuery` over `JOURNAL_EINAUS`. The lists page reads the
/// rows marked for printing (`DRUCKEN` 1); the journal dialog (`alleZeilen`) totals and prints
/// every row the procedure returns, ordered only in journal mode. Throws DbError.
EinAusSummen FillJournalEinAus(TU1_DM& dm, ListenAuswahl& auswahl, bool alleZeilen = false);

} // namespace kovaro
