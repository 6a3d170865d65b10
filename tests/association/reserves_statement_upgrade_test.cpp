// A database of the release before the reserves statement, opened by today's program: the
// structure sync creates the postings procedure of the statement, which then runs.

#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/strukturabgleich.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// Its own attachment only: another one would count as a workstation and hold the change back.
class ReservesStatementUpgrade : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        conn().detach();
    }
};

TEST_F(ReservesStatementUpgrade, AnOlderDatabaseGetsThePostingsProcedure)
{
    mainConn().commit();
    const auto older = db::ScriptRunner::run(mainConn(), QStringLiteral("DROP PROCEDURE GET_RUECKL_BUCHUNGEN;\n"
                                                                         "DROP TABLE STRUKTURSTAND;\n"));
    ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
    mainConn().commit();
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).contains(QStringLiteral("Prozedur GET_RUECKL_BUCHUNGEN (neu)")));

    dm().UpgradeSchemaA();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());

    execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (3, 'WEG 3', 1)"));
    execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (3, 840, 'Rücklage', 27)"));
    execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (3, 30000, 'Zuführung', 1)"));
    execSql(mainConn(), QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT) "
                                       "VALUES (1, 3, 3, 30000, 840, '2024-03-01', '2024-03-01', 250, 'Zuführung')"));
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT TEXT || ' ' || BETRAG || ' ' || GEGENKONTO || ' ' || GEGENKONTOBEZ FROM "
                                                     "GET_RUECKL_BUCHUNGEN (3, 840, '2024-01-01', '2024-12-31', 0)")),
              QStringList{QStringLiteral("Zuführung 250.00 30000 Zuführung")});
}

} // namespace
} // namespace kovaro::test
