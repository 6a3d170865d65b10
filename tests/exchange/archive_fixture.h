/*
 * Gives archive tests a private working folder, a platform they control, and two ways to handle
 * archive bytes without the component under test. ArchiveTest makes the folder current, a test
 * lays out files with makeFile and runs a backup with the fake platform, then volumes fetches the
 * result and readRecords splits it into records. ArchiveBuilder goes the other way and composes
 * archives by hand. Builder and reader share one layout, a four-byte little-endian tag followed by
 * a body whose size depends on the tag, so a change to it has to be made in both.
 */
#pragma once

#include "exchange/backup_support.h"
#include "exchange/ubackup.h"

#include "exchange_helpers.h"
#include "support/scripted_presenter.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <set>

namespace kovaro::test {

/// Fixed free space, attributes kept in a table (every file counts as to be archived unless the
/// table says otherwise) and a clock that stands still.
class FakePlatform : public BackupPlatform
{
public:
    std::int64_t free = 50'000'000;
    // Keyed by the file name exactly as the component passes it, so a test must enter it in the
    // same form.
    std::map<QString, std::uint8_t> attrs;
    std::map<QString, std::uint8_t> applied;
    std::set<QString> cleared;
    QDateTime clock{QDate(2011, 3, 29), QTime(14, 5, 0)};

    std::int64_t freeSpace(const QString&) override { return free; }
    std::uint8_t attributes(const QString& fileName) override
    {
        const auto it = attrs.find(fileName);
        return it == attrs.end() ? std::uint8_t(faArchive) : it->second;
    }
    // Goes into its own table under the bare file name and leaves attrs alone, so attributes does
    // not report it. Files of the same name in different folders share one entry, and the last one
    // wins.
    void setAttributes(const QString& fileName, std::uint8_t a) override { applied[QFileInfo(fileName).fileName()] = a; }
    // Notes the call and also changes what attributes answers from then on: a file without an
    // entry counts as faArchive before and as 0 afterwards.
    void clearArchiveAttribute(const QString& fileName) override
    {
        cleared.insert(fileName);
        attrs[fileName] = attributes(fileName) & ~faArchive;
    }
    QDateTime now() override { return clock; }
};

/// Writes archive records by hand, for archives the component would never write.
class ArchiveBuilder
{
public:
    Bytes bytes;

    ArchiveBuilder& tag(std::int32_t t)
    {
        put32(std::uint32_t(t));
        return *this;
    }
    // The body is 256 bytes of text, 8 of the double and 4 of the total. The reader therefore
    // finds the total at offset 264 and moves on by 268.
    ArchiveBuilder& header(std::int32_t total = 0)
    {
        tag(0);
        text("Test");
        const double created = 40631.5;
        const auto* p = reinterpret_cast<const std::uint8_t*>(&created);
        bytes.insert(bytes.end(), p, p + 8);
        put32(std::uint32_t(total));
        return *this;
    }
    // A name of 256 bytes, one byte and a four-byte number make the 261 bytes the reader skips.
    ArchiveBuilder& file(const QByteArray& name)
    {
        tag(5);
        text(name);
        bytes.push_back(0x20);
        put32(0);
        return *this;
    }
    // Writes a plain block: the first byte is 0, where the reader takes 1 for coded, and both
    // lengths are equal. Without a crc the matching checksum is computed; passing one lets a test
    // build a block whose checksum does not fit.
    ArchiveBuilder& block(const Bytes& plain, std::optional<std::uint32_t> crc = std::nullopt)
    {
        tag(2);
        bytes.push_back(0);
        bytes.push_back(0);
        put32(crc.value_or(BackupCrc32(plain.data(), int(plain.size()))));
        put32(std::uint32_t(plain.size()));
        put32(std::uint32_t(plain.size()));
        bytes.insert(bytes.end(), plain.begin(), plain.end());
        return *this;
    }
    ArchiveBuilder& endOfFile() { return tag(3); }
    ArchiveBuilder& endOfArchive() { return tag(4); }

    // A fixed field of 256 bytes: the length, then up to 255 characters, the rest zero. Longer
    // text is cut, since the length has to fit in one byte.
    void text(const QByteArray& t)
    {
        std::uint8_t field[256] = {};
        field[0] = std::uint8_t(std::min<qsizetype>(t.size(), 255));
        std::memcpy(field + 1, t.constData(), field[0]);
        bytes.insert(bytes.end(), field, field + 256);
    }
    // Lowest byte first, whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
    void put32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
    }
};

