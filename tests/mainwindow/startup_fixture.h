#pragma once

#include "foundation/main_dm.h"
#include "foundation/program_terminator.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/main_window_host.h"
#include "support/scripted_presenter.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kovaro {
class GlobalObjects;
} // namespace kovaro

namespace kovaro::test {

/// The main window as the start-up sees it: records what the sequence asks of it.
class FakeMainWindow : public QWidget, public MainWindowHost
{
public:
    struct Selection
    {
        int onr, enr;
        bool force;
    };
    QList<Selection> selections;
    QString verwalter;
    QStringList calls;
    int houses = -1;
    QSize wanted{200, 150}; ///< what the window would need (its size hint)

    QSize sizeHint() const override { return wanted; }
    QWidget* mainWidget() override { return this; }
    void RestoreWindowSettings(const StartupSettings&) override { calls << QStringLiteral("restore"); }
    void SelectHaus(int onr, int enr, bool force) override;
    void CountHaeuser() override;
    void ShowVerwalter(const QString& name) override { verwalter = name; }
    void ApplyLoadedSettings() override { calls << QStringLiteral("apply"); }
    void ShowStartPage(bool terminfenster) override
    {
        calls << (terminfenster ? QStringLiteral("start:Heute") : QStringLiteral("start:Stammdaten"));
    }
    void PrepareClose() override { calls << QStringLiteral("prepareClose"); }
    void SaveWindowSettings() override { calls << QStringLiteral("saveWindow"); }
};

class RecordingTerminator : public ProgramTerminator
{
public:
    void terminate() override { ++calls; }
    int calls = 0;
};

/// One PC for each test: an installation folder with (unless told otherwise) a copy of the prepared
/// empty database, a documents folder, the program's global objects not yet connected, a scripted
/// presenter and a recording terminator. `start()` runs creation and first showing.
class StartupTest : public ::testing::Test
{
protected:
    StartupTest();
    ~StartupTest() override;
    void SetUp() override;
    void TearDown() override;

    /// Copies the prepared main and report databases into the installation's "daten/".
    void installDatabase();
    /// Runs statements on the installation's database (own attachment, committed).
    void sql(const QStringList& statements);
    [[nodiscard]] int64_t number(const QString& query);
    /// STATUS as after earlier starts: FIRST "Z", the posting mode chosen; KOVA.INI without the
    /// what's-new window; a manager 1 "Meier" without password and houses 1..3 of his.
    void prepareUsedInstallation();

    /// FormCreate and FormShow; the result of FormShow (false when creation failed).
    bool start();
    /// Ends the run as the program does: the exit, then the database closed and the globals made anew.
    bool closeAndReset();

    [[nodiscard]] QString progDir() const { return m_prog.path() + u'/'; }
    [[nodiscard]] QString docsDir() const { return m_docs.path(); }
    [[nodiscard]] QString dataDir() const { return progDir() + QStringLiteral("daten/"); }
    /// A main database file the engine cannot open (4 KB of junk).
    void kaputteHauptdatenbank() const
    {
        QDir().mkpath(dataDir());
        QFile f(dataDir() + TMain_DM::MainDatabaseFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    [[nodiscard]] QString settingsDir() const { return m_docs.path() + QStringLiteral("/Kovaro/Daten/"); }
    [[nodiscard]] QString kovaIni() const { return settingsDir() + QStringLiteral("KOVA.INI"); }

    StartupEnvironment env;
    StartupCallSites calls;
    std::unique_ptr<FakeMainWindow> window;
    std::unique_ptr<MainStartup> startup;
    std::unique_ptr<ScriptedPresenter> messages;
    RecordingTerminator terminator;

private:
    void makeGlobals();
    void dropGlobals();

    QTemporaryDir m_prog;
    QTemporaryDir m_docs;
    std::unique_ptr<GlobalObjects> m_globals;
};

} // namespace kovaro::test
