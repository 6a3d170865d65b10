/*
 * Runs single SQL statements for tests, with the fixture's helpers built on the free functions.
 * None of them commits, so changes stay in the connection's current transaction.
 */
#include "support/sql_helpers.h"

#include "foundation/db/query.h"

namespace kovaro::test {

void execSql(db::Connection& conn, const QString& sql)
{
    db::Query(conn, sql).exec();
}

db::DbValue queryValue(db::Connection& conn, const QString& sql)
{
    db::Query q(conn, sql);
    if (!q.execFirst())
        return {};
    // The value is taken out before the query is closed.
    db::DbValue v = q.value(0);
    q.close();
    return v;
}

int64_t queryInt(db::Connection& conn, const QString& sql, int64_t ifNull)
{
    return db::toInt(queryValue(conn, sql), ifNull);
}

QStringList queryColumn(db::Connection& conn, const QString& sql)
{
    QStringList out;
    db::Query q(conn, sql);
    for (q.exec(); q.next();)
        out << db::toString(q.value(0)).trimmed();
    return out;
}

QString SqlTest::text(const QString& sql)
{
    const QStringList rows = column(sql);
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first();
}

db::DbError SqlTest::refused(const QString& sql)
{
    try {
        exec(sql);
    } catch (const db::DbError& e) {
        return e;
    }
    // ADD_FAILURE marks the test as failed without leaving it, so an error with an empty text is
    // returned.
    ADD_FAILURE() << "accepted: " << sql.toStdString();
    return db::DbError(QString());
}

void SqlTest::setTransactionSwitch(const QString& name, bool on)
{
    db::Query q(conn(), QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', :NAME, :VALUE) FROM RDB$DATABASE"));
    q.bind(QStringLiteral("NAME"), name);
    if (on)
        q.bind(QStringLiteral("VALUE"), QStringLiteral("1"));
    else
        q.bindNull(QStringLiteral("VALUE"));
    q.execFirst();
    q.close();
}

} // namespace kovaro::test
