#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// Registers the equipment register (the command "&Geräteverwaltung" and the house dialog's
/// button), the data sheets of the house dialog and the account lists of the unit dialog, which open
/// the lists window through `listenDialog` (group, list index, house, account, bank -1 none). The
/// command's window opens over `fenster`.
void RegistriereGeraeteBefehle(CommandRegistry& befehle, QWidget* fenster,
                               std::function<void(int gruppe, int listIndex, int haus, int kontoNr, int bankNr)> listenDialog);

} // namespace kovaro
