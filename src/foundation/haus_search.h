#pragma once

#include "foundation/db/query.h"

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// The grey text a list window's search box shows while no search is typed.
inline const QString SucheStartenText = QStringLiteral("Suche starten... (Hier klicken oder F4)");

/// What the house picker lists.
struct HausAuswFilter
{
    bool alleObjekte = true; ///< STATUS.ALLEOBJEKTEZEIGEN: every manager's houses
    int verwalter = -1;      ///< the logged-in manager, when only his houses are listed
    QString suchText;        ///< as typed; empty or the placeholder: no search
    bool nurWeg = false;     ///< only houses of owners' associations (BSONST > 0)
};

/// The house picker's query (ONR, OBEZ, OSTRASSE, OPLZORT of every house but row 0), bound and
/// ready to execute. A search text matches house names, streets and places that contain it
/// literally, whatever its case: the text travels as a parameter and the database upper-cases
/// both sides, so quotes, "%" and "_" are plain characters and "ß" matches as stored. A whole
/// number other than 0 also finds the house of that number; "0" lists every house.
[[nodiscard]] db::Query HausAuswQuery(db::Connection& conn, const HausAuswFilter& filter);

/// True when the search box holds a search (not empty and not the placeholder).
[[nodiscard]] bool IsSuchText(const QString& text);

/// The house number at the start of a house choice item ("007 Musterhaus" -> 7); -1 when the
/// first three characters are not a number.
[[nodiscard]] int HausNrOfItem(const QString& itemText);

} // namespace kovaro
