// The program block: creates the long-lived objects in their fixed order and runs the event loop.
#include "bookkeeping/dm_2.h"
#include "foundation/colour_style.h"
#include "foundation/db/query.h"
#include "foundation/installation.h"
#include "foundation/keychain_secret_store.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/program_terminator.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"
#include "foundation/ui/desktop_services.h"
#include "foundation/ui/file_ctrls.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/kovaro_application.h"
#include "foundation/ui/look.h"
#include "foundation/ui/message_box_presenter.h"
#include "mainwindow/startup_settings.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/main_window_host.h"
#include "reports/ui/designer_form.h"
#include "reports/u1_dm.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace kovaro;

namespace {

/// A plain main window that stands in for the real one: it keeps the current house and shows which
/// page the start would open.
class StandInMainWindow : public QMainWindow, public MainWindowHost
{
public:
    StandInMainWindow()
    {
        m_page = new QLabel;
        m_page->setAlignment(Qt::AlignCenter);
        setCentralWidget(m_page);
        resize(1024, 700);
    }

    MainStartup* startup = nullptr;

    QWidget* mainWidget() override { return this; }
    void RestoreWindowSettings(const StartupSettings& settings) override
    {
        if (!settings.hauptfenstermax)
            RestoreFormBounds(QStringLiteral("Main"), this);
    }
    void SelectHaus(int onr, int enr, bool /*force*/) override
    {
        Vars->AktObjekt = onr;
        Vars->AktEinheit = enr;
        showSelection();
    }
    void CountHaeuser() override
    {
        QString sql = QStringLiteral("SELECT COUNT(ONR) AS ANZ FROM OBJEKTE WHERE ONR <> 0");
        if (!Vars->AlleObjekteZeigen)
            sql += QStringLiteral(" AND VERWNR = :VERWNR");
        db::Query q(MainConnection(), sql);
        if (!Vars->AlleObjekteZeigen)
            q.bind("VERWNR", Vars->AktVerwalter);
        m_houses = q.execFirst() ? int(q.asInt("ANZ")) : 0;
        if (m_houses == 0)
            Vars->AktObjekt = 0;
        else if (Vars->AktObjekt < 1)
            Vars->AktObjekt = 1;
        showSelection();
    }
    void ShowVerwalter(const QString& name) override { m_verwalter = name; }
    void ApplyLoadedSettings() override {}
    void ShowStartPage(bool terminfenster) override
    {
        m_page->setText(terminfenster ? QStringLiteral("Heute") : QStringLiteral("Stammdaten"));
    }
    void PrepareClose() override { statusBar()->hide(); }
    void SaveWindowSettings() override {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (startup && !startup->FormCloseQuery())
            e->ignore();
        else
            e->accept();
    }
    void showEvent(QShowEvent* e) override
    {
        QMainWindow::showEvent(e);
        if (startup)
            startup->FormActivate();
    }

private:
    void showSelection()
    {
        statusBar()->showMessage(QStringLiteral("Verwalter: %1   Haus %2, Einheit %3   (%4 Häuser)")
                                     .arg(m_verwalter)
                                     .arg(Vars->AktObjekt, 3, 10, QLatin1Char('0'))
                                     .arg(Vars->AktEinheit)
                                     .arg(m_houses));
    }

    QLabel* m_page;
    QString m_verwalter;
    int m_houses = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    KovaroApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovaro"));
    setProgrammTitel(QStringLiteral("Kovaro 2009"));
    MessageBoxPresenter presenter;
    setMessagePresenter(&presenter);
    setProgramTerminator(&app);
    KeychainSecretStore keychain;
    SmtpPasswords::setStore(&keychain);

    const QString progDir = Installation::defaultProgDir();
    QString error;
    if (!Installation::prepareEngine(progDir, &error)) {
        MsgDlg(error, mtError, 0, mbOK);
        return 1;
    }

    // The main window: its creation checks the environment and fixes the folders.
    StandInMainWindow mainWindow;
    MainStartup startup(mainWindow, StartupEnvironment::fromSystem(progDir));
    mainWindow.startup = &startup;
    startup.FormCreate();
    if (!startup.StartOk)
        return 1;

    auto vars = std::make_unique<TVars>();
    Vars = vars.get();
    Vars->OnCreate(progDir);
    installDesktopServices(*Vars);
    auto mainDM = std::make_unique<TMain_DM>();
    Main_DM = mainDM.get();
    Vars->mainDM = Main_DM;
    auto dm2 = std::make_unique<TDM_2>(*Main_DM);
    DM_2 = dm2.get();
    auto u1DM = std::make_unique<TU1_DM>(*Main_DM);
    U1_DM = u1DM.get();
    ApplyApplicationStyle(AppStyle);

    // The shared dialogs that live for the whole run.
    HausAuswDlg = new THausAuswDlg(&mainWindow);
    FileCtrls = new TFileCtrls(&mainWindow);
    auto reportSelection = std::make_unique<TQRDPrWasDlg>(&mainWindow);
    QRDPrWasDlg = reportSelection.get();
    reports::installReportDesigner();
    TPreviewForm::installAsPreviewHandler();

    int rc = 0;
    if (startup.FormShow()) {
        app.installTerminationHandler();
        if (startup.Settings.hauptfenstermax)
            mainWindow.showMaximized();
        else
            mainWindow.show();
        // For the start-up benchmark: report when the window is on the screen, then end normally.
        if (qEnvironmentVariableIsSet("KOVARO_REPORT_SHOWN")) {
            QTimer::singleShot(0, &mainWindow, [&] {
                std::printf("shown %lld\n", static_cast<long long>(sinceStart.elapsed()));
                std::fflush(stdout);
                mainWindow.close();
            });
        }
        rc = QApplication::exec();
    }
    mainWindow.startup = nullptr;
    delete HausAuswDlg;
    HausAuswDlg = nullptr;
    delete FileCtrls;
    FileCtrls = nullptr;
    DM_2 = nullptr;
    QRDPrWasDlg = nullptr;
    reportSelection.reset();
    U1_DM = nullptr;
    u1DM.reset();
    Main_DM = nullptr;
    Vars = nullptr;
    return rc;
}
