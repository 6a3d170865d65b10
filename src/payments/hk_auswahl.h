#pragma once

#include <QString>

namespace kovaro {

/// The house and account filter of the payment scheduler: a number, or -1 for all.
struct HKAuswahl
{
    int Haus = -1;
    int Konto = -1;
};

/// What "&Auswahl" hands back: house -1 with "all houses", else the number in the first three
/// characters of the house line; the account from the first five characters of the account line
/// only with one house and one account. A number that cannot be read makes both -1.
[[nodiscard]] HKAuswahl HKAuswahlErgebnis(bool nurHaus, bool nurKonto, const QString& hausZeile, const QString& kontoZeile);

/// The house number in the first three characters of a house line; -1 when none can be read.
[[nodiscard]] int HKHausAusZeile(const QString& hausZeile);

} // namespace kovaro
