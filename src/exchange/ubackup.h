#pragma once

#include "exchange/archive_coder.h"
#include "exchange/backup_platform.h"
#include "exchange/backup_support.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kovaro {

class ProgressReporter;

enum class TLanguage { Deutsch, English, French, Dutch, Danish, Spanish };
enum class TAnswer { Yes, No, All };
enum class TDriveType { DISK, FIXED, NETWORK, unKNOWN };
enum class TDiskCapacity { CUNKNOWN, C360K, C720K, C1200K, C1440K };
enum class TUseLogFile { NO_LOG, APPEND_LOG, OVERWRITE_LOG };
enum class TBackupMode { BM_Copy, BM_FullBackup, BM_Incremental, BM_Differential };
enum class TStopAtMissingFile { Continue, Stop, Ask };

/// The "All" button of the component's questions and its answer, beside the button set and the
/// results of the message presenter (foundation/messages.h).
inline constexpr int mbAll = 128;
inline constexpr int mrAll = 8;

/// A file header record's body: the name, attributes, date and the CRC of these bytes.
inline constexpr int kCheckedFileHeaderBytes = 265;

/// Results of `TUBackup::Backup` and `TUBackup::Restore`.
enum BackupResult : int {
    brDone = 0,
    brCancelled = 1,
    brBadRecord = 3,     ///< a record kind unknown or not allowed at its place
    brShortRecord = 5,   ///< a record shorter than announced, or a block whose length does not check
    brBadCrc = 6,        ///< a block whose CRC does not check
    brListFileMissing = 7,
    brWriteFailed = 8,   ///< the target did not take a write: the archive is incomplete
    brFilesRefused = 9,  ///< stored names that would lie outside the target folder were not restored
    brFilesDamaged = 10, ///< files whose header (name, attributes, date) does not check were not restored
    brSourceFailed = 11, ///< the source of the streamed file failed: nothing of the archive is kept
};

/// A file of the archive whose bytes arrive while the backup runs (a tool's output through a pipe)
/// instead of lying complete on the disk. It is archived first, in blocks as a file on the disk
/// would be; its header takes the date of the file `name` once the source is at its end, and the
/// archive header the real total, so the archive reads as if the file had been there before.
struct BackupStream
{
    QString name; ///< the stored name: the file that the source writes as well
    /// Up to `max` bytes: more than 0, 0 at the end, less than 0 when the source failed.
    std::function<int(std::uint8_t* data, int max)> read;
    std::int64_t expectedSize = 0; ///< for the percentage until the end is known
};

/// Record tags of the archive stream.
enum ArchiveTag : std::int32_t {
    atArchiveHeader = 0,
    atShortFileHeader = 1,
    atDataBlock = 2,
    atEndOfFile = 3,
    atEndOfArchive = 4,
    atFileHeader = 5,
    atFileListEntry = 6,
    /// The file header followed by the CRC of its bytes: what backups write since headers carry a
    /// check sum. Archives of the earlier tags still read, without that check.
    atCheckedFileHeader = 7,
};

/// The backup archive: packs files into a stream of tagged, CRC-protected records in numbered
/// volume files (base name + ".001", ".002", …) and restores them, with progress events, prompts
/// through the message presenter and an optional log. One run at a time.
class TUBackup
{
public:
    using Event = std::function<void(TUBackup&)>;

    /// `platform` (not owned) answers free space, attributes and the clock; nullptr takes this machine's.
    explicit TUBackup(BackupPlatform* platform = nullptr);
    ~TUBackup();
    TUBackup(const TUBackup&) = delete;
    TUBackup& operator=(const TUBackup&) = delete;

    /// Packs the files of FilesToBackup (or of the list file FileList) into volumes in BackupOn.
    /// Returns 0, 1 (cancelled), 7 (no list file) or 8 (a write the target did not take). A volume
    /// that cannot be created throws BackupIoError.
    [[nodiscard]] int Backup();
    /// Restores the archive in BackupOn. Returns 0, 1, 3, 5, 6 or 9 (BackupResult). A first
    /// volume that cannot be opened and a file that cannot be created throw BackupIoError; a file
    /// takes its name only once its data are complete and checked.
    [[nodiscard]] int Restore();
    /// Ends the run at the next opportunity, as a Cancel answer does (for event handlers).
    void Abort() { m_abort = true; }

