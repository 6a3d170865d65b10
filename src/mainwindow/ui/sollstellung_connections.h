#pragma once

#include "bookkeeping/ui/sollstellung_befehle.h"

namespace kovaro {

class TMain;

/// Registers "Manuelle Sollst&ellung" and "G/N Sollstellen" with the main window's go-to and house
/// choice.
void ConnectSollstellungen(TMain& main);

} // namespace kovaro
