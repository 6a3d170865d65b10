/*
 * Checks the number helpers: rounding, reading and cleaning German number texts, formatting by
 * mask, and the small texts and column names built from numbers. Two ways of rounding stand side
 * by side: RoundBetrag takes the double exactly as it is, while FormatFloat rounds on 15 digits,
 * so 2.675 is 2.67 as an amount but is displayed as 2,68. The expected values pin down that
 * difference.
 */
#include "foundation/anzeige_texte.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kovaro;

TEST(NumbersTest, RoundBetragHalvesAwayFromZeroWithoutTolerance)
{
    struct Case
    {
        double value;
        double expected;
    };
    const Case cases[] = {
        {0.125, 0.13}, {-0.125, -0.13}, {2.345, 2.35}, {1.0049, 1.0},
        {1.005, 1.0},  // the double lies just below the half
        {2.675, 2.67}, // likewise
        {-2.675, -2.67}, {0.005, 0.01}, {-0.005, -0.01}, {0.0, 0.0}, {1234567.891, 1234567.89},
    };
    // Compared exactly: the result must be the very double that the expected literal gives, not
    // just one close to it.
    for (const Case& c : cases)
        EXPECT_EQ(RoundBetrag(c.value), c.expected) << c.value;
}

TEST(NumbersTest, RoundToOtherPlacesAndIntegers)
{
    EXPECT_EQ(double(RoundTo(0, 2.5L)), 3.0);
    EXPECT_EQ(double(RoundTo(0, -2.5L)), -3.0);
    EXPECT_EQ(double(RoundTo(0, 2.4999L)), 2.0);
    EXPECT_EQ(double(RoundTo(3, 1.23456L)), double(1.235L));
    // Negative places round in front of the decimal point: 1250 is 12.5 hundreds, which becomes 13
    // hundreds.
    EXPECT_EQ(double(RoundTo(-2, 1250.0L)), 1300.0); // to hundreds

    EXPECT_EQ(RoundToInteger(2.5), 3);
    EXPECT_EQ(RoundToInteger(-2.5), -3);
    EXPECT_EQ(RoundToInteger(-2.4999), -2);
    // Gives the number of smallest units instead of the amount: 1.005 is a little under 100.5
    // hundredths and gives 100, while -0.125 is exactly -12.5 and gives -13.
    EXPECT_EQ(RoundToUnits(2, 1.005), 100);
    EXPECT_EQ(RoundToUnits(2, -0.125), -13);
}

TEST(NumbersTest, RoundingOutsideTheIntegerRange)
{
    // Trunc of such a value has no 64-bit integer: the value is left as it is, never undefined.
    EXPECT_EQ(RoundBetrag(1e300), 1e300);
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(RoundBetrag(std::numeric_limits<double>::quiet_NaN())));
    // An integer result cannot carry 1e20 unchanged as the double above does, so this one throws.
    EXPECT_THROW((void)RoundToInteger(1e20), std::overflow_error);
}

TEST(NumbersTest, ParseBetragReadsGermanAmounts)
{
    EXPECT_DOUBLE_EQ(ParseBetrag(QStringLiteral(" 1.234,56 €")), 1234.56);
    EXPECT_DOUBLE_EQ(ParseBetrag(QStringLiteral("-12,5")), -12.5);
    // A minus that is not in front is dropped, not read as a sign or a subtraction.
    EXPECT_DOUBLE_EQ(ParseBetrag(QStringLiteral("12-5")), 125.0);
    EXPECT_DOUBLE_EQ(ParseBetrag(QStringLiteral("  -3")), -3.0); // the minus counts after trimming
    EXPECT_DOUBLE_EQ(ParseBetrag(QStringLiteral(",5")), 0.5);
    // A sign or a comma needs at least one digit beside it, and a second comma is refused.
    for (const char* bad : {"abc", "", "-", ",", "1,2,3"})
        EXPECT_THROW((void)ParseBetrag(QString::fromUtf8(bad)), ConversionError) << bad;
}

TEST(NumbersTest, ConversionErrorSaysWhichText)
{
    try {
        (void)ParseBetrag(QStringLiteral("abc"));
        // Reached only when nothing was thrown; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("'abc' ist kein gültiger Betrag."));
    }
}

TEST(NumbersTest, TextCleaners)
{
    const QString t = QStringLiteral("-1.234,5");
    // The two cleaners treat the same text differently: this one keeps the leading minus and the
    // comma, the next drops the minus and writes a point.
    EXPECT_EQ(CleanNumberText(t), QStringLiteral("-1234,5"));
    EXPECT_EQ(NumberTextToPoint(t), QStringLiteral("1234.5"));
    EXPECT_EQ(CleanNumberText(QString()), QString());
    EXPECT_EQ(CleanNumberText(QStringLiteral("12-3")), QStringLiteral("123"));
    EXPECT_EQ(CommaToPointText(QStringLiteral("1.234,56")), QStringLiteral("1234.56"));
    // Works on any text; digits are not required.
    EXPECT_EQ(CommaToPointText(QStringLiteral("a,b")), QStringLiteral("a.b"));
    EXPECT_EQ(RemoveBlanks(QStringLiteral(" 1 2 ")), QStringLiteral("12"));
    // Each blank becomes a zero wherever it stands, so " 11" turns into "011".
    EXPECT_EQ(ReplaceBlanksByZero(QStringLiteral(" 1.02. 11")), QStringLiteral("01.02.011"));
    // Carriage return, line feed and quote each become one blank, so the length of the text does
    // not change.
    EXPECT_EQ(CsvCleanText(QStringLiteral("a\r\nb \"c\"")), QStringLiteral("a  b  c "));
}

