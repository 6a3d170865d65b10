/*
 * Checks the date routines by comparing their results with fixed texts, numbers and records. The
 * arithmetic cases pass day.month.year text in and compare the text that comes back, while the
 * Julian day cases go through DateRecord values and use QDate as an independent reference.
 * Two-digit years split at 40: 39 means 2039 and 40 means 1940, and several expected values rest
 * on that. The tests share no state beyond the helper that turns UTF-8 literals into QString, so
 * their order does not matter.
 */
#include "foundation/date_routines.h"

#include <gtest/gtest.h>

using namespace kovaro;

namespace {
QString s(const char* text)
{
    return QString::fromUtf8(text);
}
} // namespace

TEST(DateRoutinesTest, AddDaysToDate)
{
    struct Case
    {
        const char* text;
        int days;
        const char* expected;
    };
    // A changed date comes back with a two-digit day and month, so 1.1.3000 plus one day gives
    // 02.01.3000. The step of -36524 is 100 years of 365 days plus the 24 leap days from 1904 to
    // 1996; 1900 has none.
    const Case cases[] = {
        {"28.02.2012", 1, "29.02.2012"},
        {"28.02.2011", 1, "01.03.2011"},
        {"1.1.2000", -1, "31.12.1999"},
        {"31.12.1999", 0, "31.12.1999"},
        {"1.1.2000", 0, "1.1.2000"}, // unchanged, not normalized
        {"31.12.39", 1, "01.01.40"}, // a two-digit year stays two-digit
        {"31.12.99", 1, "01.01.00"},
        {"01.01.00", -1, "31.12.99"},
        {"04.10.1582", 1, "15.10.1582"}, // the calendar reform
        {"01.01.2000", 366, "01.01.2001"},
        {"01.01.2000", -36524, "01.01.1900"},
        {"1.1.3000", 1, "02.01.3000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddDaysToDate(s(c.text), c.days), s(c.expected)) << c.text << " + " << c.days;
}

TEST(DateRoutinesTest, AddMonthsToDate)
{
    struct Case
    {
        const char* text;
        int months;
        const char* expected;
    };
    // The day is cut to the length of the target month: 31.01.2011 plus one month gives
    // 28.02.2011, not a date in March. Steps beyond a year carry over, so 25 months from
    // 15.06.2011 are two years and one month.
    const Case cases[] = {
        {"31.01.2011", 1, "28.02.2011"}, {"31.03.2012", -1, "29.02.2012"}, {"15.01.2011", -1, "15.12.2010"},
        {"15.03.2011", -5, "15.10.2010"}, {"15.06.2011", 25, "15.07.2013"}, {"15.06.2011", -24, "15.06.2009"},
        {"31.05.2011", 1, "30.06.2011"},  {"15.12.2011", 1, "15.01.2012"},  {"15.06.2011", 12, "15.06.2012"},
        {"15.06.2011", 0, "15.06.2011"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddMonthsToDate(s(c.text), c.months), s(c.expected)) << c.text << " + " << c.months;
}

TEST(DateRoutinesTest, AddYearsKeepsTheDayExceptALostLeapDay)
{
    EXPECT_EQ(AddYearsToDate(s("29.02.2012"), 1), s("28.02.2013"));
    EXPECT_EQ(AddYearsToDate(s("29.02.2012"), 4), s("29.02.2016"));
    // 2100 is divisible by 100 but not by 400, so it has no 29 February and the day falls back to
    // the 28th.
    EXPECT_EQ(AddYearsToDate(s("29.02.2000"), 100), s("28.02.2100"));
    EXPECT_EQ(AddYearsToDate(s("15.06.2011"), -1), s("15.06.2010"));

    EXPECT_EQ(DatePlusYears(-1, QDate(2012, 2, 29)), s("28.02.2011"));
    EXPECT_EQ(DatePlusYears(1, QDateTime(QDate(2011, 1, 5), QTime(13, 0))), s("05.01.2012"));
    EXPECT_EQ(DatePlusYears(1, QDate()), QString());
    // This day counts as empty just like an invalid QDate, while the day after it is an ordinary
    // date.
    EXPECT_EQ(DatePlusYears(1, QDate(1899, 12, 30)), QString()); // the zero date-time
    EXPECT_EQ(DatePlusYears(1, QDate(1899, 12, 31)), s("31.12.1900"));
}

TEST(DateRoutinesTest, JulianDays)
{
    EXPECT_EQ(DateToJulianDay({2000, 1, 1}), 2451545);
    EXPECT_EQ(DateToJulianDay({1582, 10, 15}), 2299161);
    // The day numbers run on without a gap across the reform: 4 October 1582 is 2299160 and the
    // day that followed, 15 October, is 2299161.
    EXPECT_EQ(DateToJulianDay({1582, 10, 4}), 2299160);
    // Both ways over several 400-year cycles and the reform, against Qt's own calendar from 1583 on.
    for (int n = 2299100; n < 2299100 + 400 * 366 * 3; n += 17) {
        // The range covers about 1200 years, so it ends well before the year 4000, where these
        // routines and QDate disagree about the leap day.
        const DateRecord d = JulianDayToDate(n);
        ASSERT_EQ(DateToJulianDay(d), n) << n;
        // For earlier days QDate extends the Gregorian calendar backwards, so it would give
        // another number for the same day, month and year.
        if (n >= 2299161) {
            ASSERT_EQ(QDate(d.year, d.month, d.day).toJulianDay(), n) << n;
        }
    }
    EXPECT_EQ(JulianDayToDate(2451545), (DateRecord{2000, 1, 1}));
    // No leap day in a year divisible by 4000.
    EXPECT_EQ(JulianDayToDate(DateToJulianDay({4000, 2, 28}) + 1), (DateRecord{4000, 3, 1}));
}

TEST(DateRoutinesTest, DaysBetweenAndDayOfYear)
{
    // The result is the first date minus the second, so swapping the arguments flips the sign.
    EXPECT_EQ(DaysBetweenDates(s("01.03.2012"), s("01.02.2012")), 29);
    EXPECT_EQ(DaysBetweenDates(s("01.02.2012"), s("01.03.2012")), -29);
    EXPECT_EQ(DaysBetweenDates(s("1.3.12"), s("1.2.12")), 29);
    // From 1 January 1940 to 31 December 2039 are 100 years with 25 leap days, less one day: 36525
    // - 1.
    EXPECT_EQ(DaysBetweenDates(s("1.1.40"), s("31.12.39")), -36524); // 1940 against 2039
    EXPECT_EQ(DayOfYearOfDate(s("31.12.2012")), 366);
    EXPECT_EQ(DayOfYearOfDate(s("31.12.2011")), 365);
    EXPECT_EQ(DayOfYearOfDate(s("1.2.11")), 32);
}

TEST(DateRoutinesTest, LeapYears)
{
    EXPECT_FALSE(IsLeapYearOf(1900));
    EXPECT_TRUE(IsLeapYearOf(2000));
    EXPECT_TRUE(IsLeapYearOf(2012));
    EXPECT_FALSE(IsLeapYearOf(2011));
    EXPECT_TRUE(IsLeapYearOf(1996));
    EXPECT_FALSE(IsLeapYearOf(1997));
    EXPECT_FALSE(IsLeapYearOf(2100));
    EXPECT_TRUE(IsLeapYearOf(2400));
    EXPECT_TRUE(IsLeapYearByDate(s("15.06.2012")));
    EXPECT_FALSE(IsLeapYearByDate(s("31.12.2013")));
    EXPECT_TRUE(YearIsLeap(2000));
    EXPECT_FALSE(YearIsLeap(1900));
    EXPECT_EQ(FebruaryLeapDay(2, 2012), 1);
    EXPECT_EQ(FebruaryLeapDay(3, 2012), 0);
    EXPECT_EQ(FebruaryLeapDay(2, 2011), 0);
    EXPECT_EQ(DaysInMonthOfDate(s("10.02.2012")), 29);
    EXPECT_EQ(DaysInMonthOfDate(s("1.2.11")), 28);
    EXPECT_EQ(DaysInMonthOfDate(s("1.4.2011")), 30);
    // A month that does not exist gives 0 days instead of an error.
    EXPECT_EQ(DaysInMonthOfDate(s("1.13.2011")), 0);
}

TEST(DateRoutinesTest, TextPartsAndForms)
{
    EXPECT_EQ(CenturyOfShortYear(s("39")), 2000);
    EXPECT_EQ(CenturyOfShortYear(s("40")), 1900);
    // Text that is no number lands in the same century as a year below 40.
    EXPECT_EQ(CenturyOfShortYear(s("xy")), 2000);

    QString t = s("1.2.2011");
    // The string is changed in place to month/day/year with zeros filled in; a two-digit year
    // stays as written.
    NormalizeDateString(t);
    EXPECT_EQ(t, s("02/01/2011"));
    t = s("11.12.39");
    NormalizeDateString(t);
    EXPECT_EQ(t, s("12/11/39"));
    // The slashed form is read month first, and here the short year is widened to 2039.
    EXPECT_EQ(ParseDateRecord(t), (DateRecord{2039, 12, 11}));
    EXPECT_EQ(ParseDateRecord(s("02/01/2011")), (DateRecord{2011, 2, 1}));
    SlashDateToDotDate(t);
    EXPECT_EQ(t, s("11.12.39"));
    t = s(" 1.02.2011");
    BlanksToZeros(t);
    EXPECT_EQ(t, s("01.02.2011"));

    EXPECT_EQ(SplitDateString(s("05.07.2011")), (DateRecord{2011, 7, 5}));
    EXPECT_EQ(JoinDateString(5, 7, 2011), s("05.07.2011"));
    EXPECT_EQ(JoinDateString(1, 1, 3000), s("01.01.3000"));

    EXPECT_EQ(DayOfDateString(s("5.7.11")), 5);
    EXPECT_EQ(MonthOfDateString(s("5.7.11")), 7);
    EXPECT_EQ(YearOfDateString(s("5.7.11")), 11); // as written
    EXPECT_EQ(YearOfDateString(s("5.7.2011")), 2011);
    // A part that is not a number, or is missing, reads as 0.
    EXPECT_EQ(DayOfDateString(s("xx.7.2011")), 0);
    EXPECT_EQ(YearOfDateString(s("5.7.")), 0);
    EXPECT_EQ(YearCharsOfDate(s("05.07.2011")), s("2011"));
    EXPECT_EQ(FourDigitYear(s("5.7.11")), s("2011"));
    EXPECT_EQ(FourDigitYear(s("5.7.45")), s("1945"));
    EXPECT_EQ(FourDigitYear(s("5.7.2011")), s("2011"));
}

TEST(DateRoutinesTest, MalformedTextsDoNotCrash)
{
    // Nothing is expected of the results; the test passes when the calls return.
    for (const char* bad : {"", ".", "..", "abc", "1.2", "31.02.2011", "99.99.9999", "1/2/2011"}) {
        (void)AddDaysToDate(s(bad), 5);
        (void)AddMonthsToDate(s(bad), -13);
        (void)AddYearsToDate(s(bad), 1);
        (void)DaysBetweenDates(s(bad), s("01.01.2000"));
        (void)IsLeapYearByDate(s(bad));
        (void)DayOfYearOfDate(s(bad));
        (void)DaysInMonthOfDate(s(bad));
        (void)FourDigitYear(s(bad));
    }
}

TEST(DateRoutinesTest, DateTextForDialogs)
{
    EXPECT_EQ(DateToText(QDate(2011, 2, 1)), s("01.02.2011"));
    EXPECT_EQ(DateToText(QDate()), QString());

    struct Case
    {
        const char* text;
        QDate expected; // invalid: no date
    };
    // Blanks around the text are dropped, then the digits are counted: 1.2.011 and 001.2.2011 are
    // refused although their numbers would make a date.
    const Case cases[] = {
        {"1.2.11", QDate(2011, 2, 1)},      {"01.02.2011", QDate(2011, 2, 1)}, {" 1.2.39 ", QDate(2039, 2, 1)},
        {"1.2.40", QDate(1940, 2, 1)},      {"29.02.2012", QDate(2012, 2, 29)}, {"1.1.3000", QDate(3000, 1, 1)},
        {"29.02.2011", QDate()},            {"32.01.2011", QDate()},            {"1.13.2011", QDate()},
        {"1.2.011", QDate()},               {"1.2.", QDate()},                  {"", QDate()},
        {"a.b.c", QDate()},                 {"1.2.2011.5", QDate()},            {"-1.2.2011", QDate()},
        {"001.2.2011", QDate()},
    };
    for (const Case& c : cases) {
        const std::optional<QDate> d = TextToDate(s(c.text));
        if (c.expected.isValid()) {
            ASSERT_TRUE(d.has_value()) << c.text;
            EXPECT_EQ(*d, c.expected) << c.text;
        } else {
            EXPECT_FALSE(d.has_value()) << c.text;
        }
    }
}
