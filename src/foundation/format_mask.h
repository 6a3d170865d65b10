#pragma once

#include "foundation/db/db_value.h"

#include <QDateTime>
#include <QString>

namespace kovaro {

/// Formats a number by a display mask as the stored layouts write them, always with German separators
/// (decimal comma, thousands dot):
/// - `0` a digit that always shows, `#` a digit that shows when significant; the first `.` marks the
///   decimal point, any `,` switches thousands grouping on ("#,##0.00", "0.00#,## ");
/// - up to three sections `positive;negative;zero`: a negative section formats the absolute value
///   (its own literals carry the sign), an empty or missing one falls back to the first with a minus;
/// - text in single or double quotes and every other character are literals ("#,##0.00 €", "#.##%";
///   `%` does not scale);
/// - rounding is half away from zero on the decimal digits; an empty mask gives the general format.
[[nodiscard]] QString FormatFloat(const QString& mask, double value);
[[nodiscard]] QString FormatFloat(const QString& mask, const db::Decimal& value);
[[nodiscard]] QString FormatFloat(const QString& mask, int64_t value);
[[nodiscard]] inline QString FormatFloat(const QString& mask, int value)
{
    return FormatFloat(mask, int64_t(value));
}

/// Formats a date/time by a mask of the day/month/year letters the layouts use ("dd.mm.yyyy",
/// "d. mmmm yyyy", "hh:nn"); `m` right after an hour means minutes; German names; quotes are literals.
[[nodiscard]] QString FormatDateTime(const QString& mask, const QDateTime& value);

/// The text of a value under a mask: numbers through formatFloat, dates and times through
/// formatDateTime (default "dd.mm.yyyy" and "hh:nn:ss"), text as it is, null and binary as "".
[[nodiscard]] QString FormatValue(const QString& mask, const db::DbValue& value);

} // namespace kovaro
