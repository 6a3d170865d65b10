#pragma once

class QWidget;

namespace kovaro {

class TMain;
namespace abrechnung {
struct Aufrufe;
}

/// Installs the reconciliation of reserves and assets (`TWEGAbstimmungDlg`, modal) on step "9." of
/// the settlement page and of the owners' statement wizard (`Aufrufe::WegAbstimmung`).
void ConnectWegAbstimmung(abrechnung::Aufrufe& aufrufe, QWidget* parent);
/// The same for the main window, with the accrual list's account statement through its go-to.
void ConnectWegAbstimmung(TMain& main);

} // namespace kovaro
