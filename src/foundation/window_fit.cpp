#include "foundation/window_fit.h"

#include <algorithm>

namespace kovaro {

WindowFit FitToMainWindowBounds(QSize screen, bool mainMaximized, QRect mainWindow, QRect dialog)
{
    WindowFit fit;
    fit.geometry = dialog;
    if ((screen.width() < 1025 || screen.height() < 769) && mainMaximized) {
        fit.maximize = true;
        return fit;
    }
    if (dialog.width() < mainWindow.width() && mainWindow.width() <= 990) {
        fit.geometry.setLeft(mainWindow.left());
        fit.geometry.setWidth(mainWindow.width());
    }
    if (dialog.height() < mainWindow.height() && mainWindow.height() <= 720) {
        fit.geometry.setTop(mainWindow.top());
        fit.geometry.setHeight(mainWindow.height());
    }
    return fit;
}

QRect FrameInsideScreen(QRect frame, QRect available, QSize least)
{
    const int width = std::min(frame.width(), std::max(available.width(), least.width()));
    const int height = std::min(frame.height(), std::max(available.height(), least.height()));
    // The right and lower edges first, then the left and upper ones: what does not fit at all
    // keeps its top-left corner on the screen.
    const int left = std::max(std::min(frame.left(), available.left() + available.width() - width), available.left());
    const int top = std::max(std::min(frame.top(), available.top() + available.height() - height), available.top());
    return {left, top, width, height};
}

} // namespace kovaro
