#pragma once

#include "telephony/ui/telephony_connections.h"

#include <memory>

namespace kovaro {

class MainStartup;
class MemoryDataset;
class TMain;

/// Makes the telephony windows over the main window, with the missed-calls button in its status bar,
/// and connects them to the start (the devices, the missed-calls window) and its exit.
[[nodiscard]] std::unique_ptr<telephony::TelephonyWindows> ConnectTelephony(TMain& main, MainStartup& startup,
                                                                            MemoryDataset& missedCalls);

} // namespace kovaro
