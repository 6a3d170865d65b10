// The backup page's runs: names, refusals, the database tool and the archive, the history, and
// restores that succeed or leave everything as it was.
#include "exchange/datensicherung.h"
#include "exchange/ubackup.h"

#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/strukturabgleich.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string_view>

namespace kovaro::test {
namespace {

// A text that occurs nowhere else, so finding it in a logged command line can only mean the
// password was passed as an argument.
const QString kDasiPasswort = QStringLiteral("Geheim-Sicherung-0815");
// The fixed clock of every run here. Archive names carry it down to the minute: 2011-03-29
// 14:05:17 becomes 11-03-29_Zeit_1405, and the 17 seconds appear only in the history row.
const QDateTime kStart(QDate(2011, 3, 29), QTime(14, 5, 17));

// A file that cannot be opened reads as an empty string. Comparing with a non-empty text therefore
// also proves that the file exists, while an empty result does not tell a missing file from an
// empty one.
QString dasiLesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Replaces any earlier content. The function has to return void because ASSERT_TRUE leaves it with
// a plain return. That ends only this helper: the calling test goes on with the failure recorded.
void dasiSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    f.write(inhalt);
}

// The three kinds are 0 for the data, 1 for the reports and 2 for the documents. Only the report
// name lacks the year, and the restore name check relies on that difference.
TEST(DatensicherungNamen, ArchiveNamesFollowTheStartOfTheRun)
{
    EXPECT_EQ(Datensicherung::ArchivBasisName(0, kStart), QStringLiteral("KOVARO2009vom11-03-29_Zeit_1405"));
    EXPECT_EQ(Datensicherung::ArchivBasisName(1, kStart), QStringLiteral("BerichteKOVAROvom11-03-29_Zeit_1405"));
    EXPECT_EQ(Datensicherung::ArchivBasisName(2, kStart), QStringLiteral("KOVARO2009NACHWEISEvom11-03-29_Zeit_1405"));
}

// The check looks at the file name alone and ignores case: the lower-case row still passes as kind
// 0, while a folder called 2009BERICHTEKOVARO does not make x.001 a report archive.
TEST(DatensicherungNamen, RestoreNameCheckPerKind)
{
    struct Fall
    {
        int art;
        const char* datei;
        bool passt;
    };
    const Fall faelle[] = {
        {0, "/m/KOVARO2009vom11-03-29_Zeit_1405.001", true},
        {0, "/m/BerichteKOVAROvom11-03-29_Zeit_1405.001", false}, // a report archive: no "2009"
        {0, "/m/kovaro2009vom11-03-29_zeit_1405.001", true},
        {1, "/m/BerichteKOVAROvom11-03-29_Zeit_1405.001", true},
        {1, "/m/KOVARO2009vom11-03-29_Zeit_1405.001", false},
        {2, "/m/KOVARO2009NACHWEISEvom11-03-29_Zeit_1405.001", true},
        {2, "/m/KOVARO2009vom11-03-29_Zeit_1405.001", false},
        {1, "/2009BERICHTEKOVARO/x.001", false}, // the folder does not count
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Datensicherung::ArchivNamePasst(f.art, QString::fromLatin1(f.datei)), f.passt) << f.art << " " << f.datei;
    // The message is built from the bare file name and the program title, and ends with the
    // pattern that fits the kind asked for, here kind 0.
    EXPECT_EQ(Datensicherung::NamensFehler(0, QStringLiteral("B.001"), QStringLiteral("Kovaro 2009")),
              QStringLiteral("B.001 ist keine gültige Kovaro 2009 Datensicherung. Wählen Sie eine Datei vom Typ Kovaro2009*.001 aus."));
}

// A single A or B with a colon counts, in either case and with or without a trailing slash or
// backslash. A path that merely ends in A: does not count, nor does another drive letter.
TEST(DatensicherungNamen, DisketteOnlyInTheDriveLetterForm)
{
    for (const char* ja : {"A:", "a:\\", "B:/"})
        EXPECT_TRUE(Datensicherung::IstDiskette(QString::fromLatin1(ja))) << ja;
    for (const char* nein : {"/media/A:", "Archiv", "C:", "/a"})
        EXPECT_FALSE(Datensicherung::IstDiskette(QString::fromLatin1(nein))) << nein;
}

TEST(DatensicherungNamen, ReminderDaysAndWhenTheyAreWritten)
{
    // A negative entry falls back to 30 days and zero is raised to 1. Values from 1 upwards stay
    // as they are, as 1 and 45 show.
    for (auto [eingabe, tage] : {std::pair{-5, 30}, {0, 1}, {1, 1}, {45, 45}})
        EXPECT_EQ(Datensicherung::ErinnerungsTage(eingabe), tage) << eingabe;
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("KOVA.INI"));
    {
        IniFile ini(pfad);
        // The old and the new value are both 30, so nothing may be written. The block ends the
        // IniFile before the file is read back.
        Datensicherung::ErinnerungsTageSpeichern(ini, 30, 30);
    }
    // Passes when the file was never created as well as when it exists without the key.
    EXPECT_FALSE(QFile::exists(pfad) && dasiLesen(pfad).contains(QStringLiteral("BackupTage")));
    {
        IniFile ini(pfad);
        // ErinnerungsTage(0) yields 1, which differs from the old value 30, so this time the key
        // is written.
        Datensicherung::ErinnerungsTageSpeichern(ini, 30, Datensicherung::ErinnerungsTage(0));
    }
    // The default of -1 keeps a missing key apart from a stored 1.
    EXPECT_EQ(IniFile(pfad).ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("BackupTage"), -1), 1);
}

