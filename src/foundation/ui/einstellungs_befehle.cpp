/*
 * Ties command names to the settings dialogs and acts on how each dialog ended. The handlers
 * capture `fenster` as a plain pointer, so the window must still exist whenever a command runs.
 * What reaches beyond a dialog is done by closing that window or through the callbacks, each of
 * which may be left empty.
 */
#include "foundation/ui/einstellungs_befehle.h"

#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "foundation/ui/verw_list_dlg.h"

#include <QCheckBox>

namespace kovaro {

namespace {

void verwalterDaten(QWidget* fenster)
{
    // The record is loaded afresh on each call; if there is none for the current manager, no
    // dialog opens.
    std::optional<ManagerRecord> record = Managers::load(MainConnection(), Vars->AktVerwalter);
    if (!record)
        return;
    TVerwDatenDlg dlg(fenster);
    dlg.Edit(*record, false);
}

void netzwerk(QWidget* fenster)
{
    TNetzIniDlg dlg(*Main_DM, fenster);
    if (dlg.ExecuteSettings() == TNetzIniDlg::ModalNo)
        fenster->close();
}

void voreinstellungen(const EinstellungsAufrufe& aufrufe)
{
    TListenEdDlg* dlg = ListenEdDlg();
    if (!dlg)
        return;
    dlg->Execute();
    if (aufrufe.WaehrungZeigen)
        aufrufe.WaehrungZeigen();
    // Both conditions must hold: a box ticked and then unticked again matches KlassikStil and
    // switches nothing. KlassikStil is set before the callback, which therefore sees the new
    // style.
    if (dlg->OberflaecheGeaendert && dlg->CheckBoxAlteOberflaeche->isChecked() != KlassikStil) {
        KlassikStil = dlg->CheckBoxAlteOberflaeche->isChecked();
        if (aufrufe.OberflaecheUmschalten)
            aufrufe.OberflaecheUmschalten();
    }
}

} // namespace

void RegistriereEinstellungsBefehle(CommandRegistry& c, QWidget* fenster, EinstellungsAufrufe aufrufe)
{
    c.setHandler(QStringLiteral("dxBarLargeButtonKennwortClick"), [fenster] { verwalterDaten(fenster); });
    c.setHandler(QStringLiteral("Netzwerk1Click"), [fenster] { netzwerk(fenster); });
    c.setHandler(QStringLiteral("Voreinstellungen2Click"), [aufrufe] { voreinstellungen(aufrufe); });
    // Tests only whether ListenEdDlg is set and does not call it.
    c.setAvailability(QStringLiteral("Voreinstellungen2Click"), [] { return bool(ListenEdDlg); });
}

void RegistriereVerwalterBefehl(CommandRegistry& c, QWidget* fenster, std::function<void()> anmelden)
{
    c.setHandler(QStringLiteral("VerwalterClick"), [fenster, anmelden] {
        TVerwListDlg dlg(fenster);
        dlg.setSelectionMode(false);
        const int result = dlg.Execute();
        // With any other result the user simply returns to the window.
        if (result == TVerwListDlg::ResultBeendet)
            fenster->close();
        else if (result == TVerwListDlg::ResultAnmelden && anmelden)
            anmelden();
    });
}

} // namespace kovaro
