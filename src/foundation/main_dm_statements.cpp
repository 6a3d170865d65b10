// Small routines of the main data module that the statement engine and its neighbours share.
#include "foundation/main_dm_statements.h"
#include "foundation/numbers.h"

#include <cmath>

namespace kovaro {

double RoundUpToStep(int step, double betrag)
{
    if (step == 0)
        return betrag;
    // Six places are far below any step and far above the noise of a division of amounts.
    const double q = double(RoundTo(6, static_cast<long double>(betrag) / step));
    const double ganz = std::trunc(q);
    return step * (q - ganz > 0 ? ganz + 1 : ganz);
}

QString AltPIBQueryCalcFields(const QString& hName, const QString& vorname)
{
    return hName + u' ' + vorname;
}

} // namespace kovaro
