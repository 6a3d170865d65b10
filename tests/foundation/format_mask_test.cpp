// Display masks of the stored layouts: German separators, sections, literals, dates.
#include "foundation/format_mask.h"

#include <gtest/gtest.h>

namespace kovaro {
namespace {

using db::Decimal;

// One row of the table; mask and expected text are UTF-8, since some contain the euro sign.
struct NumberCase
{
    const char* name;
    const char* mask;
    double value;
    const char* expected;
};

TEST(ReportMask, NumbersTable)
{
    // In a mask the comma asks for grouping and the point marks the decimals, while the output
    // uses the German signs the other way round. Optional # digits vanish when not needed, even
    // before the comma: 0.5 with "#.##%" gives ",5%". The percent sign is plain text and doesn't
    // multiply by 100. Sections run positive, negative, zero; an empty negative section falls back
    // to the first one with a minus, whereas a quoted empty zero section prints nothing. Row 5
    // needs rounding by the decimal digits, because 2.675 is stored slightly below that value as a
    // double.
    const NumberCase cases[] = {
        {"1 money", "#,##0.00", 1234.5, "1.234,50"},
        {"2 money negative", "#,##0.00", -1234.567, "-1.234,57"},
        {"3 money zero", "#,##0.00", 0, "0,00"},
        {"4 half away from zero", "#,##0.00", 0.005, "0,01"},
        {"5 binary near half", "#,##0.00", 2.675, "2,68"},
        {"6 negative rounds to zero without sign", "#,##0.00", -0.004, "0,00"},
        {"7 carry into new digit", "#,##0.00", 999.995, "1.000,00"},
        {"8 three decimals", "#,##0.000", 1234567.8915, "1.234.567,892"},
        {"9 rate", "#.##%", 19, "19%"},
        {"10 rate with fraction", "#.##%", 7.5, "7,5%"},
        {"11 rate rounded", "#.##%", 16.666, "16,67%"},
        {"12 rate below one", "#.##%", 0.5, ",5%"},
        {"13 fixed rate", "0.00%", 19, "19,00%"},
        {"14 one decimal rate", "#,##0.0%", 19, "19,0%"},
        {"15 grouped rate", "#,##%", 19, "19%"},
        {"16 currency", "#,##0.00 €", 12.5, "12,50 €"},
        {"17 currency negative", "#,##0.00 €", -12.5, "-12,50 €"},
        {"18 side and currency", "#,##0.00 H€", 12.5, "12,50 H€"},
        {"19 odd mask with comma after point", "0.00#,## ", 1234.5, "1.234,50 "},
        {"20 odd mask keeps five decimals", "0.00#,## ", 1234.56789, "1.234,56789 "},
        {"21 zero section empty", "#,##0.00;-#,##0.00;''", 0, ""},
        {"22 negative section", "#,##0.00;-#,##0.00;''", -5, "-5,00"},
        {"23 negative in brackets", "#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"24 integer sections", "0;-0", -5, "-5"},
        {"25 integer sections positive", "0;-0", 5, "5"},
        {"26 grouping marker only", ",0.00", 1234, "1.234,00"},
        {"27 no grouping", "0.00", 1234.5, "1234,50"},
        {"28 leading zeros", "000", 7, "007"},
        {"29 optional digit of zero", "#", 0, ""},
        {"30 general", "", 12.5, "12,5"},
        {"31 general large", "", 1e20, "1E+20"},
        {"32 millions", "#,##0", 1234567, "1.234.567"},
        {"33 quoted text", "'Betrag: '0.00", 3, "Betrag: 3,00"},
        {"34 double quoted text", "\"EUR \"#,##0.00", 1234.5, "EUR 1.234,50"},
        {"35 quoted semicolon", "0.00' ;x'", 1, "1,00 ;x"},
        {"36 empty negative section falls back", "0.00;;'null'", -2, "-2,00"},
        {"37 zero section", "0.00;;'null'", 0, "null"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ReportMask, ExactValues)
{
    // A Decimal is an unscaled integer and its number of decimals: 123456 with 2 is 1234.56.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), Decimal{123456, 2}), QStringLiteral("1.234,56"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), Decimal{-5, 1}), QStringLiteral("-0,50"));
    // -0.005 lies exactly halfway and rounds away from zero, keeping its sign because the result
    // isn't zero.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), Decimal{-5, 3}), QStringLiteral("-0,01"));
    // These 18 digits don't fit a double, which would round to 10,000,000,000,000,000, so the
    // value must be formatted without passing through one.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), Decimal{999999999999999999LL, 2}),
              QStringLiteral("9.999.999.999.999.999,99"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), int64_t(1234)), QStringLiteral("1.234,00"));
    // Without a mask the trailing zero of 12.50 is dropped.
    EXPECT_EQ(FormatFloat(QString(), Decimal{1250, 2}), QStringLiteral("12,5"));
}

TEST(ReportMask, DatesTable)
{
    // Day, month, minute and second are single digits, so padded and unpadded codes give different
    // text.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The meaning of mm depends on its place: after hh it is the minutes (07), otherwise the month
    // (03), while nn gives minutes. A slash comes out as the German date point, and quoted text is
    // copied, so the letters of 'am' aren't read as codes.
    const std::pair<const char*, const char*> cases[] = {
        {"dd.mm.yyyy", "05.03.2024"},
        {"d.m.yy", "5.3.24"},
        {"dddd, d. mmmm yyyy", "Dienstag, 5. März 2024"},
        {"ddd dd/mm", "Di 05.03"},
        {"mmm yyyy", "Mrz 2024"},
        {"hh:mm", "14:07"},
        {"hh:nn:ss", "14:07:09"},
        {"'am' dd.mm.", "am 05.03."},
        {"c", "05.03.2024 14:07:09"},
    };
    for (const auto& [mask, expected] : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(mask), when), QString::fromUtf8(expected)) << mask;
}

TEST(ReportMask, ValuesOfEveryKind)
{
    // A default-constructed value gives empty text with or without a mask, not a formatted zero.
    EXPECT_EQ(FormatValue(QString(), db::DbValue()), QString());
    EXPECT_EQ(FormatValue(QStringLiteral("#,##0.00"), db::DbValue()), QString());
    EXPECT_EQ(FormatValue(QString(), QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(FormatValue(QStringLiteral("mmmm"), QDate(2024, 3, 5)), QStringLiteral("März"));
    // Text passes through unchanged, since a number mask can't apply to it.
    EXPECT_EQ(FormatValue(QStringLiteral("#,##0.00"), QStringLiteral("Text")), QStringLiteral("Text"));
    // Decimal and double take the same mask and must agree on the result.
    EXPECT_EQ(FormatValue(QStringLiteral("#,##0.00"), Decimal{1250, 2}), QStringLiteral("12,50"));
    EXPECT_EQ(FormatValue(QStringLiteral("#,##0.00"), 12.5), QStringLiteral("12,50"));
}

} // namespace
} // namespace kovaro
