// The year-end of a one-house installation: the book of bookkeeping_bench.cpp cut down to one house
// of 40 units over ten years (some 20,000 postings), closed first for its oldest year, then for
// every year but the last two. The run also recomputes the balances of the whole database, which a
// small installation should not wait for long.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_HAEUSER 1
#define KOVARO_BOOK_NAME "year_end"
#define KOVARO_BOOK_WORK "year-end-work"
#include "bookkeeping_bench.cpp"

namespace {

int64_t buchungen(db::Connection& c)
{
    Query q(c, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG"));
    q.execFirst();
    const int64_t n = db::toInt(q.value(0));
    q.close();
    return n;
}

/// The year-end up to `jahr` on the work copy, the house's billing periods moved past it first, as
/// the run demands. Each benchmark closes further years of the same copy.
void BM_JahresabschlussEinHaus(benchmark::State& state)
{
    const int jahr = int(state.range(0));
    db::Connection& c = book().conn();
    DM_2 = book().dm2.get();
    abrechnungszeitraeumeNachDemBuch(c);
    const int64_t vorher = buchungen(c);
    OhneFortschritt fortschritt;
    for (auto _ : state)
        TJahresabschluss(c).Ausfuehren(jahr, fortschritt);
    const int64_t nachher = buchungen(c);
    c.commit();
    state.counters["postings_before"] = double(vorher);
    state.counters["postings_after"] = double(nachher);
    expectSane(nachher < vorher, QStringLiteral("the year-end to %1 deleted no posting").arg(jahr));
}

} // namespace

int main(int argc, char** argv)
{
    const int letztes = kErstesJahr + kJahre - 1;
    benchmark::RegisterBenchmark("BM_JahresabschlussEinHaus/AeltestesJahr", BM_JahresabschlussEinHaus)
        ->Arg(kErstesJahr)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // In the smoke run's one-year book the first year-end has left nothing more to close.
    if (!kovaro::bench::smoke())
        benchmark::RegisterBenchmark("BM_JahresabschlussEinHaus/BisAufZweiJahre", BM_JahresabschlussEinHaus)
            ->Arg(std::max(kErstesJahr, letztes - 2))
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
