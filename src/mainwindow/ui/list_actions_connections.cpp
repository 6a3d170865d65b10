/*
 * Fills the hooks through which the lists page reaches dialogs and bookkeeping functions. Hooks
 * that work without a main window are set first, then comes the null check, then those that
 * capture the window; a later call with a window completes an earlier one without.
 */
#include "mainwindow/ui/list_actions_connections.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/unit_connections.h"
#include "reports/ui/haus_ext_ausw_dlg.h"
#include "reports/ui/listen_aktionen.h"
#include "reports/ui/listen_form.h"

#include <QApplication>

namespace kovaro {

void InstallListenAktionen(TMain* main)
{
    ListenAufrufe& l = ListenCallSites();
    l.HausExtAuswahl = []() -> std::optional<std::pair<QStringList, bool>> {
        THausExtAuswDlg dlg(QApplication::activeWindow());
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::pair<QStringList, bool>{dlg.Ausgewaehlt(), dlg.AlleGewaehlt()};
    };

    ListenAktionsAufrufe& a = ListenAktionsCallSites();
    a.EditBuchung = [](QDialog& dlg, int bnr) {
        auto* buchen = qobject_cast<TBuchenDlg*>(&dlg);
        // -1 when the dialog passed in is no TBuchenDlg.
        return buchen ? buchen->EditBuchung(bnr) : -1;
    };
    a.DeleteBuchung = [](int nummer, bool sammler, Money betrag, bool still) {
        // Without DM_2 nothing is deleted and the result is false.
        return DM_2 && DM_2->DeleteBuchung(nummer, sammler, betrag, still);
    };
    a.SammlerZeigen = [](QWidget* parent, int lbnr) {
        TSLEVZeigForm viewer(parent);
        viewer.Lbnr = lbnr;
        viewer.BearbeitenAngeboten = true;
        viewer.ShowModal();
        // Read after ShowModal, so the caller gets whatever number the viewer holds at its end.
        return viewer.Lbnr;
    };
    if (!main)
        return;
    a.RefreshBuchungsansicht = [main] { main->RefreshBuchungsansicht(); };
    a.ExecuteGotoCommand = [main] { main->ExecuteGotoCommand(); };
    a.EinheitOeffnen = [main](int onr, int knr) { EinheitOeffnen(*main, onr, knr); };
    l.Stammdaten = [](TListenForm& page) { page.cxButtonBEStammdatenClick(); };
}

} // namespace kovaro
