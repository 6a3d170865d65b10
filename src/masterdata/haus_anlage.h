#pragma once

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// Copies the accounts of chart template `mkrnr` below 100000 into the chart of house `onr`:
/// a kind-0 house only those for residents (KBEW 'J' or empty), a kind-1 house only those for
/// owners ('N' or empty), a kind-2 house all of them and then IFREI1 0 on every account.
/// Balances start at 0. An account the house has already (the payment-kind accounts the data layer
/// made) is skipped. The template's fee accounts (returned debits and dunning) become the house's
/// special accounts for those fees. Returns the number of accounts copied. No commit.
int UebernimmMusterkonten(db::Connection& conn, int onr, int mkrnr, int hausArt);

/// The last steps of a new house once its dialog was saved: retaining commit, the reserve accounts,
/// the allocation keys held in `TVars.Schluessel` written as the house's keys, retaining commit and
/// the keys of the new house loaded. True when the reserve accounts were set up (kinds 1 and 2).
bool NeuesHausAbschliessen(db::Connection& conn, int onr, int hausArt, const QString& obez);

/// Copies house `quelle` to the new number `ziel`: the row (name "Kopie " + name), the payment
/// kinds, the allocation keys, the accounts without balances (the payment-kind accounts come from
/// the data layer), the reserve positions with their figures and their bank accounts with zero
/// balances, and the bank links. One unit of work: on any error everything the copy wrote is
/// rolled back and the error is thrown; the data-layer switches are off again on every path.
/// Retaining commit on success.
void KopiereHaus(db::Connection& conn, int quelle, int ziel);

/// The name of a copy: "Kopie " + the name, cut to the column's 27 characters.
[[nodiscard]] QString KopieName(const QString& obez);

} // namespace kovaro
