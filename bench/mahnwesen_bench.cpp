// The dunning run for all houses (the three level recomputations and the list) and the
// recomputation of open amounts from 1 January of the book's last year, on the book of
// bookkeeping_bench.cpp.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "dunning-work"
#include "bookkeeping_bench.cpp"

#include "foundation/datasets/query_dataset.h"
#include "payments/mahnliste.h"
#include "payments/offene_betraege.h"

namespace {

void BM_MahnlaufAlleHaeuser(benchmark::State& state)
{
    Book& b = book();
    kovaro::QueryDataset liste(b.conn());
    kovaro::Mahnlauf lauf(*b.mainDM, liste);
    for (auto _ : state)
        lauf.Lade(-1, 4, true, 10, kovaro::Money::fromCents(500), QDate(kErstesJahr + kJahre, 1, 15));
    state.counters["rows"] = lauf.anzahl();
    expectSane(lauf.anzahl() > 0, "the dunning list is empty");
}
BENCHMARK(BM_MahnlaufAlleHaeuser)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OffeneBetraegeNeuberechnen(benchmark::State& state)
{
    Book& b = book();
    kovaro::OffeneBetraegeErgebnis e;
    for (auto _ : state) {
        kovaro::OffeneBetraegeNeuberechnung run(b.conn());
        e = run.Run(QDate(kErstesJahr + kJahre - 1, 1, 1));
    }
    state.counters["items"] = e.gruppen;
    state.counters["changed"] = e.geaendert;
    expectSane(e.gruppen > 0, "no open items to recompute");
}
BENCHMARK(BM_OffeneBetraegeNeuberechnen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
