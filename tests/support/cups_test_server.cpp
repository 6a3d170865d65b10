/*
 * Gives a test its own print queue on the run's CUPS server and reads back the jobs that arrive
 * there. neueWarteschlange comes first, because it points this process at the server and creates
 * the queue with its output folder. A test then notes how many jobs there are, prints, and waits
 * for the list to grow. Jobs are plain files in the queue's folder, with the job's name in a file
 * beside each one.
 */
#include "support/cups_test_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>

namespace kovaro::test {

namespace {

QString ausgabe(const QString& queue)
{
    return CupsTestServer::ordner() + QStringLiteral("/ausgabe/") + queue;
}

bool lpadmin(const QStringList& args, QString* fehler)
{
    QProcess p;
    p.start(QStringLiteral("lpadmin"), args);
    if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    if (fehler)
        *fehler = QStringLiteral("lpadmin %1: %2").arg(args.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
    return false;
}

// Takes the digits after the last hyphen: "Q-4711-1-17.pdf" gives 17.
int jobNummer(const QString& file)
{
    const QString base = QFileInfo(file).completeBaseName();
    return base.mid(base.lastIndexOf(u'-') + 1).toInt();
}

} // namespace

QString CupsTestServer::ordner()
{
    return QStringLiteral(KOVARO_TEST_WORK_DIR "/cups");
}

QString CupsTestServer::neueWarteschlange(const QString& name, bool standard, QString* fehler)
{
    QFile serverFile(ordner() + QStringLiteral("/server"));
    if (!serverFile.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = QStringLiteral("Der CUPS-Testserver läuft nicht (ctest startet ihn als CupsServer.Start, "
                                     "oder: bash tests/support/cups_server.sh start %1).")
                          .arg(ordner());
        return {};
    }
    // Set before lpadmin starts, since the child process inherits the environment and so reaches
    // the same server.
    qputenv("CUPS_SERVER", serverFile.readAll().trimmed());
    static int zaehler = 0;
    // Process number and counter keep names apart between programs and between calls: "Q" becomes
    // Q-4711-1, then Q-4711-2.
    const QString queue = QStringLiteral("%1-%2-%3").arg(name).arg(QCoreApplication::applicationPid()).arg(++zaehler);
    QDir().mkpath(ausgabe(queue));
    // Process numbers come round again, so a folder of the same name may hold jobs of an earlier
    // run; the queue has to start empty.
    QDir(ausgabe(queue)).removeRecursively();
    QDir().mkpath(ausgabe(queue));
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it lpadmin would take it as a request for encryption.
    if (!lpadmin({QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("kovaro-datei:") + ausgabe(queue),
                  QStringLiteral("-m"), QStringLiteral("raw"), QStringLiteral("-E")},
                 fehler))
        return {};
    // CUPS takes the default printer of a process from PRINTER before the server's default.
    if (standard)
        qputenv("PRINTER", queue.toLocal8Bit());
    return queue;
}

QStringList CupsTestServer::auftraege(const QString& queue)
{
    QStringList files;
    const QFileInfoList infos = QDir(ausgabe(queue)).entryInfoList({queue + QStringLiteral("-*.pdf")}, QDir::Files);
    for (const QFileInfo& info : infos)
        files << info.absoluteFilePath();
    // Sorted by number, because as text job 10 would come before job 9.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) { return jobNummer(a) < jobNummer(b); });
    return files;
}

// `vorher` is the number of jobs counted before printing; taken afterwards it could already
// include the new job, and the wait would run out.
QStringList CupsTestServer::warteAufAuftraege(const QString& queue, int vorher, int timeoutMs)
{
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < timeoutMs) {
        // The backend writes a job under a hidden name and renames it when it is whole.
        const QStringList files = auftraege(queue);
        if (files.size() > vorher)
            return files;
        // Qt events go on being handled during the wait, so printing work that depends on the
        // event loop can proceed.
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return {};
}

QString CupsTestServer::auftragsName(const QString& auftrag)
{
    // Replaces the four characters ".pdf" with ".titel" to find the file beside the job.
    QFile titel(auftrag.left(auftrag.size() - 4) + QStringLiteral(".titel"));
    if (!titel.open(QIODevice::ReadOnly))
        return QStringLiteral("<kein Name>");
    return QString::fromUtf8(titel.readAll());
}

} // namespace kovaro::test
