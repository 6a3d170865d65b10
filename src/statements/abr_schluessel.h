#pragma once

#include "statements/abr_umgebung.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The person type (PERSONEN.PTNR 1..3) a key counts as occupant-days when it is of kind 2
/// (keys 2, 48, 49 of the residents, 51, 98, 99 of the owners); 0 for every other key.
[[nodiscard]] int PersonenTyp(int schluessel);

/// The weighted meter readings of the meters in `mask` (bit m-1 = meter m of 16) as SQL text:
/// "ZEnde1 * ZUMRECH1+ZEnde3 * ZUMRECH3" for `prefix` "ZEnde" ("ZAnf" for the start readings), each
/// column qualified by `tabelle` when given. Empty for an empty mask.
[[nodiscard]] QString ZaehlerAusdruck(const char* prefix, int mask, const QString& tabelle = QString());

/// One occupant-count row of an account: `anz` persons from `ab` on.
struct PersonenZeile
{
    QDate ab;
    double anz = 0;
};

/// The occupant-days of one account and person type from its rows ordered by `ab`: each row counts
/// up to the day before the next, the last up to `letztesEnde`, each clipped to the account's own
/// part of the period `ihrVon`..`ihrBis`.
[[nodiscard]] double PersonDays(const std::vector<PersonenZeile>& zeilen, const QDate& ihrVon, const QDate& ihrBis,
                                const QDate& letztesEnde);

/// The same read from PERSONEN: account `knr` of house `onr`, person type `ptnr`. The last row ends
/// at `ihrBis` in budget plans (statement mode 4 or 5) and at `periodenEnde` otherwise.
[[nodiscard]] double PersonDays(db::Connection& conn, int abrModus, int onr, int knr, int ptnr, const QDate& ihrVon,
                                const QDate& ihrBis, const QDate& periodenEnde);

/// Forms the run totals (`Summe`) of every used key in `schluessel` over house `u.onr()`: shares over every unit's main account, fixed amounts and meters over the
/// accounts in the run (KABRECHNEN 1 or 3), both rounded to the statement's decimal places;
/// share-times-days and occupant-days over the accounts marked 1, unrounded. The caller has marked
/// the accounts, written their own periods and loaded and marked the keys. Errors reach the caller.
void CalcSchluesselTotals(db::Connection& conn, const AbrUmgebung& u, AbrSchluessel& schluessel,
                          const QDate& periodenEnde);

} // namespace kovaro
