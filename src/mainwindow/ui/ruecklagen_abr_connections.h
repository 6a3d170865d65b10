#pragma once

class QWidget;

namespace kovaro {

class TMain;
namespace abrechnung {
struct Aufrufe;
}

/// Installs the reserves statement (`TRueckLDlg.Execute`) on the settlement page's step
/// "2. Rücklagen-Abrechnung" (`Aufrufe::Ruecklagen`), parented to `parent`.
void ConnectRuecklagenAbrechnung(abrechnung::Aufrufe& aufrufe, QWidget* parent);
/// The same for the main window: its command "&Rücklagen" and its settlement page.
void ConnectRuecklagenAbrechnung(TMain& main);

} // namespace kovaro
