#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// What the preferences command asks of the main window afterwards.
struct EinstellungsAufrufe
{
    /// Shows the currency symbol of the settings again.
    std::function<void()> WaehrungZeigen;
    /// The interface style changed (`KlassikStil` set): stores it and ends the program for a restart.
    std::function<void()> OberflaecheUmschalten;
};

/// Registers the manager's data ("Kennwort"), the network settings, whose cancelling closes
/// `fenster`, and the preferences ("Einstellungen", disabled while the preferences dialog is not
/// made). Their windows open over `fenster`.
void RegistriereEinstellungsBefehle(CommandRegistry& befehle, QWidget* fenster, EinstellungsAufrufe aufrufe);

/// Registers "Verwalter": the manager list, which may end the program (closing `fenster`) or log
/// another manager in (`anmelden`).
void RegistriereVerwalterBefehl(CommandRegistry& befehle, QWidget* fenster, std::function<void()> anmelden);

} // namespace kovaro
