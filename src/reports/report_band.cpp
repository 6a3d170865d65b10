/*
 * One linear search by name serves both const and mutable bands.
 */
#include "reports/report_band.h"

namespace kovaro::reports {

ReportElement* ReportBand::element(const QString& elementName)
{
    // Among duplicate names, the first in the vector wins.
    for (ReportElement& e : elements)
        if (e.name.compare(elementName, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const ReportElement* ReportBand::element(const QString& elementName) const
{
    // Without the cast this would call itself endlessly; the mutable overload modifies nothing.
    return const_cast<ReportBand*>(this)->element(elementName);
}

} // namespace kovaro::reports
