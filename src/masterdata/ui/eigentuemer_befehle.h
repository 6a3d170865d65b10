#pragma once

class QWidget;

namespace kovaro {

class CommandRegistry;

/// Registers the owner address book: the command "Eigentümer", the owner choosers of the house and
/// unit dialogs, and the house dialog's pages "Fotos" and "Karte". Its windows open over `fenster`.
void RegistriereEigentuemerBefehle(CommandRegistry& befehle, QWidget* fenster);

} // namespace kovaro
