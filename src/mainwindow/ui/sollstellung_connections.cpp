#include "mainwindow/ui/sollstellung_connections.h"

#include "bookkeeping/ui/man_soll_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"

namespace kovaro {

SollstellungCallSites& sollstellungCallSites()
{
    static SollstellungCallSites sites;
    return sites;
}

namespace {

void manuelleSollstellung(TMain& main, bool gn)
{
    // The account the main window shows in its go-to chain, else the current unit's.
    const int hausArt = Vars->GetHausArt(Vars->AktObjekt);
    const int konto = main.GotoAktiv() ? Vars->GotoKNR : Vars->AktEinheit * 100 + (hausArt == 1 ? 200000 : 100000);
    TManSollDlg dlg(gn, konto, &main);
    dlg.Ueberweisung = sollstellungCallSites().Ueberweisung;
    const bool ok = dlg.exec() == QDialog::Accepted;
    if (dlg.Ergebnis() > 0)
        Vars->RefreshLetzteBuchungen({}, dlg.Ergebnis(), 0);
    if (!ok || Vars->GotoBefehl <= 0)
        return;
    main.SelectHaus(dlg.Haus(), false, dlg.Enr);
    Vars->Auswahl().Aendern({.einheit = dlg.Enr});
    if (sollstellungCallSites().ExecuteGotoCommand)
        sollstellungCallSites().ExecuteGotoCommand();
}

} // namespace

void ConnectSollstellungen(TMain& main)
{
    main.commands().setHandler(QStringLiteral("NormaleVorauszahlung1Click"), [&main] { manuelleSollstellung(main, false); });
    main.commands().setHandler(QStringLiteral("GuthabenNachzahlung1Click"), [&main] { manuelleSollstellung(main, true); });
}

} // namespace kovaro
