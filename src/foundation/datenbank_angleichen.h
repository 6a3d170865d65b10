#pragma once

#include <QString>

namespace kovaro {

class ProgressReporter;

namespace db {
class Connection;
}

/// Brings a main database that takes the place of the current one (a restored backup, the result
/// of a structure update) to the program's structure, as every connect does: the structure of the
/// program's DDL with its data migrations and procedures, start passwords found in clear hashed, mail
/// passwords moved to the secret store of `databaseName` (the name it will be reached by), the
/// letting tables when they are still missing, and the index statistics of every table recomputed.
/// Throws DbError; std::runtime_error when other workstations hold a pending structure change back.
void DatenbankAngleichen(db::Connection& conn, const QString& databaseName, ProgressReporter* progress = nullptr);

} // namespace kovaro
