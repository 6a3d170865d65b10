#pragma once

// The bookkeeping lists of the lists page over open items, asset accounts and personal accounts:
// open items, financial status, account sheet, income, balance list and single account statement.
// Each builder opens its dataset of the list data module (or reads its rows for an unbound grid)
// with bound parameters and returns what the page's labels show; amounts stay money throughout.

#include "foundation/key_tables.h"
#include "foundation/money.h"
#include "reports/buchungslisten.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}
class TU1_DM;

// --- Open items ----------------------------------------------------------------------------------------

struct OPListeOptionen
{
    bool alleObjekte = false;       ///< "Alle Objekte:"
    bool verbindlichkeiten = false; ///< the view combo on "Verbindlichkeiten" (else "Forderungen")
    bool kleinerAktiv = false;      ///< "OP´s kleiner" ticked
    QString kleinerBetrag;          ///< the amount as typed ("10,50")
    bool gruppierenNachKonten = false;
    /// The from- and to-account; -1 when either account combo is empty.
    int kontoVon = -1;
    int kontoBis = -1;
};

struct OPListe
{
    Money summeGesamt;  ///< "OP Gesamtbetrag"
    Money summeZahlung; ///< "Zahlung"
    Money summeOffen;   ///< "OP"
    QString sumOPLabel, sumZahlungLabel, sumRestOPLabel;
    bool nachKontenGruppiert = false;
    /// The amount of "OP´s kleiner" the statement compares with; none when it adds no filter.
    std::optional<Money> kleinerAls;
};

/// The amount of "OP´s kleiner" when the box is ticked and the text reads as an amount above 0.
[[nodiscard]] std::optional<Money> OPKleinerBetrag(bool aktiv, const QString& text);

/// The open items: `U1_DM.OPListeIBQuery`. " &W-Datum" is unticked by the page. Throws DbError.
OPListe FillOPListe(TU1_DM& dm, const ListenAuswahl& auswahl, const OPListeOptionen& optionen);

// --- Financial status ----------------------------------------------------------------------------------

struct FinanzstatusZeile
{
    int nr = 0;
    QString bezeichnung, bKonto, blz, konto, inhaber;
    QString objekte;    ///< its houses, "001,005"
    Money saldo;        ///< the hidden amount column
    QString kontostand; ///< "1.234,56 H" / "1.234,56 S"
};

enum class FinanzGruppierung { Objekt = 0, BLZ = 1, Ungruppiert = 2 };

struct Finanzstatus
{
    QList<FinanzstatusZeile> zeilen;
    Money summe;
    QString labelUmsaetze;  ///< "Saldo am 31.12.2024:"
    QString umsBetragLabel; ///< currency + " " + the total with its side
    /// The grid's grouping column: "OBJEKTE", "BLZ" or empty (one house or "Ungruppiert").
    QString gruppiertNach;
};

struct FinanzstatusAuswahl
{
    int haus = 0;
    bool alleObjekte = false;
    FinanzGruppierung gruppierung = FinanzGruppierung::Objekt;
    QDate datum; ///< "Datum:": the postings of that day count
    int verwalter = -1;
    bool alleObjekteZeigen = true; ///< TVars.AlleObjekteZeigen: every house, not only the manager's
};

/// "1.234,56 H" for a balance at or above 0, "1.234,56 S" below.
[[nodiscard]] QString BetragHS(Money betrag);

/// The financial status: one row per asset account with its houses and its balance at the status
/// date. Throws DbError.
Finanzstatus FillFinanzstatus(db::Connection& conn, const FinanzstatusAuswahl& auswahl);

/// Fills `U1_DM.FinanzStatusIBDataSet` for printing. One house: every row with ONR = the house.
/// All houses by sort code or ungrouped: the chosen rows. All houses by house: per house of
/// `haeuser`, the chosen rows whose houses contain its number, with ONR = that house. `gewaehlt`
/// holds indexes into `status.zeilen`; empty means every row.
void FillFinanzStatusDataSet(TU1_DM& dm, const Finanzstatus& status, const FinanzstatusAuswahl& auswahl,
                             const QList<int>& gewaehlt, const QList<int>& haeuser);

/// The sum of the chosen rows of the financial status.
[[nodiscard]] Money FinanzstatusSumme(const Finanzstatus& status, const QList<int>& gewaehlt);
/// The sum of the rows selected in the grid as its label shows it: currency, a blank and the
/// amount with its side ("€ 1.234,56 H").
[[nodiscard]] QString FinanzstatusAuswahlText(const Finanzstatus& status, const QList<int>& gewaehlt);

// --- Account sheet -------------------------------------------------------------------------------------

struct Kontenblatt
{
    /// KontenblattWerte: rows 0 target, 1 paid, 2 balance; columns 0..11 the months, 12 the year.
    std::array<std::array<Money, 13>, 3> werte{};
    /// The month grid's cells as shown ("#,##0.00"); empty where the Part leaves them blank.
    std::array<std::array<QString, 3>, 12> zellen{};
    int einheit = 0;
    QString bewEigLabel;
    bool vortragSichtbar = true;
    Money vortragSoll, vortragZahlung, vortragGesamt;
    QString vBewSollLabel, vBewZahlLabel, vBewGesLabel;
    Money gesamtSoll, gesamtZahlung, gesamtSaldo;
    QString bewSollLabel, bewZahlLabel, bewGesLabel;
    bool vortragRot = false; ///< vBewGesLabel red (else aqua)
    bool gesamtRot = false;  ///< BewGesLabel red (else aqua)
};

