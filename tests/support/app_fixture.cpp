#include "support/app_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

namespace kovaro::test {

std::unique_ptr<TMain_DM> AppTest::s_dm;
std::unique_ptr<TVars> AppTest::s_vars;
std::unique_ptr<TDM_2> AppTest::s_dm2;
std::unique_ptr<QTemporaryDir> AppTest::s_settings;

void AppTest::SetUpTestSuite()
{
    DatabaseTest::SetUpTestSuite();
    s_settings = std::make_unique<QTemporaryDir>();
    SettingsDir = s_settings->path() + u'/';
    UserBaseDir = s_settings->path() + u'/';
    s_vars = std::make_unique<TVars>();
    Vars = s_vars.get();
    Vars->OnCreate(database().folder());
    s_dm = std::make_unique<TMain_DM>();
    Main_DM = s_dm.get();
    Vars->mainDM = Main_DM;
    const db::ConnectParams connection = database().params(); // the file, or through the server
    Vars->DatabaseName = connection.database;
    s_dm->AdminPassword = connection.password;
    s_dm->Connect(connection.database);
    s_dm2 = std::make_unique<TDM_2>(*s_dm);
    DM_2 = s_dm2.get();
}

void AppTest::TearDownTestSuite()
{
    DM_2 = nullptr;
    Main_DM = nullptr;
    Vars = nullptr;
    s_dm2.reset();
    s_dm.reset();
    s_vars.reset();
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
    if (s_dm && s_dm->IBDatabase1.isConnected())
        s_dm->IBDatabase1.rollback();
    DatabaseTest::TearDown();
}

TMain_DM& AppTest::dm()
{
    return *s_dm;
}

db::Connection& AppTest::mainConn()
{
    return s_dm->IBDatabase1;
}

QString AppTest::settingsDir()
{
    return SettingsDir;
}

} // namespace kovaro::test
