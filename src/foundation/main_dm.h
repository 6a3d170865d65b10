#pragma once

#include "foundation/datasets/record_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/display_formats.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>

namespace kovaro {

class ProgressReporter;

namespace db {
class AttachAhead;
class Query;
}

/// What the graduated-rent search reads of a resident row (`BEWOHNER`): the flag, the basic rent and
/// the ten steps (index 1..10). A step without a date has none (null).
struct StaffelMietRow
{
    bool staffel = false; ///< STAFFEL = 'J'
    db::Decimal z1;
    std::array<db::Decimal, 11> miete{};
    std::array<QDate, 11> mietDatum{};

    /// STAFFEL, Z1, MIETE1..10 and MIETDATUM1..10 of the query's current row.
    [[nodiscard]] static StaffelMietRow fromQuery(const db::Query& row);
};

/// The main data module: the connection to the main database (`IBDatabase1` with its shared
/// transaction `IBTransaction1`) and to the report database (`IBDatabaseBerichte`), and the
/// services every subsystem draws on.
class TMain_DM
{
public:
    TMain_DM();
    ~TMain_DM();

    /// The main database and its one shared transaction.
    db::Connection IBDatabase1;
    /// The report database (stored layouts) with its own transaction.
    db::Connection IBDatabaseBerichte;

    /// The unit dialog's rows: the unit, its resident and owner rows and the shares row of the
    /// account the dialog works on. Open only while a unit dialog is.
    RecordDataset WohnungIBDataSet{IBDatabase1, QStringLiteral("WOHNUNG"),
                                   QStringLiteral("select * from WOHNUNG where ONR=:IONR and ENR=:IENR"),
                                   {{QStringLiteral("ONR"), QStringLiteral("IONR")}, {QStringLiteral("ENR"), QStringLiteral("IENR")}}};
    RecordDataset BewohnerIBDataSet{IBDatabase1, QStringLiteral("BEWOHNER"),
                                    QStringLiteral("select * from bewohner where ONR=:IONR and KNR=:IKNR"),
                                    {{QStringLiteral("ONR"), QStringLiteral("IONR")}, {QStringLiteral("KNR"), QStringLiteral("IKNR")}}};
    RecordDataset EigentuemerIBDataSet{IBDatabase1, QStringLiteral("EIGENTUEMER"),
                                       QStringLiteral("select * from eigentuemer where ONR=:IONR and KNR=:IKNR"),
                                       {{QStringLiteral("ONR"), QStringLiteral("IONR")}, {QStringLiteral("KNR"), QStringLiteral("IKNR")}}};
    RecordDataset AnteileIBDataSet{IBDatabase1, QStringLiteral("ANTEILE"),
                                   QStringLiteral("select * from ANTEILE where ONR=:IONR and KNR=:IKNR"),
                                   {{QStringLiteral("ONR"), QStringLiteral("IONR")}, {QStringLiteral("KNR"), QStringLiteral("IKNR")}}};

    /// The administrator login used for both connections (a setting of the installation).
    QString AdminUser = QStringLiteral("SYSDBA");
    QString AdminPassword;

    /// Connects the main database, then the report database. Throws DbError; on failure of the
    /// report database the main connection stays open.
    /// `ahead` (may be null) may hold both attachments already, made on another thread.
    void Connect(const QString& databaseName, db::AttachAhead* ahead = nullptr);
    void Disconnect() noexcept;

    // --- Catalogue probes (names in upper case, as the catalogue stores them) --------------------
    [[nodiscard]] bool TableExists(const QString& tableName);
    [[nodiscard]] bool ProcedureExists(const QString& name);
    [[nodiscard]] bool FieldExists(const QString& tableName, const QString& fieldName);
    /// True when the column's catalogue type code (RDB$FIELD_TYPE, 8 = INTEGER) is `typeCode`;
    /// a missing column reads as type 0.
    [[nodiscard]] bool FieldTypeIs(const QString& tableName, const QString& fieldName, int typeCode);

