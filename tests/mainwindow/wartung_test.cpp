// The database reorganisation and the import of an earlier version: refusals while others work,
// what a failing backup tool leaves behind, and that the password never reaches a command line.
#include "mainwindow_fixture.h"

#include "foundation/db/firebird_env.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/datenbank_reorg.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/versions_import.h"
#include "support/sql_helpers.h"

#include "foundation/db/database_shutdown.h"
#include "foundation/db/maintenance_note.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace kovaro::test {
namespace {

const QString kPasswort = QStringLiteral("Geheim-Reorg-4711");

class MaintenanceTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Only the program's own attachment, as on a PC where nobody else works.
        if (s_conn->isConnected())
            s_conn->detach();
        Vars->DataDir = database().folder() + u'/';
        Vars->LocalInstall = true; // the database lies on this PC
        for (const QString& datei : {DatenbankReorg::SicherungsDatei, DatenbankReorg::AlteSicherungsDatei})
            QFile::remove(Vars->DataDir + datei);
    }
    void TearDown() override
    {
        main.reset();
        versionsImportAufrufe() = {};
        Vars->LocalInstall = false;
        if (!MainConnection().isConnected())
            Main_DM->Connect(Vars->DatabaseName);
        MainWindowTest::TearDown();
    }

    /// A stand-in for gbak that logs its arguments and environment, then does what `body` says
    /// ("$GBAK" is the real tool).
    QString werkzeug(const QString& body)
    {
        const QString pfad = m_tools.filePath(QStringLiteral("gbak-%1").arg(++m_zaehler));
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nGBAK='%1'\nprintf 'ARGS %s\\n' \"$*\" >> '%2'\nprintf 'ENV %s\\n' \"$ISC_PASSWORD\" >> '%2'\n%3\n")
                    .arg(db::gbakProgram(), logPfad(), body)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return pfad;
    }
    QString logPfad() const { return m_tools.filePath(QStringLiteral("gbak.log")); }
    QStringList log() const
    {
        QFile f(logPfad());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }
    ReorgParameter parameter(const QString& gbak) const
    {
        return {gbak, Vars->DatabaseName, Vars->DataDir, QStringLiteral("SYSDBA"), kPasswort};
    }
    /// A committed row that must survive every outcome.
    static void markieren()
    {
        mainConn().rollback(); // the fixture's rows stay out of the database that is rebuilt
        exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (55555, 'Merker', 1)"));
        mainConn().commit();
    }
    static void merkerEntfernen()
    {
        exec(QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR = 55555"));
        mainConn().commit();
    }
    static QString dateiInhalt(const QString& pfad)
    {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<TMain> main;
    QTemporaryDir m_tools;
    int m_zaehler = 0;
};

TEST_F(MaintenanceTest, ReorganisationIsRefusedWhileAnotherUserIsAttached)
{
    auto andere = database().connectAgain();
    main = std::make_unique<TMain>();
    messages->clear();
    main->DatenbankReorganisation1Click();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank. Reorganisation nicht möglich. "
                                         "Stellen Sie sicher, dass alle Benutzer Kovaro geschlossen haben.")});
    EXPECT_TRUE(MainConnection().isConnected());
    EXPECT_FALSE(QFile::exists(Vars->DataDir + DatenbankReorg::SicherungsDatei));
}

TEST_F(MaintenanceTest, AWorkstationIsToldAtOnceThatOnlyTheServerReorganises)
{
    Vars->LocalInstall = false;
    main = std::make_unique<TMain>();
    messages->clear();
    main->DatenbankReorganisation1Click();
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgNurServer});
    EXPECT_TRUE(messages->texts().value(0).startsWith(
        QStringLiteral("Diese Funktion kann nicht von einem Netzarbeitsplatzrechner durchgeführt werden.")));
    EXPECT_TRUE(MainConnection().isConnected());
    EXPECT_FALSE(QFile::exists(Vars->DataDir + DatenbankReorg::SicherungsDatei));
}