/// The account sheet of one personal account for one year, by value date with `nachWDatum`.
/// Throws DbError.
Kontenblatt FillKontenblatt(db::Connection& conn, int haus, int konto, int jahr, bool nachWDatum, bool keinSaldo);

// --- Income --------------------------------------------------------------------------------------------

enum class MwstWahl { Alle, Gewerbliche, NichtGewerbliche };

struct EinnahmenOptionen
{
    bool eigentuemer = false; ///< the owners' tab
    MwstWahl mwst = MwstWahl::Alle;
    bool sollBuchhaltung = true; ///< accrual ("Soll-Buchhaltung"), else cash ("Ist-Buchhaltung")
};

struct Einnahmen
{
    std::array<Money, 10> pos{}; ///< EinnahmenPos
    Money brutto, netto, offen;
    QString bewLabel, eigLabel;
    // Owners' tab.
    QString sHausGeldLabel, sEGHLabel;
    // Residents' tab: captions and amounts of kinds 1..8 (index 0 unused).
    std::array<QString, 9> vzLabel{}, vzSumLabel{};
    QString gnSumLabel, mieteSumLabel, bkSumLabel, hkSumLabel;
    QString gesamtBrutto, gesamtNetto, gesamtOffen; ///< plain numbers
};

/// Adds one income row to the sums by payment position; positions outside 0..9 are not counted.
void AddEinnahmePosition(std::array<Money, 10>& pos, bool eigentuemer, int ksoll, int khaben, Money betrag);

/// The income: `U1_DM.EinnIBQuery`. `arten` are the side's payment kinds of the list's house. Throws DbError.
Einnahmen FillEinnahmen(TU1_DM& dm, const ListenAuswahl& auswahl, const EinnahmenOptionen& optionen,
                        const VZArten_Typ& arten);

/// The income of several houses for the layout "TEinnahmenOBJDlg": `U1_DM.ListenIBQuery` over
/// EINNAHMEN_OBJ. `gewaehlt` are the chosen houses, `alle` when every house was chosen. Returns the
/// report's period text. Throws DbError.
QString OeffneEinnahmenObj(TU1_DM& dm, QList<int> gewaehlt, bool alle, const ListenAuswahl& auswahl);

// --- Balance list --------------------------------------------------------------------------------------

struct SaldenlisteOptionen
{
    bool eigentuemer = false;    ///< "Ansicht:" on "Eigentümer"
    bool nachWDatum = false;     ///< "W-Datum auswerten"
    bool mieteNetto = false;     ///< "Miete Netto drucken"
    bool keineNullwerte = false;
    bool keinVortrag = false;
    QList<int> auswahl;          ///< SaldenAuswahl: the chosen accounts; empty = all
    int positionKonto = 0;       ///< TListenForm.KontoNr
};

struct Saldenliste
{
    bool vortragSichtbar = true; ///< RVORTRAG, RSALDOGES and their captions
};

/// SaldenAuswahl as the page keeps it: the accounts joined with ", ".
[[nodiscard]] QString SaldenAuswahlText(const QList<int>& konten);
/// The accounts of the chooser's entries "Ausgewählte Konten:", each from its first eight characters.
[[nodiscard]] QList<int> SaldenAuswahlAusEintraegen(const QStringList& eintraege);

/// The balance list: `U1_DM.SaldenlisteIBQuery`. Throws DbError.
Saldenliste FillSaldenliste(TU1_DM& dm, const ListenAuswahl& auswahl, const SaldenlisteOptionen& optionen);

// --- Single account statement --------------------------------------------------------------------------

struct EinzelkontoOptionen
{
    int konto = 0;
    QString kontoText;          ///< the from-account entry
    bool nachWDatum = false;    ///< "W-Datum"
    bool keinVortrag = false;
    bool keineSollstellungen = false;
};

struct Einzelkontoauszug
{
    QString titel;               ///< "Einzelkontoauszug " + entry
    bool eigentuemer = false;
    Money nettoSoll, nettoBezahlt;
    bool sollSichtbar = true;    ///< the "Soll:" row and the box "Kein Vortrag"
    bool vortragSichtbar = true; ///< the carry-forward panel
    QString datumCaption;        ///< "W-Datum" or "Datum"
    /// Summary rows "Soll:", "Bezahlt:", "Saldo:" by the columns MIETE, BK, HK (owners HAUSGELD),
    /// GN, SALDO; an empty optional is a blank cell.
    std::array<std::array<std::optional<Money>, 5>, 3> summe{};
    std::array<std::array<QString, 5>, 3> summeText{};
};

/// The single account statement: `U1_DM.EinzkausVortragIBQuery` and `U1_DM.EinzKausIBQuery`.
/// Throws DbError.
Einzelkontoauszug FillEinzelkontoauszug(TU1_DM& dm, const ListenAuswahl& auswahl, const EinzelkontoOptionen& optionen);

} // namespace kovaro
