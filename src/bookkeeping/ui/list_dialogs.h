#pragma once

#include <QString>

namespace kovaro {

class DataGrid;

namespace db {
class Connection;
}

// What the bookkeeping's list dialogs share.

/// The main database's connection with its shared transaction.
[[nodiscard]] db::Connection& HauptDatenbank();
/// A refusal or note: an information box with OK.
void Hinweis(const QString& text);
/// True, after "Kein Eintrag in der Liste. Funktion nicht möglich.", when the grid has no current row.
[[nodiscard]] bool KeinEintrag(const DataGrid* grid);

} // namespace kovaro
