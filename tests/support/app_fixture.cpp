/*
 * Builds the program's global objects once per suite on top of the test database and gives each
 * test a fresh presenter for messages. The main connection is shared by the tests of a suite, so
 * TearDown rolls back what a test left uncommitted; committed rows stay for the next one.
 */
#include "support/app_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/global_objects.h"

namespace kovaro::test {

std::unique_ptr<GlobalObjects> AppTest::s_globals;
std::unique_ptr<QTemporaryDir> AppTest::s_settings;

void AppTest::SetUpTestSuite()
{
    DatabaseTest::SetUpTestSuite();
    s_settings = std::make_unique<QTemporaryDir>();
    // Both folders are set before GlobalObjects is built, so what it looks up through them lies in
    // the temporary folder.
    SettingsDir = s_settings->path() + u'/';
    UserBaseDir = s_settings->path() + u'/';
    s_globals = std::make_unique<GlobalObjects>(database().folder(), GlobalObjects::Umfang::OhneListen);
    const db::ConnectParams connection = database().params(); // the file, or through the server
    Vars->DatabaseName = connection.database;
    Main_DM->AdminPassword = connection.password;
    Main_DM->Connect(connection.database);
}

void AppTest::TearDownTestSuite()
{
    // Goes backwards through the setup: the global objects end before their settings folder and
    // the database.
    s_globals.reset();
    s_settings.reset();
    DatabaseTest::TearDownTestSuite();
}

void AppTest::SetUp()
{
    messages = std::make_unique<ScriptedPresenter>();
}

void AppTest::TearDown()
{
    messages.reset();
    if (Main_DM && MainConnection().isConnected())
        MainConnection().rollback();
    DatabaseTest::TearDown();
}

TMain_DM& AppTest::dm()
{
    return s_globals->mainDM();
}

db::Connection& AppTest::mainConn()
{
    return MainConnection();
}

QString AppTest::settingsDir()
{
    return SettingsDir;
}

} // namespace kovaro::test
