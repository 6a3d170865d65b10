#pragma once

#include <QString>

#include <array>
#include <stdexcept>

namespace kovaro {

/// A wrong list of tab percentages (the kind of error the list box's property raises).
class EOrderException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Up to ten tab positions of a list box, as percentages of its width; unused slots are 0.
using TabPercentageList = std::array<int, 10>;

/// Reads "10, 30, 60": values separated by "," or blanks, blanks and control characters around
/// the text ignored, at most ten. Throws EOrderException for a value outside 0..200 ("Tab
/// percentage values must be between 0 and 200"), for one not above its predecessor ("Tab
/// percentage values must be in increasing order") and for a value that is no number.
[[nodiscard]] TabPercentageList ParseTabPercentages(const QString& text);
/// "10, 30, 60": the values up to the first 0 after the first value.
[[nodiscard]] QString FormatTabPercentages(const TabPercentageList& values);

} // namespace kovaro
