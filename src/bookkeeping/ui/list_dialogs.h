#pragma once

#include <QString>

namespace kovaro {

class DataGrid;

// What the bookkeeping's list dialogs share.

/// True, after "Kein Eintrag in der Liste. Funktion nicht möglich.", when the grid has no current row.
[[nodiscard]] bool KeinEintrag(const DataGrid* grid);

} // namespace kovaro
