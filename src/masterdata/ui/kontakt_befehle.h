#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// Registers the contacts and suppliers: the commands "Kontakte" and "Lieferanten (Kreditoren)",
/// the house dialog's contact buttons and the account statement of a creditor, which opens the
/// lists window through `listenDialog` (group, list index, house, account, bank -1 none).
void RegistriereKontaktBefehle(CommandRegistry& befehle,
                               std::function<void(int gruppe, int listIndex, int haus, int kontoNr, int bankNr)> listenDialog);

/// A new supplier in its record dialog (supplier mode, the house list with `onr` marked) on the new row `knr`:
/// its creditor number (LIEFKNR) after "Speichern", 0 when cancelled.
int LieferantNeuAnlegen(QWidget* parent, int onr, int knr);

} // namespace kovaro
