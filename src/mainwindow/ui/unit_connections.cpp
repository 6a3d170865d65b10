#include "mainwindow/ui/unit_connections.h"

#include "foundation/db/unit_of_work.h"
#include "foundation/haus_auswahl.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/main_befehle.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/ui/alt_p_list_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"

#include <QLabel>
#include <QLineEdit>

namespace kovaro {

UnitCallSites& unitCallSites()
{
    static UnitCallSites sites;
    return sites;
}

namespace {

void unitGehezu()
{
    if (Vars->GotoBefehl != -1 && unitCallSites().GotoBefehl)
        unitCallSites().GotoBefehl();
}

void neueEinheit(TMain& main)
{
    if (Vars->AktObjekt < 0 || Vars->AnzObjekte < 1)
        return;
    int nummer = VorschlagEinheitNr(MainConnection(), Vars->AktObjekt);
    bool angelegt = false;
    {
        TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText, &main);
        dlg.HausArt = Vars->Auswahl().Kontext().hausArt();
        angelegt = dlg.NewWohnung(nummer);
    }
    if (angelegt) {
        // The status bar counts the units of all real houses, not the current house's.
        if (Vars->AktObjekt < 997 && main.statusEinheiten())
            main.statusEinheiten()->setText(QStringLiteral("Einheiten: %1").arg(ZaehleEinheitenGesamt(MainConnection())));
        main.WhgMainEdit()->setText(main.ShowWohnungText(Vars->AktObjekt, Vars->AktEinheit));
        main.ReloadListen(Vars->AktEinheit);
        db::UnitOfWork einheit(MainConnection());
        einheit.hausGeaendert(Vars->AktObjekt);
        einheit.commit();
    }
    unitGehezu();
}

/// The unit dialog on main or sub-account `knr` as a go-to opens it: the unit's accounts, the side
/// shown first, a former person for a sub-account.
void gehezuKonto(TEStammDlg& dlg, int knr)
{
    if (knr > 199999) {
        dlg.EinheitNr = (knr - 200000) / 100;
        dlg.EigKNR = knr;
        dlg.BewKNR = knr - 100000;
        Vars->EStammSeite = 1;
    } else {
        dlg.EinheitNr = (knr - 100000) / 100;
        dlg.BewKNR = knr;
        dlg.EigKNR = knr + 100000;
        Vars->EStammSeite = 0;
    }
    dlg.Ehemalig = knr % 100 != 0;
}

void namenSucheNachDialog()
{
    if (Vars->NamenSucheNachDialog) {
        Vars->NamenSucheNachDialog = false;
        if (unitCallSites().NamenSuche)
            unitCallSites().NamenSuche();
    }
}

void einheitStammdaten(TMain& main)
{
    const int gemerkt = Vars->AktEinheit;
    const bool gehezuAktiv = main.GotoAktiv();
    bool geaendert = false;
    {
        TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText, &main);
        if (Vars->GotoBefehl == 22)
            dlg.BewNotebook->setCurrentIndex(3);
        if (gehezuAktiv) {
            dlg.HausArt = Vars->GetHausArt(Vars->AktObjekt);
            gehezuKonto(dlg, Vars->GotoKNR);
        } else {
            if (Vars->AktEinheit < 1)
                return;
            dlg.EinheitNr = Vars->AktEinheit;
            dlg.BewKNR = BewohnerKonto(Vars->AktEinheit);
            dlg.EigKNR = EigentuemerKonto(Vars->AktEinheit);
            dlg.HausArt = Vars->Auswahl().Kontext().hausArt();
            dlg.Ehemalig = false;
        }
        geaendert = dlg.EditWohnung(Vars->AktHausText);
    }
    if (geaendert || gehezuAktiv) {
        main.WhgMainEdit()->setText(main.ShowWohnungText(Vars->AktObjekt, gemerkt));
        main.ReloadListen(gemerkt);
        Vars->Auswahl().Aendern({.einheit = gemerkt});
        unitGehezu();
    } else {
        Vars->Auswahl().Aendern({.einheit = gemerkt});
    }
    namenSucheNachDialog();
}

} // namespace

void EinheitOeffnen(TMain& main, int onr, int knr)
{
    if (onr == Vars->AktObjekt) {
        Vars->GotoKNR = knr;
        Vars->GotoBefehl = 14;
        main.ExecuteGotoCommand();
        return;
    }
    const std::optional<HausKontext> haus = HausKontext::laden(MainConnection(), onr);
    if (!haus)
        return;
    Vars->GotoBefehl = -1;
    if (knr % 100 != 0) {
        QList<int> navigation;
        for (const FruehererBewohner& r : FruehereBewohnerLesen(MainConnection(), onr, knr))
            navigation << r.knr;
        int konto = knr;
        if (TAltPListDlg::OpenFormerOccupant(&main, konto, knr < 200000, navigation, onr, haus->langText()))
            Vars->GotoKNR = konto;
    } else {
        TEStammDlg dlg(onr, haus->langText(), &main);
        dlg.HausArt = haus->hausArt();
        gehezuKonto(dlg, knr);
        dlg.EditWohnung(dlg.HausText);
    }
    // A go-to the dialog asked for (an account sheet, a letter) opens in the house it belongs to.
    if (Vars->GotoBefehl > 0) {
        main.SelectHaus(onr, false);
        main.ExecuteGotoCommand();
    }
    namenSucheNachDialog();
}

void ConnectUnits(TMain& main)
{
    main.commands().setHandler(QStringLiteral("WNeuanlegenClick"), [&main] { neueEinheit(main); });
    main.commands().setHandler(QStringLiteral("WStammdatenClick"), [&main] { einheitStammdaten(main); });
}

} // namespace kovaro
