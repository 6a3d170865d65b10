#pragma once

#include "bookkeeping/man_soll.h"

#include <functional>

namespace kovaro {

class TMain;

/// What the manual target-posting commands call in the main window's parts that come later.
struct SollstellungCallSites
{
    /// `TMain.ExecuteGotoCommand`: runs `TVars.GotoBefehl` for `TVars.GotoKNR` in the current house.
    std::function<void()> ExecuteGotoCommand;
    /// `TUebDlg.NewTransfer` in its mode for an order the caller prepared: the stored order's ANR,
    /// or -1. Until the transfer dialog is connected nothing is stored.
    UeberweisungDialog Ueberweisung;
};
[[nodiscard]] SollstellungCallSites& sollstellungCallSites();

/// Sets the handlers of "Manuelle Sollst&ellung" and "G/N Sollstellen".
void ConnectSollstellungen(TMain& main);

} // namespace kovaro
