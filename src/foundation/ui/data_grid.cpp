/*
 * Shows an item model as a table with sorting, grouping, header filters, column sums, automatic
 * widths and a layout that can be saved and restored. The source model feeds a GridViewModel,
 * which the table displays; headers, group box, filter popup and footer read from it and pass user
 * actions back through DataGrid. Columns are addressed by name and resolved to indices when
 * needed, so a layout can wait in m_pending until the source has columns. m_fitting marks width
 * changes made by the code itself, and m_designWidth holds the wanted widths from which refit
 * computes the real ones.
 */
#include "foundation/ui/data_grid.h"

#include "foundation/colour_style.h"
#include "foundation/result_table_model.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace kovaro {

namespace grid_detail {

namespace {

// Shared by painting, hit testing, size hints and refit; these must use the same value, or
// captions would run under the button.
constexpr int kFilterButtonWidth = 14;
/// The room a sort key's arrow takes left of the filter button.
constexpr int kSortArrowWidth = 12;
constexpr int kIndicatorWidth = 14;
constexpr int kGroupIndent = 16;
// Lower limit for a section, set on the header and used again by refit, which reserves at least
// this much per column even in a very narrow view.
constexpr int kMinColumnWidth = 20;
/// The rows whose texts a fitted column makes room for: those a window shows at first.
constexpr int kFitRows = 60;

// Shown in the filter list in place of an empty cell text; HeaderFilterPopup::changed turns it
// back into an empty string before filtering.
const QString kEmptyValue = QStringLiteral("(Leer)");
const QString kAllValues = QStringLiteral("(Alle)");

// Asks the style for the colour a table uses for its own grid lines, so the lines drawn by hand
// here match it. The style hint comes back as an int and has to be read as a packed colour.
QColor gridLineColour(const QWidget* w)
{
    QStyleOption opt;
    opt.initFrom(w);
    return QColor::fromRgba(QRgb(w->style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, w)));
}

/// The left edge of the first visible column in viewport coordinates.
int rowLeft(const QTableView* view)
{
    // Walks in visual order, since columns can be moved and the leftmost one need not have logical
    // index 0. The result becomes negative once the view is scrolled to the right, which makes
    // group captions scroll along with the columns.
    const QHeaderView* h = view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            return h->sectionViewportPosition(logical);
    }
    return 0;
}

} // namespace

/// Column headers with the sort arrows of every sort key and a filter button at the right edge.
class GridHeader : public QHeaderView
{
public:
    explicit GridHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal), m_grid(grid)
    {
        setSectionsMovable(true);
        setSectionsClickable(true);
        setHighlightSections(false);
        setStretchLastSection(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Makes the header emit customContextMenuRequested, which DataGrid connects to
        // showHeaderMenu.
        setContextMenuPolicy(Qt::CustomContextMenu);
        setMinimumSectionSize(kMinColumnWidth);
        // The room at the right edge of every section that the filter button takes from its caption.
        setProperty("kovaroCaptionReserve", kFilterButtonWidth);
    }

    // Section rectangle in viewport coordinates, the same system as mouse positions, so that
    // filterButtonRect can be used for hit testing as well as for painting.
    [[nodiscard]] QRect sectionRect(int logical) const
    {
        return {sectionViewportPosition(logical), 0, sectionSize(logical), viewport()->height()};
    }
    [[nodiscard]] static QRect filterButtonRect(const QRect& section)
    {
        // For a section 100 pixels wide starting at 0, right() is 99, so the button covers 85 to
        // 98 and leaves the last pixel to the section's edge, where it can be grabbed for
        // resizing.
        return {section.right() - kFilterButtonWidth, section.top() + 1, kFilterButtonWidth, section.height() - 2};
    }

protected:
    // Lets the base class draw the caption, then adds an arrow for each sort key on this column
    // and the filter button. The standard header indicator shows a single sort column, while here
    // several columns can carry an arrow at once.
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        // Saved and restored so that painter settings changed by the base class do not carry over
        // into the arrows and the button.
        painter->save();
        QHeaderView::paintSection(painter, rect, logical);
        painter->restore();
        const GridViewModel* rows = m_grid->rows();
        for (const GridViewModel::SortKey& k : rows->sortKeys()) {
            if (k.column != logical)
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(this);
            // Sits directly left of the filter button: in a section from 0 to 99 the arrow covers
            // 73 to 83 and the button begins at 85.
            opt.rect = QRect(rect.right() - kFilterButtonWidth - kSortArrowWidth, rect.top(), kSortArrowWidth - 1, rect.height());
            // Follows Qt's own header, which pairs ascending order with SortDown.
            opt.sortIndicator = k.order == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &opt, painter, this);
        }
        const QRect button = filterButtonRect(rect);
        QStyleOption arrow;
        arrow.initFrom(this);
        // Keeps the arrow about 8 pixels high in the middle: a button 22 high gets an inset of 7.
        // The lower limit of 0 stops a very flat header from turning the rectangle inside out.
        const int inset = std::max(0, button.height() / 2 - 4);
        arrow.rect = button.adjusted(3, inset, -3, -inset);
        // A column with an active filter gets a highlighted button, with the arrow switched to the
        // matching text colour to stay readable.
        if (rows->hasFilter(logical)) {
            painter->fillRect(button.adjusted(1, 1, -1, -1), palette().highlight());
            arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        }
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    }

    QSize sectionSizeFromContents(int logical) const override
    {
        QSize s = QHeaderView::sectionSizeFromContents(logical);
        // Adds 26 pixels, 14 for the button and 12 for an arrow, so that fitting a column to its
        // contents leaves its caption uncovered.
        s.rwidth() += kFilterButtonWidth + kSortArrowWidth;
        return s;
    }

    // A left press on the filter button opens the filter instead of starting a click, move or
    // resize of the section. The base class never sees that press, so m_swallow also keeps the
    // following moves and the release from it.
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint pos = e->position().toPoint();
        const int logical = logicalIndexAt(pos);
        if (e->button() == Qt::LeftButton && logical >= 0 && filterButtonRect(sectionRect(logical)).contains(pos)) {
            m_swallow = true;
            // Opened from the event loop, after this press has been fully handled. With the grid
            // as the timer's context, the call is dropped if the grid is destroyed first.
            QTimer::singleShot(0, m_grid, [grid = m_grid, logical] { grid->showHeaderFilter(logical); });
            return;
        }
        QHeaderView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_swallow)
            QHeaderView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Reads the flag and clears it in one step, so that just the release belonging to the
        // filter press is swallowed.
        if (std::exchange(m_swallow, false))
            return;
        // Must be stored before the base call: that call emits sectionClicked, and
        // sortByHeaderClick reads the modifiers while it runs.
        m_clickModifiers = e->modifiers();
        QHeaderView::mouseReleaseEvent(e);
    }

public:
    /// The keys held with the click that sorts (Shift adds a key, Ctrl drops one).
    [[nodiscard]] Qt::KeyboardModifiers clickModifiers() const { return m_clickModifiers; }

private:
    DataGrid* m_grid;
    bool m_swallow = false;
    Qt::KeyboardModifiers m_clickModifiers;
};

