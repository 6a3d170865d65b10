#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kovaro {

/// A file of the archive that could not be opened, read, written or created; `errorNumber` is
/// the system's error number.
class BackupIoError : public std::runtime_error
{
public:
    BackupIoError(const QString& fileName, int errorNumber);
    [[nodiscard]] const QString& fileName() const { return m_fileName; }
    [[nodiscard]] int errorNumber() const { return m_errorNumber; }

private:
    QString m_fileName;
    int m_errorNumber;
};

/// CRC-32 of the archive's data blocks: the common reflected table (0xEDB88320), register started
/// at 0xFFFFFFFF and never inverted at the end, so "abc" gives 0xCADBBE3D.
[[nodiscard]] std::uint32_t BackupCrc32(const std::uint8_t* data, int length);

/// True when the folder holds no file (subfolders do not count), or the path is empty.
[[nodiscard]] bool IsFolderEmpty(const QString& folder);
/// Deletes every file, not the subfolders, of the folder.
void ClearFolder(const QString& folder);
/// Folder of the program file, with a trailing "/".
[[nodiscard]] QString ProgramFolder();
/// The file's modification time as a DOS date-time (date in the high 16 bits), or 0 when it
/// cannot be read or lies outside the years a DOS date holds.
[[nodiscard]] std::uint32_t GetFileDateDos(const QString& fileName);
/// Sets the file's modification time from a DOS date-time; false when that value is no valid
/// date-time or the file refuses.
bool SetFileDateDos(const QString& fileName, std::uint32_t dosDateTime);
/// Local date and time to a DOS date-time; 0 outside 1980..2107.
[[nodiscard]] std::uint32_t DateTimeToDos(const QDateTime& local);
/// Tail of a text from a 1-based position.
[[nodiscard]] QString CopyFromPos(const QString& text, int position);

/// A file written through a 64,000-byte buffer and read unbuffered, one of the archive's volumes
/// or a restored file. Failing opens and reads throw BackupIoError; a write that the file system
/// does not take is reported by `WriteBlock` and `Close` instead, so the archive can say so.
class TBufferedFile
{
public:
    static constexpr int kBufferSize = 64000;
    enum Mode { Closed = 0, Reading = 1, Writing = 2 };

    explicit TBufferedFile(const QString& fileName);
    /// Frees the buffer without flushing: a file still open is closed as it is.
    ~TBufferedFile();
    TBufferedFile(const TBufferedFile&) = delete;
    TBufferedFile& operator=(const TBufferedFile&) = delete;

    /// Creates or truncates the file; does nothing unless closed. A file made `ownerOnly` is closed
    /// to others from its creation on, so nobody can hold it open before its first byte.
    void OpenWrite(bool ownerOnly = false);
    /// Does nothing unless closed.
    void OpenRead();
    /// Flushes first when open for writing; false when that flush failed.
    bool Close();
    /// False when the file system did not take every buffered byte (the rest is dropped).
    bool Flush();
    /// Takes n bytes into the buffer, flushing first when they would not fit; `written` is n, or
    /// 0 when that flush failed.
    void WriteBlock(const std::uint8_t* data, int n, int& written);
    /// Reads up to n bytes straight from the file; `read` says how many came.
    void ReadBlock(std::uint8_t* buffer, int n, int& read);
    [[nodiscard]] std::int64_t Size() const;
    [[nodiscard]] std::int64_t Position() const;
    [[nodiscard]] bool AtEnd() const { return Position() >= Size(); }

    [[nodiscard]] const QString& fileName() const { return m_fileName; }
    [[nodiscard]] Mode mode() const { return m_mode; }
    /// Bytes accepted since the file was opened.
    [[nodiscard]] std::int64_t written() const { return m_written; }
    /// The error number of the last failed write, 0 when none failed.
    [[nodiscard]] int writeError() const { return m_writeError; }

private:
    QString m_fileName;
    int m_fd = -1;
    Mode m_mode = Closed;
    bool m_dirty = false;
    int m_buffered = 0;
    std::vector<std::uint8_t> m_buffer;
    std::int64_t m_written = 0;
    int m_writeError = 0;
};

} // namespace kovaro
