/*
 * Leads the settlement page's step and the main window's command to the same reserves dialog, made
 * anew for each call.
 */
#include "mainwindow/ui/ruecklagen_abr_connections.h"

#include "association/ui/rueck_l_dlg.h"
#include "statements/abrechnung_schritte.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

namespace {

void ruecklagenAbrechnung(QWidget* parent)
{
    TRueckLDlg dlg(parent);
    dlg.Execute();
}

} // namespace

void ConnectRuecklagenAbrechnung(abrechnung::Aufrufe& aufrufe, QWidget* parent)
{
    // The handler keeps the bare pointer, so `parent` must live as long as the handler can be
    // called.
    aufrufe.Ruecklagen = [parent] { ruecklagenAbrechnung(parent); };
}

void ConnectRuecklagenAbrechnung(TMain& main)
{
    main.callSites.Ruecklagenabrechnung = [&main] { ruecklagenAbrechnung(&main); };
    ConnectRuecklagenAbrechnung(main.callSites.Abrechnung, &main);
}

} // namespace kovaro
