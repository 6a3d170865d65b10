/*
 * Turns numbers, dates and database values into text by mask, with German separators and names.
 * Finite doubles, Decimals and integers first become a Digits value, so rounding and layout work
 * on decimal digits instead of binary floating point. formatDigits then picks the mask section,
 * SectionShape measures it, rounded cuts the digits to its decimals and applySection writes them,
 * relying on that rounding. FormatDateTime walks its mask separately, one run of equal letters at
 * a time, and calls itself for composite letters. FormatValue chooses between these paths by the
 * type a value holds.
 */
#include "foundation/format_mask.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>

namespace kovaro {

namespace {

constexpr QChar kDecimalSeparator = u',';
constexpr QChar kThousandsSeparator = u'.';

/// A number as decimal digits: value = 0.d1d2d3... * 10^exponent, no leading or trailing zeros
/// (zero has no digits).
struct Digits
{
    bool negative = false;
    std::string digits;
    int exponent = 0;

    // Restores the form the other routines rely on: leading zeros move into the exponent, trailing
    // ones go. "00120" with exponent 3 becomes "12" with exponent 1, both 1.2. Zero loses its sign
    // here, so -0.004 rounded to two places shows no minus.
    void normalise()
    {
        const auto first = digits.find_first_not_of('0');
        if (first == std::string::npos) {
            digits.clear();
            exponent = 0;
            negative = false;
            return;
        }
        digits.erase(0, first);
        exponent -= int(first);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    [[nodiscard]] bool isZero() const { return digits.empty(); }

    /// Rounds half away from zero to `decimals` places after the point.
    [[nodiscard]] Digits rounded(int decimals) const
    {
        Digits r = *this;
        // The number of leading digits that survive: 2.675 is "2675" with exponent 1, so two
        // decimals keep 3, and the fourth digit, 5, rounds up to 2.68. A negative count means the
        // value is below a tenth of the last place and becomes zero; a count of 0 still looks at
        // the first digit, so 0.5 becomes 1 without decimals.
        const int keep = exponent + decimals;
        if (keep < 0 || r.digits.empty()) {
            r.digits.clear();
        } else if (keep < int(r.digits.size())) {
            const bool up = r.digits[keep] >= '5';
            r.digits.resize(keep);
            if (up) {
                int i = keep - 1;
                while (i >= 0 && r.digits[i] == '9') {
                    r.digits[i] = '0';
                    --i;
                }
                if (i >= 0) {
                    ++r.digits[i];
                } else {
                    // All kept digits were nines and are now zeros: 9.99 to one place goes from
                    // "99" to "100" with exponent 2, which is 10.
                    r.digits.insert(r.digits.begin(), '1');
                    ++r.exponent;
                }
            }
        }
        r.normalise();
        return r;
    }
};

// Needs a finite value, because infinity and NaN print no exponent to parse; FormatFloat handles
// those two first.
Digits digitsOf(double value)
{
    Digits d;
    if (value == 0.0)
        return d;
    char buf[64];
    // 15 significant digits: what a double holds reliably, so 2.675 rounds as it reads.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    size_t pos = 0;
    if (s[0] == '-') {
        d.negative = true;
        pos = 1;
    }
    const size_t e = s.find('e');
    for (size_t i = pos; i < e; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    // Scientific notation has one digit before the point and this form has none, hence the 1:
    // 2.675 prints with e+00 and gets exponent 1.
    d.exponent = std::stoi(s.substr(e + 1)) + 1;
    d.normalise();
    return d;
}

Digits digitsOf(const db::Decimal& value)
{
    Digits d;
    d.negative = value.units < 0;
    // Unsigned negation also covers the smallest int64_t, whose magnitude does not fit an int64_t.
    const uint64_t magnitude = d.negative ? uint64_t(0) - uint64_t(value.units) : uint64_t(value.units);
    d.digits = std::to_string(magnitude);
    // Units 1234 with scale 2 give exponent 2, so 12.34; units 5 with scale 3 give exponent -2, so
    // 0.005.
    d.exponent = int(d.digits.size()) - value.scale;
    d.normalise();
    return d;
}

/// The general format (no mask): up to 15 significant digits, no grouping.
QString generalText(const Digits& d)
{
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    const int n = int(d.digits.size());
    // Plain notation reaches from 0,00001 (exponent -4) up to 15 integer digits; outside that
    // range 0.000001 reads 1E-06.
    if (d.exponent > 15 || d.exponent < -4) {
        out += QChar(d.digits[0]);
        if (n > 1) {
            out += kDecimalSeparator;
            out += QString::fromLatin1(d.digits.data() + 1, n - 1);
        }
        const int e = d.exponent - 1;
        out += e < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QStringLiteral("%1").arg(std::abs(e), 2, 10, QChar(u'0'));
        return out;
    }
    if (d.exponent <= 0) {
        out += u'0';
        out += kDecimalSeparator;
        out += QString(-d.exponent, u'0');
        out += QString::fromLatin1(d.digits.data(), n);
        return out;
    }
    for (int i = 0; i < d.exponent; ++i)
        out += i < n ? QChar(d.digits[i]) : QChar(u'0');
    if (n > d.exponent) {
        out += kDecimalSeparator;
        out += QString::fromLatin1(d.digits.data() + d.exponent, n - d.exponent);
    }
    return out;
}

/// Splits a mask into its sections at `;` outside quotes.
QStringList sectionsOf(const QString& mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        // The quotes stay in the section, since forEachMaskChar needs them later to tell literal
        // text from placeholders.
        current += c;
    }
    sections << current;
    return sections;
}

/// Calls `f(c, quoted)` for every character of a mask section but the quotes themselves; characters
/// between single or double quotes are literal text.
template <typename F>
void forEachMaskChar(const QString& section, F f)
{
    // Only the same kind of quote closes, so the other kind inside is literal text; an unclosed
    // quote runs to the end of the section.
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                f(c, true);
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            f(c, false);
        }
    }
}

/// What a section asks for: placeholders, decimal point, shortest integer and fraction parts, grouping.
struct SectionShape
{
    int placeholders = 0;
    int decimalIndex = -1; ///< placeholders before the point
    int minInteger = 0;
    int maxDecimals = 0;
    int minDecimals = 0;
    bool grouping = false;

