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
        if (isDigit(c) || c == kDecimal || (i == 0 && c == u'-'))
            out += c;
    }
    return out;
}

double ParseBetrag(const QString& text)
{
    QString s = BetragChars(text);
    s.replace(kDecimal, u'.');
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
    for (QChar& c : out)
        if (c == u'\r' || c == u'\n' || c == u'"')
            c = u' ';
    return out;
}

namespace {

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

/// One section of a format mask, taken apart.
struct MaskSection
{
    QString prefix;        ///< literal text before the number
    QString suffix;        ///< literal text after it
    int minIntDigits = 0;  ///< "0" placeholders before the point
    int requiredDecimals = 0; ///< up to the last "0" after the point
    int maxDecimals = 0;   ///< all placeholders after the point
    bool grouping = false;
    bool empty = true;
};

MaskSection parseSection(const QString& s)
{
    MaskSection m;
    m.empty = s.isEmpty();
    bool numberSeen = false;
    bool pointSeen = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        QString literal;
        if (c == u'"' || c == u'\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            literal = s.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? s.size() : end;
        } else if (c == u'0' || c == u'#') {
            numberSeen = true;
            if (pointSeen) {
                ++m.maxDecimals;
                if (c == u'0')
                    m.requiredDecimals = m.maxDecimals;
            } else if (c == u'0') {
                ++m.minIntDigits;
            }
            continue;
        } else if (c == u'.' && !pointSeen) {
            numberSeen = true;
            pointSeen = true;
            continue;
        } else if (c == u',' && !pointSeen) {
            m.grouping = true;
            continue;
        } else {
            literal = c;
        }
        (numberSeen ? m.suffix : m.prefix) += literal;
    }
    return m;
}

QStringList splitSections(const QString& mask)
{
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

/// |value| rounded half away from zero to `decimals` places on its 15 significant digits:
/// the digits with the point after `intDigits` of them.
struct RoundedDigits
{
    QString digits;
    qsizetype intDigits = 0;
    bool isZero = true;
};

RoundedDigits roundDigits(double value, int decimals)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: "d.dddddddddddddde±xx"
    const QString text = QString::fromLatin1(buf);
    const qsizetype ePos = text.indexOf(u'e');
    const QString mantissa = text.left(1) + text.mid(2, ePos - 2);
    const int exponent = text.mid(ePos + 1).toInt();

    RoundedDigits r;
    if (exponent >= 0) {
        r.digits = mantissa.leftJustified(exponent + 1, u'0');
        r.intDigits = exponent + 1;
    } else {
        r.digits = QString(-exponent, u'0') + mantissa;
        r.intDigits = 1;
    }
    const qsizetype keep = r.intDigits + decimals;
    const bool roundUp = keep < r.digits.size() && r.digits[keep] >= u'5';
    r.digits = r.digits.left(keep).leftJustified(keep, u'0');
    if (roundUp) {
        qsizetype i = keep - 1;
        for (; i >= 0; --i) {
            if (r.digits[i] == u'9') {
                r.digits[i] = u'0';
            } else {
                r.digits[i] = QChar(r.digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            r.digits.prepend(u'1');
            ++r.intDigits;
        }
    }
    for (const QChar c : r.digits)
        if (c != u'0')
            r.isZero = false;
    return r;
}

QString applySection(const MaskSection& m, const RoundedDigits& r, bool minus)
{
    QString intPart = r.digits.left(r.intDigits);
    while (!intPart.isEmpty() && intPart[0] == u'0')
        intPart.remove(0, 1);
    if (intPart.size() < m.minIntDigits)
        intPart = QString(m.minIntDigits - intPart.size(), u'0') + intPart;
    if (m.grouping)
        intPart = groupThousands(intPart);

    QString frac = r.digits.mid(r.intDigits, m.maxDecimals);
    while (frac.size() > m.requiredDecimals && frac.endsWith(u'0'))
        frac.chop(1);

    QString out = m.prefix;
    if (minus)
        out += u'-';
    out += intPart;
    if (!frac.isEmpty())
        out += kDecimal + frac;
    return out + m.suffix;
}

} // namespace

QString FormatFloat(const QString& mask, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (mask.isEmpty()) {
        QString s = QString::number(value, 'g', 15);
        s.replace(u'.', kDecimal);
        return s;
    }

    const QStringList texts = splitSections(mask);
    std::vector<MaskSection> sections;
    for (qsizetype i = 0; i < texts.size() && i < 3; ++i)
        sections.push_back(parseSection(texts[i]));
    const auto section = [&](size_t i) -> const MaskSection& {
        return i < sections.size() && !sections[i].empty ? sections[i] : sections[0];
    };

    const bool negative = value < 0;
    const MaskSection& first = negative ? section(1) : section(0);
    const RoundedDigits r = roundDigits(value, first.maxDecimals);
    if (r.isZero) {
        const MaskSection& zero = section(2);
        return applySection(zero, roundDigits(0.0, zero.maxDecimals), false);
    }
    // Only the positive section carries the sign itself; a negative section writes its own.
    const bool ownNegativeSection = negative && &first != &sections[0];
    return applySection(first, r, negative && !ownNegativeSection);
}

QString FormatBetrag(double value)
{
    return FormatFloat(QStringLiteral("#,##0.00"), value);
}

QString FormatScaled(int64_t units, int scale, bool grouping)
{
    const bool negative = units < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    QString digits = QString::number(magnitude);
    if (digits.size() <= scale)
        digits = QString(scale - digits.size() + 1, u'0') + digits;
    QString intPart = digits.left(digits.size() - scale);
    if (grouping)
        intPart = groupThousands(intPart);
    QString out = negative ? u'-' + intPart : intPart;
    if (scale > 0)
        out += kDecimal + digits.right(scale);
    return out;
}

} // namespace kovaro
