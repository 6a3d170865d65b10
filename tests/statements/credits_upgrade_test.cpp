// A database whose credits and back payments (NKGUTNA) are keyed by house and account only: the
// upgrade numbers the rows of an account, keeps the rows there are, and lets an account hold a
// second row.

#include "foundation/db/db_error.h"
#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// Its own attachment only: another one would count as a workstation and hold the change back.
class CreditsUpgrade : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        conn().detach();
    }
};

TEST_F(CreditsUpgrade, RowsAreNumberedPerAccountAndAnAccountTakesASecondRow)
{
    const auto older = db::ScriptRunner::run(mainConn(), QStringLiteral(
        "DROP TABLE NKGUTNA;\n"
        "CREATE TABLE NKGUTNA (ONR INTEGER NOT NULL, KNR INTEGER NOT NULL, ABRVON DATE, ABRBIS DATE, GESERG NUMERIC(15,2), "
        "KOSTEN NUMERIC(15,2), VZ NUMERIC(15,2), OPGN NUMERIC(15,2), SOLLG CHAR(1), KBEZ VARCHAR(25), KNRSTR VARCHAR(8), "
        "STATUS SMALLINT, CONSTRAINT PK_NKGUTNA PRIMARY KEY (ONR, KNR));\n"
        "INSERT INTO NKGUTNA (ONR, KNR, ABRVON, ABRBIS, GESERG, STATUS) VALUES (3, 200100, '2025-01-01', '2025-12-31', 120, 1);\n"
        "DROP TABLE STRUKTURSTAND;\n"));
    ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
    mainConn().commit();

    dm().UpgradeSchemaA();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();

    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KNR || ' ' || LFD || ' ' || CAST(GESERG AS NUMERIC(18,2)) FROM NKGUTNA")),
              QStringList{QStringLiteral("200100 0 120.00")});
    execSql(mainConn(), QStringLiteral("INSERT INTO NKGUTNA (ONR, KNR, LFD, ABRVON, ABRBIS, GESERG, STATUS) "
                                       "VALUES (3, 200100, 1, '2026-01-01', '2026-12-31', -80, -1)"));
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM NKGUTNA WHERE ONR = 3 AND KNR = 200100")), 2);
    EXPECT_THROW(execSql(mainConn(), QStringLiteral("INSERT INTO NKGUTNA (ONR, KNR, LFD) VALUES (3, 200100, 1)")), db::DbError);
    mainConn().rollback();
}

} // namespace
} // namespace kovaro::test
