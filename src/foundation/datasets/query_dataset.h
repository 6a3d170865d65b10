#pragma once

#include "foundation/datasets/memory_dataset.h"

#include <functional>
#include <map>

namespace kovaro::db {
class Connection;
class Query;
} // namespace kovaro::db

namespace kovaro {

/// A dataset over a statement of a data module: the caller sets the statement text and its
/// parameters, opens it, reads or prints it and closes it again. Opening reads the whole result
/// into memory, so a report can walk it back and forth; calculated fields are computed per row
/// right after reading (as a data module's calculation handler does), then the record filter
/// (setFilter) decides which rows are visible.
class QueryDataset : public MemoryDataset
{
public:
    QueryDataset(db::Connection& conn, QString sql = QString());

    /// Replacing the statement closes the dataset; parameters set before stay.
    void setSql(const QString& sql);
    [[nodiscard]] const QString& sql() const { return m_sql; }

    /// A parameter by name (":IONR" is "IONR"), bound when the dataset opens.
    void setParam(const QString& name, const db::DbValue& value);
    /// A parameter by its position in the statement (0-based), for callers that name none.
    void setParamAt(int index, const db::DbValue& value);
    void clearParams();

    /// Runs the statement and reads its rows; the first visible row becomes current. Throws DbError;
    /// the dataset is closed then.
    void open();
    void close();
    [[nodiscard]] bool isOpen() const { return m_open; }
    /// Runs a statement without result set (an update or an executed procedure).
    void execSql();

    /// A column of this dataset that the statement does not deliver, filled by the calculation; a
    /// name added before is kept once.
    void addCalculatedField(const QString& name, FieldType type = FieldType::Unknown);
    /// Takes every calculated column off again (from the next opening on), with the calculation.
    void clearCalculatedFields();
    /// Runs once per row after reading, with that row current; it sets the calculated fields
    /// (setValue).
    std::function<void(QueryDataset& dataset)> onCalcFields;

private:
    void bindParams(db::Query& query) const;

    db::Connection& m_conn;
    QString m_sql;
    std::map<QString, db::DbValue> m_params; // upper-cased names
    std::map<int, db::DbValue> m_positional;
    std::vector<std::pair<QString, FieldType>> m_calculated;
    bool m_open = false;
};

/// The report engine's callers name the datasets by their old namespace.
namespace reports {
using kovaro::QueryDataset;
} // namespace reports

} // namespace kovaro
