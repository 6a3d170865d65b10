#pragma once

#include "foundation/db/db_value.h"
#include "foundation/numbers.h"
#include "foundation/result_table_model.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace kovaro::test {

/// A small table for grid tests: raw values (Qt::EditRole) as given, display texts as the result
/// model makes them, and column names under ColumnNameRole.
class TestTableModel : public QAbstractTableModel
{
public:
    TestTableModel(QStringList columns, std::vector<std::vector<QVariant>> rows, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_columns(std::move(columns)), m_rows(std::move(rows))
    {
    }

    void setRows(std::vector<std::vector<QVariant>> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    QStringList formats;  ///< per column, for DisplayFormatRole
    QStringList captions; ///< per column; the lower-case name when missing
    /// Whether the model tells which columns have a caption (a non-empty entry of `captions`).
    bool namesCaptions = false;

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_columns.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        const QVariant& v = m_rows[size_t(i.row())][size_t(i.column())];
        if (role == Qt::EditRole)
            return v;
        if (role == Qt::TextAlignmentRole && (v.metaType() == QMetaType::fromType<db::Decimal>() ||
                                              v.metaType().id() == QMetaType::LongLong))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        if (v.metaType() == QMetaType::fromType<db::Decimal>()) {
            const db::Decimal d = v.value<db::Decimal>();
            return FormatScaled(d.units, d.scale, true);
        }
        return v.toString();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return captions.value(s, m_columns[s].toLower());
        if (role == ColumnNameRole)
            return m_columns[s];
        if (role == DisplayFormatRole)
            return formats.value(s);
        if (role == CaptionedRole && namesCaptions)
            return !captions.value(s).isEmpty();
        return {};
    }

private:
    QStringList m_columns;
    std::vector<std::vector<QVariant>> m_rows;
};

inline QVariant dec(const char* text)
{
    return QVariant::fromValue(db::Decimal::fromString(QString::fromLatin1(text)));
}

} // namespace kovaro::test
