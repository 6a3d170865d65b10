// Several workstations on one database through the Firebird server, as a network installation
// runs: conflicts are reported at once and lose nothing, a workstation that dies leaves only whole
// postings behind, and the shared settings row keeps what each workstation changed.

#include "workstation_fixture.h"

#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "support/sql_helpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace kovaro::test {
namespace {

/// A payment of `betrag` on the shared bank 1 (ledger account 1200) by a resident of `onr`; with
/// `opNr` it pays that open item.
TBuchungDaten bankPayment(int onr, int knr, const char* betrag, const QString& text)
{
    TBuchungDaten b;
    b.Onr = onr;
    b.KSoll = 1200, b.KlasseSoll = 20, b.BankSoll = 1;
    b.KHaben = knr, b.KlasseHaben = knr >= 100000 ? 60 : 19;
    b.Datum = b.WDatum = QDate(2024, 3, 15);
    b.Mwst = 0;
    b.Betrag = Money::parse(QString::fromLatin1(betrag));
    b.Text = text;
    b.LastBank = 1;
    return b;
}

class PayingOneItemTest : public WorkstationTest
{
};

TEST_F(PayingOneItemTest, TheSecondWorkstationIsToldAtOnceAndNothingIsLost)
{
    int item = -1;
    const int sollstellung = post(1, 100100, 60, 60010, 11, "300", 7, &item);
    mainConn().commitRetaining();

    auto second = anotherWorkstation();
    TDM_2 secondBooks(*second);

    // This workstation pays the item and has not committed yet.
    TBuchungDaten mine = bankPayment(1, 100100, "300", QStringLiteral("Zahlung Platz 1"));
    mine.Art = 5;
    int paid = sollstellung;
    (void)dm2().WriteBuchung(mine, paid);

    // The other one pays the same item on the same bank: a conflict at once, not a wait, and the
    // stock message.
    TBuchungDaten theirs = bankPayment(1, 100100, "300", QStringLiteral("Zahlung Platz 2"));
    theirs.Art = 5;
    int theirItem = sollstellung;
    QElapsedTimer timer;
    timer.start();
    try {
        (void)secondBooks.WriteBuchung(theirs, theirItem);
        ADD_FAILURE() << "the second payment went through";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
        Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gespeichert werden."), e);
    }
    EXPECT_LT(timer.elapsed(), 5000) << "the second workstation waited for the lock";
    second->IBDatabase1.rollback();
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgInBearbeitung});

    mainConn().commitRetaining();
    // The other workstation goes on: a payment of its own house on the same bank.
    int none = -1;
    (void)secondBooks.WriteBuchung(bankPayment(2, 8000, "50", QStringLiteral("Einnahme Platz 2")), none);
    second->IBDatabase1.commitRetaining();
    mainConn().commitRetaining();

    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM BUCHUNG WHERE BNR = %1").arg(sollstellung)), QStringLiteral("0.00"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE TEXT = 'Zahlung Platz 2'")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 1")), QStringLiteral("350.00"));
    EXPECT_BALANCES_RIGHT();
}

// The workstation process of the next test: posts on the shared bank, one committed posting after
// the other, and says after each commit how many stand, until it is killed.
TEST(DISABLED_PostingWorker, PostsUntilKilled)
{
    const QString database = qEnvironmentVariable("KOVARO_WORKER_DATABASE");
    ASSERT_FALSE(database.isEmpty());
    TMain_DM dm;
    dm.AdminPassword = qEnvironmentVariable("KOVARO_WORKER_PASSWORD");
    dm.Connect(database);
    TDM_2 books(dm);
    for (int n = 1; n <= 100000; ++n) {
        int none = -1;
        (void)books.WriteBuchung(bankPayment(1, 8000, "1.5", QStringLiteral("Arbeitsplatz %1").arg(n)), none);
        dm.IBDatabase1.commitRetaining();
        std::printf("gebucht %d\n", n);
        std::fflush(stdout);
    }
}

class KilledWorkstationTest : public WorkstationTest
{
};

