// The database reorganisation on the server PC while workstations try to work: the database is
// closed to them for the whole run, and what they do is never written into the file that is replaced.

#include "foundation/db/database_shutdown.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/maintenance_note.h"
#include "mainwindow/datenbank_reorg.h"
#include "support/sql_helpers.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace kovaro::test {
namespace {

/// The file behind a name (a replaced database is another file under the same name).
ino_t dateiKennung(const QString& pfad)
{
    struct stat st{};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_ino : 0;
}

class ServerReorganisationTest : public SqlTest
{
protected:
    static void SetUpTestSuite()
    {
        s_viaServer = true;
        SqlTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        // The server PC's program has disconnected for the run, as the command does.
        conn().detach();
    }
    void TearDown() override
    {
        QFile::remove(DatenbankReorg::AlteDatei(database().path()));
        for (const QString& datei : {DatenbankReorg::SicherungsDatei, DatenbankReorg::AlteSicherungsDatei})
            QFile::remove(database().folder() + u'/' + datei);
        if (!conn().isConnected())
            conn().attach(database().params());
    }

    static ReorgParameter parameter()
    {
        const db::ConnectParams p = database().params();
        return {db::gbakProgram(), p.database, database().folder() + u'/', p.user, p.password};
    }

    /// A workstation that books one row: true when it could attach and commit.
    static bool workstationBooks(int nr)
    {
        try {
            auto ws = database().connectAgain();
            execSql(*ws, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (%1, 'Arbeitsplatz', 1)").arg(nr));
            ws->commit();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
};

TEST_F(ServerReorganisationTest, AWorkstationIsRefusedDuringTheRunAndItsWorkIsNeverLost)
{
    ReorgParameter p = parameter();
    QList<bool> angenommen;
    p.beiSchritt = [&angenommen](ReorgSchritt s) {
        if (s == ReorgSchritt::Gesichert || s == ReorgSchritt::Ersetzen)
            angenommen << workstationBooks(s == ReorgSchritt::Gesichert ? 61001 : 61002);
    };
    const ReorgErgebnis e = DatenbankReorg::Ausfuehren(p);
    ASSERT_EQ(e.art, ReorgErgebnis::Art::Fertig) << e.ausgabe.toStdString();
    EXPECT_EQ(angenommen, (QList<bool>{false, false})) << "the database was open to others during the run";

    // The new database is open to everyone, and what a workstation books now stays there.
    EXPECT_FALSE(db::isShutDown(database().params()));
    ASSERT_TRUE(workstationBooks(61003));
    conn().attach(database().params());
    EXPECT_EQ(queryColumn(conn(), QStringLiteral("SELECT NR FROM ARCHIV_TREE WHERE NR > 61000 ORDER BY NR")),
              (QStringList{QStringLiteral("61003")}));
    execSql(conn(), QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR > 61000"));
    conn().commit();
}

TEST_F(ServerReorganisationTest, ARunThatCannotHaveTheDatabaseAloneStopsAndLeavesItOpen)
{
    auto andere = database().connectAgain();
    const ReorgErgebnis e = DatenbankReorg::Ausfuehren(parameter());
    EXPECT_EQ(e.art, ReorgErgebnis::Art::KeinAlleinzugriff);
    EXPECT_EQ(DatenbankReorg::Meldung(e),
              QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank. Reorganisation nicht möglich. "
                             "Stellen Sie sicher, dass alle Benutzer Kovaro geschlossen haben."));
    EXPECT_FALSE(QFile::exists(database().folder() + u'/' + DatenbankReorg::SicherungsDatei));
    // The other workstation goes on working, and a further one can still come in.
    execSql(*andere, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (61010, 'weiter', 1)"));
    andere->commit();
    EXPECT_TRUE(workstationBooks(61011));
    execSql(*andere, QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR > 61000"));
    andere->commit();
}

TEST_F(ServerReorganisationTest, AWorkstationTakingTheOnePlaceAfterTheShutdownLeavesTheNoteUntilTheDatabaseIsOpenAgain)
{
    ReorgParameter p = parameter();
    const QString merker = DatenbankReorg::MerkerDatei(database().path());
    db::Connection arbeitsplatz;
    p.beiSchritt = [&arbeitsplatz](ReorgSchritt s) {
        if (s != ReorgSchritt::Geschlossen)
            return;
        // A workstation on another PC, which cannot see the run's note, attaches in the moment after
        // the shutdown and takes the one place the closed database has.
        const db::MaintenanceNotePass anderswo;
        arbeitsplatz.attach(database().params());
    };
    const ReorgErgebnis e = DatenbankReorg::Ausfuehren(p);
    EXPECT_NE(e.art, ReorgErgebnis::Art::Fertig);
    EXPECT_TRUE(e.nochGeschlossen);
    EXPECT_TRUE(DatenbankReorg::Meldung(e).endsWith(
        QStringLiteral("Die Datenbank ist noch für alle anderen Benutzer gesperrt, weil ein anderer Arbeitsplatz sie während der "
                       "Reorganisation geöffnet hat. Beenden Sie Kovaro auf allen anderen Arbeitsplätzen und starten Sie Kovaro "
                       "hier neu: beim Start wird die Datenbank wieder freigegeben.")))
        << DatenbankReorg::Meldung(e).toStdString();
    EXPECT_TRUE(QFile::exists(merker)) << "the next start must still know to open the database";

    // The workstation works on in the database as it was.
    execSql(arbeitsplatz, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (61020, 'drin', 1)"));
    arbeitsplatz.commit();
    // A start while it stays cannot open the database either, says so, and keeps the note.
    const ReorgWiederaufnahme solange = DatenbankReorg::Wiederaufnehmen(parameter());
    EXPECT_EQ(solange.art, ReorgWiederaufnahme::Art::Geschlossen);
    EXPECT_TRUE(DatenbankReorg::Meldung(solange).startsWith(QStringLiteral("Die Datenbank ist noch für alle anderen Benutzer gesperrt")));
    EXPECT_TRUE(QFile::exists(merker));

    // Once the place is free, the next start opens it to everyone.
    arbeitsplatz.detach();
    EXPECT_EQ(DatenbankReorg::Wiederaufnehmen(parameter()).art, ReorgWiederaufnahme::Art::Bisherige);
    EXPECT_FALSE(QFile::exists(merker));
    EXPECT_FALSE(db::isShutDown(database().params()));
    ASSERT_TRUE(workstationBooks(61021));
    conn().attach(database().params());
    EXPECT_EQ(queryColumn(conn(), QStringLiteral("SELECT NR FROM ARCHIV_TREE WHERE NR > 61000 ORDER BY NR")),
              (QStringList{QStringLiteral("61020"), QStringLiteral("61021")}));
    execSql(conn(), QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR > 61000"));
    conn().commit();
}

TEST_F(ServerReorganisationTest, AWorkstationThatCommitsAsTheBackupToolLetsGoStopsTheRun)
{
    ReorgParameter p = parameter();
    bool gebucht = false;
    p.beiSchritt = [&gebucht](ReorgSchritt s) {
        if (s != ReorgSchritt::SicherungBeendet)
            return;
        // A workstation on another PC, which cannot see the run's note, takes the one place of the
        // closed database in the moment between the backup tool and the run's own attachment.
        const db::MaintenanceNotePass anderswo;
        gebucht = workstationBooks(61030);
    };
    const ino_t vorher = dateiKennung(database().path());
    const ReorgErgebnis e = DatenbankReorg::Ausfuehren(p);
    ASSERT_TRUE(gebucht);
    EXPECT_EQ(e.art, ReorgErgebnis::Art::ZugriffNachSicherung);
    EXPECT_FALSE(e.nochGeschlossen);
    EXPECT_EQ(DatenbankReorg::Meldung(e),
              QStringLiteral("Während der Sicherung hat ein anderer Benutzer auf die Kovaro Datenbank zugegriffen. Die "
                             "Reorganisation wurde abgebrochen, die Datenbank ist unverändert. Stellen Sie sicher, dass alle "
                             "Benutzer Kovaro geschlossen haben, und starten Sie die Reorganisation erneut."));
    EXPECT_EQ(dateiKennung(database().path()), vorher) << "the database was replaced";
    EXPECT_FALSE(QFile::exists(DatenbankReorg::MerkerDatei(database().path())));
    EXPECT_FALSE(db::isShutDown(database().params()));

    conn().attach(database().params());
    EXPECT_EQ(queryColumn(conn(), QStringLiteral("SELECT NR FROM ARCHIV_TREE WHERE NR > 61000 ORDER BY NR")),
              (QStringList{QStringLiteral("61030")}));
    execSql(conn(), QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR > 61000"));
    conn().commit();
}

TEST_F(ServerReorganisationTest, WorkstationsCommittingInALoopDuringRunsLoseNothing)
{
    for (int lauf = 0; lauf < 3; ++lauf) {
        SCOPED_TRACE(lauf);
        // Two workstations on other PCs book a row per attachment, with short pauses, all the time.
        std::atomic<bool> halt = false;
        std::mutex schutz;
        QStringList gebucht;
        std::vector<std::thread> arbeitsplaetze;
        for (int a = 0; a < 2; ++a) {
            arbeitsplaetze.emplace_back([&, nr = 62000 + lauf * 2000 + a * 1000]() mutable {
                const db::MaintenanceNotePass anderswo;
                for (; !halt; ++nr) {
                    if (workstationBooks(nr)) {
                        const std::lock_guard<std::mutex> sperre(schutz);
                        gebucht << QString::number(nr);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const ino_t vorher = dateiKennung(database().path());
        const ReorgErgebnis e = DatenbankReorg::Ausfuehren(parameter());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        halt = true;
        for (std::thread& t : arbeitsplaetze)
            t.join();

        ASSERT_FALSE(gebucht.isEmpty());
        // A workstation that held the one place of the closed database when the run stopped keeps it
        // closed until the next start of the server PC's program.
        if (e.nochGeschlossen) {
            EXPECT_EQ(DatenbankReorg::Wiederaufnehmen(parameter()).art, ReorgWiederaufnahme::Art::Bisherige);
        }
        EXPECT_FALSE(QFile::exists(DatenbankReorg::MerkerDatei(database().path())));
        EXPECT_FALSE(db::isShutDown(database().params()));
        if (e.art != ReorgErgebnis::Art::Fertig) {
            EXPECT_EQ(dateiKennung(database().path()), vorher) << "a run that stopped replaced the database";
        }
        conn().attach(database().params());
        const QStringList da = queryColumn(conn(), QStringLiteral("SELECT NR FROM ARCHIV_TREE WHERE NR >= 62000"));
        for (const QString& nr : std::as_const(gebucht))
            EXPECT_TRUE(da.contains(nr)) << "a committed row is gone: " << nr.toStdString() << " (run " << int(e.art) << ")";
        conn().detach();
        QFile::remove(DatenbankReorg::AlteDatei(database().path()));
    }
    conn().attach(database().params());
    execSql(conn(), QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR >= 62000"));
    conn().commit();
}

} // namespace
} // namespace kovaro::test
