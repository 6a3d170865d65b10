#pragma once

#include <QString>

#include <cstdint>

namespace kovaro {

/// Ledger accounts (up to 99999) as plain digits; personal accounts with "B" (residents), "E"
/// (owners) or "S" (letting contracts, 300000 and above) in place of the first digit and dots after
/// it and after the unit: 100100 -> "B.001.00", 3234567 -> "S.234.567".
[[nodiscard]] QString KontoNrToText(int64_t knr);
/// The digits of a display text: "B", "E", "S" (upper case only) become 1, 2, 3, then blanks,
/// apostrophes and dots are dropped ("B.001.01" -> "100101", "1 200" -> "1200").
[[nodiscard]] QString KontoTextToNr(const QString& text);
/// The unit of a personal or letting-contract account and whether it is a former person's
/// sub-account; a ledger account gives ENR -1 and leaves `isSubKonto` unchanged.
void KontoNrToEinheit(int64_t knr, bool& isSubKonto, int& enr);

} // namespace kovaro
