#pragma once

namespace kovaro {

class TMain;

/// Installs the banking module command ("Bankingm&odul", Ctrl+O): the window `TOnlineBDlg` over a
/// posting dialog in statement mode.
void ConnectBankingModul(TMain& main);

} // namespace kovaro
