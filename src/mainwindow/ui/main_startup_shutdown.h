#pragma once

#include "mainwindow/service_pruefung.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kovaro {

class MainStartup;
class TMain;

/// The steps of the exit that follow the main window's own settings, and the service-file check
/// on demand. Each dialog and page it opens is a call site, so that the steps run headless in tests
/// and the parts of other subsystems can be connected once they exist.
class MainShutdown
{
public:
    /// Set by the backup and by the version import: no backup reminder in the run that did one.
    static inline bool SicherungGelaufen = false;

    // --- Call sites --------------------------------------------------------------------------------
    /// `TWillSaveDlg` with the last-backup date: 1 "Datensicherung", 2 "Beenden", 3 "Zurück zu
    /// Kovaro". Empty until the backup subsystem provides it; then no reminder is shown.
    std::function<int(const QDate& letzteSicherung)> WillSaveDlg;
    /// The data backup of the main window (backup page in data-backup mode).
    std::function<void()> Datensicherung;
    /// The newsletter hint `TTip2Dlg`, modal: its "Diesen Tipp nicht mehr automatisch anzeigen".
    std::function<bool()> NewsletterTipp;
    /// `TServiceWebInfoDlg` with the version date found: 6 (Yes) or 7 (No).
    std::function<int(const QDate& webDatum)> ServiceWebInfo;
    /// Opens a page in the default browser.
    std::function<void(const QString& url)> OpenUrl;
    std::function<int()> CheckNewVersion;
    std::function<bool()> CheckOnline;
    /// The search options and hints ([MAINSUCHE]).
    std::function<void()> SaveSearchOptions;
    /// The recent documents of the editor in use; nothing: as stored.
    std::function<std::optional<QList<ZuletztDokument>>()> RecentDocuments;
    /// Ends the program without the exit's saving (the on-demand check closes it for the download).
    std::function<void()> Beenden;
    /// Closes the main window (the exit runs).
    std::function<void()> CloseMain;
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };
    /// The start-up whose flags the on-demand check clears before it ends the program.
    MainStartup* startup = nullptr;
    /// kovaro.conf [Service]: the download page; empty hides the on-demand check.
    ServiceSeiten seiten;

    // --- Steps -------------------------------------------------------------------------------------
    /// The backup reminder on a local installation: false keeps the program open.
    bool BackupReminder();
    /// At the fourth exit and after, until declined: the newsletter hint.
    void NewsletterHint();
    /// Search options, recent documents and the web check.
    void ExitSettings();
    /// The help page's "&Im Internet aktualisieren": asks and, on Yes, opens the download page and
    /// ends the program without saving.
    void ServicePruefen();
    /// "Service-Datei erneut aktualisieren".
    void ServiceNeu();
    /// Whether the on-demand check and the download button can lead anywhere.
    [[nodiscard]] bool DownloadMoeglich() const { return !seiten.download.isEmpty(); }
};

/// Connects the exit's call sites, the service entries and their commands of the program.
void ConnectShutdown(TMain& main, MainStartup& startup);
/// The program's one MainShutdown after ConnectShutdown; null before.
[[nodiscard]] MainShutdown* mainShutdown();

} // namespace kovaro
