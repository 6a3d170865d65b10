/*
 * Backs up and restores three kinds of content, told apart by `art`: 0 the main database with
 * lists and settings files, 1 the reports database, 2 a folder of documents. A database backup
 * runs as a pipeline: the gbak tool writes into a pipe, a stream object copies those bytes into a
 * local backup file and hands them on to the archive. A restore unpacks the archive into a
 * temporary folder, lets gbak rebuild the database from it and replaces the settings files last.
 * The program's own connection is dropped before gbak runs and opened again before the result is
 * shown, so the order of these steps matters.
 */
#include "exchange/datensicherung.h"

#include "exchange/ubackup.h"
#include "foundation/datenbank_angleichen.h"
#include "foundation/db/connection.h"
#include "foundation/db/gbak_lauf.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovaro {

namespace {

const QString kDasiSupport = QStringLiteral("Kontaktieren Sie den technischen Support. Siehe Hilfe-Info in Kovaro.");
// Section of the settings file that holds the last folder per kind; `OrdnerLesen` and
// `OrdnerSchreiben` have to agree on it.
const QString kDasiSektion = QStringLiteral("BACKUP");

// Any value other than 0 and 1 counts as documents, as in the other choices by `art` that end in a
// plain else.
QString dasiArtWort(int art)
{
    return art == 0 ? QStringLiteral("Daten") : art == 1 ? QStringLiteral("Berichte") : QStringLiteral("Nachweise");
}

// An empty folder stays empty. With a "/" added it would name the root folder, and the test for an
// empty target in `Sichern` could no longer catch it.
QString dasiMitSchraegstrich(QString ordner)
{
    if (!ordner.isEmpty() && !ordner.endsWith(u'/'))
        ordner += u'/';
    return ordner;
}

/// The prefix of a connection string ("localhost:", "host/3051:"; empty for a plain path).
QString dasiServerPraefix(const QString& datenbank)
{
    // A plain path may contain a colon further on: "/db/a:b.fdb" has no prefix.
    if (datenbank.startsWith(u'/'))
        return {};
    // The first colon ends the prefix, so "host/3051:/db/x.fdb" gives "host/3051:". Text without a
    // colon is taken as a path altogether.
    const qsizetype doppelpunkt = datenbank.indexOf(u':');
    return doppelpunkt < 0 ? QString() : datenbank.left(doppelpunkt + 1);
}

// The rest after the prefix: "localhost:/db/x.fdb" gives "/db/x.fdb". File operations need this
// form, while gbak and the connections take the full string.
QString dasiDateiPfad(const QString& datenbank)
{
    return datenbank.mid(dasiServerPraefix(datenbank).size());
}

/// A BackupIoError counts as the archive's write failure.
template <typename F>
int dasiArchivLauf(F&& lauf)
{
    try {
        return lauf();
    } catch (const BackupIoError&) {
        // Failed opens and reads throw the same type and so end in this code too. Other exceptions
        // pass through to the caller.
        return brWriteFailed;
    }
}

// Settings shared by both directions. `archivSichern` and `archivWiederherstellen` call this first
// on a fresh object and then add what differs: the file list and stream, or the redirection and
// the destination.
void dasiEinstellen(TUBackup& b)
{
    b.setCompression(true);
    b.setOverwrite(true);
    b.setLanguage(TLanguage::Deutsch);
    b.setAnswer(TAnswer::Yes);
    b.setExternFileList(false);
    b.setSelectiveRestore(false);
    b.setFormatDisk(false);
    b.setUseLogFile(TUseLogFile::NO_LOG);
    b.setBackupMode(TBackupMode::BM_Copy);
    b.setStopAtMissingFile(TStopAtMissingFile::Continue);
}

} // namespace

// --- Names, folders, checks -----------------------------------------------------------------------

SicherungsTexte Datensicherung::Texte(int art, const QString& titel, const QString& nachweisPfad)
{
    // The texts fill the result by position, so a change to their order or number has to be made
    // in all three cases alike.
    switch (art) {
    case 1:
        return {QStringLiteral("Berichte sichern"), QStringLiteral("&Berichtssicherung starten"),
                QStringLiteral("Berichte wiederherstellen"),
                QStringLiteral("Sie können alle Kovaro Berichte auf ein Laufwerk Ihrer Wahl sichern."),
                QStringLiteral("Sie können gesicherte %1 Berichte zurücksichern.").arg(titel),
                QStringLiteral("Dabei werden die aktuellen %1 Berichte überschrieben.").arg(titel)};
    // Where title and path stand in one text, the two-argument `arg` fills both in one pass; a
    // "%1" inside the path is then left as it is.
    case 2:
        return {QStringLiteral("Nachweise sichern"), QStringLiteral("&Nachweissicherung starten"),
                QStringLiteral("Nachweise wiederherstellen"),
                QStringLiteral("Sie können die Kovaro Nachweise aus dem voreingestellten Verzeichnis \"%1\" auf ein Laufwerk "
                               "Ihrer Wahl sichern.")
                    .arg(nachweisPfad),
                QStringLiteral("Sie können gesicherte %1 Nachweise zurücksichern.").arg(titel),
                QStringLiteral("Dabei werden die aktuellen %1 Nachweise im Verzeichnis \"%2\" überschrieben.").arg(titel, nachweisPfad)};
    default:
        return {QStringLiteral("Daten sichern"), QStringLiteral("&Datensicherung starten"), QStringLiteral("Daten wiederherstellen"),
                QStringLiteral("Sie können die aktuellen %1 Daten (Häuser, Wohnungen, Konten, Buchungen) auf ein Laufwerk Ihrer "
                               "Wahl sichern.")
                    .arg(titel),
                QStringLiteral("Sie können gesicherte %1 Daten zurücksichern.").arg(titel),
                QStringLiteral("Dabei werden die aktuellen %1 Daten überschrieben.").arg(titel)};
    }
}

// The time goes down to the minute: a start at 14:07 ends the name in "_Zeit_1407", and two runs
// within one minute get the same name. Each prefix contains, ignoring case, the mark that
// `ArchivNamePasst` looks for, so both must change together.
QString Datensicherung::ArchivBasisName(int art, const QDateTime& start)
{
    const QString vorsatz = art == 0 ? QStringLiteral("KOVARO2009vom")
                            : art == 1 ? QStringLiteral("BerichteKOVAROvom")
                                       : QStringLiteral("KOVARO2009NACHWEISEvom");
    return vorsatz + start.toString(QStringLiteral("yy-MM-dd")) + QStringLiteral("_Zeit_") + start.toString(QStringLiteral("HHmm"));
}

