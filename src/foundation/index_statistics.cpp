#include "foundation/index_statistics.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/progress.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <optional>

namespace kovaro {

namespace {

struct IndexTabelle
{
    QString name;
    QStringList indizes;
    bool ohneSelektivitaet = false; ///< an index still has selectivity 0 (never computed on rows)
    std::optional<int64_t> gespeichert; ///< rows at the last recompute
    QDateTime geprueft;                 ///< when its size was last counted
};

/// The user tables with their active indexes, read from the catalogue. Views, virtual and
/// temporary tables have no statistics of their own.
std::vector<IndexTabelle> tabellenMitIndizes(db::Connection& c)
{
    std::vector<IndexTabelle> out;
    db::Query q(c, QStringLiteral("SELECT TRIM(I.RDB$RELATION_NAME) AS TABELLE, TRIM(I.RDB$INDEX_NAME) AS INDEXNAME, "
                                  "COALESCE(I.RDB$STATISTICS, 0) AS SELEKTIVITAET "
                                  "FROM RDB$INDICES I JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
                                  "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                                  "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                                  "AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 "
                                  "ORDER BY 1, 2"));
    for (q.exec(); q.next();) {
        const QString tabelle = q.asString(QStringLiteral("TABELLE"));
        // Its own few rows, written by every run, would make it stale at every start.
        if (tabelle == QLatin1String("INDEX_STATISTIK"))
            continue;
        if (out.empty() || out.back().name != tabelle)
            out.push_back(IndexTabelle{tabelle, {}, false, std::nullopt, {}});
        out.back().indizes << q.asString(QStringLiteral("INDEXNAME"));
        if (q.asDouble(QStringLiteral("SELEKTIVITAET")) <= 0)
            out.back().ohneSelektivitaet = true;
    }
    std::map<QString, std::pair<int64_t, QDateTime>> gespeichert;
    db::Query s(c, QStringLiteral("SELECT TABELLE, ZEILEN, COALESCE(GEPRUEFT, BERECHNET) AS GEPRUEFT FROM INDEX_STATISTIK"));
    for (s.exec(); s.next();)
        gespeichert[s.asString(QStringLiteral("TABELLE")).trimmed()] = {s.asInt(QStringLiteral("ZEILEN")),
                                                                        s.asDateTime(QStringLiteral("GEPRUEFT"))};
    for (IndexTabelle& t : out)
        if (const auto it = gespeichert.find(t.name); it != gespeichert.end()) {
            t.gespeichert = it->second.first;
            t.geprueft = it->second.second;
        }
    return out;
}

/// The rows of `tabelle`, counted no further than `grenze` (0: all of them), so that the check
/// of a large table that has not grown stops at the size that would make it stale. The name comes
/// from the catalogue and is spliced only as a quoted identifier.
int64_t zeilen(db::Connection& c, const QString& tabelle, int64_t grenze = 0)
{
    const QString quelle = db::quoteIdentifier(tabelle);
    db::Query q(c, grenze > 0 ? QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST (:GRENZE) 1 AS X FROM %1)").arg(quelle)
                              : QStringLiteral("SELECT COUNT(*) FROM %1").arg(quelle));
    if (grenze > 0)
        q.bind("GRENZE", grenze);
    q.execFirst();
    const int64_t n = db::toInt(q.value(0));
    q.close();
    return n;
}

/// The rows of each table, each counted no further than its limit (0: all of them), a few dozen
/// tables to a statement: the check of a hundred small tables, one statement each, took longer
/// than the counting.
std::vector<int64_t> zeilenJeTabelle(db::Connection& c, const std::vector<std::pair<QString, int64_t>>& tabellen)
{
    constexpr size_t kJeAnweisung = 50; // two contexts each, well below the engine's 255
    std::vector<int64_t> n(tabellen.size(), 0);
    for (size_t von = 0; von < tabellen.size(); von += kJeAnweisung) {
        const size_t bis = std::min(tabellen.size(), von + kJeAnweisung);
        QStringList teile;
        for (size_t i = von; i < bis; ++i) {
            const QString quelle = db::quoteIdentifier(tabellen[i].first);
            teile << (tabellen[i].second > 0
                          ? QStringLiteral("SELECT %1 AS NR, COUNT(*) AS N FROM (SELECT FIRST (:G%1) 1 AS X FROM %2)").arg(i).arg(quelle)
                          : QStringLiteral("SELECT %1 AS NR, COUNT(*) AS N FROM %2").arg(i).arg(quelle));
        }
        db::Query q(c, teile.join(QStringLiteral(" UNION ALL ")));
        for (size_t i = von; i < bis; ++i)
            if (tabellen[i].second > 0)
                q.bind(QStringLiteral("G%1").arg(i), tabellen[i].second);
        for (q.exec(); q.next();)
            n[size_t(q.asInt(QStringLiteral("NR")))] = q.asInt(QStringLiteral("N"));
        q.close();
    }
    return n;
}

/// The size from which a table counted with `gespeichert` rows at its last recompute is stale.
int64_t veraltetAb(int64_t gespeichert)
{
    return std::max(2 * gespeichert, gespeichert + IndexStatistik::kMindestZuwachs);
}

/// Whether a table is stale without counting it (nullopt: its rows decide, counted up to `grenze`).
std::optional<bool> veraltetOhneZaehlen(const IndexTabelle& t, const QDateTime& jetzt, int64_t& grenze)
{
    if (t.ohneSelektivitaet) {
        grenze = 1;
        return std::nullopt;
    }
    if (!t.gespeichert)
        return true;
    // A large table doubles slowly, and counting it is what takes the time of the check.
    const bool gross = *t.gespeichert >= IndexStatistik::kGrosseTabelle;
    if (gross && t.geprueft.isValid() && t.geprueft.addDays(IndexStatistik::kPruefabstandTage) > jetzt)
        return false;
    grenze = veraltetAb(*t.gespeichert);
    return std::nullopt;
}

/// A large table counted and found not stale: it is counted again only after the interval.
void geprueftMerken(db::Connection& c, const IndexTabelle& t, const QDateTime& jetzt)
{
    try {
        db::Query q(c, QStringLiteral("UPDATE INDEX_STATISTIK SET GEPRUEFT = :JETZT WHERE TABELLE = :TABELLE"));
        q.bind("JETZT", jetzt).bind("TABELLE", t.name).exec();
        c.commitRetaining();
    } catch (const db::DbError& e) {
        // Another workstation checking at the same moment: the next start counts again.
        c.rollbackRetaining();
        if (!e.isLockConflict())
            throw;
    }
}

} // namespace

