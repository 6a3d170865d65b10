#pragma once

#include <QColor>
#include <QString>

namespace kovaro {

/// One of the 21 colour styles a user can choose (`AppStyle` 0..20). The skin name also names the
/// ribbon colour scheme; the colours are the window background, the odd rows of the shared grid
/// and the label font.
struct ColourStyle
{
    QString skinName;
    QString caption; ///< as the style chooser shows it
    QColor background;
    QColor oddRow;
    QColor labelFont;
};

/// The styles 0..20 in their order.
inline constexpr int ColourStyleCount = 21;
/// The style a user gets until he chooses one ("Office Blau").
inline constexpr int DefaultAppStyle = 12;

/// The style with this number; a number outside 0..20 gives the default style.
[[nodiscard]] const ColourStyle& colourStyle(int appStyle);

/// The colour style of this run (KOVA.INI [Voreinstellungen] APPLICATIONSTYLE).
extern int AppStyle;

/// True on every platform this program runs on: the look is applied per form through palettes, as
/// on the systems where forms were not skinned. Kept as a switch so that the old branch is testable.
extern bool IsVista;

/// KOVA.INI [Voreinstellungen] APPLICATIONSTYLE of the user, the default style when missing or
/// outside 0..20.
[[nodiscard]] int ReadAppStyle();

} // namespace kovaro
