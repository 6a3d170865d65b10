/*
 * Writes files into an archive of numbered volumes and restores them from it. Both directions
 * share one sequence of tagged records: archive header, file list, then for each file a header,
 * data blocks and an end record, and last the end of the archive. Backup() collects the names
 * first, then writes its records through writeBytes() and opens a new volume when room runs out.
 * Restore() reads the records back, with m_file telling whether a file is open. The abort flag,
 * progress counters and volume number serve both and are reset at the start of a run.
 */
#include "exchange/ubackup.h"

#include "foundation/messages.h"
#include "foundation/owner_only.h"
#include "foundation/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kovaro {

namespace {

constexpr int kTextField = 256;           // length byte + 255 characters
// 256 bytes of description, 8 for the creation date as a double and 4 for the total size make 268.
// The file header below has 256 for the name, 1 for the attributes and 4 for the DOS date, which
// makes 261.
constexpr int kArchiveHeaderSize = 268;
constexpr int kFileHeaderSize = 261;
constexpr int kCheckedFileHeaderSize = kFileHeaderSize + 4; // the header and the CRC of its bytes
static_assert(kCheckedFileHeaderSize == kCheckedFileHeaderBytes);
// One byte for the coded flag, one left at zero, then the CRC, the stored length and the plain
// length with 4 bytes each. The 4-byte tag in front of the record is not included.
constexpr int kBlockHeaderSize = 14;
constexpr int kVolumeReserve = 4110;       // room kept on a volume beyond the block about to be written
constexpr std::int64_t kFixedMinimumFree = 1000000;
constexpr std::int64_t kFixedAssumedFree = 5000000;
// The total sits in a signed 32-bit field, so a larger sum is capped at this value instead of
// wrapping to a negative one.
constexpr std::int64_t kMaxHeaderTotal = 2147483647;

// Stores the low byte first whatever the order of the host, so 258 becomes 02 01 00 00. Only the
// low 32 bits are kept, which lets an unsigned CRC pass through unchanged.
void putInt32(std::uint8_t* p, std::int64_t v)
{
    const auto u = std::uint32_t(v);
    p[0] = std::uint8_t(u);
    p[1] = std::uint8_t(u >> 8);
    p[2] = std::uint8_t(u >> 16);
    p[3] = std::uint8_t(u >> 24);
}

// The bytes are widened to unsigned before the shift, so a top byte above 0x7F does not overflow a
// signed int. Callers that expect a CRC or a DOS date cast the result back to unsigned.
std::int32_t getInt32(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
                        | (std::uint32_t(p[3]) << 24));
}

