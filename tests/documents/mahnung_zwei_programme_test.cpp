// Two programs of one PC dunning the same accounts through the embedded engine. The first holds the
// accounts while its letters go out, commits, reads its lists again and ends at once without leaving
// the database (_exit). The second reaches for the same accounts while the first still holds them,
// or once the first has ended, and leaves them out within its lock timeout either way.
//
// The engine takes an ended program that its parent has not reaped yet (a zombie) for a live one: a
// program that then needs a page the ended one had cached waits on it without end, and so does a
// new attachment. On a PC the desktop reaps a program the moment it ends; here a thread of the test
// does, as the test program started the first program and is itself the one that waits.
//
// The first program ends once the second is through with its claims: an embedded engine that ends
// while it is serving another program's request (handing over a page the other asked for) can
// leave the lock table the programs of the PC share locked for good, which no program can undo.

#include "documents/serien_versand.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "support/sql_helpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kovaro::test {
namespace {

const QList<EmpfaengerKonto> kKonten{{1, 100100, 1}, {1, 100200, 2}, {1, 100300, 3}};

/// The first program: claims every account, says so, commits after a moment and ends at once.
TEST(DISABLED_MahnErstesProgramm, BeanspruchtUndEndet)
{
    db::Connection conn;
    conn.attach(db::ConnectParams(qEnvironmentVariable("KOVARO_MAHN_DATENBANK")));
    for (const EmpfaengerKonto& k : kKonten)
        ASSERT_EQ(MahnKontoBeanspruchen(conn, k, {1, 0}, QDate::currentDate()), MahnAnspruch::Beansprucht);
    QFile meldung(qEnvironmentVariable("KOVARO_MAHN_MELDUNG"));
    ASSERT_TRUE(meldung.open(QIODevice::WriteOnly));
    meldung.close();
    QThread::msleep(qEnvironmentVariableIntValue("KOVARO_MAHN_WARTEN"));
    conn.commit();
    // What a run does last: the dialog reads its lists again, in a transaction the ended program
    // leaves open.
    (void)queryInt(conn, QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KMAHNSTUFE = 1"));
    const QString fertig = qEnvironmentVariable("KOVARO_MAHN_FERTIG");
    for (int i = 0; i < 3000 && !QFile::exists(fertig); ++i)
        QThread::msleep(20);
    ::_exit(0);
}

/// This test program started again with one disabled test, as another program of the PC; a thread
/// reaps it the moment it ends.
class AnderesProgramm
{
public:
    explicit AnderesProgramm(const char* filter)
    {
        const QByteArray programm = QFile::encodeName(QCoreApplication::applicationFilePath());
        const QByteArray auswahl = QByteArray("--gtest_filter=") + filter;
        char* argv[] = {const_cast<char*>(programm.constData()), const_cast<char*>("--gtest_also_run_disabled_tests"),
                        const_cast<char*>(auswahl.constData()), nullptr};
        posix_spawn_file_actions_t aktionen;
        posix_spawn_file_actions_init(&aktionen);
        posix_spawn_file_actions_addopen(&aktionen, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        m_ok = posix_spawn(&m_pid, programm.constData(), &aktionen, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&aktionen);
        if (m_ok)
            m_ernter = std::thread([this] {
                int status = 0;
                ::waitpid(m_pid, &status, 0);
                m_beendet = true;
            });
    }
    ~AnderesProgramm()
    {
        if (!m_ok)
            return;
        if (!m_beendet)
            ::kill(m_pid, SIGKILL);
        m_ernter.join();
    }
    AnderesProgramm(const AnderesProgramm&) = delete;
    AnderesProgramm& operator=(const AnderesProgramm&) = delete;

    [[nodiscard]] bool gestartet() const { return m_ok; }
    [[nodiscard]] bool beendet() const { return m_beendet; }

private:
    pid_t m_pid = -1;
    bool m_ok = false;
    std::atomic<bool> m_beendet{false};
    std::thread m_ernter;
};

class MahnZweiProgrammeTest : public SqlTest
{
};

TEST_F(MahnZweiProgrammeTest, TheSecondLeavesOutWhatTheEndedFirstClaimedWithinItsLockTimeout)
{
    struct Runde
    {
        int warten;    ///< ms the first holds the accounts after it said so
        bool nachEnde; ///< the second reaches only once the first has ended
    };
    QTemporaryDir ordner;
    for (const Runde r : {Runde{300, false}, Runde{1500, false}, Runde{0, true}, Runde{300, true}}) {
        SCOPED_TRACE(testing::Message() << r.warten << (r.nachEnde ? " after the end" : " while held"));
        exec(QStringLiteral("DELETE FROM KONTEN WHERE ONR = 1"));
        for (const EmpfaengerKonto& k : kKonten)
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KMAHNSTUFE) VALUES (1, %1, 'Konto', 1)").arg(k.knr));
        conn().commit();

        const QString meldung = ordner.filePath(QStringLiteral("beansprucht"));
        const QString fertig = ordner.filePath(QStringLiteral("fertig"));
        QFile::remove(meldung);
        QFile::remove(fertig);
        const auto endenLassen = [&fertig] { (void)QFile(fertig).open(QIODevice::WriteOnly); };
        qputenv("KOVARO_MAHN_DATENBANK", QFile::encodeName(database().path()));
        qputenv("KOVARO_MAHN_MELDUNG", QFile::encodeName(meldung));
        qputenv("KOVARO_MAHN_FERTIG", QFile::encodeName(fertig));
        qputenv("KOVARO_MAHN_WARTEN", QByteArray::number(r.warten));
        AnderesProgramm erstes("DISABLED_MahnErstesProgramm.*");
        ASSERT_TRUE(erstes.gestartet());
        QElapsedTimer warten;
        warten.start();
        while (!QFile::exists(meldung) && !erstes.beendet() && warten.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(meldung)) << "the first program never claimed the accounts";
        if (r.nachEnde)
            endenLassen();
        while (r.nachEnde && !erstes.beendet() && warten.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_EQ(erstes.beendet(), r.nachEnde);

        QElapsedTimer zeit;
        zeit.start();
        {
            // All in one unit, as a run claims its letters' accounts.
            db::UnitOfWork einheit(conn());
            for (const EmpfaengerKonto& k : kKonten)
                EXPECT_EQ(MahnKontoBeanspruchen(conn(), k, {1, 0}, QDate::currentDate()), MahnAnspruch::Anderswo) << k.knr;
        }
        EXPECT_LT(zeit.elapsed(), 10000);
        endenLassen();
        while (!erstes.beendet() && warten.elapsed() < 60000)
            QThread::msleep(20);
        EXPECT_TRUE(erstes.beendet());
    }
}

} // namespace
} // namespace kovaro::test
