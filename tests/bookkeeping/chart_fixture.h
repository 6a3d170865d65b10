#pragma once

#include "books_fixture.h"

namespace kovaro::test {

/// The books of BooksTest with allocation keys for both houses and a small DATEV chart; the chart
/// maintenance commits, so every test clears what it may have written.
///
/// Keys: house 1 residents 1 "Wohnfläche" (m²), 2 "Personen", 3..5 "Frei"; owners 50 "MEA",
/// 51 "Frei". House 2: 1 "Einheiten", 3 "Fläche", 2, 4 and 5 "Frei".
/// DATEV chart: 4200 Kostenkonto, 8100 Erlöskonto, 1000 and 1200 financial, 1500 Aktivkonto,
/// 10000 Debitoren.
class ChartTest : public BooksTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Inserts a key row of a house (`onr`) or template (`mkrnr` > 0).
    static void schluessel(int onr, int mkrnr, int nr, const QString& bez);
};

} // namespace kovaro::test