/// The indicator column: a narrow row header marking the current row.
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(QTableView* view) : QHeaderView(Qt::Vertical), m_view(view)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
    }
    QSize sizeHint() const override { return {kIndicatorWidth, QHeaderView::sizeHint().height()}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        painter->fillRect(rect, palette().button());
        painter->setPen(gridLineColour(this));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        // The arrow depends on the view's current index, whose change does not repaint this header
        // by itself; GridTableView::currentChanged asks for that.
        if (m_view->currentIndex().isValid() && m_view->currentIndex().row() == logical) {
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = QRect(rect.left() + 2, rect.center().y() - 5, rect.width() - 4, 10);
            style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, painter, this);
        }
    }

private:
    QTableView* m_view;
};

/// Cells with the grid lines of the grid's option, and group rows drawn across the whole row.
class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(DataGrid* grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QTableView*>(option.widget);
        // Ordinary cells get the standard painting, with grid lines added when the option is on.
        // Each cell draws just its right and bottom edge, as its neighbours supply the other two.
        if (!view || !index.data(GridViewModel::IsGroupRowRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            if (m_grid->gridLines()) {
                painter->save();
                painter->setPen(gridLineColour(option.widget));
                painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
                painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
                painter->restore();
            }
            return;
        }
        // Every cell of a group row paints its slice of the one row-wide caption, so that the
        // caption runs on over the columns whatever their order.
        painter->save();
        // The caption is drawn at the same place for each cell of the row, so the clip is what
        // leaves every cell with its own slice.
        painter->setClipRect(option.rect);
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.button());
        const int level = index.data(GridViewModel::GroupLevelRole).toInt();
        // Indents by level: a group at level 2 in an unscrolled view starts at 0 + 2 * 16 + 4 =
        // 36. expandArea has to use the same indent, otherwise clicks would miss the arrow.
        const int left = rowLeft(view) + level * kGroupIndent + 4;
        QStyleOption arrow;
        arrow.initFrom(view);
        arrow.rect = QRect(left, option.rect.center().y() - 5, 10, 10);
        arrow.palette.setColor(QPalette::ButtonText,
                               option.palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        const bool expanded = index.data(GridViewModel::GroupExpandedRole).toBool();
        view->style()->drawPrimitive(expanded ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight, &arrow,
                                     painter, view);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        // Starts past the 10-pixel arrow and is far wider than the viewport, so that the text
        // layout does not cut the caption; the clip limits what appears.
        const QRect text(left + 16, option.rect.top(), view->viewport()->width() * 4, option.rect.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->setPen(gridLineColour(option.widget));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    /// Where the expand arrow of a group row lies, in viewport coordinates.
    static QRect expandArea(const QTableView* view, const QModelIndex& index)
    {
        // The area starts 4 pixels left of the painted arrow and is 20 wide, which gives the
        // 10-pixel arrow a margin on both sides. It spans the full row height to make it easier to
        // hit.
        const int level = index.data(GridViewModel::GroupLevelRole).toInt();
        const QRect row = view->visualRect(index);
        return {rowLeft(view) + level * kGroupIndent, row.top(), 20, row.height()};
    }

private:
    DataGrid* m_grid;
};

/// The sums under the columns, drawn at the columns' current places.
class GridFooter : public QWidget
{
public:
    GridFooter(DataGrid* grid, QTableView* view) : QWidget(grid), m_grid(grid), m_view(view)
    {
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }
    QHash<int, GridViewModel::Summary> summaries; ///< by column

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QHeaderView* h = m_view->horizontalHeader();
        // Converts the table's viewport coordinates into the footer's. The difference comes from
        // the view's frame and, when shown, the indicator column, so the sums stay under their
        // columns in either case.
        const int offset = m_view->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - x();
        p.setPen(gridLineColour(this));
        p.drawLine(0, 0, width(), 0);
        for (auto it = summaries.cbegin(); it != summaries.cend(); ++it) {
            const int column = it.key();
            // A column may be hidden, or missing from the header, while its sum is still
            // registered; it is skipped here and keeps its entry.
            if (column < 0 || column >= h->count() || h->isSectionHidden(column))
                continue;
            const QRect cell(offset + h->sectionViewportPosition(column) + 1, 2, h->sectionSize(column) - 2, height() - 4);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            // The text is fetched from the row model at each paint, so after a change of the rows
            // a plain update() brings the sums up to date.
            p.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                       m_grid->rows()->summaryText(column, it.value()));
        }
    }

private:
    DataGrid* m_grid;
    QTableView* m_view;
};

