/*
 * Keeps the look of lists in an INI file and puts it back, offers the same options through a
 * dialog's buttons or a popup menu, and carries a grid's sorting into a query. Options are stored
 * under the grid's object name and the layout under its view name, so saving and restoring must
 * use the same names. For a dialog with its own buttons, state flows both ways: restoring copies
 * the grid's state to the buttons, ApplyGridOptions copies the buttons' state to the grid. A
 * restore that throws a standard exception ends quietly, so the list can still be shown.
 */
#include "foundation/ui/grid_setup.h"

#include "foundation/db/connection.h"
#include "foundation/grid_layout.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/look.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace kovaro {

QPointer<DataGrid> AktGrid;

namespace {

// Covers a null grid too, so the functions that start with it need no check of their own.
bool hasNames(const DataGrid* grid)
{
    return grid && !grid->objectName().isEmpty();
}

// setChecked emits toggled when the state changes. A dialog that calls ApplyGridOptions from that
// signal would write buttons not yet updated here back onto the grid; triggered is not emitted.
void showActions(const DataGrid* grid, const GridOptionActions& a)
{
    if (a.group)
        a.group->setChecked(grid->groupBoxVisible());
    if (a.autoWidth)
        a.autoWidth->setChecked(grid->autoWidth());
    if (a.indicator)
        a.indicator->setChecked(grid->indicator());
    if (a.gridLines)
        a.gridLines->setChecked(grid->gridLines());
}

QAction* checkItem(QMenu* menu, const QString& text, bool checked, std::function<void(bool)> apply)
{
    QAction* a = menu->addAction(text);
    a->setCheckable(true);
    // Set before the connection is made, so building a menu does not apply anything to the grid.
    a->setChecked(checked);
    QObject::connect(a, &QAction::toggled, menu, std::move(apply));
    return a;
}

} // namespace

void RestoreGridLayout(DataGrid* grid)
{
    if (!hasNames(grid))
        return;
    try {
        const IniFile ini(iniPath(ini::GridsIni));
        grid->setOptions(grid_ini::readOptions(ini, grid->objectName()));
        const GridLayout stored = grid_ini::readLayout(ini, grid->viewName());
        // A view that was never stored reads as an empty layout; applying it is skipped so that
        // the designed columns stay.
        if (!stored.columns.empty() || !stored.sortKeys.empty() || !stored.groupColumns.isEmpty())
            grid->applyLayout(stored);
    } catch (const std::exception&) {
        // A file that cannot be read leaves the designed layout.
    }
}

void SaveGridLayout(DataGrid* grid)
{
    if (!hasNames(grid))
        return;
    IniFile ini(iniPath(ini::GridsIni));
    try {
        grid_ini::writeOptions(ini, grid->objectName(), grid->options());
    } catch (const std::exception&) {
    }
    // A try of its own: when the options cannot be written, the layout is still attempted.
    try {
        grid_ini::writeLayout(ini, grid->viewName(), grid->layout());
    } catch (const std::exception&) {
    }
}

void RestoreHeaderLayout(QHeaderView* header, const QString& viewName, const QStringList& spalten)
{
    if (!header || viewName.isEmpty())
        return;
    try {
        const GridLayout stored = grid_ini::readLayout(IniFile(iniPath(ini::GridsIni)), viewName);
        // Widths first, then the places from the left, so that each move lands where it was stored.
        std::vector<std::pair<int, int>> plaetze;
        // i is the section's logical index, which stays the same when the user moves columns; so
        // `spalten` must follow the header's designed order. A column that is not in the file
        // keeps its width and gets no move of its own.
        for (int i = 0; i < spalten.size(); ++i) {
            const GridLayout::Column* c = stored.column(spalten[i]);
            if (!c)
                continue;
            // A hidden section reports size 0 when it is saved; 0 is passed over, and the column
            // keeps its designed width.
            if (c->width > 0)
                header->resizeSection(i, c->width);
            if (c->position >= 0 && c->position < spalten.size())
                plaetze.emplace_back(c->position, i);
        }
        // With columns A, B, C stored at places 2, 0, 1 the sorted moves are B to 0 (B A C), C to
        // 1 (B C A) and A to 2, where it already is. The visual index is asked anew for each move
        // because the earlier moves have shifted the sections.
        std::sort(plaetze.begin(), plaetze.end());
        for (const auto& [platz, spalte] : plaetze)
            header->moveSection(header->visualIndex(spalte), platz);
    } catch (const std::exception&) {
        // A file that cannot be read leaves the designed columns.
    }
}

