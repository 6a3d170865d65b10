// The backup archive: what a backup writes, byte for byte, and what a restore makes of good,
// broken and hostile archives.
#include "exchange/ubackup.h"

#include "archive_fixture.h"

#include "foundation/progress.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <unistd.h>

using namespace kovaro;
using namespace kovaro::test;

namespace {

// The seconds are even because a DOS time counts in steps of two seconds. An odd value would not
// survive being stored and read back.
const QDateTime kFileTime(QDate(2011, 3, 29), QTime(14, 4, 58));

// Keeps what a run reports, so that a test can count the steps afterwards. step holds the last
// value set, while texts holds all of them in order.
class RecordingProgress : public ProgressReporter
{
public:
    void setText(const QString& text) override { texts << text; }
    void setStep(double s) override { step = s; }
    void StepIt() override { ++steps; }
    QStringList texts;
    double step = 0;
    int steps = 0;
};

} // namespace

TEST(BackupSupport, CrcWithoutFinalInversion)
{
    // The usual CRC-32 of "abc" is 352441C2; without the last inversion its complement CADBBE3D
    // remains. For the same reason an empty input returns the start value FFFFFFFF and not 0.
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(0xCADBBE3Du, BackupCrc32(abc, 3));
    EXPECT_EQ(0xFFFFFFFFu, BackupCrc32(abc, 0));
}

TEST(BackupSupport, DosDateTimeAndFolders)
{
    QTemporaryDir tmp;
    const QString f = tmp.path() + QStringLiteral("/a.txt");
    writeBytes(f, {'x'});
    const std::uint32_t dos = DateTimeToDos(kFileTime);
    // The high half is the date: (2011 - 1980) * 512 + 3 * 32 + 29 = 15997. The low half is the
    // time: 14 * 2048 + 4 * 32 + 58 / 2 = 28829.
    EXPECT_EQ((std::uint32_t(15997) << 16) | 28829u, dos);
    EXPECT_TRUE(SetFileDateDos(f, dos));
    EXPECT_EQ(dos, GetFileDateDos(f));
    EXPECT_FALSE(SetFileDateDos(f, 0)); // day 0 is no date
    // DOS dates begin with 1980, so an earlier one has no encoding and becomes 0, the same value
    // SetFileDateDos refuses.
    EXPECT_EQ(0u, DateTimeToDos(QDateTime(QDate(1979, 12, 31), QTime(12, 0))));

    QDir(tmp.path()).mkdir(QStringLiteral("sub"));
    EXPECT_FALSE(IsFolderEmpty(tmp.path()));
    // Removes the files but leaves subfolders standing, and IsFolderEmpty looks at files only. A
    // folder that still holds "sub" therefore counts as empty.
    ClearFolder(tmp.path());
    EXPECT_TRUE(IsFolderEmpty(tmp.path()));
    EXPECT_TRUE(QFileInfo(tmp.path() + QStringLiteral("/sub")).isDir());
    EXPECT_TRUE(IsFolderEmpty(QString()));
    // Positions count from 1, so 3 means the letter c.
    EXPECT_EQ(QStringLiteral("cde"), CopyFromPos(QStringLiteral("abcde"), 3));
}

// ---------------------------------------------------------------------------------------------

class BackupArchive : public ArchiveTest
{
protected:
    /// A small tree: a letter, an empty file, noise and a read-only file in a subfolder.
    void makeTree()
    {
        // The sizes add up to 20000 + 0 + 30000 + 3000 = 53000, the total the archive header is
        // checked for. The same arguments give the same bytes again, so tests compare restored
        // files with a fresh call.
        makeFile(QStringLiteral("tree/brief.txt"), prose(20000, 1));
        makeFile(QStringLiteral("tree/leer.dat"), {});
        makeFile(QStringLiteral("tree/sub/zufall.bin"), noise(30000, 2));
        makeFile(QStringLiteral("tree/sub/nur_lesen.txt"), prose(3000, 3));
        // Dates are part of the archive. Without a fixed one the volumes would differ from the
        // committed ones on each run.
        for (const char* f : {"tree/brief.txt", "tree/leer.dat", "tree/sub/zufall.bin", "tree/sub/nur_lesen.txt"})
            SetFileDateDos(path(QString::fromLatin1(f)), DateTimeToDos(kFileTime));
        // The attributes live in the test platform, under the path as the backup will name it, and
        // not on the disk.
        m_platform.attrs[QStringLiteral("tree/sub/nur_lesen.txt")] = faArchive | faReadOnly;
    }

    /// Backs up `specs` into `target` (relative to the test folder) and returns the result.
    int backup(TUBackup& b, const QStringList& specs, const QString& target)
    {
        // The backup object belongs to the caller, who sets options and handlers before this call
        // and can read the results from it afterwards.
        b.setFilesToBackup(specs);
        b.setBackupOn(target);
        return b.Backup();
    }
};