// Name of gbak's backup file inside the settings folder and inside the archive. Documents have
// none, so for them a path built from this is just the folder; code that deletes the file must
// leave kind 2 out.
QString Datensicherung::SicherungsDatei(int art)
{
    return art == 0 ? TMain_DM::BackupDatabaseFile : art == 1 ? QStringLiteral("berichte.fdg") : QString();
}

// The folders are joined as they are and must already end in "/". For both databases the first
// entry is the same path under which `gbakStrom` delivers the stream, so the two have to be built
// alike.
QStringList Datensicherung::ArchivInhalt(int art, const QString& settingsDir, const QString& nachweisPfad)
{
    switch (art) {
    case 0:
        return {settingsDir + SicherungsDatei(0), settingsDir + QStringLiteral("*.lst"), settingsDir + QStringLiteral("*.ini")};
    case 1:
        return {settingsDir + SicherungsDatei(1)};
    default:
        return {nachweisPfad + QStringLiteral("*.*")};
    }
}

// The filters offer the first volume, ".001". A restore takes this file and cuts the four
// characters off to get the archive's base name.
QString Datensicherung::Dateifilter(int art)
{
    switch (art) {
    case 1:
        return QStringLiteral("KOVARO Berichte (BerichteKOVARO*.001)|BerichteKOVARO*.001");
    case 2:
        return QStringLiteral("Kovaro 2009 Nachweissicherung|KOVARO2009NACHWEISE*.001");
    default:
        return QStringLiteral("Kovaro 2009 Datensicherung|Kovaro2009*.001");
    }
}

// The file name alone is tested, in upper case, so neither the folder nor the spelling matters:
// "/2009/berichte.001" does not pass for kind 0, because "2009" stands in the folder only. The
// content of the archive is not looked at here.
bool Datensicherung::ArchivNamePasst(int art, const QString& datei)
{
    const QString name = QFileInfo(datei).fileName().toUpper();
    const QString zeichen = art == 0 ? QStringLiteral("2009") : art == 1 ? QStringLiteral("BERICHTEKOVARO") : QStringLiteral("2009NACHWEISE");
    return name.contains(zeichen);
}

// Belongs to a refusal by `ArchivNamePasst`. File name and title go in with one `arg` call, so a
// "%2" in the name of the chosen file is not replaced by the title.
QString Datensicherung::NamensFehler(int art, const QString& datei, const QString& titel)
{
    switch (art) {
    case 1:
        return QStringLiteral("%1 ist keine gültige Kovaro Berichtssicherung. Wählen Sie eine Datei vom Typ BerichteKOVA*.001 aus.")
            .arg(datei);
    case 2:
        return QStringLiteral("%1 ist keine gültige %2 Nachweissicherung. Wählen Sie eine Datei vom Typ KOVARO2009NACHWEISE*.001 aus.")
            .arg(datei, titel);
    default:
        return QStringLiteral("%1 ist keine gültige %2 Datensicherung. Wählen Sie eine Datei vom Typ Kovaro2009*.001 aus.")
            .arg(datei, titel);
    }
}

// One key per kind, so a folder chosen for documents does not change the one offered for data.
QString Datensicherung::OrdnerSchluessel(int art)
{
    return art == 0 ? QStringLiteral("NACH") : art == 1 ? QStringLiteral("BNACH") : QStringLiteral("NNACH");
}

// "a:" and "B:\x" count, "C:" does not. The length is tested first because `at(1)` may not be
// called on a shorter text.
bool Datensicherung::IstDiskette(const QString& ziel)
{
    if (ziel.size() < 2 || ziel.at(1) != u':')
        return false;
    const QChar laufwerk = ziel.at(0).toUpper();
    return laufwerk == u'A' || laufwerk == u'B';
}

// Gives the stored folder with a trailing "/", or `standard` unchanged when nothing usable is
// stored. A folder on a removed stick is no directory at that moment and so falls back too; the
// stored entry itself stays.
QString Datensicherung::OrdnerLesen(const IniFile& ini, int art, const QString& standard)
{
    const QString ordner = ini.ReadString(kDasiSektion, OrdnerSchluessel(art), standard);
    // A diskette drive stored by an older installation is no folder here either.
    if (ordner.isEmpty() || IstDiskette(ordner) || !QFileInfo(ordner).isDir())
        return standard;
    return dasiMitSchraegstrich(ordner);
}

// Backup and restore write under the same key: the target of the one, the archive's folder of the
// other. Whichever ran last decides what `OrdnerLesen` finds.
void Datensicherung::OrdnerSchreiben(IniFile& ini, int art, const QString& ordner)
{
    ini.WriteString(kDasiSektion, OrdnerSchluessel(art), ordner);
}

// Writes a real file instead of asking for permissions, so a read-only or full file system is
// noticed as well. The process number in the name keeps two running programs apart.
bool Datensicherung::SchreibtestOk(const QString& ordner)
{
    // A name of its own that no program file has; O_EXCL never opens (or later removes) a file that
    // was there before.
    const QString pfad = dasiMitSchraegstrich(ordner) + QStringLiteral("kovaro-schreibtest-%1.tmp").arg(::getpid());
    const QByteArray name = QFile::encodeName(pfad);
    // If the name is taken, the open fails and the folder counts as not writable; the file found
    // there stays untouched.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    // 13 characters plus the closing zero byte. `sizeof` gives 14, so 1 is taken off to write the
    // text alone.
    static const char inhalt[] = "[START]\nOK=1\n";
    // A short write counts as failure: on a full disk the file can often still be created but
    // takes no content. The result is kept until the file is closed and removed, so it goes away
    // in both cases.
    const bool geschrieben = ::write(fd, inhalt, sizeof inhalt - 1) == ssize_t(sizeof inhalt - 1);
    ::close(fd);
    ::unlink(name.constData());
    return geschrieben;
}

// True with an installation in the program folder, or with a database named by a plain path.
// "localhost:/db/x.fdb" has a prefix and therefore needs the installation to count as local; an
// empty name proves nothing by itself.
bool Datensicherung::AufDiesemPc(const QString& progDir, const QString& datenbank)
{
    return Installation::exists(progDir) || (!datenbank.isEmpty() && dasiServerPraefix(datenbank).isEmpty());
}

QString DasiEintrag::ort() const
{
    // The workstation first: a narrow column cuts the end of the text.
    return rechner.isEmpty() ? pfad : QStringLiteral("Arbeitsplatz %1: %2").arg(rechner, pfad);
}

