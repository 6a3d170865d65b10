/*
 * Installs a handler that makes a new letting window per call and sets page and tab before running
 * it.
 */
#include "mainwindow/ui/sev_connections.h"

#include "lettingmanagement/ui/sev_dlg.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectSondereigentumsverwaltung(TMain& main)
{
    main.callSites.Sondereigentumsverwaltung = [&main] {
        TSEVDlg dlg(&main);
        dlg.SeiteWaehlen(0);
        dlg.VerarbeitungsTabWaehlen(0);
        dlg.Execute();
    };
}

} // namespace kovaro
