#pragma once

#include "foundation/db/db_value.h"
#include "foundation/money.h"

namespace kovaro {

class QueryDataset;
class TU1_DM;

namespace db {
class Connection;
}

/// The amount of posting `bnr` as the posting lists show it: a settled resident target (personal
/// account against revenue) the other way round, everything else as given.
[[nodiscard]] Money OPVorzeichenDerBuchung(db::Connection& conn, int bnr, Money betrag);

/// The graduated-rent list's steps written into the residents' rows: the new amount and date into
/// Z1 and ZDATUM1, the previous ones into ZA1 and ZADATUM1 (ZDATUM2 belongs to payment kind 2 and
/// stays). Every row of `staffMiet`; commits nothing.
void StaffelSchritteSchreiben(db::Connection& conn, QueryDataset& staffMiet);

/// The household-services rows of one posting in `dm.TempIBQuery`, which the band "HDBUCHBAND"
/// shows under it.
void HDBuchOeffnen(TU1_DM& dm, const db::DbValue& bnr);

} // namespace kovaro