// Reads the entries of one kind, newest first, and splits off the workstation's name that
// `HistorieAnhaengen` put before the path.
QList<DasiEintrag> Datensicherung::Historie(db::Connection& conn, int art)
{
    QList<DasiEintrag> liste;
    db::Query q(conn, QStringLiteral("select DATUM_ZEIT, PFAD, DATEN from DASI_HISTORY where DATEN=:IDATEN order by DATUM_ZEIT DESC"));
    q.bind("IDATEN", art);
    for (q.exec(); q.next();) {
        // Filled by position: time, path, kind, and an empty workstation name that stays empty
        // unless the split below finds one.
        DasiEintrag e{q.asDateTime(QStringLiteral("DATUM_ZEIT")), q.asString(QStringLiteral("PFAD")), int(q.asInt(QStringLiteral("DATEN"))), {}};
        // "rechner:/pfad": a path of this platform begins with its "/", a workstation's name before
        // it has none (the drive letters of older rows are followed by a backslash).
        const qsizetype trenner = e.pfad.indexOf(QStringLiteral(":/"));
        // In "pc7:/home/a.001" the mark is at 3 and the text before it holds no slash or
        // backslash, so "pc7" is a workstation. A position of 1 would be a drive letter as in
        // "C:/x" and is left alone, so a name of one character is not recognised.
        if (!e.pfad.startsWith(u'/') && trenner > 1 && !e.pfad.left(trenner).contains(u'/') && !e.pfad.left(trenner).contains(u'\\')) {
            e.rechner = e.pfad.left(trenner);
            // Skips the colon alone: from "pc7:/home/a.001" the part from position 4 on,
            // "/home/a.001", remains with its leading "/".
            e.pfad = e.pfad.mid(trenner + 1);
        }
        liste.append(e);
    }
    return liste;
}

// Counterpart of `Historie`: name and path share one column, joined by a colon. The path has to
// begin with "/", otherwise the name is not found again on reading.
void Datensicherung::HistorieAnhaengen(db::Connection& conn, const DasiEintrag& eintrag)
{
    db::Query q(conn, QStringLiteral("insert into DASI_HISTORY (DATUM_ZEIT, PFAD, DATEN) values (:DATUM_ZEIT, :PFAD, :DATEN)"));
    const QString pfad = eintrag.rechner.isEmpty() ? eintrag.pfad : eintrag.rechner + u':' + eintrag.pfad;
    q.bind("DATUM_ZEIT", eintrag.datumZeit).bind("PFAD", pfad).bind("DATEN", eintrag.daten).exec();
    // Commits the row and whatever else is pending in this transaction, and keeps the transaction
    // usable afterwards.
    conn.commitRetaining();
}

// Negative input gives 30, 0 gives 1, and a positive number is kept: -5 becomes 30, 7 stays 7. The
// result is thus at least 1.
int Datensicherung::ErinnerungsTage(int eingabe)
{
    return eingabe < 0 ? 30 : eingabe == 0 ? 1 : eingabe;
}

// Writes only a changed value, so merely opening and closing the dialog does not put a default
// into the settings file. The number is stored as given, without passing through
// `ErinnerungsTage`.
void Datensicherung::ErinnerungsTageSpeichern(IniFile& ini, int beimOeffnen, int neu)
{
    if (neu != beimOeffnen)
        ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("BackupTage"), neu);
}

// --- The runs ---------------------------------------------------------------------------------------

DatensicherungLauf::DatensicherungLauf(DatensicherungUmgebung umgebung) : m_u(std::move(umgebung)) {}

// Decides which unpacked files a data restore moves into the settings folder. It covers the two
// patterns that `ArchivInhalt` packs for kind 0 besides the backup file; a further pattern there
// needs its ending here. Case is ignored.
bool DatensicherungLauf::IstEinstellungsdatei(const QString& name)
{
    const QString n = name.toLower();
    return n.endsWith(QStringLiteral(".lst")) || n.endsWith(QStringLiteral(".ini"));
}

// Name for a database that gbak is still writing. It may be incomplete at any time, which is why
// `ResteEntfernen` deletes it without a further condition. Being in the database's own folder, it
// can later be renamed without copying.
QString DatensicherungLauf::NeueDatei(const QString& datei)
{
    return datei + QStringLiteral("_wiederherstellung");
}

// Name under which the previous database stays after a successful restore. It is added directly:
// "x.fdb" becomes "x.fdbvor_restore". `ResteEntfernen` does not touch it.
QString DatensicherungLauf::SicherheitsKopie(const QString& datei)
{
    return datei + QStringLiteral("vor_restore");
}

// Name for a rebuilt database that has passed its checks but has not yet taken the database's
// place. The difference from `NeueDatei` matters after a break: this file is whole, the other may
// not be.
QString DatensicherungLauf::FertigeDatei(const QString& datei)
{
    return datei + QStringLiteral("_wiederhergestellt");
}

