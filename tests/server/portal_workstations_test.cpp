// Two workstations start the portal upload program through the server at the same moment: the claim
// on the portal flag is one statement, so exactly one of them starts it.

#include "workstation_fixture.h"

#include "documents/portal_start.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"

#include <QFile>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Each suite has a database of its own, whose books the first test lays out and commits.
class PortalClaimTest : public WorkstationTest
{
};
class PortalStartWorkstationsTest : public WorkstationTest
{
};

TEST_F(PortalClaimTest, OfTwoSimultaneousClaimsOnlyOneWins)
{
    auto zweite = anotherWorkstation();
    // The first workstation's claim is not committed yet when the second one claims.
    db::Query(mainConn(), QStringLiteral("UPDATE STATUS SET PORTALGESTARTET = 1 WHERE COALESCE(PORTALGESTARTET, 0) = 0"))
        .exec();
    EXPECT_FALSE(PortalStart::beanspruchen(zweite->IBDatabase1)) << "blocked by the claim in progress";
    mainConn().commitRetaining();
    EXPECT_FALSE(PortalStart::beanspruchen(zweite->IBDatabase1)) << "claimed, and the first one is attached";

    // Once the first one's program has ended, the second may start it.
    PortalStart::freigeben(mainConn());
    EXPECT_TRUE(PortalStart::beanspruchen(zweite->IBDatabase1));
    EXPECT_FALSE(PortalStart::beanspruchen(mainConn()));
}

TEST_F(PortalStartWorkstationsTest, TheWholeStartIsRefusedOnTheSecondWorkstation)
{
    auto zweite = anotherWorkstation();
    const QTemporaryDir prog;
    QFile f(PortalStart::programmPfad(prog.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    int starts = 0;
    PortalStartDienste d;
    d.online = [] { return true; };
    d.starter = [&starts](const QString&, const QStringList&) { return ++starts > 0; };
    PortalStart hier(prog.path(), d);
    PortalStart dort(prog.path(), d);
    EXPECT_TRUE(hier.starten(mainConn(), QStringLiteral("K1"), {}));
    EXPECT_FALSE(dort.starten(zweite->IBDatabase1, QStringLiteral("K1"), {}));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(messages->saw(PortalStart::MeldungGestartet));
}

} // namespace
} // namespace kovaro::test
