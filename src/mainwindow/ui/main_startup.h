#pragma once

#include "mainwindow/startup_database.h"
#include "mainwindow/startup_settings.h"
#include "mainwindow/ui/rechner_wahl_dlg.h"

#include <QDate>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace kovaro {

namespace db {
class AttachAhead;
} // namespace db

class MainWindowHost;
class ProgressReporter;
class TWasIstNeuDlg;

/// What the start reads of the machine; the program takes the defaults, tests set their own.
struct StartupEnvironment
{
    QString progDir;      ///< the installation folder (`TVars.ProgDir`), with a trailing "/"
    QString documentsDir; ///< the user's documents folder; empty when it cannot be determined
    QDate programDate;    ///< the date of the program file
    /// Whether a printer is there; PDF output counts as one, so by default there always is.
    std::function<bool()> printerAvailable = [] { return true; };
    /// The screen the main window starts on.
    std::function<QSize()> screenSize;
    /// A PC with neither a database nor network settings (WHPFAD.INI) gets a new installation
    /// at its first start; off, such a PC is a network workstation.
    bool createMissingInstallation = true;
    /// Hears how far the making of a new installation is (the splash window); may be null.
    ProgressReporter* installationProgress = nullptr;
    /// For the start-up benchmark: told of the moment the interface choice is on the screen; true
    /// ends the start there.
    std::function<bool(const QString& moment)> reportMoment;
    /// The main and report databases attached beforehand on another thread (may be null); the
    /// start takes them over where they match what it connects, and lets go of them before an
    /// interrupted import or reorganisation is dealt with.
    std::shared_ptr<db::AttachAhead> attachAhead;

    /// The defaults of this PC: installation folder, documents folder, program file date, primary screen.
    [[nodiscard]] static StartupEnvironment fromSystem(const QString& progDir);
};

/// Subsystems the start opens that live elsewhere; each may stay empty until its subsystem exists.
struct StartupCallSites
{
    /// The payment scheduler `TTermListDlg` (payments), shown modally at the start with the classic
    /// menu when the user starts on the appointments view.
    std::function<void()> PaymentScheduler;
    /// The preferences `TListenEdDlg` on the bookkeeping page (notebook page 4, inner page 1), when
    /// the posting mode of supplier items has not yet been chosen.
    std::function<void()> BookkeepingPreferences;
    /// Telephony: the line and phone devices of the telephony host window (TAPITreiber, TAPITelefon).
    std::function<void(int treiber, int telefon)> SelectTelephonyDevices;
    /// The missed-calls window `TTAPILASTCALLForm`, created (not shown) after every successful start
    /// and released at exit.
    std::function<void()> CreateMissedCallsWindow;
    std::function<void()> ReleaseMissedCallsWindow;
    /// The ribbon's counters of today's appointments and due payments (main-window commands).
    std::function<void()> RefreshAppointmentCounters;
    /// The quick-start help `TQuickHelpForm`, non-modal, after a first start with the ribbon.
    std::function<void()> ShowQuickStartHelp;
    /// The backup reminder at exit (data exchange and backup): false keeps the program open.
    std::function<bool()> BackupReminder;
    /// Exit: releases the quick-start help window; after the window's settings, the newsletter hint;
    /// after the window's own settings, the search options, recent documents and the web check.
    std::function<void()> ReleaseQuickStartHelp;
    std::function<void()> NewsletterHint;
    std::function<void()> ExitSettings;
};

/// The program's start and the saving part of its exit, driven by the program block around the
/// main window: FormCreate before the window is shown (environment checks and folders), FormShow
/// at its first showing (database, first start, login, settings, current house, start page), and
/// FormCloseQuery from the window's close handler. A failed step shows its message, clears StartOk
/// and ends the start; the program then ends without saving anything.
class MainStartup
{
public:
    MainStartup(MainWindowHost& host, StartupEnvironment env, StartupCallSites calls = {});
    ~MainStartup();
    MainStartup(const MainStartup&) = delete;
    MainStartup& operator=(const MainStartup&) = delete;

    /// The environment checks and folders; no database yet. StartOk tells whether they passed.
    void FormCreate();
    /// The start-up sequence (once). True when the program is ready to show its main window.
    bool FormShow();
    /// The exit: saves the selection (full commit) and the window, list and option settings. False
    /// keeps the program open. Nothing is saved after a failed start.
    bool FormCloseQuery();

    /// "" for a single PC (embedded engine), "localhost:" for an installation serving workstations.
    [[nodiscard]] QString GetLocalServerPrefix() const;
    /// Fills `TVars.DatabaseName` and `TVars.GbakName`; false when the network dialog was cancelled.
    bool LocateDatabase();
    /// The login (`TMain.LoginVerwalter`); false when cancelled (the program then ends).
    bool LoginVerwalter();
    /// The first start of a new installation: the first-start notes, the first manager, the hint on
    /// managers and houses.
    void RunFirstStart();
    /// The button "Verwalter": another manager logs in while the program runs.
    void VerwalterLoginClick();
    /// The menu "Was ist neu?": the what's-new window with its portal panel; WasIstNeu from its box.
    void WasIstNeuClick();
    /// Maximizes the window once, at its first activation, when the user keeps it maximized.
    void FormActivate();

    // Start flags.
    bool StartOk = false;
    bool FirstShow = false;
    bool LocalInstall = false;
    bool StartFinished = false;
    bool ClosingForRestart = false;
    StartupDatabase::StartKind StartKind = StartupDatabase::StartKind::Normal;
    /// The KOVA.INI settings read at the start; written back at exit.
    StartupSettings Settings;
    /// The portal subfolder of the documents folder (empty without a portal account).
    QString PortalPfad;

    [[nodiscard]] TWasIstNeuDlg& wasIstNeuDlg();
    /// The call sites, for the connections made after the start-up object exists.
    [[nodiscard]] StartupCallSites& callSites() { return m_calls; }

private:
    void runSequence();
    bool connectDatabase();
    /// The structure update of the database on this PC failed with `error`: offers to rebuild the
    /// database through a backup and a restore (the old file kept beside it) and to update it again;
    /// true when it is then connected and up to date. Otherwise the user was told why.
    bool repairStructure(const QString& error);
    void fail(const QString& message = QString(), bool warning = false);
    void installHelp();
    /// A folder of an installation made before whose main database is missing: names the files it
    /// could come back from and offers each; false when the user ends the start.
    bool restoreMissingDatabase();
    /// WHPFAD.INI names the server's database (a dialog that was only cancelled names none).
    [[nodiscard]] bool hatNetzwerkEinstellungen() const;
    /// The first start's question what this PC is.
    [[nodiscard]] TRechnerWahlDlg::Wahl rechnerWahl();

    MainWindowHost& m_host;
    StartupEnvironment m_env;
    StartupCallSites m_calls;
    std::unique_ptr<TWasIstNeuDlg> m_wasIstNeu;
    bool m_programNewer = false;
    bool m_activated = false;
};

} // namespace kovaro
