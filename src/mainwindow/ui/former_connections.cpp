/*
 * Opens a former occupant from the main window and afterwards carries out a go-to command chosen
 * in the dialog.
 */
#include "mainwindow/ui/former_connections.h"

#include "foundation/tvars.h"
#include "mainwindow/main_befehle.h"
#include "mainwindow/u2_dm.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/ui/alt_p_list_dlg.h"

namespace kovaro {

namespace {

/// A go-to command the unit dialog left behind is carried out once the list is closed.
void formerGehezu(TMain& main)
{
    if (Vars->GotoBefehl > 0)
        main.ExecuteGotoCommand();
}

} // namespace

void ConnectFormerOccupants(TMain& main)
{
    main.callSites.OpenFormerOccupant = [&main](const QList<FruehererBewohner>& rows, int knr, bool bewohner) {
        // The accounts of the rows, in their displayed order, give the dialog its navigation list.
        QList<int> navigation;
        for (const FruehererBewohner& r : rows)
            navigation << r.knr;
        // Clears an older command, so that formerGehezu acts only on one set since this point.
        Vars->GotoBefehl = -1;
        int konto = knr;
        if (TAltPListDlg::OpenFormerOccupant(&main, konto, bewohner, navigation)) {
            main.ReloadListen(Vars->AktEinheit);
            // Must be set before formerGehezu, so that the go-to command finds this account.
            Vars->GotoKNR = konto;
            formerGehezu(main);
        }
    };
    TAltPListDlg::PortalDokumente = [](int onr, int enr, int knr) { return U2_DM && U2_DM->CheckPortalDokumente(onr, enr, knr); };
}

} // namespace kovaro
