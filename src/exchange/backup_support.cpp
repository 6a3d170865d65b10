/*
 * Gives the backup code its file access: checksums, folder helpers, packed DOS dates and a file
 * object that buffers writes but reads directly. A TBufferedFile is either closed, writing or
 * reading, and calls that do not fit the state return early or, for ReadBlock, throw. Opening and
 * reading report failures as BackupIoError, whereas writing reports them through return values and
 * m_writeError. Written data is complete only after Flush or Close has returned true.
 */
#include "exchange/backup_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace kovaro {

namespace {

// Builds the byte table of the reflected CRC-32 at compile time. Entry 128 shows the steps: seven
// shifts bring the single bit down to 1, and the eighth round then yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

QByteArray nativeName(const QString& fileName)
{
    return QFile::encodeName(fileName);
}

} // namespace

BackupIoError::BackupIoError(const QString& fileName, int errorNumber)
    : std::runtime_error(QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errorNumber))).toStdString()),
      m_fileName(fileName), m_errorNumber(errorNumber)
{
}

// Returns the register without the final inversion of the common CRC-32, so a value from another
// tool must be complemented before comparing: "123456789" gives 0x340BC6D9 here, not 0xCBF43926.
// Empty input gives 0xFFFFFFFF.
std::uint32_t BackupCrc32(const std::uint8_t* data, int length)
{
    std::uint32_t reg = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        reg = kCrcTable[(reg ^ data[i]) & 0xFF] ^ (reg >> 8);
    return reg;
}