namespace {

/// The folder of a restore holds this file locked for the whole run; the lock ends with the process.
QString laufSperrDatei(const QString& ordner)
{
    return dasiMitSchraegstrich(ordner) + QStringLiteral("lauf.sperre");
}

/// Locks the folder's file for the run; -1 when that fails (the run goes on without).
int laufSperren(const QString& ordner)
{
    // The close-on-exec flag keeps gbak, started during the run, from inheriting the descriptor. A
    // child still holding it would keep the lock alive after this process has ended.
    const int fd = ::open(QFile::encodeName(laufSperrDatei(ordner)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        // Another holder of the lock is treated like a failed open. The caller has to keep a valid
        // descriptor open, since closing it gives up the lock.
        return -1;
    }
    return fd;
}

// Tries a shared lock, which is refused while a restore holds the exclusive one. A lock obtained
// here ends again with the close. Other lock errors count as locked too, so in doubt nothing is
// deleted.
bool laufGesperrt(const QString& ordner)
{
    // Opened without creating: a folder lacking the file counts as not locked, and asking leaves
    // no trace in it.
    const int fd = ::open(QFile::encodeName(laufSperrDatei(ordner)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool gesperrt = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return gesperrt;
}

} // namespace

// Clears away what a broken restore left behind. `datenbanken` holds file paths, without the
// server prefix of a connection string.
void DatensicherungLauf::ResteEntfernen(const QString& settingsDir, const QStringList& datenbanken)
{
    const QDir ordner(settingsDir);
    const QStringList reste =
        ordner.entryList({QStringLiteral("wiederherstellung-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // All folders are asked before the first is deleted. One running restore stops the whole
    // clean-up, because the files beside the database carry no lock of their own and could belong
    // to it.
    for (const QString& name : reste)
        if (laufGesperrt(ordner.filePath(name)))
            return; // a restore is under way; its files are its own
    for (const QString& name : reste)
        QDir(ordner.filePath(name)).removeRecursively();
    // The unfinished file goes in any case. The finished one goes only while the database itself
    // exists; without it, this file may be the one complete copy at hand.
    for (const QString& datei : datenbanken) {
        QFile::remove(NeueDatei(datei));
        if (QFile::exists(datei))
            QFile::remove(FertigeDatei(datei));
    }
}

// The callback goes before the data module; with neither of them set nothing happens. `verbinden`
// chooses in the same way, so the two stay a pair.
void DatensicherungLauf::trennen()
{
    if (m_u.trennen)
        m_u.trennen();
    else if (m_u.dm)
        m_u.dm->Disconnect();
}

void DatensicherungLauf::verbinden()
{
    // A failure is shown and not passed on, so the caller can finish its own messages. Whoever
    // needs the database afterwards must ask for the connection's state, as `Sichern` does before
    // the history entry.
    try {
        if (m_u.verbinden)
            m_u.verbinden();
        else if (m_u.dm)
            m_u.dm->Connect(m_u.datenbank);
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Verbindung zur Datenbank ") + m_u.datenbank + QStringLiteral(" nicht möglich.\n\n") +
                   QString::fromUtf8(e.what()),
               mtWarning, 0, mbOK);
    }
}

// An empty text clears the line; the runs use that when they end without a closing status.
void DatensicherungLauf::melden(const QString& text)
{
    if (m_u.status)
        m_u.status(text);
}

// The handlers hold `this`, which is fine because both callers keep the archive object as a local
// variable that ends before the run object does. Both callbacks may be unset.
void DatensicherungLauf::archivFortschritt(TUBackup& b)
{
    b.OnNextFile = [this](TUBackup& s) {
        if (m_u.datei)
            m_u.datei(s.FileAtWork());
    };
    b.OnPercent = [this](TUBackup& s) {
        if (m_u.prozent)
            m_u.prozent(s.Percent());
    };
}

// Builds the source from which the archive pulls gbak's output; each block read is also written to
// `sicherung`. `gbak` and `lauf` are held by reference and must outlive the archive run. `lauf` is
// filled when the source ends, which is how `Sichern` learns whether that point was reached.
BackupStream DatensicherungLauf::gbakStrom(db::GbakAusgabe& gbak, const QString& datenbank, const QString& sicherung,
                                           db::GbakLauf& lauf)
{
    // The previous data backup tells the size to expect, else the database file does (a backup
    // is smaller: the bar then ends early, never beyond its end).
    std::int64_t erwartet = 0;
    // By now `Sichern` has renamed the previous data backup, so its size is found under the "_alt"
    // name. Reports have no such file and go straight to the next step.
    if (QFileInfo(sicherung).fileName() == Datensicherung::SicherungsDatei(0))
        erwartet = QFileInfo(m_u.settingsDir + Datensicherung::AlteDatenSicherung).size();
    // A missing or empty previous backup leads here. On a workstation the server's path is usually
    // not found locally, and the expected size then remains 0.
    if (erwartet <= 0)
        erwartet = QFileInfo(dasiDateiPfad(datenbank)).size();
    // Shared because the reading function lives on after this method returns, and a QFile cannot
    // be copied into it.
    auto datei = std::make_shared<QFile>(sicherung);
    auto fertig = std::make_shared<bool>(false);
    BackupStream strom;
    strom.name = sicherung;
    strom.expectedSize = erwartet;
    // The copy holds the database: private from its creation on, also where an older copy stood.
    const int fd = ::open(QFile::encodeName(sicherung).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The mode given to `open` applies to a newly created file only; `fchmod` restricts one that
    // existed before. After a successful open the QFile owns the descriptor and closes it.
    if (fd < 0 || ::fchmod(fd, 0600) != 0 || !datei->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        // Closed by hand only if the QFile did not take the descriptor over; otherwise it would be
        // closed twice.
        if (fd >= 0 && !datei->isOpen())
            ::close(fd);
        // The failure is not reported at once but at the first read, so it takes the same way
        // through the archive as a failure of gbak. The tool is already running and is brought to
        // its end here.
        strom.read = [&gbak, &lauf](std::uint8_t*, int) {
            lauf = gbak.ende();
            return -1;
        };
        return strom;
    }
    strom.read = [this, &gbak, &lauf, datei, fertig](std::uint8_t* daten, int max) {
        // Once the source is over, a further read gives 0 and touches neither the tool nor the
        // closed file.
        if (*fertig)
            return 0;
        // Has to be asked before reading, as the count changes with the read. The status changes
        // with the first bytes that arrive, not with the start of the tool.
        const bool erste = gbak.gelesen() == 0;
        const int n = gbak.lesen(daten, max);
        if (erste && n > 0)
            melden(QStringLiteral("Datenbank wird gesichert. Bitte warten..."));
        // A block goes on to the archive only when the file took it whole. What falls through is
        // the end (n is 0), a pipe failure (n below 0) or a short write (n above 0).
        if (n > 0 && datei->write(reinterpret_cast<const char*>(daten), n) == n)
            return n;
        // The end of the tool's output, or a failure of the pipe or of the backup file.
        *fertig = true;
        lauf = gbak.ende();
        // QFile buffers, so a full disk may show only at the flush. With n other than 0 the end
        // was not a regular one, and the file counts as incomplete without flushing.
        const bool geschrieben = n == 0 && datei->flush() && datei->error() == QFileDevice::NoError;
        datei->close();
        // Success needs a complete file, exit code 0 and at least one byte. A tool that ends with
        // 0 but delivered nothing is a failure as well.
        if (!geschrieben || lauf.exitCode != 0 || gbak.gelesen() == 0)
            return -1;
        return 0;
    };
    return strom;
}

// Runs one archive and gives its code, 0 for success. For documents `strom` is empty and no
// streamed file is set.
int DatensicherungLauf::archivSichern(int art, const QString& ziel, const QString& basis, BackupStream strom)
{
    TUBackup b;
    dasiEinstellen(b);
    b.setFilesToBackup(Datensicherung::ArchivInhalt(art, m_u.settingsDir, m_u.nachweisPfad));
    if (strom.read)
        b.setStreamedFile(std::move(strom));
    b.setBackupOn(ziel);
    b.setArchiveBaseName(basis);
    archivFortschritt(b);
    return dasiArchivLauf([&] { return b.Backup(); });
}

// `quelle` is the path of the first volume and must end in a dot and three characters. With
// `umleiten` the files go to `nach` as a redirected restore; documents are restored without it,
// with their own folder as `nach`.
int DatensicherungLauf::archivWiederherstellen(const QString& quelle, const QString& nach, bool umleiten, QStringList* abgewiesen)
{
    const QFileInfo erste(quelle);
    TUBackup b;
    dasiEinstellen(b);
    b.setBackupOn(dasiMitSchraegstrich(erste.path()));
    // "x.001" gives "x": the four characters of the ending are cut off without being checked.
    b.setArchiveBaseName(erste.fileName().left(erste.fileName().size() - 4));
    b.setRedirectRestore(umleiten);
    b.setRestoreTo(nach);
    archivFortschritt(b);
    const int ergebnis = dasiArchivLauf([&] { return b.Restore(); });
    // Asked after the run whatever its code: since `dasiArchivLauf` turned a BackupIoError into a
    // number, the lists can still be read. A null pointer means that the caller does not want
    // them.
    if (abgewiesen)
        *abgewiesen = b.RefusedFiles() + b.DamagedFiles();
    return ergebnis;
}

// First come checks that change nothing lasting, then the work, then the entry in the history. The
// data module and `jetzt` must be set, since both are used without a test; most other callbacks
// may be missing.
SicherungsErgebnis DatensicherungLauf::Sichern(int art, const QString& zielEingabe)
{
    SicherungsErgebnis ergebnis;
    db::Connection& conn = m_u.dm->IBDatabase1;
    if (art == 0) {
        // The count includes this program's own connection, so 2 means one other user. The message
        // subtracts it: with 3 connections it speaks of 2 users.
        const int angemeldet = conn.attachmentCount();
        if (angemeldet >= 2) {
            MsgDlg(QStringLiteral("Es sind noch %1 Benutzer an die Kovaro Datenbank angeschlossen. Datensicherung nicht möglich. "
                                  "Stellen Sie sicher, dass alle Benutzer Kovaro geschlossen haben und rufen Sie die "
                                  "Datensicherung erneut auf.")
                       .arg(angemeldet - 1),
                   mtWarning, 0, mbOK);
            ergebnis.schliessen = true;
            return ergebnis;
        }
    }

    // The target: a folder that exists and takes a file. A drive letter names no drive on this
    // platform: a backup there would land in a folder "A:" beside the program while the user is
    // told of a diskette.
    QString ziel = zielEingabe;
    if (Datensicherung::IstDiskette(ziel)) {
        MsgDlg(QStringLiteral("Ein Diskettenlaufwerk %1: gibt es auf diesem Rechner nicht. Wählen Sie bitte einen Ordner als Ziel "
                              "der Sicherung, etwa auf einem eingesteckten USB-Stick.")
                   .arg(ziel.left(1).toUpper()),
               mtInformation, 0, mbOK);
        ergebnis.schliessen = true;
        return ergebnis;
    }
    // An empty input stays empty here and is refused by the next test.
    ziel = dasiMitSchraegstrich(ziel);
    if (ziel.isEmpty() || !QFileInfo(ziel).isDir()) {
        MsgDlg(QStringLiteral("In den Ordner %1 kann nicht geschrieben werden. Eine Sicherung in diesen Ordner ist nicht möglich.")
                   .arg(zielEingabe),
               mtInformation, 0, mbOK);
        ergebnis.schliessen = true;
        return ergebnis;
    }
    // That the folder exists says nothing about the right to write into it, hence this test in
    // addition.
    if (!Datensicherung::SchreibtestOk(ziel)) {
        MsgDlg(QStringLiteral("Sie haben keine Schreibrechte auf den Zielordner:\n\n%1\n\nBitte stellen Sie entweder die "
                              "erforderlichen Schreibrechte ein oder ändern Sie den Zielordner.")
                   .arg(zielEingabe),
               mtInformation, 0, mbOK);
        ergebnis.schliessen = true;
        return ergebnis;
    }

    // Checked before anything is saved: saving the selection commits the shared transaction, and
    // a refused backup commits nothing.
    if (conn.attachmentCount() > 1) {
        // This second count applies to every kind and also catches someone who connected since the
        // first. Unlike the refusals above it leaves `schliessen` as it was initialised.
        MsgDlg(QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank. Datensicherung nicht möglich. "
                              "Stellen Sie sicher, dass alle Benutzer Kovaro geschlossen haben."),
               mtInformation, 0, mbOK);
        return ergebnis;
    }
    if (m_u.auswahlSpeichern)
        m_u.auswahlSpeichern();
    // Taken once, so that the archive's name, the history entry and the date given to
    // `datenGesichert` agree even when the run passes midnight.
    const QDateTime start = m_u.jetzt();
    const QString basis = Datensicherung::ArchivBasisName(art, start);
    const QString sicherung = m_u.settingsDir + Datensicherung::SicherungsDatei(art);
    QString datenbank = m_u.datenbank;
    // This needs the open connection and therefore stands before `trennen()`. As it comes before
    // the backup too, the archive holds the database without these rows.
    if (art == 0) {
        m_u.dm->DeleteNullKeyRows();
    } else if (art == 1) {
        datenbank = TMain_DM::ReportDatabaseName(m_u.datenbank);
    }

    const QString alt = m_u.settingsDir + Datensicherung::AlteDatenSicherung;
    // The archive holds the tool's backup. The PC that holds the database keeps it beside, the
    // previous one as "_alt"; a workstation leaves no copy of the server's database among its
    // user's files.
    const auto werkzeugDateiEntfernen = qScopeGuard([&] {
        // Runs on each way out from here on, including the failures. Kind 2 is left out because
        // `sicherung` then names only the settings folder.
        if (!m_u.lokal && art != 2) {
            QFile::remove(sicherung);
            QFile::remove(alt);
        }
    });
    if (art == 0) {
        // Only now that the run goes ahead: the previous backup file is kept as "_alt".
        QFile::remove(alt);
        // QFile's rename does not replace an existing file, so the old "_alt" has to be gone
        // first. Without a current backup file nothing is left under either name.
        if (QFile::exists(sicherung))
            QFile::rename(sicherung, alt);
    }
    // From here on each return has to be preceded by `verbinden()`, or the program goes on without
    // its database.
    trennen();

    if (art != 2) {
        melden(QStringLiteral("Datenbank wird zum Sichern vorbereitet. Bitte warten..."));
        // Reports keep no "_alt" copy; the previous file is simply dropped before the new one is
        // written.
        if (art == 1)
            QFile::remove(sicherung);
        // The tool writes its backup into a pipe; the archive codes it as it comes and keeps it as
        // the tool's backup file as well, so the run takes about as long as the tool alone.
        db::GbakAusgabe gbak;
        // The target name "stdout" makes gbak write the backup to its standard output, from which
        // the pipe is fed. The password is handed over beside the argument list, not within it.
        const bool gestartet = gbak.starten(m_u.gbak,
                                            {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-t"), QStringLiteral("-user"),
                                             m_u.benutzer, datenbank, QStringLiteral("stdout")},
                                            m_u.benutzer, m_u.passwort);
        QString fehler;
        db::GbakLauf lauf;
        if (!gestartet) {
            fehler = QStringLiteral("Das Datenbanksicherungsprogramm GBAK.EXE konnte nicht gefunden werden. Eine Datensicherung "
                                    "wurde nicht durchgeführt. ") + kDasiSupport;
        } else {
            // `lauf` is still empty at this point and is filled by the stream during the call;
            // `gbak` and `lauf` stay in scope until the archive is done.
            ergebnis.archiv = archivSichern(art, ziel, basis, gbakStrom(gbak, datenbank, sicherung, lauf));
            // The source failed, not the archive: the code becomes -1 and `archivGelaufen` is not
            // set, so the caller can tell the two apart.
            if (ergebnis.archiv == brSourceFailed) {
                ergebnis.archiv = -1;
                // If the stream was not read to its end, the tool's result has not been fetched
                // yet and is collected now, before the exit code is looked at.
                if (!lauf.gestartet)
                    lauf = gbak.ende();
                // Exit code 0 is possible here too, for instance when gbak succeeded but the local
                // backup file could not be written. The message then shows no number.
                if (lauf.exitCode != 0)
                    fehler = QStringLiteral("Achtung: Die Datenbank konnte nicht gesichert werden (GBAK-Fehlercode %1). ").arg(lauf.exitCode) +
                             kDasiSupport;
                else
                    fehler = QStringLiteral("Achtung: Die Datenbank konnte nicht gesichert werden (GBAK-Fehler). ") + kDasiSupport;
            } else {
                // Says that the archive's run took place, not that it succeeded; its own failure
                // is in `archiv` and is reported further down.
                ergebnis.archivGelaufen = true;
                // An archive that stopped before the tool's end leaves a backup file cut short.
                if (!lauf.gestartet)
                    QFile::remove(sicherung);
            }
        }
        if (!fehler.isEmpty()) {
            // What the tool wrote is incomplete: it is not kept as the backup file.
            QFile::remove(sicherung);
            // Connected again before the message, so the program does not sit without a database
            // while the dialog waits.
            verbinden();
            melden(QString());
            if (lauf.gestartet && !lauf.ausgabe.isEmpty())
                fehler += QStringLiteral("\n\n") + lauf.ausgabe;
            MsgDlg(fehler, mtError, 0, mbOK);
            return ergebnis;
        }
    } else {
        // Documents need neither gbak nor a stream; the archive reads the folder itself.
        ergebnis.archivGelaufen = true;
        ergebnis.archiv = archivSichern(art, ziel, basis, {});
    }

    if (ergebnis.archiv == 0) {
        melden(QStringLiteral("Datensicherung abgeschlossen."));
        MsgDlg(QStringLiteral("Die %1 %2 wurden erfolgreich auf %3%4 gesichert.").arg(m_u.titel, dasiArtWort(art), ziel, basis),
               mtInformation, 0, mbOK);
        // Told for a successful data backup only; reports and documents do not count as one.
        if (art == 0 && m_u.datenGesichert)
            m_u.datenGesichert(start.date());
    } else {
        MsgDlg(QStringLiteral("Beim Sichern auf %1 sind Fehler aufgetreten.").arg(ziel), mtError, 0, mbOK);
    }
    {
        // The folder is stored after a failed archive as well. The braces end the settings object
        // before the connection is opened again.
        IniFile ini = kovaIni();
        Datensicherung::OrdnerSchreiben(ini, art, ziel);
    }
    verbinden();
    melden(QString());
    // The entry can be written only after reconnecting, so a data backup does not contain its own
    // entry. `verbinden` swallows its errors, hence the question whether there is a connection.
    if (ergebnis.archiv == 0 && conn.isConnected()) {
        try {
            // The path names the first volume. On the PC that holds the database the workstation
            // name stays empty, elsewhere it tells on whose disk the archive lies.
            Datensicherung::HistorieAnhaengen(
                conn, {start, ziel + basis + QStringLiteral(".001"), art, m_u.lokal ? QString() : QSysInfo::machineHostName()});
        } catch (const std::exception& e) {
            // A warning only: the archive is already complete, and the result stays a success.
            MsgDlg(QStringLiteral("Die Sicherung konnte nicht in die Liste eingetragen werden.\n\n") + QString::fromUtf8(e.what()),
                   mtWarning, 0, mbOK);
        }
    }
    // A failed archive leaves this false, in contrast to the refusals of the target folder, which
    // set it.
    ergebnis.schliessen = ergebnis.archiv == 0;
    return ergebnis;
}

// Question, other users, choice of file and name are settled first, and leaving at one of these
// points counts as `Abgebrochen`. `Fehler` is returned once unpacking has begun.
RestoreErgebnis DatensicherungLauf::Wiederherstellen(int art, const QString& gewaehlt)
{
    const QString titel = m_u.titel;
    const QString frage =
        art == 0 ? QStringLiteral("Warnung! Sie führen jetzt eine Wiederherstellung von %1 Daten durch. Dabei werden alle derzeit in "
                                  "%1 gespeicherten Daten durch die Daten der Sicherungskopie ersetzt. Wollen Sie fortfahren?")
                       .arg(titel)
        : art == 1 ? QStringLiteral("Warnung! Sie führen jetzt eine Wiederherstellung aller Kovaro Berichte durch. Dabei werden alle "
                                    "derzeit vorhandenen Berichte durch die Berichte der Sicherungskopie ersetzt. Wollen Sie fortfahren?")
                   : QStringLiteral("Warnung! Sie führen jetzt eine Wiederherstellung der Kovaro Nachweisdokumente durch. Dabei werden "
                                    "alle derzeit vorhandenen Nachweisdokumente im Ordner \"%1\" durch die Dokumente der "
                                    "Sicherungskopie überschrieben. Wollen Sie fortfahren?")
                         .arg(m_u.nachweisPfad);
    if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) != mrYes)
        return RestoreErgebnis::Abgebrochen;
    // The own connection is counted, so 2 means that someone else is connected. This holds for
    // documents as well.
    if (m_u.dm->IBDatabase1.attachmentCount() >= 2) {
        MsgDlg(QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank. Wiederherstellung nicht möglich. "
                              "Stellen Sie sicher, dass alle Benutzer Kovaro geschlossen haben."),
               mtInformation, 0, mbOK);
        return RestoreErgebnis::Abgebrochen;
    }
    // A path passed in goes first and no dialog is opened; without one the dialog decides, and an
    // empty answer cancels.
    QString datei = gewaehlt;
    if (datei.isEmpty() && m_u.dateiWaehlen)
        datei = m_u.dateiWaehlen();
    if (datei.isEmpty())
        return RestoreErgebnis::Abgebrochen;
    if (!Datensicherung::ArchivNamePasst(art, datei)) {
        MsgDlg(Datensicherung::NamensFehler(art, datei, titel), mtInformation, 0, mbOK);
        return RestoreErgebnis::Abgebrochen;
    }
    const QFileInfo erste(datei);
    const QString quelle = dasiMitSchraegstrich(erste.path());
    // "x.001" becomes "x"; `datenbankWiederherstellen` adds ".001" again to reach the first
    // volume.
    const QString basis = erste.fileName().left(erste.fileName().size() - 4);
    melden(QStringLiteral("Wiederherstellung läuft..."));

    // Documents are unpacked straight into their folder while the database stays connected. There
    // is no intermediate folder, so after a failure some documents may already be replaced; the
    // message lists those refused or damaged.
    if (art == 2) {
        QStringList abgewiesen;
        const int ergebnis = archivWiederherstellen(datei, dasiMitSchraegstrich(m_u.nachweisPfad), false, &abgewiesen);
        melden(QString());
        if (ergebnis != 0) {
            QString text = QStringLiteral("Beim Wiederherstellen aus dem Ordner %1 sind Fehler aufgetreten. Fehlercode %2.").arg(quelle).arg(ergebnis);
            if (!abgewiesen.isEmpty())
                text += QStringLiteral("\n\nNicht wiederhergestellt:\n") + abgewiesen.join(u'\n');
            MsgDlg(text, mtError, 0, mbOK);
            return RestoreErgebnis::Fehler;
        }
        MsgDlg(QStringLiteral("Die Dokumente wurden erfolgreich in das Verzeichnis \"%1\" wiederhergestellt").arg(m_u.nachweisPfad),
               mtInformation, 0, mbOK);
        return RestoreErgebnis::Fertig;
    }
    return datenbankWiederherstellen(art, quelle, basis);
}

// Until the database file is replaced, a failure leaves data and settings as they were. Settings
// files follow only after the database, so the two do not drift apart.
RestoreErgebnis DatensicherungLauf::datenbankWiederherstellen(int art, const QString& quelle, const QString& basis)
{
    const QString mainDb = m_u.datenbank;
    const QString datenbank = art == 0 ? mainDb : TMain_DM::ReportDatabaseName(mainDb);
    // Kept apart because file operations need the bare path and gbak the prefix: for
    // "localhost:/db/a.fdb" the tool gets "localhost:/db/a.fdb_wiederherstellung", while the
    // rename works on "/db/a.fdb_wiederherstellung".
    const QString praefix = dasiServerPraefix(datenbank);
    const QString dbDatei = dasiDateiPfad(datenbank);
    const QString support = kDasiSupport;
    trennen();
    // A workstation keeps its own copy, since a file of that name from the archive would replace
    // it later. The ending ".INI_" does not pass `IstEinstellungsdatei`, so the copy is not
    // overwritten that way. The old copy goes first because QFile's copy does not overwrite.
    if (!m_u.lokal && QFile::exists(m_u.settingsDir + QStringLiteral("WHPFAD.INI"))) {
        QFile::remove(m_u.settingsDir + QStringLiteral("WHPFAD.INI_"));
        QFile::copy(m_u.settingsDir + QStringLiteral("WHPFAD.INI"), m_u.settingsDir + QStringLiteral("WHPFAD.INI_"));
    }

    // The archive goes into a folder of its own: no settings file changes before the database is back.
    QTemporaryDir ablage(m_u.settingsDir + QStringLiteral("wiederherstellung-XXXXXX"));
    // The way out for failures from here on: reconnect, clear the status, show the text. It
    // returns `Fehler`, so callers can return its result directly. The temporary folder goes with
    // its object.
    auto fehlschlag = [&](const QString& text) {
        verbinden();
        melden(QString());
        MsgDlg(text, mtError, 0, mbOK);
        return RestoreErgebnis::Fehler;
    };
    if (!ablage.isValid())
        return fehlschlag(QStringLiteral("Beim Wiederherstellen aus dem Ordner %1 sind Fehler aufgetreten. Fehlercode %2.").arg(quelle).arg(int(brWriteFailed)));
    const QString ablageOrdner = ablage.path() + u'/';
    // Locked while this run lasts, so that a start meanwhile leaves the folder and the new file alone.
    const int sperre = laufSperren(ablageOrdner);
    // Closing the descriptor gives up the lock. The guard is declared after the temporary folder
    // and so ends before it on a failure; on success the folder is removed while still locked.
    const auto sperreLoesen = qScopeGuard([sperre] {
        if (sperre >= 0)
            ::close(sperre);
    });
    const int archiv = archivWiederherstellen(quelle + basis + QStringLiteral(".001"), ablageOrdner, true, nullptr);
    if (archiv != 0)
        return fehlschlag(QStringLiteral("Beim Wiederherstellen aus dem Ordner %1 sind Fehler aufgetreten. Fehlercode %2.").arg(quelle).arg(archiv));
    // The archive can be readable and yet hold another kind of content. Without the expected
    // backup file there is nothing to rebuild, and the run ends before a database is touched.
    const QString sicherung = ablageOrdner + Datensicherung::SicherungsDatei(art);
    if (!QFile::exists(sicherung))
        return fehlschlag(QStringLiteral("Beim Wiederherstellen aus dem Ordner %1 sind Fehler aufgetreten. Fehlercode %2.").arg(quelle).arg(int(brListFileMissing)));

    melden(QStringLiteral("Datenbank wird aktualisiert. Bitte warten..."));
    const QString fehltText = QStringLiteral("Das Datenbanksicherungsprogramm GBAK.EXE konnte nicht gefunden werden. Eine Wiederherstellung "
                                             "wurde nicht durchgeführt. ") + support;
    // Adds the tool's own output to the message when there is some, and leaves by `fehlschlag`.
    auto gbakFehler = [&](const db::GbakLauf& lauf, const QString& kopf) {
        QString text = kopf + support;
        if (!lauf.ausgabe.isEmpty())
            text += QStringLiteral("\n\n") + lauf.ausgabe;
        return fehlschlag(text);
    };

    if (!m_u.lokal) {
        // A workstation rebuilds the backup here first; only when that works is the server's file replaced.
        const QString probe = m_u.settingsDir + (art == 0 ? QStringLiteral("KOVARO2009.FDBlokal_") : QStringLiteral("BERICHTE.FDBlokal_"));
        // "-rep" replaces an existing target, so a trial file left from an earlier run does not
        // disturb; "-n" restores without the validity conditions. Only the result counts, the
        // trial file is deleted at once.
        const db::GbakLauf test = db::runGbak(m_u.gbak,
                                              {QStringLiteral("-rep"), QStringLiteral("-v"), QStringLiteral("-n"), QStringLiteral("-user"),
                                               m_u.benutzer, sicherung, probe},
                                              m_u.benutzer, m_u.passwort);
        QFile::remove(probe);
        // Asked before the exit code, which tells something only about a tool that was started.
        if (!test.gestartet)
            return fehlschlag(fehltText);
        if (test.exitCode != 0)
            return gbakFehler(test, QStringLiteral("Lokale Wiederherstellung von %1 konnte NICHT erfolgreich durchgeführt werden "
                                                   "[Fehlercode %2]. ").arg(basis).arg(test.exitCode));
        // The same call as the trial, now aimed at the server's database, which "-rep" overwrites.
        // It is reached only after the trial ended with 0.
        const db::GbakLauf lauf = db::runGbak(m_u.gbak,
                                              {QStringLiteral("-rep"), QStringLiteral("-v"), QStringLiteral("-n"), QStringLiteral("-user"),
                                               m_u.benutzer, sicherung, datenbank},
                                              m_u.benutzer, m_u.passwort);
        if (!lauf.gestartet)
            return fehlschlag(fehltText);
        if (lauf.exitCode != 0)
            return gbakFehler(lauf, QStringLiteral("Wiederherstellung von %1 konnte NICHT erfolgreich durchgeführt werden "
                                                   "[Fehlercode %2]. ").arg(basis).arg(lauf.exitCode));
        // Only the main database is brought to the current structure. The server's database is
        // already replaced here: a failure keeps the settings files from being taken over but does
        // not bring the old data back.
        if (art == 0) {
            try {
                db::Connection c;
                db::ConnectParams params(datenbank);
                params.user = m_u.benutzer;
                params.password = m_u.passwort;
                c.attach(params);
                DatenbankAngleichen(c, mainDb);
                c.detach();
            } catch (const std::exception& e) {
                return fehlschlag(QStringLiteral("Die wiederhergestellte Datenbank konnte nicht aktualisiert werden. ") + support +
                                  QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
            }
        }
    } else {
        // On this PC the tool writes a new file beside the database; it takes the database's place
        // only when it opens and (main database) is brought to the current structure.
        const QString neu = NeueDatei(dbDatei);
        // "-c" creates a database and refuses an existing file, so a leftover has to go first.
        QFile::remove(neu);
        const db::GbakLauf lauf = db::runGbak(m_u.gbak,
                                              {QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-n"), QStringLiteral("-user"),
                                               m_u.benutzer, sicherung, praefix + neu},
                                              m_u.benutzer, m_u.passwort);
        if (!lauf.gestartet)
            return fehlschlag(fehltText);
        const QString kopf = QStringLiteral("Wiederherstellung von %1 konnte NICHT erfolgreich durchgeführt werden [Fehlercode %2]. ")
                                 .arg(basis)
                                 .arg(lauf.exitCode);
        // An exit code of 0 is not enough: the file must be visible under the local path and must
        // open as a database. Until here the old database is untouched.
        if (lauf.exitCode != 0 || !QFile::exists(neu) || !db::opensAsDatabase(praefix + neu, m_u.benutzer, m_u.passwort)) {
            QFile::remove(neu);
            return gbakFehler(lauf, kopf);
        }
        // Done on the new file before the swap, so that a failed update costs only this file. The
        // connection is detached before the file is renamed.
        if (art == 0) {
            try {
                db::Connection c;
                db::ConnectParams params(praefix + neu);
                params.user = m_u.benutzer;
                params.password = m_u.passwort;
                c.attach(params);
                DatenbankAngleichen(c, mainDb);
                c.detach();
            } catch (const std::exception& e) {
                QFile::remove(neu);
                return fehlschlag(QStringLiteral("Die wiederhergestellte Datenbank konnte nicht aktualisiert werden. ") + support +
                                  QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
            }
        }
        // Complete now: it keeps a name of its own until the swap, which a start without a database
        // offers as a source.
        const QString fertig = FertigeDatei(dbDatei);
        QFile::remove(fertig);
        // Both names lie in one folder, so the rename happens in one step and does not copy. The
        // finished name therefore never stands for a half-written file.
        if (::rename(QFile::encodeName(neu).constData(), QFile::encodeName(fertig).constData()) != 0) {
            QFile::remove(neu);
            return fehlschlag(kopf);
        }
        // The swap as the reorganisation does it: the old file gets its second name, the safety
        // copy, first, then the new one replaces it in one rename. At every moment the database's
        // name holds a whole database, the old or the new one.
        const QString kopie = SicherheitsKopie(dbDatei);
        // Both the link and the copy fail when the target name exists, so the safety copy of an
        // earlier restore is given up here.
        QFile::remove(kopie);
        // A hard link takes no time and no space worth mentioning; the full copy is for file
        // systems without links. After the swap this name still leads to the old content. If both
        // fail, the swap is not attempted.
        if (::link(QFile::encodeName(dbDatei).constData(), QFile::encodeName(kopie).constData()) != 0 &&
            !QFile::copy(dbDatei, kopie)) {
            QFile::remove(fertig);
            return fehlschlag(kopf);
        }
        // Called at the last moment before the swap, when the old database, its second name and
        // the finished new file are all present.
        if (m_u.vorTausch)
            m_u.vorTausch();
        // `::rename` replaces the existing file, which QFile's rename would refuse. On failure the
        // database's name still holds the old content, so its second name and the new file can
        // both go.
        if (::rename(QFile::encodeName(fertig).constData(), QFile::encodeName(dbDatei).constData()) != 0) {
            QFile::remove(kopie);
            QFile::remove(fertig);
            return fehlschlag(kopf);
        }
    }

    // The database is back: now the lists and settings files of a data archive take their place.
    if (art == 0) {
        const QDir ordner(ablageOrdner);
        for (const QString& name : ordner.entryList(QDir::Files)) {
            // Passes over the unpacked backup file and the run's lock file, which lie in the same
            // folder.
            if (!IstEinstellungsdatei(name))
                continue;
            // Removed first because QFile's rename does not overwrite. The temporary folder lies
            // inside the settings folder, so the file is normally moved rather than copied.
            QFile::remove(m_u.settingsDir + name);
            QFile::rename(ablageOrdner + name, m_u.settingsDir + name);
        }
    }
    // Removed explicitly, while the lock is still held and before the messages wait for the user;
    // the unpacked backup of the database does not remain on disk meanwhile.
    ablage.remove();
    verbinden();
    melden(QStringLiteral("Erfolgreich beendet."));
    MsgDlg(QStringLiteral("Wiederherstellung von %1 wurde erfolgreich durchgeführt.").arg(basis), mtInformation, 0, mbOK);
    if (art == 0 && m_u.serviceNeu)
        m_u.serviceNeu();
    {
        // The archive's folder is remembered only after a success, whereas `Sichern` stores its
        // target after a failed archive too.
        IniFile ini = kovaIni();
        Datensicherung::OrdnerSchreiben(ini, art, quelle);
    }
    MsgDlg(QStringLiteral("Ein Neustart von %1 ist erforderlich. %1 wird deshalb jetzt beendet. Bitte starten Sie %1 anschließend neu.")
               .arg(m_u.titel),
           mtInformation, 0, mbOK);
    // Tells the caller that the program has to end, as the message has just announced; nothing is
    // closed here.
    return RestoreErgebnis::Neustart;
}

} // namespace kovaro