/// The table itself: keys and clicks on group rows, Enter and double clicks that choose a row.
class GridTableView : public QTableView
{
public:
    /// The width the delegate needs for the column's texts in the given rows (group rows left out).
    [[nodiscard]] int inhaltsBreite(int column, int rows) const
    {
        // Asks each cell's delegate for its size hint and takes the widest. This costs one call
        // per row, so the caller limits the number of rows; it must not exceed the row count of
        // the view model.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        int breite = 0;
        for (int r = 0; r < rows; ++r) {
            // A group caption runs across the whole row, so its length must not widen a single
            // column.
            if (m_grid->rows()->isGroupRow(r))
                continue;
            const QModelIndex index = model()->index(r, column);
            breite = std::max(breite, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        return breite + (showGrid() ? 1 : 0);
    }

    GridTableView(DataGrid* grid) : QTableView(grid), m_grid(grid)
    {
        setHorizontalHeader(new GridHeader(grid));
        setVerticalHeader(new IndicatorHeader(this));
        setItemDelegate(new GridDelegate(grid, this));
        // The lines come from GridDelegate instead, which can leave them out and treats group rows
        // differently.
        setShowGrid(false);
        setAlternatingRowColors(true);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setWordWrap(false);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        // The indicator column is off at first; DataGrid::setIndicator shows it.
        verticalHeader()->hide();
        QPalette p = palette();
        p.setColor(QPalette::AlternateBase, colourStyle(AppStyle).oddRow);
        setPalette(p);
    }

protected:
    // On a group row, Enter and Space toggle it, Left or Minus close it, and Right or Plus open
    // it. On a data row, Enter reports the row through rowActivated, using its number in the
    // source model. The remaining keys go to the table.
    void keyPressEvent(QKeyEvent* e) override
    {
        const QModelIndex current = currentIndex();
        const GridViewModel* rows = m_grid->rows();
        if (current.isValid() && rows->isGroupRow(current.row())) {
            const bool expanded = rows->isExpanded(current.row());
            switch (e->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                toggle(current.row());
                return;
            case Qt::Key_Left:
            case Qt::Key_Minus:
                if (expanded)
                    toggle(current.row());
                // Also returns when the group is already closed, so that Left does not move the
                // cursor to another cell of the group row.
                return;
            case Qt::Key_Right:
            case Qt::Key_Plus:
                if (!expanded)
                    toggle(current.row());
                return;
            default:
                break;
            }
        } else if (current.isValid() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            Q_EMIT m_grid->rowActivated(rows->sourceRow(current.row()));
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // Toggling comes after the base call, as it changes the rows that the base class needs for
        // working out the click. By then the group row has also become the current one.
        const QModelIndex index = indexAt(e->position().toPoint());
        QTableView::mousePressEvent(e);
        if (index.isValid() && e->button() == Qt::LeftButton && m_grid->rows()->isGroupRow(index.row()) &&
            GridDelegate::expandArea(this, index).contains(e->position().toPoint()))
            toggle(index.row());
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The base class is not called, so a double click does not raise the table's own
        // doubleClicked signal; listeners have to use rowActivated. On a group row it toggles the
        // group.
        const QModelIndex index = indexAt(e->position().toPoint());
        if (!index.isValid() || e->button() != Qt::LeftButton)
            return;
        if (m_grid->rows()->isGroupRow(index.row()))
            toggle(index.row());
        else
            Q_EMIT m_grid->rowActivated(m_grid->rows()->sourceRow(index.row()));
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QTableView::resizeEvent(e);
        m_grid->refit();
    }

    // The viewport also changes its width alone, when the vertical scroll bar comes or goes with
    // the rows: the columns follow it, so that none hides under the bar or leaves a gap.
    bool viewportEvent(QEvent* e) override
    {
        const bool handled = QTableView::viewportEvent(e);
        if (e->type() == QEvent::Resize)
            m_grid->refit();
        return handled;
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableView::currentChanged(current, previous);
        // Redraws the indicator column, so that the arrow leaves the old row and appears at the
        // new one.
        verticalHeader()->viewport()->update();
        // Moving between columns of one row is not reported. The signal carries the row number of
        // the source model, not the one on screen, which changes with sorting and grouping.
        if (current.row() != previous.row())
            Q_EMIT m_grid->currentRowChanged(m_grid->rows()->sourceRow(current.row()));
    }

private:
    void toggle(int row)
    {
        GridViewModel* rows = m_grid->rows();
        const bool expanded = rows->isExpanded(row);
        rows->setExpanded(row, !expanded);
        // Puts the cursor back on the toggled group row, in the current column or in column 0 if
        // there is none. Should the change reset the row model, the reset handler of DataGrid
        // would otherwise have placed the cursor elsewhere.
        setCurrentIndex(model()->index(row, currentIndex().isValid() ? currentIndex().column() : 0));
    }

    DataGrid* m_grid;
};

/// The group box above the grid: the grouped columns in their order, each to turn round or
/// remove; column headers dropped here group by their column.
class GroupPanel : public QFrame
{
public:
    explicit GroupPanel(DataGrid* grid) : QFrame(grid), m_grid(grid)
    {
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Mid);
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(4, 3, 4, 3);
        m_hint = new QLabel(QStringLiteral("Ziehen Sie eine Spaltenüberschrift hierher, um nach dieser Spalte zu gruppieren"));
        m_hint->setForegroundRole(QPalette::BrightText);
        m_layout->addWidget(m_hint);
        // Keeps the hint and the chips to the left; rebuild inserts new chips before this stretch,
        // so it has to remain the last item.
        m_layout->addStretch();
    }

    void setHighlighted(bool on)
    {
        setBackgroundRole(on ? QPalette::Highlight : QPalette::Mid);
    }

    void rebuild()
    {
        qDeleteAll(m_chips);
        m_chips.clear();
        const QStringList groups = m_grid->groupColumns();
        m_hint->setVisible(groups.isEmpty());
        const auto keys = m_grid->sortKeys();
        for (int i = 0; i < groups.size(); ++i) {
            const QString name = groups[i];
            const int column = m_grid->columnIndex(name);
            const QString caption = m_grid->rows()->headerData(column, Qt::Horizontal).toString();
            // The arrow on the chip comes from the sort key of the grouped column; without a key
            // it counts as ascending. Names are compared without regard to case, as in
            // columnIndex.
            bool descending = false;
            for (const auto& k : keys)
                if (k.column.compare(name, Qt::CaseInsensitive) == 0)
                    descending = k.descending;
            auto* chip = new QToolButton(this);
            chip->setObjectName(QStringLiteral("GroupChip_") + name);
            chip->setText(caption + (descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲")));
            chip->setToolTip(QStringLiteral("Sortierung der Gruppen umkehren"));
            QObject::connect(chip, &QToolButton::clicked, m_grid, [grid = m_grid, name] {
                auto keys = grid->sortKeys();
                bool found = false;
                for (auto& k : keys)
                    if (k.column.compare(name, Qt::CaseInsensitive) == 0) {
                        k.descending = !k.descending;
                        found = true;
                    }
                // A grouped column without a sort key is shown as ascending, so the first click
                // has to add a descending key to turn it round.
                if (!found)
                    keys.push_back({name, true});
                grid->setSortKeys(keys);
            });
            auto* close = new QToolButton(this);
            close->setObjectName(QStringLiteral("UngroupButton_") + name);
            close->setText(QStringLiteral("✕"));
            close->setAutoRaise(true);
            close->setToolTip(QStringLiteral("Gruppierung nach dieser Spalte aufheben"));
            QObject::connect(close, &QToolButton::clicked, m_grid, [grid = m_grid, name] { grid->ungroup(name); });
            // Position count - 1 lies just before the stretch. Two groups give hint, chip 1, close
            // 1, chip 2, close 2, stretch, which is the order of the grouping.
            m_layout->insertWidget(m_layout->count() - 1, chip);
            m_layout->insertWidget(m_layout->count() - 1, close);
            m_chips << chip << close;
        }
    }

private:
    DataGrid* m_grid;
    QHBoxLayout* m_layout;
    QLabel* m_hint;
    QList<QWidget*> m_chips;
};

/// Tracks a header dragged onto the group box (the header itself moves sections).
class HeaderDragToGroup : public QObject
{
public:
    HeaderDragToGroup(DataGrid* grid, QHeaderView* header, GroupPanel* panel)
        : QObject(grid), m_grid(grid), m_header(header), m_panel(panel)
    {
        // Mouse events of a header arrive at its viewport, so the filter has to be installed there
        // and not on the header.
        header->viewport()->installEventFilter(this);
    }

    // Follows a left drag from press to release. It watches without consuming events, always
    // returning false, so the header goes on sorting, moving and resizing as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Remembers the pressed column by its logical index, which stays the same while the
            // header moves it, and its visual place at the start, so that it can be put back.
            m_section = e->button() == Qt::LeftButton ? m_header->logicalIndexAt(e->position().toPoint()) : -1;
            m_visual = m_section >= 0 ? m_header->visualIndex(m_section) : -1;
            break;
        }
        case QEvent::MouseMove:
            if (m_section >= 0)
                m_panel->setHighlighted(overPanel(static_cast<QMouseEvent*>(event)));
            break;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (m_section >= 0 && overPanel(e)) {
                // Let the header finish its move, then put the section back and group by it.
                const int section = m_section, visual = m_visual;
                QTimer::singleShot(0, m_grid, [this, section, visual] {
                    // A column dragged from place 3 may now stand at place 0; this moves it from 0
                    // back to 3. It happens before grouping, which hides the column, so that it
                    // reappears at its old place when ungrouped.
                    m_header->moveSection(m_header->visualIndex(section), visual);
                    m_grid->groupBy(m_grid->columnName(section));
                });
            }
            m_panel->setHighlighted(false);
            m_section = -1;
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    bool overPanel(const QMouseEvent* e) const
    {
        // Goes through global coordinates, because the event's own position is relative to the
        // header's viewport. A hidden group box accepts no drops.
        return m_panel->isVisible() && m_panel->rect().contains(m_panel->mapFromGlobal(e->globalPosition().toPoint()));
    }

    DataGrid* m_grid;
    QHeaderView* m_header;
    GroupPanel* m_panel;
    int m_section = -1;
    int m_visual = -1;
};

/// Checkable list of the values of one column; the grid follows every click.
class HeaderFilterPopup : public QFrame
{
public:
    HeaderFilterPopup(DataGrid* grid, int column) : QFrame(grid, Qt::Popup), m_grid(grid), m_column(column)
    {
        // Qt destroys the popup when it closes; showHeaderFilter keeps no pointer to it.
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("FilterValues"));
        layout->addWidget(m_list);
        const QStringList active = grid->rows()->columnFilter(column);
        // The entry for all values must stay in row 0, since changed() recognises it by its
        // position. It is ticked when the column has no filter.
        addItem(kAllValues, active.isEmpty());
        for (const QString& v : grid->rows()->distinctValues(column))
            addItem(v.isEmpty() ? kEmptyValue : v, active.contains(v));
        // Connected after the list is filled, as setting the initial check marks would otherwise
        // trigger filtering.
        QObject::connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { changed(item); });
        // As wide as the longest value needs (never narrower than the column), so that no entry is
        // cut and the list never scrolls sideways; only a value wider than the screen is elided.
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setTextElideMode(Qt::ElideRight);
        const int zeile = m_list->sizeHintForRow(0);
        // Room for one row more than there are entries, up to 320 pixels: with rows of 18, 11
        // entries give 18 * 12 + 8 = 224, while 30 entries would need 566 and get 320.
        const int hoehe = std::min(320, zeile * (m_list->count() + 1) + 8);
        const int rand = 2 * m_list->frameWidth() + layout->contentsMargins().left() + layout->contentsMargins().right();
        // When the list is taller than the popup a vertical scroll bar appears, and its width is
        // added below so that it does not cover the longest value.
        const bool rollt = zeile * m_list->count() + rand > hoehe;
        const int inhalt = m_list->sizeHintForColumn(0) + rand + 4 +
                           (rollt ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list) : 0);
        const QRect bildschirm = grid->screen()->availableGeometry();
        resize(std::min(std::max({180, grid->view()->horizontalHeader()->sectionSize(column), inhalt}), bildschirm.width()),
               hoehe);
    }

private:
    void addItem(const QString& text, bool checked)
    {
        auto* item = new QListWidgetItem(text, m_list);
        // Enabled and checkable but not selectable, so a row shows its check mark and no selection
        // bar.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }

    // Turns the check marks into a filter. Ticking the first entry clears the others and yields an
    // empty list, which removes the filter; any other click collects the ticked values. When the
    // last value is unticked, the first entry is ticked again, so the list always shows what is in
    // force.
    void changed(QListWidgetItem* item)
    {
        // setCheckState below emits itemChanged again; the flag stops those nested calls from
        // filtering with half-updated marks.
        if (m_updating)
            return;
        m_updating = true;
        QStringList texts;
        if (m_list->row(item) == 0 && item->checkState() == Qt::Checked) {
            for (int i = 1; i < m_list->count(); ++i)
                m_list->item(i)->setCheckState(Qt::Unchecked);
        } else {
            for (int i = 1; i < m_list->count(); ++i)
                if (m_list->item(i)->checkState() == Qt::Checked)
                    texts << (m_list->item(i)->text() == kEmptyValue ? QString() : m_list->item(i)->text());
            m_list->item(0)->setCheckState(texts.isEmpty() ? Qt::Checked : Qt::Unchecked);
        }
        m_updating = false;
        // Runs once per click, after the marks are consistent. The column is handed over by name,
        // which setColumnFilter resolves again.
        m_grid->setColumnFilter(m_grid->columnName(m_column), texts);
    }

    DataGrid* m_grid;
    int m_column;
    QListWidget* m_list;
    bool m_updating = false;
};

} // namespace grid_detail

