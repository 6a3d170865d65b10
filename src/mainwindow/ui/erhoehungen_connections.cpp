#include "mainwindow/ui/erhoehungen_connections.h"

#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "payments/ui/miet_erh_dlg.h"
#include "payments/ui/ustneu_step_dlg.h"

namespace kovaro {

void ConnectErhoehungen(TMain& main)
{
    // Without a house the increase command refuses with "Noch kein Haus angelegt." before it gets here.
    main.commands().setHandler(QStringLiteral("Mieterhhung1Click"), [&main] {
        TMietErhDlg dlg(&main);
        (void)dlg.Execute();
    });
    main.commands().setHandler(QStringLiteral("NeueUmsatzsteuerClick"), [&main] {
        TUstneuStepDlg dlg(&main);
        (void)dlg.exec();
    });
}

} // namespace kovaro
