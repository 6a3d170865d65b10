/*
 * Runs a disabled test in a second process of this program, kills it in the middle of its work and
 * lets the calling test go on with the database it left. The two processes talk over the child's
 * standard output: first a line with the database path, then the line "mitten" once the hook is
 * reached. GetoeteteDatenbanken builds on this and moves the shared main connection to the
 * abandoned database, so it must be moved back before the suite's own database is used again. The
 * bank file functions read what a run left in a folder.
 */
#include "support/abbruch_kind.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "payments/bank_dateien.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

#include <signal.h>

namespace kovaro::test {

QString AmHakenGetoetet(const QString& test, const QMap<QString, QString>& umgebung)
{
    QProcess programm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = umgebung.begin(); it != umgebung.end(); ++it)
        env.insert(it.key(), it.value());
    // The child is a program of this PC: it notes its temporary bank files where the start here looks.
    env.insert(QStringLiteral("KOVARO_ABBRUCH_NOTIZEN"), BankDateienNotizordner());
    programm.setProcessEnvironment(env);
    // GoogleTest skips DISABLED_ tests unless the first option is given; the filter keeps the
    // child to this one test.
    programm.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    EXPECT_TRUE(programm.waitForStarted());
    QString datenbank;
    bool dort = false;
    QElapsedTimer warten;
    warten.start();
    // Waits at most 60 seconds. Other output of the child, such as GoogleTest's own lines, is read
    // and passed over.
    while (!dort && warten.elapsed() < 60000) {
        // Only complete lines are taken, so a path that has arrived in part stays in the buffer
        // until its line end comes.
        while (programm.canReadLine()) {
            const QByteArray zeile = programm.readLine().trimmed();
            // The prefix is ten characters long, hence mid(10); decodeName undoes the encodeName
            // in AbbruchDatenbankNennen.
            if (zeile.startsWith("datenbank "))
                datenbank = QFile::decodeName(zeile.mid(10));
            dort = dort || zeile == "mitten";
        }
        // A wait of 200 ms without output is no reason to give up by itself; the loop ends early
        // only when the child has stopped running as well.
        if (!dort && !programm.waitForReadyRead(200) && programm.state() != QProcess::Running)
            break;
    }
    EXPECT_TRUE(dort) << "the run never got there: " << programm.readAllStandardOutput().right(2000).toStdString();
    ::kill(pid_t(programm.processId()), SIGKILL);
    programm.waitForFinished();
    // QProcess reports an end by signal as CrashExit. A child that finished by itself before the
    // kill is noticed here.
    EXPECT_EQ(programm.exitStatus(), QProcess::CrashExit);
    return datenbank;
}

namespace {
// Without the variable nothing changes, so a child test started by hand keeps its usual notes
// folder.
void notizenDesElternteils()
{
    if (qEnvironmentVariableIsSet("KOVARO_ABBRUCH_NOTIZEN"))
        BankDateienNotizordnerSetzen(qEnvironmentVariable("KOVARO_ABBRUCH_NOTIZEN"));
}
} // namespace

void AbbruchDatenbankNennen(const QString& datenbank)
{
    notizenDesElternteils();
    std::printf("datenbank %s\n", QFile::encodeName(datenbank).constData());
    // Output into a pipe is buffered, and SIGKILL leaves no chance to write the buffer out, so the
    // line must be flushed now.
    std::fflush(stdout);
}

std::function<void()> AbbruchHalten()
{
    // Set when the hook is made, not when it is reached, so the notes folder is right before the
    // run starts.
    notizenDesElternteils();
    return [] {
        std::printf("mitten\n");
        std::fflush(stdout);
        // Holds the run at this point for the parent's kill; without one it continues after a
        // minute.
        QThread::sleep(60);
    };
}

QMap<qint64, int> BetraegeInBankdateien(const QString& ordner)
{
    QMap<qint64, int> anzahl;
    for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::Files)) {
        QFile datei(f.filePath());
        if (!datei.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = datei.readAll();
        if (f.suffix().compare(QStringLiteral("qif"), Qt::CaseInsensitive) == 0) {
            // Amounts stand in lines beginning with T. "T-12.34" counts as 1234; rounding is
            // needed because 0.29 * 100 is slightly below 29 in binary.
            for (const QByteArray& zeile : bytes.split('\n'))
                if (zeile.startsWith('T'))
                    ++anzahl[qAbs(qRound64(zeile.mid(1).trimmed().toDouble() * 100))];
            continue;
        }
        // DTAUS: records of their stated length in blocks of 128 bytes; a C record's amount in
        // cents stands at positions 80..90.
        for (qsizetype i = 0; i + 5 <= bytes.size();) {
            // Text that is no number gives 0, and the loop must stop there because a length of 0
            // would never move i forward.
            const int laenge = bytes.mid(i, 4).toInt();
            if (laenge <= 0)
                break;
            // Position 80 counted from 1 is offset 79, and the eleven digits end at offset 89, so
            // 90 bytes must be present.
            if (bytes.at(i + 4) == 'C' && i + 90 <= bytes.size())
                ++anzahl[bytes.mid(i + 79, 11).toLongLong()];
            // Rounds up to whole blocks: a record of 187 bytes takes (187 + 127) / 128 = 2 blocks,
            // so i advances by 256.
            i += (laenge + 127) / 128 * 128;
        }
    }
    return anzahl;
}

QStringList TemporaereBankdateien(const QString& ordner)
{
    // The names begin with a dot, so QDir lists them only with the Hidden flag.
    return QDir(ordner).entryList({QStringLiteral(".*.neu")}, QDir::Files | QDir::Hidden);
}

GetoeteteDatenbanken::~GetoeteteDatenbanken()
{
    aufraeumen();
}

void GetoeteteDatenbanken::aufraeumen()
{
    // An empty list means nothing is left to undo, so the destructor does no work after an
    // explicit call.
    if (m_ordner.isEmpty())
        return;
    // The main connection leaves the killed run's database before its folder is deleted.
    zurueck();
    for (const QString& o : std::as_const(m_ordner))
        QDir(o).removeRecursively();
    m_ordner.clear();
}

void GetoeteteDatenbanken::oeffnen(const QString& datenbank)
{
    // The whole folder around the database is deleted later, so the child's database must lie in a
    // folder that holds nothing else of value.
    m_ordner << QFileInfo(datenbank).path();
    Main_DM->Connect(datenbank);
}

bool GetoeteteDatenbanken::neuGestartet(const QString& test, const QString& haken, const QString& ordner,
                                        QMap<QString, QString> weitere, const std::function<void()>& vorDemStart)
{
    weitere.insert(QStringLiteral("KOVARO_ABBRUCH_HAKEN"), haken);
    weitere.insert(QStringLiteral("KOVARO_ABBRUCH_ORDNER"), ordner);
    const QString datenbank = AmHakenGetoetet(test, weitere);
    if (datenbank.isEmpty())
        return false;
    if (vorDemStart)
        vorDemStart();
    oeffnen(datenbank);
    BankDateienNachholenUndMelden(Main_DM->IBDatabase1);
    // Drops whatever is still uncommitted after the catch-up, so the test's reads begin in a new
    // transaction.
    Main_DM->IBDatabase1.rollback();
    return true;
}

void GetoeteteDatenbanken::zurueck()
{
    // oeffnen leaves Vars->DatabaseName alone, so it still names the suite's database.
    Main_DM->Connect(Vars->DatabaseName);
}

} // namespace kovaro::test
