#pragma once
// The run's own print server (tests/support/cups_server.sh, started by CTest as the fixture
// CupsServer): real CUPS queues that keep every job they are sent as a file, so that a test can
// print through Qt's print system as a user does and read back what reached the printer.

#include <QString>
#include <QStringList>

namespace kovaro::test {

class CupsTestServer
{
public:
    /// The queue that refuses every job (a printer switched off at the server).
    static QString abgelehnt() { return QStringLiteral("Kovaro-Abgelehnt"); }

    /// Connects this process to the run's server (CUPS_SERVER) and makes a queue of its own, named
    /// after `name` and this process, that keeps its jobs apart from other tests running at the
    /// same time. With `standard` the queue becomes this process's default printer. Returns the
    /// queue's name; empty, with the reason in `fehler`, when the server does not run.
    static QString neueWarteschlange(const QString& name, bool standard = false, QString* fehler = nullptr);

    /// The jobs a queue has received so far, as PDF files in the order they were sent.
    static QStringList auftraege(const QString& queue);
    /// Waits until the queue holds more than `vorher` jobs and the scheduler has finished them;
    /// returns every job file (empty after `timeoutMs` without the new job).
    static QStringList warteAufAuftraege(const QString& queue, int vorher, int timeoutMs = 20000);

    /// The name a job reached the queue with (what a shared queue lists it as), for a file of
    /// `auftraege`.
    static QString auftragsName(const QString& auftrag);

    /// The server's folder under the run's work folder.
    static QString ordner();
};

} // namespace kovaro::test
