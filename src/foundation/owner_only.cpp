#include "foundation/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kovaro {

bool setOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return false;
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (info.isDir())
        p |= QFile::ExeOwner;
    return QFile::setPermissions(path, p);
}

bool makeOwnerOnlyFolder(const QString& path)
{
    // The missing folders from the outermost on, so each is private from the moment it exists.
    QStringList missing;
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString& folder : missing)
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !QFileInfo(folder).isDir())
            return false;
    return QFileInfo(path).isDir();
}

} // namespace kovaro
