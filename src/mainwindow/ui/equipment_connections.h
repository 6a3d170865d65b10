#pragma once

namespace kovaro {

class TMain;

/// Connects the equipment register (the command "&Geräteverwaltung" and the house dialog's
/// button), the data sheets of the house dialog and the account lists of the unit dialog.
void ConnectEquipment(TMain& main);

} // namespace kovaro
