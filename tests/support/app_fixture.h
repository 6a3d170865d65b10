#pragma once

#include "support/scripted_presenter.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <memory>

namespace kovaro {
class GlobalObjects;
class TMain_DM;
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
    static std::unique_ptr<GlobalObjects> s_globals;
    static std::unique_ptr<QTemporaryDir> s_settings;
};

} // namespace kovaro::test
