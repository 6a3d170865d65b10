#pragma once

#include <QDate>
#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// Fills a gap in a unit's occupancy with a vacancy account: the unit's next sub-account on the
/// side of `knr` (any account of the unit; residents below 200000), named "Leerstand" for residents
/// and "Unbelegt" for owners, with an occupant row that covers exactly `von`..`bis` and pays
/// nothing. Its share and meter rows come from the account data layer. Both rows are written and
/// committed together; a failure (sub-number 99 taken) leaves neither. Returns the new account's
/// display text (B.005.02).
QString InsertLeerstandKonto(db::Connection& conn, int onr, int knr, const QDate& von, const QDate& bis);

} // namespace kovaro
