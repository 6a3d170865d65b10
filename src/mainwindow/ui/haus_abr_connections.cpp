/*
 * Opens the house account statement as a dialog that reports its progress in the main window's
 * status bar.
 */
#include "mainwindow/ui/haus_abr_connections.h"

#include "mainwindow/ui/main_form.h"
#include "statements/ui/haus_abr_dlg.h"

#include <QStatusBar>

namespace kovaro {

void ConnectHausAbrechnung(TMain& main)
{
    main.callSites.ShowHausAbrechnung = [&main](bool sammel, int art) {
        THausAbrDlg dlg(&main);
        dlg.Sammel = sammel;
        dlg.Art = art;
        dlg.Status = [&main](const QString& text) {
            // The message has no timeout, so it stays until an empty text clears it.
            if (text.isEmpty())
                main.statusBar()->clearMessage();
            else
                main.statusBar()->showMessage(text);
        };
        dlg.ShowHausAbrechnung();
    };
}

} // namespace kovaro
