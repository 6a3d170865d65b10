#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
class QueryDataset;

/// The planned heating costs of the new business year: the house's planned total spread over its
/// units by their heating costs in the last internal heating-cost statement.
namespace wiplheiz {

/// The side whose accounts carry the heating costs: that of the first heating account (BHEIZ 'J')
/// the database returns; 'J' is the residents' side, anything else (and no heating account) the
/// owners'. Throws DbError.
[[nodiscard]] bool HeizSeiteBewohner(db::Connection& conn, int onr);

/// What the dialog reads of the house on opening.
struct Haus
{
    QDate altBeginn; ///< old business year
    QDate altEnde;
    Money geplant;   ///< OBJEKTE.WIPLHEIZK
};
/// The house's old business year and planned total; a planned total still NULL becomes the
/// heating-plant costs of the last statement (GESHEIZANLK) and is written (no commit). Throws DbError.
[[nodiscard]] Haus Vorbereiten(db::Connection& conn, int onr);

/// The statement of the unit list (`WiplIBQuery`): one row per unit with the shares row of its
/// current occupant of the heating side, ordered by that account; the house as :IONR.
[[nodiscard]] QString ListeSql(bool bewohner);
/// Opens the unit list of a house. Throws DbError.
void ListeOeffnen(QueryDataset& liste, int onr, bool bewohner);

/// Recomputes HEIZKWHG of every listed unit over the occupants of the heating side whose
/// occupancy overlaps the old business year (former ones 1..99, and the current one), each row
/// written; then a retaining commit. Repeating it changes nothing. Throws DbError.
void HeizkostenNeuBerechnen(db::Connection& conn, int onr, bool bewohner, const QDate& altBeginn, const QDate& altEnde);

/// The total of the units' last heating costs of a list.
[[nodiscard]] Money LetzteSumme(QueryDataset& liste);

/// "Umlegen": WIPLHEIZK of every listed unit := its last costs ÷ the list's total × `geplant`
/// (two decimals), 0 when that total is not above 0; retaining commit. Throws DbError.
void Umlegen(db::Connection& conn, QueryDataset& liste, Money geplant);

/// Sets one unit's planned amount; returns the planned total changed by the difference;
/// retaining commit. Throws DbError.
[[nodiscard]] Money EinzelnAendern(db::Connection& conn, int onr, int knr, Money alt, Money neu, Money geplant);

/// OBJEKTE.WIPLHEIZK := `geplant`; retaining commit. Throws DbError.
void Speichern(db::Connection& conn, int onr, Money geplant);

} // namespace wiplheiz
} // namespace kovaro
