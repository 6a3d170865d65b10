#pragma once

#include <QRect>
#include <QSize>

namespace kovaro {

/// Where a large dialog goes beside the main window.
struct WindowFit
{
    bool maximize = false;
    QRect geometry; ///< the normal bounds when not maximized
};

/// Small screens (below 1025 x 769) with a maximized main window maximize the dialog; otherwise
/// the dialog takes the main window's width and left edge when it is narrower and the main window
/// is at most 990 pixels wide, and its height and top edge when it is lower and the main window is
/// at most 720 pixels high.
[[nodiscard]] WindowFit FitToMainWindowBounds(QSize screen, bool mainMaximized, QRect mainWindow, QRect dialog);

} // namespace kovaro
