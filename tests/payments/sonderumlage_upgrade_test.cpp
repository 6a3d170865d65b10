// A database of the release before the special levy, opened by today's program: the structure sync
// creates the levy's working table, which then takes rows.

#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/strukturabgleich.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// Its own attachment only: another one would count as a workstation and hold the change back.
class SonderumlageUpgrade : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        conn().detach();
    }
};

TEST_F(SonderumlageUpgrade, AnOlderDatabaseGetsTheLevyTable)
{
    mainConn().commit();
    const auto older = db::ScriptRunner::run(mainConn(), QStringLiteral("DROP TABLE SONUML;\nDROP TABLE STRUKTURSTAND;\n"));
    ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
    mainConn().commit();

    const QStringList pending = Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main);
    EXPECT_TRUE(pending.contains(QStringLiteral("Tabelle SONUML"))) << pending.join(u'\n').toStdString();

    dm().UpgradeSchemaA();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());
    execSql(mainConn(), QStringLiteral("INSERT INTO SONUML (NR, ENR, NAME, TEILANT, BETRAG, STATUS, EIGNR) VALUES (7, 1, 'Berger Ulla', "
                                       "125.5, 1255, 60, 31)"));
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT NR || ' ' || ENR || ' ' || TEILANT || ' ' || BETRAG FROM SONUML")),
              QStringList{QStringLiteral("7 1 125.50 1255.00")});
    mainConn().rollback();
}

} // namespace
} // namespace kovaro::test
