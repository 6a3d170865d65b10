#pragma once

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}
class TVars;

/// The meter consumption of one account's meter row over the meters of `mask` (bit n-1 = meter
/// n), as an SQL expression: per meter the end reading less the start reading, counted only when
/// positive, so a meter not yet read (end 0) adds nothing instead of a negative amount.
[[nodiscard]] QString ZaehlerVerbrauchAusdruck(int mask);

/// Repairs duplicate keys, adds missing share rows and writes the house totals OBJEKTE.GA1..GA99
/// of house `onr` (residents' keys, owners' keys or both by the house's kind). Reloads the house's
/// keys into `vars`. Commits (retaining). Database errors reach the caller.
void RecalcGesamtAnteile(db::Connection& conn, TVars& vars, int onr);

} // namespace kovaro
