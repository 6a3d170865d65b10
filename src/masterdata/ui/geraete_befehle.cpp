/*
 * Connects the equipment list, the house data sheets and the account lists to the command registry
 * and to the static hooks of the house and unit dialogs, which hold for all instances of them.
 */
#include "masterdata/ui/geraete_befehle.h"

#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lieg_ed_dlg.h"
#include "masterdata/ui/lieg_list_dlg.h"
#include "masterdata/ui/stamm_blaetter.h"

namespace kovaro {

namespace {

// The list with its record dialog, on house `onr` and all of its units.
void geraeteverwaltung(QWidget* parent, int onr)
{
    TLiegListDlg liste(parent);
    TLiegEdDlg ed(&liste, parent);
    // The two dialogs point at each other; `ed` is declared second and so destroyed first.
    liste.setEdDlg(&ed);
    liste.Onr = onr;
    liste.Enr = -1;
    liste.exec();
}

} // namespace

void RegistriereGeraeteBefehle(CommandRegistry& befehle, QWidget* fenster,
                               std::function<void(int gruppe, int listIndex, int haus, int kontoNr, int bankNr)> listenDialog)
{
    // AktObjekt is read at the click, so the command follows the current house.
    befehle.setHandler(QStringLiteral("Gerteverwaltung1Click"), [fenster] { geraeteverwaltung(fenster, Vars->AktObjekt); });
    HStammCallSites& haus = THStammDlg::callSites();
    haus.Geraeteverwaltung = [](QWidget* parent, int onr) { geraeteverwaltung(parent, onr); };
    haus.Drucken = [](QWidget* parent, int onr, const QString& hausText, const QStringList& freiCaptions) {
        HausDatenblaetterDrucken(parent, onr, hausText, freiCaptions);
    };
    // The hook passes account before house, `listenDialog` expects house before account.
    TEStammDlg::aktionen().KontoListe = [listenDialog](int liste, int knr, int onr) {
        if (listenDialog)
            listenDialog(0, liste, onr, knr, -1);
    };
}

} // namespace kovaro
