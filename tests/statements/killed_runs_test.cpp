// A statement run and the new business year of a program that is killed on the way (kill -9): the
// database opens afterwards, the stored balances still equal the postings, and the run repeated
// gives what an uninterrupted run of an identical house gives. The killed program is this test
// program started again, on a database of its own that it leaves behind for the test.
#include "run_fixture.h"

#include "bookkeeping/books_fixture.h"
#include "foundation/anteile_snapshot.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/abr_empfaenger.h"
#include "statements/neues_wirtschaftsjahr.h"
#include "support/sql_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

#include <signal.h>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// The balance check of the bookkeeping tests, on whatever database the program is connected to.
struct Salden : BooksTest
{
    using BooksTest::balanceMismatches;
};

constexpr int kGetoetet = 790;  ///< the house of the run that is killed
constexpr int kVergleich = 791; ///< an identical house, run once without interruption

/// Tells the test what the killed program is doing.
void melden(const QByteArray& zeile)
{
    std::printf("%s\n", zeile.constData());
    std::fflush(stdout);
}

class KilledRunsTest : public RunTest
{
protected:
    /// A rental house with two units, costs on key 1 and a fixed-amount key, and its tenants in.
    void hausMitKosten(int onr)
    {
        hausMitBank(onr, 0, 2);
        exec(QStringLiteral("UPDATE OBJEKTE SET ART = 'Haus', OPLZORT = '80331 München', BKVON = '2026-01-01', BKBIS = '2026-12-31', "
                            "HKVON = '2026-01-01', HKBIS = '2026-12-31', RECHNR = 41 WHERE ONR = %1")
                 .arg(onr));
        exec(QStringLiteral("INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART) VALUES (%1, 1, %2, 'Fläche', 'qm', 1)")
                 .arg(onr * 100 + 1)
                 .arg(onr));
        kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
        kosten(onr, 4000, 1200, d(2026, 3, 1));
        kosten(onr, 4000, 345.67, d(2026, 9, 1));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 50 WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2020-01-01', BNAME = 'Mieter' WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2026-01-01', BKBIS = '2026-12-31' WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("UPDATE OR INSERT INTO WZAEHLER (ONR, KNR) VALUES (%1, 100100) MATCHING (ONR, KNR)").arg(onr));
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 120, ZENDE1 = 345, ZANF2 = 50, ZENDE2 = 0 WHERE ONR = %1 AND KNR = 100100").arg(onr));
        mainConn().commitRetaining();
    }

    AbrAuftrag auftrag(int onr)
    {
        Vars->Auswahl().Aendern({.objekt = onr});
        Vars->RechNr = 41;
        return jahresAuftrag(onr, 1, 2026);
    }
    void abrechnen(int onr, ProgressReporter* fortschritt = nullptr)
    {
        const AbrErgebnis e = FuehreAbrechnungAus(dm(), *DM_2, auftrag(onr), [](int, const AbrSchluessel&) { return true; }, fortschritt);
        ASSERT_TRUE(e.ausgefuehrt);
    }
    /// What a statement run leaves of a house, without its own numbers.
    static QStringList ergebnis(int onr)
    {
        return queryColumn(mainConn(), QStringLiteral("SELECT KNR || ' ' || COUNT(*) || ' ' || SUM(KANTEIL) FROM NKDETAIL WHERE ONR = %1 "
                                                      "GROUP BY KNR ORDER BY KNR").arg(onr)) +
               queryColumn(mainConn(), QStringLiteral("SELECT 'Ergebnisse ' || COUNT(*) FROM NKMASTER WHERE ONR = %1").arg(onr));
    }

    void neuesJahr(int onr, bool ersetzen)
    {
        Vars->Auswahl().Aendern({.objekt = onr});
        neueswj::Optionen o;
        o.snapshotName = AnteileSnapshotName(onr, QStringLiteral("Jahr 2026"));
        o.ersetzen = ersetzen;
        neueswj::Ausfuehren(dm(), onr, {d(2027, 1, 1), d(2027, 12, 31), d(2027, 1, 1), d(2027, 12, 31)}, o);
        mainConn().commitRetaining();
    }
    /// What the new business year leaves of a house.
    static QStringList jahresStand(int onr)
    {
        return queryColumn(mainConn(), QStringLiteral("SELECT BKVON || ' ' || BKBIS || ' ' || HKVON || ' ' || HKBIS FROM OBJEKTE WHERE ONR = %1")
                                           .arg(onr)) +
               queryColumn(mainConn(), QStringLiteral("SELECT KNR || ' ' || ZANF1 || '/' || ZENDE1 || ' ' || ZANF2 || '/' || ZENDE2 FROM WZAEHLER "
                                                      "WHERE ONR = %1 ORDER BY KNR").arg(onr)) +
               queryColumn(mainConn(), QStringLiteral("SELECT 'Sicherung ' || COUNT(*) FROM WZAEHLBA WHERE ONR = %1").arg(onr));
    }

    /// The killed program's part: both houses, then the run of the first until the test kills it.
    void getoetetesProgramm(const std::function<void()>& lauf)
    {
        hausMitKosten(kGetoetet);
        hausMitKosten(kVergleich);
        mainConn().commit();
        melden("datenbank " + QFile::encodeName(database().path()));
        // The test attaches first (it may hold a row the run needs), then lets it go on.
        const QString weiter = database().folder() + QStringLiteral("/weiter");
        QElapsedTimer warten;
        warten.start();
        while (!QFile::exists(weiter) && warten.elapsed() < 60000)
            QThread::msleep(20);
        lauf();
        melden("fertig");
    }

    /// Starts the killed program's part `test`, connects this program to its database, lets
    /// `vorher` run, lets the program go on, and kills it `danachMs` after it says `wann`.
    QString getoetet(const char* test, const QByteArray& wann, const std::function<void()>& vorher = {}, int danachMs = 0)
    {
        QProcess programm;
        programm.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=KilledRunsTest.DISABLED_%1").arg(QString::fromLatin1(test))});
        EXPECT_TRUE(programm.waitForStarted());
        QString datenbank;
        auto warteAuf = [&](const QByteArray& anfang) {
            QElapsedTimer warten;
            warten.start();
            while (warten.elapsed() < 60000) {
                while (programm.canReadLine()) {
                    const QByteArray zeile = programm.readLine().trimmed();
                    if (zeile.startsWith("datenbank "))
                        datenbank = QFile::decodeName(zeile.mid(10));
                    if (zeile.startsWith(anfang))
                        return true;
                }
                if (!programm.waitForReadyRead(200) && programm.state() != QProcess::Running)
                    return false;
            }
            return false;
        };
        if (!warteAuf("datenbank ")) {
            ADD_FAILURE() << "the program did not start: " << programm.readAllStandardError().toStdString();
            return {};
        }
        m_ordner = QFileInfo(datenbank).path();
        Main_DM->Connect(datenbank);
        if (vorher)
            vorher();
        QFile(m_ordner + QStringLiteral("/weiter")).open(QIODevice::WriteOnly);
        EXPECT_TRUE(warteAuf(wann)) << "the program never got there";
        QThread::msleep(danachMs);
        ::kill(pid_t(programm.processId()), SIGKILL);
        programm.waitForFinished();
        EXPECT_EQ(programm.exitStatus(), QProcess::CrashExit);
        return datenbank;
    }

    void TearDown() override
    {
        if (!m_ordner.isEmpty()) {
            Main_DM->Connect(Vars->DatabaseName);
            QDir(m_ordner).removeRecursively();
        }
        RunTest::TearDown();
    }

    QString m_ordner; ///< the killed program's database folder
};