TEST_F(MaintenanceTest, FailingBackupLeavesTheDatabaseConnectedAndTheOldBackupRenamed)
{
    QFile alt(Vars->DataDir + DatenbankReorg::SicherungsDatei);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("vorige Sicherung");
    alt.close();

    const ReorgErgebnis e = DatenbankReorg::Reorganisieren(*Main_DM, parameter(werkzeug(QStringLiteral("echo 'kaputt'; exit 1"))));
    EXPECT_EQ(e.art, ReorgErgebnis::Art::SicherungFehler);
    EXPECT_EQ(e.exitCode, 1);
    EXPECT_TRUE(DatenbankReorg::Meldung(e).startsWith(
        QStringLiteral("Achtung: Die Datenbank konnte nicht reorganisiert werden (GBAK-Fehlercode 1). Kontaktieren Sie den technischen "
                       "Support. Siehe Hilfe-Info in Kovaro.")));
    EXPECT_EQ(dateiInhalt(Vars->DataDir + DatenbankReorg::AlteSicherungsDatei), QStringLiteral("vorige Sicherung"));
    EXPECT_FALSE(QFile::exists(Vars->DataDir + DatenbankReorg::SicherungsDatei));
    ASSERT_TRUE(MainConnection().isConnected());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERWALTER")), 0) << "a working connection, nothing pending";

    // A tool that cannot be started, and one that leaves no file.
    EXPECT_EQ(DatenbankReorg::Reorganisieren(*Main_DM, parameter(m_tools.filePath(QStringLiteral("fehlt")))).art,
              ReorgErgebnis::Art::ToolFehlt);
    EXPECT_EQ(DatenbankReorg::Reorganisieren(*Main_DM, parameter(werkzeug(QStringLiteral("exit 0")))).art,
              ReorgErgebnis::Art::SicherungOhneDatei);
    EXPECT_TRUE(MainConnection().isConnected());
}

TEST_F(MaintenanceTest, FailingRestoreKeepsTheOldDatabase)
{
    markieren();
    const QString gbak = werkzeug(QStringLiteral("for a in \"$@\"; do [ \"$a\" = -c ] && { echo 'gbak: ERROR: Wiederherstellung "
                                                 "misslungen'; exit 2; }; done\nexec \"$GBAK\" \"$@\""));
    const ReorgErgebnis e = DatenbankReorg::Reorganisieren(*Main_DM, parameter(gbak));
    EXPECT_EQ(e.art, ReorgErgebnis::Art::RuecksicherungFehler);
    const QString meldung = DatenbankReorg::Meldung(e);
    EXPECT_TRUE(meldung.contains(QStringLiteral("(GBAK-Fehlercode 2)")));
    EXPECT_TRUE(meldung.contains(QStringLiteral("Wiederherstellung misslungen")));
    EXPECT_TRUE(QFile::exists(Vars->DataDir + DatenbankReorg::SicherungsDatei));
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    EXPECT_FALSE(QFile::exists(DatenbankReorg::NeueDatei(datei)));
    EXPECT_FALSE(QFile::exists(DatenbankReorg::AlteDatei(datei)));
    ASSERT_TRUE(MainConnection().isConnected());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE WHERE NR = 55555")), 1);
    merkerEntfernen();
}

