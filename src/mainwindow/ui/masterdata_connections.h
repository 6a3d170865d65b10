#pragma once

#include <functional>

namespace kovaro {

class TMain;

/// What the house commands of the main window call in subsystems that connect later.
struct MasterDataCallSites
{
    /// The repair run of the database maintenance for one house (after the statement period of a
    /// house changed, and after a house was copied).
    std::function<void(int onr)> ReparaturLauf;
};
[[nodiscard]] MasterDataCallSites& masterDataCallSites();

/// Sets the handlers of the main window's house commands: new house, house master data, copy a
/// house and the chart-of-accounts templates.
void ConnectMasterData(TMain& main);

} // namespace kovaro
