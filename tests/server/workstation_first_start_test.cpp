// The first start of a network workstation through the windows: a PC without an installation and
// without network settings is chosen as a workstation, connects to the server PC's database through
// the run's own server with the password the server expects, and ends in the main window as
// "Netzarbeitsplatz" without a database of its own. A later start whose stored password the server
// refuses says in German what to enter and asks again.

#include "mainwindow/startup_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/network_workstation.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "mainwindow/ui/rechner_wahl_dlg.h"
#include "support/modal_driver.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

class WorkstationFirstStartTest : public StartupTest
{
protected:
    // The server's port reaches the client's configuration before anything opens a database.
    static void SetUpTestSuite() { (void)testServer(); }

    void SetUp() override
    {
        StartupTest::SetUp();
        env.createMissingInstallation = true;
        // The server PC: an installation folder whose "daten/" the run's server serves, in use
        // (manager "Meier" without a password, two houses).
        ASSERT_TRUE(QDir().mkpath(serverDaten()));
        FreshDatabase fresh(true);
        ASSERT_TRUE(QFile::copy(fresh.path(), serverDaten() + TMain_DM::MainDatabaseFile));
        ASSERT_TRUE(QFile::copy(fresh.reportPath(), serverDaten() + TMain_DM::ReportDatabaseFile));
        db::Connection c;
        c.attach(serverParams());
        for (const char* sql : {"UPDATE STATUS SET \"FIRST\" = 'Z', TOUR = 'J', ISTBUCHHALTUNG = 0",
                                "INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME, IAKTOBJ, IAKTEINH) VALUES (1, 'Meier', 'HM', 1, 0)",
                                "INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (1, 1)", "INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (2, 1)"})
            db::Query(c, QString::fromLatin1(sql)).exec();
        c.commit();
        // The workstation's documents folder holds its settings; what the start would find there.
        QDir().mkpath(settingsDir());
        IniFile ini(kovaIni());
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("WasIstNeu"), true);
        ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("ExeIniDate"),
                        env.programDate.toString(QStringLiteral("dd.MM.yyyy")));
    }

    [[nodiscard]] QString serverDaten() const { return m_serverPc.path() + QStringLiteral("/daten/"); }
    [[nodiscard]] db::ConnectParams serverParams() const
    {
        db::ConnectParams p(testServer().prefix + serverDaten() + TMain_DM::MainDatabaseFile);
        p.password = testServer().password;
        return p;
    }
    /// Fills the network dialog as the README tells a workstation's user and presses "Verbinden".
    void verbinden(TNetzIniDlg& d, const QString& kennwort) const
    {
        const QStringList ip = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
        for (int i = 0; i < 4; ++i)
            d.ipField(i)->setText(ip[i]);
        d.pathField()->setText(m_serverPc.path());
        d.passwordField()->setText(kennwort);
        d.OKBtnClick();
    }

    QTemporaryDir m_serverPc;
};

TEST_F(WorkstationFirstStartTest, AFreshHomeChosenAsAWorkstationEndsInTheMainWindowWithoutADatabaseOfItsOwn)
{
    {
        ModalDriver driver;
        driver.then<TRechnerWahlDlg>([](TRechnerWahlDlg& d) {
            d.arbeitsplatzRadio()->setChecked(true);
            d.findChild<QPushButton*>(QStringLiteral("WeiterBtn"))->click();
        });
        // A wrong password first: the server's refusal in German, naming what to enter; the dialog stays.
        driver.then<TNetzIniDlg>([this](TNetzIniDlg& d) {
            verbinden(d, QStringLiteral("falsch"));
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.errorLabel()->isVisibleTo(&d));
            EXPECT_TRUE(d.passwordField()->text().isEmpty()) << "a refused password is not kept in the field";
            verbinden(d, testServer().password);
        });
        ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
    }

    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(u'|').toStdString();
    const QString refused = messages->texts().first();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Verbindung zur Datenbank 127.0.0.1:%1kovaro2009.fdb nicht möglich.").arg(serverDaten())))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("Administratorkennwort der Datenbank"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("kovaro.conf"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("password"))) << "no English text of the server";

    EXPECT_FALSE(startup->LocalInstall);
    EXPECT_TRUE(startup->StartFinished);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" (Netzarbeitsplatz)"))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->verwalter, QStringLiteral("Meier"));
    EXPECT_EQ(window->houses, 2);
    EXPECT_FALSE(QDir(dataDir()).exists()) << "a workstation gets no database";
    EXPECT_FALSE(Installation::exists(progDir()));
    EXPECT_EQ(WhPfad::read(settingsDir() + ini::WhPfadIni).databaseName,
              QStringLiteral("127.0.0.1:") + serverDaten() + TMain_DM::MainDatabaseFile);

    // The password that connected is stored for the next starts, readable by this user only.
    const QString conf = Installation::settingsFile(progDir());
    EXPECT_EQ(Installation::loadSettings(progDir()).adminPassword, testServer().password);
    EXPECT_EQ(QFile::permissions(conf) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    // The next start goes straight to the server, asking nothing.
    ASSERT_TRUE(closeAndReset());
    messages->clear();
    {
        ModalDriver leer;
        ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
        EXPECT_TRUE(leer.unexpected().isEmpty()) << leer.unexpected().join(u' ').toStdString();
    }
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(startup->LocalInstall);
    EXPECT_FALSE(Installation::madeBefore(progDir())) << "the settings file of a workstation is no installation";

    // The server got a new password: the refused start says what to enter and asks for it again.
    ASSERT_TRUE(closeAndReset());
    Installation::saveAdminPassword(progDir(), QStringLiteral("vorher"));
    messages->clear();
    {
        ModalDriver driver2;
        driver2.then<TNetzIniDlg>([this](TNetzIniDlg& d) {
            EXPECT_EQ(d.pathField()->text(), m_serverPc.path()) << "the typed values are offered again";
            verbinden(d, testServer().password);
        });
        ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(driver2.pending(), 0);
    }
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("Administratorkennwort der Datenbank")));
    EXPECT_EQ(Installation::loadSettings(progDir()).adminPassword, testServer().password);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" (Netzarbeitsplatz)")));
}

} // namespace
} // namespace kovaro::test
