#pragma once

#include <vector>

namespace kovaro {

/// One owner account's part of the maintenance reserve, as the reserve check before an owners'
/// statement finds it; the owners' result rows of the following run take their planned, paid and
/// missing reserve shares from it.
struct RLAnteil
{
    int KNR = 0;
    double IstHausgeld = 0;   ///< house money paid in the period, by value date, rounded to cents
    double SollHausgeld = 0;  ///< house money paid and still open, rounded to cents
    double SollZufuehrung = 0; ///< planned reserve addition for the whole period, over all positions
    int Tage = 0;             ///< days of the account's own part of the period
};

using RLAnteilTabelle = std::vector<RLAnteil>;

} // namespace kovaro
