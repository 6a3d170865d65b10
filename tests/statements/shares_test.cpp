// The key values of every account of a statement run (ABRANTEILE).
#include "statement_fixture.h"

#include "foundation/tvars.h"
#include "statements/abr_anteile.h"
#include "statements/abr_schluessel.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The tests share one order of steps: create a house and its accounts, mark accounts for the run,
// set shares and meters, commit, fill the key slots, then call WriteAbrAnteile. Expectations read
// ABRANTEILE and ANTEILE back through SQL, so they check what was stored.
class SharesTest : public StatementTest
{
protected:
    // QString::arg replaces the lowest-numbered placeholder first. The house goes to %1, the
    // account to %2 and the key number to %3, although S%3 stands first in the text. dbl passes
    // -999 as its fallback, a value no expectation here uses.
    static double wert(int onr, int knr, int n)
    {
        return dbl(QStringLiteral("SELECT S%3 FROM ABRANTEILE WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(n));
    }
    // This only updates, so the ANTEILE row must exist already; an account without one would leave
    // the statement without effect and without an error. `set` is filled in last, so a percent
    // sign in it cannot be taken for a placeholder.
    static void anteile(int onr, int knr, const QString& set)
    {
        exec(QStringLiteral("UPDATE ANTEILE SET %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(set));
    }
    // As with the shares, the WZAEHLER row must be there before the call. Columns left out of
    // `set` keep what they had.
    static void zaehler(int onr, int knr, const QString& set)
    {
        exec(QStringLiteral("UPDATE WZAEHLER SET %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(set));
    }
};

TEST_F(SharesTest, ResidentsRunValuesByKindAndFormerTenantsTakeTheUnitsShare)
{
    const int onr = 201;
    haus(onr, 2, 3);
    // 100101 belongs to unit 1, since (100101 % 100000) / 100 = 1. The check of ENR at the end of
    // this test relies on that number.
    ehemalig(onr, 100101, QStringLiteral("J"));
    ehemalig(onr, 200101, QStringLiteral("N"));
    // Unit 1: the tenant changed on 01.07.; unit 2 was let for 10 days; unit 3 for 61 days, without meter row.
    imLauf(onr, 100100, 2, d(2026, 7, 1), d(2026, 12, 31));
    imLauf(onr, 100101, 2, d(2026, 1, 1), d(2026, 6, 30));
    // Both ends count: 1 to 10 January is 10 days, so a share of 80 becomes 80 * 10 = 800 for key
    // 4.
    imLauf(onr, 100200, 2, d(2026, 1, 1), d(2026, 1, 10));
    imLauf(onr, 100300, 2, d(2026, 1, 1), d(2026, 3, 2));
    // S7 has a value here, but slot 7 is not filled below, so the run has to write 0 for it. HEIZK
    // needs no key slot and has to arrive in ABRANTEILE as it stands.
    anteile(onr, 100100, QStringLiteral("S1 = 60, S3 = 12.5, S7 = 1, S50 = 100, HEIZK = 412.37"));
    anteile(onr, 100101, QStringLiteral("S1 = 40, S3 = 7, S50 = 3"));
    anteile(onr, 100200, QStringLiteral("S1 = 50, S4 = 80"));
    anteile(onr, 200100, QStringLiteral("S50 = 70"));
    anteile(onr, 200101, QStringLiteral("S50 = 30"));
    // Consumption is end minus start times the factor: (25 - 10) * 2 = 30. The former tenant's row
    // below sets no factor and has to give 10 - 0 = 10.
    zaehler(onr, 100100, QStringLiteral("ZANF1 = 10, ZENDE1 = 25, ZUMRECH1 = 2"));
    zaehler(onr, 100101, QStringLiteral("ZANF1 = 0, ZENDE1 = 10"));
    exec(QStringLiteral("DELETE FROM WZAEHLER WHERE ONR = %1 AND KNR = 100300").arg(onr));
    personen(onr, 100300, 1, d(2026, 1, 1), 2);
    // This entry replaces the first one from 1 February on. The account's period ends on 2 March,
    // so key 2 counts 2 * 31 + 1 * (28 + 2) = 92 person days.
    personen(onr, 100300, 1, d(2026, 2, 1), 1);
    mainConn().commitRetaining();
    schluessel(1, 1);
    schluessel(2, 2);
    schluessel(3, 3);
    schluessel(4, 2);
    // Mask 1 makes key 5 read the first meter, ZANF1 to ZENDE1 with ZUMRECH1.
    schluessel(5, 4, 1);
    schluessel(50, 1);

    // 77 comes back as the ID of the written rows. The argument after it picks the side: the tests
    // pass 7 for residents, 8 for owners and 9 for both.
    WriteAbrAnteile(mainConn(), umgebung(), keys, 77, 7, d(2026, 12, 31));

    // Four resident accounts were marked with imLauf. The owner accounts have shares too but are
    // not marked, so they must not add rows.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ABRANTEILE WHERE ONR = %1 AND ID = 77").arg(onr)), 4);
    // The former tenant carries the unit's current share, here and in the master data.
    EXPECT_DOUBLE_EQ(wert(onr, 100101, 1), 60);
    // The run writes to its own input: the 40 stored before is gone from ANTEILE and replaced by
    // the 60 of account 100100.
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = %1 AND KNR = 100101").arg(onr)), 60);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT S3 FROM ANTEILE WHERE ONR = %1 AND KNR = 100101").arg(onr)), 7)
        << "only shares of kind 1 follow the unit";
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT S50 FROM ANTEILE WHERE ONR = %1 AND KNR = 200101").arg(onr)), 30)
        << "a residents' run leaves the owners alone";
    EXPECT_DOUBLE_EQ(wert(onr, 100100, 3), 12.5);
    EXPECT_DOUBLE_EQ(wert(onr, 100100, 7), 0) << "a key not in use";
    EXPECT_DOUBLE_EQ(wert(onr, 100200, 4), 800) << "share 80 for 10 days";
    EXPECT_DOUBLE_EQ(wert(onr, 100300, 2), 92) << "2 persons for 31 days, 1 for 30";
    EXPECT_DOUBLE_EQ(wert(onr, 100100, 5), 30) << "the rating factor counts";
    EXPECT_DOUBLE_EQ(wert(onr, 100101, 5), 10);
    EXPECT_DOUBLE_EQ(wert(onr, 100300, 5), 0) << "no meter row: consumption 0, but a row";
    EXPECT_DOUBLE_EQ(wert(onr, 100300, 1), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT ENR FROM ABRANTEILE WHERE ONR = %1 AND KNR = 100101").arg(onr)), 1);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT HEIZK FROM ABRANTEILE WHERE ONR = %1 AND KNR = 100100").arg(onr)), 412.37);
}

TEST_F(SharesTest, OwnersSideOverwritesOnlyTheOwnersFormerShares)
{
    const int onr = 202;
    haus(onr, 2, 1);
    ehemalig(onr, 100101, QStringLiteral("J"));
    ehemalig(onr, 200101, QStringLiteral("N"));
    // Only the current owner is marked. The former owner 200101 is not part of the run, and its
    // ANTEILE row still has to go from 30 to 70.
    imLauf(onr, 200100, 2, d(2026, 1, 1), d(2026, 12, 31));
    anteile(onr, 100100, QStringLiteral("S50 = 5"));
    anteile(onr, 100101, QStringLiteral("S50 = 4"));
    anteile(onr, 200100, QStringLiteral("S50 = 70"));
    anteile(onr, 200101, QStringLiteral("S50 = 30"));
    mainConn().commitRetaining();
    schluessel(50, 1);
    WriteAbrAnteile(mainConn(), umgebung(), keys, 1, 8, d(2026, 12, 31));
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT S50 FROM ANTEILE WHERE ONR = %1 AND KNR = 200101").arg(onr)), 70);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT S50 FROM ANTEILE WHERE ONR = %1 AND KNR = 100101").arg(onr)), 4);
}