// Another program of this PC that attaches while the run holds the database takes its one place
// for a moment, until it sees the note and goes. A backup turned away meanwhile is no failed
// backup: it is started again, and when the place stays taken the run says who is in the way.
TEST_F(MaintenanceTest, ABackupTurnedAwayByAnotherAttachmentIsTriedAgain)
{
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    const QString abgewiesen = QStringLiteral("echo \"gbak: ERROR:database %1 shutdown\"; echo 'gbak:Exiting before completion due to errors'; "
                                              "exit 1").arg(datei);
    const QString zaehler = m_tools.filePath(QStringLiteral("versuche"));
    struct Fall
    {
        const char* name;
        QString koerper;
        ReorgErgebnis::Art art;
        int sicherungen; ///< how often the tool was started for the backup
    };
    const Fall faelle[] = {
        {"twice turned away", QStringLiteral("if [ \"$1\" = -b ] && [ $(cat '%1' 2>/dev/null | wc -c) -lt 2 ]; then printf x >> '%1'; %2; fi\n"
                                             "exec \"$GBAK\" \"$@\"").arg(zaehler, abgewiesen),
         ReorgErgebnis::Art::Fertig, 3},
        {"always turned away", QStringLiteral("[ \"$1\" = -b ] && %1\nexec \"$GBAK\" \"$@\"").arg(abgewiesen),
         ReorgErgebnis::Art::KeinAlleinzugriff, 12},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QFile::remove(zaehler);
        QFile::remove(logPfad());
        markieren();
        const ReorgErgebnis e = DatenbankReorg::Reorganisieren(*Main_DM, parameter(werkzeug(fall.koerper)));
        EXPECT_EQ(e.art, fall.art) << e.ausgabe.toStdString();
        EXPECT_EQ(log().filter(QStringLiteral("ARGS -b ")).size(), fall.sicherungen);
        if (e.art == ReorgErgebnis::Art::Fertig)
            Main_DM->Connect(Vars->DatabaseName);
        ASSERT_TRUE(MainConnection().isConnected());
        EXPECT_FALSE(db::isShutDown(db::ConnectParams(Vars->DatabaseName)));
        EXPECT_FALSE(QFile::exists(DatenbankReorg::MerkerDatei(datei)));
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE WHERE NR = 55555")), 1);
        merkerEntfernen();
        QFile::remove(DatenbankReorg::AlteDatei(datei));
    }
}

