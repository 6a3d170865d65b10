/*
 * Fills the account picker's maintenance hooks, and does nothing while no picker exists, so the
 * picker has to be created first.
 */
#include "mainwindow/ui/chart_connections.h"

#include "bookkeeping/ui/konten_pflege_befehle.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "masterdata/ui/kontakt_befehle.h"
#include "masterdata/ui/mkr_list_dlg.h"

namespace kovaro {

void ConnectKontenrahmen(TMain& /*main*/)
{
    if (!KtoAuswDlg)
        return;
    KontenPflegeAufrufe aufrufe;
    aufrufe.MusterWaehlen = [](QWidget* parent) -> std::optional<int> {
        TMKrListDlg liste(parent);
        // The list serves only for choosing here. Cancelling returns no value, which keeps it
        // apart from any template number.
        liste.Verwalten = false;
        liste.Vorbereiten();
        if (liste.exec() != QDialog::Accepted)
            return std::nullopt;
        return liste.MKRNR;
    };
    aufrufe.LieferantNeu = LieferantNeuAnlegen;
    InstallKontenPflege(*KtoAuswDlg, std::move(aufrufe));
}

} // namespace kovaro
