#pragma once

namespace kovaro {

class TMain;

/// Installs the resolution collection of the current house ("Beschlusssammlung (WEG)") and the
/// meeting wizard ("WEG - Versammlung").
void ConnectBeschluesse(TMain& main);

} // namespace kovaro
