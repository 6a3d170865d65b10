/*
 * Carries out the menu commands for units, former occupants and meters. A typical command checks
 * the current selection in `Vars`, runs a modal dialog, and then has the main window refresh
 * itself through the `EinheitAufrufe` callbacks. Dialogs leave follow-up requests in `Vars`, such
 * as `GotoBefehl` or `NamenSucheNachDialog`, and these are carried out only after the dialog
 * object is gone. Callbacks may be empty, so each is tested before it is called.
 */
#include "masterdata/ui/einheit_befehle.h"

#include "foundation/db/unit_of_work.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "foundation/wait_cursor.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/ui/alt_p_list_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/z_namen_dlg.h"

#include <QTabWidget>

namespace kovaro {

UnitCallSites& unitCallSites()
{
    // One table for the whole program, created on the first call with both functions empty, which
    // is why callers test them first.
    static UnitCallSites sites;
    return sites;
}

// Account numbers hold the side, the unit and a two-digit sub-account. 200305 gives unit (200305 -
// 200000) / 100 = 3, owner account 200305 and occupant account 100305; its remainder 5 marks a
// former person. 100400 gives unit 4 with occupant account 100400 and owner account 200400, and
// its remainder 0 means the current one. The two sides of a unit always lie 100000 apart.
void EinheitGehezuKonto(TEStammDlg& dlg, int knr)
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

void NamenSucheNachDialog()
{
    if (Vars->NamenSucheNachDialog) {
        // Cleared before the call, so the request runs once and a new one raised during the search
        // is kept.
        Vars->NamenSucheNachDialog = false;
        if (unitCallSites().NamenSuche)
            unitCallSites().NamenSuche();
    }
}

bool ZaehlerHausVorhanden()
{
    if (Vars->AnzObjekte > 0 && Vars->AktObjekt >= 0)
        return true;
    MsgDlg(QStringLiteral("Noch kein Haus angelegt."), mtInformation, 0, mbOK);
    return false;
}

namespace {

void unitGehezu()
{
    // -1 stands for no request.
    if (Vars->GotoBefehl != -1 && unitCallSites().GotoBefehl)
        unitCallSites().GotoBefehl();
}

void neueEinheit(QWidget* fenster, const EinheitAufrufe& aufrufe)
{
    if (Vars->AktObjekt < 0 || Vars->AnzObjekte < 1)
        return;
    int nummer = VorschlagEinheitNr(MainConnection(), Vars->AktObjekt);
    // The inner block destroys the dialog before the main window is refreshed or a go-to opens
    // other windows.
    bool angelegt = false;
    {
        TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText, fenster);
        dlg.HausArt = Vars->Auswahl().Kontext().hausArt();
        angelegt = dlg.NewWohnung(nummer);
    }
    if (angelegt) {
        // The status bar counts the units of all real houses, not the current house's.
        if (Vars->AktObjekt < 997 && aufrufe.EinheitenZaehlen)
            aufrufe.EinheitenZaehlen();
        if (aufrufe.EinheitZeigen)
            aufrufe.EinheitZeigen(Vars->AktObjekt, Vars->AktEinheit);
        if (aufrufe.ListenNeuLaden)
            aufrufe.ListenNeuLaden(Vars->AktEinheit);
        db::UnitOfWork einheit(MainConnection());
        einheit.hausGeaendert(Vars->AktObjekt);
        einheit.commit();
    }
    // Runs after a cancelled dialog too, since a go-to request does not depend on a unit having
    // been created.
    unitGehezu();
}

void einheitStammdaten(QWidget* fenster, const EinheitAufrufe& aufrufe)
{
    // Remembered before the dialog runs, so the selection returns to this unit whatever
    // `AktEinheit` holds afterwards.
    const int gemerkt = Vars->AktEinheit;
    const bool gehezuAktiv = aufrufe.GotoAktiv && aufrufe.GotoAktiv();
    bool geaendert = false;
    {
        TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText, fenster);
        // A pending go-to command 22 opens the notebook on its fourth page, index 3.
        if (Vars->GotoBefehl == 22)
            dlg.BewNotebook->setCurrentIndex(3);
        if (gehezuAktiv) {
            dlg.HausArt = Vars->GetHausArt(Vars->AktObjekt);
            EinheitGehezuKonto(dlg, Vars->GotoKNR);
        } else {
            // Without a go-to there must be a current unit; unit numbers below 1 count as none,
            // and the command ends with the selection untouched.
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
    // A go-to refreshes the views even when nothing was edited, because the dialog may have shown
    // a different unit from the one selected.
    if (geaendert || gehezuAktiv) {
        if (aufrufe.EinheitZeigen)
            aufrufe.EinheitZeigen(Vars->AktObjekt, gemerkt);
        if (aufrufe.ListenNeuLaden)
            aufrufe.ListenNeuLaden(gemerkt);
        Vars->Auswahl().Aendern({.einheit = gemerkt});
        unitGehezu();
    } else {
        Vars->Auswahl().Aendern({.einheit = gemerkt});
    }
    NamenSucheNachDialog();
}

/// A go-to command the unit dialog left behind is carried out once the list is closed.
void fruehereGehezu(const EinheitAufrufe& aufrufe)
{
    if (Vars->GotoBefehl > 0 && aufrufe.Gehezu)
        aufrufe.Gehezu();
}

void fruehere(QWidget* fenster, const EinheitAufrufe& aufrufe, bool bewohner)
{
    if (Vars->AktObjekt < 0 || Vars->AnzObjekte < 1)
        return;
    // Drops any older request, so that only one raised while the list is open is carried out
    // afterwards.
    Vars->GotoBefehl = -1;
    {
        TAltPListDlg dlg(fenster);
        dlg.Bewohner = bewohner;
        dlg.exec();
    }
    if (aufrufe.ListenNeuLaden)
        aufrufe.ListenNeuLaden(Vars->AktEinheit);
    fruehereGehezu(aufrufe);
}

void zaehlerstaendeVortragen()
{
    // Both questions must be answered with yes; any other answer ends the command before a reading
    // is changed.
    if (MsgDlg(QStringLiteral("Sie sollten die Zählerstände für ein neues Abrechnungsjahr erst vortragen, wenn Sie die "
                              "Nebenkostenabrechnung/Hausgeldabrechnung/Wirtschaftsplan für das aktuelle Abrechnungsjahr "
                              "fertig erstellt haben. Fortfahren?"),
               mtConfirmation, 0, mbYes | mbNo) != mrYes)
        return;
    if (MsgDlg(QStringLiteral("Diese Funktion setzt den Zähler-Endstand als Zähler-Anfangsstand für ein neues "
                              "Abrechnungsjahr für alle aktuellen Bewohner/Eigentümer und alle Zähler. Vortrag durchführen?"),
               mtConfirmation, 0, mbYes | mbNo) != mrYes)
        return;
    {
        // `wait` lives only in this block, so it is gone before the closing message appears.
        WaitCursor wait;
        Main_DM->CarryZaehlerstaende();
    }
    MsgDlg(QStringLiteral("Zählerstände wurden vorgetragen."), mtInformation, 0, mbOK);
}

} // namespace

// Each handler that needs the callbacks keeps its own copy of `aufrufe`, so the caller's object
// may go away. `fenster` is captured as a plain pointer and must live as long as the handlers can
// be called.
void RegistriereEinheitBefehle(CommandRegistry& c, QWidget* fenster, EinheitAufrufe aufrufe)
{
    c.setHandler(QStringLiteral("WNeuanlegenClick"), [fenster, aufrufe] { neueEinheit(fenster, aufrufe); });
    c.setHandler(QStringLiteral("WStammdatenClick"), [fenster, aufrufe] { einheitStammdaten(fenster, aufrufe); });
    c.setHandler(QStringLiteral("AlterBewohner1Click"), [fenster, aufrufe] { fruehere(fenster, aufrufe, true); });
    c.setHandler(QStringLiteral("AlterEigentmer1Click"), [fenster, aufrufe] { fruehere(fenster, aufrufe, false); });
    c.setHandler(QStringLiteral("Zhlernamen1Click"), [fenster] {
        if (ZaehlerHausVorhanden())
            ZaehlerNamenBearbeiten(fenster, false, Vars->AktObjekt);
    });
    c.setHandler(QStringLiteral("Zhlerstndevortragen1Click"), zaehlerstaendeVortragen);
}

} // namespace kovaro
