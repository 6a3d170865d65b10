/*
 * Connects the main window's posting commands to a posting dialog made for each command, and runs
 * it until it closes without a change request. Such a request arrives in BuchenAktion: the loop
 * edits the posting, resets the dialog and shows it again. The two function-local statics hold
 * hooks that others may assign.
 */
#include "bookkeeping/ui/buchen_befehle.h"

#include "bookkeeping/buchen_formular.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/ui/command_registry.h"

#include <QStackedWidget>

namespace kovaro {

std::function<bool(TBuchenDlg&, const UeberweisungsVorgabe&)>& BuchenUeberweisungDialog()
{
    static std::function<bool(TBuchenDlg&, const UeberweisungsVorgabe&)> dialog;
    return dialog;
}

std::function<void(TBuchenDlg&)>& BuchenDlgErweitern()
{
    static std::function<void(TBuchenDlg&)> erweitern;
    return erweitern;
}

void BuchenDialogAusfuehren(TBuchenDlg& dlg, bool opModus)
{
    BuchenAktion = 0;
    dlg.OPModus = opModus;
    dlg.ShowBuchen();
    while (BuchenAktion == BuchenAktionAendern) {
        // View and page are noted before the edit, so the dialog can reopen as the user left it
        // whatever the edit does to them.
        const int ansicht = dlg.Ansicht();
        const bool opSeite = dlg.Notebook1->currentIndex() == 1;
        dlg.EditBuchung(dlg.AenderungsBnr);
        // Cleared before the dialog is shown again; a request left standing would repeat the loop.
        BuchenAktion = 0;
        dlg.ResetToNewBuchung(ansicht);
        dlg.OPModus = opSeite;
        dlg.ShowBuchen();
    }
    if (BuchungsansichtAktualisieren)
        BuchungsansichtAktualisieren();
}

namespace {

void buchen(QWidget* fenster, bool opModus)
{
    TBuchenDlg dlg(fenster);
    BuchenDialogAusfuehren(dlg, opModus);
}

} // namespace

void RegistriereBuchenBefehle(CommandRegistry& c, QWidget* fenster)
{
    c.setHandler(QStringLiteral("BEinAusClick"), [fenster] { buchen(fenster, false); });
    c.setHandler(QStringLiteral("dxBarButtonQuickBuchenClick"), [fenster] { buchen(fenster, false); });
    c.setHandler(QStringLiteral("ASollstBuchenClick"), [fenster] { buchen(fenster, true); });
}

} // namespace kovaro
