#pragma once

namespace kovaro {

class TMain;

/// Connects the preferences: the command "Einstellungen", the contacts' category button, and what
/// the preferences' switches change in the main window (commands by country, money formats of the
/// bookkeeping, the list of the last calls).
void ConnectPreferences(TMain& main);

} // namespace kovaro
