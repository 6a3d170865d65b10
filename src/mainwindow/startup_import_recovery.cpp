/*
 * Settles at program start what becomes of an import that was broken off, and puts the saved
 * database file back where that is possible. run() reads the flag in the status file, proves the
 * copy usable by attaching to it, makes sure nobody else is on the current database and then swaps
 * the files by rename and copy. The status file carries the state from one start to the next:
 * outcomes that settle the matter delete it, while InUse leaves it, so the next start tries again.
 * message() gives the user's text for an outcome.
 */
#include "mainwindow/startup_import_recovery.h"

#include "foundation/db/connection.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"

#include <QFile>

namespace kovaro {

namespace {
const QString kImportSection = QStringLiteral("IMPORT");
const QString kAbbruchKey = QStringLiteral("ABBRUCH");

db::ConnectParams params(const QString& path, const QString& user, const QString& password)
{
    db::ConnectParams p(path);
    p.user = user;
    p.password = password;
    return p;
}

/// True when the file opens as a database.
bool opensAsDatabase(const db::ConnectParams& p)
{
    try {
        db::Connection c;
        c.attach(p);
        c.detach();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

/// True when someone besides this check is attached to the database. A file that does not open
/// has nobody on it; it is what the copy is to replace.
bool otherUsersAttached(const db::ConnectParams& p)
{
    try {
        db::Connection c;
        c.attach(p);
        // The count includes the connection just made here, so one attachment means that nobody
        // else is on the database.
        const int n = c.attachmentCount();
        c.detach();
        return n > 1;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

bool ImportRecovery::pending(const QString& settingsDir)
{
    return QFile::exists(settingsDir + ini::ImpStatIni);
}

QString ImportRecovery::savedCopyPath(const QString& settingsDir)
{
    return settingsDir + TMain_DM::MainDatabaseFile + QStringLiteral("_");
}

QString ImportRecovery::replacedPath(const QString& dataDir)
{
    return dataDir + TMain_DM::MainDatabaseFile + QStringLiteral(".ersetzt");
}

ImportRecovery::Result ImportRecovery::run(const QString& settingsDir, const QString& dataDir, const QString& adminUser,
                                           const QString& adminPassword)
{
    const QString iniFile = settingsDir + ini::ImpStatIni;
    if (!pending(settingsDir))
        return Result::NoImport;
    // A missing key reads as 0 and therefore counts as an import that was not broken off.
    if (IniFile(iniFile).ReadInteger(kImportSection, kAbbruchKey, 0) != 1) {
        QFile::remove(iniFile);
        return Result::Cleared;
    }

    const QString copy = savedCopyPath(settingsDir);
    const QString target = dataDir + TMain_DM::MainDatabaseFile;
    // The copy is tested before the current database is touched, so an unusable copy leaves that
    // database as it is.
    if (!QFile::exists(copy) || !opensAsDatabase(params(copy, adminUser, adminPassword))) {
        QFile::remove(iniFile);
        return Result::NothingRestored;
    }
    if (QFile::exists(target)) {
        if (otherUsersAttached(params(target, adminUser, adminPassword)))
            return Result::InUse;
        const QString kept = replacedPath(dataDir);
        // QFile::rename does not overwrite, so a file kept by an earlier recovery has to go first
        // or the rename below would fail.
        QFile::remove(kept);
        if (!QFile::rename(target, kept))
            return Result::InUse;
        if (!QFile::copy(copy, target)) {
            // A failed copy may leave a partial target, which would block the rename that puts the
            // previous database back.
            QFile::remove(target);
            QFile::rename(kept, target);
            return Result::InUse;
        }
    } else if (!QFile::copy(copy, target)) {
        return Result::InUse;
    }
    // The new file can inherit the permissions of the saved copy; the database must be writable
    // for its owner whatever those were.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(iniFile);
    return Result::Restored;
}

QString ImportRecovery::message(Result r)
{
    const QString aborted = QStringLiteral("Das Import-Programm zur Übernahme aus früheren Versionen wurde abgebrochen.");
    switch (r) {
    case Result::Restored:
        return aborted + QStringLiteral(" Die Originaldatenbank wurde wiederhergestellt.");
    case Result::NothingRestored:
        return aborted + QStringLiteral(" Die Originaldatenbank konnte nicht wiederhergestellt werden, da keine "
                                        "verwendbare Sicherungskopie vorhanden ist.");
    case Result::InUse:
        return QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank. Stellen Sie sicher, dass "
                              "alle Benutzer Kovaro geschlossen haben. Starten Sie evtl. den PC neu. Programmstart wird "
                              "abgebrochen.");
    case Result::NoImport:
    case Result::Cleared:
        break;
    }
    return {};
}

} // namespace kovaro