IndexStatistikErgebnis IndexStatistik::aktualisieren(db::Connection& c, ProgressReporter* fortschritt, Umfang umfang)
{
    IndexStatistikErgebnis ergebnis;
    std::vector<IndexTabelle> tabellen = tabellenMitIndizes(c);
    c.commitRetaining();

    std::vector<const IndexTabelle*> zuRechnen;
    if (fortschritt && !tabellen.empty()) {
        fortschritt->setText(QStringLiteral("Die Indexstatistik wird geprüft..."));
        fortschritt->setStep(100.0 / double(tabellen.size()));
    }
    const QDateTime jetzt = QDateTime::currentDateTime();
    // First what each table needs, then the counts of those whose rows decide, in few statements.
    std::vector<std::optional<bool>> entschieden;
    std::vector<std::pair<QString, int64_t>> zaehlen;
    for (const IndexTabelle& t : tabellen) {
        int64_t grenze = 1;
        entschieden.push_back(umfang == Umfang::Alle ? std::nullopt : veraltetOhneZaehlen(t, jetzt, grenze));
        if (!entschieden.back())
            zaehlen.emplace_back(t.name, grenze);
    }
    const std::vector<int64_t> gezaehlt = zeilenJeTabelle(c, zaehlen);
    size_t naechste = 0;
    for (size_t i = 0; i < tabellen.size(); ++i) {
        const IndexTabelle& t = tabellen[i];
        bool veraltet = false;
        if (entschieden[i]) {
            veraltet = *entschieden[i];
        } else {
            const int64_t grenze = zaehlen[naechste].second;
            veraltet = gezaehlt[naechste++] >= grenze;
            if (!veraltet && umfang != Umfang::Alle && !t.ohneSelektivitaet && *t.gespeichert >= IndexStatistik::kGrosseTabelle)
                geprueftMerken(c, t, jetzt);
        }
        if (veraltet)
            zuRechnen.push_back(&t);
        if (fortschritt)
            fortschritt->StepIt();
    }
    c.commitRetaining();
    if (zuRechnen.empty())
        return ergebnis;

    int indizes = 0;
    for (const IndexTabelle* t : zuRechnen)
        indizes += int(t->indizes.size());
    if (fortschritt) {
        fortschritt->setText(QStringLiteral("Die Indexstatistik wird aktualisiert..."));
        fortschritt->setStep(100.0 / double(indizes));
    }
    db::Query merken(c, QStringLiteral("UPDATE OR INSERT INTO INDEX_STATISTIK (TABELLE, ZEILEN, BERECHNET, GEPRUEFT) "
                                       "VALUES (:TABELLE, :ZEILEN, :BERECHNET, :BERECHNET) MATCHING (TABELLE)"));
    for (const IndexTabelle* t : zuRechnen) {
        try {
            // Counted first: rows added while the indexes are read count towards the next check.
            const int64_t n = zeilen(c, t->name);
            for (const QString& index : t->indizes) {
                c.executeImmediate(QStringLiteral("SET STATISTICS INDEX %1").arg(db::quoteIdentifier(index)));
                if (fortschritt)
                    fortschritt->StepIt();
            }
            merken.bind("TABELLE", t->name).bind("ZEILEN", n).bind("BERECHNET", QDateTime::currentDateTime()).exec();
            c.commitRetaining();
            ergebnis.tabellen << t->name;
            ergebnis.indizes += int(t->indizes.size());
        } catch (const db::DbError& e) {
            // Another workstation recomputing the same table at the same moment: its result serves.
            c.rollbackRetaining();
            if (!e.isLockConflict())
                throw;
            ergebnis.fehler << t->name + QStringLiteral(": ") + e.message();
        }
    }
    return ergebnis;
}

} // namespace kovaro
