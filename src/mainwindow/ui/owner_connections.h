#pragma once

namespace kovaro {

class TMain;

/// Connects the owner address book: the command "Eigentümer", the owner choosers of the house and
/// unit dialogs, and the house dialog's pages "Fotos" and "Karte".
void ConnectOwners(TMain& main);

} // namespace kovaro
