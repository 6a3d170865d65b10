#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <vector>

namespace kovaro {

/// Orders two raw grid values: empty values first, numbers by value (db::Decimal exactly), dates
/// by date, texts by German collation ignoring case. Returns <0, 0 or >0.
[[nodiscard]] int compareGridValues(const QVariant& a, const QVariant& b);

/// What the shared grid shows of a flat source table (Qt::EditRole = raw value, Qt::DisplayRole =
/// text): the rows its header filters let through, ordered by the grouping columns and the sort
/// keys, with a group row in front of every group (a collapsed group hides its rows). The columns
/// are the source's columns.
class GridViewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role : int {
        IsGroupRowRole = Qt::UserRole + 200, ///< bool
        GroupLevelRole,                      ///< 0 = outermost
        GroupExpandedRole,                   ///< bool
    };
    enum class Summary { Sum, Count };
    struct SortKey
    {
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
        friend bool operator==(const SortKey&, const SortKey&) = default;
    };

    explicit GridViewModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    [[nodiscard]] QAbstractItemModel* sourceModel() const { return m_source; }

    void setSortKeys(const std::vector<SortKey>& keys);
    [[nodiscard]] const std::vector<SortKey>& sortKeys() const { return m_sortKeys; }
    /// Outermost group first. A grouped column sorts descending when it is also a descending sort key.
    void setGroupColumns(const QList<int>& columns);
    [[nodiscard]] const QList<int>& groupColumns() const { return m_groupColumns; }

    /// Only rows whose display text in the column is one of `texts` pass; an empty list removes the filter.
    void setColumnFilter(int column, const QStringList& texts);
    void clearFilters();
    [[nodiscard]] QStringList columnFilter(int column) const;
    [[nodiscard]] bool hasFilter(int column) const { return m_filters.contains(column); }
    [[nodiscard]] bool hasFilters() const { return !m_filters.isEmpty(); }
    /// The distinct display texts of the column among the rows that the other columns' filters let
    /// through, in the column's order.
    [[nodiscard]] QStringList distinctValues(int column) const;

    [[nodiscard]] bool isGroupRow(int row) const;
    /// The source row behind a data row; -1 for a group row or an invalid row.
    [[nodiscard]] int sourceRow(int row) const;
    /// The row showing the source row; -1 when it is filtered out or inside a collapsed group.
    [[nodiscard]] int rowOfSource(int sourceRow) const;
    /// Expands the groups around a filtered-in source row so that it is shown.
    void revealSource(int sourceRow);
    void setExpanded(int row, bool expanded);
    [[nodiscard]] bool isExpanded(int row) const;
    void setAllExpanded(bool expanded);

    /// The rows the filters let through (group rows not counted, collapsed ones counted).
    [[nodiscard]] int dataRowCount() const { return int(m_filtered.size()); }
    /// The footer text of a column over the rows the filters let through: a sum (exact for
    /// db::Decimal, in the column's display format when the source gives one) or the row count.
    [[nodiscard]] QString summaryText(int column, Summary kind) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        int sourceRow = -1; ///< -1 for a group row
        int level = 0;
        int firstSource = -1; ///< group row: a source row of the group (for its value)
        int count = 0;        ///< group row: rows in the group
        QString key;          ///< group row: the path of group texts
    };

    void rebuild();
    void appendRows(const std::vector<int>& order, size_t begin, size_t end, int level, const QString& path);
    [[nodiscard]] QVariant raw(int sourceRow, int column) const;
    [[nodiscard]] QString text(int sourceRow, int column) const;
    [[nodiscard]] bool passes(int sourceRow, int exceptColumn) const;
    [[nodiscard]] bool descending(int column) const;
    [[nodiscard]] QString groupKey(const QString& path, int level, int sourceRow) const;

    QPointer<QAbstractItemModel> m_source;
    std::vector<SortKey> m_sortKeys;
    QList<int> m_groupColumns;
    QHash<int, QSet<QString>> m_filters;
    QSet<QString> m_collapsed;
    std::vector<int> m_filtered; ///< source rows passing the filters, in display order
    std::vector<Row> m_rows;
};

} // namespace kovaro
