#pragma once

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// What a new main database brings besides its schema: the settings row completed, the first
/// manager, house 0's letter texts and global accounts, the chart templates with their keys and
/// meter names, the sample keys, the DATEV charts, the names of cash boxes and investment accounts,
/// and the German bank codes. The rows live as UTF-8 data files compiled into the program.
namespace Auslieferung {

/// Writes the shipped rows into a database that has its schema and nothing else (no commit). Rows
/// that the schema brings already (the settings row, house 0) are completed, not doubled. The bank
/// codes come from `blzDatei` (the newest Bundesbank file on this machine when empty; none there:
/// the table stays empty).
void laden(db::Connection& conn, const QString& blzDatei = QString());

/// The folder of the data files, ":/data/bookkeeping/auslieferung/" unless set otherwise (tests).
[[nodiscard]] QString datenOrdner();
void setDatenOrdner(const QString& ordner);

} // namespace Auslieferung

} // namespace kovaro
