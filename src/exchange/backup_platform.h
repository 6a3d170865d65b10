#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace kovaro {

/// File attribute bits as the archive stores them (the low byte of the attributes of the system the
/// archive format comes from).
enum BackupAttribute : std::uint8_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSystem = 0x04,
    faArchive = 0x20,
};

/// What the archive component asks of the machine beyond reading and writing files: the free space
/// of the target, file attributes and the clock. Tests put in fixed values.
class BackupPlatform
{
public:
    virtual ~BackupPlatform() = default;
    /// Free bytes on the file system that holds `folder`, -1 when it cannot be asked.
    [[nodiscard]] virtual std::int64_t freeSpace(const QString& folder) = 0;
    /// The attribute byte of a file (BackupAttribute bits).
    [[nodiscard]] virtual std::uint8_t attributes(const QString& fileName) = 0;
    /// Applies a stored attribute byte to a restored file.
    virtual void setAttributes(const QString& fileName, std::uint8_t attributes) = 0;
    /// Marks a file as archived (a full or incremental backup took it).
    virtual void clearArchiveAttribute(const QString& fileName) = 0;
    /// Local date and time now.
    [[nodiscard]] virtual QDateTime now() = 0;
};

/// This machine: free space from the file system, read-only from the write permissions, every
/// file counts as to be archived (the file systems here keep no archive mark, so clearing it does
/// nothing), the system clock.
class NativeBackupPlatform : public BackupPlatform
{
public:
    std::int64_t freeSpace(const QString& folder) override;
    std::uint8_t attributes(const QString& fileName) override;
    void setAttributes(const QString& fileName, std::uint8_t attributes) override;
    void clearArchiveAttribute(const QString& fileName) override;
    QDateTime now() override;
};

} // namespace kovaro
