// A workstation whose database server goes away under it: the program says so in German, loses
// nothing that was committed, and ends when the user closes it.

#include "mainwindow/startup_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/network_workstation.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "support/modal_driver.h"
#include "support/programm_ende.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace kovaro::test {
namespace {

QString dateiText(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

/// A Firebird server of this test's own (never the run's shared one), which the test stops under
/// the connected program. It ends with the test at the latest.
class EigenerServer
{
public:
    EigenerServer() : m_ordner(workDir() + QStringLiteral("/server-verloren-%1").arg(QCoreApplication::applicationPid())) {}
    ~EigenerServer()
    {
        stoppen();
        QDir(m_ordner).removeRecursively();
    }

    /// Starts it; false with the reason in `fehler`.
    bool starten(QString& fehler)
    {
        QProcess script;
        script.start(QStringLiteral("bash"), {testDataPath(QStringLiteral("support/firebird_server.sh")), QStringLiteral("start"),
                                              m_ordner, QString::number(QCoreApplication::applicationPid())});
        if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            fehler = QString::fromUtf8(script.readAllStandardError()) + dateiText(m_ordner + QStringLiteral("/conf/firebird.log"));
            return false;
        }
        m_praefix = dateiText(m_ordner + QStringLiteral("/address")) + u':';
        m_kennwort = dateiText(m_ordner + QStringLiteral("/password"));
        m_laeuft = true;
        return !m_kennwort.isEmpty();
    }
    void stoppen()
    {
        if (!m_laeuft)
            return;
        QProcess script;
        script.start(QStringLiteral("bash"), {testDataPath(QStringLiteral("support/firebird_server.sh")), QStringLiteral("stop"), m_ordner});
        script.waitForFinished(60000);
        m_laeuft = false;
    }
    [[nodiscard]] const QString& praefix() const { return m_praefix; }
    [[nodiscard]] const QString& kennwort() const { return m_kennwort; }

private:
    QString m_ordner;
    QString m_praefix;
    QString m_kennwort;
    bool m_laeuft = false;
};

class ServerVerlorenTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        QString fehler;
        ASSERT_TRUE(server.starten(fehler)) << fehler.toStdString();
        // The server PC's database, in use (manager "Meier" without a password, one house).
        ASSERT_TRUE(QDir().mkpath(serverDaten()));
        {
            FreshDatabase fresh;
            ASSERT_TRUE(QFile::copy(fresh.path(), serverDaten() + TMain_DM::MainDatabaseFile));
            ASSERT_TRUE(QFile::copy(fresh.reportPath(), serverDaten() + TMain_DM::ReportDatabaseFile));
        }
        db::Connection c;
        c.attach(serverParams());
        for (const char* sql : {"UPDATE STATUS SET \"FIRST\" = 'Z', TOUR = 'J', ISTBUCHHALTUNG = 0",
                                "INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME, IAKTOBJ, IAKTEINH) VALUES (1, 'Meier', 'HM', 1, 0)",
                                "INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (1, 'Haus am Hang', 1)"})
            db::Query(c, QString::fromLatin1(sql)).exec();
        c.commit();
        c.detach();
        // This PC is a workstation of that server: its connection data and the password it uses.
        QDir().mkpath(settingsDir());
        WhPfad w;
        w.databaseName = serverParams().database;
        w.write(settingsDir() + ini::WhPfadIni);
        Installation::saveAdminPassword(progDir(), server.kennwort());
        IniFile ini(kovaIni());
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("WasIstNeu"), true);
        ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("ExeIniDate"),
                        env.programDate.toString(QStringLiteral("dd.MM.yyyy")));
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        server.stoppen();
    }

    [[nodiscard]] QString serverDaten() const { return m_serverPc.path() + QStringLiteral("/daten/"); }
    [[nodiscard]] db::ConnectParams serverParams() const
    {
        db::ConnectParams p(server.praefix() + serverDaten() + TMain_DM::MainDatabaseFile);
        p.password = server.kennwort();
        return p;
    }

    EigenerServer server;
    QTemporaryDir m_serverPc;
};

TEST_F(ServerVerlorenTest, TheProgramSaysSoInGermanKeepsWhatWasCommittedAndClosesWhenAsked)
{
    {
        ModalDriver leer;
        ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
        EXPECT_TRUE(leer.unexpected().isEmpty()) << leer.unexpected().join(u' ').toStdString();
    }
    ASSERT_FALSE(startup->LocalInstall);
    messages->clear();

    // Something committed before the server went away, something typed and not yet saved.
    db::Connection& conn = MainConnection();
    db::Query(conn, QStringLiteral("UPDATE OBJEKTE SET OBEZ = 'Haus am Hang (gespeichert)' WHERE ONR = 1")).exec();
    conn.commitRetaining();
    db::Query(conn, QStringLiteral("UPDATE OBJEKTE SET OSTRASSE = 'nicht gespeichert' WHERE ONR = 1")).exec();

    server.stoppen();

    // The next read fails with the one German message, whichever window shows it.
    try {
        db::Query q(conn, QStringLiteral("SELECT OBEZ FROM OBJEKTE WHERE ONR = 1"));
        (void)q.execFirst();
        ADD_FAILURE() << "the read went through a stopped server";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
        EXPECT_EQ(QString::fromUtf8(e.what()), db::verbindungUnterbrochenText());
        Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
    }
    ASSERT_EQ(messages->texts().size(), 1);
    const QString meldung = messages->texts().first();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen."))) << meldung.toStdString();
    for (const char* englisch : {"Error reading", "Error writing", "connection", "network"})
        EXPECT_FALSE(meldung.contains(QLatin1String(englisch))) << englisch;

    // Closing works: the main window's close runs the exit, as the program's does, which saves
    // nothing to the lost database, asks nothing, and the event loop ends.
    messages->clear();
    window->show();
    ProgrammEnde ende(window.get(), [&] { return startup->FormCloseQuery(); });
    const bool beendet = ende.laufen([this] { window->close(); });
    EXPECT_TRUE(beendet) << "the program's event loop ends: " << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(window->calls.contains(QStringLiteral("saveWindow")));
    startup.reset();
    window.reset();
    Main_DM->Disconnect();

    // The server back: what was committed stands, what was not is gone.
    QString fehler;
    ASSERT_TRUE(server.starten(fehler)) << fehler.toStdString();
    db::Connection danach;
    danach.attach(serverParams());
    EXPECT_EQ(queryColumn(danach, QStringLiteral("SELECT OBEZ || '|' || COALESCE(OSTRASSE, '') FROM OBJEKTE WHERE ONR = 1")),
              QStringList{QStringLiteral("Haus am Hang (gespeichert)|")});
}

} // namespace
} // namespace kovaro::test