    // "#,##0.00" counts six placeholders, four of them before the point, with the first zero at 3
    // and the last at 5. That gives at least one integer digit and a minimum and maximum of two
    // decimals; "0.0#" gives one to two. A comma anywhere outside quotes turns grouping on, and
    // only the first point counts.
    explicit SectionShape(const QString& section)
    {
        int firstZero = -1;
        int lastZero = -1;
        forEachMaskChar(section, [&](QChar c, bool quoted) {
            if (quoted)
                return;
            switch (c.unicode()) {
            case '0':
                if (firstZero < 0)
                    firstZero = placeholders;
                lastZero = placeholders;
                ++placeholders;
                break;
            case '#':
                ++placeholders;
                break;
            case '.':
                if (decimalIndex < 0)
                    decimalIndex = placeholders;
                break;
            case ',':
                grouping = true;
                break;
            default:
                break;
            }
        });
        if (decimalIndex < 0)
            decimalIndex = placeholders;
        maxDecimals = placeholders - decimalIndex;
        minDecimals = lastZero >= decimalIndex ? lastZero + 1 - decimalIndex : 0;
        minInteger = firstZero >= 0 && firstZero < decimalIndex ? decimalIndex - firstZero : 0;
    }
};

/// Writes a rounded, non-negative number into a section: digits go to the placeholders, extra
/// integer digits to the first one, literals stay where they are.
QString applySection(const QString& section, const SectionShape& shape, const Digits& number)
{
    QString integer;
    QString fraction;
    const int n = int(number.digits.size());
    for (int i = 0; i < number.exponent; ++i)
        integer += i < n ? QChar(number.digits[i]) : QChar(u'0');
    // Starts at the first digit after the point. For 0.005 (digits "5", exponent -2) the two zeros
    // in between are put in front below.
    for (int i = std::max(number.exponent, 0); i < n; ++i)
        fraction += QChar(number.digits[i]);
    if (number.exponent < 0)
        fraction.prepend(QString(-number.exponent, u'0'));
    if (fraction.size() < shape.minDecimals)
        fraction += QString(shape.minDecimals - fraction.size(), u'0');
    // Padding follows the zeros in the mask: "000" shows 7 as 007, while "#.##" shows 0.5 as ,5
    // without an integer digit.
    if (integer.size() < shape.minInteger)
        integer.prepend(QString(shape.minInteger - integer.size(), u'0'));

    const int length = int(integer.size());
    QString out;
    auto emitDigit = [&](int position) { // position counted from the right, 0 = units
        out += integer[length - 1 - position];
        // Grouping depends on the distance from the units, not on where the comma stands in the
        // mask: 1234567 becomes 1.234.567.
        if (shape.grouping && position > 0 && position % 3 == 0)
            out += kThousandsSeparator;
    };
    bool integerDone = false;
    auto emitRemainingInteger = [&](int downTo) {
        for (int pos = length - 1; pos >= downTo; --pos)
            emitDigit(pos);
        integerDone = true;
    };

    int placeholder = 0;
    bool pointSeen = false;
    forEachMaskChar(section, [&](QChar c, bool quoted) {
        if (quoted) {
            out += c;
            return;
        }
        switch (c.unicode()) {
        case '0':
        case '#':
            if (placeholder < shape.decimalIndex) {
                // The integer place this placeholder stands for. The first placeholder also takes
                // all higher places: with "#,##0", 1234567 writes places 6 to 3 there and one
                // digit at each of the next three. For 5, the first three write nothing and the
                // last writes the 5.
                const int pos = shape.decimalIndex - 1 - placeholder;
                if (!integerDone)
                    emitRemainingInteger(pos);
                else if (pos < length)
                    emitDigit(pos);
            } else {
                const int j = placeholder - shape.decimalIndex;
                if (j < fraction.size())
                    out += fraction[j];
            }
            ++placeholder;
            break;
        case '.':
            if (!pointSeen) {
                pointSeen = true;
                // A mask such as ".00" has no integer placeholder, so the integer part is written
                // at the point: 12.3 gives 12,30.
                if (!integerDone)
                    emitRemainingInteger(0);
                // The point goes when there are no decimals, so "0.##" shows 5 without a trailing
                // comma.
                if (!fraction.isEmpty())
                    out += kDecimalSeparator;
            }
            break;
        case ',':
            break;
        default:
            out += c;
            break;
        }
    });
    return out;
}

QString formatDigits(const QString& mask, const Digits& value)
{
    if (mask.isEmpty())
        return generalText(value);
    const QStringList sections = sectionsOf(mask);
    int index = 0;
    // The second section supplies its own sign for negatives: "0.00;(0.00)" shows -5 as (5,00). If
    // it is missing or empty, the first section is used with a minus in front.
    if (value.negative && sections.size() > 1 && !sections[1].isEmpty())
        index = 1;
    SectionShape shape(sections[index]);
    Digits number = value.rounded(shape.maxDecimals);
    // Zero is tested after rounding, so 0.004 under "0.00;;'-'" takes the third section and shows
    // its dash.
    if (number.isZero() && sections.size() > 2 && !sections[2].isEmpty()) {
        index = 2;
        shape = SectionShape(sections[2]);
        number = Digits();
    }
    const bool minus = number.negative && index == 0;
    number.negative = false;
    const QString text = applySection(sections[index], shape, number);
    return minus ? u'-' + text : text;
}

// These tables are indexed with Qt's day and month numbers less one; Qt counts Monday as 1. They
// are read with fromUtf8 because of "März".
const char* const kDayShort[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const char* const kDayLong[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const char* const kMonthShort[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const kMonthLong[] = {"Januar", "Februar", "März", "April", "Mai", "Juni",
                                  "Juli", "August", "September", "Oktober", "November", "Dezember"};

QString twoDigitsMask(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

} // namespace

QString FormatFloat(const QString& mask, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return formatDigits(mask, digitsOf(value));
}

QString FormatFloat(const QString& mask, const db::Decimal& value)
{
    return formatDigits(mask, digitsOf(value));
}

QString FormatFloat(const QString& mask, int64_t value)
{
    // Scale 0 keeps the integer exact; a detour through double would cut it to 15 significant
    // digits.
    return formatDigits(mask, digitsOf(db::Decimal{value, 0}));
}

// Day and month names are looked up by number, so the date must be valid; FormatValue checks that
// before it calls. Letters count in either case. In "dd.mm.yyyy hh:mm" the first mm is the month
// and the second the minutes, because the h run sets afterHour in between.
QString FormatDateTime(const QString& mask, const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    const int size = int(mask.size());
    for (int i = 0; i < size;) {
        const QChar c = mask[i];
        if (c == u'\'' || c == u'"') {
            const int end = mask.indexOf(c, i + 1);
            out += mask.mid(i + 1, (end < 0 ? size : end) - i - 1);
            i = end < 0 ? size : end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        int run = 1;
        while (i + run < size && mask[i + run].toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += twoDigitsMask(date.day());
            else if (run == 3)
                out += QString::fromUtf8(kDayShort[date.dayOfWeek() - 1]);
            else if (run == 4)
                out += QString::fromUtf8(kDayLong[date.dayOfWeek() - 1]);
            else if (run == 5)
                out += FormatDateTime(QStringLiteral("dd.mm.yyyy"), value);
            else
                out += FormatDateTime(QStringLiteral("dddd, d. mmmm yyyy"), value);
            afterHour = false;
            break;
        case 'm':
            // Only one or two letters can mean minutes; longer runs are month names even right
            // after the hour. Each m run clears afterHour, so a following one is a month again.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute()) : twoDigitsMask(time.minute());
            } else if (run == 1) {
                out += QString::number(date.month());
            } else if (run == 2) {
                out += twoDigitsMask(date.month());
            } else if (run == 3) {
                out += QString::fromUtf8(kMonthShort[date.month() - 1]);
            } else {
                out += QString::fromUtf8(kMonthLong[date.month() - 1]);
            }
            afterHour = false;
            break;
        case 'y':
            out += run <= 2 ? twoDigitsMask(date.year() % 100) : QString::number(date.year());
            afterHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(time.hour()) : twoDigitsMask(time.hour());
            afterHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(time.minute()) : twoDigitsMask(time.minute());
            afterHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(time.second()) : twoDigitsMask(time.second());
            afterHour = false;
            break;
        case 'z':
            out += run >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QChar(u'0'))
                            : QString::number(time.msec());
            break;
        case 't':
            out += FormatDateTime(run == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"), value);
            break;
        case 'c':
            out += FormatDateTime(QStringLiteral("dd.mm.yyyy"), value);
            // Midnight counts as no time of day, so the general format then shows the date alone.
            if (time != QTime(0, 0))
                out += u' ' + FormatDateTime(QStringLiteral("hh:nn:ss"), value);
            break;
        case '/':
            out += QString(run, u'.');
            break;
        default:
            out += QString(run, c);
            break;
        }
        i += run; // separators and blanks keep the hour context, so "hh:mm" reads minutes
    }
    return out;
}

QString FormatValue(const QString& mask, const db::DbValue& value)
{
    return std::visit(
        [&mask](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // Null and binary values give empty text, and booleans and strings ignore the mask.
            // Dates and times are checked for validity and get a default format when the mask is
            // empty; a plain time is given a fixed date, since FormatDateTime takes both.
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, QByteArray>)
                return QString();
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("Ja") : QStringLiteral("Nein");
            else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, double> ||
                               std::is_same_v<T, db::Decimal>)
                return FormatFloat(mask, v);
            else if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, QDate>)
                // Only the fields are formatted: a time without zone spares a time-zone lookup
                // per value (a list formats thousands of dates).
                return v.isValid() ? FormatDateTime(mask.isEmpty() ? QStringLiteral("dd.mm.yyyy") : mask,
                                                    QDateTime(v, QTime(0, 0), Qt::UTC))
                                   : QString();
            else if constexpr (std::is_same_v<T, QTime>)
                return v.isValid() ? FormatDateTime(mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask,
                                                    QDateTime(QDate(1899, 12, 30), v, Qt::UTC))
                                   : QString();
            else
                return v.isValid() ? FormatDateTime(mask.isEmpty() ? QStringLiteral("c") : mask, v)
                                   : QString();
        },
        value);
}

} // namespace kovaro
