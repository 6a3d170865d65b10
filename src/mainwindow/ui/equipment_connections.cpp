/*
 * Hooks the equipment list, the house data sheets and the account lists into the menu and the
 * master-data dialogs.
 */
#include "mainwindow/ui/equipment_connections.h"

#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lieg_ed_dlg.h"
#include "masterdata/ui/lieg_list_dlg.h"
#include "masterdata/ui/stamm_blaetter.h"

namespace kovaro {

namespace {

// The list with its record dialog, on the current house and all of its units.
void geraeteverwaltung(QWidget* parent)
{
    TLiegListDlg liste(parent);
    TLiegEdDlg ed(&liste, parent);
    // The list opens records through this pointer, so it must be set before exec(); both dialogs
    // live until the list is closed.
    liste.setEdDlg(&ed);
    liste.Onr = Vars->AktObjekt;
    liste.Enr = -1;
    liste.exec();
}

} // namespace

void ConnectEquipment(TMain& main)
{
    main.commands().setHandler(QStringLiteral("Gerteverwaltung1Click"), [&main] { geraeteverwaltung(&main); });
    HStammCallSites& haus = THStammDlg::callSites();
    haus.Geraeteverwaltung = [](QWidget* parent) { geraeteverwaltung(parent); };
    haus.Drucken = [](QWidget* parent, const QStringList& freiCaptions) { HausDatenblaetterDrucken(parent, freiCaptions); };
    // The arguments change places: liste 3, knr 120, onr 7 become ShowListenDialog(0, 3, 7, 120,
    // -1). The call site is tested at the time of the call, so it may be set later than this
    // callback.
    TEStammDlg::aktionen().KontoListe = [&main](int liste, int knr, int onr) {
        if (main.callSites.ShowListenDialog)
            main.callSites.ShowListenDialog(0, liste, onr, knr, -1);
    };
}

} // namespace kovaro
