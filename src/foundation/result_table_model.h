#pragma once

#include "foundation/db/db_value.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMetaType>
#include <QStringList>

#include <vector>

namespace kovaro {

namespace db {
class Query;
}

/// Roles the grids ask a model for beside Qt's own.
enum GridRole : int {
    /// Horizontal header: the column's field name, the stable name under which grid layouts and
    /// footer sums refer to it (the caption may differ).
    ColumnNameRole = Qt::UserRole + 100,
    /// Horizontal header: the display format of the column's numbers ("#,##0.00 €"), empty for none.
    DisplayFormatRole,
    /// Horizontal header: true when the column has a caption for the user. A grid whose model
    /// names its captions hides the other columns until the user shows them (column chooser).
    CaptionedRole,
};

/// A read-only table over the rows of one query result: the columns are the result's columns,
/// Qt::DisplayRole gives the German display text and Qt::EditRole the raw value (db::Decimal
/// through QVariant::fromValue, so that amounts stay exact). Every list of the program shows one
/// of these through the shared grid.
class ResultTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ResultTableModel(QObject* parent = nullptr);

    /// Executes the query and keeps all its rows (the cursor is closed afterwards). Captions and
    /// display formats stay attached to their column names across loads. Throws DbError; the
    /// model is empty then.
    void load(db::Query& query);
    void clear();

    /// The caption shown in the header instead of the field name.
    void setCaption(const QString& column, const QString& caption);
    /// A FormatFloat mask for the numbers of the column ("#,##0.00 €").
    void setDisplayFormat(const QString& column, const QString& mask);

    [[nodiscard]] int columnIndex(const QString& name) const; ///< case-insensitive; -1 if missing
    [[nodiscard]] QString columnName(int column) const;
    [[nodiscard]] const db::DbValue& value(int row, int column) const;
    [[nodiscard]] db::DbValue value(int row, const QString& column) const;
    /// The display text of a value in the column's format.
    [[nodiscard]] QString displayText(const db::DbValue& value, int column) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_columns;
    std::vector<std::vector<db::DbValue>> m_rows;
    QHash<QString, QString> m_captions; ///< by upper-case column name
    QHash<QString, QString> m_formats;
};

/// The raw value as the grid compares and sums it: Decimal as db::Decimal, integers as qlonglong.
[[nodiscard]] QVariant toVariant(const db::DbValue& value);
/// Whether a grid shows the value as a number (right-aligned).
[[nodiscard]] bool isNumberValue(const db::DbValue& v);

} // namespace kovaro