using namespace grid_detail;

namespace {

GridViewModel::Summary summaryOf(const QHash<QString, GridViewModel::Summary>& map, const QString& name, bool* found)
{
    *found = map.contains(name.toUpper());
    // The fallback is itself a valid kind of sum, so callers have to look at found to know whether
    // one was registered.
    return map.value(name.toUpper(), GridViewModel::Summary::Sum);
}

} // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), m_rows(new GridViewModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_groupPanel = new GroupPanel(this);
    m_groupPanel->hide();
    m_view = new GridTableView(this);
    m_view->setModel(m_rows);
    auto* footer = new GridFooter(this, m_view);
    footer->setObjectName(QStringLiteral("Footer"));
    footer->hide();
    layout->addWidget(m_groupPanel);
    layout->addWidget(m_view, 1);
    layout->addWidget(footer);
    setFocusProxy(m_view);

    QHeaderView* header = m_view->horizontalHeader();
    // Belongs to the grid as its QObject parent and needs no member.
    new HeaderDragToGroup(this, header, m_groupPanel);
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::sortByHeaderClick);
    connect(header, &QHeaderView::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    connect(header, &QHeaderView::sectionResized, this, [this](int logical) {
        // Only a width the user drags counts; the grid's own changes are made while fitting.
        if (!m_fitting && (QApplication::mouseButtons() & Qt::LeftButton)) {
            // With automatic widths the dragged column keeps its new size and the others share the
            // rest; otherwise the present widths simply become the designed ones.
            if (m_autoWidth)
                refit(logical);
            else
                rememberWidths();
        }
        findChild<QWidget*>(QStringLiteral("Footer"))->update();
    });
    // The footer draws at the columns' current positions, so it has to be repainted when columns
    // move or the view scrolls sideways.
    connect(header, &QHeaderView::sectionMoved, footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, footer, qOverload<>(&QWidget::update));

    // The current row is remembered by its number in the source model, because its place on screen
    // can change when sorting, filtering or grouping rebuilds the rows. After the reset it is
    // selected again if it is still shown; otherwise the cursor goes to the first row.
    connect(m_rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_restoreSourceRow = currentSourceRow(); });
    connect(m_rows, &QAbstractItemModel::modelReset, this, [this, footer] {
        if (m_rows->rowOfSource(m_restoreSourceRow) >= 0)
            setCurrentSourceRow(m_restoreSourceRow);
        else
            goToFirstRow();
        // Sums, sort arrows, filter marks and content widths can all depend on the new rows, so
        // the footer, the header and the column widths are refreshed together.
        footer->update();
        m_view->horizontalHeader()->viewport()->update();
        refit();
    });
    setAutoWidth(true);
}

DataGrid::~DataGrid() = default;

// Replaces the source model; null is allowed and leaves the grid without columns. The old model's
// connections to this grid are cut first, so that later resets of it no longer touch the layout.
void DataGrid::setModel(QAbstractItemModel* source)
{
    if (QAbstractItemModel* old = m_rows->sourceModel())
        disconnect(old, nullptr, this, nullptr);
    // Set before the connections below: Qt calls slots in the order they were connected, so
    // whatever the row model connects here runs before afterSourceReset.
    m_rows->setSourceModel(source);
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::captureLayoutBeforeReset);
        connect(source, &QAbstractItemModel::modelReset, this, &DataGrid::afterSourceReset);
        connect(source, &QAbstractItemModel::columnsInserted, this, &DataGrid::afterSourceReset);
        connect(source, &QAbstractItemModel::columnsRemoved, this, &DataGrid::afterSourceReset);
    }
    // The new model may already have columns and not announce them with a signal, so they are
    // handled at once.
    afterSourceReset();
}