// Writes the tree onto two small volumes, compares them with the committed files, examines the
// order of the records, and finally restores from the committed files instead of the new ones. A
// change of the format thus shows up both in writing and in reading old archives.
TEST_F(BackupArchive, TwoVolumeArchiveOfASmallTreeIsWrittenAsCommittedAndRestored)
{
    makeTree();
    TUBackup b(&m_platform);
    b.setDescription(QStringLiteral("Testsicherung Ä"));
    int disks = 0;
    b.OnNextDisk = [&](TUBackup&) { ++disks; };
    m_platform.free = 30000; // a diskette: no floor under the free space
    // "/S" takes in the subfolders. The target "A:" is treated as a diskette drive, and its
    // volumes land in a folder of that name below the test folder.
    ASSERT_EQ(brDone, backup(b, {QStringLiteral("tree/*.* /S")}, QStringLiteral("A:")));
    EXPECT_EQ(TDriveType::DISK, b.DriveType());
    // The handler is called for the first volume too, so two volumes mean two calls.
    EXPECT_EQ(2, disks);
    EXPECT_EQ((QStringList{u"tree/brief.txt"_qs, u"tree/leer.dat"_qs, u"tree/sub/nur_lesen.txt"_qs,
                           u"tree/sub/zufall.bin"_qs}),
              b.FilesInArchive());

    const std::vector<Bytes> vols = volumes(path(QStringLiteral("A:/")));
    ASSERT_EQ(2u, vols.size());
    expectFixture(QStringLiteral("tree.001"), vols[0]);
    expectFixture(QStringLiteral("tree.002"), vols[1]);

    // The second volume starts with a data block; the empty file has no block.
    const std::vector<Record> second = readRecords({vols[1]});
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(atDataBlock, second.front().tag);
    const std::vector<Record> all = readRecords(vols);
    // The first record is the archive header, whose total counts the plain bytes of the files and
    // not the coded ones.
    EXPECT_EQ(53000, all.front().total);
    std::vector<std::int32_t> afterEmpty;
    // Collects the tag that follows the header of the empty file. Reading i + 1 relies on a file
    // header never being the last record of a finished archive.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].tag == atCheckedFileHeader && all[i].name == u"tree/leer.dat")
            afterEmpty.push_back(all[i + 1].tag);
    EXPECT_EQ(std::vector<std::int32_t>{atEndOfFile}, afterEmpty);
    EXPECT_EQ(atEndOfArchive, all.back().tag);

    // The committed volumes restore the tree where it was: those written now, whose headers carry
    // a check sum, and those of the format before it.
    for (const QString& fixture : {QStringLiteral("tree"), QStringLiteral("tree_1a")}) {
        SCOPED_TRACE(fixture.toStdString());
        // Both rounds restore into the same folders. Anything left from the first would let the
        // second pass without having restored it.
        QDir(path(QStringLiteral("tree"))).removeRecursively();
        QDir(path(QStringLiteral("vol"))).removeRecursively();
        m_platform.applied.clear();
        QDir().mkpath(path(QStringLiteral("vol")));
        writeBytes(path(QStringLiteral("vol/UBACK.001")), readBytes(exchangeDataPath(fixture + QStringLiteral(".001"))));
        writeBytes(path(QStringLiteral("vol/UBACK.002")), readBytes(exchangeDataPath(fixture + QStringLiteral(".002"))));
        TUBackup r(&m_platform);
        r.setBackupOn(path(QStringLiteral("vol")));
        // The stored names begin with "tree/" themselves. Without redirection they are kept and
        // must lie below this folder.
        r.setRestoreTo(QStringLiteral("tree"));
        int ready = 0;
        r.OnReady = [&](TUBackup&) { ++ready; };
        ASSERT_EQ(brDone, r.Restore());
        EXPECT_EQ(1, ready);
        EXPECT_EQ(100, r.Percent());
        EXPECT_EQ((QStringList{u"brief.txt"_qs, u"leer.dat"_qs, u"sub/nur_lesen.txt"_qs, u"sub/zufall.bin"_qs}),
                  filesBelow(path(QStringLiteral("tree"))));
        EXPECT_EQ(prose(20000, 1), readBytes(path(QStringLiteral("tree/brief.txt"))));
        EXPECT_EQ(noise(30000, 2), readBytes(path(QStringLiteral("tree/sub/zufall.bin"))));
        EXPECT_EQ(0, QFileInfo(path(QStringLiteral("tree/leer.dat"))).size());
        EXPECT_EQ(DateTimeToDos(kFileTime), GetFileDateDos(path(QStringLiteral("tree/sub/zufall.bin"))));
        // The platform records the attributes set by a restore under the bare file name. If none
        // were recorded, the lookup would give 0 and the check would fail.
        EXPECT_EQ(faArchive | faReadOnly, m_platform.applied[QStringLiteral("nur_lesen.txt")]);
    }
}

// Shows both sides of the floor for free space on a fixed drive: 300,000 is too little to be
// believed and counts as five million, while 1,200,000 is taken as it is.
TEST_F(BackupArchive, FreeSpaceBelowAMillionCountsAsFiveMillionOnAFixedDrive)
{
    makeFile(QStringLiteral("data/big.bin"), noise(1'000'000, 5));
    TUBackup b(&m_platform);
    m_platform.free = 300'000;
    ASSERT_EQ(brDone, backup(b, {path(QStringLiteral("data/*.bin"))}, path(QStringLiteral("out"))));
    EXPECT_EQ(TDriveType::FIXED, b.DriveType());
    // The million bytes of noise fit into one volume only because of the floor; with 300,000 bytes
    // they would need several.
    EXPECT_EQ(1u, volumes(path(QStringLiteral("out/"))).size());

    // Above the floor the free space counts as it is.
    m_platform.free = 1'200'000;
    // The folder now holds two million bytes of noise, more than one volume of 1,200,000 can take.
    makeFile(QStringLiteral("data/big2.bin"), noise(1'000'000, 6));
    ASSERT_EQ(brDone, backup(b, {path(QStringLiteral("data/*.bin"))}, path(QStringLiteral("out2/"))));
    const auto vols = volumes(path(QStringLiteral("out2/")));
    ASSERT_EQ(2u, vols.size());
    // The volume limit includes the record headers, so the finished file is measured and not the
    // data in it.
    EXPECT_LE(std::int64_t(vols[0].size()), m_platform.free);
}

TEST_F(BackupArchive, RedirectRestoreWithEmptyRestoreToWritesBareNamesIntoBackupOn)
{
    // Only the *.txt files are taken, one of them from the subfolder. Redirection drops the stored
    // folders, so "tree/sub/nur_lesen.txt" comes out as "nur_lesen.txt" beside the volume itself.
    makeTree();
    TUBackup b(&m_platform);
    ASSERT_EQ(brDone, backup(b, {QStringLiteral("tree/*.txt /s")}, path(QStringLiteral("vol"))));
    TUBackup r(&m_platform);
    r.setBackupOn(path(QStringLiteral("vol")));
    r.setRedirectRestore(true);
    ASSERT_EQ(brDone, r.Restore());
    EXPECT_EQ((QStringList{u"UBACK.001"_qs, u"brief.txt"_qs, u"nur_lesen.txt"_qs}), filesBelow(path(QStringLiteral("vol"))));
    EXPECT_EQ(prose(3000, 3), readBytes(path(QStringLiteral("vol/nur_lesen.txt"))));
}

