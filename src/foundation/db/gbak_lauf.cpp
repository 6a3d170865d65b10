#include "foundation/db/gbak_lauf.h"

#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"

#include <QCoreApplication>
#include <QProcess>

namespace kovaro::db {

QString lastOutputLines(const QByteArray& bytes, int n)
{
    QStringList zeilen = QString::fromLocal8Bit(bytes).split(u'\n', Qt::SkipEmptyParts);
    if (zeilen.size() > n)
        zeilen = zeilen.mid(zeilen.size() - n);
    return zeilen.join(u'\n').trimmed();
}

GbakLauf runGbak(const QString& program, const QStringList& arguments, const QString& user, const QString& password)
{
    GbakLauf lauf;
    if (program.isEmpty())
        return lauf;
    QProcess proc;
    prepareGbakProcess(proc, user, password);
    proc.start(program, arguments);
    if (!proc.waitForStarted())
        return lauf;
    lauf.gestartet = true;
    // Only the tail is shown, but the whole output is drained so the tool never blocks on a full pipe.
    QByteArray ausgabe;
    while (!proc.waitForFinished(50)) {
        if (proc.state() == QProcess::NotRunning)
            break;
        ausgabe += proc.readAll();
        if (ausgabe.size() > (1 << 20))
            ausgabe = ausgabe.right(1 << 16);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ausgabe += proc.readAll();
    lauf.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    lauf.ausgabe = lastOutputLines(ausgabe);
    return lauf;
}

bool opensAsDatabase(const QString& database, const QString& user, const QString& password)
{
    try {
        ConnectParams params(database);
        params.user = user;
        params.password = password;
        Connection c;
        c.attach(params);
        c.detach();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kovaro::db