TEST_F(SharesTest, MeterConsumptionIsRoundedToThreePlaces)
{
    const int onr = 203;
    haus(onr, 0, 1);
    imLauf(onr, 100100, 2, d(2026, 1, 1), d(2026, 12, 31));
    zaehler(onr, 100100, QStringLiteral("ZANF1 = 0, ZENDE1 = 2.5, ZUMRECH1 = 4.9383"));
    mainConn().commitRetaining();
    // This has to come before umgebung(), which builds the run's settings from Vars. With the two
    // places from SetUp the product 2.5 * 4.9383 = 12.34575 would end as 12.35 instead of 12.346.
    Vars->AbrNachkommastellen = 3;
    schluessel(5, 4, 1);
    WriteAbrAnteile(mainConn(), umgebung(), keys, 1, 7, d(2026, 12, 31));
    EXPECT_DOUBLE_EQ(wert(onr, 100100, 5), 12.346) << "12.34575";
}

TEST_F(SharesTest, BudgetPlanForBothSidesGivesEachSideItsOwnMeters)
{
    const int onr = 204;
    haus(onr, 2, 1);
    imLauf(onr, 100100, 2, d(2026, 1, 1), d(2026, 12, 31));
    imLauf(onr, 200100, 2, d(2026, 1, 1), d(2026, 12, 31));
    zaehler(onr, 100100, QStringLiteral("ZANF1 = 0, ZENDE1 = 4"));
    zaehler(onr, 200100, QStringLiteral("ZANF1 = 0, ZENDE1 = 6"));
    mainConn().commitRetaining();
    Vars->AbrModus = 5;
    schluessel(5, 4, 1);
    // Keys 5 and 52 have the same kind and the same mask, so only the key number can tell the run
    // which side a key belongs to.
    schluessel(52, 4, 1);
    WriteAbrAnteile(mainConn(), umgebung(), keys, 1, 9, d(2026, 12, 31));
    EXPECT_DOUBLE_EQ(wert(onr, 100100, 5), 4);
    EXPECT_DOUBLE_EQ(wert(onr, 100100, 52), 0) << "an owners' meter key on a resident account";
    EXPECT_DOUBLE_EQ(wert(onr, 200100, 5), 0);
    EXPECT_DOUBLE_EQ(wert(onr, 200100, 52), 6);
}

