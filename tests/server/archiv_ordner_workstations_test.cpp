// Two workstations creating archive folders at the same moment through the Firebird server: the
// second insert that meets the first one's number takes the next, and no database error is shown.

#include "documents/ordner_baum.h"
#include "support/sql_helpers.h"

namespace kovaro::test {
namespace {

class ArchivOrdnerWorkstationsTest : public SqlTest
{
protected:
    static void SetUpTestSuite()
    {
        s_viaServer = true;
        SqlTest::SetUpTestSuite();
    }
};

TEST_F(ArchivOrdnerWorkstationsTest, TwoWorkstationsCreatingAFolderAndAGroupAtOnce)
{
    exec(QStringLiteral("DELETE FROM ARCHIV_TREE"));
    exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10000, 'A')"));
    exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10001, 'a1')"));
    conn().commitRetaining();

    auto andere = database().connectAgain();
    // The other workstation has computed 10002 and 20000 and written them, not yet committed.
    const std::optional<int> seine = NaechsteOrdnerNr(*andere, TreeArt::Archiv, 10000);
    ASSERT_EQ(seine, 10002);
    execSql(*andere, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10002, 'dort')"));
    execSql(*andere, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (20000, 'dort')"));

    const OrdnerAnlage ordner = NeuenOrdnerAnlegen(conn(), TreeArt::Archiv, 10000, QStringLiteral("hier"));
    EXPECT_EQ(ordner.ordner, 10003);
    const OrdnerAnlage gruppe = NeueHauptgruppeAnlegen(conn(), TreeArt::Archiv, QStringLiteral("G"), QStringLiteral("g1"));
    EXPECT_EQ(gruppe.gruppe, 30000);
    EXPECT_EQ(gruppe.ordner, 30001);
    andere->commit();
    conn().commitRetaining();
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE ORDER BY NR")),
              (QStringList{"10000 A", "10001 a1", "10002 dort", "10003 hier", "20000 dort", "30000 G", "30001 g1"}));
}

} // namespace
} // namespace kovaro::test