TEST(DatensicherungNamen, WriteTestLeavesTheFolderAsItWas)
{
    QTemporaryDir dir;
    // The test has to try a real write to give its answer, so the next check makes sure that no
    // trial file stays behind. A folder that does not exist fails the test instead of being
    // created.
    ASSERT_TRUE(Datensicherung::SchreibtestOk(dir.path()));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(Datensicherung::SchreibtestOk(dir.filePath(QStringLiteral("fehlt"))));
}

// A plain path is opened in process and counts as local even without an installation folder. A
// path with a host in front counts only when the installation folder holds the database file
// itself, whatever the host is called: localhost alone is not enough.
TEST(DatensicherungNamen, ThisPcHoldsTheDatabaseOfItsInstallationOrOneItOpensInProcess)
{
    QTemporaryDir installation;
    QDir(installation.path()).mkpath(QStringLiteral("daten"));
    const QString progDir = installation.path() + u'/';
    const QString datei = progDir + QStringLiteral("daten/kovaro2009.fdb");
    EXPECT_TRUE(Datensicherung::AufDiesemPc(QString(), QStringLiteral("/srv/kovaro/daten/kovaro2009.fdb")));
    EXPECT_FALSE(Datensicherung::AufDiesemPc(progDir, QStringLiteral("server:/srv/kovaro/daten/kovaro2009.fdb")));
    EXPECT_FALSE(Datensicherung::AufDiesemPc(progDir, QStringLiteral("localhost:") + datei)) << "no database in the folder yet";
    // An empty file will do, because the answer depends on the file being there and not on its
    // content. The same call as before now gives the opposite result.
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(Datensicherung::AufDiesemPc(progDir, QStringLiteral("localhost:") + datei)) << "the server PC";
}

// Runs backups and restores against the fixture's database, with separate temporary folders for
// archives, documents and the scripts that stand in for the tool. Rows are committed for real, so
// each test deletes its history and marker rows at its end; later tests count on finding none.
class DatensicherungLaufTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Only the program's own attachment, as on a PC where nobody else works.
        if (s_conn->isConnected())
            s_conn->detach();
        ASSERT_TRUE(m_ziel.isValid() && m_nachweise.isValid());
        // Backup files and lists of an earlier test would falsify the checks on what a run
        // created, kept or renamed. Only files are removed here, not folders.
        for (const QString& name : QDir(settingsDir()).entryList(QDir::Files))
            QFile::remove(settingsDir() + name);
        // Kept as a plain file path, because the names of the safety copy, the unfinished file and
        // the finished file are all derived from it.
        m_datenbankDatei = database().path();
    }
    void TearDown() override
    {
        // A test that stops early, for instance on a failed ASSERT after an interrupted restore,
        // can leave the program disconnected. The connection is put back before the base class
        // cleans up.
        if (!MainConnection().isConnected())
            Main_DM->Connect(Vars->DatabaseName);
        // A successful restore leaves this copy beside the database on purpose. The failure tests
        // expect that there is none, so it must not outlive the test.
        QFile::remove(DatensicherungLauf::SicherheitsKopie(m_datenbankDatei));
        AppTest::TearDown();
    }

    /// A stand-in for gbak that logs its arguments and environment, then does what `body` says
    /// ("$GBAK" is the real tool).
    QString werkzeug(const QString& body = QStringLiteral("exec \"$GBAK\" \"$@\""))
    {
        // The counter gives each call its own script, so one test can hold several tools with
        // different behaviour. They all write to the same log.
        const QString pfad = m_tools.filePath(QStringLiteral("gbak-%1").arg(++m_zaehler));
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Each start of the script adds two log lines, ARGS and then ENV, before the body runs.
        // With the default body, exec replaces the shell, so the caller gets the real tool's
        // output and exit code directly.
        f.write(QStringLiteral("#!/bin/sh\nGBAK='%1'\nprintf 'ARGS %s\\n' \"$*\" >> '%2'\nprintf 'ENV %s\\n' \"$ISC_PASSWORD\" >> '%2'\n%3\n")
                    .arg(db::gbakProgram(), logPfad(), body)
                    .toUtf8());
        // The script must be completely written before it is started, and a newly created file has
        // no execute permission until it is set.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return pfad;
    }
    QString logPfad() const { return m_tools.filePath(QStringLiteral("gbak.log")); }
    // An empty list means that no tool was started at all, since the script logs before it does
    // anything else. The ENV line is there even when the password is empty.
    QStringList log() const { return dasiLesen(logPfad()).split(u'\n', Qt::SkipEmptyParts); }

    // The connection and the paths are the fixture's own. The two callbacks only record that they
    // were called, so a test can see which stages a run reached. They capture the fixture, so the
    // result must not outlive it.
    DatensicherungUmgebung umgebung(const QString& gbak)
    {
        DatensicherungUmgebung u;
        u.dm = Main_DM;
        u.datenbank = Vars->DatabaseName;
        u.settingsDir = settingsDir();
        u.nachweisPfad = m_nachweise.path() + u'/';
        u.titel = QStringLiteral("Kovaro 2009");
        u.gbak = gbak;
        u.benutzer = QStringLiteral("SYSDBA");
        u.passwort = kDasiPasswort;
        // A fixed time makes the archive name predictable; datenSichern builds the expected path
        // from it.
        u.jetzt = [] { return kStart; };
        u.datenGesichert = [this](const QDate& tag) { m_gesichertAm = tag; };
        u.serviceNeu = [this] { ++m_serviceNeu; };
        return u;
    }
    // Ends with a slash because the tests append file names directly.
    QString ziel() const { return m_ziel.path() + u'/'; }

    /// A data backup through the real tool: its first volume.
    QString datenSichern()
    {
        DatensicherungLauf lauf(umgebung(werkzeug()));
        // EXPECT and not ASSERT, because a function with a return value cannot use ASSERT. The
        // path is returned even after a failure, and the caller then stumbles over the missing
        // file.
        const SicherungsErgebnis e = lauf.Sichern(0, ziel());
        EXPECT_EQ(e.archiv, 0) << messages->texts().join(u'\n').toStdString();
        return ziel() + QStringLiteral("KOVARO2009vom11-03-29_Zeit_1405.001");
    }
    // A row whose presence tells which state of the database is in place. It has to be committed,
    // because the backup tool works through an attachment of its own and would not see it
    // otherwise.
    static void merker(int nr)
    {
        execSql(mainConn(), QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (%1, 'Merker', 1)").arg(nr));
        mainConn().commit();
    }
    // The fallback -999 can be no count, so a query without a result is not mistaken for zero
    // rows.
    static int64_t zahl(const QString& sql) { return queryInt(mainConn(), sql, -999); }

    QTemporaryDir m_ziel;
    QTemporaryDir m_nachweise;
    QTemporaryDir m_tools;
    QString m_datenbankDatei;
    // Stays invalid until a run reports a finished data backup, which is how the failure test sees
    // that none was reported.
    QDate m_gesichertAm;
    int m_serviceNeu = 0;
    int m_zaehler = 0;
};

