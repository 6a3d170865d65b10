/*
 * Connects the direct-debit commands to their dialog: each call builds a fresh TLastSchrDlg,
 * routes its status texts to the main window's status bar and runs it.
 */
#include "mainwindow/ui/lastschrift_connections.h"

#include "mainwindow/ui/main_form.h"
#include "payments/ui/last_schr_dlg.h"

#include <QStatusBar>

namespace kovaro {

void ConnectLastschriften(TMain& main)
{
    main.callSites.ShowLastschriften = [&main](int mode, bool proBlz) {
        TLastSchrDlg dlg(mode, proBlz, &main);
        dlg.Status = [&main](const QString& text) {
            if (text.isEmpty())
                main.statusBar()->clearMessage();
            else
                main.statusBar()->showMessage(text);
        };
        dlg.Execute();
    };
}

} // namespace kovaro
