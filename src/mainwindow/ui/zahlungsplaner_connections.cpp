#include "mainwindow/ui/zahlungsplaner_connections.h"

#include "mainwindow/ui/main_form.h"
#include "payments/ui/term_list_dlg.h"

namespace kovaro {

void ConnectZahlungsplaner(TMain& main)
{
    // The scheduler changes payments only; the main window refreshes its due-payment views then.
    main.callSites.ShowZahlungsplaner = [&main](int zeitArt) {
        TTermListDlg dlg(&main);
        dlg.StartZeitArt = zeitArt;
        dlg.exec();
        return std::pair<bool, bool>{false, dlg.Geaendert()};
    };
}

} // namespace kovaro
