/*
 * Connects the portal functions to the hooks in `TVars`, so that callers reach the portal through
 * `vars` alone. `installPortalDienste` builds one launcher and stores the callbacks, which read
 * settings and program state when they are called, not when they are installed. The remaining
 * functions find the contract, as a local file or an address, and open it through the `OpenUrl`
 * hook or the desktop.
 */
#include "documents/ui/portal_dienste.h"

#include "documents/portal_einstellungen.h"
#include "documents/portal_kennung.h"
#include "documents/portal_start.h"
#include "documents/ui/wbz_log_in_dlg.h"
#include "foundation/colour_style.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace kovaro {

namespace {

// `vars` may be null; then, or when no hook is set, the desktop services open the URL.
void oeffnen(const TVars* vars, const QUrl& url)
{
    if (vars && vars->OpenUrl)
        vars->OpenUrl(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace

// The stored callbacks hold `vars` by reference, so it must outlive them and the launcher.
std::shared_ptr<PortalStart> installPortalDienste(TVars& vars, QWidget* dialogParent, ProgrammStarter starter)
{
    PortalStartDienste dienste;
    dienste.online = [&vars] { return vars.CheckOnline(); };
    // If the window is destroyed before the confirmation is asked for, this becomes null and the
    // dialog opens without a parent.
    QPointer<QWidget> parent(dialogParent);
    dienste.zugangBestaetigen = [&vars, parent] {
        const PortalEinstellungen e = PortalEinstellungen::laden(vars.ProgDir);
        TwbzLogInDlg dlg(e, vars.ProgDir, portalVertragVorhanden(vars.DataDir, e.vertragAdresse), parent.data());
        return dlg.exec() == QDialog::Accepted;
    };
    dienste.starter = std::move(starter);
    auto launcher = std::make_shared<PortalStart>(vars.ProgDir, std::move(dienste));

    vars.DescramblePortalId = [&vars](const QString& gespeichert) {
        return DescramblePortalId(gespeichert, PortalEinstellungen::laden(vars.ProgDir).schluessel,
                                  PortalRichtung::Entschluesseln);
    };
    // Shares ownership of the launcher, which stays alive even if the caller drops the returned
    // pointer.
    vars.PortalStarter = [&vars, launcher] {
        PortalStartWerte w;
        w.nachweisPfad = NachweisPfad;
        w.datenbank = vars.DatabaseName;
        w.stil = AppStyle;
        w.verwalter = vars.AktVerwalter;
        w.alleObjekteZeigen = vars.AlleObjekteZeigen;
        w.land = vars.Land;
        try {
            // `MainConnection()` is called inside the `try`, so a standard exception from it is
            // also shown and gives false.
            return launcher->starten(MainConnection(), vars.PortalKontoId, w);
        } catch (const std::exception& e) {
            vars.ShowDbError(QStringLiteral("Die Portalanwendung kann nicht gestartet werden."), e);
            return false;
        }
    };
    vars.PortalVertragOeffnen = [&vars] { oeffnePortalVertrag(vars); };
    return launcher;
}

bool portalVertragVorhanden(const QString& dataDir, const QString& vertragAdresse)
{
    // A configured address is enough; the disk is checked only when it is empty.
    return !vertragAdresse.isEmpty() || QFileInfo(PortalStart::vertragsDatei(dataDir)).isFile();
}

void oeffnePortalVertrag(TVars& vars)
{
    const QString datei = PortalStart::vertragsDatei(vars.DataDir);
    // The local file takes precedence over the address. With neither, `oeffnePortalAdresse`
    // returns without doing anything.
    if (QFileInfo(datei).isFile())
        oeffnen(&vars, QUrl::fromLocalFile(datei));
    else
        oeffnePortalAdresse(PortalEinstellungen::laden(vars.ProgDir).vertragAdresse);
}

void oeffnePortalAdresse(const QString& adresse)
{
    if (adresse.isEmpty())
        return;
    oeffnen(Vars, QUrl(adresse));
}

} // namespace kovaro
