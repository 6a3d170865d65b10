/*
 * Calculates with dates held as text. Most readers first bring "d.m.y" into the working form
 * mm/dd/yyyy, whose fixed positions they then cut out. Day steps turn the parts into a day number
 * and back, while month and year steps change the parts directly and cut the day where the target
 * month is shorter. SplitDateString and YearCharsOfDate skip the normalizing, so what builds on
 * them needs day and month padded to two digits. No state is kept between calls.
 */
#include "foundation/date_routines.h"

#include <QStringList>

namespace kovaro {

namespace {

// February stands here with 28 days; DaysInMonthOfDate adds the leap day separately.
constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kFirstGregorianDay = 2299161; // 15.10.1582

/// `count` characters from the 1-based position `pos`, as much as there is.
QString chars(const QString& text, qsizetype pos, qsizetype count = -1)
{
    // A count of -1 makes mid() run to the end, and a position past the end gives an empty text,
    // which toIntOrZero then reads as 0.
    return text.mid(pos - 1, count);
}

int toIntOrZero(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

QString twoDigitsDate(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

QString normalized(const QString& text)
{
    QString t = text;
    NormalizeDateString(t);
    return t;
}

/// 28 instead of 29 February in a year without a leap day.
int dayInYear(int day, int month, int year)
{
    return day == 29 && month == 2 && !YearIsLeap(year) ? 28 : day;
}

} // namespace

bool YearIsLeap(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int FebruaryLeapDay(int month, int year)
{
    return month == 2 && YearIsLeap(year) ? 1 : 0;
}

DateRecord SplitDateString(const QString& text)
{
    // The braces fill DateRecord in its declared order year, month, day, the reverse of the order
    // in the text.
    return {toIntOrZero(chars(text, 7, 4)), toIntOrZero(chars(text, 4, 2)), toIntOrZero(chars(text, 1, 2))};
}

QString JoinDateString(int day, int month, int year)
{
    return twoDigitsDate(day) + u'.' + twoDigitsDate(month) + u'.' + QString::number(year);
}

int CenturyOfShortYear(const QString& shortYear)
{
    return toIntOrZero(shortYear) >= 40 ? 1900 : 2000;
}

void NormalizeDateString(QString& text)
{
    // Padding fixes the positions for the later readers: "1.2.2011" becomes "02/01/2011". A
    // missing part becomes "00", and a part longer than two characters is not cut, so it shifts
    // what follows.
    const QString day = text.section(u'.', 0, 0).rightJustified(2, u'0');
    const QString month = text.section(u'.', 1, 1).rightJustified(2, u'0');
    const QString year = text.section(u'.', 2);
    text = month + u'/' + day + u'/' + year;
}

void SlashDateToDotDate(QString& text)
{
    text = chars(text, 4, 2) + u'.' + chars(text, 1, 2) + u'.' + chars(text, 7);
}

void BlanksToZeros(QString& text)
{
    text.replace(u' ', u'0');
}

DateRecord ParseDateRecord(const QString& workingText)
{
    DateRecord r;
    r.month = toIntOrZero(chars(workingText, 1, 2));
    r.day = toIntOrZero(chars(workingText, 4, 2));
    // Eight characters mean mm/dd/yy, so the length alone decides whether a century is added:
    // "02/01/39" gives 2039, "02/01/40" gives 1940.
    if (workingText.size() == 8) {
        const QString shortYear = chars(workingText, 7, 2);
        r.year = CenturyOfShortYear(shortYear) + toIntOrZero(shortYear);
    } else {
        r.year = toIntOrZero(chars(workingText, 7, 4));
    }
    return r;
}

int DateToJulianDay(const DateRecord& date)
{
    int y = date.year;
    int m = date.month;
    // There is no year 0, so negative years move up by one: year -1 gives 4716, directly before
    // year 1 with 4717.
    int bigY = y + (y < 0 ? 4717 : 4716);
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m < 3) {
        m += 12;
        --bigY;
        --y;
    }
    // j is the day number in the Julian calendar and g the Gregorian one. For 1.1.2000, m is 13,
    // bigY 6715 and y 1999, so j = 428 + 2452653 + 1 - 1524 = 2451558 and g = j + 2 - 19 + 4 - 0 =
    // 2451545.
    const int j = (m + 1) * 153 / 5 + (1461 * bigY) / 4 + date.day - 1524;
    const int g = j + 2 - y / 100 + y / 400 - y / 4000;
    return g >= kFirstGregorianDay ? g : j;
}

DateRecord JulianDayToDate(int julianDay)
{
    int a = julianDay;
    if (julianDay >= kFirstGregorianDay) {
        // Undoes the Gregorian correction, so that the steps below can work on a purely Julian
        // count. Day 2451545 gives q = 0, r / 146097 = 4 and c = 3, hence a = 2451545 + 12 + 3 - 2
        // = 2451558, the j of DateToJulianDay.
        const int t = julianDay - 1721120;
        const int q = t / 1460969;
        const int r = t % 1460969;
        const int inCycle = r % 146097;
        // The last day of a 400-year cycle would divide to 4, though a cycle has only centuries 0
        // to 3. 29.02.2000 (day 2451604) is such a day, with inCycle 146096.
        const int c = inCycle == 146096 ? 3 : inCycle / 36524;
        a = julianDay + 31 * q + 3 * (r / 146097) + c - 2;
    }
    const int b = a + 1524;
    const int cc = (20 * b - 2442) / 7305;
    const int e = b - (1461 * cc) / 4;
    const int m = (10000 * e) / 306001;

    DateRecord d;
    d.day = e - (m * 306001) / 10000;
    d.month = m < 14 ? m - 1 : m - 13;
    d.year = d.month > 2 ? cc - 4716 : cc - 4715;
    if (d.year < 1)
        --d.year; // there is no year 0
    return d;
}

int DayOfDateString(const QString& text)
{
    return toIntOrZero(chars(normalized(text), 4, 2));
}

int MonthOfDateString(const QString& text)
{
    return toIntOrZero(chars(normalized(text), 1, 2));
}

int YearOfDateString(const QString& text)
{
    return toIntOrZero(chars(normalized(text), 7));
}

QString YearCharsOfDate(const QString& text)
{
    return chars(text, 7, 4);
}

QString FourDigitYear(const QString& text)
{
    const QString year = chars(normalized(text), 7);
    // Only a year of exactly two characters is expanded; other lengths come back as written.
    if (year.size() == 2)
        return QString::number(CenturyOfShortYear(year) / 100) + year;
    return year;
}

int DaysBetweenDates(const QString& dateA, const QString& dateB)
{
    return DateToJulianDay(ParseDateRecord(normalized(dateA))) - DateToJulianDay(ParseDateRecord(normalized(dateB)));
}

int DayOfYearOfDate(const QString& text)
{
    // The difference to 1 January is 0 on that day itself, hence the + 1: 01.02.2011 gives 31 + 1
    // = 32.
    return DaysBetweenDates(text, QStringLiteral("01.01.") + FourDigitYear(text)) + 1;
}

int DaysInMonthOfDate(const QString& text)
{
    const int month = MonthOfDateString(text);
    if (month < 1 || month > 12)
        return 0;
    return kMonthLength[month - 1] + FebruaryLeapDay(month, YearOfDateString(text));
}

bool IsLeapYearByDate(const QString& text)
{
    const int y = toIntOrZero(YearCharsOfDate(text));
    if (y >= 1995 && y <= 2000)
        return y == 1996 || y == 2000;
    // Day 365 of a leap year is 30 December.
    const int dayOfYear = DayOfYearOfDate(text);
    // For 01.01.2012 dayOfYear is 1, and 364 days on is 30.12.2012; from 01.01.2011 the same step
    // reaches 31.12.2011.
    return DayOfDateString(AddDaysToDate(text, 365 - dayOfYear)) == 30;
}

bool IsLeapYearOf(int year)
{
    return IsLeapYearByDate(QStringLiteral("01.01.") + QString::number(year));
}

QString AddDaysToDate(const QString& text, int days)
{
    // A step of 0 hands the text back exactly as written, without padding.
    if (days == 0)
        return text;
    const QString t = normalized(text);
    const QString yearText = chars(t, 7);
    const bool shortYear = t.size() != 10;
    const int century = CenturyOfShortYear(yearText);
    DateRecord r;
    r.month = toIntOrZero(chars(t, 1, 2));
    r.day = toIntOrZero(chars(t, 4, 2));
    r.year = shortYear ? century + toIntOrZero(yearText) : toIntOrZero(yearText);

    const DateRecord d = JulianDayToDate(DateToJulianDay(r) + days);
    if (!shortYear)
        return JoinDateString(d.day, d.month, d.year);
    // The remainder can be negative, so 100 is added before the second modulo: 01.01.00 minus one
    // day is in 1999, 1999 - 2000 = -1, and yy becomes 99.
    const int yy = ((d.year - century) % 100 + 100) % 100;
    return twoDigitsDate(d.day) + u'.' + twoDigitsDate(d.month) + u'.' + twoDigitsDate(yy);
}

QString AddMonthsToDate(const QString& text, int months)
{
    DateRecord r = SplitDateString(text);
    // Whole years come off first, leaving -11 to 11 months, so one carry below is enough. For
    // 15.01.2011 and -13, the year becomes 2010 with -1 left, month 0 then turns into December
    // 2009.
    while (months >= 12) {
        ++r.year;
        months -= 12;
    }
    while (months <= -12) {
        --r.year;
        months += 12;
    }
    r.month += months;
    if (r.month > 12) {
        ++r.year;
        r.month -= 12;
    } else if (months < 0 && r.month < 1) {
        --r.year;
        r.month += 12;
    }
    // A month outside 1 to 12 has length 0, which pulls a positive day down to 0.
    const int length = DaysInMonthOfDate(JoinDateString(r.day, r.month, r.year));
    if (r.day > length)
        r.day = length;
    return JoinDateString(r.day, r.month, r.year);
}

QString AddYearsToDate(const QString& text, int years)
{
    const DateRecord r = SplitDateString(text);
    const int year = r.year + years;
    return JoinDateString(dayInYear(r.day, r.month, year), r.month, year);
}

QString DatePlusYears(int years, const QDate& date)
{
    if (!date.isValid() || date <= QDate(1899, 12, 30))
        return {};
    const int year = date.year() + years;
    return JoinDateString(dayInYear(date.day(), date.month(), year), date.month(), year);
}

QString DatePlusYears(int years, const QDateTime& date)
{
    return DatePlusYears(years, date.date());
}

QString DateToText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

std::optional<QDate> TextToDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    // toInt() would also accept a sign, so "+1" has to be turned away here.
    const auto allDigits = [](const QString& s) {
        for (const QChar c : s)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    for (const QString& p : parts)
        if (p.isEmpty() || !allDigits(p))
            return std::nullopt;
    const QString& yearText = parts[2];
    if (parts[0].size() > 2 || parts[1].size() > 2 || (yearText.size() != 2 && yearText.size() != 4))
        return std::nullopt;
    int year = yearText.toInt();
    if (yearText.size() == 2)
        year += CenturyOfShortYear(yearText);
    const QDate date(year, parts[1].toInt(), parts[0].toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace kovaro
