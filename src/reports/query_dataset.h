#pragma once

#include "reports/report_dataset.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace kovaro::db {
class Connection;
class Query;
} // namespace kovaro::db

namespace kovaro::reports {

/// A dataset over a statement of a data module: the caller sets the statement text and its
/// parameters, opens it, reads or prints it and closes it again. Opening reads the whole result
/// into memory, so a report can walk it back and forth; calculated fields are computed per row
/// right after reading (as a data module's calculation handler does), then the record filter
/// decides which rows are visible.
class QueryDataset : public ReportDataset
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

    /// A column of this dataset that the statement does not deliver, filled by the calculation.
    void addCalculatedField(const QString& name, FieldType type = FieldType::Unknown);
    /// Runs once per row after reading, with that row current; it sets the calculated fields.
    std::function<void(QueryDataset& dataset)> onCalcFields;
    /// Decides per row (current while it runs) whether it is visible while `filtered` is on.
    std::function<bool(const QueryDataset& dataset)> onFilterRecord;
    void setFiltered(bool filtered);
    [[nodiscard]] bool filtered() const { return m_filtered; }

    /// Called whenever another row becomes current (unless controls are disabled).
    std::function<void(QueryDataset& dataset)> afterScroll;
    /// While disabled, moving the current row calls no `afterScroll` (a caller walking all rows).
    void disableControls() { ++m_controlsDisabled; }
    void enableControls() { m_controlsDisabled = std::max(0, m_controlsDisabled - 1); }

    /// Sets a column of the current row (calculated fields; the row is not written back).
    void setFieldValue(const QString& field, const db::DbValue& value);
    /// A column of the current row by name; null when the column is missing.
    [[nodiscard]] db::DbValue fieldValue(const QString& field) const;

    [[nodiscard]] int fieldCount() const override { return int(m_names.size()); }
    [[nodiscard]] QString fieldName(int field) const override { return m_names.value(field); }
    [[nodiscard]] FieldType fieldType(int field) const override;
    [[nodiscard]] int rowCount() const override { return int(m_visible.size()); }
    [[nodiscard]] int currentRow() const override { return m_current; }
    void setCurrentRow(int row) override;
    [[nodiscard]] db::DbValue value(int field) const override;

    /// First, next: the usual walk over the visible rows.
    void first() { setCurrentRow(0); }
    /// Moves to the next row; false at the end (the row stays the last).
    bool next();
    /// The first visible row whose column equals the value; false (row unchanged) when none does.
    bool locate(const QString& field, const db::DbValue& value);

private:
    void bindParams(db::Query& query) const;
    void applyFilter();

    db::Connection& m_conn;
    QString m_sql;
    std::map<QString, db::DbValue> m_params;    // upper-cased names
    std::map<int, db::DbValue> m_positional;
    QStringList m_names;
    std::vector<FieldType> m_types;
    QStringList m_calculated;
    std::vector<FieldType> m_calculatedTypes;
    std::vector<std::vector<db::DbValue>> m_rows;
    std::vector<int> m_visible;
    int m_current = -1;
    int m_rawCurrent = -1; // row index while calculating or filtering
    bool m_open = false;
    bool m_filtered = false;
    int m_controlsDisabled = 0;
};

} // namespace kovaro::reports