TEST_F(BackupArchive, ArchiveThatDoesNotStartWithAHeaderGivesThreeAndWritesNothing)
{
    // Each archive is well formed record by record but lacks the archive header at the front. The
    // restore must therefore judge by the first tag and stop before a file is created.
    const std::vector<std::pair<const char*, ArchiveBuilder>> cases = {
        {"file header", ArchiveBuilder().file("x.txt").block({'a'}).endOfFile().endOfArchive()},
        {"data block", ArchiveBuilder().block({'a'}).endOfArchive()},
        {"end of archive", ArchiveBuilder().endOfArchive()},
        {"end of file", ArchiveBuilder().endOfFile()},
    };
    for (const auto& [what, archive] : cases) {
        QDir(path(QStringLiteral("in"))).removeRecursively();
        makeFile(QStringLiteral("in/UBACK.001"), archive.bytes);
        TUBackup r(&m_platform);
        r.setBackupOn(path(QStringLiteral("in")));
        r.setRedirectRestore(true);
        r.setRestoreTo(path(QStringLiteral("out")));
        EXPECT_EQ(brBadRecord, r.Restore()) << what;
        EXPECT_TRUE(filesBelow(path(QStringLiteral("out"))).isEmpty()) << what;
    }
    // The restore's own error, and no message meant for the program's developer.
    EXPECT_FALSE(m_presenter.saw(QStringLiteral("Bytezahl")));
}

