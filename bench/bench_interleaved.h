#pragma once
// Comparisons of two or more ways of doing the same work, run in turns within one benchmark: a way
// that always ran first (on a colder cache, a smaller file, a quieter machine) used to look up to
// 1.7 times slower than it is. Each way keeps its own state (attachment, prepared statements) over
// the turns; a round runs every way once, the order is reversed every other round (ABBA) and moves
// on by one way every second round, so that with three ways none is always in the middle, and a
// drift of the machine over the run weighs on every way alike.
//
// Wall time per item is reported for every way, with its ratio to the first way. Under callgrind
// (`bench/instructions.sh`) each turn ends in a dump of its own, named after the way, so that the
// instructions per item of every way come from the same run as the times.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KOVARO_CALLGRIND_ZERO() CALLGRIND_ZERO_STATS
#define KOVARO_CALLGRIND_DUMP(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define KOVARO_CALLGRIND_ZERO() ((void)0)
#define KOVARO_CALLGRIND_DUMP(name) ((void)(name))
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kovaro::bench {

/// One way of a comparison: `turn(n)` does n items of the work; `before` and `after`, when set,
/// run around every turn outside the clock (a commit, a reading of the page counters).
struct Way
{
    std::string name;
    std::function<void(int items)> turn;
    std::function<void()> before = {};
    std::function<void()> after = {};
};

/// Runs `ways` in turns of `itemsPerTurn` items, each benchmark iteration being one round. Counters
/// per way: `<name>_us` (median over the rounds of the wall time per item), `<name>_mean_us` and,
/// beside the first way, `<name>_ratio` (its median over the first's). `label` tells the callgrind
/// dumps of one comparison from another's in the same program (its arguments, say).
inline void runInterleaved(benchmark::State& state, const std::vector<Way>& ways, int itemsPerTurn, const std::string& label = {})
{
    std::vector<std::vector<double>> perItemUs(ways.size());
    std::vector<double> totalNs(ways.size(), 0);
    size_t round = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < ways.size(); ++k) {
            // Forwards and backwards in turn, and every other round starting one way further on: over
            // the rounds each way takes every place in the order alike (with two ways: ABBA).
            const size_t n = ways.size();
            const size_t w = ((round % 2 == 0 ? k : n - 1 - k) + round / 2) % n;
            const QByteArray dump = QByteArray::fromStdString(label + (label.empty() ? "" : " ") + ways[w].name + " /" +
                                                               std::to_string(itemsPerTurn));
            if (ways[w].before)
                ways[w].before();
            KOVARO_CALLGRIND_ZERO();
            QElapsedTimer t;
            t.start();
            ways[w].turn(itemsPerTurn);
            const double ns = double(t.nsecsElapsed());
            KOVARO_CALLGRIND_DUMP(dump.constData());
            if (ways[w].after)
                ways[w].after();
            totalNs[w] += ns;
            perItemUs[w].push_back(ns / 1000.0 / itemsPerTurn);
        }
        ++round;
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double first = median(perItemUs[0]);
    for (size_t w = 0; w < ways.size(); ++w) {
        const double m = median(perItemUs[w]);
        state.counters[ways[w].name + "_us"] = m;
        state.counters[ways[w].name + "_mean_us"] = round ? totalNs[w] / 1000.0 / double(round * size_t(itemsPerTurn)) : 0;
        if (w > 0 && first > 0)
            state.counters[ways[w].name + "_ratio"] = m / first;
    }
    state.SetItemsProcessed(int64_t(round * ways.size() * size_t(itemsPerTurn)));
}

} // namespace kovaro::bench
