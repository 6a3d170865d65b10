// What a backup writes holds the databases: only the owner may read it.
#include "exchange/backup_support.h"
#include "exchange/ubackup.h"

#include "archive_fixture.h"

#include <sys/stat.h>

using namespace kovaro;
using namespace kovaro::test;

namespace {

/// The permission bits of a file or folder (0600, 0755, ...).
unsigned backupModeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

class BackupPrivacy : public ArchiveTest
{
};

TEST_F(BackupPrivacy, VolumesAndTheFoldersMadeForThemAreTheOwnersOnly)
{
    const mode_t before = ::umask(022);
    makeFile(QStringLiteral("daten/kovaro2009.fdg"), prose(5000, 1));
    // An earlier archive under the usual permissions is replaced by a private one.
    makeFile(QStringLiteral("vorhanden/UBACK.001"), prose(10, 2));
    ::chmod(QFile::encodeName(path(QStringLiteral("vorhanden/UBACK.001"))).constData(), 0644);

    TUBackup b(&m_platform);
    b.setFilesToBackup({QStringLiteral("daten/*.*")});
    b.setBackupOn(path(QStringLiteral("neu/sicherung")));
    EXPECT_EQ(brDone, b.Backup());
    TUBackup again(&m_platform);
    again.setFilesToBackup({QStringLiteral("daten/*.*")});
    again.setBackupOn(path(QStringLiteral("vorhanden")));
    again.setOverwrite(true);
    EXPECT_EQ(brDone, again.Backup());
    ::umask(before);

    EXPECT_EQ(backupModeOf(path(QStringLiteral("neu/sicherung/UBACK.001"))), 0600u);
    EXPECT_EQ(backupModeOf(path(QStringLiteral("neu/sicherung"))), 0700u);
    EXPECT_EQ(backupModeOf(path(QStringLiteral("neu"))), 0700u);
    EXPECT_EQ(backupModeOf(path(QStringLiteral("vorhanden/UBACK.001"))), 0600u);
    // A folder that was there already keeps its permissions.
    EXPECT_EQ(backupModeOf(path(QStringLiteral("vorhanden"))), 0755u);
}

TEST_F(BackupPrivacy, AVolumeIsPrivateBeforeItsFirstByte)
{
    // Nobody can open the file in the moment between its creation and its first byte: a reader
    // that held it open then would read the databases later.
    const mode_t before = ::umask(022);
    makeFile(QStringLiteral("alt/UBACK.001"), prose(10, 3));
    ::chmod(QFile::encodeName(path(QStringLiteral("alt/UBACK.001"))).constData(), 0644);
    for (const QString& name : {QStringLiteral("alt/UBACK.001"), QStringLiteral("alt/UBACK.002")}) {
        TBufferedFile volume(path(name));
        volume.OpenWrite(true);
        EXPECT_EQ(backupModeOf(path(name)), 0600u) << qPrintable(name);
    }
    ::umask(before);
}

} // namespace