TEST_F(SharesTest, BudgetPlanChargesAFormerOwnersFixedAmountToTheUnit)
{
    const int onr = 205;
    haus(onr, 1, 4);
    ehemalig(onr, 200401, QStringLiteral("N"));
    imLauf(onr, 200400, 2, d(2026, 1, 1), d(2026, 12, 31));
    // The former owner is marked with 3, not 2. That sets the account aside, and its fixed amount
    // is added to the unit's main account: 100 + 120 = 220. Its own row still shows 120.
    imLauf(onr, 200401, 3, d(2026, 1, 1), d(2026, 3, 31));
    imLauf(onr, 200300, 2, d(2026, 1, 1), d(2026, 12, 31));
    anteile(onr, 200400, QStringLiteral("S53 = 100"));
    anteile(onr, 200401, QStringLiteral("S53 = 120"));
    anteile(onr, 200300, QStringLiteral("S53 = 50"));
    mainConn().commitRetaining();
    Vars->AbrModus = 4;
    schluessel(53, 3);
    WriteAbrAnteile(mainConn(), umgebung(), keys, 1, 8, d(2026, 12, 31));
    EXPECT_DOUBLE_EQ(wert(onr, 200400, 53), 220);
    EXPECT_DOUBLE_EQ(wert(onr, 200401, 53), 120);
    EXPECT_DOUBLE_EQ(wert(onr, 200300, 53), 50) << "a unit without a set-aside account keeps its own";
}

TEST_F(SharesTest, ARunWithoutAccountsWritesNothingAndChangesNothing)
{
    const int onr = 206;
    // No account is marked with imLauf, so the run finds none. The former tenant's 40 then has to
    // stay although the unit's share is 60: the master data follows only when the run has
    // accounts.
    haus(onr, 0, 1);
    ehemalig(onr, 100101, QStringLiteral("J"));
    anteile(onr, 100100, QStringLiteral("S1 = 60"));
    anteile(onr, 100101, QStringLiteral("S1 = 40"));
    mainConn().commitRetaining();
    schluessel(1, 1);
    WriteAbrAnteile(mainConn(), umgebung(), keys, 1, 7, d(2026, 12, 31));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ABRANTEILE WHERE ONR = %1").arg(onr)), 0);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = %1 AND KNR = 100101").arg(onr)), 40);
}

} // namespace
} // namespace kovaro::test
