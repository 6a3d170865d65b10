#pragma once

namespace kovaro {

class TMain;

/// Sets the call site that opens a former person of a sub-account in the unit dialog, and the
/// former-occupant list's look-up of portal documents.
void ConnectFormerOccupants(TMain& main);

} // namespace kovaro
