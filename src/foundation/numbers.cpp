/*
 * Rounds amounts, filters typed text down to number characters and writes numbers in German form.
 * RoundToUnits and RoundTo share scaling and range check but differ on failure: the first throws,
 * the second returns its input. FormatScaled works on integers alone, so exact amounts are printed
 * without floating point.
 */
#include "foundation/numbers.h"

#include <QStringList>

#include <cmath>
#include <cstdio>

namespace kovaro {

namespace {

constexpr QChar kDecimal = u',';
constexpr QChar kThousands = u'.';

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

long double pow10(int decimals)
{
    // Negative counts divide: -2 gives 0.01, so RoundTo(-2, 1260) scales to about 12.6 and yields
    // 1300.
    long double p = 1.0L;
    for (int i = 0; i < decimals; ++i)
        p *= 10.0L;
    for (int i = 0; i > decimals; --i)
        p /= 10.0L;
    return p;
}

// 2^63 as long double: every y with |y| below it truncates into an int64_t.
constexpr long double kInt64Limit = 9223372036854775808.0L;

bool fitsInt64(long double y)
{
    return y > -kInt64Limit && y < kInt64Limit; // false for NaN as well
}

int64_t roundScaled(long double y)
{
    // Both truncations go toward zero, so one formula serves both signs: 2.5 gives 2 + 1 = 3, -2.5
    // gives -2 - 1 = -3, and 2.4 gives 2 + 0.
    const long double t = std::trunc(y);
    return static_cast<int64_t>(t) + static_cast<int64_t>(std::trunc(2.0L * (y - t)));
}

} // namespace

ConversionError ConversionError::notANumber(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' ist kein gültiger Betrag.").arg(text).toStdString());
}

int64_t RoundToUnits(int decimals, long double value)
{
    const long double y = value * pow10(decimals);
    if (!fitsInt64(y))
        throw std::overflow_error("RoundTo: value out of range");
    return roundScaled(y);
}

long double RoundTo(int decimals, long double value) noexcept
{
    const long double p = pow10(decimals);
    const long double y = value * p;
    if (!fitsInt64(y))
        return value;
    return static_cast<long double>(roundScaled(y)) / p;
}

double RoundBetrag(double value) noexcept
{
    return static_cast<double>(RoundTo(2, value));
}

int64_t RoundToInteger(double value)
{
    return RoundToUnits(0, value);
}

QString BetragChars(const QString& text)
{
    const QString t = text.trimmed();
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only a "-" at the very start of the trimmed text counts, so "12-" is read as 12.
        if (isDigit(c) || c == kDecimal || (i == 0 && c == u'-'))
            out += c;
    }
    return out;
}

double ParseBetrag(const QString& text)
{
    QString s = BetragChars(text);
    s.replace(kDecimal, u'.');
    // Stays false when the text is empty and no conversion runs, so empty input ends in the error
    // as well.
    bool ok = false;
    // "-" alone, "," alone or two decimal commas are no number either.
    const double v = s.isEmpty() ? 0.0 : s.toDouble(&ok);
    if (!ok)
        throw ConversionError::notANumber(text);
    return v;
}

QString NumberTextToPoint(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (isDigit(c))
            out += c;
        else if (c == kDecimal)
            out += u'.';
    }
    return out;
}

QString CleanNumberText(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString out;
    // Unlike BetragChars this does not trim, so " -5" loses its minus.
    if (text.startsWith(u'-'))
        out += u'-';
    for (const QChar c : text)
        if (isDigit(c) || c == kDecimal)
            out += c;
    return out;
}

QString CommaToPointText(const QString& text)
{
    QString out = text;
    // The dots must go first; in the other order the new decimal point would be removed with them.
    out.remove(u'.');
    out.replace(u',', u'.');
    return out;
}

QString RemoveBlanks(const QString& text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

QString ReplaceBlanksByZero(const QString& text)
{
    QString out = text;
    out.replace(u' ', u'0');
    return out;
}

QString CsvCleanText(const QString& text)
{
    QString out = text;
    // One blank per character keeps the length, so "\r\n" turns into two blanks.
    for (QChar& c : out)
        if (c == u'\r' || c == u'\n' || c == u'"')
            c = u' ';
    return out;
}

namespace {

// Expects bare digits without a sign. A dot goes in wherever a multiple of three digits is left:
// in "1234567" before index 1 (six left) and index 4 (three left), giving "1.234.567".
QString groupThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += kThousands;
        out += digits[i];
    }
    return out;
}

} // namespace

QString FormatBetrag(double value)
{
    return FormatFloat(QStringLiteral("#,##0.00"), value);
}

QString FormatScaled(int64_t units, int scale, bool grouping)
{
    const bool negative = units < 0;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    QString digits = QString::number(magnitude);
    // Pads until one digit stands before the comma: 5 at scale 2 gets two zeros, "005", and prints
    // as "0,05".
    if (digits.size() <= scale)
        digits = QString(scale - digits.size() + 1, u'0') + digits;
    QString intPart = digits.left(digits.size() - scale);
    if (grouping)
        intPart = groupThousands(intPart);
    // The sign is added after grouping, which would otherwise count it as a digit.
    QString out = negative ? u'-' + intPart : intPart;
    if (scale > 0)
        out += kDecimal + digits.right(scale);
    return out;
}

} // namespace kovaro
