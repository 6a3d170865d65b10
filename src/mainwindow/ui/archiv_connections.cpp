#include "mainwindow/ui/archiv_connections.h"

#include "documents/ui/doc_preview.h"
#include "foundation/settings.h"
#include "masterdata/ui/lieg_ed_dlg.h"

#include <QCoreApplication>

namespace kovaro {

namespace {

TDocPreview& archivDocPreview()
{
    if (!DocPreview) {
        DocPreview = new TDocPreview(iniPath(ini::KovaIni));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete DocPreview; });
    }
    return *DocPreview;
}

} // namespace

void ConnectArchiv(TMain& /*main*/)
{
    GeraeteCallSites& sites = TLiegEdDlg::callSites();
    sites.VorschauZeigen = [](QWidget* dialog, const QString& pfad, const QString& titel, int breite) {
        TDocPreview& preview = archivDocPreview();
        preview.Datei = pfad;
        if (preview.isVisible()) {
            preview.ladeDatei();
        } else {
            preview.Breite = breite;
            preview.ShowNextTo(dialog, dialog ? dialog->x() : 0, dialog ? dialog->y() : 0);
        }
        preview.setWindowTitle(titel);
    };
    sites.VorschauSchliessen = [] {
        if (DocPreview)
            DocPreview->hide();
    };
}

} // namespace kovaro