    // Properties
    bool Compression() const { return m_compression; }
    void setCompression(bool v) { m_compression = v; }
    const QString& FileList() const { return m_fileList; }
    void setFileList(const QString& v) { m_fileList = v; }
    const QString& BackupOn() const { return m_backupOn; }
    void setBackupOn(const QString& v) { m_backupOn = v; }
    bool Overwrite() const { return m_overwrite; }
    void setOverwrite(bool v) { m_overwrite = v; }
    const QString& Description() const { return m_description; }
    void setDescription(const QString& v) { m_description = v; }
    int Percent() const { return m_percent; }
    const QString& FileAtWork() const { return m_fileAtWork; }
    TLanguage Language() const { return m_language; }
    void setLanguage(TLanguage v) { m_language = v; }
    TAnswer Answer() const { return m_answer; }
    void setAnswer(TAnswer v) { m_answer = v; }
    bool ExternFileList() const { return m_externFileList; }
    void setExternFileList(bool v) { m_externFileList = v; }
    const QStringList& FilesToBackup() const { return m_filesToBackup; }
    void setFilesToBackup(const QStringList& v) { m_filesToBackup = v; }
    const QStringList& FilesInArchive() const { return m_filesInArchive; }
    void setFilesInArchive(const QStringList& v) { m_filesInArchive = v; }
    const QString& ArchiveBaseName() const { return m_archiveBaseName; }
    void setArchiveBaseName(const QString& v) { m_archiveBaseName = v; }
    bool SelectiveRestore() const { return m_selectiveRestore; }
    void setSelectiveRestore(bool v) { m_selectiveRestore = v; }
    int DiskNo() const { return m_diskNo; }
    const QString& RestoreTo() const { return m_restoreTo; }
    void setRestoreTo(const QString& v) { m_restoreTo = v; }
    bool RedirectRestore() const { return m_redirectRestore; }
    void setRedirectRestore(bool v) { m_redirectRestore = v; }
    /// Estimated time still needed, in days.
    double RemainingTime() const { return m_remainingTime; }
    /// DISK only for a BackupOn in the drive-letter form "A:" or "B:".
    TDriveType DriveType() const;
    bool FormatDisk() const { return m_formatDisk; }
    void setFormatDisk(bool v) { m_formatDisk = v; }
    TDiskCapacity DiskCapacity() const { return m_diskCapacity; }
    void setDiskCapacity(TDiskCapacity v) { m_diskCapacity = v; }
    TUseLogFile UseLogFile() const { return m_useLogFile; }
    void setUseLogFile(TUseLogFile v) { m_useLogFile = v; }
    const QString& LogFileName() const { return m_logFileName; }
    void setLogFileName(const QString& v) { m_logFileName = v; }
    TBackupMode BackupMode() const { return m_backupMode; }
    void setBackupMode(TBackupMode v) { m_backupMode = v; }
    TStopAtMissingFile StopAtMissingFile() const { return m_stopAtMissingFile; }
    void setStopAtMissingFile(TStopAtMissingFile v) { m_stopAtMissingFile = v; }
    /// Stored names the last restore refused because they would lie outside its target folder.
    const QStringList& RefusedFiles() const { return m_refused; }
    /// The stored names (as read, possibly garbled) of the files whose header did not check.
    const QStringList& DamagedFiles() const { return m_damaged; }

    /// The file that comes from a source while this backup runs (none: every file from the disk).
    void setStreamedFile(BackupStream stream) { m_stream = std::move(stream); }

    /// Percent and the file at work go here too (the backup page's bar); not owned, may be null.
    void setProgressReporter(ProgressReporter* reporter) { m_reporter = reporter; }

    /// The prompt of a kind (1, 3, 4, 5, 6, 7) in a language; %s stands for the volume number or the file name.
    [[nodiscard]] static QString MessageText(int kind, TLanguage language);

