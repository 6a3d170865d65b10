// A database of the release before the house account statements, opened by today's program: the
// structure sync creates their procedures, which then run.

#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/strukturabgleich.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// Its own attachment only: another one would count as a workstation and hold the change back.
class HouseStatementUpgrade : public AppTest
{
protected:
    // Hides the base class's static set-up and calls it itself. The detach has to follow it, and
    // it runs once for the suite, before the first test opens its work on mainConn().
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        conn().detach();
    }
};

TEST_F(HouseStatementUpgrade, AnOlderDatabaseGetsTheProcedures)
{
    mainConn().commit();
    // Five routines and the STRUKTURSTAND table are removed, so the current database stands in for
    // the older one. The upgrade has to bring all of them back.
    const auto older = db::ScriptRunner::run(mainConn(), QStringLiteral("DROP PROCEDURE USTLISTE;\n"
                                                                         "DROP PROCEDURE HAUSABR_EA;\n"
                                                                         "DROP PROCEDURE HAUSABR_ANRECHENBAR;\n"
                                                                         "DROP PROCEDURE HAUSABR_BEWEGUNG;\n"
                                                                         "DROP FUNCTION HAUSABR_KONTO_ZEIGEN;\n"
                                                                         "DROP TABLE STRUKTURSTAND;\n"));
    // Stops here if a DROP failed, because the upgrade would then meet a database that still holds
    // the routines and prove nothing.
    ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
    // The drops are committed before the structure comparison reads the database.
    mainConn().commit();

    const QStringList pending = Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main);
    // Three of the five dropped routines are looked for by name. The other two are covered only by
    // the check after the upgrade that nothing is pending any more.
    for (const char* change : {"Prozedur HAUSABR_EA (neu)", "Prozedur USTLISTE (neu)", "Prozedur HAUSABR_BEWEGUNG (neu)"})
        EXPECT_TRUE(pending.contains(QString::fromUtf8(change))) << change << "\n" << pending.join(u'\n').toStdString();

    dm().UpgradeSchemaA();
    // Any message shown during the upgrade fails the test, with its text in the output.
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());

    execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (3, 'Haus 3', 0)"));
    execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (3, 4000, 'Hausmeister', 1)"));
    execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (3, 1200, 'Girokonto', 20)"));
    // One gross posting, debit 4000 and credit 1200. At 19 percent, the tax contained in 119 is
    // 119 × 19 / 119 = 19.00, leaving 100.00 net.
    execSql(mainConn(), QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, MWST) "
                                       "VALUES (1, 3, 3, 4000, 1200, '2024-03-01', '2024-03-01', 119, 19)"));
    // The same posting appears once per account: under EA 1 for the cost account with its 19.00
    // tax, and under EA 2 for the bank account with none. The sort fixes the row order for the
    // list comparison.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT EA || ' ' || KNR || ' ' || SALDO || ' ' || UST_A FROM HAUSABR_EA "
                                                     "('2024-01-01', '2024-12-31', 3, 3, 'N', 'J', 'J', 'N', 0, '2025-01-01', 'J') "
                                                     "ORDER BY EA, KNR")),
              (QStringList{QStringLiteral("1 4000 -119.00 19.00"), QStringLiteral("2 1200 -119.00 0.00")}));
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT AUS || ' ' || UST_PROZ || ' ' || UST FROM USTLISTE "
                                                     "('2024-01-01', '2024-12-31', 3, 3, 'N')")),
              QStringList{QStringLiteral("1 19.00 19.00")});
}

} // namespace
} // namespace kovaro::test
