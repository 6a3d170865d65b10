#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/index_statistics.h"
#include "foundation/progress.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace kovaro;
using kovaro::test::execSql;
using kovaro::test::queryColumn;
using kovaro::test::queryInt;

namespace {

/// A database of the current structure for one test: every test starts from empty tables.
struct StatisticsDatabase
{
    kovaro::test::FreshDatabase files;
    db::Connection conn;

    /// Started once: the rows a new database is shipped with have their statistics.
    StatisticsDatabase()
    {
        conn.attach(files.params());
        (void)IndexStatistik::aktualisieren(conn, nullptr);
    }

    void exec(const QString& sql)
    {
        execSql(conn, sql);
        conn.commitRetaining();
    }

    /// A block whose local variables are no parameters of ours.
    void block(const QString& sql)
    {
        db::Query(conn, sql, db::Query::Params::None).exec();
        conn.commitRetaining();
    }

    /// Postings `from`..`to` (numbers) spread over five houses, forty accounts and two years, half
    /// of them open items of one of three banks, as a book that grows from empty has them.
    void postings(int from, int to)
    {
        block(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                            "INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, OPNR, OPBETRAG, "
                            "LASTBANK, BANKNRSOLL, BANKNRHABEN, KNROP) VALUES (:I, MOD(:I, 5) + 1, MOD(:I, 5) + 1, "
                            "100000 + 100 * MOD(:I, 40), 60000, DATEADD(MOD(:I, 730) DAY TO DATE '2024-01-01'), "
                            "DATEADD(MOD(:I, 730) DAY TO DATE '2024-01-01'), 10, IIF(MOD(:I, 2) = 0, :I, NULL), "
                            "IIF(MOD(:I, 2) = 0, MOD(:I, 7), NULL), IIF(MOD(:I, 2) = 0, MOD(:I, 3) + 1, NULL), "
                            "IIF(MOD(:I, 2) = 1, MOD(:I, 3) + 1, NULL), IIF(MOD(:I, 2) = 1, MOD(:I, 3) + 1, NULL), "
                            "IIF(MOD(:I, 2) = 1, 60000 + MOD(:I, 10), NULL)); "
                            "I = I + 1; END END")
                 .arg(from)
                 .arg(to));
    }

    /// The indexes of `table` that still have no selectivity.
    QStringList withoutSelectivity(const char* table)
    {
        return queryColumn(conn, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = '%1' "
                                                "AND COALESCE(RDB$STATISTICS, 0) = 0 ORDER BY 1")
                                     .arg(QLatin1String(table)));
    }

    int64_t storedRows(const char* table)
    {
        return queryInt(conn, QStringLiteral("SELECT ZEILEN FROM INDEX_STATISTIK WHERE TABELLE = '%1'").arg(QLatin1String(table)), -1);
    }
};

/// Records what the run shows: its texts and where the gauge ends for each.
class ProgressRecorder : public ProgressReporter
{
public:
    void setText(const QString& text) override
    {
        texts << text;
        position = 0;
    }
    void setStep(double s) override { step = s; }
    void StepIt() override { position += step; }

    QStringList texts;
    double step = 0;
    double position = 0;
};

TEST(IndexStatistik, BookFilledFromEmptyGetsSelectivityOnceAndAgainOnlyWhenItHasGrown)
{
    StatisticsDatabase d;
    ProgressRecorder progress;
    // Empty tables are never stale, whatever their selectivity says.
    IndexStatistikErgebnis r = IndexStatistik::aktualisieren(d.conn, &progress);
    EXPECT_EQ(r.tabellen, QStringList());
    EXPECT_EQ(progress.texts, QStringList{QStringLiteral("Die Indexstatistik wird geprüft...")});
    EXPECT_NEAR(progress.position, 100, 1e-6);

    // The postings name asset accounts, whose months (BANKMONAT) are filled with them, and half of
    // them are open items of a bank (BANKOP).
    d.postings(1, 3000);
    ASSERT_FALSE(d.withoutSelectivity("BUCHUNG").isEmpty()) << "a new database keeps the selectivity of its first day";
    r = IndexStatistik::aktualisieren(d.conn, &progress);
    EXPECT_EQ(r.tabellen, (QStringList{QStringLiteral("BANKMONAT"), QStringLiteral("BANKOP"), QStringLiteral("BUCHUNG")}));
    EXPECT_EQ(r.indizes, int(queryColumn(d.conn, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE "
                                                                  "RDB$RELATION_NAME IN ('BUCHUNG', 'BANKMONAT', 'BANKOP')")).size()));
    EXPECT_TRUE(r.fehler.isEmpty()) << r.fehler.join(u'\n').toStdString();
    EXPECT_EQ(d.withoutSelectivity("BUCHUNG"), QStringList());
    EXPECT_EQ(d.storedRows("BUCHUNG"), 3000);
    EXPECT_EQ(progress.texts.last(), QStringLiteral("Die Indexstatistik wird aktualisiert..."));
    EXPECT_NEAR(progress.position, 100, 1e-6);

    // Unchanged, and then grown by less than half: nothing to do.
    const QStringList steps = {QStringLiteral("unchanged"), QStringLiteral("grown to 5999 rows")};
    for (const QString& step : steps) {
        if (step != steps.first())
            d.postings(3001, 5999);
        r = IndexStatistik::aktualisieren(d.conn, nullptr);
        EXPECT_TRUE(r.tabellen.isEmpty()) << step.toStdString() << ": " << r.tabellen.join(u',').toStdString();
        EXPECT_EQ(r.indizes, 0) << step.toStdString();
    }

    // Doubled: the postings and their open items alone, with the new sizes kept for the next check.
    d.postings(6000, 6000);
    r = IndexStatistik::aktualisieren(d.conn, nullptr);
    EXPECT_EQ(r.tabellen, (QStringList{QStringLiteral("BANKOP"), QStringLiteral("BUCHUNG")}));
    EXPECT_EQ(d.storedRows("BUCHUNG"), 6000);
}