TEST_F(DatensicherungLaufTest, DataBackupWritesTheFirstVolumeAndAHistoryRowWithoutShowingThePassword)
{
    // The list lies in the settings folder and has to travel in the archive together with the
    // tool's file; it is read again from the unpacked copy below.
    dasiSchreiben(settingsDir() + QStringLiteral("konten.lst"), "Liste");
    const QString erste = datenSichern();
    EXPECT_TRUE(QFile::exists(erste));
    const QList<DasiEintrag> h = Datensicherung::Historie(mainConn(), 0);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h.first().pfad, erste);
    EXPECT_EQ(h.first().daten, 0);
    // The history keeps the seconds that the archive name drops.
    EXPECT_EQ(h.first().datumZeit, kStart);
    EXPECT_EQ(m_gesichertAm, QDate(2011, 3, 29));
    // The chosen target folder is remembered in the settings.
    EXPECT_EQ(kovaIni().ReadString(QStringLiteral("BACKUP"), QStringLiteral("NACH"), QString()), ziel());
    EXPECT_TRUE(MainConnection().isConnected());
    // The message names the archive without its volume number, so the four characters of .001 are
    // cut off.
    EXPECT_TRUE(messages->saw(QStringLiteral("wurden erfolgreich auf ") + erste.chopped(4) + QStringLiteral(" gesichert.")));

    const QStringList zeilen = log();
    // Two lines are one start of the tool. The password may appear only in the second:
    // command-line arguments can be read in the process list, so it travels in ISC_PASSWORD.
    ASSERT_EQ(zeilen.size(), 2);
    EXPECT_TRUE(zeilen.at(0).startsWith(QStringLiteral("ARGS -b ")));
    EXPECT_FALSE(zeilen.at(0).contains(kDasiPasswort));
    EXPECT_EQ(zeilen.at(1), QStringLiteral("ENV ") + kDasiPasswort);

    // The archive holds the tool's backup file and the lists.
    TUBackup b;
    QTemporaryDir auspacken;
    b.setBackupOn(ziel());
    b.setArchiveBaseName(QStringLiteral("KOVARO2009vom11-03-29_Zeit_1405"));
    // Unpacking goes to an empty folder instead of the place the files came from, so the checks
    // see only what the archive really held.
    b.setRedirectRestore(true);
    b.setRestoreTo(auspacken.path() + u'/');
    ASSERT_EQ(b.Restore(), 0);
    EXPECT_TRUE(QFile::exists(auspacken.filePath(QStringLiteral("kovaro2009.fdg"))));
    EXPECT_EQ(dasiLesen(auspacken.filePath(QStringLiteral("konten.lst"))), QStringLiteral("Liste"));
    execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
    mainConn().commit();
}

