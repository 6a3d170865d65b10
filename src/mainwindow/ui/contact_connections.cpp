/*
 * Connects contact and supplier management to the main menu, the house dialog and the supplier
 * list's account statement.
 */
#include "mainwindow/ui/contact_connections.h"

#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"

namespace kovaro {

void ConnectContacts(TMain& main)
{
    main.commands().setHandler(QStringLiteral("Kontakte1Click"), [] { KontakteVerwalten(false); });
    main.commands().setHandler(QStringLiteral("LieferantenKreditoren1Click"), [] { KontakteVerwalten(true); });
    // The house dialog opens the list on its own house.
    THStammDlg::callSites().Kontakte = [](QWidget*, int modus) {
        // Without the supplier list dialog the house dialog's request is dropped.
        if (!LiefListDlg)
            return;
        // Mode 1 opens the suppliers, any other mode the contacts. The house is read at the time
        // of the call.
        KontakteVerwalten(modus == 1, Vars->AktObjekt);
    };
    LiefCallSites::instance().Kontoauszug = [&main](int liefKnr) {
        // Without a list dialog call site the request for a statement does nothing.
        if (main.callSites.ShowListenDialog)
            main.callSites.ShowListenDialog(0, 1, Vars->AktObjekt, liefKnr, -1);
    };
}

} // namespace kovaro
