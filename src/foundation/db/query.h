#pragma once

#include "foundation/db/db_value.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <memory>

namespace kovaro::db {

class Connection;

/// A prepared statement on the connection's shared transaction. Named parameters (":ONR") are
/// bound by name, never spliced; the statement is prepared once and reused from the connection's
/// cache. For a SELECT (or a selectable procedure) exec() opens the cursor and next() walks it.
///
///     Query q(conn, "SELECT KNR, KBRUTTO FROM KONTEN WHERE ONR = :ONR");
///     q.bind("ONR", 7);
///     for (q.exec(); q.next();) total += q.decimal("KBRUTTO");
class Query
{
public:
    enum class Params { Named, None };

    Query(Connection& conn, const QString& sql, Params params = Params::Named);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&&) noexcept;

    /// Binds every occurrence of :name; throws std::invalid_argument for an unknown name.
    Query& bind(QAnyStringView name, const DbValue& value);
    Query& bind(QAnyStringView name, int value) { return bind(name, DbValue(int64_t(value))); }
    Query& bind(QAnyStringView name, long value) { return bind(name, DbValue(int64_t(value))); }
    Query& bind(QAnyStringView name, long long value) { return bind(name, DbValue(int64_t(value))); }
    Query& bind(QAnyStringView name, const char* value) { return bind(name, DbValue(QString::fromUtf8(value))); }
    Query& bind(QAnyStringView name, const QString& value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, const QByteArray& value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, double value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, bool value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, const Decimal& value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, const QDate& value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, const QDateTime& value) { return bind(name, DbValue(value)); }
    Query& bindNull(QAnyStringView name) { return bind(name, DbValue()); }
    /// A named parameter looked up once. A caller that runs one statement row after row resolves
    /// its names before the loop and binds through these: no name is compared per row, and a value
    /// of the type the statement's message already has goes straight into the message.
    ///
    ///     const Query::Param bnr = ins.param("BNR");
    ///     for (...) ins.bind(bnr, next).exec();
    class Param
    {
    public:
        Param() = default;

    private:
        friend class Query;
        const void* m_statement = nullptr; ///< the parsed text it belongs to
        int m_index = -1;                  ///< its unique name's number there
    };
    /// Throws std::invalid_argument for an unknown name, as bind() does.
    [[nodiscard]] Param param(QAnyStringView name) const;
    /// Binds every occurrence of the parameter; throws std::invalid_argument for a handle of
    /// another statement text.
    Query& bind(Param param, const DbValue& value);
    Query& bind(Param param, int value) { return bindInteger(param, value); }
    Query& bind(Param param, long value) { return bindInteger(param, value); }
    Query& bind(Param param, long long value) { return bindInteger(param, value); }
    Query& bind(Param param, const char* value) { return bind(param, DbValue(QString::fromUtf8(value))); }
    Query& bind(Param param, const QString& value);
    Query& bind(Param param, const QByteArray& value) { return bind(param, DbValue(value)); }
    Query& bind(Param param, double value) { return bind(param, DbValue(value)); }
    Query& bind(Param param, bool value) { return bind(param, DbValue(value)); }
    Query& bind(Param param, const Decimal& value);
    Query& bind(Param param, const QDate& value);
    Query& bind(Param param, const QDateTime& value);
    Query& bindNull(Param param) { return bind(param, DbValue()); }
    /// Positional binding (0-based) for statements without names.
    Query& bindAt(int index, const DbValue& value);
    [[nodiscard]] bool hasParam(const QString& name) const;
    [[nodiscard]] QStringList paramNames() const;
    void clearBindings();

    /// Executes the statement; a SELECT opens its cursor. Throws DbError.
    Query& exec();
    /// Fetches the next row of an open cursor; false at the end (the cursor is closed then).
    bool next();
    void close();
    /// exec() and next(): true when there is a first row.
    bool execFirst();

    [[nodiscard]] bool isSelect() const;
    [[nodiscard]] int64_t rowsAffected() const;

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QString columnName(int i) const; ///< alias or field name, as the server reports it
    [[nodiscard]] int columnIndex(const QString& name) const; ///< case-insensitive; -1 if missing

    [[nodiscard]] DbValue value(int i) const;
    [[nodiscard]] DbValue value(const QString& column) const;
    [[nodiscard]] bool isNull(const QString& column) const;
    [[nodiscard]] int64_t asInt(const QString& column, int64_t ifNull = 0) const;
    [[nodiscard]] double asDouble(const QString& column, double ifNull = 0) const;
    [[nodiscard]] Decimal asDecimal(const QString& column) const; ///< null reads as 0
    [[nodiscard]] QString asString(const QString& column) const; ///< null reads as ""
    [[nodiscard]] QDate asDate(const QString& column) const;
    [[nodiscard]] QDateTime asDateTime(const QString& column) const;
    [[nodiscard]] QByteArray asBytes(const QString& column) const;

    [[nodiscard]] const QString& sql() const;

    struct Impl;

private:
    Query& bindInteger(Param param, int64_t value);

    std::unique_ptr<Impl> m_impl;
};

/// Rewrites named parameters to "?" outside strings, quoted identifiers and comments.
/// `names` gets one entry (upper-cased) per placeholder, in order.
[[nodiscard]] QString rewriteNamedParameters(const QString& sql, QStringList* names);

/// Converts any DbValue to the obvious C++ value (for callers that read a QVariant-like value).
[[nodiscard]] int64_t toInt(const DbValue& v, int64_t ifNull = 0);
[[nodiscard]] double toDouble(const DbValue& v, double ifNull = 0);
[[nodiscard]] QString toString(const DbValue& v);
[[nodiscard]] Decimal toDecimal(const DbValue& v);

} // namespace kovaro::db
