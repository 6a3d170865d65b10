#pragma once

#include "foundation/db/db_value.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <vector>

namespace kovaro {

class ReportDataset;

/// A grid's read-only copy of a dataset's visible rows: Qt::EditRole the raw value, Qt::DisplayRole
/// the text the dataset's display rules give. The copy is taken by load(); the dataset stays the
/// one that reports print.
class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetTableModel(QObject* parent = nullptr);

    /// Only these fields, in this order (a field the dataset lacks stays empty); none: every field.
    void setFields(const QStringList& fields) { m_fields = fields; }
    /// Copies the rows (the dataset's current row is kept).
    void load(ReportDataset& dataset);
    void clear();
    void setCaption(const QString& column, const QString& caption);

    /// The grid text of a field of the current row: the dataset's display rule; an amount of two
    /// decimals (NUMERIC(18,2)) without a rule of its own reads "#,##0.00", as in the printed lists.
    [[nodiscard]] static QString CellText(const ReportDataset& dataset, int field);

    [[nodiscard]] int columnIndex(const QString& name) const; ///< case-insensitive; -1 if missing
    [[nodiscard]] db::DbValue value(int row, const QString& column) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_fields;
    QStringList m_columns;
    std::vector<std::vector<db::DbValue>> m_values;
    std::vector<QStringList> m_texts;
    QHash<QString, QString> m_captions; ///< by upper-case column name
};

} // namespace kovaro
