/*
 * Checks that files and folders with secrets end up without permission bits for the group or
 * others. A helper reads the mode back through stat, and each test sets a known umask first,
 * because a new file's mode depends on it, and restores the old one afterwards. Momentary exposure
 * is tested with a second thread that polls the folder while the settings file is removed and
 * saved again and again. The umask counts for the whole process, so code running beside these
 * tests would create its files under it too.
 */
#include "foundation/installation.h"
#include "foundation/owner_only.h"
#include "foundation/text_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovaro {
namespace {

unsigned ownerOnlyModeOf(const QString& path)
{
    // A failed stat yields 0, which none of the checks expects, so a missing file fails them. The
    // mask drops the file type: 0100600 becomes 0600.
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

TEST(OwnerOnly, FilesAndTheFoldersMadeHereArePrivateOthersKeepTheirs)
{
    QTemporaryDir dir;
    // Under 022 a plain mkdir gives 0777 & ~022 = 0755 and a new file 0666 & ~022 = 0644. Any
    // tighter mode below must therefore come from the functions under test.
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
    // A path that runs through a regular file cannot become a folder.
    EXPECT_FALSE(makeOwnerOnlyFolder(dir.filePath(QStringLiteral("da/sicherung.fdg/x"))));
}

/// Watches a folder from a thread of its own, as another user's program polling beside the writer
/// would, and notes every file in it that others could open for reading.
class OpenFileWatcher
{
public:
    /// Returns once the folder has been looked at.
    explicit OpenFileWatcher(const QString& folder) : m_folder(QFile::encodeName(folder).toStdString())
    {
        // Started in the body, not in the initialiser list: the flags and the set are declared
        // after the thread and would not be constructed yet.
        m_thread = std::thread([this] { watch(); });
        while (m_rounds == 0)
            std::this_thread::yield();
    }
    ~OpenFileWatcher() { stop(); }
    std::set<std::string> stop()
    {
        m_stop = true;
        // The set has no lock. Only the thread writes it, and it is read after the join. A second
        // call, such as the destructor's, finds nothing left to join.
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }
    [[nodiscard]] long rounds() const { return m_rounds; }

private:
    void watch()
    {
        while (!m_stop) {
            if (DIR* d = ::opendir(m_folder.c_str())) {
                while (const dirent* e = ::readdir(d)) {
                    struct stat st{};
                    const std::string path = m_folder + '/' + e->d_name;
                    // A file that vanished since readdir makes lstat fail and is skipped. A mode
                    // of 0644 leaves 044 under the mask and is noted; 0600 leaves 0.
                    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
                        m_seen.insert(e->d_name);
                }
                ::closedir(d);
            }
            ++m_rounds;
        }
    }

    std::string m_folder;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_rounds{0};
    std::set<std::string> m_seen;
};

TEST(OwnerOnly, TheSettingsFileIsNeverOpenToOthersWhileItIsFirstWritten)
{
    QTemporaryDir dir;
    const QString prog = dir.path() + u'/';
    InstallationSettings s;
    s.adminPassword = QStringLiteral("Geheim-Administrator");
    s.masterPassword = QStringLiteral("Geheim-Master");
    s.serviceAddress = QStringLiteral("https://service.example.org/");
    const mode_t before = ::umask(022);
    OpenFileWatcher watcher(dir.path());
    // First writes, until the watcher has looked at the folder many times meanwhile.
    const long from = watcher.rounds();
    // At least 50 saves, then more until the watcher has made 500 further rounds, with 5000 as the
    // limit on a machine where it hardly gets to run.
    for (int round = 0; round < 5000 && (round < 50 || watcher.rounds() < from + 500); ++round) {
        QFile::remove(Installation::settingsFile(prog));
        Installation::saveSettings(prog, s);
    }
    const std::set<std::string> open = watcher.stop();
    ::umask(before);
    // The streamed part is evaluated only when the check fails, so begin() is not dereferenced on
    // an empty set.
    EXPECT_TRUE(open.empty()) << "others could read " << *open.begin();
    EXPECT_GT(watcher.rounds(), from) << "the folder was looked at while it was written";
    EXPECT_EQ(ownerOnlyModeOf(Installation::settingsFile(prog)), 0600u);
    const InstallationSettings read = Installation::loadSettings(prog);
    EXPECT_EQ(read.adminPassword, s.adminPassword);
    EXPECT_EQ(read.masterPassword, s.masterPassword);
    EXPECT_EQ(read.serviceAddress, s.serviceAddress);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kovaro.conf")})
        << "no file is left beside it";
}

TEST(OwnerOnly, AFileWithSecretsReplacesWhatStoodAtItsPlace)
{
    QTemporaryDir dir;
    // With no umask a plain new file would be 0666, so 0600 has to be asked for explicitly.
    const mode_t before = ::umask(0);
    // A file open to others, and a link to a file elsewhere, are replaced by a file of the owner's.
    const QString open = dir.filePath(QStringLiteral("offen.conf"));
    QFile f(open);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alt");
    f.close();
    // Qt's flags hold one hex digit each for owner, user, group and others; 6 is read and write.
    ASSERT_TRUE(QFile::setPermissions(open, QFile::Permissions(0x6666)));
    const QString target = dir.filePath(QStringLiteral("woanders"));
    const QString link = dir.filePath(QStringLiteral("verweis.conf"));
    ASSERT_TRUE(QFile::link(target, link));
    // The link's target does not exist, and neither does the folder "neu", so the writer has to
    // replace the link itself and make the missing folder.
    for (const QString& path : {open, link, dir.filePath(QStringLiteral("neu/neu.conf"))}) {
        writeFileReplacing(path, "kennwort=x\n", FileAccess::OwnerOnly);
        EXPECT_EQ(ownerOnlyModeOf(path), 0600u) << path.toStdString();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("kennwort=x\n"));
    }
    ::umask(before);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
} // namespace kovaro