void SaveHeaderLayout(const QHeaderView* header, const QString& viewName, const QStringList& spalten)
{
    if (!header || viewName.isEmpty())
        return;
    GridLayout layout;
    for (int i = 0; i < spalten.size() && i < header->count(); ++i)
        layout.columns.push_back({spalten[i], header->visualIndex(i), header->sectionSize(i), !header->isSectionHidden(i)});
    try {
        IniFile ini(iniPath(ini::GridsIni));
        grid_ini::writeLayout(ini, viewName, layout);
    } catch (const std::exception&) {
    }
}

void RestoreGridLayoutEx(DataGrid* grid, const GridOptionActions& actions)
{
    if (!hasNames(grid))
        return;
    try {
        const IniFile ini(iniPath(ini::GridsIni));
        // Without option buttons the stored options are not read, and the grid keeps those it was
        // designed with.
        if (actions.any())
            grid->setOptions(grid_ini::readOptions(ini, grid->objectName()));
        const GridLayout stored = grid_ini::readLayout(ini, grid->viewName());
        if (!stored.columns.empty() || !stored.sortKeys.empty() || !stored.groupColumns.isEmpty())
            grid->applyLayout(stored);
        showActions(grid, actions);
    } catch (const std::exception&) {
    }
}

void SaveGridLayoutEx(DataGrid* grid, const GridOptionActions& actions)
{
    if (!hasNames(grid))
        return;
    IniFile ini(iniPath(ini::GridsIni));
    // Both writes share one try here, so a failure with the options also skips the layout.
    try {
        if (actions.any())
            grid_ini::writeOptions(ini, grid->objectName(), grid->options());
        grid_ini::writeLayout(ini, grid->viewName(), grid->layout());
    } catch (const std::exception&) {
    }
}

void ApplyGridOptions(DataGrid* grid, const GridOptionActions& a)
{
    if (!grid)
        return;
    // Only a real change is passed on, as switching the group box off ungroups the columns;
    // applying another option leaves the grouping alone.
    if (a.group && a.group->isChecked() != grid->groupBoxVisible())
        grid->setGroupBoxVisible(a.group->isChecked());
    if (a.autoWidth)
        grid->setAutoWidth(a.autoWidth->isChecked());
    grid->setIndicator(a.indicator ? a.indicator->isChecked() : true);
    if (a.gridLines)
        grid->setGridLines(a.gridLines->isChecked());
}

