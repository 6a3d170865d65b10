#include "foundation/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool claimOwnerOnlyFolder(const QString& path)
{
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path) && !makeOwnerOnlyFolder(path))
        return false;
    // Looked at and closed through one handle, so the folder checked is the folder changed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::fchmod(fd, S_IRWXU) == 0;
    ::close(fd);
    return ours;
}

} // namespace kovaro
