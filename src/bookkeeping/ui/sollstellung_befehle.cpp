/*
 * Connects two commands to the manual target-posting dialog. Both run the same function and differ
 * only in the flag they pass: it presets an account, runs the dialog, refreshes the last postings
 * and, if a go-to command is pending after acceptance, moves on to the dialog's house and unit
 * before executing it.
 */
#include "bookkeeping/ui/sollstellung_befehle.h"

#include "bookkeeping/ui/man_soll_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"

namespace kovaro {

SollstellungCallSites& sollstellungCallSites()
{
    static SollstellungCallSites sites;
    return sites;
}

namespace {

void manuelleSollstellung(QWidget* fenster, const SollstellungsAufrufe& aufrufe, bool gn)
{
    // The account the main window shows in its go-to chain, else the current unit's.
    const int hausArt = Vars->GetHausArt(Vars->AktObjekt);
    const bool gotoAktiv = aufrufe.GotoAktiv && aufrufe.GotoAktiv();
    // Unit times 100 on a base set by the house kind: unit 12 gives 201200 for kind 1, otherwise
    // 101200.
    const int konto = gotoAktiv ? Vars->GotoKNR : Vars->AktEinheit * 100 + (hausArt == 1 ? 200000 : 100000);
    TManSollDlg dlg(gn, konto, fenster);
    dlg.Ueberweisung = sollstellungCallSites().Ueberweisung;
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Comes before the acceptance check, so a positive result is refreshed even after a cancel.
    if (dlg.Ergebnis() > 0)
        Vars->RefreshLetzteBuchungen({}, dlg.Ergebnis(), 0);
    if (!ok || Vars->GotoBefehl <= 0)
        return;
    if (aufrufe.HausWaehlen)
        aufrufe.HausWaehlen(dlg.Haus(), dlg.Enr);
    Vars->Auswahl().Aendern({.einheit = dlg.Enr});
    if (sollstellungCallSites().ExecuteGotoCommand)
        sollstellungCallSites().ExecuteGotoCommand();
}

} // namespace

void RegistriereSollstellungsBefehle(CommandRegistry& c, QWidget* fenster, SollstellungsAufrufe aufrufe)
{
    c.setHandler(QStringLiteral("NormaleVorauszahlung1Click"),
                 [fenster, aufrufe] { manuelleSollstellung(fenster, aufrufe, false); });
    c.setHandler(QStringLiteral("GuthabenNachzahlung1Click"),
                 [fenster, aufrufe] { manuelleSollstellung(fenster, aufrufe, true); });
}

} // namespace kovaro
