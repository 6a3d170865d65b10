#pragma once

namespace kovaro {

class TMain;

/// The main window's small printouts: the house list ("Objektliste drucken"), the cash-basis journal
/// of the current house and, for Swiss installations only, the balance sheet.
void ConnectReportPrints(TMain& main);

} // namespace kovaro
