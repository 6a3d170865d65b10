/*
 * Edits one table row in m_values, a map by upper-case column name, with m_original as the state
 * to return to and m_changed as the names to write. open() fills both maps, set() touches only the
 * working one, and post() turns the marked names into an update. The row is found again by the key
 * values given to open().
 */
#include "foundation/datasets/record_dataset.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <stdexcept>

namespace kovaro {

using db::DbValue;
using db::Query;

RecordDataset::RecordDataset(db::Connection& conn, QString table, QString sql, QList<QPair<QString, QString>> keys)
    : m_conn(conn), m_table(std::move(table)), m_sql(std::move(sql)), m_keys(std::move(keys))
{
}

bool RecordDataset::open(const QList<qint64>& keyValues)
{
    m_keyValues = keyValues;
    m_values.clear();
    m_original.clear();
    m_changed.clear();
    Query q(m_conn, m_sql);
    // Key values are matched by position, so the caller's order must be that of m_keys.
    for (int i = 0; i < m_keys.size() && i < keyValues.size(); ++i)
        q.bind(m_keys[i].second, DbValue(int64_t(keyValues[i])));
    // Set even if no row is found, so that refresh() can look for the row again later.
    m_open = true;
    m_hasRow = q.execFirst();
    if (m_hasRow)
        for (int i = 0; i < q.columnCount(); ++i)
            m_values.insert(q.columnName(i).trimmed().toUpper(), q.value(i));
    q.close();
    m_original = m_values;
    return m_hasRow;
}

bool RecordDataset::refresh()
{
    return m_open && open(m_keyValues);
}

void RecordDataset::close()
{
    m_open = false;
    m_hasRow = false;
    m_values.clear();
    m_original.clear();
    m_changed.clear();
}

DbValue RecordDataset::value(const QString& column) const
{
    // An unknown column reads as null here; has() tells the two apart.
    return m_values.value(column.toUpper());
}

QString RecordDataset::text(const QString& column) const
{
    return db::toString(value(column));
}

qint64 RecordDataset::integer(const QString& column, qint64 ifNull) const
{
    return db::toInt(value(column), ifNull);
}

double RecordDataset::number(const QString& column, double ifNull) const
{
    return db::toDouble(value(column), ifNull);
}

db::Decimal RecordDataset::decimal(const QString& column) const
{
    return db::toDecimal(value(column));
}

QDate RecordDataset::date(const QString& column) const
{
    const DbValue v = value(column);
    // A value of another type, such as a timestamp, also gives an invalid date.
    return std::holds_alternative<QDate>(v) ? std::get<QDate>(v) : QDate();
}

bool RecordDataset::isNull(const QString& column) const
{
    return db::isNull(value(column));
}

void RecordDataset::set(const QString& column, const DbValue& value)
{
    const QString key = column.toUpper();
    // Without a row the map is empty, so setting any column throws.
    if (!m_values.contains(key))
        throw std::invalid_argument("unknown column " + m_table.toStdString() + "." + key.toStdString());
    m_values[key] = value;
    // Marked even when the new value equals the old one.
    m_changed.insert(key);
}

void RecordDataset::setDate(const QString& column, const QDate& d)
{
    set(column, d.isValid() ? DbValue(d) : DbValue());
}

void RecordDataset::post()
{
    if (m_changed.isEmpty() || !m_hasRow)
        return;
    QStringList spalten(m_changed.begin(), m_changed.end());
    // A set has no fixed order; sorting gives the same changes the same statement text.
    spalten.sort();
    QStringList zuweisungen;
    // Changed NAME and DATUM with keys ONR and KNR give DATUM=:P0, NAME=:P1 and the condition
    // ONR=:K0 and KNR=:K1.
    for (qsizetype i = 0; i < spalten.size(); ++i)
        zuweisungen << db::quoteIdentifier(spalten[i]) + QStringLiteral("=:P%1").arg(i);
    QStringList bedingung;
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        bedingung << QStringLiteral("%1=:K%2").arg(m_keys[i].first).arg(i);
    // Column names are those the table itself reported when the row was read.
    Query q(m_conn, QStringLiteral("update %1 set %2 where %3").arg(m_table, zuweisungen.join(u','), bedingung.join(QStringLiteral(" and "))));
    for (qsizetype i = 0; i < spalten.size(); ++i)
        q.bind(QStringLiteral("P%1").arg(i), m_values.value(spalten[i]));
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        q.bind(QStringLiteral("K%1").arg(i), DbValue(int64_t(m_keyValues.value(int(i)))));
    q.exec();
    // Reached only if the update did not throw; otherwise the changes stay pending and cancel()
    // can still undo them.
    m_original = m_values;
    m_changed.clear();
}

void RecordDataset::cancel()
{
    m_values = m_original;
    m_changed.clear();
}

} // namespace kovaro
