// Periods, steps, occupant-days and the key totals of a statement run.
#include "statement_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/main_dm_statements.h"
#include "foundation/tvars.h"
#include "masterdata/gesamt_anteile.h"
#include "statements/abr_anteile.h"
#include "statements/abr_schluessel.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Checks the arithmetic behind a statement run in two layers. The plain tests feed tables of cases
// to free functions that clip a period, round up to a step, count occupant-days and build the SQL
// for meter sums. The fixture tests then fill a house in the database, declare keys in the shared
// array `keys`, call CalcSchluesselTotals and compare each `Summe` with a hand-worked figure. Rows
// and marks must be written before that call, because the total depends on which accounts are
// marked at that moment.
TEST(ClipToZeitraum, ClipsToTheCalendarYear)
{
    const QDate jan1(2026, 1, 1), dec31(2026, 12, 31);
    struct Fall
    {
        const char* name;
        QDate von, bis;
        bool overlap;
        QDate wantVon, wantBis;
        // Days count both ends: 15 March to 30 June is 17 + 30 + 31 + 30 = 108. With no overlap
        // the -1 set before the call must survive.
        int tage;
    };
    // An invalid `bis` stands for an open end. The last case shows that it becomes 1 January 3000
    // even when the periods do not overlap, while the start stays as passed.
    const Fall faelle[] = {
        {"moved in and out", {2026, 3, 15}, {2026, 6, 30}, true, {2026, 3, 15}, {2026, 6, 30}, 108},
        {"open end runs to the period's end", {2026, 3, 15}, {}, true, {2026, 3, 15}, dec31, 292},
        {"longer than the period", {2020, 5, 1}, {2030, 1, 1}, true, jan1, dec31, 365},
        {"starts on the last day", dec31, {2027, 5, 1}, true, dec31, dec31, 1},
        {"ends on the first day", {2025, 1, 1}, jan1, true, jan1, jan1, 1},
        {"wholly before", {2025, 1, 1}, {2025, 12, 31}, false, {2025, 1, 1}, {2025, 12, 31}, -1},
        {"after, open end", {2027, 1, 1}, {}, false, {2027, 1, 1}, {3000, 1, 1}, -1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The call changes both dates in place, so it works on copies and the table keeps its
        // inputs.
        QDate von = f.von, bis = f.bis;
        int tage = -1;
        EXPECT_EQ(TMain_DM::ClipToZeitraum(von, bis, jan1, dec31, tage), f.overlap);
        EXPECT_EQ(von, f.wantVon);
        EXPECT_EQ(bis, f.wantBis);
        EXPECT_EQ(tage, f.tage);
    }
}

TEST(RoundUpToStep, GoesToTheNextMultipleTowardPlusInfinity)
{
    struct Fall
    {
        int step;
        double betrag, want;
    };
    // Rounding goes up, not away from zero: with step 5, -12.30 becomes -10 and 12.30 becomes 15.
    // An exact multiple stays put, and step 0 returns the amount unrounded. A yearly 912.50 is
    // 76.04 a month, hence 80 with step 10.
    const Fall faelle[] = {
        {10, 101.00, 110},
        {5, -7.50, -5},
        {0, 33.33, 33.33},
        {5, 12.30, 15},
        {5, 15.00, 15},
        {5, -12.30, -10},
        {1, 12.01, 13},
        {10, 912.50 / 365 * 365 / 12, 80},
        {1, 912.50 / 365 * 365 / 12 * 1.025862, 79},
        // 21.000000000000004 in floating point: the noise costs no step.
        {1, 252.00 / 365 * 365 / 12, 21},
    };
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(RoundUpToStep(f.step, f.betrag), f.want) << f.step << " " << f.betrag;
}

TEST(PersonDays, CountsEachRowUpToTheNextWithinTheAccountsPeriod)
{
    const QDate ende(2026, 12, 31);
    struct Fall
    {
        const char* name;
        // Each row gives a start date and a head count that holds until the day before the next
        // row.
        std::vector<PersonenZeile> zeilen;
        QDate von, bis;
        double want;
    };
    // In the second case the row from 2020 counts from moving in on 1 April: 91 days of two, then
    // 184 of three. In the third, 31 * 2 + 30 * 1 = 92, as 1 February to 2 March is 30 days
    // inclusive.
    const Fall faelle[] = {
        {"two counts in a year", {{{2026, 1, 1}, 2}, {{2026, 7, 1}, 3}}, {2026, 1, 1}, ende, 2 * 181 + 3 * 184},
        {"count from before moving in", {{{2020, 1, 1}, 2}, {{2026, 7, 1}, 3}}, {2026, 4, 1}, ende, 2 * 91 + 3 * 184},
        {"31 days of two, 30 days of one", {{{2026, 1, 1}, 2}, {{2026, 2, 1}, 1}}, {2026, 1, 1}, {2026, 3, 2}, 92},
        {"a row after the account's period", {{{2026, 1, 1}, 1}, {{2026, 8, 1}, 4}}, {2026, 1, 1}, {2026, 6, 30}, 181},
        {"no rows", {}, {2026, 1, 1}, ende, 0},
    };
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(PersonDays(f.zeilen, f.von, f.bis, ende), f.want) << f.name;
}

TEST(ZaehlerAusdruck, WeightsTheMaskedMetersByTheirFactors)
{
    // Bit 0 of the mask is meter 1, so 1 | 4 picks meters 1 and 3, and bit 15 is meter 16. An
    // alias must prefix the factor as well as the reading, and an empty mask yields an empty
    // string.
    EXPECT_EQ(ZaehlerAusdruck("ZEnde", 1 | 4), QStringLiteral("ZEnde1 * ZUMRECH1+ZEnde3 * ZUMRECH3"));
    EXPECT_EQ(ZaehlerAusdruck("ZAnf", 1 << 15, QStringLiteral("w")), QStringLiteral("w.ZAnf16 * w.ZUMRECH16"));
    EXPECT_EQ(ZaehlerAusdruck("ZEnde", 0), QString());
}

class KeyTotalsTest : public StatementTest
{
protected:
    /// Rental house `onr` with units 1..3 in 2026: 100100 and its former resident 100101 (January
    /// and February) marked 1, 100200 set aside (3), 100300 not in the run.
    void hausImLauf(int onr)
    {
        haus(onr, 0, 3);
        ehemalig(onr, 100101, QStringLiteral("J"));
        imLauf(onr, 100100, 1, d(2026, 1, 1), d(2026, 12, 31));
        imLauf(onr, 100101, 1, d(2026, 1, 1), d(2026, 2, 28));
        imLauf(onr, 100200, 3, d(2026, 1, 1), d(2026, 12, 31));
        auto s = [&](int knr, const QString& set) {
            exec(QStringLiteral("UPDATE ANTEILE SET %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(set));
        };
        s(100100, QStringLiteral("S1 = 50, S3 = 10, S4 = 2, S7 = 1"));
        // The 99 would lift key 1 from 100 to 199 if the former resident were counted beside the
        // unit's main account.
        s(100101, QStringLiteral("S1 = 99, S3 = 5, S4 = 3"));
        s(100200, QStringLiteral("S1 = 30, S3 = 20, S4 = 9"));
        // This account is outside the run, so its S1 belongs in key 1, but its S3 of 40 must not
        // reach key 3.
        s(100300, QStringLiteral("S1 = 20, S3 = 40, S4 = 9"));
        auto z = [&](int knr, const QString& set) {
            exec(QStringLiteral("UPDATE WZAEHLER SET %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(set));
        };
        z(100100, QStringLiteral("ZANF1 = 10, ZENDE1 = 25, ZUMRECH1 = 2, ZANF3 = 5, ZENDE3 = 7"));
        z(100200, QStringLiteral("ZANF1 = 0, ZENDE1 = 8"));
        z(100300, QStringLiteral("ZANF1 = 0, ZENDE1 = 100"));
        personen(onr, 100100, 1, d(2026, 1, 1), 2);
        personen(onr, 100100, 1, d(2026, 7, 1), 3);
        // The count begins before the run, so it is clipped to the resident's two months: 59 days
        // of one person.
        personen(onr, 100101, 1, d(2025, 6, 1), 1);
        personen(onr, 100100, 2, d(2026, 1, 1), 7); // another person type
        mainConn().commitRetaining();
    }
};

TEST_F(KeyTotalsTest, EachKindSumsItsOwnAccounts)
{
    hausImLauf(101);
    schluessel(1, 1);         // shares: every unit's main account
    schluessel(2, 2);         // occupant-days of person type 1, accounts marked 1
    schluessel(3, 3);         // fixed amounts: accounts marked 1 or 3
    // Same kind as key 2, yet a different sum: here S4 is multiplied by the account's days, so the
    // key number matters as well as the kind.
    schluessel(4, 2);         // share times days: accounts marked 1
    schluessel(5, 4, 1 | 4);  // meters 1 and 3 with their factors: accounts marked 1 or 3
    schluessel(6, 4, 0);      // a meter key with an empty mask
    keys[7].Art = 1; // not in use
    keys[8].Summe = 55; // a total of an earlier run goes
    CalcSchluesselTotals(mainConn(), umgebung(), keys, d(2026, 12, 31));

    // 50 + 30 + 20, one share per unit whether or not the account is in the run.
    EXPECT_DOUBLE_EQ(keys[1].Summe, 100);
    EXPECT_DOUBLE_EQ(keys[2].Summe, 2 * 181 + 3 * 184 + 59);
    // 10 + 5 + 20, with the account set aside included.
    EXPECT_DOUBLE_EQ(keys[3].Summe, 35);
    // 730 + 177 = 907; the account marked 3 has an S4 of 9 that stays out.
    EXPECT_DOUBLE_EQ(keys[4].Summe, 2 * 365 + 3 * 59);
    EXPECT_DOUBLE_EQ(keys[5].Summe, (25 * 2 + 7) - (10 * 2 + 5) + 8);
    EXPECT_DOUBLE_EQ(keys[6].Summe, 0);
    // S7 is 1 on one account, so a zero here shows that setting `Art` alone does not bring a key
    // into the total.
    EXPECT_DOUBLE_EQ(keys[7].Summe, 0);
    EXPECT_DOUBLE_EQ(keys[8].Summe, 0);
}

TEST_F(KeyTotalsTest, KindsOneThreeAndFourAreRoundedToTheStatementsPlacesKindTwoIsNot)
{
    hausImLauf(102);
    Vars->AbrNachkommastellen = 3;
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 1000.0004, S4 = 0.3333 WHERE ONR = 102 AND KNR = 100100"));
    // Zeroing the other accounts leaves one fraction per key, so the expected figures show the
    // rounding alone.
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 0, S4 = 0 WHERE ONR = 102 AND KNR <> 100100"));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZUMRECH1 = 1.0001 WHERE ONR = 102 AND KNR = 100200"));
    mainConn().commitRetaining();
    schluessel(1, 1);
    schluessel(4, 2);
    schluessel(5, 4, 1);
    CalcSchluesselTotals(mainConn(), umgebung(), keys, d(2026, 12, 31));
    EXPECT_DOUBLE_EQ(keys[1].Summe, 1000.0);
    // The product is 121.6545; rounding to three places would miss it by far more than the
    // tolerance.
    EXPECT_NEAR(keys[4].Summe, 0.3333 * 365, 1e-9);
    // (25 * 2 - 10 * 2) + 8 * 1.0001 = 38.0008
    EXPECT_DOUBLE_EQ(keys[5].Summe, 38.001);
}

TEST_F(KeyTotalsTest, OwnersKeysCountTheOwnersSide)
{
    hausImLauf(103);
    exec(QStringLiteral("UPDATE ANTEILE SET S50 = 400, S53 = 7 WHERE ONR = 103 AND KNR = 200100"));
    exec(QStringLiteral("UPDATE ANTEILE SET S50 = 600, S53 = 8 WHERE ONR = 103 AND KNR = 200200"));
    // A share on a resident's account must not leak into an owners' key: the total stays 1000, not
    // 1009.
    exec(QStringLiteral("UPDATE ANTEILE SET S50 = 9 WHERE ONR = 103 AND KNR = 100100"));
    imLauf(103, 200100, 1, d(2026, 1, 1), d(2026, 12, 31));
    personen(103, 200100, 1, d(2026, 1, 1), 1);
    mainConn().commitRetaining();
    schluessel(50, 1);
    schluessel(51, 2);
    schluessel(53, 3);
    CalcSchluesselTotals(mainConn(), umgebung(), keys, d(2026, 12, 31));
    // 400 + 600: account 200200 counts here although it is not in the run, unlike in key 53.
    EXPECT_DOUBLE_EQ(keys[50].Summe, 1000);
    EXPECT_DOUBLE_EQ(keys[51].Summe, 365) << "only the owners' occupant counts";
    EXPECT_DOUBLE_EQ(keys[53].Summe, 7) << "200200 is not in the run";
}

TEST_F(KeyTotalsTest, HouseAndRunTotalsOfAMeterKeyBothWeighTheMetersByTheirFactors)
{
    const int onr = 104;
    haus(onr, 0, 2);
    // The meter mask is given twice, here in ZSUMME and again in the call to `schluessel`; the two
    // must match for the totals to be comparable.
    exec(QStringLiteral("INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) VALUES "
                        "(GEN_ID(BUSCHLU_LFDNR_GEN, 1), 5, %1, 'Wasser', 'cbm', 4, %2)")
             .arg(onr)
             .arg(1 | 4));
    for (int knr : {100100, 100200})
        imLauf(onr, knr, 1, d(2026, 1, 1), d(2026, 12, 31));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 10, ZENDE1 = 25, ZUMRECH1 = 2, ZANF3 = 5, ZENDE3 = 7 "
                        "WHERE ONR = %1 AND KNR = 100100")
             .arg(onr));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 0, ZENDE1 = 8, ZUMRECH1 = 0.5 WHERE ONR = %1 AND KNR = 100200").arg(onr));
    mainConn().commitRetaining();

    RecalcGesamtAnteile(mainConn(), *Vars, onr);
    schluessel(5, 4, 1 | 4);
    CalcSchluesselTotals(mainConn(), umgebung(), keys, d(2026, 12, 31));

    // 30 + 2 + 4 = 36. Without the factors it would be 25, so a total that ignores them fails.
    const double erwartet = (25 - 10) * 2 + (7 - 5) + 8 * 0.5;
    EXPECT_DOUBLE_EQ(keys[5].Summe, erwartet);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT GA5 FROM OBJEKTE WHERE ONR = %1").arg(onr)), erwartet);
}

TEST_F(KeyTotalsTest, AMeterReadBelowItsStartCountsNothingInTheHouseTotalTheRunTotalAndTheRunsShares)
{
    const int onr = 105;
    haus(onr, 0, 3);
    exec(QStringLiteral("INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) VALUES "
                        "(GEN_ID(BUSCHLU_LFDNR_GEN, 1), 5, %1, 'Wasser', 'cbm', 4, %2)")
             .arg(onr)
             .arg(1 | 4));
    for (int knr : {100100, 100200, 100300})
        imLauf(onr, knr, 1, d(2026, 1, 1), d(2026, 12, 31));
    auto z = [&](int knr, const char* set) {
        exec(QStringLiteral("UPDATE WZAEHLER SET %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(QLatin1String(set)));
    };
    z(100100, "ZANF1 = 10, ZENDE1 = 25, ZUMRECH1 = 2, ZANF3 = 5, ZENDE3 = 7");
    z(100200, "ZANF1 = 40, ZENDE1 = 0, ZANF3 = 1, ZENDE3 = 4");  // meter 1 not read yet
    z(100300, "ZANF1 = 30, ZENDE1 = 12, ZUMRECH1 = 0.5");       // end reading below the start
    mainConn().commitRetaining();

    RecalcGesamtAnteile(mainConn(), *Vars, onr);
    schluessel(5, 4, 1 | 4);
    CalcSchluesselTotals(mainConn(), umgebung(), keys, d(2026, 12, 31));
    // Keep this after the totals: the meter total counts accounts marked 1 or 3, and this moves
    // them from 1 to 2 before the shares are written.
    exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 2 WHERE ONR = %1 AND KABRECHNEN = 1").arg(onr));
    WriteAbrAnteile(mainConn(), umgebung(), keys, 78, 7, d(2026, 12, 31));

    // The floor at zero applies per meter, not per account: 100200 loses nothing for meter 1 and
    // still adds 3 from meter 3. Netting its meters first would give -37 and drop the 3. The sum
    // is 30 + 2 + 3 = 35.
    const double erwartet = (25 - 10) * 2 + (7 - 5) + (4 - 1);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT GA5 FROM OBJEKTE WHERE ONR = %1").arg(onr)), erwartet) << "house total";
    EXPECT_DOUBLE_EQ(keys[5].Summe, erwartet) << "run total";
    // The account with no countable usage still gets a row, with 0.00, and 32 + 3 + 0 matches the
    // total of 35.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KNR || ':' || CAST(S5 AS NUMERIC(9,2)) FROM ABRANTEILE WHERE ONR = %1 AND ID = 78 "
                                    "ORDER BY KNR")
                         .arg(onr)),
              (QStringList{"100100:32.00", "100200:3.00", "100300:0.00"}))
        << "the run's shares add up to its total";
}

} // namespace
} // namespace kovaro::test
