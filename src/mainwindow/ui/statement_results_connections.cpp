#include "mainwindow/ui/statement_results_connections.h"

#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "payments/ui/nk_gut_nz_dlg.h"
#include "payments/ui/son_uml_dlg.h"

namespace kovaro {

void ConnectGuthabenNachzahlungenUndSonderumlage(TMain& main)
{
    const auto guthabenNachzahlungen = [&main] {
        {
            TNKGUTNzDlg dlg(&main);
            dlg.Haus = Vars->AktObjekt;
            dlg.Execute(false);
        }
        Vars->RefreshLetzteBuchungen({}, -1, 1);
    };
    main.commands().setHandler(QStringLiteral("GuthabenNachzahlungen1Click"), guthabenNachzahlungen);
    main.callSites.Abrechnung.GuthabenNachzahlungen = guthabenNachzahlungen;
    main.commands().setHandler(QStringLiteral("SonderumlageWEG1Click"), [&main] {
        {
            TSonUmlDlg dlg(&main);
            dlg.Execute();
        }
        Vars->RefreshLetzteBuchungen({}, -1, 1);
    });
}

} // namespace kovaro
