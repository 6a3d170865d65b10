// The backup page on a workstation that reaches the database through the server: a second
// attachment refuses backup and restore, and a report restore rebuilds the backup here first and
// replaces the server's report database only when that worked.
#include "exchange/datensicherung.h"

#include "foundation/db/firebird_env.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Runs backups and restores through DatensicherungLauf with the database reached over the server,
// and checks their results, messages, files and database rows. SetUp gives up the fixture's own
// connection and opens the data module's instead, because a further attachment is exactly what
// makes a run refuse. Tests that need that refusal open one with connectAgain and keep it alive.
// Each run gets its settings from umgebung, which points at temporary folders and a fixed clock,
// so archive names can be written out in the expectations. TearDown restores the global settings
// folder and the fixture's connection.
class DatensicherungWorkstationTest : public SqlTest
{
protected:
    static void SetUpTestSuite()
    {
        // Set ahead of the base call, so that the base set-up already finds the flag.
        s_viaServer = true;
        SqlTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        // The workstation's program holds the only attachment.
        conn().detach();
        // SettingsDir is global, so the old value is kept for TearDown. The new one ends in a
        // slash because file names are appended to it directly.
        m_alteEinstellungen = SettingsDir;
        SettingsDir = m_einstellungen.path() + u'/';
        const db::ConnectParams p = database().params();
        m_dm.AdminPassword = p.password;
        m_dm.Connect(p.database);
    }
    void TearDown() override
    {
        m_dm.Disconnect();
        SettingsDir = m_alteEinstellungen;
        // Undoes the detach from SetUp; the check avoids attaching a connection that is already
        // open.
        if (!conn().isConnected())
            conn().attach(database().params());
    }

    // Builds a fresh environment for each call, so a test can alter its copy without touching
    // other runs. The parameter lets a test put another program in the place of gbak.
    DatensicherungUmgebung umgebung(const QString& gbak = db::gbakProgram())
    {
        const db::ConnectParams p = database().params();
        DatensicherungUmgebung u;
        u.dm = &m_dm;
        u.datenbank = p.database;
        u.settingsDir = SettingsDir;
        u.nachweisPfad = m_nachweise.path() + u'/';
        u.titel = QStringLiteral("Kovaro 2009");
        u.gbak = gbak;
        u.benutzer = p.user;
        u.passwort = p.password;
        u.lokal = false;
        // The fixed time makes archive names predictable: 29 March 2011, 14:05 appears in them as
        // vom11-03-29_Zeit_1405.
        u.jetzt = [] { return QDateTime(QDate(2011, 3, 29), QTime(14, 5)); };
        return u;
    }
    int64_t berichte(const QString& where)
    {
        // A COUNT is never negative, so -999 cannot be mistaken for a real number of reports.
        return queryInt(m_dm.IBDatabaseBerichte, QStringLiteral("SELECT COUNT(*) FROM QRREPORT WHERE ") + where, -999);
    }

    // Members are destroyed from the last to the first, so the presenter outlives the data module.
    // The temporary folders go before the data module, whose connections TearDown has closed by
    // then.
    ScriptedPresenter m_messages;
    TMain_DM m_dm;
    QTemporaryDir m_einstellungen;
    QTemporaryDir m_nachweise;
    QTemporaryDir m_ziel;
    QString m_alteEinstellungen;
};

TEST_F(DatensicherungWorkstationTest, ASecondAttachmentRefusesBackupAndRestore)
{
    // The variable is not used again, but it must live to the end of the test: it holds the second
    // attachment that both refusals depend on.
    auto zweiter = database().connectAgain();
    {
        DatensicherungLauf lauf(umgebung());
        EXPECT_FALSE(lauf.Sichern(0, m_ziel.path()).archivGelaufen);
        EXPECT_TRUE(m_messages.saw(QStringLiteral("Es sind noch 1 Benutzer an die Kovaro Datenbank angeschlossen.")));
    }
    // With a yes waiting, the aborted result below cannot come from a declined question.
    m_messages.answer(mrYes);
    DatensicherungLauf lauf(umgebung());
    EXPECT_EQ(lauf.Wiederherstellen(1, m_ziel.filePath(QStringLiteral("BerichteKOVAROvom11-03-29_Zeit_1405.001"))),
              RestoreErgebnis::Abgebrochen);
    EXPECT_TRUE(m_messages.saw(QStringLiteral("Wiederherstellung nicht möglich.")));
    EXPECT_TRUE(QDir(m_ziel.path()).entryList(QDir::Files).isEmpty());
    // The refused restore must leave the program's own connection open.
    EXPECT_TRUE(m_dm.IBDatabase1.isConnected());
}

