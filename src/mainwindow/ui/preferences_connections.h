#pragma once

namespace kovaro {

class TMain;

/// Connects the preferences: registers the settings commands ("Einstellungen", the manager's data,
/// the network) with what they ask of the main window, the contacts' category button, and what
/// the preferences' switches change in the main window (commands by country, money formats of the
/// bookkeeping, the list of the last calls).
void ConnectPreferences(TMain& main);

/// Shows the commands of the installation's country (`Vars->Land`): Switzerland the payment slips
/// (BESR) and the balance sheet, the others transfers and direct debits. Run at every start and
/// when the country changes in the preferences.
void ApplyLandBefehle(TMain& main);

} // namespace kovaro
