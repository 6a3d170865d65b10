// Dunning runs of two workstations that chose the same accounts through the Firebird server: each
// account is claimed by one run only, which alone books its fee and raises its level.

#include "workstation_fixture.h"

#include "documents/serien_versand.h"
#include "foundation/db/unit_of_work.h"

namespace kovaro::test {
namespace {

class DunningWorkstationsTest : public WorkstationTest
{
protected:
    void TearDown() override
    {
        mainConn().rollback();
        exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 0, MAHNDATUM = NULL"));
        mainConn().commit();
        WorkstationTest::TearDown();
    }
};

TEST_F(DunningWorkstationsTest, TwoRunsThatChoseTheSameAccountsClaimEachOnce)
{
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 1, MAHNDATUM = '2026-11-02' WHERE ONR = 1 AND KNR IN (100100, 100200)"));
    mainConn().commitRetaining();
    const QDate heute(2026, 12, 17);
    const EmpfaengerKonto erstes{1, 100100, 1}, zweites{1, 100200, 2};
    std::unique_ptr<TMain_DM> zweiter = anotherWorkstation();
    db::Connection& dort = zweiter->IBDatabase1;
    {
        // Here the first account's fee is being booked while the run there takes both.
        db::UnitOfWork hier(mainConn());
        EXPECT_TRUE(MahnKontoBeanspruchen(mainConn(), erstes, 1, heute));
        db::UnitOfWork dortLaeuft(dort);
        EXPECT_FALSE(MahnKontoBeanspruchen(dort, erstes, 1, heute)) << "held by the run here";
        EXPECT_TRUE(MahnKontoBeanspruchen(dort, zweites, 1, heute));
        dortLaeuft.commit();
        hier.commit();
    }
    // A later run that chose them before takes neither again the same day.
    EXPECT_FALSE(MahnKontoBeanspruchen(dort, erstes, 1, heute));
    EXPECT_FALSE(MahnKontoBeanspruchen(mainConn(), zweites, 1, heute));
    // The next day an account is dunned again only at the level it has now.
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 2 WHERE ONR = 1 AND KNR = 100100"));
    mainConn().commitRetaining();
    EXPECT_FALSE(MahnKontoBeanspruchen(dort, erstes, 1, heute.addDays(1)));
    EXPECT_TRUE(MahnKontoBeanspruchen(dort, erstes, 2, heute.addDays(1)));
    dort.rollback();

    EXPECT_EQ(MahnAnderswoText({erstes}),
              QStringLiteral("Das Konto 100100 (Objekt 1) wurde inzwischen an einem anderen Arbeitsplatz gemahnt. Mahngebühr, "
                             "Zahlungsübersicht und Mahnstufe sind hier ausgelassen."));
    EXPECT_TRUE(MahnAnderswoText({erstes, zweites}).startsWith(QStringLiteral("Die Konten 100100 (Objekt 1), 100200 (Objekt 1) wurden")));
}

} // namespace
} // namespace kovaro::test
