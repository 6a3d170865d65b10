#pragma once

#include <QString>

namespace kovaro {

/// The measurement unit of the page dialog's texts (`DlgEinheit`): 1 inch, 2 centimetres; 0 until
/// the editor window sets it.
enum DlgUnit : int { dlgUnitUnset = 0, dlgUnitInch = 1, dlgUnitCm = 2 };
[[nodiscard]] int DlgEinheit();
void SetDlgEinheit(int unit);

/// Twips as the page dialog shows them in the unit ("2,50" for 1418 twips in centimetres). Without a
/// unit: an internal-error message and an empty text.
[[nodiscard]] QString Twips2DlgString(int twips);
/// A page dialog text in the unit as twips, rounded to the nearest, halves to the even one. Without
/// a unit: an internal-error message and 0. Throws std::invalid_argument for a text that is no number.
[[nodiscard]] int DlgString2Twips(const QString& text);
/// Commas read as full stops, the full stop as the decimal separator. Throws std::invalid_argument
/// for a text that is no number.
[[nodiscard]] double DlgStringToFloat(const QString& text);

} // namespace kovaro
