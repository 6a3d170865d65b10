#include "mainwindow/ui/heizkosten_connections.h"

#include "heatingcosts/ui/heizkost_dlg.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectHeizkosten(TMain& main)
{
    main.callSites.Heizkostenabrechnung = [&main] {
        THeizkostDlg dlg(&main);
        dlg.exec();
    };
}

} // namespace kovaro
