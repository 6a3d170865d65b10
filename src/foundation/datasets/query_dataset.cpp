/*
 * Runs a statement and copies its whole result into the inherited memory table. Parameters are
 * only collected until open() or execSql() binds them. Closing drops the rows and columns but
 * keeps the parameters, the filter and the list of calculated fields for the next opening.
 */
#include "foundation/datasets/query_dataset.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

namespace {

FieldType typeOf(const db::DbValue& v)
{
    // Indexed by the variant's alternative, so the order must follow DbValue's types and not the
    // FieldType enum.
    static constexpr FieldType types[] = {FieldType::Unknown, FieldType::Boolean, FieldType::Integer, FieldType::Float,
                                          FieldType::Decimal, FieldType::Text,    FieldType::Date,    FieldType::Time,
                                          FieldType::DateTime, FieldType::Blob};
    return types[v.index()];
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

void QueryDataset::bindParams(db::Query& q) const
{
    // A value set by position wins over one set by name, and a parameter with neither is bound as
    // null.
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
    const int columns = q.columnCount();
    // Rows are collected first because the column types depend on their values and appendRow()
    // needs the columns to exist.
    std::vector<Row> rows;
    while (q.next()) {
        Row row(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            row[size_t(i)] = q.value(i);
        rows.push_back(std::move(row));
    }

    // A column's kind is that of its first value.
    for (int i = 0; i < columns; ++i) {
        // Nulls are passed over: null, null, integer gives Integer, and a column of nulls stays
        // Unknown.
        FieldType type = FieldType::Unknown;
        for (size_t r = 0; r < rows.size() && type == FieldType::Unknown; ++r)
            type = typeOf(rows[r][size_t(i)]);
        addField(q.columnName(i), type);
    }
    // Calculated columns go last so that the result's column positions still fit; appendRow()
    // fills them with null.
    for (const auto& [name, type] : m_calculated)
        addField(name, type);

    // Calculated fields see their row current; the filter decides only afterwards.
    Filter keep = filter();
    // With a filter active, a rejected row would not become current, and onCalcFields would write
    // into the row before it.
    setFilter(nullptr);
    disableControls();
    for (Row& row : rows) {
        appendRow(std::move(row));
        if (onCalcFields)
            onCalcFields(*this);
    }
    enableControls();
    m_open = true;
    // Needed even for an empty filter, since it moves the current row from the last row read back
    // to the first visible one.
    setFilter(std::move(keep));
}

void QueryDataset::close()
{
    clearFields();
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
    // When a name is added twice, the first type stays.
    for (const auto& feld : m_calculated)
        if (feld.first.compare(name, Qt::CaseInsensitive) == 0)
            return;
    m_calculated.emplace_back(name, type);
}

void QueryDataset::clearCalculatedFields()
{
    m_calculated.clear();
    onCalcFields = nullptr;
}

} // namespace kovaro