TEST_F(DatensicherungLaufTest, SecondBackupKeepsThePreviousToolFileAsAlt)
{
    // One earlier generation is kept: the existing file takes the name with _alt and replaces the
    // one already there, so the text of the oldest file is gone afterwards.
    dasiSchreiben(settingsDir() + QStringLiteral("kovaro2009.fdg"), "vorige");
    dasiSchreiben(settingsDir() + QStringLiteral("kovaro2009_alt.fdg"), "älteste");
    datenSichern();
    EXPECT_EQ(dasiLesen(settingsDir() + QStringLiteral("kovaro2009_alt.fdg")), QStringLiteral("vorige"));
    EXPECT_NE(dasiLesen(settingsDir() + QStringLiteral("kovaro2009.fdg")), QStringLiteral("vorige"));
    execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
    mainConn().commit();
}

// The workstation is stored as a prefix with a colon in PFAD and split off again on reading. The
// third case guards the ambiguity: the D in front of a colon and backslash is a drive and must not
// be read as a workstation.
TEST_F(DatensicherungLaufTest, TheHistoryKeepsTheWorkstationAnArchiveLiesOn)
{
    struct Fall
    {
        const char* name;
        QString gespeichert; ///< PFAD as stored
        QString pfad;
        QString rechner;
    };
    const Fall faelle[] = {
        {"this PC", QStringLiteral("/srv/sicherung/KOVARO2009vom11-03-29_Zeit_1405.001"),
         QStringLiteral("/srv/sicherung/KOVARO2009vom11-03-29_Zeit_1405.001"), QString()},
        {"a workstation", QStringLiteral("buero-2:/home/anna/Dokumente/KOVARO2009vom11-03-29_Zeit_1406.001"),
         QStringLiteral("/home/anna/Dokumente/KOVARO2009vom11-03-29_Zeit_1406.001"), QStringLiteral("buero-2")},
        {"an older installation's drive", QStringLiteral("D:\\Sicherung\\KOVARO2009vom11-03-29_Zeit_1407.001"),
         QStringLiteral("D:\\Sicherung\\KOVARO2009vom11-03-29_Zeit_1407.001"), QString()},
    };
    int minute = 0;
    for (const Fall& f : faelle) {
        // Each row gets a minute of its own, 14:06:17, 14:07:17 and 14:08:17. The time serves both
        // to find the row again and to give the list a definite order.
        const DasiEintrag e{kStart.addSecs(60 * ++minute), f.pfad, 0, f.rechner};
        Datensicherung::HistorieAnhaengen(mainConn(), e);
        EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT PFAD FROM DASI_HISTORY WHERE DATUM_ZEIT = '%1'")
                                              .arg(e.datumZeit.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))),
                  QStringList{f.gespeichert})
            << f.name;
    }
    const QList<DasiEintrag> h = Datensicherung::Historie(mainConn(), 0);
    ASSERT_EQ(h.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Reversed index: h[0] is the drive letter case, h[1] the workstation and h[2] this PC.
        const Fall& f = faelle[2 - i]; // newest first
        SCOPED_TRACE(f.name);
        EXPECT_EQ(h[i].pfad, f.pfad);
        EXPECT_EQ(h[i].rechner, f.rechner);
    }
    // The workstation is named in front of the path only when there is one; otherwise the place is
    // the bare path.
    EXPECT_EQ(h[1].ort(), QStringLiteral("Arbeitsplatz buero-2: /home/anna/Dokumente/KOVARO2009vom11-03-29_Zeit_1406.001"));
    EXPECT_EQ(h[2].ort(), faelle[0].pfad);
    execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
    mainConn().commit();
}

TEST_F(DatensicherungLaufTest, ReportBackupNamesItsArchiveWithoutTheYear)
{
    DatensicherungLauf lauf(umgebung(werkzeug()));
    ASSERT_EQ(lauf.Sichern(1, ziel()).archiv, 0) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(ziel() + QStringLiteral("BerichteKOVAROvom11-03-29_Zeit_1405.001")));
    // Reports live in a database of their own, so the tool has to be given that file.
    EXPECT_TRUE(log().first().contains(QStringLiteral("BERICHTE.FDB")));
    const QList<DasiEintrag> h = Datensicherung::Historie(mainConn(), 1);
    ASSERT_EQ(h.size(), 1);
    // The history is filtered by kind: the one row just written must not show up among the data
    // backups.
    EXPECT_TRUE(Datensicherung::Historie(mainConn(), 0).isEmpty());
    execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
    mainConn().commit();
}

