// A network workstation's way to the server's database at its start: the connection string from
// WHPFAD.INI or from the network dialog, and the installation's administrator password from
// kovaro.conf.

#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/network_workstation.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

/// The server PC: an installation folder whose "daten/" holds the databases, served by the run's
/// own server; this process is a workstation that has only WHPFAD.INI and the installation's
/// settings file.
class WorkstationStartTest : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        s_viaServer = true;
        AppTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(m_server.path() + QStringLiteral("/daten")));
        ASSERT_TRUE(QFile::copy(database().path(), Installation::mainDatabasePath(folder())));
        ASSERT_TRUE(QFile::copy(database().reportPath(), Installation::reportDatabasePath(folder())));
    }

    QString folder() const { return m_server.path() + u'/'; }

    /// What the start does with the installation's settings: the administrator login for the connection.
    void useInstallationSettings(const QString& password, TMain_DM& dm) const
    {
        InstallationSettings s;
        s.adminPassword = password;
        Installation::saveSettings(folder(), s);
        const InstallationSettings read = Installation::loadSettings(folder());
        dm.AdminUser = read.adminUser;
        dm.AdminPassword = read.adminPassword;
    }

    QTemporaryDir m_server;
};

TEST_F(WorkstationStartTest, ConnectsThroughTheServerWithTheInstallationsPassword)
{
    const QString name = testServer().prefix + Installation::mainDatabasePath(folder());
    WhPfad w;
    w.databaseName = name;
    w.write(iniPath(ini::WhPfadIni));

    TMain_DM workstation;
    useInstallationSettings(testServer().password, workstation);
    EXPECT_EQ(ConnectDatabase(workstation, WhPfad::read(iniPath(ini::WhPfadIni)).databaseName), 1) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(workstation.IBDatabase1.isConnected());
    EXPECT_TRUE(workstation.IBDatabaseBerichte.isConnected());
    EXPECT_TRUE(messages->messages().isEmpty());
    workstation.Disconnect();

    // A wrong password: the connect-failure message saying what to enter, no connection.
    TMain_DM refused;
    useInstallationSettings(QStringLiteral("falsch"), refused);
    EXPECT_EQ(ConnectDatabase(refused, name), 0);
    EXPECT_FALSE(refused.IBDatabase1.isConnected());
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Verbindung zur Datenbank ") + name + QStringLiteral(" nicht möglich.")))
        << messages->texts()[0].toStdString();
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("Der Datenbankserver hat die Anmeldung abgelehnt")))
        << messages->texts()[0].toStdString();
}

TEST_F(WorkstationStartTest, TheNetworkDialogsConnectionStringReachesTheServer)
{
    TMain_DM workstation;
    useInstallationSettings(testServer().password, workstation);
    TNetzIniDlg dlg(workstation);
    const QStringList ip = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    for (int i = 0; i < 4; ++i)
        dlg.ipField(i)->setText(ip[i]);
    dlg.pathField()->setText(m_server.path());
    dlg.OKBtnClick();

    EXPECT_EQ(dlg.result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(workstation.IBDatabase1.isConnected());
    const QString name = QStringLiteral("127.0.0.1:") + Installation::mainDatabasePath(folder());
    EXPECT_EQ(Vars->DatabaseName, name);
    EXPECT_EQ(WhPfad::read(iniPath(ini::WhPfadIni)).databaseName, name);
    workstation.Disconnect();
}

} // namespace
} // namespace kovaro::test
