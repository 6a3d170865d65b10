#pragma once

#include "foundation/db/connection.h"

namespace kovaro::db {

/// Closes the database `params` names to everyone but one attachment of its owner or SYSDBA
/// (Firebird's single-user shutdown, kept in the database header, so every process and the
/// server honour it). Nobody is forced out: when another attachment exists, it throws DbError. The
/// engine may have marked the database closed all the same (another program came in while the
/// request was answered), so a caller opens it again with bringOnline after any failure.
void shutDownForSingleUser(const ConnectParams& params);

/// Opens a database closed by shutDownForSingleUser to everyone again. Throws DbError, also when
/// the database was not closed.
void bringOnline(const ConnectParams& params);

/// Whether the database is closed by a shutdown; attaches briefly, throws DbError when it cannot.
[[nodiscard]] bool isShutDown(const ConnectParams& params);

} // namespace kovaro::db
