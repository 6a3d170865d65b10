// RoundBetrag runs for every amount of every statement line; the formatter for every amount shown.
#include "foundation/date_routines.h"
#include "foundation/numbers.h"

#include "bench_smoke.h"

#include <benchmark/benchmark.h>

static void BM_RoundBetrag(benchmark::State& state)
{
    // 0.125 is exact in binary and lies halfway between two cents. The step changes the argument
    // on each pass, so the call cannot be reduced to one constant result.
    double v = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kovaro::RoundBetrag(v));
        v += 0.001;
    }
}
BENCHMARK(BM_RoundBetrag);

static void BM_FormatBetrag(benchmark::State& state)
{
    double v = 1234.567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kovaro::FormatBetrag(v));
        v += 0.01;
    }
}
BENCHMARK(BM_FormatBetrag);

static void BM_AddDaysToDate(benchmark::State& state)
{
    const QString date = QStringLiteral("15.06.2011");
    // The remainder runs through 1 to 999 and then 0, which keeps the results within 999 days of
    // the start date however many iterations run.
    int days = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(kovaro::AddDaysToDate(date, ++days % 1000));
}
BENCHMARK(BM_AddDaysToDate);

int main(int argc, char** argv)
{
    using kovaro::bench::expectSane;
    // Both results are checked before any timing; 2024 is a leap year, so the day after 28
    // February is the 29th.
    expectSane(kovaro::FormatBetrag(1234.5) == QStringLiteral("1.234,50"), QStringLiteral("FormatBetrag(1234.5)"));
    expectSane(kovaro::AddDaysToDate(QStringLiteral("28.02.2024"), 1) == QStringLiteral("29.02.2024"),
               QStringLiteral("AddDaysToDate over a leap day"));
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
