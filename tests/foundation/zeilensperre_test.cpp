// The record a window holds while it edits it: kept from every other window (of another program
// or of the same one) for as long as the window holds it, whatever the shared transaction commits
// meanwhile; given back when the window lets go or its program ends; and, where the window asks for
// it, the row itself kept from every other writer until the next commit, given back without taking
// back what was written before.
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "support/test_database.h"

#include <memory>

using namespace kovaro;
using namespace kovaro::db;
using kovaro::test::DatabaseTest;

class ZeilensperreTest : public DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        conn().executeImmediate(QStringLiteral("CREATE TABLE T_SPERRE (ID INTEGER)"));
        conn().commit();
    }

    void SetUp() override
    {
        Query(conn(), QStringLiteral("DELETE FROM T_SPERRE")).exec();
        conn().commitRetaining();
    }

    static std::unique_ptr<Zeilensperre> einheit(Connection& c, int enr)
    {
        return Zeilensperre::nehmen(c, QStringLiteral("WOHNUNG"), QStringLiteral("1/%1").arg(enr));
    }
    static int64_t anzahl(Connection& c)
    {
        Query q(c, QStringLiteral("SELECT COUNT(*) FROM T_SPERRE"));
        q.execFirst();
        return toInt(q.value(0));
    }
};

TEST_F(ZeilensperreTest, HeldAgainstOtherWindowsThroughTheSharedTransactionsCommits)
{
    auto anderer = database().connectAgain();
    auto sperre = einheit(conn(), 5);
    ASSERT_TRUE(sperre);
    EXPECT_TRUE(sperre->gehalten());
    EXPECT_FALSE(einheit(*anderer, 5)) << "another program";
    EXPECT_FALSE(einheit(conn(), 5)) << "another window of the same program";
    EXPECT_TRUE(einheit(*anderer, 6)) << "another unit is free";

    // The holder saves something else, commits and rolls back: the record stays held.
    {
        UnitOfWork speichern(conn());
        Query(conn(), QStringLiteral("INSERT INTO T_SPERRE (ID) VALUES (1)")).exec();
        speichern.commit();
    }
    conn().commit();
    conn().rollbackRetaining();
    EXPECT_FALSE(einheit(*anderer, 5)) << "a commit of the holder does not let it go";
    EXPECT_EQ(anzahl(*anderer), 1);

    sperre->freigeben();
    EXPECT_FALSE(sperre->gehalten());
    auto zweite = einheit(*anderer, 5);
    EXPECT_TRUE(zweite) << "given back";
    EXPECT_FALSE(einheit(conn(), 5)) << "now the other program holds it";
}

TEST_F(ZeilensperreTest, TheProgramThatEndsOrDetachesLetsGo)
{
    auto anderer = database().connectAgain();
    auto sperre = einheit(*anderer, 7);
    ASSERT_TRUE(sperre);
    anderer->detach(); // the other program ends: nothing keeps its attachment
    EXPECT_FALSE(sperre->gehalten());
    EXPECT_TRUE(einheit(conn(), 7));
    sperre.reset(); // after its connection is gone, letting go does nothing
}

TEST_F(ZeilensperreTest, TheRowItselfIsKeptFromOtherWritersUntilTheNextCommitAndGivenBack)
{
    Query(conn(), QStringLiteral("INSERT INTO T_SPERRE (ID) VALUES (40)")).exec();
    conn().commitRetaining();
    Query(conn(), QStringLiteral("INSERT INTO T_SPERRE (ID) VALUES (41)")).exec(); // another window's unsaved row
    auto andere = database().connectAgain();
    const auto aendern = [&] {
        Query(*andere, QStringLiteral("UPDATE T_SPERRE SET ID = 42 WHERE ID = 40")).exec();
        andere->rollback();
    };
    const auto zeile = [] { (void)Query(conn(), QStringLiteral("SELECT ID FROM T_SPERRE WHERE ID = 40 WITH LOCK")).execFirst(); };
    {
        auto sperre = Zeilensperre::nehmen(conn(), QStringLiteral("T_SPERRE"), QStringLiteral("40"), zeile);
        ASSERT_TRUE(sperre);
        EXPECT_THROW(aendern(), DbError) << "the row is held";
        andere->rollback();
        sperre->freigeben();
        EXPECT_NO_THROW(aendern()) << "and given back";
    }
    EXPECT_EQ(anzahl(conn()), 2) << "the row written before the lock stays";

    // A writer that holds the row keeps the window out, and nothing stays held.
    Query(*andere, QStringLiteral("UPDATE T_SPERRE SET ID = 40 WHERE ID = 40")).exec();
    EXPECT_FALSE(Zeilensperre::nehmen(conn(), QStringLiteral("T_SPERRE"), QStringLiteral("40"), zeile));
    andere->rollback();
    EXPECT_TRUE(Zeilensperre::nehmen(*andere, QStringLiteral("T_SPERRE"), QStringLiteral("40")));
}