QAbstractItemModel* DataGrid::model() const
{
    return m_rows->sourceModel();
}

QTableView* DataGrid::view() const
{
    return m_view;
}

QString DataGrid::viewName() const
{
    return m_viewName.isEmpty() ? objectName() + QStringLiteral("DBTableView1") : m_viewName;
}

// --- Options ------------------------------------------------------------------------------------

GridOptions DataGrid::options() const
{
    return {m_autoWidth, indicator(), m_gridLines};
}

void DataGrid::setOptions(const GridOptions& options)
{
    setAutoWidth(options.autoWidth);
    setIndicator(options.indicator);
    setGridLines(options.gridLines);
}

void DataGrid::setAutoWidth(bool on)
{
    // Taken at the moment of switching on, before refit changes the sizes, so that the proportions
    // the user sees become the design.
    if (on && !m_autoWidth)
        rememberWidths();
    m_autoWidth = on;
    m_view->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    refit();
}

bool DataGrid::indicator() const
{
    // Asks isHidden and not isVisible, which would be false as long as the window itself is not
    // shown.
    return !m_view->verticalHeader()->isHidden();
}

void DataGrid::setIndicator(bool on)
{
    m_view->verticalHeader()->setVisible(on);
}

void DataGrid::setGridLines(bool on)
{
    m_gridLines = on;
    m_view->viewport()->update();
}

bool DataGrid::groupBoxVisible() const
{
    return !m_groupPanel->isHidden();
}

void DataGrid::setGroupBoxVisible(bool on)
{
    // Ungrouping first brings back the columns that grouping had hidden; without the box the user
    // would have no chips to remove the grouping.
    if (!on)
        ungroupAll();
    m_groupPanel->setVisible(on);
}

// --- Columns --------------------------------------------------------------------------------------

