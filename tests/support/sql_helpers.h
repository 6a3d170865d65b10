#pragma once

#include "foundation/db/db_error.h"
#include "foundation/db/db_value.h"
#include "support/test_database.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kovaro::test {

/// Plain SQL for tests that check what the database itself does on inserts, updates and deletes.
void execSql(db::Connection& conn, const QString& sql);

/// The first column of the first row (fetched, so functions in the select list run); null when
/// there is no row.
[[nodiscard]] db::DbValue queryValue(db::Connection& conn, const QString& sql);
/// The first column of the first row as a number; `ifNull` when there is no row or it is null.
[[nodiscard]] int64_t queryInt(db::Connection& conn, const QString& sql, int64_t ifNull = 0);
/// The first column of every row as trimmed text ("" for null), in the order of the query.
[[nodiscard]] QStringList queryColumn(db::Connection& conn, const QString& sql);

/// Fixture for suites that drive the database through plain SQL on the suite's connection.
class SqlTest : public DatabaseTest
{
protected:
    static void exec(const QString& sql) { execSql(conn(), sql); }
    static int64_t num(const QString& sql) { return queryInt(conn(), sql, -999); }
    static QStringList column(const QString& sql) { return queryColumn(conn(), sql); }
    /// The first row's first column as text; "<no row>" when the query finds nothing.
    static QString text(const QString& sql);
    /// Runs `sql` and returns the database's refusal; fails the test when the database accepts it.
    static db::DbError refused(const QString& sql);
    /// Sets (or clears) a switch of the data layer for the current transaction.
    static void setTransactionSwitch(const QString& name, bool on);
};

} // namespace kovaro::test
