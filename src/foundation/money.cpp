#include "foundation/money.h"

#include "foundation/numbers.h"

#include <stdexcept>

namespace kovaro {

Money Money::fromDecimal(const db::Decimal& value)
{
    return Money(value.rescaled(2).units);
}

Money Money::fromDouble(double value)
{
    return Money(RoundToUnits(2, value));
}

Money Money::parse(const QString& text)
{
    QString digits = BetragChars(text);
    digits.replace(u',', u'.');
    try {
        return fromDecimal(db::Decimal::fromString(digits));
    } catch (const std::exception&) {
        throw ConversionError::notANumber(text);
    }
}

QString Money::toString() const
{
    return FormatScaled(m_cents, 2, true);
}

Money& Money::operator+=(Money other)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(m_cents, other.m_cents, &sum))
        throw std::overflow_error("Money: sum out of range");
    m_cents = sum;
    return *this;
}

Money& Money::operator-=(Money other)
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(m_cents, other.m_cents, &difference))
        throw std::overflow_error("Money: difference out of range");
    m_cents = difference;
    return *this;
}

Money Money::operator-() const
{
    return Money() - *this;
}

} // namespace kovaro
