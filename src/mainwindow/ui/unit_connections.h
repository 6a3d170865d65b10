#pragma once

#include <functional>

namespace kovaro {

class TMain;

/// What the unit commands hand on to parts of the main window that connect later.
struct UnitCallSites
{
    /// Runs the go-to request the unit dialog left in `TVars.GotoBefehl` / `GotoKNR`.
    std::function<void()> GotoBefehl;
    /// The name search the unit dialog asked for.
    std::function<void()> NamenSuche;
};
[[nodiscard]] UnitCallSites& unitCallSites();

/// Sets the handlers of "Wohnung neu anlegen" and the unit master data.
void ConnectUnits(TMain& main);

/// The go-to to account `knr` of house `onr` (code 14): the unit of a main account, the former
/// person of a sub-account. The current house goes through `TMain::ExecuteGotoCommand`; another
/// house is shown on its own data and keys without becoming current, unless the dialog asks for a
/// further go-to, which then runs in that house made current.
void EinheitOeffnen(TMain& main, int onr, int knr);

} // namespace kovaro
