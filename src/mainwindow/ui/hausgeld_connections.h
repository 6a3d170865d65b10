#pragma once

class QWidget;

namespace kovaro {

class TMain;
namespace abrechnung {
struct Aufrufe;
}

/// The new house money (`TGeldAnpDlg`) for the settlement page's steps.
void ConnectHausgeld(abrechnung::Aufrufe& aufrufe, QWidget* parent);
/// The budget-plan wizard (`TWIPLStepDlg`) and the new house money or advances (`TGeldAnpDlg`) for the
/// main window's commands and its settlement page.
void ConnectHausgeld(TMain& main);

} // namespace kovaro
