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

} // namespace kovaro
