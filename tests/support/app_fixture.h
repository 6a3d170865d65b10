#pragma once

#include "support/scripted_presenter.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <memory>

namespace kovaro {
class TDM_2;
class TMain_DM;
class TVars;
} // namespace kovaro

namespace kovaro::test {

/// A suite with the program's global objects as the program block makes them: `Vars`, `DM_2` and
/// `Main_DM` connected to a fresh main and report database, SettingsDir in a temporary folder, and
/// a scripted presenter answering messages.
class AppTest : public DatabaseTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static TMain_DM& dm();
    static db::Connection& mainConn();
    static QString settingsDir();

    std::unique_ptr<ScriptedPresenter> messages;

private:
    static std::unique_ptr<TMain_DM> s_dm;
    static std::unique_ptr<TVars> s_vars;
    static std::unique_ptr<TDM_2> s_dm2;
    static std::unique_ptr<QTemporaryDir> s_settings;
};

} // namespace kovaro::test
