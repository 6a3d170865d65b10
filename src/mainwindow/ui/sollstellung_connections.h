#pragma once

#include <functional>

namespace kovaro {

class TMain;

/// What the manual target-posting commands call in the main window's parts that come later.
struct SollstellungCallSites
{
    /// `TMain.ExecuteGotoCommand`: runs `TVars.GotoBefehl` for `TVars.GotoKNR` in the current house.
    std::function<void()> ExecuteGotoCommand;
};
[[nodiscard]] SollstellungCallSites& sollstellungCallSites();

/// Sets the handlers of "Manuelle Sollst&ellung" and "G/N Sollstellen".
void ConnectSollstellungen(TMain& main);

} // namespace kovaro
