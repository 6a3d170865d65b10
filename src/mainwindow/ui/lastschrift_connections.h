#pragma once

namespace kovaro {

class TMain;

/// Fills the call site of the direct-debit commands: the direct-debit dialog in its mode (0 printed
/// forms, 1 DTAUS, 2 QIF) and, for DTAUS, one file per bank code or per account.
void ConnectLastschriften(TMain& main);

} // namespace kovaro
