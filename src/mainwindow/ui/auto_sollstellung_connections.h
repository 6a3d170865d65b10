#pragma once

namespace kovaro {

class TMain;

/// Sets the handler of "&Automatische Sollstellung" (Ctrl+A): the monthly target-posting dialog,
/// then the recent postings afresh.
void ConnectAutomatischeSollstellung(TMain& main);

} // namespace kovaro