QMenu* CreateGridSetupMenu(DataGrid* grid, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The menu can belong to another parent and outlive the grid; the guarded pointer turns null
    // then, and the entries do nothing. The grid itself must not be null here, since its state is
    // read for the check marks.
    QPointer<DataGrid> g(grid);
    checkItem(menu, QStringLiteral("Indikator anzeigen"), grid->indicator(), [g](bool on) {
        if (g)
            g->setIndicator(on);
    });
    checkItem(menu, QStringLiteral("Gitterlinien anzeigen"), grid->gridLines(), [g](bool on) {
        if (g)
            g->setGridLines(on);
    });
    menu->addSeparator();
    checkItem(menu, QStringLiteral("Spaltenbreite auf Fensterbreite anpassen"), grid->autoWidth(), [g](bool on) {
        if (g)
            g->setAutoWidth(on);
    });
    menu->addAction(QStringLiteral("Spaltenbreite an Inhalt anpassen (optimale Breite)"), menu, [g] {
        if (g)
            g->fitColumnsToContents();
    });
    menu->addSeparator();
    QAction* group = checkItem(menu, QStringLiteral("Gruppieren"), grid->groupBoxVisible(), [g](bool on) {
        if (g)
            g->setGroupBoxVisible(on);
    });
    group->setToolTip(QStringLiteral("Nach einer bestimmten Spalte gruppieren"));
    menu->setToolTipsVisible(true);
    menu->addSeparator();
    // This entry and the next change nothing in the grid; they only tell the user where in the
    // column header to click.
    menu->addAction(QStringLiteral("Sortieren"), menu, [] {
        MsgDlg(QStringLiteral("Klicken Sie einfach auf die Spaltenüberschrift, um die Liste nach dieser Spalte zu "
                              "sortieren."),
               mtInformation, 0, mbOK);
    });
    menu->addAction(QStringLiteral("Filtern"), menu, [] {
        MsgDlg(QStringLiteral("Klicken Sie einfach auf den Pfeil in der Spaltenüberschrift. Sie können dann\n"
                              "nur die Daten anklicken, die Sie in der Liste sehen wollen."),
               mtInformation, 0, mbOK);
    });
    return menu;
}

void ShowGridSetupPopup(DataGrid* grid, const QPoint& globalPos)
{
    if (!grid)
        return;
    AktGrid = grid;
    // A new menu is built for each opening, so its check marks show the grid's present state.
    // popup returns at once, so the menu must live on the heap; it deletes itself when it closes.
    QMenu* menu = CreateGridSetupMenu(grid, grid);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

QToolButton* CreateGridSetupButton(DataGrid* grid, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("GridSetupButton"));
    button->setIcon(ThemeIcon(QStringLiteral("view-list-details"), QStyle::SP_FileDialogDetailedView));
    button->setToolTip(QStringLiteral("Einstellungen der Liste"));
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, button, [grid, button] {
        ShowGridSetupPopup(grid, ControlScreenPos(button) + QPoint(0, button->height()));
    });
    return button;
}

std::array<int, 3> GetSortColumns(const DataGrid* grid)
{
    return grid ? grid->sortColumns() : std::array<int, 3>{-1, -1, -1};
}

// Sorted by NAME descending, "select * from T", "order by ID" and a blank line become "select *
// from T" and "order by NAME DESC", apart from the quoting of the name. The work is done on a copy
// of the lines, so `sql` is untouched whenever the result is false.
bool ApplyGridSortQuery(const DataGrid* grid, QString& sql)
{
    if (!grid)
        return false;
    QStringList fields;
    for (int column : grid->sortColumns()) {
        if (column < 0)
            continue;
        try {
            QString field = db::quoteIdentifier(grid->columnName(column));
            // sortColumns gives only the column numbers; the direction is in the sort keys, which
            // are matched by column name.
            for (const auto& k : grid->sortKeys())
                if (k.column == grid->columnName(column) && k.descending)
                    field += QStringLiteral(" DESC");
            fields << field;
        } catch (const std::invalid_argument&) {
            // A column that is no plain field name cannot be ordered by on the server.
        }
    }
    if (fields.isEmpty())
        return false;
    const QString orderBy = QStringLiteral("order by ") + fields.join(u',');
    QStringList lines = sql.split(u'\n');
    // Blank lines at the end would hide the clause. One line is always kept, so last() is valid
    // even for an empty query.
    while (lines.size() > 1 && lines.last().trimmed().isEmpty())
        lines.removeLast();
    // Compared without regard to case, so a clause written "ORDER BY" does not cause a needless
    // reload.
    if (lines.last().trimmed().toUpper() == orderBy.toUpper())
        return false;
    // The whole last line is replaced, so the clause must stand on a line of its own; anything
    // else on that line would be lost.
    lines.last() = orderBy;
    sql = lines.join(u'\n');
    return true;
}

} // namespace kovaro