TEST(NumbersTest, FormatFloatMasks)
{
    // Masks are written with comma for grouping and point for decimals, the result uses the German
    // signs. Sections are separated by semicolons: positive, negative, zero. A 0 forces a digit
    // and a # shows it only when needed, so "0.0#" turns 1.5 into "1,5" and "000" turns 7 into
    // "007". Quoted text is copied without its quotes.
    struct Case
    {
        const char* mask;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 0.0, "0,00"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,##0.00", 999.995, "1.000,00"}, // carry through the grouping
        {"#,##0.00", -0.001, "0,00"},      // rounds to zero: no minus
        {"#,##0.000", 1.23456, "1,235"},
        {"0.00", 1234.5, "1234,50"},
        {"0.00", 2.675, "2,68"}, // display rounds on 15 digits, unlike RoundBetrag
        {"0.00", 1.005, "1,01"},
        {"#,##0.00 €", 1234.5, "1.234,50 €"},
        {"#,##0.00 €", -5, "-5,00 €"},
        {"#,##0.00 '€'", 5, "5,00 €"},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;(#,##0.00);'-'", 0, "-"},
        {"#,##0.00;;'null'", -5, "-5,00"}, // empty negative section: the first, with minus
        {"0.0#", 1.5, "1,5"},
        {"0.0#", 1.257, "1,26"},
        {"0.##", 5, "5"},
        {"#", 0, ""},
        {"000", 7, "007"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"#,##0", 1e15, "1.000.000.000.000.000"},
        {"", 1234.5, "1234,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
}

TEST(NumbersTest, FormatBetragAndScaled)
{
    EXPECT_EQ(FormatBetrag(-0.5), QStringLiteral("-0,50"));
    EXPECT_EQ(FormatBetrag(1234.56), QStringLiteral("1.234,56"));
    EXPECT_EQ(FormatScaled(-123456, 2, true), QStringLiteral("-1.234,56"));
    // Missing digits are filled with zeros in front: 5 hundredths are 0,05.
    EXPECT_EQ(FormatScaled(5, 2, false), QStringLiteral("0,05"));
    EXPECT_EQ(FormatScaled(123456789, 0, true), QStringLiteral("123.456.789"));
    // The smallest 64-bit value has no positive counterpart, so the sign cannot simply be removed
    // by negating it.
    EXPECT_EQ(FormatScaled(std::numeric_limits<int64_t>::min(), 2, false), QStringLiteral("-92233720368547758,08"));
}

TEST(FesteSpalte, NamesOnlyTheColumnsThatExist)
{
    EXPECT_EQ(*kovaro::festeSpalte("S", 1), QStringLiteral("S1"));
    EXPECT_EQ(*kovaro::festeSpalte("GA", 99), QStringLiteral("GA99"));
    EXPECT_EQ(*kovaro::festeSpalte("Z", 8), QStringLiteral("Z8"));
    EXPECT_EQ(*kovaro::festeSpalte("ZEnde", 16), QStringLiteral("ZEnde16"));
    EXPECT_EQ(*kovaro::festeSpalte("ZUMRECH", 3), QStringLiteral("ZUMRECH3"));
    // The lookup answers with a pointer, null when there is no such column. The range depends on
    // the prefix: S ends before 100, Z after 8, ZAnf before 17; an unknown prefix has no columns
    // at all.
    EXPECT_EQ(kovaro::festeSpalte("S", 0), nullptr);
    EXPECT_EQ(kovaro::festeSpalte("S", 100), nullptr);
    EXPECT_EQ(kovaro::festeSpalte("Z", 9), nullptr);
    EXPECT_EQ(kovaro::festeSpalte("ZAnf", 17), nullptr);
    EXPECT_EQ(kovaro::festeSpalte("X", 1), nullptr);
}

// Counts and house numbers read as the program writes them elsewhere.
TEST(Zaehltexte, TheNounFollowsTheCountAndHousesHaveThreeDigits)
{
    const QString einzahl = QStringLiteral("Umsatz");
    const QString mehrzahl = QStringLiteral("Umsätze");
    // Only exactly 1 takes the singular; 0 and -1 take the plural.
    EXPECT_EQ(kovaro::AnzahlText(1, einzahl, mehrzahl), QStringLiteral("1 Umsatz"));
    EXPECT_EQ(kovaro::AnzahlText(0, einzahl, mehrzahl), QStringLiteral("0 Umsätze"));
    EXPECT_EQ(kovaro::AnzahlText(2, einzahl, mehrzahl), QStringLiteral("2 Umsätze"));
    EXPECT_EQ(kovaro::AnzahlText(-1, einzahl, mehrzahl), QStringLiteral("-1 Umsätze"));
    EXPECT_EQ(kovaro::HausNrText(1), QStringLiteral("001"));
    EXPECT_EQ(kovaro::HausNrText(998), QStringLiteral("998"));
}
