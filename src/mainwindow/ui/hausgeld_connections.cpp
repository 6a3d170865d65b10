/*
 * Opens the house-money and budget-plan dialogs on request from the settlement page and the main
 * window.
 */
#include "mainwindow/ui/hausgeld_connections.h"

#include "association/ui/geld_anpassung_dlg.h"
#include "association/ui/wipl_assistent_dlg.h"
#include "statements/abrechnung_schritte.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectHausgeld(abrechnung::Aufrufe& aufrufe, QWidget* parent)
{
    // The parent is captured as a plain pointer and must outlive the callback.
    aufrufe.GeldAnpassung = [parent](int modus) {
        TGeldAnpDlg dlg(modus, parent);
        dlg.exec();
    };
}

void ConnectHausgeld(TMain& main)
{
    // The settlement page gets its callback through the other overload, with the main window as
    // parent.
    ConnectHausgeld(main.callSites.Abrechnung, &main);
    main.callSites.GeldAnpassen = [&main](int modus) {
        TGeldAnpDlg dlg(modus, &main);
        dlg.exec();
    };
    main.callSites.Wirtschaftsplan = [&main] {
        TWIPLStepDlg dlg(&main);
        dlg.exec();
    };
}

} // namespace kovaro
