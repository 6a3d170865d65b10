// The program block: creates the long-lived objects (the global ones through GlobalObjects) and runs the
// event loop.
#include "bookkeeping/auslieferung.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "documents/ui/dokumente_handoff.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "bookkeeping/ui/w_datum_dlg.h"
#include "documents/ui/mail_versand_dienste.h"
#include "documents/ui/portal_dienste.h"
#include "documents/portal_start.h"
#include "foundation/colour_style.h"
#include "foundation/db/attach_ahead.h"
#include "foundation/installation.h"
#include "foundation/keychain_secret_store.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/program_terminator.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"
#include "foundation/strukturabgleich.h"
#include "foundation/tvars.h"
#include "foundation/ui/desktop_services.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/kovaro_application.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/message_box_presenter.h"
#include "foundation/ui/splash_screen_form.h"
#include "masterdata/dm_3.h"
#include "masterdata/gesamt_anteile.h"
#include "mainwindow/global_objects.h"
#include "mainwindow/musterhaeuser.h"
#include "mainwindow/startup_database.h"
#include "mainwindow/ui/command_connections.h"
#include "mainwindow/ui/deutsche_texte.h"
#include "mainwindow/ui/help_connections.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_host.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "reports/ui/designer_form.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/u1_dm.h"
#include "mainwindow/ui/telefonie_connections.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <thread>

