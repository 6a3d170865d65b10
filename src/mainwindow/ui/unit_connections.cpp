/*
 * Opens a unit or former person by account number and registers the unit commands with callbacks
 * into the main window. Go-to requests travel through shared state: `Vars->GotoKNR` holds the
 * account, `Vars->GotoBefehl` the code, and `ExecuteGotoCommand` is called afterwards to carry
 * them out.
 */
#include "mainwindow/ui/unit_connections.h"

#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/main_befehle.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/ui/alt_p_list_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"

#include <QLabel>
#include <QLineEdit>

namespace kovaro {

void EinheitOeffnen(TMain& main, int onr, int knr)
{
    if (onr == Vars->AktObjekt) {
        Vars->GotoKNR = knr;
        Vars->GotoBefehl = 14;
        main.ExecuteGotoCommand();
        return;
    }
    const std::optional<HausKontext> haus = HausKontext::laden(MainConnection(), onr);
    // A house that cannot be loaded ends the call silently, before the go-to state is touched.
    if (!haus)
        return;
    // Cleared so that the check after the dialog reacts only to a go-to requested while it was
    // open.
    Vars->GotoBefehl = -1;
    // The last two digits decide: 100503 is a sub-account and opens the former person, 100500 a
    // main account and opens the unit.
    if (knr % 100 != 0) {
        QList<int> navigation;
        for (const FruehererBewohner& r : FruehereBewohnerLesen(MainConnection(), onr, knr))
            navigation << r.knr;
        int konto = knr;
        // Accounts below 200000 belong to occupants, the others to owners. `GotoKNR` changes only
        // when the dialog returns true.
        if (TAltPListDlg::OpenFormerOccupant(&main, konto, knr < 200000, navigation, onr, haus->langText()))
            Vars->GotoKNR = konto;
    } else {
        TEStammDlg dlg(onr, haus->langText(), &main);
        dlg.HausArt = haus->hausArt();
        EinheitGehezuKonto(dlg, knr);
        dlg.EditWohnung(dlg.HausText);
    }
    // A go-to the dialog asked for (an account sheet, a letter) opens in the house it belongs to.
    if (Vars->GotoBefehl > 0) {
        main.SelectHaus(onr, false);
        main.ExecuteGotoCommand();
    }
    NamenSucheNachDialog();
}

void ConnectUnits(TMain& main)
{
    RegistriereEinheitBefehle(main.commands().registry(), &main,
                              {.GotoAktiv = [&main] { return main.GotoAktiv(); },
                               .EinheitenZaehlen =
                                   [&main] {
                                       // Without the label the count is not even queried.
                                       if (main.statusEinheiten())
                                           main.statusEinheiten()->setText(
                                               QStringLiteral("Einheiten: %1").arg(ZaehleEinheitenGesamt(MainConnection())));
                                   },
                               .EinheitZeigen =
                                   [&main](int onr, int enr) { main.WhgMainEdit()->setText(main.ShowWohnungText(onr, enr)); },
                               .ListenNeuLaden = [&main](int enr) { main.ReloadListen(enr); },
                               .Gehezu = [&main] { main.ExecuteGotoCommand(); }});
}

} // namespace kovaro
