#pragma once

#include "foundation/schema.h"

#include <QString>

#include <functional>
#include <vector>

namespace kovaro::db {
class Connection;
}

namespace kovaro {

/// A change of stored data (or of an existing column's type) that bringing the structure up to date
/// cannot do by adding what is missing. Each runs once per database, in list order, and is recorded
/// under its name in STRUKTURSTAND; a new database records them all as done.
struct SchemaMigration
{
    /// Recorded in the database; never renamed once shipped.
    QString name;
    /// Asked before the structure is brought up to date, on the database's old shape: whether the
    /// step has anything to do there. A step without work is recorded at once.
    std::function<bool(db::Connection&)> needed;
    /// Runs after the missing tables and columns were added (before, with `beforeStructure`: a step
    /// that works on columns the DDL would otherwise add anew); commits what it does.
    std::function<void(db::Connection&)> run;
    bool beforeStructure = false;
};

/// Whether `table` has the column `field` (for a step's check on an older shape).
[[nodiscard]] bool schemaHasColumn(db::Connection& c, const QString& table, const QString& field);

/// Whether the table `table` exists (for a step's check on an older shape).
[[nodiscard]] bool schemaHasTable(db::Connection& c, const QString& table);

/// The data migrations of one database, in the order they run.
[[nodiscard]] const std::vector<SchemaMigration>& schemaMigrations(Schema::Database which);

/// Adds a step of a higher subsystem (whose routines foundation cannot call) to the end of the main
/// database's list; made when the program's library is loaded, before the first upgrade.
void registerSchemaMigration(SchemaMigration step);

/// A text blob column turned binary: its bytes copied unchanged into a new binary column that takes
/// the old one's name and `position` (1-based). Runs before the structure is brought up to date.
[[nodiscard]] SchemaMigration binaryBlobMigration(const QString& name, const QString& table, const QString& col, int position);

/// Marks every account and master account of a reserve position with the position's number
/// (KONTEN.RLPOS), from the reserve positions and their booking accounts; master accounts lose
/// their mark. Commits.
void rebuildReservePositionMarks(db::Connection& c);

} // namespace kovaro
