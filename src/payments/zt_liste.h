#pragma once

#include "foundation/db/db_value.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kovaro {

class MemoryDataset;

namespace db {
class Connection;
}

// The payment scheduler's list without its window: the period kinds, the list query with its
// filters and search, the rows it shows, the summary of the marked rows, and the changes the list
// makes to ZTERMIN (deleting, the bulk change, the copy into the next year).

/// The period kind "Alle Termine" (the whole period).
inline constexpr int kZTAlleTermine = 8;
/// The period kind "Heute" that the "Heute" view sets.
inline constexpr int kZTHeute = 9;
/// The period kind "Alle fälligen bis in 14 Tage": every open payment due up to today + 14.
inline constexpr int kZTFaellige = 11;

/// The items of the period combo: the shared period kinds with item 8 "Alle Termine" and three added.
[[nodiscard]] QStringList ZTZeitArten();

/// What the list shows: the period, house and account filter, the manager's houses and the search.
struct ZTListeFilter
{
    int ZeitArt = kZTFaellige;
    QDate Von, Bis;
    int Haus = -1;  ///< -1 all houses
    int Konto = -1; ///< -1 all accounts (only with one house)
    bool AlleObjekte = true; ///< every manager sees every house
    int Verwalter = 0;
    QString Suche;
};

/// A search text that should be an amount but cannot be read as one.
enum class ZTListeFehler { Keiner, UngueltigeZahl };

/// The list query with its bound values.
struct ZTListeAbfrage
{
    QString sql;
    QList<std::pair<QString, db::DbValue>> werte;
};

/// The list query: single payments and split heads with an amount, in the period (kind 11: every
/// open payment due up to `Bis`), of the filter's houses and account, matching the search: a text
/// that reads as a number searches equal amounts, any other text posting text, payee and account
/// display literally without regard to case. `ordnung` is the order clause (empty: by due date).
/// Nothing, with `fehler` set, when the search reads as a number but is no amount.
[[nodiscard]] std::optional<ZTListeAbfrage> ZTListeBauen(const ZTListeFilter& f, const QString& ordnung, ZTListeFehler& fehler);

/// The order clause of the printout from the grid's sorted columns (column 0..6, descending),
/// due date last; empty when no column is sorted.
[[nodiscard]] QString ZTSortierung(const QList<std::pair<int, bool>>& spalten);

/// One row of the list: a single payment or a split head with its group's sum and number of rows.
struct ZTListenZeile
{
    int Ztnr = 0;
    int Haus = 0;
    QString Text;
    QString KontoStr, GKontoStr;
    QDate Faellig;
    Money Betrag;
    QDate Erzeugt;    ///< invalid while the payment is open
    int SplitAnz = 0; ///< the rows of a split group; 0 for a single payment

    [[nodiscard]] bool offen() const { return !Erzeugt.isValid(); }
    /// The "Text" column: a split head's text followed by " [Split: " + its rows + "]".
    [[nodiscard]] QString AnzeigeText() const;
};

/// The rows of the list query, in its order.
[[nodiscard]] QList<ZTListenZeile> ZTListeLesen(db::Connection& conn, const ZTListeAbfrage& abfrage);

/// The dataset the layouts of report kind "ZTermListDlg" print.
inline const QString kZTListeDataset = QStringLiteral("ZTerminListIBDataSet");
/// Fills the printout's rows as the list shows them (a split head with its sum and row count).
void ZTDruckDaten(MemoryDataset& daten, const QList<ZTListenZeile>& zeilen);

/// The summary of the marked rows: the open ones and their sum.
struct ZTSumme
{
    int Offen = 0;
    Money Betrag;
};
[[nodiscard]] ZTSumme ZTMarkierteSumme(const QList<ZTListenZeile>& markiert);

/// Deletes the payments: a split head with every row of its group; the household-services shares
/// of a posted payment are detached first (they stay with its posting), an open payment's go with
/// it. One unit of work: committed at its end, rolled back on an error, which reaches the caller.
void ZTLoeschen(db::Connection& conn, const QList<ZTListenZeile>& zeilen);

/// What the bulk change sets; a box not ticked leaves its column alone.
struct ZTAenderung
{
    bool BetragAendern = false;
    Money Betrag;
    bool TextAendern = false;
    QString Text;
    bool VZweckAendern = false;
    QString VZweck1, VZweck2;
};

/// How many rows the bulk change changed and how many split heads it skipped.
struct ZTAenderungErgebnis
{
    int Geaendert = 0;
    int SplitUebersprungen = 0;
};

/// Changes the open single payments among `ztnrs`; posted payments are left alone, split heads
/// skipped and counted. One unit of work as ZTLoeschen.
ZTAenderungErgebnis ZTAendern(db::Connection& conn, const QList<int>& ztnrs, const ZTAenderung& a);

/// The due date in the next year; 29 February becomes 28 February.
[[nodiscard]] QDate ZTNaechstesJahr(const QDate& faellig);

/// Copies the payments into the next year ("Jahr+1"): a single payment into one new open row, a
/// split head with every row of its group into a new group, each with its household-services
/// shares. One unit of work as ZTLoeschen. Returns the numbers of the new payments (heads).
QList<int> ZTJahrPlus1(db::Connection& conn, const QList<int>& ztnrs);

} // namespace kovaro
