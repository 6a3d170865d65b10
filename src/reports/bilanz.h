#pragma once

// The balance sheet at a date: the rows of BILANZ_SCHW in the list data module and their two sums.

#include "foundation/money.h"

#include <QDate>
#include <QString>

namespace kovaro {

class QueryDataset;

struct BilanzSummen
{
    Money aktiven;  ///< rows of KLASSE "Aktiven"
    Money passiven; ///< every other row
};

/// Reopens `rows` (the data module's BilanzIBQuery) for house `onr` (0 every house) with the
/// balances at the end of `stichtag` (the procedure counts postings before the day after), and sums
/// them by side. Throws DbError.
BilanzSummen LadeBilanz(QueryDataset& rows, int onr, const QDate& stichtag);

/// "Summe Aktiven: 1.234,00 €   Summe Passiven: 56,00 €      "
[[nodiscard]] QString BilanzStatusText(const BilanzSummen& summen, const QString& geldSymbol);
/// What the status bar shows before the first load.
[[nodiscard]] QString BilanzStatusLeer(const QString& geldSymbol);

} // namespace kovaro