TEST_F(DatensicherungWorkstationTest, ARefusedBackupCommitsNothing)
{
    auto zweiter = database().connectAgain();
    // Kinds 1 and 2 are refused with a different text from kind 0, which the test above covers.
    for (const int art : {1, 2}) {
        m_messages.clear();
        DatensicherungUmgebung u = umgebung();
        bool gespeichert = false;
        // Only records that the run asked for the selection to be saved. The flag is declared
        // before the run, so the captured reference stays valid as long as the run exists.
        u.auswahlSpeichern = [&gespeichert] { gespeichert = true; };
        DatensicherungLauf lauf(u);
        EXPECT_FALSE(lauf.Sichern(art, m_ziel.path()).archivGelaufen) << art;
        EXPECT_TRUE(m_messages.saw(QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank."))) << art;
        EXPECT_FALSE(gespeichert) << "the selection (and with it the shared transaction) is not committed, backup " << art;
    }
    EXPECT_TRUE(QDir(m_ziel.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DatensicherungWorkstationTest, AWorkstationsBackupLeavesNoDatabaseCopyAndTheListNamesTheWorkstation)
{
    // What an earlier run of an older program left in the settings folder goes too.
    for (const QString& name : {QStringLiteral("kovaro2009.fdg"), QStringLiteral("kovaro2009_alt.fdg")}) {
        QFile f(SettingsDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    {
        DatensicherungLauf lauf(umgebung());
        // The messages are printed on failure, since the return code alone would not say why the
        // backup failed.
        ASSERT_EQ(lauf.Sichern(0, m_ziel.path()).archiv, 0) << m_messages.texts().join(u'\n').toStdString();
    }
    const QString erste = m_ziel.filePath(QStringLiteral("KOVARO2009vom11-03-29_Zeit_1405.001"));
    EXPECT_TRUE(QFile::exists(erste));
    // The pattern covers both the two planted files and a copy the backup itself might have made
    // in the settings folder.
    EXPECT_EQ(QDir(SettingsDir).entryList({QStringLiteral("*.fdg")}, QDir::Files), QStringList()) << "no copy of the database stays";
    EXPECT_EQ(QDir(m_ziel.path()).entryList({QStringLiteral("*.fdg")}, QDir::Files), QStringList());

    // The server PC reads the shared list: the archive lies on this workstation.
    auto serverPc = database().connectAgain();
    // Read over a separate attachment, so the entry counts only if the backup committed it. That
    // attachment is opened after the backup, which would otherwise have been refused.
    const QList<DasiEintrag> h = Datensicherung::Historie(*serverPc, 0);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h.first().pfad, erste);
    EXPECT_EQ(h.first().rechner, QSysInfo::machineHostName());
    EXPECT_EQ(h.first().ort(), QStringLiteral("Arbeitsplatz %1: ").arg(QSysInfo::machineHostName()) + erste);
    serverPc.reset();
    // The history row is committed data and would otherwise still be there for later tests.
    execSql(m_dm.IBDatabase1, QStringLiteral("DELETE FROM DASI_HISTORY"));
    m_dm.IBDatabase1.commit();
}

TEST_F(DatensicherungWorkstationTest, ReportRestoreRebuildsHereFirstThenReplacesTheServersReports)
{
    // The name tells the two states apart: the archive holds 'gesichert', while the live row is
    // changed to 'später' after the backup. Whichever name is found later shows whether the
    // reports were replaced.
    execSql(m_dm.IBDatabaseBerichte, QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME) VALUES (4711, 'TEST', 'gesichert')"));
    // gbak works through its own attachment and sees the row only once it is committed.
    m_dm.IBDatabaseBerichte.commit();
    {
        DatensicherungLauf lauf(umgebung());
        ASSERT_EQ(lauf.Sichern(1, m_ziel.path()).archiv, 0) << m_messages.texts().join(u'\n').toStdString();
    }
    const QString erste = m_ziel.filePath(QStringLiteral("BerichteKOVAROvom11-03-29_Zeit_1405.001"));
    ASSERT_TRUE(QFile::exists(erste));
    execSql(m_dm.IBDatabaseBerichte, QStringLiteral("UPDATE QRREPORT SET NAME = 'später' WHERE NR = 4711"));
    m_dm.IBDatabaseBerichte.commit();

    // A tool that fails on the local rebuild never reaches the server's database.
    QTemporaryDir tools;
    const QString gbak = tools.filePath(QStringLiteral("gbak"));
    {
        QFile f(gbak);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script takes its last argument as the target. If that ends in lokal_, it prints an
        // error and exits with 2; otherwise it hands all arguments to the real gbak. So only the
        // local rebuild fails, and a run that went on to the server regardless would really
        // replace the reports.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do ziel=$a; done\ncase \"$ziel\" in *lokal_) echo 'gbak: ERROR: lokal'; exit 2;; esac\n"
                               "exec '%1' \"$@\"\n")
                    .arg(db::gbakProgram())
                    .toUtf8());
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_messages.clear();
    m_messages.answer(mrYes);
    {
        DatensicherungLauf lauf(umgebung(gbak));
        EXPECT_EQ(lauf.Wiederherstellen(1, erste), RestoreErgebnis::Fehler);
    }
    EXPECT_TRUE(m_messages.saw(QStringLiteral("Lokale Wiederherstellung von BerichteKOVAROvom11-03-29_Zeit_1405 konnte NICHT")));
    ASSERT_TRUE(m_dm.IBDatabaseBerichte.isConnected());
    // The later name is still there, so the failed local rebuild has left the server's reports as
    // they were.
    EXPECT_EQ(berichte(QStringLiteral("NAME = 'später'")), 1);

    m_messages.clear();
    m_messages.answer(mrYes);
    {
        DatensicherungLauf lauf(umgebung());
        // Same archive, now with the real gbak: the run reports that a restart is due, and the
        // reports hold the saved name again.
        EXPECT_EQ(lauf.Wiederherstellen(1, erste), RestoreErgebnis::Neustart) << m_messages.texts().join(u'\n').toStdString();
    }
    ASSERT_TRUE(m_dm.IBDatabaseBerichte.isConnected());
    EXPECT_EQ(berichte(QStringLiteral("NAME = 'gesichert'")), 1);
    EXPECT_FALSE(QFile::exists(SettingsDir + QStringLiteral("BERICHTE.FDBlokal_"))) << "the local rebuild is removed";
    execSql(m_dm.IBDatabaseBerichte, QStringLiteral("DELETE FROM QRREPORT WHERE NR = 4711"));
    m_dm.IBDatabaseBerichte.commit();
}

} // namespace
} // namespace kovaro::test