    // --- Schema upgrades ------------------------------------------------------------------------
    /// Runs after every connect and after a restore: brings both databases to the structure of the
    /// program's DDL with their data migrations (Strukturabgleich). When other workstations are
    /// attached and a change is pending, nothing changes and a message names what waits; errors reach
    /// the caller, which reports a failed connection.
    void UpgradeSchemaA(ProgressReporter* progress = nullptr);
    /// Runs once after a new program version: the service scripts and the report layouts shipped in
    /// `shippedFolder` (the compiled-in data by default).
    /// A failing script or new layout is skipped; every other error reaches the caller.
    void UpgradeSchemaB(const QString& shippedFolder = QString());
    /// Brings the structure up to date, which makes the letting-management tables and procedures. On
    /// an error or when they are still missing: unless `silent`, the message that the database could
    /// not be updated; false. What was committed stays.
    bool CreateSevTables(bool silent);
    /// Deletes every row whose primary-key column is NULL (before a backup). Errors reach the caller.
    void DeleteNullKeyRows();

    // --- Keys -----------------------------------------------------------------------------------
    /// The next value of the named generator; every new key is drawn here. The name is one of the
    /// program's own constants (or from the catalogue). Throws DbError (a missing generator too).
    [[nodiscard]] int64_t NextGeneratorId(const QString& generator, int step = 1);
    /// The next number for a user's report layout (1000 and above), from the report database.
    [[nodiscard]] int64_t NextReportNr();
    /// The same on a given report-database connection: from QRREPORT_NR_GEN, never below 1000, and
    /// past any number that already has a row (a restored or merged report database).
    [[nodiscard]] static int64_t NextReportNrOn(db::Connection& reports);

    // --- Display formats ----------------------------------------------------------------------
    /// The display masks of money and rate fields that item models and delegates read.
    DisplayFormats displayFormats;
    /// Sets the masks of the shared money fields for `TVars.GeldSymbol`; at start-up after the
    /// settings are loaded and whenever the currency symbol changes.
    void SetMoneyDisplayFormats();

    // --- Periods ---------------------------------------------------------------------------------
    /// Clips the occupancy `von`..`bis` in place to the period `zeitraumVon`..`zeitraumBis` and
    /// says whether they overlap; `tage` gets the days of the clipped interval, both ends counted.
    /// An empty `bis` is an open end (01.01.3000) and stays so when they do not overlap, in which
    /// case `von` and `tage` are left alone. An empty `von` gets no substitute: it lies before any
    /// period. One rule for every place that prorates by time.
    static bool ClipToZeitraum(QDate& von, QDate& bis, const QDate& zeitraumVon, const QDate& zeitraumBis,
                               int& tage);

    // --- Graduated rents, meters, snapshots ---------------------------------------------------------
    /// The rent valid on `date`: Z1 when the rent is not graduated; else the rent of the latest dated
    /// step that has started on `date` (on equal dates the higher step), 0 when none has.
    [[nodiscard]] static double GetStaffelMiete(const StaffelMietRow& row, const QDate& date);
    /// Z1 of every current resident of house `onr` with a graduated rent := the rent valid on `date`;
    /// retaining commit.
    void UpdateStaffelMieten(int onr, const QDate& date);
    /// Starts a new reading period for the current house: every meter of a current person's account
    /// whose end reading lies above its start reading takes the end reading as its new start and 0
    /// as its end; retaining commit; then the house's key totals are recomputed.
    void CarryZaehlerstaende();
    /// Recomputes the key totals of a house (OBJEKTE.GA1..GA99); installed by the program block.
    std::function<void(int onr)> RecalcGesamtAnteile;
    /// Keeps the shares and meter readings of house `onr` under `name` (ANTBACK, WZAEHLBA) in one
    /// unit with one retaining commit; nothing stays written when it fails. With `ersetzen` the
    /// house's snapshot of that name goes first, in the same unit; without, an existing one is not
    /// looked for.
    void SaveAnteileSnapshot(int onr, const QString& name, bool ersetzen = false);

    // --- Transfer orders -------------------------------------------------------------------------
    /// The payee of a transfer order from the record that holds it for that kind of payee: 1 the
    /// owner of account `nr` of house `onr` (EIGADR), 2 the supplier with creditor number `nr`
    /// (LIEFERAN; `onr` unused), 3 the resident of account `nr` (BEWOHNER), 4 the reserve savings
    /// account `nr` of the house (RUECKBKT, holder "Hausverwaltung"; nothing happens for -1). The
    /// holder is the account holder, else the name. A missing row gives empty texts; any other kind
    /// leaves the outputs as they are. Database errors reach the caller.
    void GetEmpfaengerBank(int art, int onr, int nr, QString& inhaber, QString& konto, QString& blz, QString& bank);

