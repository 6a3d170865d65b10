#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kovaro {

namespace db {
class Connection;
}

/// One row of a table held for editing, as a data module's edit dataset: the statement selects the
/// row by its key parameters, every column is read, and Post writes back exactly the changed
/// columns by the key columns. The table, key columns and statement are the program's own
/// constants; the key values travel as parameters.
class RecordDataset
{
public:
    /// `keys` pairs each key column with the statement's parameter that selects it
    /// ({"ONR", "IONR"}, {"KNR", "IKNR"}).
    RecordDataset(db::Connection& conn, QString table, QString sql, QList<QPair<QString, QString>> keys);

    [[nodiscard]] const QString& sql() const { return m_sql; }

    /// Reads the row of the given key values (in the order of the key columns); false when there is
    /// none (the dataset is then open but empty). Pending changes are dropped.
    bool open(const QList<qint64>& keyValues);
    /// Reads the same row again (after others wrote to it).
    bool refresh();
    void close();
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool isEmpty() const { return !m_hasRow; }
    [[nodiscard]] qint64 key(int i) const { return m_keyValues.value(i); }

    [[nodiscard]] bool has(const QString& column) const { return m_values.contains(column.toUpper()); }
    [[nodiscard]] db::DbValue value(const QString& column) const;
    [[nodiscard]] QString text(const QString& column) const; ///< null reads as ""
    [[nodiscard]] qint64 integer(const QString& column, qint64 ifNull = 0) const;
    [[nodiscard]] double number(const QString& column, double ifNull = 0) const;
    [[nodiscard]] db::Decimal decimal(const QString& column) const; ///< null reads as 0
    [[nodiscard]] QDate date(const QString& column) const;          ///< null reads as an invalid date
    [[nodiscard]] bool isNull(const QString& column) const;
    [[nodiscard]] bool flag(const QString& column) const { return text(column) == QLatin1String("J"); }

    /// Changes a column; an unknown column throws std::invalid_argument.
    void set(const QString& column, const db::DbValue& value);
    void setText(const QString& column, const QString& text) { set(column, db::DbValue(text)); }
    void setInt(const QString& column, qint64 v) { set(column, db::DbValue(int64_t(v))); }
    void setDate(const QString& column, const QDate& d);
    void setFlag(const QString& column, bool on) { setText(column, on ? QStringLiteral("J") : QStringLiteral("N")); }
    [[nodiscard]] bool changed() const { return !m_changed.isEmpty(); }

    /// Writes the changed columns (no commit); afterwards nothing counts as changed.
    void post();
    /// Forgets the changes.
    void cancel();

private:
    db::Connection& m_conn;
    QString m_table;
    QString m_sql;
    QList<QPair<QString, QString>> m_keys;
    QList<qint64> m_keyValues;
    bool m_open = false;
    bool m_hasRow = false;
    QMap<QString, db::DbValue> m_values; ///< by upper-case column name
    QMap<QString, db::DbValue> m_original;
    QSet<QString> m_changed;
};

} // namespace kovaro
