#include "foundation/owner_only.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kovaro {
namespace {

unsigned ownerOnlyModeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

TEST(OwnerOnly, FilesAndTheFoldersMadeHereArePrivateOthersKeepTheirs)
{
    QTemporaryDir dir;
    const mode_t before = ::umask(022);
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("da"))));
    ASSERT_TRUE(makeOwnerOnlyFolder(dir.filePath(QStringLiteral("da/neu/tiefer"))));
    ASSERT_TRUE(makeOwnerOnlyFolder(dir.filePath(QStringLiteral("da/neu/tiefer")))) << "there already";
    QFile f(dir.filePath(QStringLiteral("da/sicherung.fdg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ::umask(before);
    EXPECT_EQ(ownerOnlyModeOf(dir.filePath(QStringLiteral("da/sicherung.fdg"))), 0644u);
    EXPECT_TRUE(setOwnerOnly(dir.filePath(QStringLiteral("da/sicherung.fdg"))));

    EXPECT_EQ(ownerOnlyModeOf(dir.filePath(QStringLiteral("da"))), 0755u);
    EXPECT_EQ(ownerOnlyModeOf(dir.filePath(QStringLiteral("da/neu"))), 0700u);
    EXPECT_EQ(ownerOnlyModeOf(dir.filePath(QStringLiteral("da/neu/tiefer"))), 0700u);
    EXPECT_EQ(ownerOnlyModeOf(dir.filePath(QStringLiteral("da/sicherung.fdg"))), 0600u);
    EXPECT_FALSE(setOwnerOnly(dir.filePath(QStringLiteral("fehlt"))));
    EXPECT_FALSE(makeOwnerOnlyFolder(dir.filePath(QStringLiteral("da/sicherung.fdg/x"))));
}

} // namespace
} // namespace kovaro
