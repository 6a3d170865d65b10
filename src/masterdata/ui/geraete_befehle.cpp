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

// The list with its record dialog, on the current house and all of its units.
void geraeteverwaltung(QWidget* parent)
{
    TLiegListDlg liste(parent);
    TLiegEdDlg ed(&liste, parent);
    liste.setEdDlg(&ed);
    liste.Onr = Vars->AktObjekt;
    liste.Enr = -1;
    liste.exec();
}

} // namespace

void RegistriereGeraeteBefehle(CommandRegistry& befehle, QWidget* fenster,
                               std::function<void(int gruppe, int listIndex, int haus, int kontoNr, int bankNr)> listenDialog)
{
    befehle.setHandler(QStringLiteral("Gerteverwaltung1Click"), [fenster] { geraeteverwaltung(fenster); });
    HStammCallSites& haus = THStammDlg::callSites();
    haus.Geraeteverwaltung = [](QWidget* parent) { geraeteverwaltung(parent); };
    haus.Drucken = [](QWidget* parent, const QStringList& freiCaptions) { HausDatenblaetterDrucken(parent, freiCaptions); };
    TEStammDlg::aktionen().KontoListe = [listenDialog](int liste, int knr, int onr) {
        if (listenDialog)
            listenDialog(0, liste, onr, knr, -1);
    };
}

} // namespace kovaro
