/*
 * Stores a table as rows in their own order plus m_visible, the indexes of the rows the filter
 * accepts. The current row is a position in m_visible, so reading or writing a cell takes two
 * steps. The filter is tested when a row is appended and when refilter() runs, not when setValue()
 * changes a row.
 */
#include "foundation/datasets/memory_dataset.h"

#include <algorithm>

namespace kovaro {

MemoryDataset::MemoryDataset(const QStringList& fieldNames)
{
    for (const QString& name : fieldNames)
        addField(name);
}

// Columns come before rows, because appendRow() takes a row's width from the columns known at that
// moment.
void MemoryDataset::addField(const QString& name, FieldType type)
{
    m_names << name;
    m_types.push_back(type);
}

FieldType MemoryDataset::fieldType(int field) const
{
    return field >= 0 && field < int(m_types.size()) ? m_types[field] : FieldType::Unknown;
}

void MemoryDataset::appendRow(Row row)
{
    row.resize(m_names.size());
    m_rows.push_back(std::move(row));
    const int index = int(m_rows.size()) - 1;
    // A rejected row is stored without becoming current, so a following setValue() still writes to
    // the row that was current before.
    if (!m_filter || m_filter(*this, m_rows.back())) {
        m_visible.push_back(index);
        m_current = int(m_visible.size()) - 1;
    }
}

void MemoryDataset::clearRows()
{
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
}

void MemoryDataset::clearFields()
{
    clearRows();
    m_names.clear();
    m_types.clear();
}

bool MemoryDataset::next()
{
    if (m_current < 0 || m_current + 1 >= rowCount())
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

bool MemoryDataset::locate(const QString& field, const db::DbValue& value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    for (int i = 0; i < rowCount(); ++i) {
        // Values of different types do not compare equal, so an integer 5 does not find a decimal
        // 5.
        if (m_rows[size_t(m_visible[size_t(i)])][size_t(f)] == value) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void MemoryDataset::setValue(const QString& field, const db::DbValue& value)
{
    const int f = fieldIndex(field);
    if (f < 0 || m_current < 0)
        return;
    // With m_visible {0, 2, 5} and current row 1, this writes to stored row 2.
    m_rows[m_visible[m_current]][f] = value;
}

void MemoryDataset::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    refilter();
}

db::DbValue MemoryDataset::valueIn(const Row& row, const QString& field) const
{
    const int f = fieldIndex(field);
    return f >= 0 && f < int(row.size()) ? row[f] : db::DbValue();
}

void MemoryDataset::setCurrentRow(int row)
{
    // With three visible rows, 7 becomes 2 and -4 becomes 0; -1 results only when no row is
    // visible.
    const int next = rowCount() == 0 ? -1 : std::clamp(row, 0, rowCount() - 1);
    const bool moved = next != m_current;
    m_current = next;
    if (moved && m_controlsDisabled == 0 && afterScroll)
        afterScroll(*this);
}

db::DbValue MemoryDataset::value(int field) const
{
    if (m_current < 0 || field < 0 || field >= fieldCount())
        return {};
    return m_rows[m_visible[m_current]][field];
}

void MemoryDataset::reorderRows(const std::vector<int>& order)
{
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    std::vector<bool> taken(m_rows.size(), false);
    // With visible rows {1, 3} of four, the order {1, 0} stores the old rows as 3, 1, 0, 2.
    // Repeated and out-of-range positions are skipped, so no row is moved twice.
    for (const int i : order) {
        if (i < 0 || i >= int(m_visible.size()) || taken[size_t(m_visible[size_t(i)])])
            continue;
        taken[size_t(m_visible[size_t(i)])] = true;
        rows.push_back(std::move(m_rows[size_t(m_visible[size_t(i)])]));
    }
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!taken[i])
            rows.push_back(std::move(m_rows[i]));
    m_rows = std::move(rows);
    refilter();
}

void MemoryDataset::refilter()
{
    // The visible list is incomplete during this loop, so a filter should read its row through
    // valueIn(), not value().
    m_visible.clear();
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (!m_filter || m_filter(*this, m_rows[i]))
            m_visible.push_back(i);
    m_current = m_visible.empty() ? -1 : 0;
}

} // namespace kovaro
