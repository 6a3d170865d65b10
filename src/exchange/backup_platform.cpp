/*
 * Answers the archive component's questions about free space, file attributes and time through Qt,
 * with write permissions standing in for the read-only bit.
 */
#include "exchange/backup_platform.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace kovaro {

std::int64_t NativeBackupPlatform::freeSpace(const QString& folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

std::uint8_t NativeBackupPlatform::attributes(const QString& fileName)
{
    const QFileInfo info(fileName);
    // An existing file without owner and user write permission gives 0x21, others 0x20, a missing
    // file included.
    std::uint8_t a = faArchive;
    if (info.exists() && !(info.permissions() & (QFile::WriteOwner | QFile::WriteUser)))
        a |= faReadOnly;
    return a;
}

void NativeBackupPlatform::setAttributes(const QString& fileName, std::uint8_t attributes)
{
    // Without the read-only bit the permissions stay as they are; write permission is never added
    // here.
    if (!(attributes & faReadOnly))
        return;
    QFile::setPermissions(fileName, QFile::permissions(fileName)
                                        & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
}

void NativeBackupPlatform::clearArchiveAttribute(const QString&)
{
}

QDateTime NativeBackupPlatform::now()
{
    return QDateTime::currentDateTime();
}

} // namespace kovaro
