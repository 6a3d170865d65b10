#include "foundation/db/firebird_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdlib>

#include <sys/stat.h>

#ifndef KOVARO_FIREBIRD_ROOT
#define KOVARO_FIREBIRD_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0"
#endif

namespace kovaro::db {

namespace {

// DeadlockTimeout is also how long the lock manager waits on a lock before it looks whether the
// process holding it still lives. A program that dies inside a transaction keeps its page locks (a
// generator's page, for one) in the shared lock table; with the engine's default of 10 seconds the
// next posting of every other program on the file stalls that long.
//
// DefaultDbCachePages: each attachment fills its cache with fresh memory, and the first use of every
// buffer costs the system a page fault (on a virtual machine several times a read from the file
// system's cache). 2048 pages hold what one list of a shared bank reads while the filling stays
// short; a larger cache paid off only for reads spread over the whole book, late in a session.
const char* const kFirebirdConf = "# Written by Kovaro. SuperClassic lets several processes and gbak share one file.\n"
                                  "ServerMode = SuperClassic\n"
                                  "# Locks of a process that died are freed after one second, not ten.\n"
                                  "DeadlockTimeout = 1\n"
                                  "# Each attachment keeps its own page cache here; the default 256 pages hold less than\n"
                                  "# one list of a bank shared by several houses reads, so every call read it again.\n"
                                  "DefaultDbCachePages = 2048\n"
                                  "UdfAccess = None\n"
                                  "RemoteBindAddress = localhost\n";

bool writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll() == content)
        return true;
    f.close();
    // Written aside and renamed, so a second process never reads a half-written file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(content);
    return out.commit();
}

bool linkTo(const QString& target, const QString& link)
{
    const QFileInfo li(link);
    if (li.isSymLink()) {
        if (li.symLinkTarget() == target)
            return true;
        QFile::remove(link);
    } else if (li.exists()) {
        return true; // a real file someone put there on purpose
    }
    // Another process may make the same link at the same moment.
    return QFile::link(target, link) || QFileInfo(link).symLinkTarget() == target;
}

bool copyIfChanged(const QString& source, const QString& target)
{
    const QFileInfo si(source);
    const QFileInfo ti(target);
    if (ti.exists() && !ti.isSymLink() && ti.size() == si.size() && ti.lastModified() >= si.lastModified())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile::remove(target); // an old link
    return writeIfChanged(target, in.readAll());
}

} // namespace

QString firebirdPackageRoot()
{
    const QByteArray env = qgetenv("KOVARO_FIREBIRD_ROOT");
    return env.isEmpty() ? QStringLiteral(KOVARO_FIREBIRD_ROOT) : QString::fromLocal8Bit(env);
}

QString gbakProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (!found.isEmpty())
        return found;
    for (const char* p : {"/usr/bin/gbak", "/usr/sbin/gbak"})
        if (QFileInfo::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    return {};
}

bool prepareFirebirdEnvironment(const QString& configDir, QString* error, const QByteArray& extraSettings)
{
    const QString root = firebirdPackageRoot();
    auto fail = [&](const QString& what) {
        if (error)
            *error = what;
        return false;
    };
    if (!QFileInfo::exists(root + QStringLiteral("/plugins")))
        return fail(QStringLiteral("Die Firebird-Datenbank ist nicht installiert (%1 fehlt).").arg(root));

    QDir dir(configDir);
    if (!dir.mkpath(QStringLiteral("intl")))
        return fail(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(configDir));

    if (!writeIfChanged(dir.filePath(QStringLiteral("firebird.conf")), QByteArray(kFirebirdConf) + extraSettings))
        return fail(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.")
                        .arg(dir.filePath(QStringLiteral("firebird.conf"))));

    // plugins.conf and fbintl.conf are copied, not linked: the engine resolves $(dir_...) against
    // the folder the file is read from.
    QFile packagedPlugins(root + QStringLiteral("/plugins.conf"));
    QByteArray pluginsConf;
    if (packagedPlugins.open(QIODevice::ReadOnly))
        pluginsConf = packagedPlugins.readAll();
    if (!writeIfChanged(dir.filePath(QStringLiteral("plugins.conf")), pluginsConf))
        return fail(QStringLiteral("plugins.conf kann nicht geschrieben werden."));

    QFile packagedIntl(root + QStringLiteral("/intl/fbintl.conf"));
    QByteArray intlConf;
    if (packagedIntl.open(QIODevice::ReadOnly))
        intlConf = packagedIntl.readAll();
    if (!writeIfChanged(dir.filePath(QStringLiteral("intl/fbintl.conf")), intlConf))
        return fail(QStringLiteral("fbintl.conf kann nicht geschrieben werden."));

    // The character-set module must be a real file: loaded through a link, the engine finds it but
    // then reports "CHARACTER SET WIN1252 is not installed" (it resolves its home from the real path).
    bool ok = copyIfChanged(root + QStringLiteral("/intl/libfbintl.so"), dir.filePath(QStringLiteral("intl/libfbintl.so")));
    for (const char* name : {"plugins", "lib", "UDF", "firebird.msg"})
        ok = linkTo(root + u'/' + QLatin1String(name), dir.filePath(QLatin1String(name))) && ok;
    if (!ok)
        return fail(QStringLiteral("Die Verweise auf die Firebird-Installation in %1 können nicht angelegt werden.")
                        .arg(configDir));

    qputenv("FIREBIRD", QFile::encodeName(dir.absolutePath()));
    return true;
}

void prepareGbakProcess(QProcess& process, const QString& user, const QString& password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), user);
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::umask(077); });
}

} // namespace kovaro::db
