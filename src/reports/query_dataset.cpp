/*
 * Runs an SQL statement and keeps its whole result in memory as a dataset that can be walked,
 * filtered and searched. open() binds the parameters, reads the rows, lets the calculation hook
 * fill extra columns and then builds the list of visible rows. Row numbers seen by callers index
 * that list, which points into the stored rows; while a hook works through the rows, a raw index
 * takes precedence. Parameters and calculated fields must be set before open() to show in its
 * result.
 */
#include "reports/query_dataset.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <algorithm>

namespace kovaro::reports {

namespace {

// The cases follow the order of the alternatives in db::DbValue and must change with it; an index
// without a case gives Unknown.
FieldType typeOf(const db::DbValue& v)
{
    switch (v.index()) {
    case 1:
        return FieldType::Boolean;
    case 2:
        return FieldType::Integer;
    case 3:
        return FieldType::Float;
    case 4:
        return FieldType::Decimal;
    case 5:
        return FieldType::Text;
    case 6:
        return FieldType::Date;
    case 7:
        return FieldType::Time;
    case 8:
        return FieldType::DateTime;
    case 9:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

} // namespace

QueryDataset::QueryDataset(db::Connection& conn, QString sql) : m_conn(conn), m_sql(std::move(sql)) {}

void QueryDataset::setSql(const QString& sql)
{
    close();
    m_sql = sql;
}

void QueryDataset::setParam(const QString& name, const db::DbValue& value)
{
    // Names are stored and looked up in capitals, so their spelling in the statement does not
    // matter.
    m_params[name.toUpper()] = value;
}

void QueryDataset::setParamAt(int index, const db::DbValue& value)
{
    m_positional[index] = value;
}

void QueryDataset::clearParams()
{
    m_params.clear();
    m_positional.clear();
}

// A value set by position wins over one set by name, and a parameter with neither is bound as
// null.
void QueryDataset::bindParams(db::Query& q) const
{
    const QStringList params = q.paramNames();
    for (int i = 0; i < params.size(); ++i) {
        if (const auto p = m_positional.find(i); p != m_positional.end())
            q.bind(params[i], p->second);
        else if (const auto n = m_params.find(params[i].toUpper()); n != m_params.end())
            q.bind(params[i], n->second);
        else
            q.bindNull(params[i]);
    }
}

void QueryDataset::open()
{
    close();
    db::Query q(m_conn, m_sql);
    bindParams(q);
    q.exec();
    m_names.clear();
    const int columns = q.columnCount();
    for (int i = 0; i < columns; ++i)
        m_names << q.columnName(i);
    // The statement's columns get their type from the first value read that has a known one; a
    // column holding only nulls stays Unknown.
    m_types.assign(size_t(columns), FieldType::Unknown);
    // Calculated columns come after the statement's own, so the column index of the query and of
    // the dataset agree for the latter.
    for (int i = 0; i < m_calculated.size(); ++i) {
        m_names << m_calculated[i];
        m_types.push_back(m_calculatedTypes[size_t(i)]);
    }
    while (q.next()) {
        std::vector<db::DbValue> row(size_t(m_names.size()));
        for (int i = 0; i < columns; ++i) {
            row[size_t(i)] = q.value(i);
            if (m_types[size_t(i)] == FieldType::Unknown)
                m_types[size_t(i)] = typeOf(row[size_t(i)]);
        }
        m_rows.push_back(std::move(row));
    }
    m_open = true;
    // m_visible is still empty here, so the hook can reach its row only through m_rawCurrent.
    // Going back to -1 lets later reads follow the current row again.
    if (onCalcFields) {
        for (m_rawCurrent = 0; m_rawCurrent < int(m_rows.size()); ++m_rawCurrent)
            onCalcFields(*this);
        m_rawCurrent = -1;
    }
    applyFilter();
}

void QueryDataset::close()
{
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
    m_open = false;
}

void QueryDataset::execSql()
{
    close();
    db::Query q(m_conn, m_sql);
    bindParams(q);
    q.exec();
}

void QueryDataset::addCalculatedField(const QString& name, FieldType type)
{
    m_calculated << name;
    m_calculatedTypes.push_back(type);
}

void QueryDataset::setFiltered(bool filtered)
{
    m_filtered = filtered;
    if (m_open)
        applyFilter();
}

void QueryDataset::applyFilter()
{
    m_visible.clear();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_filtered && onFilterRecord) {
            m_rawCurrent = i;
            const bool keep = onFilterRecord(*this);
            m_rawCurrent = -1;
            if (!keep)
                continue;
        }
        m_visible.push_back(i);
    }
    // Starting from -1 makes the move to row 0 count as a change, so afterScroll can run after
    // refiltering even if row 0 was current before.
    m_current = -1;
    setCurrentRow(0);
}

void QueryDataset::setFieldValue(const QString& field, const db::DbValue& value)
{
    const int f = fieldIndex(field);
    // The row a hook is working on comes first, then the current visible row translated to its
    // stored index; with neither, nothing is set.
    const int row = m_rawCurrent >= 0 ? m_rawCurrent : (m_current >= 0 ? m_visible[size_t(m_current)] : -1);
    if (f < 0 || row < 0)
        return;
    m_rows[size_t(row)][size_t(f)] = value;
}

db::DbValue QueryDataset::fieldValue(const QString& field) const
{
    return value(fieldIndex(field));
}

FieldType QueryDataset::fieldType(int field) const
{
    return field >= 0 && field < int(m_types.size()) ? m_types[size_t(field)] : FieldType::Unknown;
}

void QueryDataset::setCurrentRow(int row)
{
    // With 5 visible rows, 9 becomes 4 and -3 becomes 0; without rows the result is -1.
    const int next = m_visible.empty() ? -1 : std::clamp(row, 0, int(m_visible.size()) - 1);
    const bool moved = next != m_current;
    m_current = next;
    if (moved && m_controlsDisabled == 0 && afterScroll)
        afterScroll(*this);
}

db::DbValue QueryDataset::value(int field) const
{
    const int row = m_rawCurrent >= 0 ? m_rawCurrent : (m_current >= 0 ? m_visible[size_t(m_current)] : -1);
    if (row < 0 || field < 0 || field >= int(m_names.size()))
        return {};
    return m_rows[size_t(row)][size_t(field)];
}

bool QueryDataset::next()
{
    if (m_current < 0 || m_current + 1 >= rowCount())
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

bool QueryDataset::locate(const QString& field, const db::DbValue& value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    for (int i = 0; i < rowCount(); ++i) {
        const db::DbValue& v = m_rows[size_t(m_visible[size_t(i)])][size_t(f)];
        // Values of different types match when their text is the same. Nulls are kept out of the
        // text comparison and can match only by plain equality.
        if (v == value || (!db::isNull(v) && !db::isNull(value) && db::toString(v) == db::toString(value))) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

} // namespace kovaro::reports
