#include "foundation/db/db_value.h"

#include <cmath>
#include <stdexcept>

namespace kovaro::db {

namespace {
constexpr int64_t kPow10[] = {1,
                              10,
                              100,
                              1000,
                              10000,
                              100000,
                              1000000,
                              10000000,
                              100000000,
                              1000000000,
                              10000000000LL,
                              100000000000LL,
                              1000000000000LL,
                              10000000000000LL,
                              100000000000000LL,
                              1000000000000000LL,
                              10000000000000000LL,
                              100000000000000000LL,
                              1000000000000000000LL};
}

Decimal Decimal::fromString(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw std::invalid_argument("empty number");
    int pos = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        pos = 1;
    }
    int64_t units = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; pos < t.size(); ++pos) {
        const QChar c = t[pos];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            throw std::invalid_argument("not a number");
        if (units > (INT64_MAX - 9) / 10 || scale >= 18)
            throw std::invalid_argument("number too large");
        units = units * 10 + (c.unicode() - '0');
        seenDigit = true;
        if (seenPoint)
            ++scale;
    }
    if (!seenDigit)
        throw std::invalid_argument("not a number");
    return {negative ? -units : units, scale};
}

QString Decimal::toString() const
{
    const bool negative = units < 0;
    // INT64_MIN cannot be negated; its magnitude still fits in an unsigned value.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

double Decimal::toDouble() const
{
    return double(units) / double(kPow10[scale]);
}

Decimal Decimal::rescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    if (newScale > scale) {
        const int64_t f = kPow10[newScale - scale];
        if (units > INT64_MAX / f || units < INT64_MIN / f)
            throw std::overflow_error("numeric overflow");
        return {units * f, newScale};
    }
    const int64_t f = kPow10[scale - newScale];
    int64_t q = units / f;
    const int64_t r = units % f;
    if (r * 2 >= f)
        ++q;
    else if (r * 2 <= -f)
        --q;
    return {q, newScale};
}

Decimal Decimal::fromDouble(double v, int scale)
{
    const long double y = static_cast<long double>(v) * kPow10[scale];
    return {static_cast<int64_t>(std::llroundl(y)), scale};
}

bool operator==(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale, b.scale);
    return a.rescaled(s).units == b.rescaled(s).units;
}

QString debugText(const DbValue& v)
{
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QStringLiteral("<null>");
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, int64_t>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(x, 'g', 17);
            else if constexpr (std::is_same_v<T, Decimal>)
                return x.toString();
            else if constexpr (std::is_same_v<T, QString>)
                return x;
            else if constexpr (std::is_same_v<T, QDate>)
                return x.toString(QStringLiteral("dd.MM.yyyy"));
            else if constexpr (std::is_same_v<T, QTime>)
                return x.toString(QStringLiteral("HH:mm:ss"));
            else if constexpr (std::is_same_v<T, QDateTime>)
                return x.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            else
                return QStringLiteral("<%1 bytes>").arg(x.size());
        },
        v);
}

} // namespace kovaro::db
