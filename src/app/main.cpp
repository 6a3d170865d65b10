// The program block: creates the long-lived objects in their fixed order and runs the event loop.
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/colour_style.h"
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
#include "foundation/ui/log_in_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/message_box_presenter.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "reports/ui/designer_form.h"
#include "reports/u1_dm.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QDir>
#include <QMainWindow>
#include <QStatusBar>

#include <memory>

using namespace kovaro;

int main(int argc, char** argv)
{
    KovaroApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovaro"));
    setProgrammTitel(QStringLiteral("Kovaro 2009"));
    MessageBoxPresenter presenter;
    setMessagePresenter(&presenter);
    setProgramTerminator(&app);
    KeychainSecretStore keychain;
    SmtpPasswords::setStore(&keychain);

    // The main window (a plain frame until the start-up sequence and the ribbon are built).
    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Kovaro 2009"));
    mainWindow.resize(1024, 700);

    const QString progDir = Installation::defaultProgDir();
    QString error;
    if (!Installation::prepareEngine(progDir, &error)) {
        MsgDlg(error, mtError, 0, mbOK);
        return 1;
    }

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

    SettingsDir = defaultSettingsDir(progDir);
    UserBaseDir = QDir(SettingsDir).absoluteFilePath(QStringLiteral(".."));
    ApplyApplicationStyle(ReadAppStyle());

    // The shared dialogs that live for the whole run.
    HausAuswDlg = new THausAuswDlg(&mainWindow);
    KtoAuswDlg = new TKtoAuswDlg(&mainWindow);
    FileCtrls = new TFileCtrls(&mainWindow);

    try {
        // A single PC without an installation gets one on its first start.
        const bool localInstall = Installation::exists(progDir);
        if (!localInstall && !QFile::exists(iniPath(ini::WhPfadIni)))
            Installation::create(progDir);
        const InstallationSettings settings = Installation::loadSettings(progDir);
        Main_DM->AdminUser = settings.adminUser;
        Main_DM->AdminPassword = settings.adminPassword;
        Vars->MasterKennwort = settings.masterPassword;
        Vars->ServiceAdresse = settings.serviceAddress;

        if (Installation::exists(progDir)) {
            Vars->DatabaseName = Installation::localServerPrefix(settings) + Vars->DataDir + TMain_DM::MainDatabaseFile;
            Vars->GbakName = Vars->DataDir + TMain_DM::BackupDatabaseFile;
            if (ConnectDatabase(*Main_DM, Vars->DatabaseName) != 1)
                return 1;
        } else {
            TNetzIniDlg dlg(*Main_DM);
            if (dlg.ExecuteStart() != QDialog::Accepted)
                return 0;
        }
        Vars->LoadStatusSettings();
        Main_DM->SetMoneyDisplayFormats();
        DM_2->SetMoneyDisplayFormats();

        // The login chooses the current manager; a cancel or five wrong passwords end the start.
        TLogInDlg login;
        const int verwNr = login.Execute(false);
        if (verwNr == -1 || programTerminationRequested())
            return 0;
        if (verwNr > 0) {
            QString loginName;
            Vars->LoadVerwalter(verwNr, loginName);
        }
    } catch (const std::exception& e) {
        KovaroApplication::showTopLevelError(QString::fromUtf8(e.what()));
        return 1;
    }

    // The long-lived print dialogs; every preview of the program opens in the preview window.
    auto reportSelection = std::make_unique<TQRDPrWasDlg>(&mainWindow);
    QRDPrWasDlg = reportSelection.get();
    reports::installReportDesigner();
    TPreviewForm::installAsPreviewHandler();

    app.installTerminationHandler();
    mainWindow.statusBar()->showMessage(QStringLiteral("Verbunden mit %1").arg(Vars->DatabaseName));
    mainWindow.show();
    const int rc = QApplication::exec();
    try {
        Vars->SaveAktAuswahl(true);
    } catch (const std::exception& e) {
        KovaroApplication::showTopLevelError(QString::fromUtf8(e.what()));
    }
    delete HausAuswDlg;
    HausAuswDlg = nullptr;
    delete KtoAuswDlg;
    KtoAuswDlg = nullptr;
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
