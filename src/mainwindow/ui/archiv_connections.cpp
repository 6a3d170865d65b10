/*
 * Fills the equipment dialog's preview hooks so that its calls share one window, created on first
 * use and then reloaded or shown again.
 */
#include "mainwindow/ui/archiv_connections.h"

#include "documents/ui/doc_preview.h"
#include "foundation/settings.h"
#include "masterdata/ui/lieg_ed_dlg.h"

#include <QCoreApplication>
#include <QPointer>

namespace kovaro {

namespace {

/// The one preview of the program, made by the first call that needs it.
QPointer<TDocPreview>& archivVorschau()
{
    static QPointer<TDocPreview> vorschau;
    return vorschau;
}

TDocPreview& archivDocPreview()
{
    QPointer<TDocPreview>& vorschau = archivVorschau();
    if (!vorschau) {
        vorschau = new TDocPreview(iniPath(ini::KovaIni));
        // QPointer doesn't own the parentless window, so it is deleted here while the application
        // object still exists; deleting null is harmless if it has already gone.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete archivVorschau().data(); });
    }
    return *vorschau;
}

} // namespace

void ConnectArchiv(TMain& /*main*/)
{
    GeraeteCallSites& sites = TLiegEdDlg::callSites();
    sites.VorschauZeigen = [](QWidget* dialog, const QString& pfad, const QString& titel, int breite) {
        TDocPreview& preview = archivDocPreview();
        preview.Datei = pfad;
        // An open preview only reloads the new path; breite and the dialog's position count only
        // when it is hidden.
        if (preview.isVisible()) {
            preview.ladeDatei();
        } else {
            preview.Breite = breite;
            preview.ShowNextTo(dialog, dialog ? dialog->x() : 0, dialog ? dialog->y() : 0);
        }
        preview.setWindowTitle(titel);
    };
    sites.VorschauSchliessen = [] {
        // Reads the pointer directly, since archivDocPreview() would create a window just to hide
        // it.
        if (TDocPreview* vorschau = archivVorschau())
            vorschau->hide();
    };
}

} // namespace kovaro
