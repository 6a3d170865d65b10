#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro {

class IniFile;
class TMain_DM;
class TUBackup;
struct BackupStream;

namespace db {
class Connection;
class GbakAusgabe;
struct GbakLauf;
}

/// One row of the backup history `DASI_HISTORY`.
struct DasiEintrag
{
    QDateTime datumZeit; ///< start of the run
    QString pfad;        ///< the first volume of the archive
    int daten = 0;       ///< 0 data, 1 reports, 2 documents
    /// The network workstation whose folder holds the archive; empty for the PC that holds the
    /// database. Stored in `PFAD` before the path ("ws-buero2:/home/…"), since the list is shared.
    QString rechner;

    /// "Gesichert in" as the list shows it: the path, after the workstation where it is one.
    [[nodiscard]] QString ort() const;
};

/// The texts the backup page shows for a kind (0 data, 1 reports, 2 documents).
struct SicherungsTexte
{
    QString sichernUeberschrift;
    QString startKnopf;
    QString wiederherstellenUeberschrift;
    QString sichernText;
    QString wiederherstellenText;
    QString ueberschreibenText;
};

/// The names, file lists, folders, checks and the history of the three kinds of backup: the main
/// database (0), the report database (1) and the documents folder (2).
namespace Datensicherung {

[[nodiscard]] SicherungsTexte Texte(int art, const QString& titel, const QString& nachweisPfad);
/// The archive's base name from the start of the run ("KOVARO2009vom11-03-29_Zeit_1405").
[[nodiscard]] QString ArchivBasisName(int art, const QDateTime& start);
/// The database tool's backup file in the settings folder ("kovaro2009.fdg", "berichte.fdg"; none for 2).
[[nodiscard]] QString SicherungsDatei(int art);
inline const QString AlteDatenSicherung = QStringLiteral("kovaro2009_alt.fdg");
/// What the archive holds: file names and masks for `TUBackup::FilesToBackup`.
[[nodiscard]] QStringList ArchivInhalt(int art, const QString& settingsDir, const QString& nachweisPfad);
/// The filter of the restore file's open dialog.
[[nodiscard]] QString Dateifilter(int art);
/// Whether a chosen first volume may be restored as this kind (its upper-cased name holds the kind's mark).
[[nodiscard]] bool ArchivNamePasst(int art, const QString& datei);
/// The refusal of a name that does not fit, naming the expected pattern.
[[nodiscard]] QString NamensFehler(int art, const QString& datei, const QString& titel);

/// KOVA.INI [BACKUP] key of the kind's last folder: NACH, BNACH, NNACH.
[[nodiscard]] QString OrdnerSchluessel(int art);
/// The kind's last folder; `standard` when none is stored or it is no folder any more (nor is a
/// diskette drive "A:"/"B:" an older installation stored).
[[nodiscard]] QString OrdnerLesen(const IniFile& ini, int art, const QString& standard);
void OrdnerSchreiben(IniFile& ini, int art, const QString& ordner);
/// The write test of a target folder: a scratch file of its own name, created exclusively (never
/// one of the program's files), written and removed.
[[nodiscard]] bool SchreibtestOk(const QString& ordner);
/// Whether a target is a diskette drive in the drive-letter form "A:" or "B:".
[[nodiscard]] bool IstDiskette(const QString& ziel);

/// Whether this PC holds the main database `datenbank`: the installation folder `progDir` has it
/// in "daten/" (also a server PC that connects through "localhost:"), or it is a plain file path
/// that the embedded engine opens here.
[[nodiscard]] bool AufDiesemPc(const QString& progDir, const QString& datenbank);

/// The history of a kind, newest first.
[[nodiscard]] QList<DasiEintrag> Historie(db::Connection& conn, int art);
/// Appends a history row and commits (retaining). Throws DbError.
void HistorieAnhaengen(db::Connection& conn, const DasiEintrag& eintrag);

/// The reminder's day count as entered: a negative value becomes 30, 0 becomes 1.
[[nodiscard]] int ErinnerungsTage(int eingabe);
/// Stores the reminder's days in KOVA.INI [Voreinstellungen] BackupTage when they changed.
void ErinnerungsTageSpeichern(IniFile& ini, int beimOeffnen, int neu);

} // namespace Datensicherung

