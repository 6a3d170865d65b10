// The prepayments of an account in a statement period (ABRECHNUNG_VZ).
#include "run_fixture.h"

#include "statements/nk_master.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using PrepaymentsTest = RunTest;

// The last argument of AbrechnungVZ picks the rule: true counts payments by their value date,
// false counts items by their due date. The bookings are chosen so that the two rules give
// different sums.
TEST_F(PrepaymentsTest, PaidByValueDateOrDueAndTheOpenRest)
{
    const int onr = 450;
    hausMitBank(onr, 2, 1);
    zahlungsart(onr, QStringLiteral("BK-VZ"), 11, 60010);
    zahlungsart(onr, QStringLiteral("HK-VZ"), 12, 60020);
    zahlung(onr, 100100, soll(onr, 100100, 60010, 119, d(2026, 1, 1), 19), 11, 119, d(2026, 1, 5), 19); // on time
    zahlung(onr, 100100, soll(onr, 100100, 60010, 100, d(2026, 12, 1)), 11, 100, d(2027, 1, 10));        // late
    soll(onr, 100100, 60010, 100, d(2026, 11, 1));                                                         // open
    zahlung(onr, 100100, soll(onr, 100100, 60020, 50, d(2026, 2, 1)), 12, 50, d(2026, 2, 3));
    zahlung(onr, 100100, soll(onr, 100100, 60010, 80, d(2025, 12, 1)), 11, 80, d(2026, 1, 2)); // last year's, paid now
    zahlung(onr, 200100, soll(onr, 200100, 60100, 300, d(2026, 1, 1)), 15, 200, d(2026, 1, 5));
    mainConn().commitRetaining();

    // By value date, the 100 paid on 10.01.2027 drops out and the 80 due in 2025 but paid on
    // 02.01.2026 comes in. The net sum takes the 19 of tax off the 119. The late item is paid by
    // now, so it does not count as open either.
    const AbrVZ ist = AbrechnungVZ(mainConn(), onr, 100100, d(2026, 1, 1), d(2026, 12, 31), true);
    EXPECT_DOUBLE_EQ(ist.BKVZ, 119 + 80);
    EXPECT_DOUBLE_EQ(ist.BKVZ_NETTO, 100 + 80);
    EXPECT_DOUBLE_EQ(ist.HKVZ, 50);
    EXPECT_DOUBLE_EQ(ist.HAUSGVZ, 0);
    EXPECT_DOUBLE_EQ(ist.OPGN, 100) << "the item of November is still open";

    // By due date the three items of 2026 count, paid or not, and the 80 of 2025 does not. From
    // here on this variable hides the helper soll().
    const AbrVZ soll = AbrechnungVZ(mainConn(), onr, 100100, d(2026, 1, 1), d(2026, 12, 31), false);
    EXPECT_DOUBLE_EQ(soll.BKVZ, 119 + 100 + 100);
    EXPECT_DOUBLE_EQ(soll.BKVZ_NETTO, 100 + 100 + 100);
    EXPECT_DOUBLE_EQ(soll.HKVZ, 50);

    const AbrVZ eig = AbrechnungVZ(mainConn(), onr, 200100, d(2026, 1, 1), d(2026, 12, 31), true);
    // Of 300 due, 200 were paid, which leaves 100 open.
    EXPECT_DOUBLE_EQ(eig.HAUSGVZ, 200);
    EXPECT_DOUBLE_EQ(eig.OPGN, 100);
    EXPECT_DOUBLE_EQ(AbrechnungVZ(mainConn(), onr, 200100, d(2026, 1, 1), d(2026, 12, 31), false).HAUSGVZ, 300);
}

} // namespace
} // namespace kovaro::test
