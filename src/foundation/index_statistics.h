#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kovaro {

class ProgressReporter;

namespace db {
class Connection;
}

/// What one run of the index statistics did.
struct IndexStatistikErgebnis
{
    QStringList tabellen;  ///< the tables whose indexes were recomputed, in name order
    int indizes = 0;       ///< how many indexes were recomputed
    QStringList fehler;    ///< tables left as they were, with the reason (another workstation at it)
};

/// Keeps the selectivity of every user index (`SET STATISTICS INDEX`) close to the data. Firebird
/// stores the selectivity once, when an index is made or recomputed; a database that grew from
/// empty keeps the zeros of its first day, and the optimizer then picks the least selective index
/// of a query. Recomputing reads each index once and locks no reader out; each table's work is
/// committed (retaining) on its own, so whatever is pending on the connection is committed too:
/// call it with nothing pending.
class IndexStatistik
{
public:
    enum class Umfang {
        NurVeraltete, ///< the tables whose statistics are stale (the start)
        Alle,         ///< every table with rows (after a restore, an import, the year-end)
    };

    /// Recomputes the selectivity of the indexes of every stale table, or of every table with
    /// rows: a table is stale when one of its indexes has no selectivity (0) while the table has
    /// rows, when its size at the last recompute is unknown, or when it has since grown to twice
    /// that size and by at least `kMindestZuwachs` rows. A table of `kGrosseTabelle` rows or more
    /// is counted again only `kPruefabstandTage` after its last count. Reports progress (first the check, then
    /// the recompute) to `fortschritt` when given. A table that cannot be recomputed now (a lock
    /// conflict with another workstation doing the same) is rolled back and named in `fehler`;
    /// other errors are thrown.
    static IndexStatistikErgebnis aktualisieren(db::Connection& conn, ProgressReporter* fortschritt,
                                                Umfang umfang = Umfang::NurVeraltete);

    /// Below this growth a table is never stale by its size alone: small tables are read whole anyway.
    static constexpr int64_t kMindestZuwachs = 1000;
    /// From this size a table is counted seldom: a million postings take a second to count.
    static constexpr int64_t kGrosseTabelle = 100000;
    static constexpr int kPruefabstandTage = 30;
};

} // namespace kovaro
