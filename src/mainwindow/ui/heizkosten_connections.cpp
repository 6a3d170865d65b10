#include "mainwindow/ui/heizkosten_connections.h"

#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/satz_halten.h"
#include "heatingcosts/ui/heizkost_dlg.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectHeizkosten(TMain& main)
{
    main.callSites.Heizkostenabrechnung = [&main] {
        // The statement stores the current house's heating settings: the house is held meanwhile.
        const std::unique_ptr<db::Zeilensperre> sperre = HausHalten(MainConnection(), Vars->AktObjekt);
        if (!sperre)
            return;
        THeizkostDlg dlg(&main);
        dlg.exec();
    };
}

} // namespace kovaro
