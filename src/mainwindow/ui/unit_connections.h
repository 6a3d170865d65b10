#pragma once

#include "masterdata/ui/einheit_befehle.h"

namespace kovaro {

class TMain;

/// Registers the unit, former-occupant and meter commands with what they ask of the main window.
void ConnectUnits(TMain& main);

/// The go-to to account `knr` of house `onr` (code 14): the unit of a main account, the former
/// person of a sub-account. The current house goes through `TMain::ExecuteGotoCommand`; another
/// house is shown on its own data and keys without becoming current, unless the dialog asks for a
/// further go-to, which then runs in that house made current.
void EinheitOeffnen(TMain& main, int onr, int knr);

} // namespace kovaro
