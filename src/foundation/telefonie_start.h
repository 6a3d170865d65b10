#pragma once

namespace kovaro {

class TelephonyLayer;

/// Starting and stopping the telephony layer the telephony subsystem installs, or the stand-in
/// that cannot dial while none is installed.
class TelefonieStart
{
public:
    /// The installed layer, else the stand-in.
    [[nodiscard]] static TelephonyLayer& Layer(TelephonyLayer* installed);
    /// Stops the layer and, unless `releaseOnly`, starts it again; a failure other than an unknown
    /// device is shown as a warning.
    static void Neu(TelephonyLayer* installed, bool releaseOnly);
};

} // namespace kovaro
