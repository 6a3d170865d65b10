#pragma once

#include "statements/abr_umgebung.h"

#include <QDate>

namespace kovaro {

namespace db {
class Connection;
}

/// Writes one ABRANTEILE row (run id `runId`) per account of the run of house `u.onr()`
/// (KABRECHNEN above 1) with the account's value of every key used in `schluessel`, rounded to the
/// statement's decimal places. Before
/// that the former occupants of the run's units on side `seite` (7 residents, 8 owners, 9 both)
/// take their unit's current kind-1 shares in ANTEILE, a permanent change. In budget plans the
/// fixed amounts and meter consumption of a unit with a set-aside former person's account (3) are
/// summed onto the unit's main accounts. `periodenEnde` ends the last occupant count outside budget
/// plans. An account without a meter row counts with consumption 0. Commits unless a unit of work is
/// open (a statement run commits once for all its steps); errors reach the caller.
void WriteAbrAnteile(db::Connection& conn, const AbrUmgebung& u, const AbrSchluessel& schluessel, int runId, int seite,
                     const QDate& periodenEnde);

} // namespace kovaro
