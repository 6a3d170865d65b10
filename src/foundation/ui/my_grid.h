#pragma once

#include <QTableWidget>

#include <array>
#include <cstdint>

namespace kovaro {

/// A string grid with row markers and cell formatting codes. Cells are addressed as in a string
/// grid: Cells(col, row) with row 0 the header row and data rows from 1; the first FixedCols
/// columns are fixed. With MarkerCols > 0 the leading columns are marker columns: a row is marked
/// when its column-0 text is one blank, toggled by Space, a click into the last marker column, a
/// Ctrl-click, or a Shift-click for the rows from the current one. Cell texts may begin with the
/// codes of grid_cell_codes.h.
class TMyGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TMyGrid(QWidget* parent = nullptr);

    [[nodiscard]] int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    [[nodiscard]] int ColCount() const { return columnCount(); }
    void SetColCount(int cols) { setColumnCount(cols); }
    [[nodiscard]] QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    [[nodiscard]] int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int cols);
    /// The current row (1.. for data rows, 0 when there is none).
    [[nodiscard]] int Row() const { return currentRow() + 1; }
    void SetRow(int row);

    bool AllowSelections = true;
    bool AllowAutoResize = true;
    uint8_t MarkerCols = 0;
    std::array<uint8_t, 31> ColAlign{}; ///< per column: 1 right, 2 centred, other left
    bool NegativeRed = false;
    bool NoPaint = false;

    [[nodiscard]] bool IsMarked(int row) const { return Cells(0, row) == u" "; }
    /// Marks every data row whose column-0 text is empty.
    void MarkAll();
    /// Clears every marker.
    void UnmarkAll();
    void ToggleMarker(int row);
    /// When every row of the range is marked all are unmarked, otherwise the unmarked ones are marked.
    void ToggleRange(int fromRow, int toRow);

    /// Column width from the widest data text (+4), or 10 when all are empty.
    void AutoSizeColumn(int col);
    /// Widens the data columns in proportion so that all columns fill the client width.
    void FillClientWidth();

Q_SIGNALS:
    void OnBeforeLMouseClick(kovaro::TMyGrid* grid, int x, int y);
    void OnBeforeRMouseClick(kovaro::TMyGrid* grid, int x, int y);
    void OnColWidthsChanged(kovaro::TMyGrid* grid);
    void OnMarkerChanged(kovaro::TMyGrid* grid, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMarked(int row, bool marked);
    [[nodiscard]] int firstDataColumn() const { return std::max<int>(m_fixedCols, MarkerCols); }

    int m_fixedCols = 1;
};

} // namespace kovaro
