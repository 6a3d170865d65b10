#pragma once

class QWidget;

namespace kovaro {

class TMain;
class TKontrollDlg;
namespace abrechnung {
struct Aufrufe;
}

/// The report print of the settlement steps' lists, the control lists, the shares and meter
/// overview and the new business year, installed into the statement call sites (the new business
/// year also into the house dialog's); the control lists dialog is made once for `parent` and
/// returned.
TKontrollDlg* ConnectAbrechnungsListen(abrechnung::Aufrufe& aufrufe, QWidget* parent);

/// The above for the main window, its lists and credits, and the registration of the statement
/// commands with what they ask of the main window.
void ConnectAbrechnungsAssistenten(TMain& main);

} // namespace kovaro
