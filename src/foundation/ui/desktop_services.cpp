/*
 * Fills the ChooseFolder hook of TVars with Qt's directory dialog over the active window;
 * cancelling it returns an empty string.
 */
#include "foundation/ui/desktop_services.h"

#include "foundation/tvars.h"

#include <QApplication>
#include <QFileDialog>

namespace kovaro {

void installDesktopServices(TVars& vars)
{
    vars.ChooseFolder = [](const QString& title, const QString& startFolder) {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder);
    };
}

} // namespace kovaro
