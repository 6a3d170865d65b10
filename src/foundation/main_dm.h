#pragma once

#include "foundation/db/connection.h"

#include <QString>

#include <functional>

namespace kovaro {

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

    /// The administrator login used for both connections (a setting of the installation).
    QString AdminUser = QStringLiteral("SYSDBA");
    QString AdminPassword;

    /// Connects the main database, then the report database. Throws DbError; on failure of the
    /// report database the main connection stays open.
    void Connect(const QString& databaseName);
    void Disconnect() noexcept;

    /// The schema upgrade that runs after every connect and after a restore. The upgrade module
    /// installs it; an error it raises fails the connect.
    std::function<void(TMain_DM&)> UpgradeSchemaA;

    /// The next value of the named generator; every new key is drawn here. Throws DbError.
    [[nodiscard]] int64_t NextGeneratorId(const QString& generator);
    /// The number of a new report layout from QRREPORT_NR_GEN of the report database; always 1000
    /// or above (the numbers below belong to the shipped layouts). Throws DbError.
    [[nodiscard]] int64_t NextReportNr();

    /// The report database's connection string: the main one with only the file name replaced by
    /// "BERICHTE.FDB" when that file name is kovaro2009.fdb (in any case); any other file name
    /// leaves the string unchanged, so both connections address the same database.
    [[nodiscard]] static QString ReportDatabaseName(const QString& mainDatabaseName);

    /// "kovaro2009.fdb" and friends.
    static const QString MainDatabaseFile;
    static const QString BackupDatabaseFile;
    static const QString ReportDatabaseFile;
};

/// The one instance, created by the program block (and by test fixtures).
extern TMain_DM* Main_DM;

/// Connects both databases and runs the upgrade (`TNetzIniDlg.ConnectDatabase` without the dialog):
/// 1 connected, 0 not. A failure shows the warning "Verbindung zur Datenbank … nicht möglich." with
/// the error text; `errorLabel` (if given) gets the retry hint whenever the result is 0.
int ConnectDatabase(TMain_DM& dm, const QString& databaseName, QString* errorLabel = nullptr);

} // namespace kovaro
