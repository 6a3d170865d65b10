#pragma once

namespace kovaro {

// Shared values of the posting dialog and its neighbours, read and set by the windows that name
// them (the running voucher number lives with the run that uses it, the house kind with the current
// house).

/// The current bank-statement number and sheet (used only with `TDM_2::MitKAuszugNr`).
inline int AktKAuszugNr = 1;
inline int AktKAuszugBlatt = 1;
/// True while the online-banking module runs: statement numbers and sheets are not used, and the
/// collector check leaves the running voucher number alone.
inline bool BankingModus = false;

} // namespace kovaro
