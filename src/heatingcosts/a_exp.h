#pragma once

#include "heatingcosts/export_liste.h"

#include <QList>
#include <QString>

namespace kovaro::heating {

/// A unit as the unit choice of the A data sheet lists it.
struct AExpEinheit
{
    int enr = 0;
    QString ebez;
    /// "012 -> EG links".
    [[nodiscard]] QString text() const;
};

/// The units of the house chosen for the A data sheet (`A_EXP`), by number.
[[nodiscard]] QList<AExpEinheit> AExpGewaehlt(db::Connection& conn, int onr);
/// The house's other units.
[[nodiscard]] QList<AExpEinheit> AExpUebrig(db::Connection& conn, int onr);

/// Replaces the house's `A_EXP` rows by the units given, each with its current resident (the
/// current owner in an owners' association), and commits. A unit without a current occupant keeps
/// its row with empty names. A failure rolls back and throws.
void AExpSpeichern(db::Connection& conn, const ExportObjekt& haus, const QList<int>& einheiten);

} // namespace kovaro::heating