/// Stops the run at its first recipient, where it has written rows and committed none, and waits
/// there to be killed.
struct HaeltBeimErstenEmpfaenger : ProgressReporter
{
    void setText(const QString& text) override
    {
        if (!text.startsWith(QStringLiteral("Abrechnung wird erstellt: ")))
            return;
        melden("mitten");
        QThread::sleep(60);
    }
    void setStep(double) override {}
    void StepIt() override {}
};

TEST_F(KilledRunsTest, DISABLED_StatementRunToBeKilled)
{
    getoetetesProgramm([this] {
        HaeltBeimErstenEmpfaenger halt;
        abrechnen(kGetoetet, &halt);
    });
}

TEST_F(KilledRunsTest, AStatementRunKilledOnTheWayLeavesSoundBooksAndRunsAgainAsOne)
{
    const QString datenbank = getoetet("StatementRunToBeKilled", "mitten");
    ASSERT_FALSE(datenbank.isEmpty());
    // The killed program's rows go away with it: the database opens, the books agree.
    Main_DM->Connect(datenbank);
    EXPECT_EQ(Salden::balanceMismatches(), QStringList());
    EXPECT_EQ(ergebnis(kGetoetet), QStringList{QStringLiteral("Ergebnisse 0")});

    abrechnen(kGetoetet);
    abrechnen(kVergleich);
    const QStringList einmal = ergebnis(kVergleich);
    ASSERT_GT(einmal.size(), 1);
    EXPECT_EQ(ergebnis(kGetoetet), einmal);
    abrechnen(kGetoetet);
    EXPECT_EQ(ergebnis(kGetoetet), einmal) << "a repeated run gives the same";
    EXPECT_EQ(Salden::balanceMismatches(), QStringList());
}

TEST_F(KilledRunsTest, DISABLED_NewBusinessYearToBeKilled)
{
    getoetetesProgramm([this] {
        melden("mitten");
        neuesJahr(kGetoetet, false);
    });
}

TEST_F(KilledRunsTest, ANewBusinessYearKilledOnTheWayLeavesSoundBooksAndRunsAgainAsOne)
{
    // This program holds a meter row of the house, so the killed one waits in the carry-over, after
    // its snapshot was committed; it is killed while it waits.
    const QString datenbank = getoetet("NewBusinessYearToBeKilled", "mitten", [] {
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF2 = ZANF2 WHERE ONR = %1 AND KNR = 100100").arg(kGetoetet));
    }, 800);
    ASSERT_FALSE(datenbank.isEmpty());
    mainConn().rollback();
    Main_DM->Connect(datenbank);
    EXPECT_EQ(Salden::balanceMismatches(), QStringList());
    EXPECT_EQ(jahresStand(kGetoetet).first(), QStringLiteral("2026-01-01 2026-12-31 2026-01-01 2026-12-31")) << "still the old year";

    // Repeated as the dialog repeats it (the snapshot of the same name replaced).
    neuesJahr(kGetoetet, true);
    neuesJahr(kVergleich, false);
    const QStringList einmal = jahresStand(kVergleich);
    EXPECT_EQ(einmal.first(), QStringLiteral("2027-01-01 2027-12-31 2027-01-01 2027-12-31"));
    EXPECT_EQ(jahresStand(kGetoetet), einmal);
    EXPECT_EQ(Salden::balanceMismatches(), QStringList());
}

} // namespace
} // namespace kovaro::test
