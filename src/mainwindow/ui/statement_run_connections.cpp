/*
 * Calls `AbrAusgabeAnschliessen` first, then installs a lambda that makes a new dialog for each
 * run and passes it the `Lauf` unchanged.
 */
#include "mainwindow/ui/statement_run_connections.h"

#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "statements/ui/abr_ausgabe_anschluss.h"
#include "statements/ui/abr_ausw_dlg.h"

namespace kovaro {

void ConnectStatementRun(TMain& main)
{
    AbrAusgabeAnschliessen();
    main.callSites.Abrechnung.Abrechnung = [&main](const abrechnung::Lauf& lauf) {
        TAbrAuswDlg dlg(&main);
        dlg.RunAbrechnung(lauf);
    };
}

} // namespace kovaro
