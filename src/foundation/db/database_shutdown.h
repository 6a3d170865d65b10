#pragma once

#include "foundation/db/connection.h"

namespace kovaro::db {

/// Closes the database `params` names to everyone but one attachment of its owner or SYSDBA
/// (Firebird's single-user shutdown, kept in the database header, so every process and the
/// server honour it). Nobody is forced out: when another attachment exists, it throws DbError and
/// the database stays open as before.
void shutDownForSingleUser(const ConnectParams& params);

/// Opens a database closed by shutDownForSingleUser to everyone again. Throws DbError, also when
/// the database was not closed.
void bringOnline(const ConnectParams& params);

/// Whether the database is closed by a shutdown; attaches briefly, throws DbError when it cannot.
[[nodiscard]] bool isShutDown(const ConnectParams& params);

} // namespace kovaro::db
