#include "mainwindow/ui/chart_connections.h"

#include "bookkeeping/ui/konten_pflege_befehle.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"

namespace kovaro {

void ConnectKontenrahmen(TMain& /*main*/)
{
    if (!KtoAuswDlg)
        return;
    KontenPflegeAufrufe aufrufe;
    aufrufe.MusterWaehlen = [](QWidget* parent) -> std::optional<int> {
        TMKrListDlg liste(parent);
        liste.Verwalten = false;
        liste.Vorbereiten();
        if (liste.exec() != QDialog::Accepted)
            return std::nullopt;
        return liste.MKRNR;
    };
    // The contact dialog for a new supplier comes with the supplier master data; until then the
    // supplier branch of "&Neu" stays unavailable.
    InstallKontenPflege(*KtoAuswDlg, std::move(aufrufe));
}

} // namespace kovaro
