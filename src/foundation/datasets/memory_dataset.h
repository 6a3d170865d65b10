#pragma once

#include "foundation/datasets/report_dataset.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace kovaro {

/// A memory table for reports: the datasets that callers fill themselves (financial status rows,
/// search hits, test data) and the stand-in for a result set copied into memory.
class MemoryDataset : public ReportDataset
{
public:
    using Row = std::vector<db::DbValue>;
    /// Decides whether a row is visible; rows are given in the table's own order.
    using Filter = std::function<bool(const MemoryDataset& table, const Row& row)>;

    MemoryDataset() = default;
    explicit MemoryDataset(const QStringList& fieldNames);

    void addField(const QString& name, FieldType type = FieldType::Unknown);
    /// Appends a row (missing trailing columns are null) and makes it current.
    void appendRow(Row row);
    /// Removes every row; the columns stay.
    void clearRows();
    /// Removes every column and row.
    void clearFields();
    /// Sets one column of the current row.
    void setValue(const QString& field, const db::DbValue& value);

    /// Shows only the rows the filter accepts; an empty filter shows all. The first row becomes current.
    void setFilter(Filter filter);
    [[nodiscard]] const Filter& filter() const { return m_filter; }
    /// Puts the rows in another order: the rows `order` names (as rowCount counts them) first, the
    /// others after them in their order. The first row becomes current.
    void reorderRows(const std::vector<int>& order);
    /// Value of a column in a row passed to a filter.
    [[nodiscard]] db::DbValue valueIn(const Row& row, const QString& field) const;

    [[nodiscard]] int fieldCount() const override { return int(m_names.size()); }
    [[nodiscard]] QString fieldName(int field) const override { return m_names.value(field); }
    [[nodiscard]] FieldType fieldType(int field) const override;
    [[nodiscard]] int rowCount() const override { return int(m_visible.size()); }
    [[nodiscard]] int currentRow() const override { return m_current; }
    void setCurrentRow(int row) override;
    [[nodiscard]] db::DbValue value(int field) const override;
    using ReportDataset::fieldIndex;

    void first() { setCurrentRow(0); }
    /// Moves to the next visible row; false at the end (the row stays the last).
    bool next();
    /// Makes the first visible row whose column equals the value current; false (row unchanged)
    /// when none does.
    bool locate(const QString& field, const db::DbValue& value);

    /// Called whenever another row becomes current through setCurrentRow (unless controls are disabled).
    std::function<void(MemoryDataset& table)> afterScroll;
    void disableControls() { ++m_controlsDisabled; }
    void enableControls() { m_controlsDisabled = m_controlsDisabled > 0 ? m_controlsDisabled - 1 : 0; }

private:
    void refilter();

    QStringList m_names;
    std::vector<FieldType> m_types;
    std::vector<Row> m_rows;
    std::vector<int> m_visible; // indexes into m_rows
    Filter m_filter;
    int m_current = -1;
    int m_controlsDisabled = 0;
};

/// The report engine's callers name the datasets by their old namespace.
namespace reports {
using kovaro::MemoryDataset;
} // namespace reports

} // namespace kovaro
