#pragma once

namespace kovaro {

class TMain;

/// Sets the handlers of "Ausgezogene Bewohner" and "Frühere Eigentümer" and the call site that
/// opens a former person of a sub-account in the unit dialog.
void ConnectFormerOccupants(TMain& main);

} // namespace kovaro
