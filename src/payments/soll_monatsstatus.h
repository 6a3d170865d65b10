#pragma once

#include <QString>
#include <QStringList>

namespace kovaro {

namespace db {
class Connection;
}

/// The month-flag tables a month status can be shown for: the automatic target posting's and the
/// letting management's monthly run's, both one row per house and year with 12 characters.
enum class SollFlagTabelle { Sollgest, SevSollgest };

/// "Monat " + the German month name + " " + year: the caption of a month status.
[[nodiscard]] QString SollMonatsTitel(int jahr, int monat);

/// The lines of a month status: each house line ("007 Name, Street", the number in its first three
/// characters) followed by a tab and "Ja" when character `monat` of the house's row for `jahr` is
/// '1', else "Nein" (no row, or another character). Reads the table only.
[[nodiscard]] QStringList SollMonatsStatusZeilen(db::Connection& conn, SollFlagTabelle tabelle, int jahr, int monat,
                                                 const QStringList& hausZeilen);

} // namespace kovaro
