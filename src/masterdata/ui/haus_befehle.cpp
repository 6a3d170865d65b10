/*
 * Opens the house dialogs and then brings the rest of the program in line with their result.
 * RegistriereHausBefehle binds five command names to the functions above it, which take the
 * current house from Vars or have the dialog make a new one. Follow-up work goes through
 * callbacks, and an empty one is skipped. The HausAufrufe are copied at registration and must be
 * filled by then, while masterDataCallSites() is looked up at each run and may be connected later.
 */
#include "masterdata/ui/haus_befehle.h"

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "foundation/wait_cursor.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"

namespace kovaro {

MasterDataCallSites& masterDataCallSites()
{
    // One instance serves the whole program and is made on the first call. Callers get a
    // reference, so a ReparaturLauf assigned through it counts for later commands.
    static MasterDataCallSites sites;
    return sites;
}

namespace {

void reparatur(int onr)
{
    if (masterDataCallSites().ReparaturLauf)
        masterDataCallSites().ReparaturLauf(onr);
}

/// The new house becomes the current one and shows in the lists.
void neuesHausZeigen(const HausAufrufe& aufrufe, int onr)
{
    // The order matters: the lists reopen on the current house, so HausWaehlen has to run before
    // ListenNeuLaden.
    if (aufrufe.HaeuserZaehlen)
        aufrufe.HaeuserZaehlen();
    if (aufrufe.HausWaehlen)
        aufrufe.HausWaehlen(onr);
    if (aufrufe.ListenNeuLaden)
        aufrufe.ListenNeuLaden();
}

void neuesHaus(QWidget* fenster, const HausAufrufe& aufrufe)
{
    int nummer = VorschlagHausNr(MainConnection());
    QString kurz, lang;
    bool angelegt = false;
    {
        // The inner block destroys the dialog before the main window switches houses. If angelegt
        // is still false afterwards, the window is left as it is.
        THStammDlg dlg(fenster);
        dlg.NewHaus(nummer, kurz, angelegt, lang);
    }
    if (angelegt)
        neuesHausZeigen(aufrufe, nummer);
}

void hausStammdaten(QWidget* fenster, const HausAufrufe& aufrufe)
{
    QString kurz, lang;
    bool artGeaendert = false, gespeichert = false, verwalterGeaendert = false, beginnGeaendert = false;
    {
        THStammDlg dlg(fenster);
        dlg.EditHaus(Vars->AktObjekt, kurz, lang, artGeaendert, gespeichert);
        // Both flags are members of the dialog, so they have to be copied out before the block
        // ends and destroys it.
        verwalterGeaendert = dlg.VerwalterGeaendert;
        beginnGeaendert = dlg.BeginnGeaendert;
    }
    if (!gespeichert)
        return;
    if (artGeaendert && Vars->Auswahl().Kontext().hausArt() > 0)
        Vars->RepairEigentuemerNull();
    if (verwalterGeaendert && !Vars->AlleObjekteZeigen)
        MsgDlg(QStringLiteral("Sie haben für das aktuelle Objekt den Verwalter gewechselt. Es werden nur die Objekte des aktuellen "
                              "angemeldeten Verwalters angezeigt. Klicken Sie unten in der Statusleiste auf das Verwaltersymbol, "
                              "um den aktuell angemeldeten Verwalter zu wechseln."),
               mtInformation, 0, mbOK);
    if (aufrufe.HausWaehlen)
        aufrufe.HausWaehlen(Vars->AktObjekt);
    if (aufrufe.ListenNeuLaden)
        aufrufe.ListenNeuLaden();
    if (beginnGeaendert)
        reparatur(Vars->AktObjekt);
}

void hausKopieren(QWidget* fenster, const HausAufrufe& aufrufe)
{
    // Any answer but Yes ends the command before a house number is fetched.
    if (MsgDlg(QStringLiteral("Sind Sie sicher, daß Sie ein neues Haus mit den Daten des Hauses %1 anlegen wollen?").arg(Vars->AktHausText),
               mtInformation, 15, mbYes | mbNo | mbHelp) != mrYes)
        return;
    const int vorschlag = VorschlagHausNr(MainConnection());
    int nummer = vorschlag;
    QString kurz, lang;
    bool angelegt = false;
    {
        THStammDlg dlg(fenster);
        dlg.CopyHaus(Vars->AktObjekt, nummer, kurz, angelegt, lang);
    }
    if (angelegt)
        neuesHausZeigen(aufrufe, nummer);
    reparatur(vorschlag);
}

void musterkontenrahmen(QWidget* fenster)
{
    TMKrListDlg dlg(fenster);
    dlg.Verwalten = true;
    if (KtoAuswDlg) {
        // Where the account picker was last, so that editing a template opens over it.
        dlg.setGeometry(KtoAuswDlg->geometry());
        // The geometry alone would give a window of the full size that is not in the maximized
        // state, so the state is carried over separately.
        if (KtoAuswDlg->isMaximized())
            dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    }
    dlg.exec();
}

void hausanteile()
{
    {
        // The block ends the wait cursor before the message box opens.
        WaitCursor wait;
        if (Main_DM->RecalcGesamtAnteile)
            Main_DM->RecalcGesamtAnteile(Vars->AktObjekt);
    }
    MsgDlg(QStringLiteral("Hausanteile für das aktuell ausgewählte Haus %1 wurden aktualisiert.").arg(Vars->AktObjekt),
           mtInformation, 0, mbOK);
}

} // namespace

void RegistriereHausBefehle(CommandRegistry& c, QWidget* fenster, HausAufrufe aufrufe)
{
    // The handlers run long after this function has returned, so they hold their own copy of
    // aufrufe. Of fenster they hold only the pointer, so the window must outlive them.
    c.setHandler(QStringLiteral("HNeuClick"), [fenster, aufrufe] { neuesHaus(fenster, aufrufe); });
    c.setHandler(QStringLiteral("HStammdatenClick"), [fenster, aufrufe] { hausStammdaten(fenster, aufrufe); });
    c.setHandler(QStringLiteral("Kopieren1Click"), [fenster, aufrufe] { hausKopieren(fenster, aufrufe); });
    c.setHandler(QStringLiteral("Stammkonten1Click"), [fenster] { musterkontenrahmen(fenster); });
    c.setHandler(QStringLiteral("Gesamtanteileaddieren1Click"), hausanteile);
}

} // namespace kovaro
