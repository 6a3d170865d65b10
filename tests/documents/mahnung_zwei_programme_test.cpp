// Two programs of one PC dunning the same accounts through the embedded engine. The first holds the
// accounts while its letters go out, commits, reads its lists again and ends at once without leaving
// the database (_exit). The second reaches for the same accounts while the first still holds them,
// or once the first has ended, and leaves them out within its lock timeout either way.
//
// The engine takes an ended program that its parent has not yet reaped (a zombie) for a live one: a
// second program that then needs a page the first had cached waits on it without end, and a new
// attachment does as well. On a PC every ended program is reaped by its parent at once; here the
// second program is the first's parent and reaps it before it reaches for the accounts.

#include "documents/serien_versand.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "support/sql_helpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>

#include <unistd.h>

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
    std::printf("beansprucht\n");
    std::fflush(stdout);
    QThread::msleep(qEnvironmentVariableIntValue("KOVARO_MAHN_WARTEN"));
    conn.commit();
    // What a run does last: the dialog reads its lists again, in a transaction the ended program
    // leaves open.
    (void)queryInt(conn, QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KMAHNSTUFE = 1"));
    ::_exit(0);
}

class MahnZweiProgrammeTest : public SqlTest
{
};

TEST_F(MahnZweiProgrammeTest, TheSecondLeavesOutWhatTheEndedFirstClaimedWithinItsLockTimeout)
{
    struct Runde
    {
        int warten;      ///< ms the first holds the accounts after it said so
        bool nachEnde;   ///< the second reaches only once the first has ended
    };
    for (const Runde r : {Runde{300, false}, Runde{1500, false}, Runde{0, true}, Runde{300, true}}) {
        SCOPED_TRACE(testing::Message() << r.warten << (r.nachEnde ? " after the end" : " while held"));
        exec(QStringLiteral("DELETE FROM KONTEN WHERE ONR = 1"));
        for (const EmpfaengerKonto& k : kKonten)
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KMAHNSTUFE) VALUES (1, %1, 'Konto', 1)").arg(k.knr));
        conn().commit();

        QProcess erstes;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOVARO_MAHN_DATENBANK"), database().path());
        env.insert(QStringLiteral("KOVARO_MAHN_WARTEN"), QString::number(r.warten));
        erstes.setProcessEnvironment(env);
        erstes.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=DISABLED_MahnErstesProgramm.*")});
        ASSERT_TRUE(erstes.waitForStarted());
        bool beansprucht = false;
        QElapsedTimer warten;
        warten.start();
        while (!beansprucht && warten.elapsed() < 30000 && erstes.state() == QProcess::Running) {
            erstes.waitForReadyRead(100);
            while (erstes.canReadLine())
                beansprucht = beansprucht || erstes.readLine().trimmed() == "beansprucht";
        }
        ASSERT_TRUE(beansprucht) << erstes.readAllStandardError().toStdString();
        if (r.nachEnde) {
            ASSERT_TRUE(erstes.waitForFinished(30000));
        }

        QElapsedTimer zeit;
        zeit.start();
        {
            // All in one unit, as a run claims its letters' accounts.
            db::UnitOfWork einheit(conn());
            for (const EmpfaengerKonto& k : kKonten)
                EXPECT_EQ(MahnKontoBeanspruchen(conn(), k, {1, 0}, QDate::currentDate()), MahnAnspruch::Anderswo) << k.knr;
        }
        EXPECT_LT(zeit.elapsed(), 10000);
        if (erstes.state() != QProcess::NotRunning) {
            ASSERT_TRUE(erstes.waitForFinished(30000));
        }
    }
}

} // namespace
} // namespace kovaro::test
