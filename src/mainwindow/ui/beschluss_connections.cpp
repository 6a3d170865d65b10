/*
 * Fills two call sites of the main window with lambdas that each build a new dialog on the stack,
 * parented to it, and start it.
 */
#include "mainwindow/ui/beschluss_connections.h"

#include "association/ui/beschluss_list_dlg.h"
#include "association/ui/vers_step_dlg.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectBeschluesse(TMain& main)
{
    main.callSites.Beschluesse = [&main](int onr) {
        TBeschlussListDlg dlg(&main);
        dlg.ONR = onr;
        dlg.Execute();
    };
    main.callSites.Versammlung = [&main] {
        TVersStepDlg dlg(&main);
        dlg.exec();
    };
}

} // namespace kovaro
