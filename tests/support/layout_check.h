#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

/// The room a window has on a 1024×768 screen once its frame and title bar take theirs (the
/// posting dialog's size).
inline constexpr int kSmallScreenWidth = 990;
inline constexpr int kSmallScreenHeight = 724;

/// The window as small as it lets itself be made (by the user or by a window manager fitting it to a
/// small screen): that size fits a 1024×768 screen, and at it no text is cut. The picture is
/// `<name>.png`.
[[nodiscard]] ::testing::AssertionResult textsFitSmallest(QWidget* window, const QString& name);

/// build/testwork/screenshots/, made when missing.
[[nodiscard]] QString screenshotDir();

} // namespace kovaro::test