TEST_F(KilledWorkstationTest, LeavesOnlyWholePostingsAndTheOthersGoOn)
{
    const db::ConnectParams p = database().params();
    QProcess worker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVARO_WORKER_DATABASE"), p.database);
    env.insert(QStringLiteral("KOVARO_WORKER_PASSWORD"), p.password);
    worker.setProcessEnvironment(env);
    worker.setProcessChannelMode(QProcess::SeparateChannels);
    worker.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=DISABLED_PostingWorker.PostsUntilKilled")});
    ASSERT_TRUE(worker.waitForStarted());

    // Kill it in the middle of its run, once a number of postings stand.
    int reported = 0;
    QDeadlineTimer deadline(120000);
    while (reported < 25 && !deadline.hasExpired() && worker.state() == QProcess::Running) {
        worker.waitForReadyRead(1000);
        while (worker.canReadLine()) {
            const QByteArray line = worker.readLine().trimmed();
            if (line.startsWith("gebucht "))
                reported = line.mid(8).toInt();
        }
    }
    ASSERT_GE(reported, 25) << worker.readAllStandardError().toStdString();
    worker.kill(); // SIGKILL: no clean-up of its own
    ASSERT_TRUE(worker.waitForFinished(10000));
    while (worker.canReadLine()) {
        const QByteArray line = worker.readAll();
        for (const QByteArray& l : line.split('\n'))
            if (l.startsWith("gebucht "))
                reported = std::max(reported, l.mid(8).toInt());
    }

    // What it committed stands (perhaps one more whose report was cut off), the rest is gone.
    mainConn().commitRetaining();
    const int64_t stood = num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE TEXT LIKE 'Arbeitsplatz %'"));
    EXPECT_GE(stood, reported);
    EXPECT_LE(stood, reported + 1);
    EXPECT_EQ(num(QStringLiteral("SELECT MAX(CAST(SUBSTRING(TEXT FROM 14) AS INTEGER)) FROM BUCHUNG WHERE TEXT LIKE 'Arbeitsplatz %'")),
              stood);
    EXPECT_BALANCES_RIGHT();

    // This workstation posts on the same bank: the server has let go of the dead one's locks.
    QDeadlineTimer retry(30000);
    for (;;) {
        try {
            int none = -1;
            (void)dm2().WriteBuchung(bankPayment(1, 8000, "10", QStringLiteral("Nach dem Abbruch")), none);
            mainConn().commitRetaining();
            break;
        } catch (const db::DbError& e) {
            mainConn().rollback();
            ASSERT_TRUE(e.isLockConflict() && !retry.hasExpired()) << e.what();
            QThread::msleep(200);
        }
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE TEXT = 'Nach dem Abbruch'")), 1);
    EXPECT_BALANCES_RIGHT();
}

class AttachedWorkstationsTest : public WorkstationTest
{
};

TEST_F(AttachedWorkstationsTest, CountsTheWorkstationsAndKeepsWhatEachChanged)
{
    const int before = mainConn().attachmentCount();
    {
        auto second = anotherWorkstation();
        EXPECT_EQ(mainConn().attachmentCount(), before + 1);
        EXPECT_EQ(second->IBDatabase1.attachmentCount(), before + 1);
    }
    EXPECT_EQ(mainConn().attachmentCount(), before);

    execSql(mainConn(), QStringLiteral("UPDATE STATUS SET LAND = 1, BANFENDE = 'N', LASTBACKUP = '2026-01-10' WHERE NR = 1"));
    mainConn().commitRetaining();
    Vars->LoadStatusSettings();

    // The other workstation, a whole program of its own, changes the country and closes first.
    {
        auto secondDm = anotherWorkstation();
        TVars other;
        other.OnCreate(database().folder());
        TVars* mine = Vars;
        TMain_DM* myDm = Main_DM;
        Vars = &other;
        Main_DM = secondDm.get();
        other.mainDM = secondDm.get();
        other.LoadStatusSettings();
        other.Land = 2;
        other.AktVerwalter = 1;
        const bool saved = other.SaveAktAuswahl(true);
        Vars = mine;
        Main_DM = myDm;
        EXPECT_TRUE(saved);
    }

    // This one changed only the meter setting; its older country must not come back.
    Vars->ZaehlerAnfangEnde = true;
    Vars->AktVerwalter = 1;
    EXPECT_TRUE(Vars->SaveAktAuswahl(false));
    EXPECT_EQ(text(QStringLiteral("SELECT LAND FROM STATUS WHERE NR = 1")), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("SELECT BANFENDE FROM STATUS WHERE NR = 1")), QStringLiteral("J"));
}

} // namespace
} // namespace kovaro::test
