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

/// A window's frame (title bar included) inside the available part of the screen: no larger than
/// that part, and moved in by as little as it takes. A window that cannot shrink below `least` keeps
/// its top-left corner, and so its title bar, on the screen.
[[nodiscard]] QRect FrameInsideScreen(QRect frame, QRect available, QSize least = {});

} // namespace kovaro
