/*
 * Checks Money, an amount held as a whole number of cents in 64 bits: conversion from and to
 * decimals and doubles, arithmetic, and German text. Decimals and texts are rounded exactly, while
 * doubles follow RoundBetrag, so the same digits can give different cents depending on the way in.
 */
#include "foundation/money.h"
#include "foundation/numbers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kovaro;
using kovaro::db::Decimal;

TEST(MoneyTest, DecimalRoundTripIsExact)
{
    const Money m = Money::fromDecimal(Decimal{-123456789012345LL, 2});
    EXPECT_EQ(m.cents(), -123456789012345LL);
    EXPECT_EQ(m.toDecimal().units, -123456789012345LL);
    EXPECT_EQ(m.toDecimal().scale, 2);
    EXPECT_EQ(Money::fromDecimal(Decimal{15, 1}).cents(), 150);     // 1.5
    EXPECT_EQ(Money::fromDecimal(Decimal{7, 0}).cents(), 700);
    EXPECT_EQ(Money::fromDecimal(Decimal{12345, 4}).cents(), 123);  // 1.2345
    // -12350 at scale 4 is -1.2350, that is -123.5 cents, which rounds to -124.
    EXPECT_EQ(Money::fromDecimal(Decimal{-12350, 4}).cents(), -124); // half away from zero
}

TEST(MoneyTest, FromDoubleRoundsLikeRoundBetrag)
{
    for (const double v : {0.125, -0.125, 2.345, 1.005, 2.675, 0.1 + 0.2, 1234567.895})
        EXPECT_EQ(Money::fromDouble(v).toDouble(), RoundBetrag(v)) << v;
    // The double 1.005 lies just below the half, so it gives 100 cents and not 101.
    EXPECT_EQ(Money::fromDouble(1.005).cents(), 100);
}

TEST(MoneyTest, SumsStayExact)
{
    // A tenth a million times drifts in floating point; in cents it cannot.
    Money sum;
    for (int i = 0; i < 1000000; ++i)
        sum += Money::fromCents(10);
    EXPECT_EQ(sum, Money::fromCents(10000000));
    EXPECT_EQ(Money::fromCents(5) - Money::fromCents(8), Money::fromCents(-3));
    EXPECT_EQ(-Money::fromCents(5), Money::fromCents(-5));
    EXPECT_LT(Money::fromCents(-1), Money());
    EXPECT_TRUE(Money().isZero());
    EXPECT_THROW((void)(Money::fromCents(std::numeric_limits<int64_t>::max()) + Money::fromCents(1)),
                 std::overflow_error);
    Money m = Money::fromCents(std::numeric_limits<int64_t>::min());
    // The overflow must be noticed before m is assigned, so that a failed subtraction leaves the
    // old amount.
    EXPECT_THROW(m -= Money::fromCents(1), std::overflow_error);
    EXPECT_EQ(m.cents(), std::numeric_limits<int64_t>::min()); // unchanged after the failed step
}

TEST(MoneyTest, GermanText)
{
    EXPECT_EQ(Money::fromCents(123456).toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(Money::fromCents(-50).toString(), QStringLiteral("-0,50"));
    EXPECT_EQ(Money().toString(), QStringLiteral("0,00"));

    EXPECT_EQ(Money::parse(QStringLiteral(" 1.234,56 €")).cents(), 123456);
    EXPECT_EQ(Money::parse(QStringLiteral("-12,5")).cents(), -1250);
    // Half a cent, read from the text without passing through a double, rounds up to 1.
    EXPECT_EQ(Money::parse(QStringLiteral("0,005")).cents(), 1); // exact decimal: a true half
    EXPECT_EQ(Money::parse(QStringLiteral("99999999999999,99")).cents(), 9999999999999999LL);
    // The last text consists of digits only but exceeds 64 bits; parsing reports that as
    // ConversionError too, not as an overflow.
    for (const char* bad : {"abc", "", "-", "1,2,3", "99999999999999999999"})
        EXPECT_THROW((void)Money::parse(QString::fromUtf8(bad)), ConversionError) << bad;
}
