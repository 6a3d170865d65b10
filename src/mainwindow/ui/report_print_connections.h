#pragma once

namespace kovaro {

class TMain;

/// The house list printout ("Objektliste drucken") of the reports, and the balance sheet's items shown
/// for Swiss installations only.
void ConnectReportPrints(TMain& main);

} // namespace kovaro
