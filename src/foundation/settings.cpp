/*
 * Determines the settings folder and builds INI paths by joining folder and file name. The path
 * globals start empty and SettingsDir is read at each call, so it must be set, with its trailing
 * slash, before iniPath or kovaIni is used.
 */
#include "foundation/settings.h"

#include "foundation/ini_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kovaro {

QString SettingsDir;
QString UserBaseDir;
QString NachweisPfad;

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString defaultSettingsDir(const QString& progDir)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        return withTrailingSlash(progDir);
    // mkpath also creates missing parents; its result is not checked, so the path is returned even
    // if creation failed.
    const QString dir = withTrailingSlash(docs) + QStringLiteral("Kovaro/Daten/");
    QDir().mkpath(dir);
    return dir;
}

QString iniPath(const QString& fileName)
{
    return SettingsDir + fileName;
}

IniFile kovaIni()
{
    return IniFile(iniPath(ini::KovaIni));
}

bool canWriteFolder(const QString& folder)
{
    const QString path = withTrailingSlash(folder) + ini::TestIni;
    try {
        IniFile f(path);
        f.WriteInteger(QStringLiteral("START"), QStringLiteral("OK"), 1);
        if (f.ReadInteger(QStringLiteral("START"), QStringLiteral("OK"), 0) != 1)
            return false;
    } catch (const std::exception&) {
        return false; // the write failed: the folder is not writable
    }
    // A probe file that cannot be deleted also counts as not writable.
    return QFile::remove(path);
}

} // namespace kovaro
