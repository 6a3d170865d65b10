/*
 * Builds the surroundings in which a start can run inside a test: temporary folders, program
 * globals, a recording main window and scripted messages. A test first installs a database and, if
 * needed, turns it into a used installation, then calls start(), which creates the startup object
 * and runs its two form steps. closeAndReset() ends that run and renews the globals, so a second
 * start can follow in the same test. The startup object works on the window, and the window on the
 * globals, which sets the order in which they are taken down.
 */
#include "startup_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/global_objects.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>

namespace kovaro::test {

// Records the call and also changes the shared selection, so code that reads Vars afterwards sees
// the chosen house.
void FakeMainWindow::SelectHaus(int onr, int enr, bool force)
{
    selections.append({onr, enr, force});
    Vars->Auswahl().Aendern({.objekt = onr, .einheit = enr});
}

void FakeMainWindow::CountHaeuser()
{
    db::Query q(MainConnection(), QStringLiteral("SELECT COUNT(ONR) AS ANZ FROM OBJEKTE WHERE ONR <> 0"));
    houses = q.execFirst() ? int(q.asInt("ANZ")) : 0;
    // Keeps the selection in step with the count: no house clears it, and houses without a
    // selection choose number 1. A house already selected is left alone. The row with ONR 0 does
    // not count.
    if (houses == 0)
        Vars->Auswahl().Aendern({.objekt = 0});
    else if (Vars->AktObjekt < 1)
        Vars->Auswahl().Aendern({.objekt = 1});
}

StartupTest::StartupTest() = default;
StartupTest::~StartupTest() = default;

void StartupTest::SetUp()
{
    resetProgramTermination();
    setProgramTerminator(&terminator);
    messages = std::make_unique<ScriptedPresenter>();
    env = StartupEnvironment();
    env.progDir = progDir();
    env.documentsDir = m_docs.path();
    env.programDate = QDate(2026, 3, 1);
    env.screenSize = [] { return QSize(1280, 1024); };
    env.createMissingInstallation = false;
    makeGlobals();
}

void StartupTest::TearDown()
{
    // The startup object refers to the window, so it goes first, then the window, and the globals
    // after both.
    startup.reset();
    window.reset();
    dropGlobals();
    messages.reset();
    setProgramTerminator(nullptr);
    resetProgramTermination();
    // These are global values set outside the fixture's members, so they are emptied by hand or
    // the next test would inherit them.
    SettingsDir.clear();
    UserBaseDir.clear();
    KlassikStil = false;
}

void StartupTest::makeGlobals()
{
    m_globals = std::make_unique<GlobalObjects>(progDir(), GlobalObjects::Umfang::OhneListen);
    window = std::make_unique<FakeMainWindow>();
}

void StartupTest::dropGlobals()
{
    m_globals.reset();
}

void StartupTest::installDatabase()
{
    FreshDatabase fresh;
    QDir().mkpath(dataDir());
    ASSERT_TRUE(QFile::copy(fresh.path(), dataDir() + TMain_DM::MainDatabaseFile));
    ASSERT_TRUE(QFile::copy(fresh.reportPath(), dataDir() + TMain_DM::ReportDatabaseFile));
    // The copies take over the permissions of their sources, which may be read-only; the start
    // needs to write to them.
    for (const QString& f : {TMain_DM::MainDatabaseFile, TMain_DM::ReportDatabaseFile})
        QFile::setPermissions(dataDir() + f, QFile::ReadOwner | QFile::WriteOwner);
}

void StartupTest::sql(const QStringList& statements)
{
    // Uses a connection of its own, so it works before a start has attached the main connection.
    // Without the commit the changes would be lost with it.
    db::Connection c;
    c.attach(db::ConnectParams(dataDir() + TMain_DM::MainDatabaseFile));
    for (const QString& s : statements)
        db::Query(c, s).exec();
    c.commit();
}

int64_t StartupTest::number(const QString& query)
{
    db::Query q(MainConnection(), query);
    // A query without a row gives -1, which can't be confused with a count of 0.
    return q.execFirst() ? db::toInt(q.value(0)) : -1;
}

void StartupTest::prepareUsedInstallation()
{
    installDatabase();
    // FIRST = 'Z' makes the next start a normal one. Manager 1 has house 2 of the three as the
    // last one used.
    sql({QStringLiteral("UPDATE STATUS SET \"FIRST\" = 'Z', TOUR = 'J', ISTBUCHHALTUNG = 0"),
         QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME, IAKTOBJ, IAKTEINH) VALUES (1, 'Meier', 'HM', 2, 0)"),
         QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (1, 1)"),
         QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (2, 1)"),
         QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (3, 1)")});
    QDir().mkpath(settingsDir());
    IniFile ini(kovaIni());
    // Together these keep the news window away: it is switched off, and the stored date equals the
    // program date, so the program does not count as newer.
    ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("WasIstNeu"), true);
    ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("ExeIniDate"),
                    env.programDate.toString(QStringLiteral("dd.MM.yyyy")));
}

bool StartupTest::start()
{
    startup = std::make_unique<MainStartup>(*window, env, calls);
    // Must follow the construction above, which is given env while it still holds the object.
    env.attachAhead.reset(); // the start is its only owner, as in the program
    startup->FormCreate();
    // A failed FormCreate ends the start here, and FormShow is not run on a half-prepared program.
    if (!startup->StartOk)
        return false;
    return startup->FormShow();
}

bool StartupTest::closeAndReset()
{
    // The answer is kept for the caller, but the reset goes ahead even when closing was refused.
    const bool closed = startup->FormCloseQuery();
    startup.reset();
    window.reset();
    Main_DM->Disconnect();
    // Dropped before the new set is made; a plain reassignment would build the second set while
    // the first still existed.
    dropGlobals();
    makeGlobals();
    return closed;
}

} // namespace kovaro::test
