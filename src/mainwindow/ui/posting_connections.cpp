#include "mainwindow/ui/posting_connections.h"

#include "bookkeeping/buchen_formular.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"

#include <QStackedWidget>

namespace kovaro {

void BuchenDialogAusfuehren(TBuchenDlg& dlg, bool opModus)
{
    BuchenAktion = 0;
    dlg.OPModus = opModus;
    dlg.ShowBuchen();
    while (BuchenAktion == BuchenAktionAendern) {
        const int ansicht = dlg.Ansicht();
        const bool opSeite = dlg.Notebook1->currentIndex() == 1;
        dlg.EditBuchung(dlg.AenderungsBnr);
        BuchenAktion = 0;
        dlg.ResetToNewBuchung(ansicht);
        dlg.OPModus = opSeite;
        dlg.ShowBuchen();
    }
    if (BuchungsansichtAktualisieren)
        BuchungsansichtAktualisieren();
}

namespace {

void buchen(TMain& main, bool opModus)
{
    TBuchenDlg dlg(&main);
    BuchenDialogAusfuehren(dlg, opModus);
}

} // namespace

void ConnectBuchen(TMain& main)
{
    MainCommands& c = main.commands();
    c.setHandler(QStringLiteral("BEinAusClick"), [&main] { buchen(main, false); });
    c.setHandler(QStringLiteral("dxBarButtonQuickBuchenClick"), [&main] { buchen(main, false); });
    c.setHandler(QStringLiteral("ASollstBuchenClick"), [&main] { buchen(main, true); });
    // "Buchung ändern" of the postings view: the change layout of the posting dialog.
    main.callSites.EditBuchung = [&main](int bnr) {
        TBuchenDlg dlg(&main);
        return dlg.EditBuchung(bnr);
    };
}

} // namespace kovaro
