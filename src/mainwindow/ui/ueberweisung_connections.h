#pragma once

namespace kovaro {

class TMain;

/// The transfer list of the main window's transfer commands and the transfer-order dialog of the
/// posting dialog and the manual target posting, each for an order they prepared.
void ConnectUeberweisungen(TMain& main);

} // namespace kovaro
