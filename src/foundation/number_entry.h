#pragma once

#include <QString>

#include <optional>

namespace kovaro {

/// The kinds of value a number edit takes (the names are stored in the forms).
enum TNumberEditType { integervalue, longintvalue, floatingpointvalue, wordvalue };

/// The decimal separator of number entry (German formats, whatever the system locale).
inline constexpr QChar NumberDecimalSeparator = u',';

/// ",0.00" for floating-point values, "0;-0" for the others.
[[nodiscard]] QString DefaultNumberDisplayFormat(TNumberEditType type);

/// Whether a typed character may replace the selection [selStart, selStart + selLength) of
/// `text`: the characters the kind allows ("-" and digits, plus "," for floating-point values,
/// digits only for word values), "-" only at the start, one decimal separator, no digit in front
/// of a leading "-", and the resulting text inside the kind's range (integer -32768..32767,
/// long integer at most 10 digits up to 2147483647 or -2147483648, word up to 65535).
[[nodiscard]] bool NumberKeyAllowed(TNumberEditType type, const QString& text, int selStart, int selLength, QChar key);

/// The number a typed text stands for: negative when it holds "-" or "(", made of its digits and
/// decimal separators only, 0 when none remain; nullopt when the rest is no number.
[[nodiscard]] std::optional<double> ParseNumberText(const QString& text);

} // namespace kovaro
