#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
class TDM_2;

/// A cost of the period that a statement run did not pass on in full: the account's cost, what
/// the run's lines distributed of it, and whether any line took the account at all.
struct AbrNichtVerteilt
{
    int knr = 0;
    QString knrStr;
    QString kbez;
    QString kbew;    ///< 'J' residents' side, 'N' owners'
    Money kosten;    ///< the account's cost of the period (gross)
    Money verteilt;  ///< what the run's lines distributed of it
    bool ohneZeile = false; ///< no line of the run takes the account (heating billed elsewhere)
};

/// What the run in hand covered.
struct AbrPruefLauf
{
    int onr = 0;
    int modus = 1;
    int hausArt = 0;   ///< OBJEKTE.BSONST
    QDate von, bis;
    int kostenArt = 3; ///< 1 operating costs only, 2 heating costs only, 3 both
    bool heizIntern = false;
};

/// After a statement run of modes 1-3 (its results in NKDETAIL): the allocable cost accounts of
/// the sides the run computed whose cost of the period its lines do not distribute, beyond a cent
/// per line: a key total of 0 distributes nothing, and the owners' heating accounts of a house
/// whose heating is billed by an outside firm have no line at all. Heating accounts settled by the
/// internal heating-cost statement are its business, and budget plans plan no costs: neither is
/// checked. An owners' reserve addition counts as distributed by what the owners' rows show of it
/// as paid with their house money (their reserve shares in Germany); where it reaches no owner
/// that way nor by a line, it is named. A run of only some of a side's persons is measured by their
/// own shares, not by the house's cost: there only a cost that no line takes or whose key's total is
/// 0 is named. Reads only.
[[nodiscard]] std::vector<AbrNichtVerteilt> NichtVerteilteKosten(db::Connection& conn, TDM_2& dm2, const AbrPruefLauf& lauf);

/// The warning that names each account and its amount; empty when nothing is missing.
[[nodiscard]] QString NichtVerteiltText(const std::vector<AbrNichtVerteilt>& liste);

/// Kept for the control lists of the house's last run in this session: what it left undistributed.
void NichtVerteiltMerken(int onr, std::vector<AbrNichtVerteilt> liste);
[[nodiscard]] std::vector<AbrNichtVerteilt> NichtVerteiltDesLetztenLaufs(int onr);

/// The control list's note: one line per account and amount; empty when nothing is missing.
[[nodiscard]] QString NichtVerteiltListenText(const std::vector<AbrNichtVerteilt>& liste);

} // namespace kovaro