/// One record of an archive as a test sees it.
struct Record
{
    std::int32_t tag;
    QString name;          ///< file header and file-list entry
    bool coded = false;    ///< data block
    int storedLength = 0;
    int plainLength = 0;
    std::int32_t total = 0; ///< archive header
};

/// Reads the records of an archive (volumes given in order) the way the format describes them.
inline std::vector<Record> readRecords(const std::vector<Bytes>& volumes)
{
    std::vector<Record> out;
    // Reading starts afresh at each volume's first byte, so a record has to lie wholly within one
    // volume.
    for (const Bytes& v : volumes) {
        std::size_t p = 0;
        const auto get32 = [&](std::size_t at) {
            // The top byte is made unsigned before the shift, because a value of 128 or more
            // shifted by 24 would not fit a signed int.
            return std::int32_t(v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (std::uint32_t(v[at + 3]) << 24));
        };
        // The loop needs a full tag to go on. The bodies are taken to be complete, so the input
        // must consist of whole records.
        while (p + 4 <= v.size()) {
            Record r{get32(p), {}};
            p += 4;
            switch (r.tag) {
            case 0: r.total = get32(p + 264); p += 268; break;
            case 5: r.name = QString::fromLatin1(reinterpret_cast<const char*>(&v[p + 1]), v[p]); p += 261; break;
            case 7: r.name = QString::fromLatin1(reinterpret_cast<const char*>(&v[p + 1]), v[p]); p += 265; break;
            case 6: r.name = QString::fromLatin1(reinterpret_cast<const char*>(&v[p + 1]), v[p]); p += 256; break;
            case 2:
                r.coded = v[p] == 1;
                // Two single bytes and the four-byte checksum come first, which puts the lengths
                // at 6 and 10 and the data at 14.
                r.storedLength = get32(p + 6);
                r.plainLength = get32(p + 10);
                p += 14 + std::size_t(r.storedLength);
                break;
            // The end marks 3 and 4 have no body, so the next tag follows at once.
            default: break;
            }
            out.push_back(r);
        }
    }
    return out;
}

/// A fresh folder that is also the current folder (stored names and drive-letter targets are
/// relative to it), the scripted presenter and the fake platform.
class ArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_tmp.path());
        m_root = m_tmp.path() + u'/';
    }
    // The old folder is restored before m_tmp is destroyed and deletes its folder; otherwise later
    // tests would run in a folder that no longer exists.
    void TearDown() override { QDir::setCurrent(m_previous); }

    QString path(const QString& relative) const { return m_root + relative; }
    void makeFile(const QString& relative, const Bytes& content)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        writeBytes(path(relative), content);
    }
    /// Names of every file below a folder, relative to it, sorted.
    QStringList filesBelow(const QString& folder) const
    {
        QStringList out;
        const QDir base(folder);
        std::function<void(const QString&)> walk = [&](const QString& f) {
            const QDir d(f);
            for (const QFileInfo& i : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot,
                                                     QDir::Name)) {
                // A link to a folder is listed like a file and not entered, so a link pointing
                // upwards cannot make the walk endless.
                if (i.isDir() && !i.isSymLink())
                    walk(i.filePath());
                else
                    out << base.relativeFilePath(i.filePath());
            }
        };
        walk(folder);
        return out;
    }
    // Collects UBACK.001, UBACK.002 and so on until a number is missing, so volumes after a gap
    // are not seen. The folder must end in a slash because the name is appended directly.
    std::vector<Bytes> volumes(const QString& folder, const QString& base = QStringLiteral("UBACK")) const
    {
        std::vector<Bytes> out;
        for (int i = 1;; ++i) {
            const QString name = folder + base + QStringLiteral(".%1").arg(i, 3, 10, QChar(u'0'));
            if (!QFileInfo::exists(name))
                return out;
            out.push_back(readBytes(name));
        }
    }

    QTemporaryDir m_tmp;
    QString m_previous;
    QString m_root;
    ScriptedPresenter m_presenter;
    FakePlatform m_platform;
};

} // namespace kovaro::test
