#pragma once

#include <QString>

namespace kovaro {

/// A house number as the program shows it, three digits ("001").
[[nodiscard]] QString HausNrText(int onr);

/// A count with its noun in the number it takes: "1 Umsatz", "0 Umsätze", "2 Umsätze".
[[nodiscard]] QString AnzahlText(qint64 anzahl, const QString& einzahl, const QString& mehrzahl);

} // namespace kovaro