TEST_F(DatensicherungLaufTest, AnotherWorkstationStopsTheBackupBeforeAnyFileIsWritten)
{
    // Held until the end of the test, so both runs meet a second attachment. The program's own is
    // not counted, hence the 1 in the message.
    auto zweiter = database().connectAgain();
    // If the run started to rename old files before its check, this one would turn up under the
    // _alt name.
    dasiSchreiben(settingsDir() + QStringLiteral("kovaro2009.fdg"), "vorige");
    const QString gbak = werkzeug();
    {
        DatensicherungLauf lauf(umgebung(gbak));
        EXPECT_FALSE(lauf.Sichern(0, ziel()).archivGelaufen);
        EXPECT_TRUE(messages->saw(QStringLiteral("Es sind noch 1 Benutzer an die Kovaro Datenbank angeschlossen.")));
    }
    {
        // The documents pass the first check and stop at the second.
        messages->clear();
        DatensicherungLauf lauf(umgebung(gbak));
        EXPECT_FALSE(lauf.Sichern(2, ziel()).archivGelaufen);
        // Exactly one message, so the check that counts users did not report as well.
        ASSERT_EQ(messages->texts().size(), 1);
        EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Ein anderer Benutzer hat noch Zugriff")));
    }
    EXPECT_TRUE(QDir(ziel()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(dasiLesen(settingsDir() + QStringLiteral("kovaro2009.fdg")), QStringLiteral("vorige"));
    EXPECT_FALSE(QFile::exists(settingsDir() + QStringLiteral("kovaro2009_alt.fdg")));
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(MainConnection().isConnected());
}

// Each case must end before the archive stage and leave nothing that could pass for a backup: no
// archive, no tool file, no history row and no reported date.
TEST_F(DatensicherungLaufTest, TargetAndToolFailuresAreReportedAndTheDatabaseStaysConnected)
{
    struct Fall
    {
        const char* name;
        QString ziel;
        QString gbak;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"folder missing", ziel() + QStringLiteral("fehlt/"), werkzeug(), "In den Ordner "},
        // Drive letters name no drive here: nothing pretends to write a diskette.
        {"a diskette drive", QStringLiteral("A:"), werkzeug(), "Ein Diskettenlaufwerk A: gibt es auf diesem Rechner nicht."},
        {"tool missing", ziel(), m_tools.filePath(QStringLiteral("fehlt")), "GBAK.EXE konnte nicht gefunden werden"},
        // The tool's backup comes through a pipe and is coded as it comes: a tool that fails after
        // writing it all still leaves no archive and no backup file. Its messages go to stderr.
        {"tool fails", ziel(), werkzeug(QStringLiteral("\"$GBAK\" \"$@\"; echo 'gbak: ERROR: kaputt' >&2; exit 3")),
         "(GBAK-Fehlercode 3)"},
        {"no backup file", ziel(), werkzeug(QStringLiteral("exit 0")), "(GBAK-Fehler)"},
    };
    for (const Fall& f : faelle) {
        // Messages of the previous case would otherwise satisfy the search for this one.
        messages->clear();
        DatensicherungLauf lauf(umgebung(f.gbak));
        const SicherungsErgebnis e = lauf.Sichern(0, f.ziel);
        EXPECT_FALSE(e.archivGelaufen) << f.name;
        EXPECT_TRUE(messages->saw(QString::fromLatin1(f.meldung))) << f.name << ": " << messages->texts().join(u'\n').toStdString();
        EXPECT_TRUE(MainConnection().isConnected()) << f.name;
        // Looks into the real target folder in each case, also when the case itself was given a
        // target that does not exist.
        EXPECT_TRUE(QDir(ziel()).entryList(QDir::Files).isEmpty()) << f.name;
        EXPECT_FALSE(m_gesichertAm.isValid()) << f.name;
        EXPECT_FALSE(QFile::exists(settingsDir() + QStringLiteral("kovaro2009.fdg"))) << f.name;
        // Here A: would be an ordinary relative file name, so a run that simply wrote to it would
        // create such an entry in the working folder.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("A:"))) << f.name;
        // The string_view compares the text; two plain char pointers would compare addresses.
        if (f.meldung == std::string_view("(GBAK-Fehlercode 3)")) {
            EXPECT_TRUE(messages->saw(QStringLiteral("gbak: ERROR: kaputt"))) << "the tool's last lines come with its failure";
        }
    }
    EXPECT_TRUE(Datensicherung::Historie(mainConn(), 0).isEmpty());
}

TEST_F(DatensicherungLaufTest, DataRestoreRoundTripBringsDataAndStructureBack)
{
    // The marker goes in before the backup and is deleted after it, and the list is changed from
    // gesichert to später. Only a restore that brings back both the database and the settings can
    // pass the checks.
    merker(60001);
    dasiSchreiben(settingsDir() + QStringLiteral("konten.lst"), "gesichert");
    const QString erste = datenSichern();
    execSql(mainConn(), QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR = 60001"));
    mainConn().commit();
    dasiSchreiben(settingsDir() + QStringLiteral("konten.lst"), "später");

    messages->clear();
    messages->answer(mrYes);
    DatensicherungLauf lauf(umgebung(werkzeug()));
    ASSERT_EQ(lauf.Wiederherstellen(0, erste), RestoreErgebnis::Neustart) << messages->texts().join(u'\n').toStdString();
    ASSERT_TRUE(MainConnection().isConnected());
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE WHERE NR = 60001")), 1);
    EXPECT_EQ(dasiLesen(settingsDir() + QStringLiteral("konten.lst")), QStringLiteral("gesichert"));
    // The replaced database stays as the safety copy, while the working name of the new file must
    // be gone once the swap is done.
    EXPECT_TRUE(QFile::exists(DatensicherungLauf::SicherheitsKopie(m_datenbankDatei)));
    EXPECT_FALSE(QFile::exists(DatensicherungLauf::NeueDatei(m_datenbankDatei)));
    EXPECT_EQ(m_serviceNeu, 1);
    // At least one index carries a selectivity above zero, which the optimizer needs to choose
    // indexes sensibly in the rebuilt database.
    EXPECT_GT(zahl(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$STATISTICS > 0")), 0);
    EXPECT_EQ(kovaIni().ReadString(QStringLiteral("BACKUP"), QStringLiteral("NACH"), QString()), ziel());
    EXPECT_TRUE(messages->saw(QStringLiteral("Ein Neustart von Kovaro 2009 ist erforderlich.")));
    EXPECT_TRUE(QDir(settingsDir()).entryList({QStringLiteral("wiederherstellung-*")}, QDir::Dirs).isEmpty());
    // Only the ARGS lines are searched, since the ENV lines contain the password by design.
    for (const QString& z : log())
        EXPECT_FALSE(z.startsWith(QStringLiteral("ARGS")) && z.contains(kDasiPasswort)) << z.toStdString();
    // The restore brought the marker back, so it has to be deleted a second time.
    execSql(mainConn(), QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR = 60001"));
    execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
    mainConn().commit();
}

TEST_F(DatensicherungLaufTest, TheBackupOfAnOlderDatabaseIsRestoredWithTheCurrentStructure)
{
    // A fresh attachment: no statement of the earlier tests holds a table the script drops.
    Main_DM->Disconnect();
    Main_DM->Connect(Vars->DatabaseName);
    const QString script = dasiLesen(QStringLiteral(KOVARO_TEST_DATA_DIR "/foundation/data/older_schema.sql"));
    ASSERT_FALSE(script.isEmpty());
    const auto r = db::ScriptRunner::run(mainConn(), script);
    ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    mainConn().commit();
    // Proves that the script really left the database behind the current structure. Without this,
    // the empty list after the restore would show nothing.
    ASSERT_FALSE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());
    const QString erste = datenSichern();

    messages->clear();
    messages->answer(mrYes);
    DatensicherungLauf lauf(umgebung(werkzeug()));
    ASSERT_EQ(lauf.Wiederherstellen(0, erste), RestoreErgebnis::Neustart) << messages->texts().join(u'\n').toStdString();
    ASSERT_TRUE(MainConnection().isConnected());
    // The backup was taken with the old structure, so the missing changes must have been applied
    // during the restore.
    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main).isEmpty());
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'STRUKTURSTAND'")), 1);
    execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
    mainConn().commit();
}

TEST_F(DatensicherungLaufTest, AFailedRestoreLeavesDatabaseAndSettingsAsTheyWere)
{
    // A data archive around a backup file the tool cannot read.
    QTemporaryDir kaputt;
    // The archive itself is sound and unpacks without error; only its content is no backup, so the
    // failure comes from the tool and not from unpacking.
    dasiSchreiben(kaputt.filePath(QStringLiteral("kovaro2009.fdg")), QByteArray(40000, 'x'));
    {
        TUBackup b;
        b.setFilesToBackup({kaputt.filePath(QStringLiteral("kovaro2009.fdg"))});
        b.setBackupOn(ziel());
        // Another date than the fixed clock, so the real backup made next does not meet this file.
        // The date also picks out this case in the loop below.
        b.setArchiveBaseName(QStringLiteral("KOVARO2009vom11-01-01_Zeit_0900"));
        b.setOverwrite(true);
        ASSERT_EQ(b.Backup(), 0);
    }
    const QString gut = datenSichern();
    // Damages a copy of the good archive under a new name. The names keep the form of a data
    // archive, so the run gets past the name check and has to notice the damage itself. The
    // flipped byte leaves the size unchanged, so a check of the length would miss it.
    auto kopie = [&](const QString& name, const std::function<void(QByteArray&)>& aendern) {
        QFile f(gut);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray inhalt = f.readAll();
        aendern(inhalt);
        const QString pfad = ziel() + name;
        dasiSchreiben(pfad, inhalt);
        return pfad;
    };
    const struct
    {
        const char* name;
        QString datei;
        const char* meldung;
    } faelle[] = {
        {"tool fails", ziel() + QStringLiteral("KOVARO2009vom11-01-01_Zeit_0900.001"), "konnte NICHT erfolgreich durchgeführt werden"},
        {"truncated", kopie(QStringLiteral("KOVARO2009vom11-01-02_Zeit_0900.001"), [](QByteArray& a) { a.truncate(a.size() / 2); }),
         "sind Fehler aufgetreten. Fehlercode"},
        {"flipped byte", kopie(QStringLiteral("KOVARO2009vom11-01-03_Zeit_0900.001"), [](QByteArray& a) { a[a.size() / 2] = char(a[a.size() / 2] ^ 0x40); }),
         "sind Fehler aufgetreten. Fehlercode"},
    };
    // Set after the backup, so it exists only in the present database. If a failed run left a
    // restored file in place, the marker would be missing.
    merker(60002);
    dasiSchreiben(settingsDir() + QStringLiteral("konten.lst"), "jetzt");
    // Read only now, because the backup above has itself written its target folder to this file.
    const QString kovaVorher = dasiLesen(settingsDir() + QStringLiteral("KOVA.INI"));
    for (const auto& f : faelle) {
        messages->clear();
        messages->answer(mrYes);
        DatensicherungLauf lauf(umgebung(werkzeug()));
        EXPECT_EQ(lauf.Wiederherstellen(0, f.datei), RestoreErgebnis::Fehler) << f.name;
        // Decoded as UTF-8, because one of the expected texts contains an umlaut.
        EXPECT_TRUE(messages->saw(QString::fromUtf8(f.meldung))) << f.name << ": " << messages->texts().join(u'\n').toStdString();
        ASSERT_TRUE(MainConnection().isConnected()) << f.name;
        EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE WHERE NR = 60002")), 1) << f.name;
        EXPECT_EQ(dasiLesen(settingsDir() + QStringLiteral("konten.lst")), QStringLiteral("jetzt")) << f.name;
        EXPECT_EQ(dasiLesen(settingsDir() + QStringLiteral("KOVA.INI")), kovaVorher) << f.name;
        EXPECT_FALSE(QFile::exists(DatensicherungLauf::SicherheitsKopie(m_datenbankDatei))) << f.name;
        EXPECT_FALSE(QFile::exists(DatensicherungLauf::NeueDatei(m_datenbankDatei))) << f.name;
        EXPECT_EQ(m_serviceNeu, 0) << f.name;
        EXPECT_TRUE(QDir(settingsDir()).entryList({QStringLiteral("wiederherstellung-*")}, QDir::Dirs).isEmpty()) << f.name;
        // The tool's output follows the message after a blank line, which is what is looked for
        // here.
        if (f.datei.contains(QStringLiteral("11-01-01"))) {
            EXPECT_TRUE(messages->saw(QStringLiteral("\n\n"))) << "the tool's output comes with its failure";
        }
    }
    execSql(mainConn(), QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR = 60002"));
    execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
    mainConn().commit();
}

TEST_F(DatensicherungLaufTest, ARestoreEndedBeforeItsSwapKeepsTheDatabaseAndTheNextStartClearsWhatItLeft)
{
    const QString erste = datenSichern();
    merker(60003); // after the backup: only the database as it was has it
    // The finished file has a name of its own, apart from the unfinished one, so a restored
    // database that is complete can be told from one still being written.
    const QString fertig = DatensicherungLauf::FertigeDatei(m_datenbankDatei);
    const QStringList datenbanken{m_datenbankDatei};
    auto resteOrdner = [this] {
        return QDir(settingsDir()).entryList({QStringLiteral("wiederherstellung-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };

    messages->clear();
    messages->answer(mrYes);
    DatensicherungUmgebung u = umgebung(werkzeug());
    // Shows that the hook was really reached; an exception of the same type from an earlier step
    // would satisfy EXPECT_THROW as well.
    bool gefragt = false;
    // Called when the restored file is complete but the database has not yet been replaced. The
    // exception stands for the process ending at exactly this point.
    u.vorTausch = [&] {
        gefragt = true;
        // A start of another program meanwhile leaves the run's files alone.
        DatensicherungLauf::ResteEntfernen(settingsDir(), datenbanken);
        EXPECT_TRUE(QFile::exists(fertig));
        EXPECT_EQ(resteOrdner().size(), 1);
        throw std::runtime_error("Prozess beendet");
    };
    DatensicherungLauf lauf(u);
    EXPECT_THROW((void)lauf.Wiederherstellen(0, erste), std::runtime_error);
    ASSERT_TRUE(gefragt);
    // The database's name never lost its file; the complete restored file waits beside it.
    ASSERT_TRUE(QFile::exists(m_datenbankDatei));
    // An interrupted run does not tidy up its finished file itself; that is left to
    // ResteEntfernen.
    EXPECT_TRUE(QFile::exists(fertig));

    // What a killed run leaves besides: its folder with the whole backup, an unfinished file.
    const QString rest = settingsDir() + QStringLiteral("wiederherstellung-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(rest));
    dasiSchreiben(rest + QStringLiteral("/kovaro2009.fdg"), "Sicherung");
    dasiSchreiben(DatensicherungLauf::NeueDatei(m_datenbankDatei), "halb");

    // The same call that spared these files inside the hook now removes them. The run object still
    // exists, so what protected them ended with the call to Wiederherstellen and not with the
    // object.
    DatensicherungLauf::ResteEntfernen(settingsDir(), datenbanken);
    EXPECT_TRUE(resteOrdner().isEmpty());
    EXPECT_FALSE(QFile::exists(DatensicherungLauf::NeueDatei(m_datenbankDatei)));
    EXPECT_FALSE(QFile::exists(fertig));
    // The interrupted restore did not reconnect, so the test does it before it can look at the
    // data.
    Main_DM->Connect(Vars->DatabaseName);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE WHERE NR = 60003")), 1) << "the database is the one before the restore";
    execSql(mainConn(), QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR = 60003"));
    execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
    mainConn().commit();
}

// Three of the cases return Abgebrochen although the named archive does not exist. Name, question
// and other users are therefore checked before the archive is touched; only the workstation case
// gets that far and returns Fehler.
TEST_F(DatensicherungLaufTest, RestoreRefusalsComeBeforeAnythingChanges)
{
    const QString gbak = werkzeug();
    {
        // A report archive chosen for a data restore.
        messages->answer(mrYes);
        DatensicherungLauf lauf(umgebung(gbak));
        EXPECT_EQ(lauf.Wiederherstellen(0, ziel() + QStringLiteral("BerichteKOVAROvom11-03-29_Zeit_1405.001")),
                  RestoreErgebnis::Abgebrochen);
        EXPECT_TRUE(messages->saw(QStringLiteral("Wählen Sie eine Datei vom Typ Kovaro2009*.001 aus.")));
    }
    {
        // The question answered No.
        messages->clear();
        // No answer is prepared, and the question then counts as answered with No. The single
        // message is the question itself.
        DatensicherungLauf lauf(umgebung(gbak));
        EXPECT_EQ(lauf.Wiederherstellen(0, ziel() + QStringLiteral("KOVARO2009vom11-03-29_Zeit_1405.001")), RestoreErgebnis::Abgebrochen);
        EXPECT_EQ(messages->texts().size(), 1);
    }
    {
        // A data restore on a workstation is no refusal of its own: it goes on to the archive (here
        // a missing one) and rebuilds the backup on the workstation before the server's database.
        messages->clear();
        messages->answer(mrYes);
        DatensicherungUmgebung u = umgebung(gbak);
        u.lokal = false;
        DatensicherungLauf lauf(u);
        EXPECT_EQ(lauf.Wiederherstellen(0, ziel() + QStringLiteral("KOVARO2009vom11-03-29_Zeit_1405.001")), RestoreErgebnis::Fehler);
        EXPECT_FALSE(messages->saw(QStringLiteral("Netzarbeitsplatzrechner")));
    }
    {
        auto zweiter = database().connectAgain();
        messages->clear();
        messages->answer(mrYes);
        DatensicherungLauf lauf(umgebung(gbak));
        EXPECT_EQ(lauf.Wiederherstellen(1, ziel() + QStringLiteral("BerichteKOVAROvom11-03-29_Zeit_1405.001")), RestoreErgebnis::Abgebrochen);
        EXPECT_TRUE(messages->saw(QStringLiteral("Wiederherstellung nicht möglich.")));
    }
    // Covers all the blocks above: none of them started the tool.
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(MainConnection().isConnected());
}

TEST_F(DatensicherungLaufTest, DocumentRestoreWritesNothingOutsideTheDocumentsFolder)
{
    QTemporaryDir draussen;
    const QString nachweise = m_nachweise.path() + u'/';
    dasiSchreiben(nachweise + QStringLiteral("rechnung.pdf"), "Rechnung");
    dasiSchreiben(draussen.filePath(QStringLiteral("boese.sh")), "rm -rf");
    {
        // An archive whose stored names lie inside and outside the documents folder.
        TUBackup b;
        // The archive keeps where each file came from, so one stored name points into the
        // documents folder and the other outside it.
        b.setFilesToBackup({nachweise + QStringLiteral("rechnung.pdf"), draussen.filePath(QStringLiteral("boese.sh"))});
        b.setBackupOn(ziel());
        b.setArchiveBaseName(QStringLiteral("KOVARO2009NACHWEISEvom11-03-29_Zeit_1405"));
        b.setOverwrite(true);
        ASSERT_EQ(b.Backup(), 0);
    }
    // Both originals are removed, so a file found afterwards can only have been written by the
    // restore.
    QFile::remove(nachweise + QStringLiteral("rechnung.pdf"));
    QFile::remove(draussen.filePath(QStringLiteral("boese.sh")));

    messages->answer(mrYes);
    DatensicherungLauf lauf(umgebung(werkzeug()));
    // A partial result: the document inside the folder is restored, the other file is left out,
    // and the run as a whole still reports an error so that the gap does not go unnoticed.
    EXPECT_EQ(lauf.Wiederherstellen(2, ziel() + QStringLiteral("KOVARO2009NACHWEISEvom11-03-29_Zeit_1405.001")), RestoreErgebnis::Fehler);
    EXPECT_EQ(dasiLesen(nachweise + QStringLiteral("rechnung.pdf")), QStringLiteral("Rechnung"));
    EXPECT_FALSE(QFile::exists(draussen.filePath(QStringLiteral("boese.sh"))));
    EXPECT_TRUE(messages->saw(QStringLiteral("Fehlercode 9.")));
    EXPECT_TRUE(messages->saw(QStringLiteral("boese.sh"))) << "the message names what was not restored";
    EXPECT_TRUE(log().isEmpty()) << "documents need no database tool";
}

} // namespace
} // namespace kovaro::test
