#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>

class QAction;
class QHeaderView;
class QMenu;
class QPoint;
class QToolButton;
class QWidget;

namespace kovaro {

class DataGrid;

// The grid-layout family of the global state: a grid's options and its view's layout kept per
// user in CXGRIDS.INI, and the shared grid-setup popup. A grid is named by its object name, its
// view by DataGrid::viewName(); a grid without a name keeps nothing.

/// The grid for which the grid-setup popup was last opened.
extern QPointer<DataGrid> AktGrid;

/// Restores the grid's options ("_MYOPTIONS") and its view's layout. A damaged section never
/// blocks the dialog: what cannot be read keeps the designed state.
void RestoreGridLayout(DataGrid* grid);
/// Stores the options and the view's layout; errors (an unwritable file) are ignored.
void SaveGridLayout(DataGrid* grid);

/// The same for a plain list whose header has the named columns (`spalten`, in designed order): the
/// user's order and widths of its columns, kept in CXGRIDS.INI under `viewName`.
void RestoreHeaderLayout(QHeaderView* header, const QString& viewName, const QStringList& spalten);
void SaveHeaderLayout(const QHeaderView* header, const QString& viewName, const QStringList& spalten);

/// The check buttons of a dialog that offers the grid options on its own bar; any may be absent.
struct GridOptionActions
{
    QAction* group = nullptr;     ///< "Gruppieren"
    QAction* gridLines = nullptr; ///< "Gitterlinien anzeigen"
    QAction* indicator = nullptr; ///< "Indikator anzeigen"
    QAction* autoWidth = nullptr; ///< "Spaltenbreite auf Fensterbreite anpassen"
    [[nodiscard]] bool any() const { return group || gridLines || indicator || autoWidth; }
};
/// RestoreGridLayout, then the caller's buttons show the grid's state; errors are swallowed.
void RestoreGridLayoutEx(DataGrid* grid, const GridOptionActions& actions);
/// SaveGridLayout; the options only when the caller has buttons for them.
void SaveGridLayoutEx(DataGrid* grid, const GridOptionActions& actions);
/// The buttons' state onto the grid: grouping (off ungroups every column), auto width, grid lines,
/// and the indicator (shown when the dialog has no indicator button).
void ApplyGridOptions(DataGrid* grid, const GridOptionActions& actions);

/// The shared grid-setup menu for the grid, in its fixed order: "Indikator anzeigen", "Gitterlinien
/// anzeigen", "Spaltenbreite auf Fensterbreite anpassen", "Spaltenbreite an Inhalt anpassen
/// (optimale Breite)", "Gruppieren", "Sortieren", "Filtern".
[[nodiscard]] QMenu* CreateGridSetupMenu(DataGrid* grid, QWidget* parent);
/// Sets AktGrid and pops the menu up at the screen position.
void ShowGridSetupPopup(DataGrid* grid, const QPoint& globalPos);
/// A small button that drops the grid-setup menu below itself.
[[nodiscard]] QToolButton* CreateGridSetupButton(DataGrid* grid, QWidget* parent);

/// The columns sorted first, second and third; -1 where there is none.
[[nodiscard]] std::array<int, 3> GetSortColumns(const DataGrid* grid);
/// Carries the grid's sorting into a query whose last line is its "order by" clause: the first
/// three sort columns by field name (" DESC" where descending), "," between them. True when the
/// line changed (the caller reloads); false when nothing is sorted or the line is the same.
bool ApplyGridSortQuery(const DataGrid* grid, QString& sql);

} // namespace kovaro
