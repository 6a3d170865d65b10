#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class QWidget;

namespace kovaro::test {

/// The texts of a shown window that do not fit their space and are cut or elided: captions of
/// labels, buttons, check boxes, group boxes and tabs, grid and tree headers, and the items of
/// trees and lists. One line per text: "<object path>: '<text>' needs N px, has M px".
[[nodiscard]] QStringList cutTexts(QWidget* window);

/// Shows the window, lets it lay itself out, saves its picture as `<name>.png` in the screenshot
/// folder (build/testwork/screenshots/) and returns its cut texts.
[[nodiscard]] QStringList checkWindow(QWidget* window, const QString& name);

/// checkWindow as a test assertion: fails naming every cut text. The window is hidden afterwards.
[[nodiscard]] ::testing::AssertionResult textsFit(QWidget* window, const QString& name);

/// build/testwork/screenshots/, made when missing.
[[nodiscard]] QString screenshotDir();

} // namespace kovaro::test
