#pragma once

namespace kovaro {

class TMain;

/// Connects the main window to the subsystems: each subsystem registers its commands, handed what it
/// asks of the main window (its house choice, go-to, lists and call sites); the main window fills its
/// call sites and sets the handlers of its own commands. Called once by the program block after the
/// long-lived dialogs are created.
void ConnectMainWindow(TMain& main);

} // namespace kovaro