TEST_F(MaintenanceTest, TheBackupOfTheDatabaseIsReadableByItsOwnerOnly)
{
    // The stand-in lets the tool write the backup under the usual umask, and fails the restore.
    const QString gbak = werkzeug(QStringLiteral("umask 022\n[ \"$1\" = -b ] && exec \"$GBAK\" \"$@\"\nexit 2"));
    EXPECT_EQ(DatenbankReorg::Reorganisieren(*Main_DM, parameter(gbak)).art, ReorgErgebnis::Art::RuecksicherungFehler);
    const QFileInfo sicherung(Vars->DataDir + DatenbankReorg::SicherungsDatei);
    ASSERT_TRUE(sicherung.exists());
    EXPECT_EQ(sicherung.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
}

TEST_F(MaintenanceTest, SuccessfulReorganisationReplacesTheDatabaseWithoutShowingThePassword)
{
    markieren();
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    const ReorgErgebnis e = DatenbankReorg::Reorganisieren(*Main_DM, parameter(werkzeug(QStringLiteral("exec \"$GBAK\" \"$@\""))));
    ASSERT_EQ(e.art, ReorgErgebnis::Art::Fertig) << e.ausgabe.toStdString();
    EXPECT_FALSE(MainConnection().isConnected()) << "the program ends for its restart";

    const QStringList zeilen = log();
    ASSERT_EQ(zeilen.size(), 4) << zeilen.join(u'\n').toStdString();
    for (const QString& z : zeilen) {
        if (z.startsWith(QStringLiteral("ARGS ")))
            EXPECT_FALSE(z.contains(kPasswort)) << z.toStdString();
        else
            EXPECT_EQ(z, QStringLiteral("ENV ") + kPasswort);
    }
    EXPECT_TRUE(zeilen.first().startsWith(QStringLiteral("ARGS -b ")));
    EXPECT_TRUE(zeilen.at(2).startsWith(QStringLiteral("ARGS -c ")));
    EXPECT_TRUE(QFile::exists(DatenbankReorg::AlteDatei(datei)));
    EXPECT_FALSE(QFile::exists(DatenbankReorg::NeueDatei(datei)));

    Main_DM->Connect(Vars->DatabaseName);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE WHERE NR = 55555")), 1);
    merkerEntfernen();
    QFile::remove(DatenbankReorg::AlteDatei(datei));
}

TEST_F(MaintenanceTest, AfterTheReorganisationTheProgramEndsWithTheRebuiltDatabaseOpen)
{
    markieren();
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    main = std::make_unique<TMain>();
    bool beendet = false;
    main->BeendenFuerNeustart = [&beendet] { beendet = true; };
    messages->clear();
    main->DatenbankReorganisation1Click();
    ASSERT_TRUE(beendet) << messages->texts().join(u'\n').toStdString();
    EXPECT_EQ(messages->texts().size(), 1);
    // The way out saves the selection: it needs the database, now the rebuilt one.
    ASSERT_TRUE(MainConnection().isConnected());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE WHERE NR = 55555")), 1);
    EXPECT_NO_THROW(EXPECT_TRUE(Vars->SaveAktAuswahl(true)));
    merkerEntfernen();
    QFile::remove(DatenbankReorg::AlteDatei(datei));
}

/// The file behind a name (a replaced database is another file under the same name).
ino_t dateiKennung(const QString& pfad)
{
    struct stat st{};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(MaintenanceTest, ARunEndedAnywhereLeavesADatabaseAndTheNextStartSaysWhichOneItUses)
{
    struct Fall
    {
        const char* name;
        ReorgSchritt schritt;
        ReorgWiederaufnahme::Art erwartet;
    };
    const Fall faelle[] = {
        {"as the backup tool lets go", ReorgSchritt::SicherungBeendet, ReorgWiederaufnahme::Art::Bisherige},
        {"after the backup", ReorgSchritt::Gesichert, ReorgWiederaufnahme::Art::Bisherige},
        {"between the renames", ReorgSchritt::Ersetzen, ReorgWiederaufnahme::Art::Bisherige},
        {"after the swap", ReorgSchritt::Ersetzt, ReorgWiederaufnahme::Art::Reorganisierte},
    };
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        markieren();
        const ino_t vorher = dateiKennung(datei);
        ReorgParameter p = parameter(db::gbakProgram());
        p.beiSchritt = [&f](ReorgSchritt s) {
            if (s == f.schritt)
                throw std::runtime_error("Prozess beendet");
        };
        Main_DM->Disconnect();
        EXPECT_THROW((void)DatenbankReorg::Ausfuehren(p), std::runtime_error);
        ASSERT_TRUE(QFile::exists(datei)) << "the installation lost its main database";

        const ReorgWiederaufnahme w = DatenbankReorg::Wiederaufnehmen(parameter(QString()));
        EXPECT_EQ(w.art, f.erwartet);
        EXPECT_EQ(dateiKennung(datei) == vorher, f.erwartet == ReorgWiederaufnahme::Art::Bisherige);
        EXPECT_TRUE(DatenbankReorg::Meldung(w).startsWith(QStringLiteral("Die Reorganisation der Datenbank wurde unterbrochen")));
        EXPECT_FALSE(QFile::exists(DatenbankReorg::NeueDatei(datei)));
        EXPECT_FALSE(db::isShutDown(db::ConnectParams(Vars->DatabaseName)));
        EXPECT_EQ(DatenbankReorg::Wiederaufnehmen(parameter(QString())).art, ReorgWiederaufnahme::Art::Keine);
        EXPECT_TRUE(DatenbankReorg::Meldung(ReorgWiederaufnahme{}).isEmpty());

        Main_DM->Connect(Vars->DatabaseName);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE WHERE NR = 55555")), 1);
        merkerEntfernen();
        QFile::remove(DatenbankReorg::AlteDatei(datei));
    }
}

// Another program on this PC, for the tests below: books rows into the database in a loop until the
// file KOVARO_HALT appears; "einzeln" attaches for each row, "bleibt" keeps one attachment. It says
// "ok <nr>" for every commit that returned. KOVARO_PAUSE is the pause after each row in ms.
TEST(DISABLED_BuchendesProgramm, BuchtBisZumHalt)
{
    const QString datenbank = qEnvironmentVariable("KOVARO_DATENBANK"), halt = qEnvironmentVariable("KOVARO_HALT");
    const bool bleibt = qEnvironmentVariable("KOVARO_ART") == QStringLiteral("bleibt");
    ASSERT_FALSE(datenbank.isEmpty());
    db::Connection bleibend;
    for (int nr = 70000; !QFile::exists(halt); ++nr) {
        try {
            db::Connection einzeln;
            db::Connection& c = bleibt ? bleibend : einzeln;
            if (!c.isConnected())
                c.attach(db::ConnectParams(datenbank));
            execSql(c, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (%1, 'Nachbar', 1)").arg(nr));
            c.commit();
            std::printf("ok %d\n", nr);
            std::fflush(stdout);
        } catch (const std::exception&) {
            bleibend.detach();
        }
        QThread::msleep(qEnvironmentVariableIntValue("KOVARO_PAUSE"));
    }
}

/// The other program of this PC (the test program started again), running until halted.
class Nachbar
{
public:
    /// Starts it on `datei` and waits for its first "ok", unless `warten` says otherwise.
    Nachbar(const QString& datei, const char* art, int pause = 20, bool warten = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOVARO_PAUSE"), QString::number(pause));
        env.insert(QStringLiteral("KOVARO_DATENBANK"), datei);
        env.insert(QStringLiteral("KOVARO_HALT"), haltDatei());
        env.insert(QStringLiteral("KOVARO_ART"), QString::fromLatin1(art));
        m_prozess.setProcessEnvironment(env);
        m_prozess.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                                  QStringLiteral("--gtest_filter=DISABLED_BuchendesProgramm.BuchtBisZumHalt")});
        if (!m_prozess.waitForStarted())
            return;
        // What it has open from the start is what it took over from this program.
        m_geerbt = offeneDateien();
        if (warten)
            gebucht();
    }
    /// Waits up to 20 s for its next "ok"; whether one came.
    bool gebucht()
    {
        QElapsedTimer warten;
        warten.start();
        while (!m_ausgabe.contains("ok ") && warten.elapsed() < 20000 && m_prozess.state() == QProcess::Running) {
            m_prozess.waitForReadyRead(200);
            m_ausgabe += m_prozess.readAllStandardOutput();
        }
        return laeuft();
    }
    /// Waits up to 20 s until it opens `datei` itself (the engine's own descriptor, not one it took
    /// over); whether it did.
    bool oeffnet(const QString& datei) const
    {
        QElapsedTimer warten;
        warten.start();
        while (warten.elapsed() < 20000 && m_prozess.state() == QProcess::Running) {
            const QHash<QString, QString> offen = offeneDateien();
            for (auto it = offen.cbegin(); it != offen.cend(); ++it)
                if (it.value() == datei && !m_geerbt.contains(it.key()))
                    return true;
            QThread::yieldCurrentThread();
        }
        return false;
    }

    [[nodiscard]] bool laeuft() const { return m_ausgabe.contains("ok "); }
    [[nodiscard]] QString fehler() { return QString::fromLocal8Bit(m_prozess.readAllStandardError()); }
    /// Halts it; the numbers of the rows whose commit returned, or nullopt when it did not end.
    std::optional<QStringList> anhalten()
    {
        QFile(haltDatei()).open(QIODevice::WriteOnly);
        if (!m_prozess.waitForFinished(20000))
            return std::nullopt;
        m_ausgabe += m_prozess.readAllStandardOutput();
        QStringList gebucht;
        for (const QByteArray& zeile : m_ausgabe.split('\n'))
            if (zeile.startsWith("ok "))
                gebucht << QString::fromLatin1(zeile.mid(3));
        return gebucht;
    }

private:
    QString haltDatei() const { return m_ablage.filePath(QStringLiteral("halt")); }
    /// Its descriptors and the files they stand for.
    QHash<QString, QString> offeneDateien() const
    {
        QHash<QString, QString> offen;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(m_prozess.processId()));
        for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            offen.insert(fd, QFile::symLinkTarget(fds.filePath(fd)));
        return offen;
    }

    QTemporaryDir m_ablage;
    QProcess m_prozess;
    QByteArray m_ausgabe;
    QHash<QString, QString> m_geerbt;
};