TEST(IndexStatistik, SmallTablesWaitForTheMinimumGrowth)
{
    StatisticsDatabase d;
    d.postings(1, 10);
    ASSERT_EQ(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen,
              (QStringList{QStringLiteral("BANKMONAT"), QStringLiteral("BANKOP"), QStringLiteral("BUCHUNG")}));
    d.postings(11, 10 + int(IndexStatistik::kMindestZuwachs) - 1);
    EXPECT_TRUE(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen.isEmpty()) << "far more than doubled, but few rows";
    d.postings(10 + int(IndexStatistik::kMindestZuwachs), 10 + int(IndexStatistik::kMindestZuwachs));
    EXPECT_EQ(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen, QStringList{QStringLiteral("BUCHUNG")});
}

TEST(IndexStatistik, LargeTableIsCountedAgainOnlyAfterItsInterval)
{
    StatisticsDatabase d;
    const int64_t gross = IndexStatistik::kGrosseTabelle;
    auto zahlungen = [&](int64_t from, int64_t to) {
        d.block(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                              "INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, OPNR) VALUES (:I, MOD(:I, 5000), 100000, 1, :I); "
                              "I = I + 1; END END")
                   .arg(from)
                   .arg(to));
    };
    zahlungen(1, gross);
    ASSERT_EQ(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen, QStringList{QStringLiteral("BUCHZAHL")});
    zahlungen(gross + 1, 2 * gross);
    EXPECT_TRUE(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen.isEmpty()) << "counted a moment ago";

    const QString vor = QStringLiteral("UPDATE INDEX_STATISTIK SET GEPRUEFT = DATEADD(-%1 DAY TO CURRENT_TIMESTAMP) "
                                       "WHERE TABELLE = 'BUCHZAHL'");
    d.exec(vor.arg(IndexStatistik::kPruefabstandTage - 1));
    EXPECT_TRUE(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen.isEmpty());
    d.exec(vor.arg(IndexStatistik::kPruefabstandTage + 1));
    EXPECT_EQ(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen, QStringList{QStringLiteral("BUCHZAHL")});
    EXPECT_EQ(d.storedRows("BUCHZAHL"), 2 * gross);
}

TEST(IndexStatistik, AllRecomputesEveryTableWithRowsAndUnknownSizesCountAsStale)
{
    StatisticsDatabase d;
    d.postings(1, 100);
    d.exec(QStringLiteral("INSERT INTO BUCHZAHL (BNR, KNR, BETRAG, OPNR) VALUES (1, 100000, 10, 2)"));
    (void)IndexStatistik::aktualisieren(d.conn, nullptr);
    EXPECT_TRUE(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen.isEmpty());

    IndexStatistikErgebnis r = IndexStatistik::aktualisieren(d.conn, nullptr, IndexStatistik::Umfang::Alle);
    EXPECT_TRUE(r.tabellen.contains(QStringLiteral("BUCHUNG")));
    EXPECT_TRUE(r.tabellen.contains(QStringLiteral("BUCHZAHL")));
    EXPECT_FALSE(r.tabellen.contains(QStringLiteral("SPLITBUCH"))) << "an empty table has nothing to measure";
    EXPECT_EQ(d.storedRows("SPLITBUCH"), -1);

    // A database from before the sizes were kept: its statistics may be of any age.
    d.exec(QStringLiteral("DELETE FROM INDEX_STATISTIK WHERE TABELLE = 'BUCHZAHL'"));
    r = IndexStatistik::aktualisieren(d.conn, nullptr);
    EXPECT_EQ(r.tabellen, QStringList{QStringLiteral("BUCHZAHL")});
}

TEST(IndexStatistik, TableAnotherWorkstationIsRecomputingIsLeftToIt)
{
    StatisticsDatabase d;
    d.postings(1, 10);
    d.exec(QStringLiteral("INSERT INTO BUCHZAHL (BNR, KNR, BETRAG, OPNR) VALUES (1, 100000, 10, 2)"));
    ASSERT_EQ(IndexStatistik::aktualisieren(d.conn, nullptr).tabellen.size(), 4);
    d.postings(11, 2000);
    d.exec(QStringLiteral("INSERT INTO BUCHZAHL (BNR, KNR, BETRAG, OPNR) SELECT BNR, 100000, 10, BNR FROM BUCHUNG WHERE BNR > 1"));

    // The other workstation has written its BUCHUNG row and not yet committed.
    auto other = d.files.connectAgain();
    execSql(*other, QStringLiteral("UPDATE INDEX_STATISTIK SET ZEILEN = 2000 WHERE TABELLE = 'BUCHUNG'"));
    const IndexStatistikErgebnis r = IndexStatistik::aktualisieren(d.conn, nullptr);
    EXPECT_EQ(r.tabellen, QStringList{QStringLiteral("BUCHZAHL")});
    ASSERT_EQ(r.fehler.size(), 1);
    EXPECT_TRUE(r.fehler.first().startsWith(QStringLiteral("BUCHUNG: ")));
    EXPECT_EQ(d.storedRows("BUCHUNG"), 10) << "rolled back";
    other->rollback();
}

} // namespace
