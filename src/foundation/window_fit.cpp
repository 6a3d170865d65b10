#include "foundation/window_fit.h"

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

} // namespace kovaro
