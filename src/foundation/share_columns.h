#pragma once

#include <QString>

namespace kovaro {

/// The only column names a number may reach when it is spliced into a statement:
/// "S1".."S99" (shares of ANTEILE), "GA1".."GA99" (key totals of OBJEKTE), "Z1".."Z8" (agreed
/// payments of BEWOHNER and EIGENTUEMER) with "ZA1".."ZA8", "ZDATUM1".."ZDATUM8" and
/// "ZADATUM1".."ZADATUM8" beside them, the graduated-rent steps "MIETE1".."MIETE10" and
/// "MIETDATUM1".."MIETDATUM10" and, for the 16 meters of WZAEHLER, "ZAnf1".."ZAnf16",
/// "ZEnde1".."ZEnde16", "ZDAnf1".."ZDAnf16", "ZDEnde1".."ZDEnde16" and "ZUMRECH1".."ZUMRECH16".
/// `prefix` is one of those prefixes as written here; nullptr for another prefix or a number
/// outside its range.
[[nodiscard]] const QString* festeSpalte(const char* prefix, int n);

} // namespace kovaro
