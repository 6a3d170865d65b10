#pragma once

#include "foundation/db/db_value.h"

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}
class TVars;

/// The meter consumption of one account's meter row over the meters of `mask` (bit n-1 = meter
/// n), as an SQL expression: per meter the end reading less the start reading times the meter's
/// rating factor ZUMRECHn (as a statement run weighs it), counted only when positive, so a meter
/// not yet read (end 0) adds nothing instead of a negative amount. With `tabelle` the columns are
/// qualified by it. The house totals, the totals of a statement run and the run's values per account
/// all count consumption through it, so that they agree.
[[nodiscard]] QString ZaehlerVerbrauchAusdruck(int mask, const QString& tabelle = {});
/// The aggregate of a meter key's total for SchluesselSumme: the sum of ZaehlerVerbrauchAusdruck.
[[nodiscard]] QString ZaehlerSummenAggregat(int mask);

/// The accounts of a house that a key total runs over.
struct SchluesselKonten
{
    int vonKonto = 0; ///< first account number of the range
    int bisKonto = 0; ///< last account number of the range
    /// Only a unit's current person (KNR - 100000 a multiple of 100).
    bool nurHauptkonten = false;
    /// Only accounts that take part in the statement run in hand (KONTEN.KABRECHNEN 1 or 3).
    bool nurImLauf = false;
};

/// The one key total of a house: `aggregat` (an aggregate such as "Sum(S5)", built only from the
/// program's own column lists) over the rows of `table` (ANTEILE or WZAEHLER) of house `onr` whose
/// accounts `konten` selects; 0 when no row counts. Shared by the house totals below and the totals
/// of a statement run. Database errors reach the caller.
[[nodiscard]] db::Decimal SchluesselSumme(db::Connection& conn, const QString& aggregat, const QString& table, int onr,
                                          const SchluesselKonten& konten);

/// Repairs duplicate keys, adds missing share rows and writes the house totals OBJEKTE.GA1..GA99
/// of house `onr` (residents' keys, owners' keys or both by the house's kind). Reloads the keys in
/// `vars` when `onr` is the current house. Commits (retaining). Database errors reach the caller.
void RecalcGesamtAnteile(db::Connection& conn, TVars& vars, int onr);

} // namespace kovaro
