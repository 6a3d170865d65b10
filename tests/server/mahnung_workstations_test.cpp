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
        exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 0, MAHNDATUM = NULL, MAHNLAUF = NULL"));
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
    // Both runs listed both accounts as they are now.
    const MahnStaende gelistet = MahnStaendeLesen(mainConn(), {erstes, zweites});
    ASSERT_EQ(gelistet.value({1, 100100}), (MahnStand{1, 0}));
    const auto wie = [&](const EmpfaengerKonto& k) { return gelistet.value({k.onr, k.knr}); };
    {
        // Here the first account's fee is being booked while the run there takes both.
        db::UnitOfWork hier(mainConn());
        EXPECT_EQ(MahnKontoBeanspruchen(mainConn(), erstes, wie(erstes), heute), MahnAnspruch::Beansprucht);
        db::UnitOfWork dortLaeuft(dort);
        EXPECT_EQ(MahnKontoBeanspruchen(dort, erstes, wie(erstes), heute), MahnAnspruch::Anderswo) << "held by the run here";
        EXPECT_EQ(MahnKontoBeanspruchen(dort, zweites, wie(zweites), heute), MahnAnspruch::Beansprucht);
        dortLaeuft.commit();
        hier.commit();
    }
    // A later run that chose them before takes neither again, the same day or later.
    EXPECT_EQ(MahnKontoBeanspruchen(dort, erstes, wie(erstes), heute), MahnAnspruch::Anderswo);
    EXPECT_EQ(MahnKontoBeanspruchen(mainConn(), zweites, wie(zweites), heute.addDays(1)), MahnAnspruch::Anderswo);
    // One that listed them after those runs takes them, the same day too: a level-2 run after the
    // morning's level-1 run.
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 2 WHERE ONR = 1 AND KNR IN (100100, 100200)"));
    mainConn().commitRetaining();
    const MahnStaende spaeter = MahnStaendeLesen(dort, {erstes, zweites});
    EXPECT_EQ(spaeter.value({1, 100100}), (MahnStand{2, 1}));
    EXPECT_EQ(MahnKontoBeanspruchen(dort, erstes, spaeter.value({1, 100100}), heute), MahnAnspruch::Beansprucht);
    dort.commitRetaining();
    EXPECT_EQ(MahnKontoBeanspruchen(mainConn(), erstes, spaeter.value({1, 100100}), heute), MahnAnspruch::Anderswo)
        << "a run here that listed it at the same moment, after the other one committed";
    // An account whose level changed since it was listed, with no run in between, is named as such.
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 3 WHERE ONR = 1 AND KNR = 100200"));
    mainConn().commitRetaining();
    EXPECT_EQ(MahnKontoBeanspruchen(dort, zweites, spaeter.value({1, 100200}), heute), MahnAnspruch::Geaendert);
    dort.rollback();

    EXPECT_EQ(MahnAnderswoText({erstes}),
              QStringLiteral("Das Konto 100100 (Objekt 1) wurde inzwischen an einem anderen Arbeitsplatz gemahnt. Mahngebühr, "
                             "Zahlungsübersicht und Mahnstufe sind hier ausgelassen."));
    EXPECT_TRUE(MahnAnderswoText({erstes, zweites}).startsWith(QStringLiteral("Die Konten 100100 (Objekt 1), 100200 (Objekt 1) wurden")));
    EXPECT_EQ(MahnGeaendertText({zweites}),
              QStringLiteral("Das Konto 100200 (Objekt 1) hat inzwischen eine andere Mahnstufe. Mahngebühr, Zahlungsübersicht und "
                             "Mahnstufe sind hier ausgelassen."));
}

// A run claims its accounts before its letters: the run there leaves an account out while the run
// here holds it; an account whose letter did not go out is given back as it was listed, dunning date
// included, and the run there takes it.
/// On a database of its own: the suite's data is committed by each test's set-up.
class DunningClaimReleaseTest : public DunningWorkstationsTest
{
};

TEST_F(DunningClaimReleaseTest, AClaimWhoseLetterDidNotGoOutIsGivenBackAsListed)
{
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 1, MAHNDATUM = '2026-11-02', MAHNLAUF = 3 WHERE ONR = 1 AND KNR = 100100"));
    mainConn().commitRetaining();
    const QDate heute(2026, 12, 17);
    const EmpfaengerKonto konto{1, 100100, 1};
    std::unique_ptr<TMain_DM> zweiter = anotherWorkstation();
    db::Connection& dort = zweiter->IBDatabase1;
    const MahnStand gelistet = MahnStaendeLesen(mainConn(), {konto}).value({1, 100100});
    ASSERT_EQ(gelistet, (MahnStand{1, 3}));
    {
        db::UnitOfWork hier(mainConn());
        QDate vorher;
        ASSERT_EQ(MahnKontoBeanspruchen(mainConn(), konto, gelistet, heute, &vorher), MahnAnspruch::Beansprucht);
        EXPECT_EQ(vorher, QDate(2026, 11, 2));
        EXPECT_EQ(MahnKontoBeanspruchen(dort, konto, gelistet, heute), MahnAnspruch::Anderswo) << "held while its letter prints";
        dort.rollback();
        MahnKontoFreigeben(mainConn(), konto, gelistet, vorher);
        hier.commit();
    }
    EXPECT_EQ(MahnStaendeLesen(dort, {konto}).value({1, 100100}), gelistet);
    EXPECT_EQ(queryColumn(dort, QStringLiteral("SELECT CAST(MAHNDATUM AS VARCHAR(10)) FROM KONTEN WHERE ONR = 1 AND KNR = 100100")),
              QStringList{QStringLiteral("2026-11-02")});
    EXPECT_EQ(MahnKontoBeanspruchen(dort, konto, gelistet, heute), MahnAnspruch::Beansprucht);
    dort.rollback();
}

} // namespace
} // namespace kovaro::test
