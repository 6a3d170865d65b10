#pragma once

#include <QString>

namespace kovaro {

/// Rounds `betrag` up to the next multiple of `step` (toward plus infinity); a step of 0 leaves it
/// as it is. The quotient is taken to 6 decimal places first, so the noise of a floating-point
/// division (252.00 / 365 * 365 / 12) does not cost a whole step. The new prepayments of a
/// statement and the special levy use it.
[[nodiscard]] double RoundUpToStep(int step, double betrag);

/// The calculated column Name of the former-residents list: the surname and the first name.
[[nodiscard]] QString AltPIBQueryCalcFields(const QString& hName, const QString& vorname);

} // namespace kovaro
