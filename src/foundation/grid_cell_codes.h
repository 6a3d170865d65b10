#pragma once

#include <QString>

namespace kovaro {

/// The formatting codes a cell text of the marker grid may begin with: the characters U+0081 to
/// U+0088 (code-page values 129..136), any number of them, in any order.
namespace cell_code {
inline constexpr QChar SilverBackground = QChar(0x81);
inline constexpr QChar Underlined = QChar(0x82);
inline constexpr QChar ThickTopLine = QChar(0x83); ///< black line of width 2 along the top
inline constexpr QChar ThinTopLine = QChar(0x84);  ///< black line of width 1 along the top
inline constexpr QChar Bold = QChar(0x85);
inline constexpr QChar RowLeft = QChar(0x86);   ///< the text spans the whole row, left
inline constexpr QChar Standard = QChar(0x87);  ///< the cell is left to the standard drawing
inline constexpr QChar RowCentre = QChar(0x88); ///< the text spans the whole row, centred
} // namespace cell_code

/// A cell text split into its codes and the text to draw.
struct CellFormat
{
    bool silver = false;
    bool underlined = false;
    int topLine = 0; ///< 0, 1 or 2 pixels
    bool bold = false;
    bool rowLeft = false;
    bool rowCentre = false;
    bool standard = false;
    QString text;

    [[nodiscard]] bool spansRow() const { return rowLeft || rowCentre; }
};

[[nodiscard]] CellFormat ParseCellFormat(const QString& cellText);

/// The value of a number cell text with German separators ("-1.234,50" -> -1234.5); the marker
/// grid draws it red when it is below 0. False when the text holds no "," or is no number.
[[nodiscard]] bool CellNumber(const QString& text, double* value);

} // namespace kovaro