/// What a backup or restore run works with: the connections, the folders, the tool and the login,
/// and the call sites for what lies outside this subsystem (the main window's state, the restart).
struct DatensicherungUmgebung
{
    TMain_DM* dm = nullptr;
    QString datenbank;    ///< connection string of the main database (`TVars.DatabaseName`)
    QString settingsDir;  ///< with a trailing "/"
    QString nachweisPfad; ///< with a trailing "/"
    QString titel;        ///< the program title in the messages
    QString gbak;         ///< the database tool; empty when it is not installed
    QString benutzer;     ///< the administrator login
    QString passwort;     ///< reaches the tool in its environment only
    /// This PC holds the database (a local installation); else it is a workstation.
    bool lokal = true;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    /// Stores the selection and settings into the database before it is disconnected.
    std::function<void()> auswahlSpeichern;
    /// Disconnects and connects both databases again (the main window closes and reopens its lists);
    /// empty: `dm` alone.
    std::function<void()> trennen;
    std::function<void()> verbinden;
    /// A data backup succeeded on this day (last backup date, no reminder in this run).
    std::function<void(const QDate&)> datenGesichert;
    /// The service scripts run again at the next start.
    std::function<void()> serviceNeu;
    /// Hears that a database restore on this PC is about to put the restored file in the database's
    /// place (may be empty); an exception thrown here ends the run where it stands, as an ended
    /// process would.
    std::function<void()> vorTausch;
    /// Chooses the restore file when none is chosen; empty result: cancelled.
    std::function<QString()> dateiWaehlen;
    /// Progress: the status text, the file at work, the percent.
    std::function<void(const QString&)> status;
    std::function<void(const QString&)> datei;
    std::function<void(int)> prozent;
};

/// How a backup run ended.
struct SicherungsErgebnis
{
    bool archivGelaufen = false; ///< the archive was written (or tried)
    int archiv = -1;             ///< its result (0 success), -1 when it did not run
    bool schliessen = false;     ///< a stand-alone page closes with OK
};

/// How a restore run ended.
enum class RestoreErgebnis {
    Abgebrochen, ///< stopped before anything changed: the program goes on
    Fertig,      ///< restored (documents): the program goes on
    Fehler,      ///< failed; the databases and settings are as they were, connected again
    Neustart,    ///< restored: the program must end and be started again
};

/// The backup and the restore of one kind, with their checks and messages, on the GUI thread.
class DatensicherungLauf
{
public:
    explicit DatensicherungLauf(DatensicherungUmgebung umgebung);

    /// Backs up kind `art` into the folder `ziel`.
    SicherungsErgebnis Sichern(int art, const QString& ziel);
    /// Restores kind `art` from the first volume `datei` (asked for when empty).
    RestoreErgebnis Wiederherstellen(int art, const QString& datei);

    /// The settings files a data archive restores into the settings folder (lists and INI files).
    [[nodiscard]] static bool IstEinstellungsdatei(const QString& name);
    /// The file a database restore writes beside the database before it takes its place, and the
    /// name the replaced database keeps.
    [[nodiscard]] static QString NeueDatei(const QString& datei);
    [[nodiscard]] static QString SicherheitsKopie(const QString& datei);
    /// The restored file once it is complete (it opens and has the current structure), until it takes
    /// the database's place; a start that finds no database offers it (Installation::restoreSources).
    [[nodiscard]] static QString FertigeDatei(const QString& datei);
    /// At the start: removes what a restore that ended early left (its folder in the settings folder
    /// with a whole backup, the unfinished file beside each database of `datenbanken`, and a complete
    /// one beside a database that is there). Leaves everything while a restore of another program
    /// is under way.
    static void ResteEntfernen(const QString& settingsDir, const QStringList& datenbanken);

private:
    void trennen();
    void verbinden();
    void melden(const QString& text);
    /// The archive's file and percentage reports go to the run's progress.
    void archivFortschritt(TUBackup& b);
    /// The tool's output as the archive's first file, written to `sicherung` as it passes; `lauf`
    /// says how the tool ended once its output is at its end.
    BackupStream gbakStrom(db::GbakAusgabe& gbak, const QString& datenbank, const QString& sicherung, db::GbakLauf& lauf);
    int archivSichern(int art, const QString& ziel, const QString& basis, BackupStream strom);
    int archivWiederherstellen(const QString& quelle, const QString& nach, bool umleiten, QStringList* abgewiesen);
    RestoreErgebnis datenbankWiederherstellen(int art, const QString& quelle, const QString& basis);

    DatensicherungUmgebung m_u;
};

} // namespace kovaro
