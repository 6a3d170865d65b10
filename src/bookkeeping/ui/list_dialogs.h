#pragma once

#include <QString>

namespace kovaro {

class DataGrid;

// What the bookkeeping's list dialogs share.

/// A refusal or note: an information box with OK.
void Hinweis(const QString& text);
/// True, after "Kein Eintrag in der Liste. Funktion nicht möglich.", when the grid has no current row.
[[nodiscard]] bool KeinEintrag(const DataGrid* grid);

} // namespace kovaro
