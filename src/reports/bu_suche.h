#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kovaro {

namespace db {
class Connection;
}
class ReportDataset;

// The posting search of the lists page and the two choosers beside it: how a row of each list is
// read, which rows match, and which houses and accounts the choosers offer. No widgets here.

/// The lists the posting search reads, by the caller's list name.
enum class BuSuchListe { KtoBuch, ZahlUebersicht, Journal, KAuszug };
/// "KTOBUCH", "ZahlUebersicht", "Journal"; any other name reads as the account statement.
[[nodiscard]] BuSuchListe BuSuchListeAus(const QString& listenArt);

/// One row of a searched list as the search sees it.
struct BuSuchZeile
{
    QDate datum;
    QString datumText;
    QString konto;
    QString bKonto;
    int64_t beleg = 0;
    int64_t auszug = 0;
    QString text;
    db::Decimal betrag;
    int bnr = -1;
};

/// Reads the dataset's current row by the list's field names; a missing or null field reads empty.
[[nodiscard]] BuSuchZeile LeseBuSuchZeile(const ReportDataset& ds, BuSuchListe art, const QString& bKontoText);

/// What the user asked for, by the dialog's tab.
struct BuSuchKriterien
{
    bool nachAuszug = false; ///< tab "Kontoauszugs-Nr."
    db::Decimal betrag;      ///< 0: any amount
    QString text;            ///< empty: any text
    int64_t beleg = 0;       ///< 0: any voucher
    int64_t auszug = 0;
    int jahr = 0;
};

/// The refusal of incomplete criteria, or empty when the search may run.
[[nodiscard]] QString BuSuchFehler(const BuSuchKriterien& k);
/// Amount within 0.009 either way, the voucher number, the text contained without regard to case;
/// or the statement number within the year.
[[nodiscard]] bool BuSuchTrifft(const BuSuchZeile& zeile, const BuSuchKriterien& k);

struct BuSuchTreffer
{
    QStringList zellen; ///< "Datum", "Konto", "B-Konto", "Bel.Nr.", "K-Ausz.", "Text", "Betrag"
    int bnr = -1;
};
/// Every matching row from the first to the last; the dataset is left on its last row.
[[nodiscard]] QList<BuSuchTreffer> BuSuche(ReportDataset& ds, BuSuchListe art, const QString& bKontoText,
                                           const BuSuchKriterien& k, const QString& geldSymbol);

/// The multi-house chooser's entry: "005  Lindenhof, Lindenstr. 5, 12345 Ort".
[[nodiscard]] QString HausExtEintrag(int onr, const QString& obez, const QString& ostrasse, const QString& oplzort);
/// Rental and mixed houses, of the manager `verwNr` unless `alle`, by number. Throws DbError.
[[nodiscard]] QStringList HausExtEintraege(db::Connection& conn, bool alle, int verwNr);

/// The two lists of the account chooser.
struct KontenListen
{
    QStringList quelle; ///< "Konten:"
    QStringList ziel;   ///< "Ausgewählte Konten:"
};
/// Entry 0 "Alle": every source entry joins the target. 1 "Wohnhaft im Zeitraum": the accounts
/// whose occupancy in house `onr` overlaps `von`..`bis` (an account without a row lives there
/// throughout). 2: current occupants (account ending in "00"); 3 the others. Entries keep the
/// order of `eintraege`. Throws DbError.
[[nodiscard]] KontenListen KontenAuswahlAnwenden(int modus, const QStringList& eintraege, const KontenListen& bisher,
                                                 bool bewohner, int onr, const QDate& von, const QDate& bis,
                                                 db::Connection& conn);

} // namespace kovaro
