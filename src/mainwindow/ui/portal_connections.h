#pragma once

namespace kovaro {

class TMain;

/// Connects the command "Portalanwendung" to TVars.StartPortal: once the upload program runs, the
/// main window closes as for a restart (no backup reminder). Unavailable while no launcher is
/// installed.
void ConnectPortal(TMain& main);

} // namespace kovaro
