#pragma once

#include "statements/ruecklage_check.h"

#include <QDate>

namespace kovaro {

namespace db {
class Connection;
}
class MemoryDataset;

// The owners' reserve shares of a reserves statement in Germany: per owner the planned addition of
// the budget plan, the part of it paid with the house money and the unpaid rest; and the check that
// the booked addition equals the one the owners actually paid.

/// `dxMemDataRL`: one row per owner account of the statement (`KNR`, `HAUSGVZ`, `SOLLEIGRL`,
/// `IHRABRTAGE`, `EZBEGINN`, `EZENDE`, `SOLLEIGHG`, `SUMDIFF`, `SUMSOLL`, `SUMIST`, `RLZUFGES`,
/// `TAGE`; the share `RLANTEIL` of `RLGESANTEIL` in the key `RLSCHLUESSEL` that distributed the
/// planned addition, and `SCHLUESSEL`, the key chosen for the statement, both named as the key list
/// names them), registered under that name for the layouts.
[[nodiscard]] MemoryDataset& dxMemDataRL();

/// Marks the owner accounts of house `onr` for `von`..`bis` (`KABRECHNEN`, `IHRABRVON`, `IHRABRBIS`):
/// for the certificate the owners on `bis` with their whole ownership; otherwise every ownership
/// overlapping the period, clipped to it, and a unit with an owner change gets the count of its
/// accounts. Commits (retaining).
void RuecklagenEigentuemerMarkieren(db::Connection& conn, int onr, const QDate& von, const QDate& bis, bool bescheinigung);

/// The shares of the marked owners for position `nr` (whose balances were computed for the period):
/// fills `rl`, writes `IST_RL_POS`/`SOLL_RL_POS` of the owners and `ZUF_SOLL`/`ENDSTAND_SOLL` of the
/// position and commits (retaining); then compares the addition the owners paid with the booked one
/// and, when they differ by more than 0.009, asks `hinweis`. True when printing may go on.
[[nodiscard]] bool RuecklagenAnteilePruefen(db::Connection& conn, int onr, int nr, const QDate& von, const QDate& bis,
                                            MemoryDataset& rl, const HinweisRuecklage& hinweis);

} // namespace kovaro
