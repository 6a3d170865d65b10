#pragma once

#include "foundation/grid_layout.h"
#include "foundation/grid_view_model.h"

#include <QHash>
#include <QWidget>

#include <array>

class QAbstractItemModel;
class QTableView;

namespace kovaro {

namespace grid_detail {
class GridTableView;
class GroupPanel;
} // namespace grid_detail

/// The one grid every list of the program shows its rows in: a table over a flat model (usually a
/// ResultTableModel) with sortable columns (click, Shift-click for a further key, Ctrl-click to
/// drop one), header filters (the arrow in a column header), grouping by columns with group rows
/// (the group box above the grid: drag a header there or use the header's menu), a column
/// chooser, a footer with sums, an indicator column, grid lines and the odd-row colour of the
/// colour style. Its layout is kept per user in CXGRIDS.INI: under the grid's object name the
/// options, under viewName() the columns, sorting and grouping (RestoreGridLayout, SaveGridLayout).
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    /// The rows to show (not owned). Columns are named by the model's ColumnNameRole header data,
    /// or by their caption when it has none.
    void setModel(QAbstractItemModel* source);
    [[nodiscard]] QAbstractItemModel* model() const;
    [[nodiscard]] GridViewModel* rows() const { return m_rows; }
    [[nodiscard]] QTableView* view() const;

    /// The view's section in CXGRIDS.INI (default: the object name + "DBTableView1").
    [[nodiscard]] QString viewName() const;
    void setViewName(const QString& name) { m_viewName = name; }

    // --- Options ------------------------------------------------------------------------------
    [[nodiscard]] GridOptions options() const;
    void setOptions(const GridOptions& options);
    [[nodiscard]] bool autoWidth() const { return m_autoWidth; }
    void setAutoWidth(bool on);
    [[nodiscard]] bool indicator() const;
    void setIndicator(bool on);
    [[nodiscard]] bool gridLines() const { return m_gridLines; }
    void setGridLines(bool on);
    /// The group box; switching it off ungroups every column and shows the grouped columns again.
    [[nodiscard]] bool groupBoxVisible() const;
    void setGroupBoxVisible(bool on);

    // --- Columns, by field name -----------------------------------------------------------------
    [[nodiscard]] int columnIndex(const QString& name) const; ///< -1 when missing
    [[nodiscard]] QString columnName(int column) const;
    [[nodiscard]] QStringList columnNames() const;
    void setColumnVisible(const QString& name, bool visible);
    [[nodiscard]] bool isColumnVisible(const QString& name) const;
    void setColumnWidth(const QString& name, int width);
    [[nodiscard]] int columnWidth(const QString& name) const;
    /// Every visible column as wide as its contents.
    void fitColumnsToContents();

    // --- Sorting, grouping, filters ---------------------------------------------------------------
    void setSortKeys(const std::vector<GridLayout::SortKey>& keys);
    [[nodiscard]] std::vector<GridLayout::SortKey> sortKeys() const;
    /// The columns sorted first, second and third; -1 where there is none.
    [[nodiscard]] std::array<int, 3> sortColumns() const;
    /// Groups by the column (inside the existing groups), hiding it while it is grouped.
    void groupBy(const QString& name);
    void ungroup(const QString& name);
    void ungroupAll();
    [[nodiscard]] QStringList groupColumns() const;
    void setColumnFilter(const QString& name, const QStringList& texts);
    void clearFilters();

    // --- Footer ---------------------------------------------------------------------------------
    /// Shows the column's sum (or row count) in the footer; the footer appears with the first one.
    void setFooterSummary(const QString& name, GridViewModel::Summary kind);
    [[nodiscard]] QString footerText(const QString& name) const;

    // --- Layout ---------------------------------------------------------------------------------
    [[nodiscard]] GridLayout layout() const;
    /// Applies a stored layout on top of the designed one; also to columns that a later load of the
    /// model brings.
    void applyLayout(const GridLayout& layout);

    // --- Rows -----------------------------------------------------------------------------------
    [[nodiscard]] int currentSourceRow() const; ///< -1 when none or on a group row
    void setCurrentSourceRow(int sourceRow);
    /// The first shown row becomes current (a group row when grouped).
    void goToFirstRow();
    /// Makes the first row whose raw value in the column equals `value` current; false when none.
    bool locate(const QString& column, const QVariant& value);
    /// The raw value of the current row in the column (invalid when there is no current row).
    [[nodiscard]] QVariant currentValue(const QString& column) const;
    /// The rows the filters let through.
    [[nodiscard]] int dataRowCount() const { return m_rows->dataRowCount(); }

    void showColumnChooser();
    void showHeaderFilter(int column);

Q_SIGNALS:
    /// A data row was chosen by a double click or Enter.
    void rowActivated(int sourceRow);
    void currentRowChanged(int sourceRow);

private:
    friend class grid_detail::GridTableView;
    friend class grid_detail::GroupPanel;

    void captureLayoutBeforeReset();
    /// The room each column needs for its caption (`least`) and the texts of its first rows.
    [[nodiscard]] QList<int> inhaltsBreiten(const QList<int>& columns, const QList<int>& least) const;
    void afterSourceReset();
    /// Hides the columns without a caption for the user; the stored layout may show them again.
    void hideUncaptionedColumns();
    void applyColumnSettings(const GridLayout& layout);
    void updateGrouping(const QStringList& names);
    void sortByHeaderClick(int column);
    void showHeaderMenu(const QPoint& pos);
    /// With auto width: the visible columns share the view's width in proportion to their widths;
    /// `keep` (a column the user just resized) keeps its width.
    void refit(int keep = -1);
    /// The visible columns' current widths become their design widths (what auto width scales).
    void rememberWidths();
    void syncGroupPanel();
    void syncFooter();
    [[nodiscard]] int firstVisibleColumn() const;

    GridViewModel* m_rows;
    grid_detail::GridTableView* m_view;
    grid_detail::GroupPanel* m_groupPanel;
    QString m_viewName;
    bool m_autoWidth = true;
    bool m_gridLines = true;
    bool m_fitting = false;
    QStringList m_groupNames;
    QStringList m_hiddenByGrouping;
    std::vector<GridLayout::SortKey> m_sortNames;
    QHash<QString, GridViewModel::Summary> m_footer; ///< by upper-case column name
    QHash<QString, int> m_designWidth;                ///< by upper-case column name
    GridLayout m_pending;      ///< what to apply when the model's columns change
    QStringList m_knownColumns;
    int m_restoreSourceRow = -1;
};

} // namespace kovaro
