#pragma once

#include "foundation/format_mask.h" // FormatFloat: the one mask formatter of the program

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace kovaro {

/// A text that should be a number but is not (what ParseBetrag and Money::parse throw).
class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    /// "'abc' ist kein gültiger Betrag."
    [[nodiscard]] static ConversionError notANumber(const QString& text);
};

/// The scaled integer behind RoundTo: Trunc(y) + Trunc(2 * Frac(y)) with y = Value * 10^Decimals in
/// long double, so halves go away from zero and a double just below a half (1.005) rounds down.
/// Throws std::overflow_error when y lies outside the 64-bit range (or is NaN).
[[nodiscard]] int64_t RoundToUnits(int decimals, long double value);

/// Commercial rounding to `decimals` places, halves away from zero, no tolerance added.
/// A value whose scaled magnitude exceeds the 64-bit range (or NaN) is returned unchanged.
[[nodiscard]] long double RoundTo(int decimals, long double value) noexcept;

/// The rounding of every amount: RoundTo(2, value) as a double.
[[nodiscard]] double RoundBetrag(double value) noexcept;

/// The integer nearest to value, halves away from zero; std::overflow_error beyond the 64-bit range.
[[nodiscard]] int64_t RoundToInteger(double value);

/// The characters of an amount text that ParseBetrag reads: the text trimmed, then only digits, the
/// decimal comma, and "-" as first character ("1.234,56 €" -> "1234,56").
[[nodiscard]] QString BetragChars(const QString& text);

/// An amount typed with German separators ("1.234,56 €" -> 1234.56). Throws ConversionError when no
/// number remains.
[[nodiscard]] double ParseBetrag(const QString& text);

/// Only digits stay, each decimal comma becomes "." and a minus sign is dropped ("-1.234,5" -> "1234.5").
[[nodiscard]] QString NumberTextToPoint(const QString& text);
/// Only digits and decimal commas stay, with "-" in front when the input began with it
/// ("-1.234,5" -> "-1234,5").
[[nodiscard]] QString CleanNumberText(const QString& text);
/// Every "." is dropped and every "," becomes "." ("1.234,56" -> "1234.56").
[[nodiscard]] QString CommaToPointText(const QString& text);
[[nodiscard]] QString RemoveBlanks(const QString& text);
[[nodiscard]] QString ReplaceBlanksByZero(const QString& text);
/// Carriage returns, line feeds and double quotes become blanks, so a value fits in one quoted CSV field.
[[nodiscard]] QString CsvCleanText(const QString& text);

/// An amount as shown everywhere: "#,##0.00" -> "1.234,56", "-0,50".
[[nodiscard]] QString FormatBetrag(double value);

/// The German digits of an exact scaled number: `units` / 10^scale with a decimal comma, grouped by
/// "." when `grouping` is set ("-1.234,56"). Shared by Money and the exact columns of exports.
[[nodiscard]] QString FormatScaled(int64_t units, int scale, bool grouping);

} // namespace kovaro
