#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class QImage;
class QRect;
class QWidget;

namespace kovaro::test {

/// The texts of a shown window that do not fit their space and are cut or elided: captions of
/// labels, buttons, check boxes, group boxes and tabs, grid and tree headers, and the items of
/// trees and lists; also a control pushed past the edge of its box or window, and one squeezed below
/// the height of its text line. One line per text: "<object path>: '<text>' needs N px, has M px".
[[nodiscard]] QStringList cutTexts(QWidget* window);

/// Shows the window, lets it lay itself out, saves its picture as `<name>.png` in the screenshot
/// folder (build/testwork/screenshots/) and returns its cut texts.
[[nodiscard]] QStringList checkWindow(QWidget* window, const QString& name);

/// checkWindow as a test assertion: fails naming every cut text. The window is hidden afterwards.
[[nodiscard]] ::testing::AssertionResult textsFit(QWidget* window, const QString& name);

/// The ink of the first letter drawn in `r` of `bild` (`r` cut to `breite` pixels from its left): a
/// capital umlaut's two dots add to the plain letter's, so "Ö" has clearly more ink than "O" unless
/// its row or label cuts them off.
[[nodiscard]] int Tinte(const QImage& bild, QRect r, int breite);

/// Opens the drop-down panel of every folded ribbon group of a shown window: each opens inside the
/// 1024×768 screen, and no text in it is cut. The pictures are `<name>_<group>.png`.
[[nodiscard]] QStringList checkDropDowns(QWidget* window, const QString& name);

/// Whether the small-screen check with titles runs: it also checks the chosen entry of every
/// drop-down list and the window's title against its title bar.
[[nodiscard]] bool smallScreenChecks();

/// The room a window manager's title bar keeps beside the title: the window's icon and three buttons.
inline constexpr int kTitleBarButtons = 100;

/// The room a window has on a 1024×768 screen once its frame and title bar take theirs (the
/// posting dialog's size).
inline constexpr int kSmallScreenWidth = 990;
inline constexpr int kSmallScreenHeight = 724;

/// The large list windows (the archive, the appointments, the letting management) keep the least
/// size 1003×700 their rules give them. That is more than the room above, which allows a wide frame,
/// but it still fits a 1024×768 screen whenever the window manager's frame and title bar take at
/// most 21 px of width and 68 px of height, as common ones do (a border of a few pixels, a title bar
/// of 20 to 30).
inline constexpr int kListWindowWidth = 1003;
inline constexpr int kListWindowHeight = 700;

/// The room textsFitSmallest allows a window's smallest size: a dialog's, or a list window's.
enum class SmallScreenRoom { Dialog, ListWindow };

/// The window as small as it lets itself be made (by the user or by a window manager fitting it to a
/// small screen): that size fits a 1024×768 screen, at it no text is cut, and the drop-down panels
/// of its folded ribbon groups open inside the screen. The picture is `<name>.png`.
/// With `mitTitel` it also checks the window's title against its title bar and the chosen entry of
/// every drop-down list. A list window (`SmallScreenRoom::ListWindow`) may be as large as a list
/// window's least size.
[[nodiscard]] ::testing::AssertionResult textsFitSmallest(QWidget* window, const QString& name, bool mitTitel = false,
                                                          SmallScreenRoom room = SmallScreenRoom::Dialog);

/// build/testwork/screenshots/, made when missing.
[[nodiscard]] QString screenshotDir();

} // namespace kovaro::test
