#include "mainwindow/ui/auto_sollstellung_connections.h"

#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "payments/ui/a_sollst_dlg.h"

namespace kovaro {

void ConnectAutomatischeSollstellung(TMain& main)
{
    // Without a house the command refuses with "Noch kein Haus angelegt." before it gets here.
    main.commands().setHandler(QStringLiteral("AutomatischeSollstellungClick"), [&main] {
        {
            TASollstDlg dlg(&main);
            (void)dlg.Execute();
        }
        Vars->RefreshLetzteBuchungen({}, -1, 1);
    });
}

} // namespace kovaro