bool IsFolderEmpty(const QString& folder)
{
    // An empty path would make QDir look at the working directory instead.
    if (folder.isEmpty())
        return true;
    // Subfolders do not count, and a folder that does not exist lists nothing and so is empty too.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

void ClearFolder(const QString& folder)
{
    QDir dir(folder);
    // Uses the same filter as IsFolderEmpty, so subfolders stay; a file that cannot be removed is
    // passed over silently.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

std::uint32_t DateTimeToDos(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    // Seven bits hold the year, hence 1980 to 1980 + 127. The 0 cannot be mistaken for a date, as
    // a real one has month and day of at least 1.
    if (!d.isValid() || !t.isValid() || d.year() < 1980 || d.year() > 2107)
        return 0;
    // 2024-03-15 14:30:45 packs to date 0x586F and time 0x73D6, together 0x586F73D6. Seconds are
    // halved, so 45 comes back as 44.
    const std::uint32_t date = std::uint32_t(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    const std::uint32_t time = std::uint32_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    return (date << 16) | time;
}

std::uint32_t GetFileDateDos(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return 0;
    return DateTimeToDos(info.lastModified().toLocalTime());
}

bool SetFileDateDos(const QString& fileName, std::uint32_t dosDateTime)
{
    const int date = int(dosDateTime >> 16);
    const int time = int(dosDateTime & 0xFFFF);
    const QDate d(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
    const QTime t((time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2);
    // Rejects the 0 that DateTimeToDos gives for an unusable date, because month and day are then
    // 0, and also second fields of 30 or 31, which would mean 60 or 62.
    if (!d.isValid() || !t.isValid())
        return false;
    const QDateTime local(d, t, Qt::LocalTime);
    const qint64 secs = local.toSecsSinceEpoch();
    struct timeval times[2];
    times[0].tv_sec = time_t(secs);
    times[0].tv_usec = 0;
    // Access time and modification time are both set to the stored value.
    times[1] = times[0];
    return ::utimes(nativeName(fileName).constData(), times) == 0;
}

QString CopyFromPos(const QString& text, int position)
{
    // Positions count from 1: position 3 of "abcd" gives "cd". Smaller values than 1 count as 1,
    // and a position beyond the end gives an empty string.
    return text.mid(std::max(position, 1) - 1);
}

TBufferedFile::TBufferedFile(const QString& fileName) : m_fileName(fileName), m_buffer(kBufferSize)
{
}

// Only releases the descriptor: bytes still in the buffer are not written, so a writer must call
// Close first.
TBufferedFile::~TBufferedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TBufferedFile::OpenWrite(bool ownerOnly)
{
    if (m_mode != Closed)
        return;
    const int fd = ::open(nativeName(m_fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd < 0)
        throw BackupIoError(m_fileName, errno);
    // A file that stood there keeps its mode through O_TRUNC: close it before the first byte.
    if (ownerOnly && ::fchmod(fd, 0600) != 0) {
        // Saved first because close may change errno.
        const int err = errno;
        ::close(fd);
        throw BackupIoError(m_fileName, err);
    }
    // The state changes only after everything has succeeded, so an exception leaves the object
    // closed and ready for another attempt.
    m_fd = fd;
    m_mode = Writing;
    m_dirty = false;
    m_buffered = 0;
    m_written = 0;
    m_writeError = 0;
}

void TBufferedFile::OpenRead()
{
    if (m_mode != Closed)
        return;
    const int fd = ::open(nativeName(m_fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw BackupIoError(m_fileName, errno);
    // POSIX lets a directory be opened for reading; testing here reports it at once instead of at
    // the first ReadBlock.
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw BackupIoError(m_fileName, err);
    }
    m_fd = fd;
    m_mode = Reading;
}

bool TBufferedFile::Flush()
{
    if (m_mode != Writing || !m_dirty)
        return true;
    bool ok = true;
    int done = 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped and repeats
    // a call interrupted by a signal.
    while (done < m_buffered) {
        const ssize_t w = ::write(m_fd, m_buffer.data() + done, size_t(m_buffered - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            m_writeError = w < 0 ? errno : ENOSPC;
            ok = false;
            break;
        }
        done += int(w);
    }
    // Emptied after a failure too: the unwritten rest is dropped, not tried again, and
    // m_writeError keeps the reason.
    m_buffered = 0;
    m_dirty = false;
    return ok;
}

bool TBufferedFile::Close()
{
    bool ok = true;
    if (m_mode == Writing && m_dirty)
        ok = Flush();
    // close runs in both modes, but its failure counts only when writing, where it can report a
    // delayed write error.
    if (m_fd >= 0 && ::close(m_fd) != 0 && m_mode == Writing) {
        m_writeError = errno;
        ok = false;
    }
    m_fd = -1;
    m_mode = Closed;
    return ok;
}

void TBufferedFile::WriteBlock(const std::uint8_t* data, int n, int& written)
{
    written = 0;
    if (m_mode != Writing || n < 0)
        return;
    // Flushes when the block would fill or exceed the free space. This keeps the copy below inside
    // the buffer, and puts earlier bytes into the file before a large block that bypasses it.
    if (n >= kBufferSize - m_buffered && !Flush())
        return;
    if (n > kBufferSize) {
        // Larger than the buffer: straight to the file.
        int done = 0;
        while (done < n) {
            const ssize_t w = ::write(m_fd, data + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // `written` stays 0 even if part of the block has reached the file.
                m_writeError = w < 0 ? errno : ENOSPC;
                return;
            }
            done += int(w);
        }
    } else {
        std::memcpy(m_buffer.data() + m_buffered, data, size_t(n));
        m_buffered += n;
        m_dirty = true;
    }
    // Counts accepted bytes, including those still waiting in the buffer.
    m_written += n;
    written = n;
}

void TBufferedFile::ReadBlock(std::uint8_t* buffer, int n, int& read)
{
    read = 0;
    if (m_mode != Reading)
        throw BackupIoError(m_fileName, EBADF);
    // Repeats short reads, so `read` is below n only at the end of the file.
    while (read < n) {
        const ssize_t got = ::read(m_fd, buffer + read, size_t(n - read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw BackupIoError(m_fileName, errno);
        if (got == 0)
            break;
        read += int(got);
    }
}

std::int64_t TBufferedFile::Size() const
{
    if (m_fd < 0)
        return 0;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return 0;
    // Adds the bytes still buffered, so a writer sees the size as if it had flushed.
    return std::int64_t(st.st_size) + (m_mode == Writing ? m_buffered : 0);
}

std::int64_t TBufferedFile::Position() const
{
    if (m_fd < 0)
        return 0;
    const off_t p = ::lseek(m_fd, 0, SEEK_CUR);
    // Like Size, counts buffered bytes as already written; a file without a seekable position
    // gives 0.
    return p < 0 ? 0 : std::int64_t(p) + (m_mode == Writing ? m_buffered : 0);
}

} // namespace kovaro
