#pragma once
// The benchmarks also run in the test command, at a tiny size ("smoke run", KOVARO_BENCH_SMOKE set):
// a benchmark that no longer runs, or whose result makes no sense, then fails the build's tests.

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kovaro::bench {

/// True in the smoke run. Read at static initialisation too (the benchmarks' registrations).
[[nodiscard]] inline bool smoke()
{
    static const bool on = std::getenv("KOVARO_BENCH_SMOKE") != nullptr;
    return on;
}

/// `full` in a real run, `tiny` in the smoke run.
template <typename T>
[[nodiscard]] T size(T full, T tiny)
{
    return smoke() ? tiny : full;
}

/// The nearest-rank percentile (0 < p <= 100) of sorted samples: the smallest sample that at least p
/// per cent of all samples do not exceed. Of 20 samples the 95th percentile is the 19th, not the
/// largest.
[[nodiscard]] inline double percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0;
    const auto rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

/// The sanity checks that failed during the run.
inline QStringList& failures()
{
    static QStringList list;
    return list;
}

/// Records a result that makes no sense; the program then ends with an error.
inline void expectSane(bool ok, const QString& what)
{
    if (!ok)
        failures() << what;
}

/// The console report that also notes the benchmarks that ended with an error.
class CheckingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.error_occurred)
                failures() << QString::fromStdString(r.benchmark_name() + ": " + r.error_message);
        benchmark::ConsoleReporter::ReportRuns(runs);
    }
};

/// Runs the registered benchmarks; false when the arguments were not understood.
inline bool runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    CheckingReporter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (ran == 0)
        failures() << QStringLiteral("no benchmark ran");
    return true;
}

/// The program's exit code after the run and the checks: 1 when something failed, each named.
[[nodiscard]] inline int finish()
{
    for (const QString& f : failures())
        std::fprintf(stderr, "FAILED: %s\n", qPrintable(f));
    return failures().isEmpty() ? 0 : 1;
}

} // namespace kovaro::bench
