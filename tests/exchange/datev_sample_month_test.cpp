// The DATEV journal over a sample house as a new installation brings it: a month of rents,
// payments and invoices maps onto the standard DATEV accounts and is exported; an account without
// DATEV account is counted and named instead of being dropped unseen.
#include "bookkeeping/dm_2.h"
#include "exchange/datev_export.h"
#include "exchange/datev_journal.h"
#include "foundation/db/query.h"
#include "support/app_fixture.h"
#include "support/shipped_database.h"
#include "support/sql_helpers.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

class DatevSampleMonth : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        setShippedDatabase(true);
        AppTest::SetUpTestSuite();
    }

    static int64_t buchungenImJanuar()
    {
        return queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE (ONRSOLL = 997 OR ONRHABEN = 997) AND "
                                                   "DATUM BETWEEN '2025-01-01' AND '2025-01-31' AND BETRAG <> 0"));
    }

    DatevMandant mandant(const QTemporaryDir& ordner) const
    {
        DatevMandant m;
        m.Objekte = QStringLiteral(";997;");
        m.Pfad = ordner.path() + u'/';
        m.Sachbearb = QStringLiteral("AB");
        return m;
    }
};

TEST_F(DatevSampleMonth, AMonthOfRentsAndPaymentsIsExportedAndAnAccountWithoutDatevAccountIsNamed)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    // Target postings, their payments and the month's invoices of the rental house.
    const int64_t alle = buchungenImJanuar();
    ASSERT_GE(alle, 4 * 2 + 3);

    TDatevJournal journal(mainConn(), *DM_2);
    ASSERT_TRUE(journal.BuildJournal(mandant(ordner), {2025, 1, 1}, {2025, 1, 31}, false));
    EXPECT_EQ(journal.Anzahl(), alle);
    EXPECT_EQ(journal.Ausgelassen(), 0);
    EXPECT_TRUE(journal.AuslassungText().isEmpty());
    EXPECT_TRUE(journal.FehlerZeilen().isEmpty()) << journal.FehlerZeilen().join(u'\n').toStdString();
    // Rents go to the residents' debtor and the rent income, payments from the bank.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KNR || ' ' || DATEVKNR FROM KONTEN WHERE ONR = 997 AND "
                                                     "KNR IN (1200, 60000, 100100) ORDER BY KNR")),
              (QStringList{QStringLiteral("1200 1800"), QStringLiteral("60000 4861"), QStringLiteral("100100 10000")}));

    TDatevExport export_(mainConn());
    EXPECT_TRUE(export_.DatevExport(mandant(ordner), journal.Journal(), journal.Anzahl(), journal.FehlerZeilen(), {2025, 1, 1},
                                    {2025, 1, 31}));
    EXPECT_TRUE(QFileInfo::exists(ordner.filePath(QStringLiteral("DE001"))));
    EXPECT_TRUE(QFileInfo::exists(ordner.filePath(QStringLiteral("DV01"))));

    // Without DATEV account the caretaker's invoice stays out of the journal, counted and named.
    execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET DATEVKNR = NULL WHERE ONR = 997 AND KNR = 41400"));
    ASSERT_TRUE(journal.BuildJournal(mandant(ordner), {2025, 1, 1}, {2025, 1, 31}, false));
    EXPECT_EQ(journal.Anzahl(), alle - 1);
    EXPECT_EQ(journal.Ausgelassen(), 1);
    EXPECT_EQ(journal.KontenOhneDatev(), QStringList{QStringLiteral("997/41400 Hauswart")});
    EXPECT_TRUE(journal.StatusText().endsWith(
        QStringLiteral("Nicht exportiert: 1 Buchung auf Konten ohne DATEV-Konto (997/41400 Hauswart)")))
        << journal.StatusText().toStdString();
    mainConn().rollback();
}

} // namespace
} // namespace kovaro::test