    // --- Display texts of coded fields --------------------------------------------------------------
    /// Posting templates, MWST: a rate other than 0 as "#.##%", else empty.
    [[nodiscard]] static QString BuchVorlIBDataSetMWSTGetText(const db::DbValue& value);
    /// Posting templates, KONTOSTRH: NULL is the bank.
    [[nodiscard]] static QString BuchVorlIBDataSetKONTOSTRHGetText(const db::DbValue& value);
    /// House banks, KONTO: NULL shows empty.
    [[nodiscard]] static QString HausBankIBQueryKONTOGetText(const db::DbValue& value);
    /// Residents' payment kinds, KKLASSE: a NULL value is first set to 10 on the residents' side of
    /// the payment-kind dialog, else to 15.
    [[nodiscard]] static QString VorauszIBDataSetKKLASSEGetText(db::DbValue& value, bool residentsSide);
    /// Residents' payment kinds, SOLL: a NULL value is first set to 1 (monthly).
    [[nodiscard]] static QString VorauszIBDataSetSOLLGetText(db::DbValue& value);
    [[nodiscard]] static QString EVorauszIBDataSetKKLASSEGetText(const db::DbValue& value);
    [[nodiscard]] static QString EVorauszIBDataSetSOLLGetText(const db::DbValue& value);
    [[nodiscard]] static QString NKAnpassIBDataSetSTATUSGetText(const db::DbValue& value);
    [[nodiscard]] static QString NKAnpassIBDataSetARTGetText(const db::DbValue& value);
    /// Former persons: the account's display text KNRSTR; empty when the account does not exist.
    [[nodiscard]] QString AltPIBQueryKNRGetText(int onr, int knr);
    /// Former persons: the unit's name.
    [[nodiscard]] QString AltPIBQueryEBEZGetText(int onr, int enr);
    /// The budget-plan grids list the house's cost accounts and take no new rows: the refusal shown
    /// when a user tries to insert one.
    static void RefuseBudgetPlanInsert();

    /// The report database's connection string: the main one with only the file name replaced by
    /// "BERICHTE.FDB" when that file name is kovaro2009.fdb (in any case); any other file name
    /// leaves the string unchanged, so both connections address the same database.
    [[nodiscard]] static QString ReportDatabaseName(const QString& mainDatabaseName);

    /// "kovaro2009.fdb" and friends.
    static const QString MainDatabaseFile;
    static const QString BackupDatabaseFile;
    static const QString ReportDatabaseFile;

private:
    /// Runs one data statement without parameters on the shared transaction (no commit).
    void execSql(const QString& sql);
};

/// The one instance, created by the program block (and by test fixtures).
extern TMain_DM* Main_DM;

/// The main database of `Main_DM`; throws DbError when there is none.
[[nodiscard]] db::Connection& MainConnection();

/// Connects both databases and runs the upgrade (`TNetzIniDlg.ConnectDatabase` without the dialog),
/// then replaces start passwords stored in clear by their hashes and moves SMTP passwords found in
/// the table into the secret store: 1 connected, 0 not. A failure shows the warning "Verbindung zur Datenbank … nicht möglich." with
/// the error text; `errorLabel` (if given) gets the retry hint whenever the result is 0. `progress` (may
/// be null) hears how far a structure update of an older database is.
/// `ahead` (may be null): attachments made beforehand on another thread, taken over where they match.
/// `structureError` (may be null): when the connect succeeded and the structure update failed, it gets
/// the error instead of the warning, and both connections stay open; the caller decides (the start
/// offers to repair the database).
int ConnectDatabase(TMain_DM& dm, const QString& databaseName, QString* errorLabel = nullptr,
                    ProgressReporter* progress = nullptr, db::AttachAhead* ahead = nullptr,
                    QString* structureError = nullptr);

/// Attaches both databases with this login and lets go of them again: the network dialog of the
/// running program tries new connection data while the program keeps its own connection. 1 when
/// both opened; 0 after the warning of ConnectDatabase.
int PruefeVerbindung(const QString& databaseName, const QString& user, const QString& password);

} // namespace kovaro
