#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kovaro {

class DdlAuszug;
class Money;
class ProgressReporter;
class TMain_DM;

namespace db {
class Connection;
struct ConnectParams;
} // namespace db

/// The structure update of a database taken over from the previous major version: it retypes and
/// widens columns, adds what is missing, creates tables from the program's DDL, migrates the data
/// into the new forms and installs the server routines the program calls. Every step probes the
/// catalogue first and commits (retaining) before the next, so a database of any earlier state is
/// brought up to date and a current one is changed only by the steps that run on every pass.
///
/// Runs on the main connection of `main`, attached without the connect's own upgrade: that one
/// would create tables and columns before the migrations that their absence starts.
class TUpdate_DM
{
public:
    /// The shipped update scripts: "updateskripte.lst" (names in running order) and "<name>.sql".
    static const QString UpdateScriptFolder;
    static const QString UpdateScriptList;

    /// `databaseName` is the name the database is reached by (for the secret store of the
    /// connect's routine); `progress` the import tab of the backup page, or null.
    TUpdate_DM(TMain_DM& main, QString databaseName, ProgressReporter* progress = nullptr);
    ~TUpdate_DM();
    TUpdate_DM(const TUpdate_DM&) = delete;
    TUpdate_DM& operator=(const TUpdate_DM&) = delete;

    /// The whole update: both halves, then the routine that brings a replaced database to the
    /// program's structure, then the current manager, the update scripts and the closing notes.
    /// False after an error, which it shows; what earlier steps committed stays.
    bool UpdateStructure();
    /// The two halves; true when they ran to their end. Throw on a database error they do not handle.
    bool UpdateStructureA();
    bool UpdateStructureB();

    /// Appends one HDBUCH row of the household-services migration (kind 1..4); a row that fails is dropped.
    void AddHdBuch(int art, int bnr, const QDate& datum, const Money& betrag);

    /// Runs the update scripts of `folder` (UpdateScriptFolder when empty) in list order, each as
    /// one unit: a script that fails is rolled back whole and skipped. Always true.
    bool RunUpdateScripts(const QString& folder = QString());

    /// The names of the update scripts of `folder` (UpdateScriptFolder when empty), in running order.
    [[nodiscard]] static QStringList UpdateScriptNames(const QString& folder = QString());

    /// Advances the import tab's bar by one and lets the window repaint.
    void StepProgress();

    /// The manager with the most houses, chosen by UpdateStructure (-1 before).
    [[nodiscard]] int AktVerwalter() const { return m_aktVerwalter; }
    /// Called with that manager (TVars.AktVerwalter of the program).
    std::function<void(int verwnr)> aktVerwalterSetzen;
    /// The number of update steps besides the update scripts (one step each).
    [[nodiscard]] static int Schrittzahl();

    // --- Taking a database of the previous major version over -----------------------------------
    /// Takes the old database `datei` (found in `ordner`) over in place of the current one: it is
    /// copied beside the current file, checked, updated and brought to the program's structure there,
    /// and only then put in the current file's place, which stays beside it as the safety copy; the
    /// current installation's templates and the old user layouts follow. True when the database was
    /// replaced. Any failure before that removes the copy and leaves the current database connected.
    bool ImportFruehereVersion(const QString& ordner, const QString& datei);
    /// Appends the document templates of the database `vorher` (a connection string) to the connected one.
    /// Errors end the step silently.
    void ImportDocumentTemplates(const QString& vorher);
    /// Appends the user layouts (1000 and above) of the report database beside the old database `datei`
    /// to the connected report database; a number already there is skipped. Returns the number of
    /// layouts left out because they are stored in a format this program cannot read. Other errors end
    /// the step silently.
    int ImportUserReports(const QString& datei);
    /// The file the old database is copied to beside the database file `dbDatei`.
    [[nodiscard]] static QString ImportKopie(const QString& dbDatei);
    /// Closes the lists that read the database and disconnects it, and connects it again and reopens
    /// them (the main window); empty: the data module alone.
    std::function<void()> trennen;
    std::function<void()> verbinden;

private:
    db::Connection& c();
    /// The second connection's login on another database file.
    [[nodiscard]] db::ConnectParams zweiteVerbindung(const QString& datenbank) const;
    /// Opens the copy `datenbank` and looks for what the update needs; the refusal's text, "" when it fits.
    [[nodiscard]] QString kopiePruefen(const QString& datenbank) const;
    void trennenAufruf();
    void verbindenAufruf();
    const DdlAuszug& ddl();
    void ddlAusfuehren(const QString& sql);
    void dmlAusfuehren(const QString& sql);
    bool tabelleFehlt(const QString& table);
    bool spalteFehlt(const QString& table, const QString& column);
    bool tabelleLeer(const QString& table);
    /// Type code, length in characters (bytes for other types) and scale of a column, by absolute
    /// value; zeros for a missing column.
    struct SpaltenArt
    {
        int64_t typ = 0;
        int64_t laenge = 0;
        int64_t skala = 0;
    };
    SpaltenArt spaltenArt(const QString& table, const QString& column);
    /// Adds each missing column in the form the DDL declares it (`ersatz` when the DDL has none).
    void spaltenHinzu(const QString& table, const QStringList& columns, const QString& ersatz);
    /// Sets a column in every row (bound value).
    void alleSetzen(const QString& table, const QString& column, const db::DbValue& wert);
    void umtypen(const QString& table, const QString& column, const QString& ersatz);
    /// Runs a data migration of the connect's upgrade by name when it has something to do: one code
    /// for the changes both make. Returns false when no such migration is registered.
    bool verbindungsSchritt(const QString& name);
    /// Creates a table (with keys, indexes, triggers, `generators` and, with `rows`, its rows) from the DDL.
    void tabelleAnlegen(const QString& table, const QStringList& generators = {}, bool rows = true);

    // Steps with more than a statement or two.
    void haushaltsnaheDienste();
    void betragsAufteilung();
    void beschlussAnhaenge();
    void beschlussVermerke();
    void sevTabellen();
    void archivOrdner();
    void archivZuordnen();
    void gleitkommaNachNumeric(const QString& table, const QString& column);
    void loginNamen();
    void portalKennwort();
    void serverRoutinen();
    bool routineDa(const QString& name);
    /// Creates or alters a routine from the DDL, with the routines it calls that are missing.
    void routineInstallieren(const QString& name, QStringList& unterwegs);
    void verwalterMitDenMeistenHaeusern(int* gruppen);

    TMain_DM& m_main;
    QString m_databaseName;
    ProgressReporter* m_progress;
    std::unique_ptr<DdlAuszug> m_ddl;
    int m_aktVerwalter = -1;
    int64_t m_lowestContact = 0; ///< LIEFKNR of the household-services rows of kinds 3 and 4
};

} // namespace kovaro
