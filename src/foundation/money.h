#pragma once

#include "foundation/db/db_value.h"

#include <QString>

#include <compare>
#include <cstdint>

namespace kovaro {

/// A stored amount in cents. What is read from NUMERIC columns, summed and written back stays in
/// this type, so no binary floating point touches it; computations the system does in floating point
/// come back through fromDouble, which rounds like RoundBetrag.
class Money
{
public:
    constexpr Money() = default;

    [[nodiscard]] static constexpr Money fromCents(int64_t cents) { return Money(cents); }
    /// Exact for scales up to 2; finer scales are rounded half away from zero to the cent.
    [[nodiscard]] static Money fromDecimal(const db::Decimal& value);
    /// RoundBetrag of the value; std::overflow_error beyond the 64-bit range.
    [[nodiscard]] static Money fromDouble(double value);
    /// German text as ParseBetrag reads it ("1.234,56 €", "-12,5"), converted exactly; digits beyond
    /// the cent are rounded half away from zero. Throws ConversionError when no number remains.
    [[nodiscard]] static Money parse(const QString& text);

    [[nodiscard]] constexpr int64_t cents() const { return m_cents; }
    [[nodiscard]] db::Decimal toDecimal() const { return {m_cents, 2}; }
    [[nodiscard]] double toDouble() const { return double(m_cents) / 100.0; }
    /// "1.234,56", "-0,50".
    [[nodiscard]] QString toString() const;
    [[nodiscard]] constexpr bool isZero() const { return m_cents == 0; }

    /// Sums that leave the 64-bit range throw std::overflow_error.
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    [[nodiscard]] friend Money operator+(Money a, Money b) { return a += b; }
    [[nodiscard]] friend Money operator-(Money a, Money b) { return a -= b; }
    [[nodiscard]] Money operator-() const;
    /// The amount without its sign.
    [[nodiscard]] Money abs() const { return *this < Money() ? -*this : *this; }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr std::strong_ordering operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(int64_t cents) : m_cents(cents) {}
    int64_t m_cents = 0;
};

namespace db {
class Query;
}

/// A NUMERIC column of the current row, exactly; NULL reads as zero.
[[nodiscard]] Money moneyOf(const db::Query& q, const QString& column);

/// A value of any numeric column: NUMERIC exactly, an integer as whole units, a floating-point
/// column (a procedure's DOUBLE PRECISION output) rounded like fromDouble; NULL reads as zero.
[[nodiscard]] Money moneyOfValue(const db::DbValue& value);

} // namespace kovaro
