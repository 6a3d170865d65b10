#pragma once

#include "foundation/schema.h"

#include <QString>
#include <QStringList>

namespace kovaro::db {
class Connection;
}

namespace kovaro {

class ProgressReporter;

/// Brings any database the program opens to the structure of the program's own DDL: whatever a new
/// database has and this one lacks (tables, columns with their defaults, constraints, indexes,
/// generators, domains, exceptions, procedures, functions, triggers, views) is created from the DDL's
/// statements, every routine whose text differs from a database built from today's DDL is re-created,
/// and the named data migrations run once each. Stored data are never dropped or rewritten except by
/// a migration. The DDL digest it reached is stored, so a database already up to date costs one read.
class Strukturabgleich
{
public:
    enum class Result {
        UpToDate, ///< nothing to do (the one read)
        Changed,  ///< brought up to date
        Waiting,  ///< other workstations are attached: nothing was changed
    };

    /// The digest of the DDL and the migrations this program brings.
    [[nodiscard]] static QString fingerprint();

    /// Runs on `conn` (attached to a database of kind `which`). When others are attached and there
    /// is something to do, changes nothing and returns Waiting with the pending changes in `waiting`
    /// (one line each, in German). Each statement is committed on its own; an error throws DbError
    /// naming the object, keeping what was committed (the next open goes on from there).
    static Result bringUpToDate(db::Connection& conn, Schema::Database which, ProgressReporter* progress = nullptr,
                                QStringList* waiting = nullptr);

    /// What bringUpToDate would change, one German line per object; reads only.
    [[nodiscard]] static QStringList pendingChanges(db::Connection& conn, Schema::Database which);

    /// Records on a database just built from the DDL that it has this structure and needs no migration.
    static void markCurrent(db::Connection& conn, Schema::Database which);

    /// The message when the change waits for the other workstations, naming the pending changes.
    [[nodiscard]] static QString waitingMessage(const QStringList& pending);
};

} // namespace kovaro
