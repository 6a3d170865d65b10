#pragma once

class QWidget;

namespace kovaro {

class TMain;
namespace abrechnung {
struct Aufrufe;
}

/// Connects the budget-plan steps of the settlement page: the planned amounts, the planned heating
/// costs and the overall budget plan, as windows of `parent`.
void ConnectWirtschaftsplan(abrechnung::Aufrufe& aufrufe, QWidget* parent);
void ConnectWirtschaftsplan(TMain& main);

} // namespace kovaro