using namespace kovaro;

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The map's browser engine, loaded only when a map is shown, shares its GL contexts with the
    // windows; that must be said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    KovaroApplication app(argc, argv);
    InstallDeutscheQtTexte(app);
    QApplication::setApplicationName(QStringLiteral("Kovaro"));
    setProgrammTitel(QStringLiteral("Kovaro 2009"));
    MessageBoxPresenter presenter;
    setMessagePresenter(&presenter);
    setProgramTerminator(&app);
    KeychainSecretStore keychain;
    SmtpPasswords::setStore(&keychain);

    Installation::setContentLoader([](db::Connection& c) { Auslieferung::laden(c); });
    MusterhausLader musterhaeuser;
    Installation::setSampleLoader(&musterhaeuser);
    const QString progDir = Installation::defaultProgDir();
    QString error;
    if (!Installation::prepareEngine(progDir, &error)) {
        MsgDlg(error, mtError, 0, mbOK);
        return 1;
    }

    // The engine's first attach is the slowest step of a start and needs no window: it runs while
    // the windows are being built, and the start takes the attachments over.
    std::shared_ptr<db::AttachAhead> attachAhead = StartupDatabase::attachAhead(progDir);
    // So is the fingerprint of the program's own schema that the structure check compares with.
    std::jthread schemaFingerprint([] { (void)Strukturabgleich::fingerprint(); });

    // At once, before anything slow: a first start makes the installation behind it.
    auto splash = std::make_unique<TSplashScreenForm>();
    splash->showAtOnce();
    const bool reportMoments = qEnvironmentVariableIsSet("KOVARO_REPORT_SHOWN");
    if (reportMoments) {
        std::printf("splash %lld\n", static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stdout);
    }

    // The main window: its creation checks the environment and fixes the folders.
    TMain mainWindow;
    TMainStartupHost host(mainWindow);
    StartupEnvironment environment = StartupEnvironment::fromSystem(progDir);
    environment.installationProgress = splash.get();
    environment.attachAhead = std::move(attachAhead);
    if (reportMoments) {
        // For the start-up benchmark: a first start ends when the interface choice is shown.
        environment.reportMoment = [&sinceStart](const QString& moment) {
            std::printf("%s %lld\n", qPrintable(moment), static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
            return true;
        };
    }
    StartupCallSites startupCalls;
    // The posting mode of supplier items not chosen yet: the preferences on that tab.
    startupCalls.BookkeepingPreferences = [] {
        if (TListenEdDlg* dlg = ListenEdDlg())
            dlg->Execute(TListenEdDlg::SeiteBuchhaltung, 1);
    };
    // The counters of the status bar, once the start has a database and a manager.
    startupCalls.RefreshAppointmentCounters = [&mainWindow] { mainWindow.RefreshStatusZaehler(true, true); };
    // The classic menu starting on the appointments view opens the payment scheduler.
    startupCalls.PaymentScheduler = [&mainWindow] { mainWindow.ShowZahlungsplaner(0); };
    MainStartup startup(host, std::move(environment), std::move(startupCalls));
    host.attach(&startup);
    startup.FormCreate();
    if (!startup.StartOk)
        return 1;

    auto globals = std::make_unique<GlobalObjects>(progDir);
    // The equipment register's data module, after the list modules.
    auto dm3 = std::make_unique<TDM_3>(*Main_DM);
    Main_DM->RecalcGesamtAnteile = [](int onr) { RecalcGesamtAnteile(MainConnection(), *Vars, onr); };
    installDesktopServices(*Vars);
    installDesktopMailVersand(*Vars);
    // The portal, with the scrambler the start's settings read the stored account id with.
    Vars->PortalAktiv = true;
    std::shared_ptr<PortalStart> portal = installPortalDienste(*Vars, &mainWindow);
    mainWindow.AttachLists();
    ApplyApplicationStyle(AppStyle);

    // The shared dialogs that live for the rest of the run; the house choice, the contacts, the
    // preferences and the report choice are made when first wanted.
    HausAuswDlg.install([&mainWindow] { return new THausAuswDlg(&mainWindow); });
    KtoAuswDlg = new TKtoAuswDlg(&mainWindow);
    LiefListDlg.install([&mainWindow] { return new TLiefListDlg(&mainWindow); });
    WDatumDlg = new TWDatumDlg(&mainWindow);
    ListenEdDlg.install([&mainWindow] { return new TListenEdDlg(&mainWindow); });
    InstallSammlerLoeschenFrage(*DM_2, &mainWindow);
    QRDPrWasDlg.install([&mainWindow] { return new TQRDPrWasDlg(&mainWindow); });
    reports::installReportDesigner();
    TPreviewForm::installAsPreviewHandler();
    ConnectMainWindow(mainWindow);
    // The documents subsystem's hand-off: exported files filed in the archive, documents and statements sent.
    DokumenteHandoff dokumenteHandoff(&mainWindow);
    setDocumentHandoff(&dokumenteHandoff);
    ConnectStartupBefehle(mainWindow, startup);
    // The backup reminder, quick-start help and the rest of the exit.
    ConnectHilfeStart(mainWindow, startup);
    // Telephony: the incoming-call and missed-calls windows and the host as the telephony layer.
    std::unique_ptr<telephony::TelephonyWindows> telephonyWindows;
    if (U1_DM)
        telephonyWindows = ConnectTelephony(mainWindow, startup, U1_DM->TAPILetzt20MemData);
    splash.reset();

    int rc = 0;
    // A SIGTERM or a program end asked for during the start (at one of its dialogs) ends it here.
    if (startup.FormShow() && !programTerminationRequested()) {
        app.installTerminationHandler();
        if (startup.Settings.hauptfenstermax)
            mainWindow.showMaximized();
        else
            mainWindow.show();
        // The developers' telephony demo over the simulated provider.
        if (telephonyWindows && QCoreApplication::arguments().contains(QStringLiteral("--telefonie-demo")))
            telephonyWindows->StartDemo();
        // For the start-up benchmark: report when the window is on the screen, then end normally.
        if (reportMoments) {
            QTimer::singleShot(0, &mainWindow, [&] {
                std::printf("shown %lld\n", static_cast<long long>(sinceStart.elapsed()));
                std::fflush(stdout);
                mainWindow.close();
            });
        }
        rc = QApplication::exec();
    }
    host.attach(nullptr);
    telephonyWindows.reset();
    HausAuswDlg.destroy();
    delete KtoAuswDlg;
    KtoAuswDlg = nullptr;
    LiefListDlg.destroy();
    delete WDatumDlg;
    WDatumDlg = nullptr;
    ListenEdDlg.destroy();
    if (DM_2)
        DM_2->SammlerLoeschenFrage = nullptr;
    QRDPrWasDlg.destroy();
    dm3.reset();
    globals.reset();
    // An upload program started from here holds the portal until it ends; then its flag is cleared.
    portal->warteAufEnde();
    return rc;
}