// Damages one sound archive in many ways and restores each copy. A fault in the data ends the
// whole restore with an error code, and the file begun until then must be gone.
TEST_F(BackupArchive, BrokenArchivesGiveAnErrorAndLeaveNoFileBehind)
{
    makeFile(QStringLiteral("src/brief.txt"), prose(30000, 9));
    TUBackup b(&m_platform);
    ASSERT_EQ(brDone, backup(b, {path(QStringLiteral("src/brief.txt"))}, path(QStringLiteral("vol"))));
    const Bytes good = readBytes(path(QStringLiteral("vol/UBACK.001")));
    // The records are read only to learn the layout; the damage is done on the raw bytes.
    const std::vector<Record> records = readRecords({good});

    // Where the data blocks begin, to damage their content.
    std::vector<std::size_t> blockAt;
    std::size_t p = 0;
    for (const Record& r : records) {
        if (r.tag == atDataBlock)
            blockAt.push_back(p);
        // Moves to the next record: four bytes of tag, then a body whose size depends on the tag.
        // A data block has 14 bytes of its own header and then the stored content, and a tag not
        // named here has no body.
        p += 4 + (r.tag == 0 ? 268 : r.tag == 5 ? 261 : r.tag == 7 ? 265 : r.tag == 6 ? 256 : r.tag == 2 ? 14 + r.storedLength : 0);
    }
    // With at least three blocks, damage is tried on a first, an inner and a last one, and
    // blockAt[1] is sure to exist.
    ASSERT_GE(blockAt.size(), 3u);

    std::vector<std::pair<std::string, Bytes>> cases;
    // About two dozen cuts spread evenly over the archive, so that they fall into headers, block
    // contents and tags alike. The limit leaves out cuts that take away no more than the last tag.
    for (std::size_t cut = 1; cut < good.size() - 4; cut += good.size() / 23)
        cases.emplace_back("cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + long(cut)));
    // The last two records, end of file and end of archive, consist of nothing but their tags,
    // which makes eight bytes.
    cases.emplace_back("without the end records", Bytes(good.begin(), good.end() - 8));
    for (std::size_t i = 0; i < blockAt.size(); ++i) {
        Bytes flipped = good;
        // Skips the tag and the block header and changes one bit in the fourth byte of the
        // content.
        flipped[blockAt[i] + 4 + 14 + 3] ^= 0x10;
        cases.emplace_back("flipped byte in block " + std::to_string(i), flipped);
        Bytes crc = good;
        // Within the block header the CRC begins at offset 2, the stored length at 6 and the plain
        // length at 10. The cases here change one bit in one of these fields and leave the content
        // alone.
        crc[blockAt[i] + 4 + 2] ^= 0x01;
        cases.emplace_back("wrong CRC in block " + std::to_string(i), crc);
        Bytes length = good;
        length[blockAt[i] + 4 + 10] ^= 0x01;
        cases.emplace_back("wrong plain length in block " + std::to_string(i), length);
    }
    Bytes unknown = good;
    unknown[blockAt[1]] = 7;
    cases.emplace_back("unknown tag", unknown);
    // A stored length above a coded block's usual size but inside the buffer: read, then refused.
    Bytes longer = good;
    const std::int32_t stored = 10000;
    // Copied byte by byte because the field need not lie at an address suitable for a 32-bit
    // access.
    std::memcpy(&longer[blockAt[0] + 4 + 6], &stored, sizeof stored);
    cases.emplace_back("stored length of 10000", longer);

    for (const auto& [what, archive] : cases) {
        QDir(path(QStringLiteral("in"))).removeRecursively();
        QDir(path(QStringLiteral("out"))).removeRecursively();
        makeFile(QStringLiteral("in/UBACK.001"), archive);
        TUBackup r(&m_platform);
        r.setBackupOn(path(QStringLiteral("in")));
        r.setRedirectRestore(true);
        r.setRestoreTo(path(QStringLiteral("out")));
        const int result = r.Restore();
        // Which of the three codes comes depends on where the damage lies: a cut may end inside a
        // record or between two, and a changed length may be noticed before the CRC is. The test
        // fixes only that the restore reports one of them.
        EXPECT_TRUE(result == brBadRecord || result == brShortRecord || result == brBadCrc)
            << what << ": " << result;
        EXPECT_TRUE(filesBelow(path(QStringLiteral("out"))).isEmpty()) << what;
    }
}

// Unlike damage in the data, a file header that fails its check sum costs only its own file. The
// restore passes over that file's blocks, goes on with b.txt and reports the loss at the end.
TEST_F(BackupArchive, DamagedHeaderRestoresNothingUnderAnyName)
{
    makeFile(QStringLiteral("src/a.txt"), prose(3000, 4));
    makeFile(QStringLiteral("src/b.txt"), prose(3000, 5));
    TUBackup b(&m_platform);
    ASSERT_EQ(brDone, backup(b, {path(QStringLiteral("src/*.txt"))}, path(QStringLiteral("vol"))));
    Bytes bytes = readBytes(path(QStringLiteral("vol/UBACK.001")));

    // Where the stored names lie, to damage the first one.
    std::vector<std::size_t> headerAt;
    std::size_t p = 0;
    for (const Record& r : readRecords({bytes})) {
        if (r.tag == atCheckedFileHeader)
            headerAt.push_back(p);
        // The same walk over the raw bytes as in the test before; it must follow the record sizes
        // of the format if those change.
        p += 4 + (r.tag == 0 ? 268 : r.tag == 7 ? 265 : r.tag == 6 ? 256 : r.tag == 2 ? 14 + r.storedLength : 0);
    }
    ASSERT_EQ(2u, headerAt.size());
    // The name is stored as a length byte followed by its characters. Tag (4), length byte (1) and
    // length lead to the position just after the last character, so five back from there lies the
    // "a" of "a.txt".
    const std::size_t nameEnd = headerAt[0] + 4 + 1 + bytes[headerAt[0] + 4];
    struct Case
    {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {"a letter of the name", nameEnd - 5, 'x'},   // ".../a.txt" becomes ".../x.txt"
        {"the length of the name", headerAt[0] + 4, std::uint8_t(bytes[headerAt[0] + 4] - 1)},
        {"the attributes", headerAt[0] + 4 + 256, 0x01},
        {"the check sum", headerAt[0] + 4 + 262, std::uint8_t(bytes[headerAt[0] + 4 + 262] ^ 0x55)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = bytes;
        damaged[c.at] = c.value;
        QDir(path(QStringLiteral("in"))).removeRecursively();
        QDir(path(QStringLiteral("out"))).removeRecursively();
        makeFile(QStringLiteral("in/UBACK.001"), damaged);
        // The real file is there already: nothing may replace it.
        makeFile(QStringLiteral("out/a.txt"), {'v', 'o', 'r', 'h', 'e', 'r'});
        m_presenter.clear();
        TUBackup r(&m_platform);
        r.setBackupOn(path(QStringLiteral("in")));
        r.setRestoreTo(path(QStringLiteral("out")));
        r.setRedirectRestore(true);
        // Overwriting is allowed, so the existing a.txt survives only because the damaged entry is
        // not restored at all.
        r.setOverwrite(true);
        EXPECT_EQ(brFilesDamaged, r.Restore());
        EXPECT_EQ(1, r.DamagedFiles().size());
        // A list with an extra name would mean that the file was restored under the damaged name.
        EXPECT_EQ((QStringList{u"a.txt"_qs, u"b.txt"_qs}), filesBelow(path(QStringLiteral("out"))));
        EXPECT_EQ((Bytes{'v', 'o', 'r', 'h', 'e', 'r'}), readBytes(path(QStringLiteral("out/a.txt"))));
        EXPECT_EQ(prose(3000, 5), readBytes(path(QStringLiteral("out/b.txt"))));
        EXPECT_TRUE(m_presenter.saw(QStringLiteral("in der Sicherung beschädigt")));
    }
}

// The file is replaced only after its data has been checked. Writing straight into the old file
// would have destroyed it by the time the wrong CRC is noticed.
TEST_F(BackupArchive, BrokenFileLeavesTheExistingFileAsItWas)
{
    makeFile(QStringLiteral("out/brief.txt"), {'a', 'l', 't'});
    // The second argument of block() puts a CRC of 0x1234 in place of the right one, so the block
    // can be read but fails its check.
    makeFile(QStringLiteral("in/UBACK.001"),
             ArchiveBuilder().header(2).file("brief.txt").block({'n', 'e'}, 0x1234).endOfFile().endOfArchive().bytes);
    TUBackup r(&m_platform);
    r.setBackupOn(path(QStringLiteral("in")));
    r.setRedirectRestore(true);
    r.setOverwrite(true);
    r.setRestoreTo(path(QStringLiteral("out")));
    EXPECT_EQ(brBadCrc, r.Restore());
    EXPECT_EQ((QStringList{u"brief.txt"_qs}), filesBelow(path(QStringLiteral("out"))));
    EXPECT_EQ((Bytes{'a', 'l', 't'}), readBytes(path(QStringLiteral("out/brief.txt"))));
}

TEST_F(BackupArchive, HostileStoredNamesWriteNothingOutsideTheTarget)
{
    // The second file of each archive carries this full path, which lies inside the target and so
    // is allowed without redirection. With redirection only "gut.txt" remains of it, which leads
    // to the same place.
    const QByteArray inside = QFile::encodeName(path(QStringLiteral("out/gut.txt")));
    // Without redirection the stored path itself must lie below the target, with both slash and
    // backslash taken as separators. "outside/x" is there because it begins with the same letters
    // as "out", and "out/./x" is refused for its dot part although it would stay inside. With
    // redirection only the last part counts, and the last three names leave none that could be a
    // file.
    const struct
    {
        QByteArray name;
        bool redirect;
    } cases[] = {
        {"../x", false},
        {"/etc/x", false},
        {"C:\\x", false},
        {"a\\..\\..\\x", false},
        {QFile::encodeName(path(QStringLiteral("out/../x"))), false},
        {QFile::encodeName(path(QStringLiteral("out/./x"))), false},
        {QFile::encodeName(path(QStringLiteral("outside/x"))), false},
        {QFile::encodeName(path(QStringLiteral("out/a\x01/x"))), false},
        {"dir/", true},
        {"a\\..", true},
        {"", true},
    };
    for (const auto& k : cases) {
        // Removes gut.txt of the round before, which would otherwise appear twice in the expected
        // list.
        QDir(path(QStringLiteral("out"))).removeRecursively();
        makeFile(QStringLiteral("in/UBACK.001"), ArchiveBuilder()
                                                     .header(4)
                                                     .file(k.name)
                                                     .block({'b', 'o', 's', 'e'})
                                                     .endOfFile()
                                                     .file(inside)
                                                     .block({'g', 'u', 't'})
                                                     .endOfFile()
                                                     .endOfArchive()
                                                     .bytes);
        // The expected state is taken before the restore: the files there now plus the one good
        // file. The list covers the whole test folder, so a file written beside the target is
        // noticed too. Appending works because "out/..." sorts after "in/...".
        const QStringList before = filesBelow(m_root) << QStringLiteral("out/gut.txt");
        m_presenter.clear();
        TUBackup r(&m_platform);
        r.setBackupOn(path(QStringLiteral("in")));
        r.setRedirectRestore(k.redirect);
        r.setRestoreTo(path(QStringLiteral("out")));
        // The refusal of one file does not stop the run; it is reported by the code once the rest
        // is done.
        EXPECT_EQ(brFilesRefused, r.Restore()) << k.name.constData();
        EXPECT_EQ(before, filesBelow(m_root)) << k.name.constData();
        // The honest file of the same archive is restored; the refused one is named.
        EXPECT_EQ((Bytes{'g', 'u', 't'}), readBytes(path(QStringLiteral("out/gut.txt")))) << k.name.constData();
        EXPECT_EQ(QStringList{QString::fromLatin1(k.name)}, r.RefusedFiles());
        EXPECT_TRUE(m_presenter.saw(QStringLiteral("außerhalb des Zielordners")));
    }
}

TEST_F(BackupArchive, LinkInsideTheTargetDoesNotLeadOut)
{
    QDir().mkpath(path(QStringLiteral("out")));
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    // By its text the stored path lies inside the target, but the link leads to another folder.
    // The restore therefore has to look at where the folders really are.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("out/link"))));
    makeFile(QStringLiteral("in/UBACK.001"), ArchiveBuilder()
                                                 .header(1)
                                                 .file(QFile::encodeName(path(QStringLiteral("out/link/sub/x"))))
                                                 .block({'x'})
                                                 .endOfFile()
                                                 .endOfArchive()
                                                 .bytes);
    TUBackup r(&m_platform);
    r.setBackupOn(path(QStringLiteral("in")));
    r.setRestoreTo(path(QStringLiteral("out")));
    EXPECT_EQ(brFilesRefused, r.Restore());
    EXPECT_TRUE(filesBelow(path(QStringLiteral("elsewhere"))).isEmpty());
}

// Covers the three ways of dealing with a file that has vanished: asking, stopping and going on.
// The answer "All" changes the setting itself, so later files give a warning without a question.
TEST_F(BackupArchive, AskAnsweredAllTurnsLaterMissingFilesIntoWarnings)
{
    makeFile(QStringLiteral("d/a.txt"), {'a'});
    makeFile(QStringLiteral("d/b.txt"), {'b'});
    makeFile(QStringLiteral("d/c.txt"), {'c'});
    TUBackup b(&m_platform);
    b.setStopAtMissingFile(TStopAtMissingFile::Ask);
    // The files disappear between the scan and their turn.
    b.OnEndFileScan = [&](TUBackup&) {
        QFile::remove(path(QStringLiteral("d/a.txt")));
        QFile::remove(path(QStringLiteral("d/b.txt")));
    };
    // One answer is enough: a.txt raises the question, b.txt only the warning.
    m_presenter.answer(mrAll);
    EXPECT_EQ(brDone, backup(b, {path(QStringLiteral("d/*.txt"))}, path(QStringLiteral("vol"))));
    const QStringList texts = m_presenter.texts();
    ASSERT_EQ(2, texts.size());
    EXPECT_EQ(QStringLiteral("Datei %1 nicht vorhanden, folgende Dateien bearbeiten").arg(path(QStringLiteral("d/a.txt"))),
              texts[0]);
    EXPECT_EQ(mbOK | mbCancel | mbAll, m_presenter.messages()[0].buttons);
    EXPECT_EQ(QStringLiteral("File \"%1\" wasn't for some reason(2) not backed up").arg(path(QStringLiteral("d/b.txt"))),
              texts[1]);
    // The change stays in the object after the run, which is why the setting is assigned again
    // before each of the runs below.
    EXPECT_EQ(TStopAtMissingFile::Continue, b.StopAtMissingFile());

    // Stop and a Cancel answer end the run with 1.
    makeFile(QStringLiteral("d/a.txt"), {'a'});
    // The scan handler is still in place and removes a.txt again in each run, so the file has to
    // be made anew every time. Being first in line, it ends the run at once.
    b.setStopAtMissingFile(TStopAtMissingFile::Stop);
    EXPECT_EQ(brCancelled, backup(b, {path(QStringLiteral("d/*.txt"))}, path(QStringLiteral("vol"))));
    makeFile(QStringLiteral("d/a.txt"), {'a'});
    b.setStopAtMissingFile(TStopAtMissingFile::Ask);
    m_presenter.answer(mrCancel);
    EXPECT_EQ(brCancelled, backup(b, {path(QStringLiteral("d/*.txt"))}, path(QStringLiteral("vol"))));
}

// The archive attribute marks a file as changed since the last backup. Copy and full backup take
// all files, incremental and differential only the marked ones; full and incremental clear the
// mark afterwards, the other two leave it.
TEST_F(BackupArchive, BackupModesChooseAndMarkFiles)
{
    const struct
    {
        TBackupMode mode;
        QStringList taken;
        // Whether the files taken must lose their archive attribute. Files passed over must keep
        // theirs in any case.
        bool cleared;
    } cases[] = {
        {TBackupMode::BM_Copy, {u"m/alt.txt"_qs, u"m/neu.txt"_qs}, false},
        {TBackupMode::BM_FullBackup, {u"m/alt.txt"_qs, u"m/neu.txt"_qs}, true},
        {TBackupMode::BM_Incremental, {u"m/neu.txt"_qs}, true},
        {TBackupMode::BM_Differential, {u"m/neu.txt"_qs}, false},
    };
    makeFile(QStringLiteral("m/alt.txt"), {'a'});
    makeFile(QStringLiteral("m/neu.txt"), {'n'});
    for (const auto& k : cases) {
        // Set again for each mode, because a mode that clears the attribute would leave nothing
        // for the next to find.
        m_platform.attrs = {{u"m/alt.txt"_qs, 0}, {u"m/neu.txt"_qs, faArchive}};
        m_platform.cleared.clear();
        TUBackup b(&m_platform);
        b.setBackupMode(k.mode);
        ASSERT_EQ(brDone, backup(b, {QStringLiteral("m/*.txt")}, path(QStringLiteral("vol"))));
        EXPECT_EQ(k.taken, b.FilesInArchive()) << int(k.mode);
        // A set, so the order in which the attributes were cleared does not matter.
        const std::set<QString> expected = k.cleared ? std::set<QString>(k.taken.begin(), k.taken.end()) : std::set<QString>{};
        EXPECT_EQ(expected, m_platform.cleared) << int(k.mode);
    }
}

TEST_F(BackupArchive, WriteTheTargetRefusesEndsWithEight)
{
    // /dev/full is a Linux device that can be opened but fails each write as if the disk were
    // full. Where it does not exist, the test has nothing to work with.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    makeFile(QStringLiteral("d/a.bin"), noise(200000, 3));
    QDir().mkpath(path(QStringLiteral("full")));
    // The link bears the name of the first volume, so the backup opens the device in the belief
    // that it is its own file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path(QStringLiteral("full/UBACK.001"))));
    TUBackup b(&m_platform);
    EXPECT_EQ(brWriteFailed, backup(b, {path(QStringLiteral("d/a.bin"))}, path(QStringLiteral("full"))));
    EXPECT_EQ(QStringList{u"Internal Diskwrite error (unexpected end of file)"_qs}, m_presenter.texts());
}

// Backs up the same bytes twice, once from a finished file and once as a stream that writes the
// file along the way. Both archives must agree in every byte, so that a restore need not know how
// an archive was made.
TEST_F(BackupArchive, StreamedFileGivesTheArchiveOfTheFinishedFileAndAFailingSourceLeavesNone)
{
    // A tool's output as it arrives through a pipe: in pieces of odd sizes.
    const Bytes daten = [] {
        // First 60000 bytes of text, which can be compressed, then 25001 of noise, which hardly
        // can. The odd number keeps the end from falling on a round block limit.
        Bytes d = prose(60000, 7);
        const Bytes n = noise(25001, 8);
        d.insert(d.end(), n.begin(), n.end());
        return d;
    }();
    makeFile(QStringLiteral("d/liste.lst"), prose(900, 9));
    SetFileDateDos(path(QStringLiteral("d/liste.lst")), DateTimeToDos(kFileTime));
    const QStringList specs{path(QStringLiteral("d/tool.fdg")), path(QStringLiteral("d/*.lst"))};
    // Makes one backup into ziel. strom chooses the stream, and abbruchBei is the position from
    // which the source fails; -1 means that it does not.
    const auto sichern = [&](const QString& ziel, bool strom, int abbruchBei) {
        TUBackup b(&m_platform);
        if (strom) {
            // The file must exist, though empty, for the scan to find its name. The contents then
            // come from the callback.
            makeFile(QStringLiteral("d/tool.fdg"), {});
            // Position and file are shared pointers because the callback runs in backup(), after
            // this block has ended and its local variables are gone.
            auto pos = std::make_shared<std::size_t>(0);
            auto datei = std::make_shared<QFile>(path(QStringLiteral("d/tool.fdg")));
            EXPECT_TRUE(datei->open(QIODevice::WriteOnly));
            b.setStreamedFile({path(QStringLiteral("d/tool.fdg")),
                               [&, pos, datei](std::uint8_t* out, int max) {
                                   // A negative result reports a failure, 0 the end of the data,
                                   // and a positive number the bytes delivered.
                                   if (abbruchBei >= 0 && *pos >= std::size_t(abbruchBei))
                                       return -1;
                                   // The sizes start at 1, 2, 4 and 8 bytes and later vary up to
                                   // 5000, limited by the room offered and the rest of the data.
                                   // Because 1 is added, n reaches 0 only at the end and the
                                   // stream cannot end early.
                                   const int n = int(std::min<std::size_t>({std::size_t(max), daten.size() - *pos,
                                                                            std::size_t(1 + *pos % 5000)}));
                                   if (n == 0) {
                                       // Closing comes before the date, since writing out buffered
                                       // data would change it again. Both happen before 0 is
                                       // returned, so that the backup can find the finished file
                                       // with its date.
                                       datei->close();
                                       SetFileDateDos(datei->fileName(), DateTimeToDos(kFileTime));
                                       return 0;
                                   }
                                   std::memcpy(out, daten.data() + *pos, size_t(n));
                                   datei->write(reinterpret_cast<const char*>(out), n);
                                   *pos += std::size_t(n);
                                   return n;
                               },
                               1000});
        } else {
            makeFile(QStringLiteral("d/tool.fdg"), daten);
            SetFileDateDos(path(QStringLiteral("d/tool.fdg")), DateTimeToDos(kFileTime));
        }
        return backup(b, specs, ziel);
    };
    // The run from the file has to leave its volumes in a folder of their own, because the
    // streamed run empties tool.fdg and writes it again.
    ASSERT_EQ(brDone, sichern(path(QStringLiteral("datei/")), false, -1));
    ASSERT_EQ(brDone, sichern(path(QStringLiteral("strom/")), true, -1));
    const std::vector<Bytes> erwartet = volumes(path(QStringLiteral("datei/")));
    EXPECT_EQ(erwartet, volumes(path(QStringLiteral("strom/"))));
    EXPECT_EQ(daten, readBytes(path(QStringLiteral("d/tool.fdg"))));
    // 85001 bytes of the tool and 900 of the list make 85901, although the scan saw the streamed
    // file empty.
    EXPECT_EQ(std::int32_t(daten.size() + 900), readRecords(erwartet).front().total);

    // The restore reads it as an archive of the file on the disk.
    TUBackup r(&m_platform);
    r.setBackupOn(path(QStringLiteral("strom/")));
    r.setRedirectRestore(true);
    r.setRestoreTo(path(QStringLiteral("zurueck/")));
    ASSERT_EQ(brDone, r.Restore());
    EXPECT_EQ(daten, readBytes(path(QStringLiteral("zurueck/tool.fdg"))));
    EXPECT_EQ(DateTimeToDos(kFileTime), GetFileDateDos(path(QStringLiteral("zurueck/tool.fdg"))));

    // A source that fails half way leaves no volume: a half archive is never taken for a backup.
    EXPECT_EQ(brSourceFailed, sichern(path(QStringLiteral("halb/")), true, 40000));
    EXPECT_TRUE(QDir(path(QStringLiteral("halb/"))).entryList(QDir::Files).isEmpty());
    // The failure is reported by the return code alone; what to tell the user is left to the
    // caller.
    EXPECT_TRUE(m_presenter.texts().isEmpty());
}

TEST_F(BackupArchive, ExistingFilesAreAskedAbout)
{
    makeFile(QStringLiteral("src/a.txt"), {'1'});
    makeFile(QStringLiteral("src/b.txt"), {'2'});
    makeFile(QStringLiteral("src/c.txt"), {'3'});
    makeFile(QStringLiteral("src/d.txt"), {'4'});
    TUBackup b(&m_platform);
    ASSERT_EQ(brDone, backup(b, {path(QStringLiteral("src/*.txt"))}, path(QStringLiteral("vol"))));
    for (const char* f : {"out/a.txt", "out/b.txt", "out/c.txt", "out/d.txt"})
        makeFile(QString::fromLatin1(f), {'x'});

    TUBackup r(&m_platform);
    r.setBackupOn(path(QStringLiteral("vol")));
    r.setRedirectRestore(true);
    r.setRestoreTo(path(QStringLiteral("out")));
    // The answers are used up in file order: a is replaced, b is kept, and "All" covers c and the
    // rest. Four files thus lead to three questions.
    m_presenter.answer(mrYes);
    m_presenter.answer(mrNo);
    m_presenter.answer(mrAll); // c and, without a question, d
    EXPECT_EQ(brDone, r.Restore());
    EXPECT_EQ(3, m_presenter.messages().size());
    EXPECT_EQ(QStringLiteral("Die Datei %1 besteht bereits, soll sie überschrieben werden").arg(path(QStringLiteral("out/a.txt"))),
              m_presenter.texts()[0]);
    EXPECT_EQ(mbYes | mbNo | mbAll, m_presenter.messages()[0].buttons);
    EXPECT_EQ(Bytes{'1'}, readBytes(path(QStringLiteral("out/a.txt"))));
    EXPECT_EQ(Bytes{'x'}, readBytes(path(QStringLiteral("out/b.txt"))));
    EXPECT_EQ(Bytes{'3'}, readBytes(path(QStringLiteral("out/c.txt"))));
    EXPECT_EQ(Bytes{'4'}, readBytes(path(QStringLiteral("out/d.txt"))));

    // A handler replaces the question; selective restore takes only the names listed.
    m_presenter.clear();
    TUBackup s(&m_platform);
    s.setBackupOn(path(QStringLiteral("vol")));
    s.setRedirectRestore(true);
    s.setRestoreTo(path(QStringLiteral("sel")));
    s.setSelectiveRestore(true);
    // FilesInArchive serves as input here, as the list of files wanted. It is given in capitals to
    // show that case is ignored.
    s.setFilesInArchive({path(QStringLiteral("src/b.txt")).toUpper()});
    EXPECT_EQ(brDone, s.Restore());
    EXPECT_EQ(QStringList{u"b.txt"_qs}, filesBelow(path(QStringLiteral("sel"))));
    int asked = 0;
    s.OnOverwriteFile = [&](TUBackup& u) {
        ++asked;
        u.setAnswer(TAnswer::No);
    };
    // The first run created sel/b.txt, so this one meets an existing file and calls the handler
    // once. The handler's answer takes the place of the dialog, and no message appears.
    EXPECT_EQ(brDone, s.Restore());
    EXPECT_EQ(1, asked);
    EXPECT_TRUE(m_presenter.messages().isEmpty());
}

// Takes the file specifications from a list file instead of the property, and follows the same run
// through the percent handler, the progress reporter and the log.
TEST_F(BackupArchive, ListFileProgressAndLog)
{
    makeFile(QStringLiteral("d/a.bin"), noise(100000, 1));
    makeFile(QStringLiteral("d/b.txt"), prose(50000, 2));
    TUBackup b(&m_platform);
    b.setExternFileList(true);
    b.setFileList(path(QStringLiteral("fehlt.lst")));
    // A missing list is noticed before the first volume is created, so no empty archive is left
    // behind.
    EXPECT_EQ(brListFileMissing, backup(b, {}, path(QStringLiteral("vol"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("vol/UBACK.001"))));

    // One specification per line with CR and LF. The log below shows the files in this order.
    const QByteArray list = QFile::encodeName(path(QStringLiteral("d/*.bin"))) + "\r\n"
                            + QFile::encodeName(path(QStringLiteral("d/*.txt"))) + "\r\n";
    makeFile(QStringLiteral("liste.lst"), Bytes(list.begin(), list.end()));
    b.setFileList(path(QStringLiteral("liste.lst")));
    b.setUseLogFile(TUseLogFile::OVERWRITE_LOG);
    b.setLogFileName(path(QStringLiteral("ubackup.log")));
    RecordingProgress progress;
    b.setProgressReporter(&progress);
    std::vector<int> percents;
    b.OnPercent = [&](TUBackup& u) { percents.push_back(u.Percent()); };
    ASSERT_EQ(brDone, backup(b, {}, path(QStringLiteral("vol"))));
    EXPECT_EQ(2, b.FilesInArchive().size());
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(100, percents.back());
    // One step per percent, even when a single block moves the percentage by more than one.
    EXPECT_EQ(100, progress.steps);
    EXPECT_EQ(0.0, b.RemainingTime()); // the clock stands still

    QFile logFile(path(QStringLiteral("ubackup.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(logFile.readAll()).split(QStringLiteral("\r\n"));
    // Start and end show the same time because the clock of the test platform does not move. The
    // empty string at the end comes from splitting after the last line break.
    EXPECT_EQ((QStringList{QString(52, u'*'), u"Backup started 29.03.2011 14:05:00"_qs, QString(),
                           u"backup "_qs + path(QStringLiteral("d/a.bin")), u"backup "_qs + path(QStringLiteral("d/b.txt")),
                           QString(), u"Backup ended 29.03.2011 14:05:00"_qs, QString(56, u'*'), QString()}),
              lines);
}

TEST_F(BackupArchive, HugeTotalIsCappedInTheHeaderAndPercentStaysInRange)
{
    // A sparse file of 3 GB: its size counts, the run stops after the first blocks.
    QFile big(path(QStringLiteral("d/gross.bin")));
    QDir().mkpath(path(QStringLiteral("d")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Enlarging an empty file gives it a size without writing data, so the test needs no 3 GB of
    // disk.
    ASSERT_TRUE(big.resize(3'000'000'000LL));
    big.close();
    TUBackup b(&m_platform);
    // Stops the run at the first report, since only the header is of interest.
    b.OnPercent = [&](TUBackup& u) { u.Abort(); };
    EXPECT_EQ(brCancelled, backup(b, {path(QStringLiteral("d/gross.bin"))}, path(QStringLiteral("vol"))));
    const std::vector<Record> records = readRecords(volumes(path(QStringLiteral("vol/"))));
    ASSERT_FALSE(records.empty());
    // The total is a signed 32-bit field. 3,000,000,000 would turn negative in it, so the largest
    // possible value is stored.
    EXPECT_EQ(2147483647, records.front().total);
    // A cancelled backup still closes its archive with the end record, so it can be read to the
    // end.
    EXPECT_EQ(atEndOfArchive, records.back().tag);

    // A file that grew after the size scan does not push Percent beyond 100.
    makeFile(QStringLiteral("g/wachsend.txt"), prose(10000, 4));
    TUBackup g(&m_platform);
    // The size is counted as 10000 in the scan, but 40000 bytes are then read. Without a limit the
    // percentage would climb to 400.
    g.OnEndFileScan = [&](TUBackup&) { makeFile(QStringLiteral("g/wachsend.txt"), prose(40000, 4)); };
    std::vector<int> percents;
    g.OnPercent = [&](TUBackup& u) { percents.push_back(u.Percent()); };
    EXPECT_EQ(brDone, backup(g, {path(QStringLiteral("g/*.txt"))}, path(QStringLiteral("vol2"))));
    EXPECT_EQ(100, *std::max_element(percents.begin(), percents.end()));
}

TEST_F(BackupArchive, DiskPromptsAndTheirCancel)
{
    makeFile(QStringLiteral("d/a.bin"), noise(20000, 1));
    TUBackup b(&m_platform);
    // 20000 bytes of noise do not fit into 12000, so at least a second diskette is asked for.
    m_platform.free = 12000;
    ASSERT_EQ(brDone, backup(b, {path(QStringLiteral("d/a.bin"))}, QStringLiteral("B:\\")));
    const QStringList texts = m_presenter.texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(QStringLiteral("Legen Sie die erste Diskette in das Laufwerk"), texts[0]);
    EXPECT_EQ(QStringLiteral("Bitte legen Sie die 2. Diskette in das Laufwerk"), texts[1]);
    EXPECT_EQ(mbOKCancel, m_presenter.messages()[0].buttons);

    m_presenter.clear();
    // Formatting exchanges the texts for others that announce it. The first diskette is accepted
    // and the second refused, which ends a run that has already written a volume.
    b.setFormatDisk(true);
    b.setLanguage(TLanguage::English);
    int formats = 0;
    b.OnStartFormat = [&](TUBackup&) { ++formats; };
    m_presenter.answer(mrOk);
    m_presenter.answer(mrCancel);
    EXPECT_EQ(brCancelled, backup(b, {path(QStringLiteral("d/a.bin"))}, QStringLiteral("B:\\")));
    EXPECT_EQ((QStringList{u"Please insert the first disk in drive - it will be formatted first"_qs,
                           u"Insert the 2. disk in drive - it will be formatted first"_qs}),
              m_presenter.texts());
    // The format handler is called for the second diskette as well, although its prompt is
    // answered with Cancel.
    EXPECT_EQ(2, formats);

    // Cancel at the first diskette: nothing is written.
    QDir(path(QStringLiteral("a:"))).removeRecursively();
    m_presenter.answer(mrCancel);
    EXPECT_EQ(brCancelled, backup(b, {path(QStringLiteral("d/a.bin"))}, QStringLiteral("a:")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a:/UBACK.001"))));
}

TEST_F(BackupArchive, NamesTheArchiveCannotHoldAreNotBackedUp)
{
    // "d/" + 250 letters + ".txt" makes 256 characters, one more than the length byte of a stored
    // name can express.
    const QString longName = QStringLiteral("d/") + QString(250, u'l') + QStringLiteral(".txt");
    makeFile(longName, {'l'});
    // These characters do not exist in Latin-1, the character set of the stored names, while the
    // "Ü" of the next file does.
    makeFile(QStringLiteral("d/漢字.txt"), {'k'});
    makeFile(QStringLiteral("d/Übersicht.txt"), {'u'});
    TUBackup b(&m_platform);
    // Leaving out two files does not make the backup fail: the result is brDone, and the user
    // learns of them through the messages.
    ASSERT_EQ(brDone, backup(b, {QStringLiteral("d/*.txt")}, path(QStringLiteral("vol"))));
    EXPECT_EQ(2, m_presenter.messages().size());
    EXPECT_TRUE(m_presenter.saw(QStringLiteral("wasn't for some reason(36) not backed up")));
    EXPECT_TRUE(m_presenter.saw(QStringLiteral("wasn't for some reason(84) not backed up")));
    std::vector<QString> headers;
    for (const Record& r : readRecords(volumes(path(QStringLiteral("vol/")))))
        if (r.tag == atCheckedFileHeader)
            headers.push_back(r.name);
    // DC is "Ü" in Latin-1. The literal is split because "b" and "e" are hex digits too and would
    // be read as part of the escape.
    EXPECT_EQ(std::vector<QString>{QString::fromLatin1("d/\xDC" "bersicht.txt")}, headers);
}

TEST(BackupTexts, PromptsInSixLanguages)
{
    // The texts are returned as templates with %s still in them. The space at the end belongs to
    // the text and must be kept.
    EXPECT_EQ(QStringLiteral("Indsæt %s. diskette i drev - den vil blive formateret først "),
              TUBackup::MessageText(6, TLanguage::Danish));
    EXPECT_EQ(QStringLiteral("El fichero %s existe, ¿se sobrescribe?"), TUBackup::MessageText(3, TLanguage::Spanish));
    EXPECT_EQ(QStringLiteral("Doe de eerste backupdiskette in de diskdrive"), TUBackup::MessageText(5, TLanguage::Dutch));
    EXPECT_EQ(QStringLiteral("Insérez la première disquette à formater dans le lecteur"),
              TUBackup::MessageText(7, TLanguage::French));
    // A number without a text in this language gives an empty string and not a text in another
    // language.
    EXPECT_TRUE(TUBackup::MessageText(2, TLanguage::Deutsch).isEmpty());
}
