#pragma once

#include "heatingcosts/exchange_format.h"

namespace kovaro::db {
class Connection;
}

namespace kovaro::test {

/// The houses of the export fixtures (tests/heatingcosts/data/DTK300_export.DAT and the others).
/// House 1: oil with stock, every cost kind (a credit, household services of 0.99 and a posting
/// with two parts), unit 1 with two users (the second with a name of exactly 35 characters), unit
/// 2 with a name of 36 characters, unit 3 without A record. House 2: gas (no stock); its three
/// invoices are three cost rows in 3.0 and one summed row in 2.1, as the review collects them.
/// House 3: no fuel data. House 4: pellets without start stock and start amount, no costs.
void ExportFixtureHaeuser(db::Connection& conn);
/// One `HK_KOSTEN` row (texts as SQL literals; nullptr for NULL).
void ExportKostenZeile(db::Connection& conn, int onr, int schluessel, const char* art, const char* kennz, const char* datum,
                       const char* betrag, const char* mwst, const char* menge, int hdart, const char* hdbetrag);
/// The cost rows the review leaves for each version.
void ExportFixtureKosten(db::Connection& conn, heating::ExchangeVersion v);

} // namespace kovaro::test
