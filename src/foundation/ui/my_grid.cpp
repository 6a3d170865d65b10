/*
 * Maps string-grid coordinates, where row 0 is the header and data rows start at 1, onto a
 * QTableWidget whose rows start at 0, and paints the cells through its own delegate. Texts are
 * stored with their format codes; ParseCellFormat takes them apart again at each paint and each
 * column measurement. A row's marker is plain text in column 0, so painting, keyboard and mouse
 * all read it through IsMarked, and they change it through setMarked, which signals real changes
 * only. Set the fixed columns before filling cells, because an item gets its selectable flag when
 * it is created.
 */
#include "foundation/ui/my_grid.h"

#include "foundation/grid_cell_codes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace kovaro {

namespace {

const QColor kEvenRow(0xF0, 0xFB, 0xFF);
const QColor kSilver(0xC0, 0xC0, 0xC0);

/// Draws the cells with their codes, markers and row colours.
class MyGridDelegate : public QStyledItemDelegate
{
public:
    explicit MyGridDelegate(TMyGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Works in layers: background, the cell's own text, texts spanning the row, then the top line.
    // Standard cells and marker cells return early and get none of these layers.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_grid->NoPaint)
            return;
        const int row = index.row() + 1;
        const int col = index.column();
        const CellFormat f = ParseCellFormat(m_grid->Cells(col, row));
        // The style draws the whole cell here, with the parsed text put in place of the raw one so
        // that the codes don't show.
        if (f.standard) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            opt.text = f.text;
            m_grid->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_grid);
            return;
        }
        painter->save();
        const QRect r = option.rect;
        if (col < m_grid->MarkerCols) {
            painter->fillRect(r, option.palette.button());
            // Every marker column of a marked row gets the block, inset by 4 pixels; the text
            // itself is not drawn.
            if (m_grid->IsMarked(row))
                painter->fillRect(r.adjusted(4, 4, -4, -4), Qt::black);
            painter->restore();
            return;
        }
        const bool selected = (option.state & QStyle::State_Selected) && m_grid->AllowSelections;
        // Later assignments win: selection over silver, silver over the fixed-column colour, and
        // that over the striping. Row 1 takes the base colour, row 2 the tint, row 3 the base
        // colour again.
        QColor background = (row % 2 == 1) ? option.palette.color(QPalette::Base) : kEvenRow;
        if (col < m_grid->FixedCols())
            background = option.palette.color(QPalette::Button);
        if (f.silver)
            background = kSilver;
        if (selected)
            background = option.palette.color(QPalette::Highlight);
        painter->fillRect(r, background);

        QFont font = option.font;
        font.setBold(f.bold);
        font.setUnderline(f.underlined);
        painter->setFont(font);
        double number = 0;
        QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // A selected cell keeps the highlight text colour, so a negative number is red only while
        // it is unselected.
        if (!selected && m_grid->NegativeRed && CellNumber(f.text, &number) && number < 0)
            text = Qt::red;
        painter->setPen(text);
        if (!f.spansRow()) {
            // Columns beyond the end of ColAlign fall back to left alignment instead of reading
            // past the array.
            const int align = col < int(m_grid->ColAlign.size()) ? m_grid->ColAlign[size_t(col)] : 0;
            const QRect tr = r.adjusted(2, 0, -3, 0);
            const Qt::Alignment h = align == 1 ? Qt::AlignRight : (align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
            painter->drawText(tr, h | Qt::AlignVCenter, f.text);
        }
        // A text spanning the row is drawn by every cell of the row, each its own slice.
        painter->setClipRect(r);
        // The spanning text may sit in any column, so each cell parses its whole row. The clip set
        // above keeps the cell from painting over its neighbours.
        for (int c = 0; c < m_grid->ColCount(); ++c) {
            const CellFormat span = ParseCellFormat(m_grid->Cells(c, row));
            if (!span.spansRow())
                continue;
            QFont sf = option.font;
            sf.setBold(span.bold);
            sf.setUnderline(span.underlined);
            painter->setFont(sf);
            // The position turns negative when the grid is scrolled sideways, for example -40
            // after 40 pixels. All cells thus compute the same row rectangle and their slices join
            // up.
            const int left = m_grid->horizontalHeader()->sectionViewportPosition(0);
            const int width = m_grid->horizontalHeader()->length();
            const QRect rowRect(left + (span.rowLeft ? 3 : 0), r.top(), width - (span.rowLeft ? 3 : 0), r.height());
            painter->drawText(rowRect, (span.rowLeft ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, span.text);
        }
        // Drawn last so that neither background nor text covers it; topLine is the thickness in
        // pixels.
        if (f.topLine > 0) {
            painter->setClipping(false);
            painter->fillRect(QRect(r.left(), r.top(), r.width(), f.topLine), Qt::black);
        }
        painter->restore();
    }

private:
    // Not owned. The grid is the delegate's parent, so it outlives normal use of this pointer.
    TMyGrid* m_grid;
};

} // namespace

TMyGrid::TMyGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new MyGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    // Matches the lower limit of 1 that FillClientWidth puts on a column.
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Q_EMIT OnColWidthsChanged(this); });
}

// The count includes the header: 11 gives 10 table rows, and both 0 and 1 give none.
void TMyGrid::SetRowCount(int rows)
{
    setRowCount(std::max(0, rows - 1));
}

QString TMyGrid::Cells(int col, int row) const
{
    // Row equal to rowCount() is valid because data rows start at 1: with 10 data rows, row 10
    // reads item 9. Anything outside yields an empty text.
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return {};
    const QTableWidgetItem* item = row == 0 ? horizontalHeaderItem(col) : this->item(row - 1, col);
    return item ? item->text() : QString();
}

void TMyGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return;
    if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    QTableWidgetItem* item = this->item(row - 1, col);
    if (!item) {
        item = new QTableWidgetItem;
        // Flags are fixed at creation, so a later SetFixedCols repaints but doesn't change
        // existing items.
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (col >= m_fixedCols)
            flags |= Qt::ItemIsSelectable;
        item->setFlags(flags);
        setItem(row - 1, col, item);
    }
    item->setText(text);
}

void TMyGrid::SetFixedCols(int cols)
{
    m_fixedCols = std::max(0, cols);
    viewport()->update();
}

void TMyGrid::SetRow(int row)
{
    // The column is kept but never moves left of the data columns; with no current cell,
    // currentColumn() is -1 and the first data column is taken.
    if (row >= 1 && row <= rowCount())
        setCurrentCell(row - 1, std::max(firstDataColumn(), currentColumn()));
}

void TMyGrid::setMarked(int row, bool marked)
{
    // Returning on an unchanged state keeps OnMarkerChanged to real changes, which the range and
    // mark-all loops rely on.
    if (row < 1 || row > rowCount() || IsMarked(row) == marked)
        return;
    SetCells(0, row, marked ? QStringLiteral(" ") : QString());
    Q_EMIT OnMarkerChanged(this, row);
}

void TMyGrid::MarkAll()
{
    for (int r = 1; r <= rowCount(); ++r)
        if (Cells(0, r).isEmpty())
            setMarked(r, true);
}

void TMyGrid::UnmarkAll()
{
    for (int r = 1; r <= rowCount(); ++r)
        if (IsMarked(r))
            setMarked(r, false);
}

void TMyGrid::ToggleMarker(int row)
{
    setMarked(row, !IsMarked(row));
}

void TMyGrid::ToggleRange(int fromRow, int toRow)
{
    const int first = std::max(1, std::min(fromRow, toRow));
    const int last = std::min(rowCount(), std::max(fromRow, toRow));
    // With rows 3 and 5 marked, a call for 5 to 3 finds row 4 unmarked and marks only that one; a
    // second call unmarks all three.
    bool allMarked = true;
    for (int r = first; r <= last; ++r)
        allMarked &= IsMarked(r);
    for (int r = first; r <= last; ++r)
        setMarked(r, !allMarked);
}

void TMyGrid::AutoSizeColumn(int col)
{
    int widest = -1;
    const QFontMetrics fm(font());
    for (int r = 1; r <= rowCount(); ++r) {
        const CellFormat f = ParseCellFormat(Cells(col, r));
        // Spanning texts are left out, as they would stretch one column to the width of a whole
        // row.
        if (f.spansRow() || f.text.isEmpty())
            continue;
        QFont cellFont = font();
        cellFont.setBold(f.bold);
        widest = std::max(widest, QFontMetrics(cellFont).horizontalAdvance(f.text));
    }
    setColumnWidth(col, widest < 0 ? 10 : widest + 4);
}

void TMyGrid::FillClientWidth()
{
    int client = viewport()->width();
    if (verticalScrollBar()->isVisible())
        client = width() - 2 * frameWidth() - verticalScrollBar()->width();
    int fixed = 0, data = 0;
    for (int c = 0; c < columnCount(); ++c)
        (c < firstDataColumn() ? fixed : data) += columnWidth(c);
    if (data <= 0 || client - fixed <= 0)
        return;
    // A factor below 1 narrows the columns. Widths 33, 33 and 34 in a client width of 250 without
    // fixed columns give factor 2.5, so 82 and 82, and the last column takes the remaining 86,
    // absorbing the rounding.
    const double factor = double(client - fixed) / data;
    int used = fixed;
    for (int c = firstDataColumn(); c < columnCount(); ++c) {
        const int w = c + 1 == columnCount() ? client - used : int(columnWidth(c) * factor);
        setColumnWidth(c, std::max(1, w));
        used += std::max(1, w);
    }
}

void TMyGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && MarkerCols > 0 && Row() >= 1) {
        ToggleMarker(Row());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TMyGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT OnBeforeLMouseClick(this, pos.x(), pos.y());
    else if (event->button() == Qt::RightButton)
        Q_EMIT OnBeforeRMouseClick(this, pos.x(), pos.y());
    // Looked up after the signals, so changes a handler makes to the grid are taken into account.
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && MarkerCols > 0 && index.isValid()) {
        const int row = index.row() + 1;
        if (event->modifiers() & Qt::ShiftModifier) {
            // The current row stays the anchor, so a second Shift-click works on the same range.
            ToggleRange(std::max(1, Row()), row);
            event->accept();
            return;
        }
        if (index.column() == MarkerCols - 1 || (event->modifiers() & Qt::ControlModifier)) {
            ToggleMarker(row);
            // The base class is bypassed here, so the current row has to be moved by hand.
            setCurrentCell(index.row(), std::max(firstDataColumn(), currentColumn()));
            event->accept();
            return;
        }
    }
    QTableWidget::mousePressEvent(event);
}

bool TMyGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick && AllowAutoResize) {
        auto* e = static_cast<QMouseEvent*>(event);
        const int col = horizontalHeader()->logicalIndexAt(e->position().toPoint());
        // logicalIndexAt gives -1 beyond the last column, which this comparison also rejects.
        if (e->button() == Qt::LeftButton && col >= firstDataColumn()) {
            AutoSizeColumn(col);
            return true;
        }
        if (e->button() == Qt::RightButton) {
            FillClientWidth();
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

} // namespace kovaro
