#pragma once

namespace kovaro {

class TMain;

/// Connects the main window's commands and call sites to the dialogs of the subsystems that exist:
/// the asset-account list and the account picker. Called once by the program block after the
/// long-lived dialogs are created.
void ConnectMainWindow(TMain& main);

} // namespace kovaro