    // Events, all with the component as sender.
    Event OnPercent;
    Event OnReady;
    Event OnNextFile;
    Event OnNextDisk;      ///< replaces the built-in disk prompt
    Event OnOverwriteFile; ///< replaces the question whether to replace a file; the handler sets Answer
    Event OnStartFileScan;
    Event OnEndFileScan;
    Event OnNextDir;
    Event OnFileFound;
    Event OnStartFormat;

private:
    enum class Run { None, Backup, Restore };
    struct RestoreFile;

    // Backup
    void collectFiles(const QString& spec);
    void scanFolder(const QString& folder, const QString& mask, bool recursive);
    void backupFile(const QString& name);
    void backupStream();
    /// Writes `n` bytes at `offset` of volume `volume`, which is closed by now.
    bool patchVolume(int volume, std::int64_t offset, const std::uint8_t* data, int n);
    bool OpenNextVolume();
    void AskForDisk(int volume);
    void closeVolume();
    bool writeBytes(const std::uint8_t* data, int n);
    bool writeRecord(ArchiveTag tag, const std::uint8_t* body, int n);
    void writeArchiveHeader();
    void WriteDataBlock(int n);
    void reportWriteFailure();
    // Restore
    int restoreVolumes();
    int readVolume(TBufferedFile& volume);
    int readFileHeader(TBufferedFile& volume, ArchiveTag tag);
    int readDataBlock(TBufferedFile& volume);
    void finishFile();
    void discardFile();
    [[nodiscard]] QString safeTarget(const QString& storedName) const;
    // Both
    void advance(std::int64_t bytes, bool onlyWhenAssigned);
    void UpdateRemainingTime();
    void StartLog();
    void WriteLog(const QString& line);
    [[nodiscard]] QString volumeName(int volume) const;
    [[nodiscard]] bool isDisk() const;
    void fire(const Event& e);
    [[nodiscard]] int readExact(TBufferedFile& file, std::uint8_t* buffer, int n);

    BackupPlatform* m_platform;
    std::unique_ptr<BackupPlatform> m_ownPlatform;
    ProgressReporter* m_reporter = nullptr;

    bool m_compression = true;
    QString m_fileList = QStringLiteral("FILE.LST");
    QString m_backupOn = QStringLiteral("A:\\");
    bool m_overwrite = false;
    QString m_description;
    int m_percent = 0;
    QString m_fileAtWork;
    TLanguage m_language = TLanguage::Deutsch;
    TAnswer m_answer = TAnswer::Yes;
    bool m_externFileList = false;
    QStringList m_filesToBackup;
    QStringList m_filesInArchive;
    QString m_archiveBaseName = QStringLiteral("UBACK");
    bool m_selectiveRestore = false;
    int m_diskNo = 0;
    QString m_restoreTo;
    bool m_redirectRestore = false;
    double m_remainingTime = 0;
    bool m_formatDisk = false;
    TDiskCapacity m_diskCapacity = TDiskCapacity::CUNKNOWN;
    TUseLogFile m_useLogFile = TUseLogFile::NO_LOG;
    QString m_logFileName;
    TBackupMode m_backupMode = TBackupMode::BM_Copy;
    TStopAtMissingFile m_stopAtMissingFile = TStopAtMissingFile::Continue;

    BackupStream m_stream;

    // Run state
    Run m_run = Run::None;
    bool m_sourceFailed = false;
    std::int64_t m_streamed = 0;
    int m_streamHeaderVolume = 0;
    std::int64_t m_streamHeaderOffset = -1;
    std::uint8_t m_streamHeader[kCheckedFileHeaderBytes] = {};
    bool m_abort = false;
    bool m_writeFailed = false;
    std::int64_t m_total = 0;
    std::int64_t m_done = 0;
    int m_lastPercent = 999;
    int m_reportedPercent = 0;
    QDateTime m_startTime;
    std::int64_t m_freeSpace = 0;
    std::unique_ptr<TBufferedFile> m_volume;
    bool m_headerSeen = false;
    bool m_complete = false;
    std::unique_ptr<RestoreFile> m_file;
    QStringList m_refused;
    QStringList m_damaged;

    // Buffers and coder tables, allocated once
    std::vector<std::uint8_t> m_plain;
    std::vector<std::uint8_t> m_coded;
    PackWork m_work;
};

} // namespace kovaro
