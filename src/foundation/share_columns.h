#pragma once

#include <QString>

namespace kovaro {

/// "S1".."S99" (shares of ANTEILE) and "GA1".."GA99" (fixed charges of OBJEKTE): the only column
/// names a share or fixed-charge number may reach when it is spliced into a statement. `prefix` is
/// "S" or "GA"; nullptr for a number outside 1..99.
[[nodiscard]] const QString* festeSpalte(const char* prefix, int n);

} // namespace kovaro
