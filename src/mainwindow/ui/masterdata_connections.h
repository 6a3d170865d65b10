#pragma once

#include "masterdata/ui/haus_befehle.h"

namespace kovaro {

class TMain;

/// Registers the house commands (new house, house master data, copy a house, the chart-of-accounts
/// templates, the house totals of the shares) with what they ask of the main window.
void ConnectMasterData(TMain& main);

} // namespace kovaro
