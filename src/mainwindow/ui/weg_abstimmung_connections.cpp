#include "mainwindow/ui/weg_abstimmung_connections.h"

#include "association/ui/rap_list_dlg.h"
#include "association/ui/weg_abstimmung_dlg.h"
#include "mainwindow/ui/main_form.h"
#include "statements/abrechnung_schritte.h"

namespace kovaro {

void ConnectWegAbstimmung(abrechnung::Aufrufe& aufrufe, QWidget* parent)
{
    aufrufe.WegAbstimmung = [parent] {
        TWEGAbstimmungDlg dlg(parent);
        dlg.exec();
    };
}

void ConnectWegAbstimmung(TMain& main)
{
    ConnectWegAbstimmung(main.callSites.Abrechnung, &main);
    RapListCallSites().ExecuteGotoCommand = [&main] { main.ExecuteGotoCommand(); };
}

} // namespace kovaro
