#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kovaro {

// Date texts "dd.mm.yyyy" (or "dd.mm.yy") as entry fields and stored texts hold them. Two-digit
// years below 40 mean 20yy, from 40 on 19yy. Day arithmetic goes through Julian day numbers of the
// routines' own calendar (Julian before 15.10.1582, Gregorian after, with no leap day in years
// divisible by 4000). The routines raise no errors: a part that is not a number reads as 0, and
// malformed texts give malformed results; callers validate dates first.

/// Year, month and day of a date; a part of a malformed text may be out of range.
struct DateRecord
{
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const DateRecord&, const DateRecord&) = default;
};

[[nodiscard]] bool YearIsLeap(int year);
/// 1 when month is February of a leap year, else 0.
[[nodiscard]] int FebruaryLeapDay(int month, int year);
/// Characters 1-2, 4-5 and 7-10 of a "dd.mm.yyyy" text, not normalized.
[[nodiscard]] DateRecord SplitDateString(const QString& text);
/// "dd.mm.yyyy": day and month padded to two digits, the year as plain decimal.
[[nodiscard]] QString JoinDateString(int day, int month, int year);
/// 2000 for a two-digit year below 40 (or no number), else 1900.
[[nodiscard]] int CenturyOfShortYear(const QString& shortYear);
/// d.m.y with one- or two-digit day and month -> the working form mm/dd/yy or mm/dd/yyyy.
void NormalizeDateString(QString& text);
/// Working form mm/dd/yyyy -> "dd.mm.yyyy" (a two-digit year stays two-digit).
void SlashDateToDotDate(QString& text);
void BlanksToZeros(QString& text);
/// Working form -> date record; an eight-character text has its two-digit year expanded.
[[nodiscard]] DateRecord ParseDateRecord(const QString& workingText);
/// Days since 1 January 4713 BC (1.1.2000 is 2451545).
[[nodiscard]] int DateToJulianDay(const DateRecord& date);
[[nodiscard]] DateRecord JulianDayToDate(int julianDay);

/// Normalizing readers; a two-digit year is returned as written.
[[nodiscard]] int DayOfDateString(const QString& text);
[[nodiscard]] int MonthOfDateString(const QString& text);
[[nodiscard]] int YearOfDateString(const QString& text);
/// Characters 7 to 10 of the text as it is.
[[nodiscard]] QString YearCharsOfDate(const QString& text);
/// The year of the text with four digits ("11" -> "2011"); a four-digit year unchanged.
[[nodiscard]] QString FourDigitYear(const QString& text);
/// dateA minus dateB in days.
[[nodiscard]] int DaysBetweenDates(const QString& dateA, const QString& dateB);
/// 1 for the 1st of January.
[[nodiscard]] int DayOfYearOfDate(const QString& text);
/// 0 for a month outside 1..12.
[[nodiscard]] int DaysInMonthOfDate(const QString& text);
[[nodiscard]] bool IsLeapYearByDate(const QString& text);
[[nodiscard]] bool IsLeapYearOf(int year);
/// "dd.mm.yyyy"; a text with a two-digit year gives a two-digit year (31.12.39 + 1 -> 01.01.40).
[[nodiscard]] QString AddDaysToDate(const QString& text, int days);
/// The day is cut to the end of a shorter month (31.01.2011 + 1 -> 28.02.2011).
[[nodiscard]] QString AddMonthsToDate(const QString& text, int months);
/// 29 February into a year without one gives the 28th.
[[nodiscard]] QString AddYearsToDate(const QString& text, int years);

/// "dd.mm." of the date and its year plus `years`; empty for no date (invalid, or on or before
/// 30.12.1899, the zero of the classic date-time). 29 February into a year without one gives the 28th.
[[nodiscard]] QString DatePlusYears(int years, const QDate& date);
[[nodiscard]] QString DatePlusYears(int years, const QDateTime& date);

/// "dd.mm.yyyy"; empty for an invalid date.
[[nodiscard]] QString DateToText(const QDate& date);
/// Reads "d.m.yy" up to "dd.mm.yyyy" (surrounding blanks ignored; two-digit years by the century
/// rule); nullopt for anything else or a date that does not exist.
[[nodiscard]] std::optional<QDate> TextToDate(const QString& text);

} // namespace kovaro
