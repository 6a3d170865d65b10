/*
 * Runs the house commands: each opens a modal dialog, takes its result through variables and
 * flags, and then brings the main window up to date. Creating and copying share one path that
 * counts the houses, selects the new one and reloads the lists. Editing reloads the current house
 * instead and reacts to what the dialog reports as changed. The repair run is reached through a
 * shared hook that another connection fills, so these commands also work while it is empty.
 */
#include "mainwindow/ui/masterdata_connections.h"

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"

namespace kovaro {

MasterDataCallSites& masterDataCallSites()
{
    // Created at the first call and shared from then on, so connections can fill the hooks in
    // whatever order they run.
    static MasterDataCallSites sites;
    return sites;
}

namespace {

void reparatur(int onr)
{
    // An empty hook means no repair run; calling it unchecked would throw std::bad_function_call.
    if (masterDataCallSites().ReparaturLauf)
        masterDataCallSites().ReparaturLauf(onr);
}

/// The new house becomes the current one and shows in the lists.
void neuesHausZeigen(TMain& main, int onr)
{
    // Counting comes first because it can itself move the current house; the selection after it
    // then decides.
    main.CountHaeuser();
    main.SelectHaus(onr, true);
    main.ReloadListen();
}

void neuesHaus(TMain& main)
{
    // The proposed number only prefills the dialog; the house is shown only when the dialog
    // reports it as created.
    int nummer = VorschlagHausNr(MainConnection());
    QString kurz, lang;
    bool angelegt = false;
    {
        // The block destroys the dialog before the main window selects the house and reloads.
        THStammDlg dlg(&main);
        dlg.NewHaus(nummer, kurz, angelegt, lang);
    }
    if (angelegt)
        neuesHausZeigen(main, nummer);
}

void hausStammdaten(TMain& main)
{
    QString kurz, lang;
    bool artGeaendert = false, gespeichert = false, verwalterGeaendert = false, beginnGeaendert = false;
    {
        THStammDlg dlg(&main);
        dlg.EditHaus(Vars->AktObjekt, kurz, lang, artGeaendert, gespeichert);
        // These two results are members of the dialog, so they are copied before the block ends
        // and destroys it.
        verwalterGeaendert = dlg.VerwalterGeaendert;
        beginnGeaendert = dlg.BeginnGeaendert;
    }
    if (!gespeichert)
        return;
    // Comes before the reload below, so that what is read again already includes the repair.
    if (artGeaendert && Vars->Auswahl().Kontext().hausArt() > 0)
        Vars->RepairEigentuemerNull();
    // With the display limited to the manager's own houses, the edited one can drop out of the
    // lists after the reload; the message explains this beforehand.
    if (verwalterGeaendert && !Vars->AlleObjekteZeigen)
        MsgDlg(QStringLiteral("Sie haben für das aktuelle Objekt den Verwalter gewechselt. Es werden nur die Objekte des aktuellen "
                              "angemeldeten Verwalters angezeigt. Klicken Sie unten in der Statusleiste auf das Verwaltersymbol, "
                              "um den aktuell angemeldeten Verwalter zu wechseln."),
               mtInformation, 0, mbOK);
    // Forced, because the house number is the same as before and the changed data would otherwise
    // not be loaded again.
    main.SelectHaus(Vars->AktObjekt, true);
    main.ReloadListen();
    if (beginnGeaendert)
        reparatur(Vars->AktObjekt);
}

void hausKopieren(TMain& main)
{
    // Only an explicit Yes goes on; No or closing the message leaves everything as it is.
    if (MsgDlg(QStringLiteral("Sind Sie sicher, daß Sie ein neues Haus mit den Daten des Hauses %1 anlegen wollen?").arg(Vars->AktHausText),
               mtInformation, 15, mbYes | mbNo | mbHelp) != mrYes)
        return;
    const int vorschlag = VorschlagHausNr(MainConnection());
    int nummer = vorschlag;
    QString kurz, lang;
    bool angelegt = false;
    {
        THStammDlg dlg(&main);
        dlg.CopyHaus(Vars->AktObjekt, nummer, kurz, angelegt, lang);
    }
    if (angelegt)
        neuesHausZeigen(main, nummer);
    reparatur(vorschlag);
}

void musterkontenrahmen(TMain& main)
{
    TMKrListDlg dlg(&main);
    dlg.Verwalten = true;
    // The account picker may not exist; the list then keeps its own size and position.
    if (KtoAuswDlg) {
        // Where the account picker was last, so that editing a template opens over it.
        dlg.setGeometry(KtoAuswDlg->geometry());
        // The geometry alone does not carry the maximized state, so the flag is added to the state
        // the dialog already has.
        if (KtoAuswDlg->isMaximized())
            dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    }
    dlg.exec();
}

} // namespace

void ConnectMasterData(TMain& main)
{
    MainCommands& c = main.commands();
    c.setHandler(QStringLiteral("HNeuClick"), [&main] { neuesHaus(main); });
    c.setHandler(QStringLiteral("HStammdatenClick"), [&main] { hausStammdaten(main); });
    c.setHandler(QStringLiteral("Kopieren1Click"), [&main] { hausKopieren(main); });
    c.setHandler(QStringLiteral("Stammkonten1Click"), [&main] { musterkontenrahmen(main); });
}

} // namespace kovaro
