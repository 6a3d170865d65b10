#pragma once

#include "foundation/db/db_value.h"

#include <QHash>
#include <QString>

#include <functional>

namespace kovaro {

/// Kind of a dataset column, as far as a report needs to know it.
enum class FieldType { Unknown, Integer, Float, Decimal, Text, Date, Time, DateTime, Boolean, Blob };

/// A named dataset that a report reads: columns, rows (after the dataset's own filter) and a current
/// row. Callers fill and position it; the report engine only moves the current row of the datasets
/// its data bands run over, and restores it afterwards. A query result, a memory table or any other
/// source implements this.
class ReportDataset
{
public:
    virtual ~ReportDataset() = default;

    [[nodiscard]] virtual int fieldCount() const = 0;
    [[nodiscard]] virtual QString fieldName(int field) const = 0;
    [[nodiscard]] virtual FieldType fieldType(int field) const { return FieldType::Unknown; }

    /// Rows visible through the current filter.
    [[nodiscard]] virtual int rowCount() const = 0;
    /// The current row (0-based among the visible rows); -1 when there is none.
    [[nodiscard]] virtual int currentRow() const = 0;
    virtual void setCurrentRow(int row) = 0;
    /// A column of the current row; null when there is no current row.
    [[nodiscard]] virtual db::DbValue value(int field) const = 0;

    /// Column by name, without regard to case; -1 when missing.
    [[nodiscard]] int fieldIndex(const QString& name) const;
    /// A column of the current row by name; null when the column or the row is missing.
    [[nodiscard]] db::DbValue fieldValue(const QString& field) const { return value(fieldIndex(field)); }
    [[nodiscard]] bool isEmpty() const { return rowCount() == 0; }

    /// The text a field shows wherever it is displayed (a display handler of a data module).
    using DisplayHandler = std::function<QString(const ReportDataset& dataset, const db::DbValue& value)>;
    void setDisplayHandler(const QString& field, DisplayHandler handler);
    /// The display mask of a field ("#,##0.00" for money columns) when no handler is set.
    void setDisplayFormat(const QString& field, const QString& mask);
    /// The displayed text of a column of the current row: its handler, else its display mask.
    [[nodiscard]] QString displayText(int field) const;

private:
    QHash<QString, DisplayHandler> m_handlers; // keys upper-cased
    QHash<QString, QString> m_displayFormats;  // keys upper-cased
};

/// The report engine's callers name the datasets by their old namespace.
namespace reports {
using kovaro::FieldType;
using kovaro::ReportDataset;
} // namespace reports

} // namespace kovaro
