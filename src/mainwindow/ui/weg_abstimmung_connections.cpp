#include "mainwindow/ui/weg_abstimmung_connections.h"

#include "association/ui/rap_list_dlg.h"
#include "association/ui/weg_abstimmung_dlg.h"
#include "mainwindow/ui/main_form.h"
#include "statements/abrechnung_schritte.h"

#include <QPointer>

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
    // The call site outlives the window: once it is gone, there is nothing to go to.
    RapListCallSites().ExecuteGotoCommand = [fenster = QPointer<TMain>(&main)] {
        if (fenster)
            fenster->ExecuteGotoCommand();
    };
}

} // namespace kovaro