TEST_F(MaintenanceTest, AnotherProgramOnThisPcThatBooksDuringTheRunLosesNothing)
{
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    for (const char* art : {"einzeln", "bleibt"}) {
        SCOPED_TRACE(art);
        Main_DM->Disconnect();
        // It books before the run begins.
        Nachbar nachbar(datei, art);
        ASSERT_TRUE(nachbar.laeuft()) << nachbar.fehler().toStdString();

        const ReorgErgebnis e = DatenbankReorg::Ausfuehren(parameter(db::gbakProgram()));
        QThread::msleep(200);
        const std::optional<QStringList> gebucht = nachbar.anhalten();
        ASSERT_TRUE(gebucht);
        ASSERT_FALSE(gebucht->isEmpty());
        // The run either stopped because the other program was there, or replaced the database.
        EXPECT_TRUE(e.art == ReorgErgebnis::Art::Fertig || e.art == ReorgErgebnis::Art::KeinAlleinzugriff)
            << int(e.art) << " " << e.ausgabe.toStdString();
        if (QString::fromLatin1(art) == QStringLiteral("bleibt")) {
            EXPECT_EQ(e.art, ReorgErgebnis::Art::KeinAlleinzugriff);
        }

        Main_DM->Connect(Vars->DatabaseName);
        const QStringList da = queryColumn(mainConn(), QStringLiteral("SELECT NR FROM ARCHIV_TREE WHERE NR >= 70000 ORDER BY NR"));
        for (const QString& nr : *gebucht)
            EXPECT_TRUE(da.contains(nr)) << "a committed row is gone: " << nr.toStdString();
        EXPECT_FALSE(QFile::exists(DatenbankReorg::MerkerDatei(datei)));
        EXPECT_FALSE(db::isShutDown(db::ConnectParams(Vars->DatabaseName)));
        exec(QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR >= 70000"));
        mainConn().commit();
        QFile::remove(DatenbankReorg::AlteDatei(datei));
    }
}

// While the run holds the database, the engine keeps another program's attachment waiting with the
// old file already open. Should it wait past the swap and the end of the run, it must not go on in
// the old file, which nobody reads any more.
TEST_F(MaintenanceTest, AnAttachmentThatWaitedAcrossTheSwapBooksIntoTheRebuiltFile)
{
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    const QString neu = DatenbankReorg::NeueDatei(datei), alt = DatenbankReorg::AlteDatei(datei);
    Main_DM->Disconnect();
    QFile::remove(neu);
    ASSERT_TRUE(QFile::copy(datei, neu)); // the rebuilt file

    // The run just before its swap: the note held, the database closed, its one place taken.
    std::optional<db::MaintenanceNote> merker(std::in_place, Vars->DatabaseName);
    ASSERT_TRUE(merker->locked());
    db::shutDownForSingleUser(db::ConnectParams(Vars->DatabaseName));
    db::Connection halter;
    {
        const db::MaintenanceNotePass eigene;
        halter.attach(db::ConnectParams(Vars->DatabaseName));
    }
    Nachbar nachbar(datei, "einzeln", 0, false);
    ASSERT_TRUE(nachbar.oeffnet(datei)) << nachbar.fehler().toStdString();
    // It waits there for the run's place, up to a second, while the run ends.
    ASSERT_EQ(::link(QFile::encodeName(datei).constData(), QFile::encodeName(alt).constData()), 0);
    ASSERT_EQ(::rename(QFile::encodeName(neu).constData(), QFile::encodeName(datei).constData()), 0);
    halter.detach();
    merker->remove();
    merker.reset();

    EXPECT_TRUE(nachbar.gebucht()) << nachbar.fehler().toStdString();
    const std::optional<QStringList> gebucht = nachbar.anhalten();
    ASSERT_TRUE(gebucht);
    Main_DM->Connect(Vars->DatabaseName);
    const QStringList da = queryColumn(mainConn(), QStringLiteral("SELECT NR FROM ARCHIV_TREE WHERE NR >= 70000 ORDER BY NR"));
    EXPECT_FALSE(gebucht->isEmpty());
    for (const QString& nr : *gebucht)
        EXPECT_TRUE(da.contains(nr)) << "a committed row is gone: " << nr.toStdString();
    exec(QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR >= 70000"));
    mainConn().commit();
    QFile::remove(alt);
}

TEST_F(MaintenanceTest, ARunRefusedAtItsStartLeavesTheDatabaseOpenToEveryone)
{
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    Main_DM->Disconnect();
    // Another program of this PC comes and goes while runs ask to close the database: some requests
    // are refused after the engine had marked the database closed. A run that gets further stops at
    // its backup, which the stand-in refuses.
    Nachbar nachbar(datei, "einzeln", 0);
    ASSERT_TRUE(nachbar.laeuft()) << nachbar.fehler().toStdString();
    const ReorgParameter p = parameter(werkzeug(QStringLiteral("exit 1")));
    int abgewiesen = 0;
    // On a busy machine the other program may come at other moments: more runs, until one is refused.
    for (int i = 0; i < 25 || (abgewiesen == 0 && i < 150); ++i) {
        SCOPED_TRACE(i);
        const ReorgErgebnis e = DatenbankReorg::Ausfuehren(p);
        ASSERT_TRUE(e.art == ReorgErgebnis::Art::KeinAlleinzugriff || e.art == ReorgErgebnis::Art::SicherungFehler) << int(e.art);
        abgewiesen += e.art == ReorgErgebnis::Art::KeinAlleinzugriff;
        EXPECT_FALSE(e.nochGeschlossen);
        EXPECT_FALSE(QFile::exists(DatenbankReorg::MerkerDatei(datei)));
        bool geschlossen = true;
        EXPECT_NO_THROW(geschlossen = db::isShutDown(db::ConnectParams(Vars->DatabaseName)));
        ASSERT_FALSE(geschlossen) << "a refused run left the database closed";
    }
    ASSERT_TRUE(nachbar.anhalten());
    EXPECT_GT(abgewiesen, 0);

    // Two attachments of one program, as the portal's end and the version import make them.
    db::Connection erste, zweite;
    erste.attach(db::ConnectParams(Vars->DatabaseName));
    EXPECT_NO_THROW(zweite.attach(db::ConnectParams(Vars->DatabaseName)));
    Main_DM->Connect(Vars->DatabaseName);
    exec(QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR >= 70000"));
    mainConn().commit();
}

TEST_F(MaintenanceTest, WhileARunHoldsTheDatabaseNoOtherAttachmentOfThisPcStays)
{
    const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
    ReorgParameter p = parameter(db::gbakProgram());
    QStringList gesehen;
    // Turned away by the engine (the holder has the one place) or by the note, never attached.
    auto versuch = [&](const char* wann) {
        try {
            db::Connection andere;
            andere.attach(db::ConnectParams(Vars->DatabaseName));
            gesehen << QStringLiteral("%1: angemeldet").arg(QString::fromLatin1(wann));
        } catch (const db::DbError&) {
            gesehen << QStringLiteral("%1: abgewiesen").arg(QString::fromLatin1(wann));
        }
    };
    p.beiSchritt = [&](ReorgSchritt s) {
        if (s == ReorgSchritt::Gesichert)
            versuch("gesichert");
        if (s == ReorgSchritt::Ersetzt)
            versuch("ersetzt");
    };
    Main_DM->Disconnect();
    const ReorgErgebnis e = DatenbankReorg::Ausfuehren(p);
    ASSERT_EQ(e.art, ReorgErgebnis::Art::Fertig) << e.ausgabe.toStdString();
    EXPECT_EQ(gesehen, (QStringList{QStringLiteral("gesichert: abgewiesen"), QStringLiteral("ersetzt: abgewiesen")}));
    // A second run while one holds the note stops at once, and the start of another program says why it cannot open.
    {
        db::MaintenanceNote laufend(Vars->DatabaseName);
        ASSERT_TRUE(laufend.locked());
        EXPECT_EQ(DatenbankReorg::Ausfuehren(parameter(db::gbakProgram())).art, ReorgErgebnis::Art::KeinAlleinzugriff);
        EXPECT_EQ(DatenbankReorg::Wiederaufnehmen(parameter(QString())).art, ReorgWiederaufnahme::Art::Laeuft);
        laufend.remove();
    }
    Main_DM->Connect(Vars->DatabaseName);
    QFile::remove(DatenbankReorg::AlteDatei(datei));
}

TEST(ReorgPaths, ServerPrefixAndFileNames)
{
    EXPECT_EQ(DatenbankReorg::ServerPraefix(QStringLiteral("/home/a/daten/kovaro2009.fdb")), QString());
    EXPECT_EQ(DatenbankReorg::ServerPraefix(QStringLiteral("localhost:/home/a/daten/kovaro2009.fdb")), QStringLiteral("localhost:"));
    EXPECT_EQ(DatenbankReorg::DateiPfad(QStringLiteral("server/3051:/srv/daten/kovaro2009.fdb")),
              QStringLiteral("/srv/daten/kovaro2009.fdb"));
    EXPECT_EQ(DatenbankReorg::NeueDatei(QStringLiteral("/d/kovaro2009.fdb")), QStringLiteral("/d/kovaro2009_neu.fdb"));
    EXPECT_EQ(DatenbankReorg::AlteDatei(QStringLiteral("/d/kovaro2009.fdb")), QStringLiteral("/d/kovaro2009_alt.fdb"));
}

TEST_F(MaintenanceTest, VersionImportIsRefusedOnAWorkstationBeforeAnyQuestion)
{
    bool gefragt = false;
    versionsImportAufrufe().ImpPfadDialog = [&gefragt] {
        gefragt = true;
        return std::optional<FruehereVersion>();
    };
    main = std::make_unique<TMain>();
    Vars->LocalInstall = false;
    messages->clear();
    main->DatenimportausfrherenVersionen1Click();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().first().startsWith(
        QStringLiteral("Daten aus einer früheren Version können nicht vom Netz-Arbeitsplatz übernommen werden.")));
    EXPECT_FALSE(gefragt);
}

TEST_F(MaintenanceTest, VersionImportByTheVersionFound)
{
    struct Fall
    {
        const char* name;
        int version;
        bool andererBenutzer;
        const char* meldung; ///< the start of the last message; empty: none after the question
        bool importiert;
    };
    const Fall faelle[] = {
        {"version 5", 5, false, "Daten einer früheren Kovaro Version 5 können nicht direkt importiert werden. ", false},
        {"version 6", 6, false, "Daten einer früheren Kovaro Version 6 können nicht direkt importiert werden. ", false},
        {"a newer version", 2010, false, "Daten einer neueren Kovaro Version 2010 können nicht in die Kovaro Version 2009 importiert werden.", false},
        {"version 7 with another user", 7, true, "Der Import kann im Moment nicht durchgeführt werden.\r\rEs sind außer Ihnen zusätzlich noch 1 Benutzer", false},
        {"version 7", 7, false, "", true},
    };
    const int versionVorher = int(num(QStringLiteral("SELECT COALESCE(VERSION, 0) FROM STATUS")));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QStringList aufrufe;
        versionsImportAufrufe().ImpPfadDialog = [&f] { return std::optional<FruehereVersion>({f.version, QStringLiteral("/alt/"), {}}); };
        versionsImportAufrufe().ImportFruehereVersion = [&aufrufe](const QString& ordner, const QString& datei) {
            aufrufe << ordner + u'|' + datei;
            return true;
        };
        versionsImportAufrufe().ImportSeite = [&aufrufe](bool an) { aufrufe << (an ? QStringLiteral("Seite an") : QStringLiteral("Seite aus")); };
        std::unique_ptr<db::Connection> andere = f.andererBenutzer ? database().connectAgain() : nullptr;
        bool beendet = false;
        main = std::make_unique<TMain>();
        Vars->LocalInstall = true;
        main->BeendenFuerNeustart = [&beendet] { beendet = true; };
        messages->clear();
        messages->answer(mrYes);
        messages->answer(mrYes);
        main->DatenimportausfrherenVersionen1Click();

        ASSERT_GE(messages->texts().size(), 2);
        EXPECT_EQ(messages->texts().at(1), FundFrage(f.version, QStringLiteral("/alt/")));
        if (*f.meldung) {
            ASSERT_EQ(messages->texts().size(), 3);
            EXPECT_TRUE(messages->texts().last().startsWith(QString::fromUtf8(f.meldung))) << messages->texts().last().toStdString();
        } else {
            EXPECT_EQ(messages->texts().size(), 2);
        }
        EXPECT_EQ(beendet, f.importiert);
        if (f.importiert) {
            EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("Seite an"), QStringLiteral("/alt/|/alt/kova70.fdb")}));
            EXPECT_EQ(num(QStringLiteral("SELECT VERSION FROM STATUS")), 2009);
            exec(QStringLiteral("UPDATE STATUS SET VERSION = %1").arg(versionVorher));
            mainConn().commit();
        } else if (f.version < 2009) {
            EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("Seite an"), QStringLiteral("Seite aus")}));
        } else {
            EXPECT_TRUE(aufrufe.isEmpty());
        }
    }
}

} // namespace
} // namespace kovaro::test
