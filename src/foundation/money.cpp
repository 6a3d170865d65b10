/*
 * Brings decimals, doubles, typed text and query values to whole cents, and adds and subtracts
 * them with overflow checks. Text and NUMERIC values go through fromDecimal and so avoid binary
 * floating point.
 */
#include "foundation/money.h"

#include "foundation/db/query.h"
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
    // "1.234,56 €" becomes "1234,56", then "1234.56", then 123456 cents. The error quotes the text
    // as typed, not the filtered digits.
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
    // The result goes to a local first, so the amount is unchanged when this throws.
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
    // Subtracting from zero reuses the overflow check: the smallest 64-bit value has no positive
    // counterpart and throws.
    return Money() - *this;
}

Money moneyOf(const db::Query& q, const QString& column)
{
    return Money::fromDecimal(q.asDecimal(column));
}

Money moneyOfValue(const db::DbValue& value)
{
    if (const auto* d = std::get_if<db::Decimal>(&value))
        return Money::fromDecimal(*d);
    if (const auto* i = std::get_if<int64_t>(&value))
        return Money::fromCents(*i * 100);
    return db::isNull(value) ? Money() : Money::fromDouble(db::toDouble(value));
}

} // namespace kovaro