/// Windows-1252 bytes of a text, or nothing when the code page cannot hold it.
std::optional<QByteArray> toWindows1252(const QString& text)
{
    QStringEncoder encoder("Windows-1252");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

/// A length-prefixed text field of 256 bytes; what the code page lacks becomes "?", and the text
/// is cut at 255 bytes.
void putHeaderText(std::uint8_t* field, const QString& text)
{
    QByteArray bytes = toWindows1252(text).value_or(QByteArray());
    // A single character outside the code page makes the whole conversion fail, so the text is
    // then converted one character at a time and the ones that fit are kept.
    if (bytes.isEmpty() && !text.isEmpty()) {
        for (const QChar c : text) {
            const auto one = toWindows1252(QString(c));
            bytes += one ? *one : QByteArray("?");
        }
    }
    const int n = std::min<int>(int(bytes.size()), kTextField - 1);
    // Clearing the field first means the bytes behind the text are zero, so the CRC of a header
    // depends on its content alone and not on what the buffer held before.
    std::memset(field, 0, kTextField);
    field[0] = std::uint8_t(n);
    std::memcpy(field + 1, bytes.constData(), size_t(n));
}

// The length byte cannot exceed 255, so the view stays within the 256-byte field whatever the
// archive contains.
QString getText(const std::uint8_t* field)
{
    QStringDecoder decoder("Windows-1252");
    return decoder.decode(QByteArrayView(reinterpret_cast<const char*>(field + 1), field[0]));
}

// Days since 30 December 1899 with the time as a fraction of a day: noon on 1 January 1900 is 2.5.
double toDelphiDateTime(const QDateTime& local)
{
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(local.date())) + double(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString logStamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Only the letters A and B make a path a diskette drive; a path such as "C:/daten" is handled like
// a fixed folder.
bool isDriveForm(const QString& path)
{
    return path.size() >= 2 && path[1] == u':' && QStringLiteral("AaBb").contains(path[0]);
}

/// The folder form the component works with: a drive-letter form written with "/" and a trailing
/// separator on every non-empty folder.
QString asFolder(QString path)
{
    // An empty path has to stay empty, since a separator added to it would name the root folder.
    if (path.isEmpty())
        return path;
    if (isDriveForm(path))
        path.replace(u'\\', u'/');
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// The row is int(TLanguage) and the column comes from the switch in MessageText(), so the order of
// rows has to match the enumeration and the order of columns the switch. fillIn() replaces "%s"
// with the disk number or file name.
const char16_t* const kTexts[6][6] = {
    // kinds 1, 3, 4, 5, 6, 7
    {u"Bitte legen Sie die %s. Diskette in das Laufwerk", u"Die Datei %s besteht bereits, soll sie überschrieben werden",
     u"Datei %s nicht vorhanden, folgende Dateien bearbeiten", u"Legen Sie die erste Diskette in das Laufwerk",
     u"Bitte legen Sie die %s. Diskette in das Laufwerk - sie wird anschließend formatiert",
     u"Legen Sie die erste Diskette in das Laufwerk - sie wird anschließend formatiert"},
    {u"Insert the %s. disk in drive", u"The file %s exists, overwrite", u"The file %s is missing, continue with other files",
     u"Please insert the first disk of the backup set in drive", u"Insert the %s. disk in drive - it will be formatted first",
     u"Please insert the first disk in drive - it will be formatted first"},
    {u"Insérez la disquette %s. dans le lecteur", u"Le fichier %s existe, voulez-vous l'écraser",
     u"Le fichier %s est manquant, voulez-vous continuer avec les autres fichiers",
     u"Insérez la première disquette de backup dans le lecteur", u"Insérez la disquette %s. dans le lecteur, pour la formater",
     u"Insérez la première disquette à formater dans le lecteur"},
    {u"Doe de %s. diskette in de diskdrive", u"Het bestand %s bestaat reeds, overschrijven",
     u"Het bestand %s bestaat niet, doorgaan met de andere bestanden", u"Doe de eerste backupdiskette in de diskdrive",
     u"Doe de %s. diskette in de diskdrive - Deze zal eerst geformatteerd worden",
     u"Doe de eerste diskette in de diskdrive - Deze zal eerst geformatteerd worden"},
    {u"Indsæt %s. diskette i drev", u"Filen %s eksisterer, overskriv", u"Filen %s mangler, fortsæt med de øvrige filer",
     u"Indsæt den første diskette af backup-sættet i drevet", u"Indsæt %s. diskette i drev - den vil blive formateret først ",
     u"Indsæt den første diskette i drevet, den vil blive formateret"},
    {u"Inserte el disquete %s en la disquetera", u"El fichero %s existe, ¿se sobrescribe?",
     u"Se ha perdido el fichero %s, ¿se continúa con los otros ficheros?",
     u"Por favor, introduzca el primer disquete para la copia de seguridad en la disquetera.",
     u"Introduzca el disquete %s en la disquetera - se formateará previamente",
     u"Por favor, introduzca el primer disquete en la disquetera - se formateará previamente"},
};

QString fillIn(int kind, TLanguage language, const QString& value)
{
    return TUBackup::MessageText(kind, language).replace(QStringLiteral("%s"), value);
}

} // namespace

/// The file a restore is writing: under a temporary name beside its target until its end record
/// arrives with every block checked.
struct TUBackup::RestoreFile
{
    QString target;
    QString temporary;
    std::unique_ptr<TBufferedFile> file; ///< null while the file is skipped
    // Stays false for the short header, which holds only a name; finishFile() then applies neither
    // date nor attributes.
    bool longHeader = false;
    std::uint8_t attributes = 0;
    std::uint32_t dosDateTime = 0;
};

// A platform passed in is only pointed to and has to outlive this object; the one made here as a
// substitute is owned.
TUBackup::TUBackup(BackupPlatform* platform)
    : m_platform(platform), m_logFileName(ProgramFolder() + QStringLiteral("UBACKUP.LOG")), m_plain(kCoderBufferSize),
      m_coded(kCoderBufferSize)
{
    if (!m_platform) {
        m_ownPlatform = std::make_unique<NativeBackupPlatform>();
        m_platform = m_ownPlatform.get();
    }
}

TUBackup::~TUBackup()
{
    discardFile();
}

// The kinds leave out 2, so they are mapped to the columns 0 to 5 here. An unknown kind gives an
// empty text.
QString TUBackup::MessageText(int kind, TLanguage language)
{
    int column;
    switch (kind) {
    case 1: column = 0; break;
    case 3: column = 1; break;
    case 4: column = 2; break;
    case 5: column = 3; break;
    case 6: column = 4; break;
    case 7: column = 5; break;
    default: return QString();
    }
    return QString::fromUtf16(kTexts[int(language)][column]);
}

TDriveType TUBackup::DriveType() const
{
    return isDriveForm(m_backupOn) ? TDriveType::DISK : TDriveType::FIXED;
}

bool TUBackup::isDisk() const
{
    return DriveType() == TDriveType::DISK;
}

void TUBackup::fire(const Event& e)
{
    if (e)
        e(*this);
}

// The number is padded to three digits, so volume 1 of "daten" ends in "daten.001". No separator
// is added, which is why both runs pass m_backupOn through asFolder() first.
QString TUBackup::volumeName(int volume) const
{
    return m_backupOn + m_archiveBaseName + u'.' + QStringLiteral("%1").arg(volume, 3, 10, QChar(u'0'));
}

// ---------------------------------------------------------------------------------------------
// Progress and log

void TUBackup::UpdateRemainingTime()
{
    // At 0 percent there is nothing to project from and the division below would be by zero, so
    // one hour, 1/24 of a day, is assumed. Later the elapsed time is scaled by what is left: 10
    // minutes at 25 percent give 10 * 75 / 25 = 30 minutes.
    if (m_percent == 0) {
        m_remainingTime = 1.0 / 24.0;
        return;
    }
    const double elapsed = double(m_startTime.msecsTo(m_platform->now())) / 86400000.0;
    m_remainingTime = elapsed * (100 - m_percent) / m_percent;
}

// Counts uncompressed bytes: 50 done of 200 are 25 percent. The reporter moves one step per call
// and is stepped until it has caught up, while OnPercent fires only when the whole number has
// changed. With `onlyWhenAssigned`, as the backup passes it, a missing OnPercent handler also
// skips the time estimate and the event processing.
void TUBackup::advance(std::int64_t bytes, bool onlyWhenAssigned)
{
    m_done += bytes;
    if (m_total <= 0)
        return;
    // Files that grew after the size scan must not push the bar beyond its end.
    m_percent = int(std::clamp<long long>(std::llrint(double(m_done) * 100.0 / double(m_total)), 0, 100));
    if (m_reporter) {
        for (; m_reportedPercent < m_percent; ++m_reportedPercent)
            m_reporter->StepIt();
    }
    if (m_percent == m_lastPercent || (onlyWhenAssigned && !OnPercent))
        return;
    UpdateRemainingTime();
    m_lastPercent = m_percent;
    fire(OnPercent);
    // Keeps the window responsive. Handlers run in the middle of the backup here, so state such as
    // m_abort may have changed on return; the copy loops test it again.
    if (m_run == Run::Backup && QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Creates the file that WriteLog() needs. Append mode keeps an existing log and creates a missing
// one; truncating is used for overwriting and when appending fails.
void TUBackup::StartLog()
{
    if (m_useLogFile == TUseLogFile::NO_LOG)
        return;
    QFile f(m_logFileName);
    if (m_useLogFile == TUseLogFile::OVERWRITE_LOG || !f.open(QIODevice::Append))
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// Opens and closes the file for each line, so what was logged is on file even if the program ends
// during the run. The test for existence matters because append mode would create a log that
// StartLog() did not make.
void TUBackup::WriteLog(const QString& line)
{
    if (m_useLogFile == TUseLogFile::NO_LOG)
        return;
    QFile f(m_logFileName);
    if (!f.exists() || !f.open(QIODevice::Append))
        return;
    f.write((line + QStringLiteral("\r\n")).toUtf8());
}

// ---------------------------------------------------------------------------------------------
// Backup

int TUBackup::Backup()
{
    m_abort = false;
    m_writeFailed = false;
    m_sourceFailed = false;
    m_streamed = 0;
    m_streamHeaderOffset = -1;
    m_total = 0;
    m_done = 0;
    m_diskNo = 0;
    m_percent = 0;
    // Lies outside 0 to 100, so the first call of advance() counts as a change even at 0 percent.
    m_lastPercent = 999;
    m_reportedPercent = 0;
    m_filesInArchive.clear();
    m_run = Run::Backup;
    m_volume.reset();
    // Releases the volume and ends the run on each way out, the early returns as well as an
    // exception while a volume is opened.
    struct RunEnd
    {
        TUBackup* self;
        ~RunEnd()
        {
            self->m_volume.reset();
            self->m_run = Run::None;
        }
    } runEnd{this};

    StartLog();
    WriteLog(QString(52, u'*'));
    WriteLog(QStringLiteral("Backup started ") + logStamp(m_platform->now()));
    WriteLog(QString());

    m_backupOn = asFolder(m_backupOn);
    fire(OnStartFileScan);

    // Each line of the list file is a specification like the entries of m_filesToBackup. The
    // carriage return of Windows line ends has to go, or it would become part of the file mask. A
    // missing list returns before a volume is opened.
    if (m_externFileList) {
        QFile list(m_fileList);
        if (!list.open(QIODevice::ReadOnly))
            return brListFileMissing;
        const QString text = QString::fromUtf8(list.readAll());
        for (const QString& line : text.split(u'\n'))
            if (!line.trimmed().isEmpty())
                collectFiles(QString(line).remove(u'\r'));
    } else {
        for (const QString& spec : m_filesToBackup)
            if (!spec.trimmed().isEmpty())
                collectFiles(spec);
    }

    const bool streaming = bool(m_stream.read);
    if (streaming) {
        // The streamed file goes first, whatever a scan found of it.
        m_filesInArchive.removeAll(m_stream.name);
        m_filesInArchive.prepend(m_stream.name);
        m_total += std::max<std::int64_t>(0, m_stream.expectedSize);
    }
    // The sum feeds the progress and the archive header. The streamed file is left out because its
    // expected size is already added, and a file that cannot be opened adds nothing.
    for (const QString& name : m_filesInArchive) {
        if (streaming && name == m_stream.name)
            continue;
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            m_total += f.size();
    }
    fire(OnEndFileScan);
    m_startTime = m_platform->now();
    if (m_reporter) {
        m_reporter->setStep(1);
        m_reporter->setText(QString());
    }

    // The archive header has to be the first record, because the restore rejects a file header
    // that comes before it. It carries m_total, so the sizes must be summed by now.
    writeArchiveHeader();
    std::vector<std::uint8_t> entry(kTextField);
    for (const QString& name : m_filesInArchive) {
        putHeaderText(entry.data(), name);
        writeRecord(atFileListEntry, entry.data(), kTextField);
    }

    for (const QString& name : m_filesInArchive) {
        if (m_abort || m_writeFailed || m_sourceFailed)
            break;
        if (streaming && name == m_stream.name)
            backupStream();
        else
            backupFile(name);
    }

    // After a refused disk request no volume is open and there is nothing to finish. A failed
    // source gets no end record, so what was written does not pass for a complete archive.
    if (m_volume) {
        if (!m_sourceFailed)
            writeRecord(atEndOfArchive, nullptr, 0);
        closeVolume();
    }
    if (m_sourceFailed) {
        // Without the streamed file the archive is of no use: nothing of it stays.
        if (!isDisk())
            for (int volume = 1; volume <= m_diskNo; ++volume)
                QFile::remove(volumeName(volume));
        WriteLog(QStringLiteral("Backup failed: the source of ") + m_stream.name + QStringLiteral(" failed"));
        return brSourceFailed;
    }
    if (streaming && m_streamHeaderOffset >= 0 && !m_abort && !m_writeFailed) {
        // Now that the file is complete, its date and the real total take the places that the
        // archive reserved for them.
        std::uint8_t total[4];
        // m_total contains the expected size of the stream, which is exchanged here for the real
        // one: a total of 150 with 100 expected and 120 streamed gives 150 - 100 + 120 = 170.
        putInt32(total, std::min(m_total - std::max<std::int64_t>(0, m_stream.expectedSize) + m_streamed, kMaxHeaderTotal));
        putInt32(m_streamHeader + 257, GetFileDateDos(m_stream.name));
        // The CRC covers the date, so it has to be computed after the date is set; otherwise the
        // restore would pass over the file as damaged.
        putInt32(m_streamHeader + kFileHeaderSize, BackupCrc32(m_streamHeader, kFileHeaderSize));
        // The 4 skips the tag of the record. The total lies at 264 in the archive header; in the
        // file header the date at 257 and the CRC at 261 adjoin, so one write of 8 bytes replaces
        // both.
        if (!patchVolume(1, 4 + 264, total, 4) ||
            !patchVolume(m_streamHeaderVolume, m_streamHeaderOffset + 4 + 257, m_streamHeader + 257, 8))
            reportWriteFailure();
    }
    if (m_backupMode == TBackupMode::BM_FullBackup || m_backupMode == TBackupMode::BM_Incremental)
        for (const QString& name : m_filesInArchive)
            m_platform->clearArchiveAttribute(name);

    fire(OnReady);
    WriteLog(QString());
    WriteLog(QStringLiteral("Backup ended ") + logStamp(m_platform->now()));
    WriteLog(QString(56, u'*'));
    // A write failure outranks a cancel in the result.
    if (m_writeFailed)
        return brWriteFailed;
    return m_abort ? brCancelled : brDone;
}

void TUBackup::collectFiles(const QString& fileSpec)
{
    QString spec = fileSpec;
    bool recursive = false;
    const QString trimmed = spec.trimmed();
    if (trimmed.size() > 2 && trimmed.endsWith(QStringLiteral("/S"), Qt::CaseInsensitive)
        && trimmed.at(trimmed.size() - 3).isSpace()) {
        spec = trimmed.left(trimmed.size() - 2).trimmed();
        recursive = true;
    }
    const qsizetype cut = std::max(spec.lastIndexOf(u'/'), spec.lastIndexOf(u'\\'));
    QString folder = cut >= 0 ? spec.left(cut + 1) : QString();
    QString mask = cut >= 0 ? spec.mid(cut + 1) : spec;
    if (folder.endsWith(u'\\'))
        folder = folder.left(folder.size() - 1) + u'/';
    if (mask.isEmpty())
        mask = QStringLiteral("*");
    scanFolder(folder, mask, recursive);
}

void TUBackup::scanFolder(const QString& folder, const QString& mask, bool recursive)
{
    m_fileAtWork = folder + mask;
    fire(OnNextDir);
    // "*.*" takes every file, also one without a dot in its name.
    const QString filter = mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask;
    // An empty folder is listed as the current one, but the names collected stay without a folder,
    // as the specification gave them.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList files =
        dir.entryList({filter}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The other modes take only files that carry the archive attribute. Backup() clears it after a
    // full or incremental run, so a later run in such a mode finds what has been marked since.
    const bool everyFile = m_backupMode == TBackupMode::BM_Copy || m_backupMode == TBackupMode::BM_FullBackup;
    for (const QString& name : files) {
        const QString path = folder + name;
        if (!everyFile && !(m_platform->attributes(path) & faArchive))
            continue;
        m_fileAtWork = path;
        fire(OnFileFound);
        m_filesInArchive.append(path);
    }
    if (!recursive)
        return;
    // Linked folders are not followed: a link back up would never end.
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& sub : folders)
        if (!sub.startsWith(u'.'))
            scanFolder(folder + sub + u'/', mask, true);
}

// Writes one file as header, blocks and end record. Trouble with the name or with opening it is
// reported before the header is written, so the archive gets no header for a file that has no
// content to follow.
void TUBackup::backupFile(const QString& name)
{
    m_fileAtWork = name;
    WriteLog(QStringLiteral("backup ") + name);
    fire(OnNextFile);
    if (m_reporter)
        m_reporter->setText(name);

    if (!QFileInfo::exists(name)) {
        if (m_stopAtMissingFile == TStopAtMissingFile::Stop) {
            m_abort = true;
            return;
        }
        // OK leaves out this file, All also switches the mode so that the question is not asked
        // again, and Cancel stops the whole backup.
        if (m_stopAtMissingFile == TStopAtMissingFile::Ask) {
            const int answer = MsgDlg(fillIn(4, m_language, name), mtConfirmation, 0, mbOK | mbCancel | mbAll);
            if (answer == mrCancel)
                m_abort = true;
            else if (answer == mrAll)
                m_stopAtMissingFile = TStopAtMissingFile::Continue;
            return;
        }
    }

    const auto warn = [&](int errorNumber) {
        MsgDlg(QStringLiteral("File \"%1\" wasn't for some reason(%2) not backed up").arg(name).arg(errorNumber),
               mtWarning, 0, mbOK);
    };
    // The archive holds names of up to 255 bytes in Windows-1252.
    const auto stored = toWindows1252(name);
    // putHeaderText() would replace characters or cut the name silently, and the file would be
    // restored under another name, so such a name is turned down here.
    if (!stored || stored->size() > kTextField - 1) {
        warn(stored ? ENAMETOOLONG : EILSEQ);
        return;
    }

    const std::uint8_t attributes = m_platform->attributes(name);
    TBufferedFile file(name);
    try {
        file.OpenRead();
    } catch (const BackupIoError& e) {
        warn(e.errorNumber());
        return;
    }

    // Layout: length byte and name in 0 to 255, attributes at 256, DOS date in 257 to 260 and the
    // CRC over these 261 bytes in 261 to 264.
    std::uint8_t header[kCheckedFileHeaderSize];
    putHeaderText(header, name);
    header[256] = attributes;
    putInt32(header + 257, GetFileDateDos(name));
    putInt32(header + kFileHeaderSize, BackupCrc32(header, kFileHeaderSize));
    writeRecord(atCheckedFileHeader, header, kCheckedFileHeaderSize);

    for (;;) {
        int got = 0;
        try {
            file.ReadBlock(m_plain.data(), kArchiveBlockSize, got);
        } catch (const BackupIoError&) {
            break; // a file that stops reading ends where it stopped
        }
        if (got <= 0)
            break;
        WriteDataBlock(got);
        if (m_abort || m_writeFailed)
            break;
        advance(got, true);
    }
    file.Close();
    // The end record is needed even after a read that stopped early: the restore gives a file its
    // name only here and rejects a new file header while one is still open.
    writeRecord(atEndOfFile, nullptr, 0);
}

// Writes the same records as backupFile(), but from a callback whose length is not known in
// advance. A failure here sets m_sourceFailed, by which Backup() gives up the whole archive and
// not just this file.
void TUBackup::backupStream()
{
    const QString& name = m_stream.name;
    m_fileAtWork = name;
    WriteLog(QStringLiteral("backup ") + name);
    fire(OnNextFile);
    if (m_reporter)
        m_reporter->setText(name);
    const auto stored = toWindows1252(name);
    if (!stored || stored->size() > kTextField - 1) {
        m_sourceFailed = true;
        return;
    }

    // The date is not known before the file is complete; it and the header's CRC are written
    // into this record at the end (patchVolume).
    putHeaderText(m_streamHeader, name);
    m_streamHeader[256] = m_platform->attributes(name);
    putInt32(m_streamHeader + 257, DateTimeToDos(m_platform->now()));
    putInt32(m_streamHeader + kFileHeaderSize, BackupCrc32(m_streamHeader, kFileHeaderSize));
    // Has to run before the record is written, so that the offset points at its tag. On diskettes
    // the offset stays -1 and the header keeps the time of the start, because an earlier disk may
    // no longer be in the drive.
    if (m_volume && !isDisk()) {
        m_streamHeaderVolume = m_diskNo;
        m_streamHeaderOffset = m_volume->written();
    }
    writeRecord(atCheckedFileHeader, m_streamHeader, kCheckedFileHeaderSize);

    bool end = false;
    while (!end) {
        // Whole blocks, as a file on the disk gives them: a pipe hands over what it has.
        int got = 0;
        // read() gives a byte count, 0 at the end and a negative number on failure. Bytes gathered
        // before the end still form a last, shorter block. An empty one is not written, since the
        // restore accepts only plain lengths of at least 1.
        while (got < kArchiveBlockSize) {
            const int n = m_stream.read(m_plain.data() + got, kArchiveBlockSize - got);
            if (n < 0) {
                m_sourceFailed = true;
                return;
            }
            if (n == 0) {
                end = true;
                break;
            }
            got += n;
        }
        if (got == 0)
            break;
        m_streamed += got;
        WriteDataBlock(got);
        if (m_abort || m_writeFailed)
            return;
        advance(got, true);
    }
    writeRecord(atEndOfFile, nullptr, 0);
}

// ReadWrite does not truncate, so the bytes are replaced in place. Backup() calls this after
// closeVolume(), because until then the record may still sit in the buffer of the volume.
bool TUBackup::patchVolume(int volume, std::int64_t offset, const std::uint8_t* data, int n)
{
    QFile f(volumeName(volume));
    return f.open(QIODevice::ReadWrite) && f.seek(offset) && f.write(reinterpret_cast<const char*>(data), n) == n && f.flush();
}

void TUBackup::WriteDataBlock(int n)
{
    // The CRC is taken over the plain bytes, so on restore it checks the unpacking as well as the
    // stored data.
    const std::uint32_t crc = BackupCrc32(m_plain.data(), n);
    int stored = n;
    bool coded = false;
    if (m_compression) {
        const int length = PackBlock(m_plain.data(), n, m_coded.data(), m_work);
        // The packed form is used only when it is shorter; otherwise the block is stored as it is
        // with the flag 0. A negative length from PackBlock() has the same effect.
        if (length >= 0 && length < n) {
            coded = true;
            stored = length;
        }
    }

    if (!m_volume)
        return;
    // A block is not split across volumes; the change comes before it. With 1000000 bytes of room
    // and 990000 written, 10000 are left, and a block of 6000 needs 6000 + 4110 = 10110, so it
    // goes to the next volume.
    if (m_freeSpace - m_volume->written() < std::int64_t(stored) + kVolumeReserve) {
        closeVolume();
        if (m_abort || m_writeFailed || !OpenNextVolume())
            return;
    }

    // Tag at 0, coded flag at 4, a zero at 5, CRC at 6, stored length at 10 and plain length at
    // 14. readDataBlock() has already consumed the tag, so its offsets are smaller by 4.
    std::uint8_t header[4 + kBlockHeaderSize] = {};
    putInt32(header, atDataBlock);
    header[4] = coded ? 1 : 0;
    putInt32(header + 6, crc);
    putInt32(header + 10, stored);
    putInt32(header + 14, n);
    if (writeBytes(header, sizeof header))
        writeBytes(coded ? m_coded.data() : m_plain.data(), stored);
}

void TUBackup::writeArchiveHeader()
{
    // This is where the first volume is opened. If the user cancels the disk request, m_volume
    // stays null and the writes that follow do nothing.
    if (!m_volume && !OpenNextVolume())
        return;
    std::uint8_t header[kArchiveHeaderSize];
    putHeaderText(header, m_description);
    const double created = toDelphiDateTime(m_platform->now());
    std::memcpy(header + 256, &created, 8); // little-endian IEEE double, as the format is
    putInt32(header + 264, std::min(m_total, kMaxHeaderTotal));
    writeRecord(atArchiveHeader, header, kArchiveHeaderSize);
}

bool TUBackup::writeRecord(ArchiveTag tag, const std::uint8_t* body, int n)
{
    std::uint8_t t[4];
    putInt32(t, tag);
    return writeBytes(t, 4) && (n == 0 || writeBytes(body, n));
}

// After the first failure nothing more is written, so callers may run on through their records
// without testing each result; their loops end on m_writeFailed.
bool TUBackup::writeBytes(const std::uint8_t* data, int n)
{
    if (!m_volume || m_writeFailed)
        return false;
    int written = 0;
    m_volume->WriteBlock(data, n, written);
    if (written < n) {
        reportWriteFailure();
        return false;
    }
    return true;
}

// Sets the flag before showing the message and returns at once on later calls, so one run reports
// a write failure a single time.
void TUBackup::reportWriteFailure()
{
    if (m_writeFailed)
        return;
    m_writeFailed = true;
    MsgDlg(QStringLiteral("Internal Diskwrite error (unexpected end of file)"), mtError, 0, mbOK);
}

void TUBackup::closeVolume()
{
    if (!m_volume)
        return;
    // Closing can fail as well, since buffered bytes may be written only then, and that counts as
    // a write failure. The volume object is dropped either way.
    if (!m_volume->Close())
        reportWriteFailure();
    m_volume.reset();
}

// An OnNextDisk handler takes the place of the dialog altogether. Without one, the first disk uses
// text 5, or 7 when it will be formatted, and later disks use 1 or 6; any answer but OK sets
// m_abort.
void TUBackup::AskForDisk(int volume)
{
    if (OnNextDisk) {
        OnNextDisk(*this);
        return;
    }
    const bool formatting = m_run == Run::Backup && m_formatDisk && isDisk();
    const int kind = volume == 1 ? (formatting ? 7 : 5) : (formatting ? 6 : 1);
    if (MsgDlg(fillIn(kind, m_language, QString::number(volume)), mtConfirmation, 0, mbOKCancel) != mrOk)
        m_abort = true;
}

// Returns false when the user cancels a disk request; a fixed folder that cannot be created throws
// instead, because asking again would not change it. The volume number is raised first, since the
// request and the file name both use it.
bool TUBackup::OpenNextVolume()
{
    ++m_diskNo;
    if (isDisk()) {
        AskForDisk(m_diskNo);
        if (m_formatDisk && OnStartFormat)
            OnStartFormat(*this);
        if (m_abort)
            return false;
    }
    // The folder is made (for the owner only) when it is missing; a diskette that cannot take it
    // is asked for again.
    for (;;) {
        if (QDir(m_backupOn).exists() || makeOwnerOnlyFolder(m_backupOn))
            break;
        if (!isDisk())
            throw BackupIoError(m_backupOn, EACCES);
        AskForDisk(m_diskNo);
        if (m_abort)
            return false;
    }
    // Only a diskette is emptied; in a fixed folder other files are left alone whatever
    // m_overwrite says.
    if (isDisk() && m_overwrite && !IsFolderEmpty(m_backupOn))
        ClearFolder(m_backupOn);

    m_freeSpace = m_platform->freeSpace(m_backupOn);
    // A fixed drive that reports 300000 bytes is planned with 5000000. With a value close to 0,
    // WriteDataBlock() would see too little room before each block and open a volume for every one
    // of them.
    if (!isDisk() && m_freeSpace < kFixedMinimumFree)
        m_freeSpace = kFixedAssumedFree;

    auto volume = std::make_unique<TBufferedFile>(volumeName(m_diskNo));
    // The archive holds the databases: it is private from its creation on.
    volume->OpenWrite(true);
    // Assigned only after OpenWrite() has returned, so an exception there leaves m_volume null and
    // not half opened.
    m_volume = std::move(volume);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Restore

int TUBackup::Restore()
{
    // m_filesInArchive is left out of this reset on purpose of use: in a selective restore it
    // holds the names the caller wants, and readFileHeader() looks them up there.
    m_abort = false;
    m_writeFailed = false;
    m_total = 0;
    m_done = 0;
    m_percent = 0;
    m_lastPercent = 9999;
    m_reportedPercent = 0;
    m_diskNo = 1;
    m_answer = TAnswer::Yes;
    m_run = Run::Restore;
    m_startTime = m_platform->now();
    m_headerSeen = false;
    m_complete = false;
    m_refused.clear();
    m_damaged.clear();
    struct RunEnd
    {
        TUBackup* self;
        ~RunEnd()
        {
            // A file not finished by its end record never takes its name.
            self->discardFile();
            self->m_run = Run::None;
        }
    } runEnd{this};

    StartLog();
    WriteLog(QString(48, u'*'));
    WriteLog(QStringLiteral("    Restore started ") + logStamp(m_startTime));
    WriteLog(QString());

    m_restoreTo = asFolder(m_restoreTo);
    m_backupOn = asFolder(m_backupOn);
    // RestoreTo stays what the caller set: a stored path must lie inside it.
    if (m_restoreTo.isEmpty())
        m_restoreTo = m_backupOn;
    if (m_reporter)
        m_reporter->setStep(1);

    // The unfinished file is removed before any message appears. An abort then overrides the
    // result of the reading, and the lists of damaged and refused files are reported only for an
    // archive that was read through.
    int result = restoreVolumes();
    discardFile();
    if (m_abort)
        result = brCancelled;
    if (result == brDone && !m_damaged.isEmpty()) {
        result = brFilesDamaged;
        QStringList shown;
        for (QString name : m_damaged.mid(0, 10)) {
            // A damaged header can hold any bytes as its name, so control characters are replaced
            // before the name is shown.
            for (QChar& c : name)
                if (c.unicode() < 0x20)
                    c = u'?';
            shown << name;
        }
        QString names = shown.join(u'\n');
        if (m_damaged.size() > 10)
            names += QStringLiteral("\n… und %1 weitere").arg(m_damaged.size() - 10);
        MsgDlg(QStringLiteral("Die Angaben dieser Dateien sind in der Sicherung beschädigt (Prüfsumme falsch). Sie wurden "
                              "nicht wiederhergestellt, vorhandene Dateien blieben unverändert:\n\n%1")
                   .arg(names),
               mtWarning, 0, mbOK);
    }
    if ((result == brDone || result == brFilesDamaged) && !m_refused.isEmpty()) {
        if (result == brDone)
            result = brFilesRefused;
        QString names = m_refused.mid(0, 10).join(u'\n');
        if (m_refused.size() > 10)
            names += QStringLiteral("\n… und %1 weitere").arg(m_refused.size() - 10);
        MsgDlg(QStringLiteral("Diese Dateien der Sicherung liegen außerhalb des Zielordners %1 und wurden nicht "
                              "wiederhergestellt:\n\n%2")
                   .arg(m_restoreTo, names),
               mtWarning, 0, mbOK);
    }
    WriteLog(QString());
    WriteLog(QStringLiteral("   Restore ended ") + logStamp(m_platform->now()));
    WriteLog(QString(55, u'*'));
    return result;
}

// Reads volume after volume until the end-of-archive record sets m_complete; reaching the end of a
// volume alone only leads to the next number. For diskettes the request is repeated until the disk
// holds the expected file or the user cancels.
int TUBackup::restoreVolumes()
{
    int result = brDone;
    while (!m_complete && !m_abort && result == brDone) {
        const QString name = volumeName(m_diskNo);
        if (isDisk()) {
            do
                AskForDisk(m_diskNo);
            while (!m_abort && !QFileInfo::exists(name));
            if (m_abort)
                break;
        } else if (m_diskNo > 1 && !QFileInfo::exists(name)) {
            // The archive stops before its end record: it is cut short.
            return brShortRecord;
        }
        TBufferedFile volume(name);
        volume.OpenRead();
        result = readVolume(volume);
        volume.Close();
        ++m_diskNo;
    }
    return result;
}

int TUBackup::readExact(TBufferedFile& file, std::uint8_t* buffer, int n)
{
    int got = 0;
    file.ReadBlock(buffer, n, got);
    return got;
}

// Runs through the records of one volume. Its state lives in members and not here, since a file
// begun on one volume may go on in the next: m_headerSeen tells that the archive header was read,
// and m_file is set between a file header and its end record.
int TUBackup::readVolume(TBufferedFile& volume)
{
    while (!volume.AtEnd()) {
        std::uint8_t tagBytes[4];
        if (readExact(volume, tagBytes, 4) < 4)
            return brShortRecord;
        const std::int32_t tag = getInt32(tagBytes);
        switch (tag) {
        case atArchiveHeader: {
            std::uint8_t header[kArchiveHeaderSize];
            if (readExact(volume, header, kArchiveHeaderSize) < kArchiveHeaderSize)
                return brShortRecord;
            m_total = std::max<std::int32_t>(0, getInt32(header + 264));
            m_headerSeen = true;
            break;
        }
        case atShortFileHeader:
        case atFileHeader:
        case atCheckedFileHeader: {
            const int result = readFileHeader(volume, ArchiveTag(tag));
            if (result != brDone || m_abort)
                return result;
            break;
        }
        case atDataBlock: {
            // m_file is also set for a skipped file, so null means that the block belongs to no
            // file header at all.
            if (!m_file)
                return brBadRecord;
            const int result = readDataBlock(volume);
            if (result != brDone)
                return result;
            break;
        }
        case atEndOfFile:
            if (!m_file)
                return brBadRecord;
            finishFile();
            break;
        case atEndOfArchive:
            if (!m_headerSeen)
                return brBadRecord;
            m_complete = true;
            fire(OnReady);
            break;
        // The list is not needed for restoring, but its 256 bytes have to be read to reach the
        // next tag.
        case atFileListEntry: {
            std::uint8_t entry[kTextField];
            if (readExact(volume, entry, kTextField) < kTextField)
                return brShortRecord;
            break;
        }
        default:
            return brBadRecord;
        }
    }
    return brDone;
}

// Turns a stored name into the path to write, or into an empty string when the file must be
// refused. With "/daten/" as target, "C:\alt\a.fdb" becomes "/daten/a.fdb" if the restore is
// redirected, which keeps only the last part. Otherwise the path must begin with the target
// folder, so the same name is refused, as is "/daten/../a.fdb" for its "..".
QString TUBackup::safeTarget(const QString& storedName) const
{
    if (storedName.isEmpty())
        return QString();
    for (const QChar c : storedName)
        if (c.unicode() < 0x20)
            return QString();
    QString path = storedName;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/');
    if (m_redirectRestore) {
        const QString bare = parts.last();
        if (bare.isEmpty() || bare == u"." || bare == u"..")
            return QString();
        return m_restoreTo + bare;
    }
    for (const QString& part : parts)
        if (part == u"." || part == u"..")
            return QString();
    if (!path.startsWith(m_restoreTo) || path.size() == m_restoreTo.size() || path.endsWith(u'/'))
        return QString();
    return path;
}

int TUBackup::readFileHeader(TBufferedFile& volume, ArchiveTag tag)
{
    // A file header while a file is still open means the earlier file lost its end record.
    if (!m_headerSeen || m_file)
        return brBadRecord;
    // The short header is just the 256-byte name. The buffer has the largest size and starts as
    // zeros, so the attribute and date read below are 0 for it.
    const int size = tag == atCheckedFileHeader ? kCheckedFileHeaderSize : tag == atFileHeader ? kFileHeaderSize : kTextField;
    std::uint8_t header[kCheckedFileHeaderSize] = {};
    if (readExact(volume, header, size) < size)
        return brShortRecord;
    const QString stored = getText(header);

    auto file = std::make_unique<RestoreFile>();
    // A header that does not check names no file: its blocks are passed over and nothing is
    // written or replaced for it.
    if (tag == atCheckedFileHeader &&
        BackupCrc32(header, kFileHeaderSize) != std::uint32_t(getInt32(header + kFileHeaderSize))) {
        m_damaged.append(stored);
        WriteLog(QStringLiteral("damaged header ") + stored);
        // A RestoreFile without an open file marks the entry as skipped: readDataBlock() still
        // reads and checks its blocks, and finishFile() does nothing for it.
        m_file = std::move(file);
        return brDone;
    }
    file->longHeader = tag != atShortFileHeader;
    file->attributes = header[256];
    file->dosDateTime = std::uint32_t(getInt32(header + 257));

    m_fileAtWork = stored;
    fire(OnNextFile);
    if (m_reporter)
        m_reporter->setText(stored);

    bool skip = m_selectiveRestore && !m_filesInArchive.contains(stored, Qt::CaseInsensitive);
    if (!skip) {
        const QString target = safeTarget(stored);
        if (target.isEmpty()) {
            m_refused.append(stored);
            skip = true;
        } else {
            m_fileAtWork = target;
            file->target = target;
        }
    }
    // All is remembered in m_answer and silences the question for the rest of the run, while Yes
    // and No apply to this file only. A handler gives its decision through m_answer and may abort,
    // in which case no file is opened.
    if (!skip && QFileInfo::exists(file->target) && !m_overwrite && m_answer != TAnswer::All) {
        if (OnOverwriteFile) {
            OnOverwriteFile(*this);
            if (m_abort)
                return brDone;
            skip = m_answer == TAnswer::No;
        } else {
            const int answer = MsgDlg(fillIn(3, m_language, file->target), mtConfirmation, 0, mbYes | mbNo | mbAll);
            if (answer == mrYes)
                m_answer = TAnswer::Yes;
            else if (answer == mrAll)
                m_answer = TAnswer::All;
            else
                skip = true;
        }
    }
    if (skip) {
        WriteLog(QStringLiteral("skipped ") + stored);
        m_file = std::move(file);
        return brDone;
    }

    // The folders of the stored path are made one by one below the target folder; a link met on
    // the way (one that was there already) could lead out of it, so the file is refused.
    QDir().mkpath(m_restoreTo);
    const QString folder = QFileInfo(file->target).path();
    QString made = m_restoreTo;
    bool inside = QFileInfo(m_restoreTo).isDir();
    // For the target "/daten/" and the file "/daten/a/b/x.fdb", the parts are "a" and "b", tested
    // and made as "/daten/a" and then "/daten/a/b". A file directly in the target has no parts and
    // skips the loop.
    for (const QString& part : folder.mid(m_restoreTo.size()).split(u'/', Qt::SkipEmptyParts)) {
        if (!inside)
            break;
        made += part;
        const QFileInfo info(made);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            inside = false;
        else if (!info.exists() && !QDir().mkdir(made))
            throw BackupIoError(made, errno ? errno : EACCES);
        made += u'/';
    }
    if (!inside) {
        m_refused.append(stored);
        WriteLog(QStringLiteral("skipped ") + stored);
        file->target.clear();
        m_file = std::move(file);
        return brDone;
    }

    // The temporary file lies in the folder of its target, so the final rename stays within one
    // file system. Automatic removal is off because this object goes away at the end of the method
    // while the file is still to be filled.
    QTemporaryFile temporary(folder + QStringLiteral("/.kovaro-restore-XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open())
        throw BackupIoError(file->target, errno ? errno : EACCES);
    file->temporary = temporary.fileName();
    temporary.close();
    file->file = std::make_unique<TBufferedFile>(file->temporary);
    // Handed to m_file before OpenWrite(), so that discardFile() finds and removes the temporary
    // file if opening throws.
    m_file = std::move(file);
    m_file->file->OpenWrite();
    WriteLog(QStringLiteral("restore ") + stored);
    return brDone;
}

int TUBackup::readDataBlock(TBufferedFile& volume)
{
    std::uint8_t header[kBlockHeaderSize];
    if (readExact(volume, header, kBlockHeaderSize) < kBlockHeaderSize)
        return brShortRecord;
    const bool coded = header[0] == 1;
    const std::uint32_t crc = std::uint32_t(getInt32(header + 2));
    const std::int32_t stored = getInt32(header + 6);
    const std::int32_t plainLength = getInt32(header + 10);
    // These lengths come from the archive and decide how much is read into the buffers, so they
    // are checked before the first read that uses them.
    if (stored < 0 || stored > kMaxCodedLength || plainLength < 1 || plainLength > kArchiveBlockSize)
        return brShortRecord;
    std::uint8_t* const target = coded ? m_coded.data() : m_plain.data();
    if (readExact(volume, target, stored) < stored)
        return brShortRecord;
    // A plain block must have equal stored and plain lengths, and a coded one must unpack to
    // exactly the length it declares; anything else ends the restore before a byte is written to
    // the file.
    const int length =
        coded ? UnpackBlock(m_coded.data(), stored, m_plain.data(), kArchiveBlockSize, m_work.rle.data()) : stored;
    if (length != plainLength)
        return brShortRecord;
    if (BackupCrc32(m_plain.data(), length) != crc)
        return brBadCrc;
    if (m_file->file) {
        int written = 0;
        m_file->file->WriteBlock(m_plain.data(), length, written);
        if (written < length)
            throw BackupIoError(m_file->target, m_file->file->writeError());
    }
    // Skipped files are counted too, because the total in the archive header includes them and the
    // bar would otherwise stop short.
    advance(plainLength, false);
    return brDone;
}

// Taking the file out of m_file first marks it as closed for the next record. From here
// discardFile() no longer knows it, so each failure below removes the temporary file itself.
void TUBackup::finishFile()
{
    std::unique_ptr<RestoreFile> file = std::move(m_file);
    if (!file->file)
        return;
    if (!file->file->Close()) {
        const int error = file->file->writeError();
        QFile::remove(file->temporary);
        throw BackupIoError(file->target, error);
    }
    // The date is set on the temporary file, so the target already has it when it appears; the
    // attributes follow after the rename.
    if (file->longHeader)
        SetFileDateDos(file->temporary, file->dosDateTime);
    // rename() replaces an existing target in one step, so the old file stays intact until the new
    // one is complete. errno is saved before the removal, which could change it.
    if (std::rename(QFile::encodeName(file->temporary).constData(), QFile::encodeName(file->target).constData()) != 0) {
        const int error = errno;
        QFile::remove(file->temporary);
        throw BackupIoError(file->target, error);
    }
    if (file->longHeader)
        m_platform->setAttributes(file->target, file->attributes);
}

// Drops a file whose end record did not arrive. The buffered file is closed before its temporary
// file is removed, and the target is not touched. Calling it with no file open does nothing, so
// Restore(), its guard and the destructor can all do so.
void TUBackup::discardFile()
{
    if (!m_file)
        return;
    if (m_file->file) {
        m_file->file.reset();
        QFile::remove(m_file->temporary);
    }
    m_file.reset();
}

} // namespace kovaro
