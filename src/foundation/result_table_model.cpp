/*
 * Copies a query's whole result into memory and serves it to Qt views as a flat table. load()
 * fills the column names and rows between the model reset signals; data() then reads cells through
 * value() and turns them into text, a raw variant or an alignment. Captions and number masks live
 * apart from the rows, keyed by upper-case column name, so they can be set before or after a load.
 */
#include "foundation/result_table_model.h"

#include "foundation/db/query.h"
#include "foundation/numbers.h"

namespace kovaro {

namespace {

// Returned by reference for cells outside the table, so it has to outlive every call.
const db::DbValue kNull;

} // namespace

// Booleans do not count as numbers: they ignore a number mask and stay left-aligned.
bool isNumberValue(const db::DbValue& v)
{
    return std::holds_alternative<int64_t>(v) || std::holds_alternative<double>(v) ||
           std::holds_alternative<db::Decimal>(v);
}

QVariant toVariant(const db::DbValue& value)
{
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            // NULL becomes an invalid QVariant, not a zero or an empty text.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, int64_t>)
                return QVariant::fromValue(qlonglong(v));
            else
                return QVariant::fromValue(v);
        },
        value);
}

ResultTableModel::ResultTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultTableModel::load(db::Query& query)
{
    // The reset starts before the old rows go, because views must not read the model while columns
    // and rows are out of step.
    beginResetModel();
    m_columns.clear();
    m_rows.clear();
    try {
        query.exec();
        for (int i = 0; i < query.columnCount(); ++i)
            m_columns << query.columnName(i);
        while (query.next()) {
            std::vector<db::DbValue> row;
            row.reserve(size_t(m_columns.size()));
            for (int i = 0; i < m_columns.size(); ++i)
                row.push_back(query.value(i));
            m_rows.push_back(std::move(row));
        }
    } catch (...) {
        // Drops rows read before the failure, and closes the reset before rethrowing so that
        // attached views do not stay stuck in it.
        m_columns.clear();
        m_rows.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

// Removes the rows only; the columns stay, so the header remains visible over an empty table.
void ResultTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ResultTableModel::setCaption(const QString& column, const QString& caption)
{
    // Stored even when no such column is loaded yet; a later load picks it up by name.
    m_captions.insert(column.toUpper(), caption);
    const int c = columnIndex(column);
    if (c >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

void ResultTableModel::setDisplayFormat(const QString& column, const QString& mask)
{
    m_formats.insert(column.toUpper(), mask);
    const int c = columnIndex(column);
    // Without rows the last index would be row -1. With three rows the signal covers rows 0 to 2
    // of the column.
    if (c >= 0 && !m_rows.empty())
        Q_EMIT dataChanged(index(0, c), index(int(m_rows.size()) - 1, c));
}

int ResultTableModel::columnIndex(const QString& name) const
{
    // The first match wins, so lookup by name reaches only the first of two columns with the same
    // name.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ResultTableModel::columnName(int column) const
{
    return m_columns.value(column);
}

// The reference points into the stored rows and is valid only until the next load() or clear().
const db::DbValue& ResultTableModel::value(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_columns.size())
        return kNull;
    return m_rows[size_t(row)][size_t(column)];
}

// An unknown name gives column -1, which the index overload answers with NULL.
db::DbValue ResultTableModel::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

QString ResultTableModel::displayText(const db::DbValue& value, int column) const
{
    const QString mask = m_formats.value(columnName(column).toUpper());
    // A mask applies to numbers only and formats them as double; NULL, text and dates in the same
    // column fall through to the type's own format.
    if (!mask.isEmpty() && isNumberValue(value))
        return FormatFloat(mask, db::toDouble(value));
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("Ja") : QStringLiteral("Nein");
            else if constexpr (std::is_same_v<T, int64_t>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return FormatFloat(QString(), v);
            else if constexpr (std::is_same_v<T, db::Decimal>)
                return FormatScaled(v.units, v.scale, true);
            else if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, QDate>)
                return v.toString(QStringLiteral("dd.MM.yyyy"));
            else if constexpr (std::is_same_v<T, QTime>)
                return v.toString(QStringLiteral("HH:mm:ss"));
            else if constexpr (std::is_same_v<T, QDateTime>)
                return v.time() == QTime(0, 0) ? v.toString(QStringLiteral("dd.MM.yyyy"))
                                               : v.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            else
                return QStringLiteral("(BLOB)");
        },
        value);
}

int ResultTableModel::rowCount(const QModelIndex& parent) const
{
    // Table cells have no children, so a valid parent has to report zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const db::DbValue& v = value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v, index.column());
    case Qt::EditRole:
        return toVariant(v);
    case Qt::TextAlignmentRole:
        // Decided per cell, not per column: a NULL in an amount column is left-aligned.
        if (isNumberValue(v))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range take Qt's default, which numbers rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        // Falls back to the field name; CaptionedRole tells a grid whether a caption was really
        // set.
        return m_captions.value(name.toUpper(), name);
    case ColumnNameRole:
        return name;
    case DisplayFormatRole:
        return m_formats.value(name.toUpper());
    case CaptionedRole:
        return m_captions.contains(name.toUpper());
    default:
        return {};
    }
}

} // namespace kovaro
