/*
 * Installs three hooks that build a transfer dialog for each call. The list takes its mode from
 * the caller, the two prepared orders use `UebModus::Vorgabe`.
 */
#include "mainwindow/ui/ueberweisung_connections.h"

#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "payments/ui/u_liste_dlg.h"
#include "payments/ui/ueb_dlg.h"

namespace kovaro {

void ConnectUeberweisungen(TMain& main)
{
    // The opener makes the transfer dialog and the list, and releases both afterwards.
    main.callSites.ShowUeberweisungen = [&main](int mode) {
        TUebDlg ueb(UebModus(mode), &main);
        // The list is given `ueb`, so `ueb` is declared first and thus destroyed last.
        TUListeDlg liste(UebModus(mode), ueb, &main);
        (void)liste.Execute();
    };
    sollstellungCallSites().Ueberweisung = [&main](const UeberweisungsVorgabe& vorgabe) {
        TUebDlg ueb(UebModus::Vorgabe, &main);
        return ueb.NewTransfer(vorgabe);
    };
    BuchenUeberweisungDialog() = [](TBuchenDlg& buchen, const UeberweisungsVorgabe& vorgabe) {
        TUebDlg ueb(UebModus::Vorgabe, &buchen);
        // The posting dialog learns only yes or no: 0 or less becomes false, whereas the hook
        // above returns the result itself.
        return ueb.NewTransfer(vorgabe) > 0;
    };
}

} // namespace kovaro