int DataGrid::columnIndex(const QString& name) const
{
    // Compares without regard to case and returns the first match, or -1. The result is a logical
    // index of the source model, independent of the order on screen.
    const QStringList names = columnNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DataGrid::columnName(int column) const
{
    const QAbstractItemModel* source = model();
    if (!source || column < 0 || column >= source->columnCount())
        return {};
    // The model's own name for the column takes precedence; if it supplies none, the caption
    // serves as the name. Layouts, filters and sums refer to this name.
    const QString name = source->headerData(column, Qt::Horizontal, ColumnNameRole).toString();
    return name.isEmpty() ? source->headerData(column, Qt::Horizontal).toString() : name;
}

QStringList DataGrid::columnNames() const
{
    QStringList names;
    if (const QAbstractItemModel* source = model())
        for (int c = 0; c < source->columnCount(); ++c)
            names << columnName(c);
    return names;
}

void DataGrid::setColumnVisible(const QString& name, bool visible)
{
    const int c = columnIndex(name);
    if (c < 0)
        return;
    m_view->horizontalHeader()->setSectionHidden(c, !visible);
    refit();
}

bool DataGrid::isColumnVisible(const QString& name) const
{
    const int c = columnIndex(name);
    return c >= 0 && !m_view->horizontalHeader()->isSectionHidden(c);
}

void DataGrid::setColumnWidth(const QString& name, int width)
{
    const int c = columnIndex(name);
    if (c < 0)
        return;
    // The flag keeps sectionResized from treating this as a drag by the user while the left button
    // happens to be down.
    m_fitting = true;
    m_view->horizontalHeader()->resizeSection(c, width);
    m_fitting = false;
    // Recorded as the designed width. With automatic widths on, refit then gives the column its
    // share, so columnWidth may return a different number.
    m_designWidth.insert(name.toUpper(), width);
    refit();
}

int DataGrid::columnWidth(const QString& name) const
{
    const int c = columnIndex(name);
    return c < 0 ? -1 : m_view->horizontalHeader()->sectionSize(c);
}

void DataGrid::fitColumnsToContents()
{
    m_fitting = true;
    m_view->resizeColumnsToContents();
    m_fitting = false;
    rememberWidths();
    refit();
}

// --- Sorting, grouping, filters ---------------------------------------------------------------------

void DataGrid::setSortKeys(const std::vector<GridLayout::SortKey>& keys)
{
    // The full list of names is kept, even those with no matching column yet, so that layout() can
    // return it while the source has no columns. Only resolved keys go to the row model, in the
    // given order.
    m_sortNames = keys;
    std::vector<GridViewModel::SortKey> resolved;
    for (const GridLayout::SortKey& k : keys)
        if (const int c = columnIndex(k.column); c >= 0)
            resolved.push_back({c, k.descending ? Qt::DescendingOrder : Qt::AscendingOrder});
    m_rows->setSortKeys(resolved);
    // The chips of the group box show the sort directions and have to follow the new keys.
    syncGroupPanel();
}

std::vector<GridLayout::SortKey> DataGrid::sortKeys() const
{
    std::vector<GridLayout::SortKey> keys;
    for (const GridViewModel::SortKey& k : m_rows->sortKeys())
        keys.push_back({columnName(k.column), k.order == Qt::DescendingOrder});
    return keys;
}

std::array<int, 3> DataGrid::sortColumns() const
{
    // Holds the first three sort columns in order of rank, with -1 for places not used: sorting by
    // column 4 alone gives 4, -1, -1.
    std::array<int, 3> columns{-1, -1, -1};
    const auto& keys = m_rows->sortKeys();
    for (size_t i = 0; i < keys.size() && i < columns.size(); ++i)
        columns[i] = keys[i].column;
    return columns;
}

void DataGrid::groupBy(const QString& name)
{
    // An unknown column or one already grouped changes nothing, so a column cannot appear twice in
    // the grouping.
    if (columnIndex(name) < 0 || m_groupNames.contains(name, Qt::CaseInsensitive))
        return;
    QStringList names = m_groupNames;
    // Stores the model's spelling of the name, whatever case the caller used.
    names << columnName(columnIndex(name));
    m_groupPanel->show();
    updateGrouping(names);
}

void DataGrid::ungroup(const QString& name)
{
    QStringList names = m_groupNames;
    names.removeIf([&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    updateGrouping(names);
}

void DataGrid::ungroupAll()
{
    updateGrouping({});
}

QStringList DataGrid::groupColumns() const
{
    return m_groupNames;
}

// Applies a new list of grouped columns as a whole; adding, removing and clearing all come through
// here. It shows the columns that leave, hides those that enter, and then updates the row model,
// the chips and the widths.
void DataGrid::updateGrouping(const QStringList& names)
{
    QHeaderView* header = m_view->horizontalHeader();
    // A column leaving the grouping is shown again; one entering it is hidden while grouped.
    for (const QString& n : std::as_const(m_hiddenByGrouping))
        if (!names.contains(n, Qt::CaseInsensitive) && columnIndex(n) >= 0)
            header->setSectionHidden(columnIndex(n), false);
    m_hiddenByGrouping.removeIf([&](const QString& n) { return !names.contains(n, Qt::CaseInsensitive); });
    QList<int> columns;
    for (const QString& n : names) {
        const int c = columnIndex(n);
        if (c < 0)
            continue;
        columns << c;
        // Only columns hidden here are recorded. One the user had already hidden is grouped too
        // but stays out of the record, so ungrouping does not bring it back.
        if (!header->isSectionHidden(c)) {
            header->setSectionHidden(c, true);
            if (!m_hiddenByGrouping.contains(n, Qt::CaseInsensitive))
                m_hiddenByGrouping << n;
        }
    }
    // Must be set before syncGroupPanel, since the panel reads the names back through
    // groupColumns.
    m_groupNames = names;
    m_rows->setGroupColumns(columns);
    syncGroupPanel();
    refit();
}

void DataGrid::setColumnFilter(const QString& name, const QStringList& texts)
{
    const int c = columnIndex(name);
    if (c >= 0)
        m_rows->setColumnFilter(c, texts);
}

void DataGrid::clearFilters()
{
    m_rows->clearFilters();
}

// Ctrl removes the clicked column from the sort keys; Shift adds it as the last key, or reverses
// it if it is already there. A plain click sorts by this column: the first click ascending, the
// second descending, the third ascending again.
void DataGrid::sortByHeaderClick(int column)
{
    const Qt::KeyboardModifiers mods = static_cast<GridHeader*>(m_view->horizontalHeader())->clickModifiers();
    const QString name = columnName(column);
    std::vector<GridLayout::SortKey> keys = sortKeys();
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [&](const auto& k) { return k.column.compare(name, Qt::CaseInsensitive) == 0; });
    if (mods & Qt::ControlModifier) {
        if (it != keys.end())
            keys.erase(it);
    } else if (mods & Qt::ShiftModifier) {
        if (it != keys.end())
            it->descending = !it->descending;
        else
            keys.push_back({name, false});
    } else {
        // Worked out before the keys are erased, as erasing invalidates the iterator.
        const bool descending = it != keys.end() && !it->descending;
        // Grouped columns keep their order; the clicked column becomes the only other key.
        std::erase_if(keys, [&](const auto& k) { return !m_groupNames.contains(k.column, Qt::CaseInsensitive); });
        keys.push_back({name, descending});
    }
    setSortKeys(keys);
}

void DataGrid::showHeaderMenu(const QPoint& pos)
{
    // Right of the last column there is no section and the index is -1; the menu then offers just
    // the column chooser.
    const int column = m_view->horizontalHeader()->logicalIndexAt(pos);
    QMenu menu(this);
    if (column >= 0) {
        const QString name = columnName(column);
        menu.addAction(QStringLiteral("Aufsteigend sortieren"), this,
                       [this, name] { setSortKeys({{name, false}}); });
        menu.addAction(QStringLiteral("Absteigend sortieren"), this, [this, name] { setSortKeys({{name, true}}); });
        menu.addAction(QStringLiteral("Sortierung aufheben"), this, [this] { setSortKeys({}); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Nach dieser Spalte gruppieren"), this, [this, name] { groupBy(name); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Diese Spalte entfernen"), this, [this, name] { setColumnVisible(name, false); });
        menu.addAction(QStringLiteral("Optimale Breite"), this, [this, column] {
            m_fitting = true;
            m_view->resizeColumnToContents(column);
            m_fitting = false;
            // The fitted width becomes the designed one, and refit keeps this column as it is
            // while the others share the remaining room.
            m_designWidth.insert(columnName(column).toUpper(), m_view->horizontalHeader()->sectionSize(column));
            refit(column);
        });
        if (m_rows->hasFilter(column))
            menu.addAction(QStringLiteral("Filter aufheben"), this, [this, name] { setColumnFilter(name, {}); });
    }
    menu.addAction(QStringLiteral("Spaltenauswahl..."), this, &DataGrid::showColumnChooser);
    menu.exec(m_view->horizontalHeader()->mapToGlobal(pos));
}

void DataGrid::showColumnChooser()
{
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Spaltenauswahl"));
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(QStringLiteral("Angezeigte Spalten:")));
    auto* list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("ColumnList"));
    QHeaderView* header = m_view->horizontalHeader();
    // Lists the columns in the order in which they stand on screen, not in the order of the model.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        // Grouped columns are hidden on purpose while grouped and are left out, so that the dialog
        // cannot show them behind the grouping's back.
        if (m_groupNames.contains(columnName(c), Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(m_rows->headerData(c, Qt::Horizontal).toString(), list);
        // The row in the list differs from the column number when columns were moved or skipped,
        // so the logical index travels with the item.
        item->setData(Qt::UserRole, c);
        item->setCheckState(header->isSectionHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (int i = 0; i < list->count(); ++i)
        header->setSectionHidden(list->item(i)->data(Qt::UserRole).toInt(), list->item(i)->checkState() != Qt::Checked);
    refit();
}

void DataGrid::showHeaderFilter(int column)
{
    if (column < 0 || column >= m_rows->columnCount())
        return;
    auto* popup = new HeaderFilterPopup(this, column);
    const QHeaderView* header = m_view->horizontalHeader();
    const QPoint below(header->sectionViewportPosition(column), header->height());
    // A drop-down wider than the room right of its column opens further left, inside the screen.
    const QRect bildschirm = screen()->availableGeometry();
    QPoint pos = header->viewport()->mapToGlobal(below);
    // On a screen from 0 to 1919, a popup 300 wide wanted at 1800 opens at 1620. The left edge is
    // applied last, so that a very wide popup still starts on the screen.
    pos.setX(std::max(bildschirm.left(), std::min(pos.x(), bildschirm.right() + 1 - popup->width())));
    popup->move(pos);
    popup->show();
}

// --- Footer ---------------------------------------------------------------------------------------

void DataGrid::setFooterSummary(const QString& name, GridViewModel::Summary kind)
{
    // Sums are kept by upper-case column name, so they survive a change of the model and can be
    // set before its columns exist.
    m_footer.insert(name.toUpper(), kind);
    syncFooter();
}

QString DataGrid::footerText(const QString& name) const
{
    bool found = false;
    const GridViewModel::Summary kind = summaryOf(m_footer, name, &found);
    const int c = columnIndex(name);
    return (found && c >= 0) ? m_rows->summaryText(c, kind) : QString();
}

// Translates the registered names into the current column numbers; it has to run again whenever
// the columns change. The footer is shown once a sum is registered, even if its column is absent
// at the moment.
void DataGrid::syncFooter()
{
    auto* footer = static_cast<GridFooter*>(findChild<QWidget*>(QStringLiteral("Footer")));
    footer->summaries.clear();
    for (auto it = m_footer.cbegin(); it != m_footer.cend(); ++it)
        if (const int c = columnIndex(it.key()); c >= 0)
            footer->summaries.insert(c, it.value());
    footer->setVisible(!m_footer.isEmpty());
    footer->update();
}

// --- Layout ---------------------------------------------------------------------------------------

GridLayout DataGrid::layout() const
{
    GridLayout l;
    const QHeaderView* header = m_view->horizontalHeader();
    const QStringList names = columnNames();
    for (int c = 0; c < names.size(); ++c) {
        GridLayout::Column col;
        col.name = names[c];
        col.position = header->visualIndex(c);
        const bool hiddenByGrouping = m_hiddenByGrouping.contains(names[c], Qt::CaseInsensitive);
        // A column hidden merely by grouping is stored as visible, so that it appears again when a
        // restored layout is ungrouped.
        col.visible = !header->isSectionHidden(c) || hiddenByGrouping;
        // A hidden section has size 0, which is no useful width; -1 tells applyColumnSettings to
        // leave the width alone.
        col.width = header->isSectionHidden(c) ? -1 : header->sectionSize(c);
        l.columns.push_back(col);
    }
    // Without columns the header has nothing to report, so the layout still waiting to be applied
    // is returned and saving at this point does not lose it.
    if (names.isEmpty())
        l.columns = m_pending.columns;
    l.sortKeys = names.isEmpty() ? m_sortNames : sortKeys();
    l.groupColumns = m_groupNames;
    l.groupBox = groupBoxVisible();
    return l;
}

void DataGrid::applyLayout(const GridLayout& layout)
{
    m_pending = layout;
    m_sortNames = layout.sortKeys;
    m_groupPanel->setVisible(layout.groupBox || !layout.groupColumns.isEmpty());
    // No columns yet: the layout stays in m_pending, and afterSourceReset applies it as soon as
    // the source has some. The group names are set now so that layout() already returns them.
    if (columnNames().isEmpty()) {
        m_groupNames = layout.groupColumns;
        return;
    }
    applyColumnSettings(layout);
}

void DataGrid::applyColumnSettings(const GridLayout& layout)
{
    QHeaderView* header = m_view->horizontalHeader();
    // Covers the whole rearrangement, so that intermediate sizes neither count as the user's nor
    // set off a refit.
    m_fitting = true;
    // Columns hidden only by the grouping come back first, so that the stored state is the truth.
    for (const QString& n : std::as_const(m_hiddenByGrouping))
        if (columnIndex(n) >= 0)
            header->setSectionHidden(columnIndex(n), false);
    m_hiddenByGrouping.clear();
    // Done before the stored columns are read: a stored entry can show such a column again, while
    // one the layout does not mention stays hidden.
    hideUncaptionedColumns();
    std::vector<const GridLayout::Column*> placed;
    for (const GridLayout::Column& stored : layout.columns) {
        const int c = columnIndex(stored.name);
        if (c < 0)
            continue;
        if (stored.width > 0) {
            // Shown first so that the width takes effect on a visible section; the stored
            // visibility is applied afterwards.
            header->setSectionHidden(c, false);
            header->resizeSection(c, stored.width);
            m_designWidth.insert(stored.name.toUpper(), stored.width);
        }
        header->setSectionHidden(c, !stored.visible);
        if (stored.position >= 0)
            placed.push_back(&stored);
    }
    // Columns are placed from left to right, so a later move does not disturb those already
    // placed. With A, B, C on screen and C, A, B stored, moving C to 0 already gives C, A, B, and
    // the next two moves change nothing.
    std::stable_sort(placed.begin(), placed.end(), [](auto* a, auto* b) { return a->position < b->position; });
    for (const GridLayout::Column* stored : placed) {
        // The present model may have fewer columns than the stored layout, so the target is
        // limited to the last place.
        const int target = std::min(stored->position, header->count() - 1);
        header->moveSection(header->visualIndex(columnIndex(stored->name)), target);
    }
    m_fitting = false;
    // Sort keys come before the grouping, so that the chips rebuilt by updateGrouping show the
    // right directions. Each step resolves names against the columns that are now present.
    setSortKeys(layout.sortKeys);
    updateGrouping(layout.groupColumns);
    syncFooter();
    refit();
}

void DataGrid::hideUncaptionedColumns()
{
    const QAbstractItemModel* source = model();
    if (!source)
        return;
    // Only a model that names the captions of its columns knows which ones are meant for the user.
    std::vector<int> uncaptioned;
    bool anyCaptioned = false;
    for (int c = 0; c < source->columnCount(); ++c) {
        const QVariant captioned = source->headerData(c, Qt::Horizontal, CaptionedRole);
        // A model that does not answer this role makes no statement about captions, and its
        // columns are left as they are.
        if (!captioned.isValid())
            return;
        if (captioned.toBool())
            anyCaptioned = true;
        else
            uncaptioned.push_back(c);
    }
    // If no column has a caption, hiding the uncaptioned ones would leave an empty grid.
    if (!anyCaptioned)
        return;
    for (int c : uncaptioned)
        m_view->horizontalHeader()->setSectionHidden(c, true);
}

void DataGrid::captureLayoutBeforeReset()
{
    // Saves the current arrangement, so that it can be applied to the columns after the reset.
    // While no columns are known, a layout already waiting in m_pending is left untouched.
    if (!m_knownColumns.isEmpty())
        m_pending = layout();
}

void DataGrid::afterSourceReset()
{
    const QStringList names = columnNames();
    // A reload with the same columns in the same order keeps the present arrangement. When they
    // differ, the pending layout is applied; when they are gone, it waits for the next ones.
    if (names == m_knownColumns)
        return;
    m_knownColumns = names;
    if (!names.isEmpty())
        applyColumnSettings(m_pending);
}

// --- Rows -------------------------------------------------------------------------------------------

int DataGrid::firstVisibleColumn() const
{
    const QHeaderView* header = m_view->horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            return header->logicalIndex(v);
    return 0;
}

int DataGrid::currentSourceRow() const
{
    return m_rows->sourceRow(m_view->currentIndex().row());
}

void DataGrid::setCurrentSourceRow(int sourceRow)
{
    // Revealing may add rows to the view, so the row is looked up afterwards. If the source row is
    // still not shown, the cursor stays where it is.
    m_rows->revealSource(sourceRow);
    const int row = m_rows->rowOfSource(sourceRow);
    if (row < 0)
        return;
    const QModelIndex index = m_rows->index(row, firstVisibleColumn());
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void DataGrid::goToFirstRow()
{
    if (m_rows->rowCount() > 0)
        m_view->setCurrentIndex(m_rows->index(0, firstVisibleColumn()));
}

bool DataGrid::locate(const QString& column, const QVariant& value)
{
    const QAbstractItemModel* source = model();
    const int c = columnIndex(column);
    if (!source || c < 0)
        return false;
    // The first pass takes a matching row that is shown now, so that a duplicate value does not
    // open a collapsed group needlessly. Values are compared raw, by their edit role, not by the
    // displayed text.
    for (int r = 0; r < source->rowCount(); ++r)
        if (compareGridValues(source->data(source->index(r, c), Qt::EditRole), value) == 0 &&
            m_rows->rowOfSource(r) >= 0) {
            setCurrentSourceRow(r);
            return true;
        }
    // The row may sit in a collapsed group.
    for (int r = 0; r < source->rowCount(); ++r)
        if (compareGridValues(source->data(source->index(r, c), Qt::EditRole), value) == 0) {
            setCurrentSourceRow(r);
            // A row that cannot be shown leaves the cursor elsewhere, so success is checked and
            // the search goes on with the next match.
            if (currentSourceRow() == r)
                return true;
        }
    return false;
}

QVariant DataGrid::currentValue(const QString& column) const
{
    const QAbstractItemModel* source = model();
    const int r = currentSourceRow();
    const int c = columnIndex(column);
    if (!source || r < 0 || c < 0)
        return {};
    // Returns the raw value, not the formatted text; without a model, a current data row or such a
    // column the result is an invalid QVariant.
    return source->data(source->index(r, c), Qt::EditRole);
}

// --- Auto width -------------------------------------------------------------------------------------

void DataGrid::rememberWidths()
{
    // Hidden columns are skipped because their size reads as 0, which would overwrite the width
    // they should have when shown again.
    const QHeaderView* header = m_view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            m_designWidth.insert(columnName(c).toUpper(), header->sectionSize(c));
}

// Spreads the visible columns over the width of the view. It gathers the designed widths, finds
// the least width each column needs, and gives out the room in proportion to the design without
// going below that least. The column passed as keep retains its present size, as after a drag by
// the user.
void DataGrid::refit(int keep)
{
    // The resizing further down triggers signals and events that lead back here; m_fitting ends
    // such nested calls.
    if (!m_autoWidth || m_fitting)
        return;
    QHeaderView* header = m_view->horizontalHeader();
    QList<int> others;
    QList<int> design;
    qint64 total = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (header->isSectionHidden(c) || c == keep)
            continue;
        others << c;
        // A column with no designed width uses its present size. At least 1 keeps the sum above
        // zero, as shares are divided by it.
        design << std::max(1, m_designWidth.value(columnName(c).toUpper(), header->sectionSize(c)));
        total += design.last();
    }
    if (others.isEmpty())
        return;
    const int kept = (keep >= 0 && !header->isSectionHidden(keep)) ? header->sectionSize(keep) : 0;
    // With a viewport of 600 and a kept column of 200, three others share 400. In a very narrow
    // view they are still given 20 pixels each.
    const int room = std::max(int(others.size()) * kMinColumnWidth, m_view->viewport()->width() - kept);
    // Each column keeps room for its caption beside the filter button: a column whose share would
    // be narrower gets its caption's width, the others share the rest in their proportions. Where
    // even the captions do not fit, every column gets its designed width, at least its caption's,
    // and the grid scrolls.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QList<int> least;
    qint64 leastSum = 0;
    for (const int c : others) {
        const QString caption = header->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // A caption 50 pixels wide with a header margin of 4 needs 50 + 8 + 14 + 2 = 74, and 86
        // with a sort arrow. A column without a caption falls back to the general minimum.
        int needs = caption.isEmpty() ? 0 : header->fontMetrics().horizontalAdvance(caption) + 2 * margin + kFilterButtonWidth + 2;
        // A sort key's arrow stands between the caption and the filter button.
        for (const GridViewModel::SortKey& k : m_rows->sortKeys())
            if (k.column == c && needs > 0)
                needs += kSortArrowWidth;
        least << std::max(kMinColumnWidth, needs);
        leastSum += least.last();
    }
    // Each column also asks for the room of what its first rows show. When every column can have
    // it, they do and share the rest in their proportions; otherwise the short ones (numbers, dates,
    // account numbers) keep theirs and the longest texts share what is left, cut from the widest
    // down, never below their captions.
    const QList<int> full = inhaltsBreiten(others, least);
    const qint64 fullSum = std::accumulate(full.cbegin(), full.cend(), qint64(0));
    if (fullSum <= room) {
        least = full;
        leastSum = fullSum;
    } else if (leastSum <= room) {
        // Total width when contents are cut at the given cap but no column goes below its caption.
        // It never shrinks as the cap grows, which is what makes the search below work.
        const auto summe = [&](int kappe) {
            qint64 sum = 0;
            for (int i = 0; i < others.size(); ++i)
                sum += std::max(least[i], std::min(full[i], kappe));
            return sum;
        };
        // Finds the largest cap that still fits. A cap of 0 gives leastSum, which fits here, so
        // the search always has an answer. Contents of 60, 100 and 300 with captions of 40 each in
        // a room of 360 give a cap of 200, and thus widths of 60, 100 and 200.
        int lo = 0, hi = *std::max_element(full.cbegin(), full.cend());
        while (lo < hi) {
            // Rounded up, because lo = mitte would otherwise repeat forever once hi is just one
            // above lo.
            const int mitte = (lo + hi + 1) / 2;
            if (summe(mitte) <= room)
                lo = mitte;
            else
                hi = mitte - 1;
        }
        for (int i = 0; i < others.size(); ++i)
            least[i] = std::max(least[i], std::min(full[i], lo));
        leastSum = summe(lo);
    }
    QList<bool> fixed(others.size(), false);
    qint64 freeRoom = room, freeDesign = total;
    // Fixes columns whose share would be too small and divides the rest anew. Each fix can reduce
    // the other shares, so passes repeat until one changes nothing. Room 400, design 100, 100, 300
    // and least 90, 50, 50: the first share is 80, so that column gets 90; the others share 310 as
    // 77 and 232. When the least widths exceed the room, the loop is skipped.
    for (bool changed = leastSum <= room; changed;) {
        changed = false;
        for (int i = 0; i < others.size(); ++i)
            if (!fixed[i] && freeDesign > 0 && design[i] * freeRoom / freeDesign < least[i]) {
                fixed[i] = changed = true;
                freeRoom -= least[i];
                freeDesign -= design[i];
            }
    }
    const bool scrolls = leastSum > room;
    m_view->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // When scrolling, each column gets its designed width or its least, whichever is larger.
    // Otherwise fixed columns get their least and the free ones their share, rounded down.
    QList<int> sizes;
    for (int i = 0; i < others.size(); ++i)
        sizes << (scrolls ? std::max(least[i], design[i])
                  : fixed[i] || freeDesign <= 0 ? least[i]
                                                : int(design[i] * freeRoom / freeDesign));
    // The rounding remainder goes to the last column that shares, so the columns fill the view.
    int lastShared = int(others.size()) - 1;
    // In the example above 90 + 77 + 232 is 399, so the last free column grows by one to 233. If
    // every column is fixed, the last one takes what is left.
    while (lastShared > 0 && fixed[lastShared])
        --lastShared;
    if (fixed[lastShared])
        lastShared = int(others.size()) - 1;
    if (!scrolls)
        sizes[lastShared] += room - int(std::accumulate(sizes.cbegin(), sizes.cend(), qint64(0)));
    // The widths set here are results, not wishes: the flag keeps them from being taken for a
    // drag, so the design survives and the old proportions return when the window grows again.
    m_fitting = true;
    for (int i = 0; i < others.size(); ++i)
        header->resizeSection(others[i], std::max(kMinColumnWidth, sizes[i]));
    m_fitting = false;
    if (keep >= 0)
        rememberWidths(); // the user's arrangement is the new design
}

QList<int> DataGrid::inhaltsBreiten(const QList<int>& columns, const QList<int>& least) const
{
    // Starting from the least widths ensures that no result is below them, a relation refit relies
    // on when it compares the two sums.
    QList<int> breiten = least;
    // Limits the measuring to the first rows, as refit runs at each change of the view's size. A
    // longer text further down does not count and may be cut.
    const int zeilen = std::min(m_rows->rowCount(), kFitRows);
    for (int i = 0; i < columns.size(); ++i)
        breiten[i] = std::max(breiten[i], m_view->inhaltsBreite(columns[i], zeilen));
    return breiten;
}

void DataGrid::syncGroupPanel()
{
    m_groupPanel->rebuild();
}

} // namespace kovaro
