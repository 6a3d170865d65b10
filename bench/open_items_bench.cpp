// The open-item page's list for the busiest shared bank over the whole period, on the book of
// bookkeeping_bench.cpp: the procedure alone, then the page's way (statement with filter and order,
// the dataset, the total and the grid model), and the part after the procedure on its own.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "open-items-work"
#include "bookkeeping_bench.cpp"

#include "bookkeeping/soll_liste.h"
#include "foundation/datasets/dataset_table_model.h"

namespace {

const QDate kVon(1753, 1, 1);
const QDate kBis(9999, 12, 31);

void BM_OffeneSollstellungenProzedur(benchmark::State& state)
{
    // The book is made (or copied) before the clock runs: on the first iteration it would be
    // counted as part of a call.
    db::Connection& c = book().conn();
    int rows = 0;
    for (auto _ : state) {
        Query q(c, QStringLiteral("select * from OFFENE_SOLLSTELLUNGEN(:BANKNR,:DTVON,:DTBIS)"));
        q.bind("BANKNR", kGemeinsameBank).bind("DTVON", kVon).bind("DTBIS", kBis);
        rows = 0;
        for (q.exec(); q.next();)
            ++rows;
    }
    state.counters["rows"] = rows;
    expectSane(rows > 0, "the shared bank lists no open items");
}
BENCHMARK(BM_OffeneSollstellungenProzedur)->Iterations(3)->Unit(benchmark::kMillisecond);

/// The list as the page builds it: the statement with the filter lines and order, opened into the
/// page's dataset, summed, and loaded into the grid's model.
void BM_SollListeSeite(benchmark::State& state)
{
    QueryDataset& ds = book().dm2->SollBuchIBQuery;
    kovaro::DatasetTableModel model;
    model.setFields({QStringLiteral("ONR"), QStringLiteral("DATUM"), QStringLiteral("KNRSTR"), QStringLiteral("TEXT"),
                     QStringLiteral("MWST"), QStringLiteral("OPBETRAG"), QStringLiteral("ISDEBITOR"), QStringLiteral("BNR")});
    kovaro::Money summe;
    for (auto _ : state) {
        kovaro::SollListeFehler fehler = kovaro::SollListeFehler::Keiner;
        const std::optional<kovaro::SollListeAbfrage> a = kovaro::BaueSollListe(kovaro::SollListeFilter{}, fehler);
        kovaro::OeffneSollListe(ds, *a, kGemeinsameBank, kVon, kBis);
        summe = kovaro::SollListeSumme(ds);
        model.load(ds);
    }
    state.counters["rows"] = model.rowCount();
    expectSane(model.rowCount() > 0, "the page lists no open items");
    benchmark::DoNotOptimize(summe);
}
BENCHMARK(BM_SollListeSeite)->Iterations(3)->Unit(benchmark::kMillisecond);

/// What the page adds after the procedure: the total and the grid model over the opened dataset.
void BM_SollListeSummeUndModell(benchmark::State& state)
{
    QueryDataset& ds = book().dm2->SollBuchIBQuery;
    kovaro::SollListeFehler fehler = kovaro::SollListeFehler::Keiner;
    kovaro::OeffneSollListe(ds, *kovaro::BaueSollListe(kovaro::SollListeFilter{}, fehler), kGemeinsameBank, kVon, kBis);
    kovaro::DatasetTableModel model;
    model.setFields({QStringLiteral("ONR"), QStringLiteral("DATUM"), QStringLiteral("KNRSTR"), QStringLiteral("TEXT"),
                     QStringLiteral("MWST"), QStringLiteral("OPBETRAG"), QStringLiteral("ISDEBITOR"), QStringLiteral("BNR")});
    for (auto _ : state) {
        benchmark::DoNotOptimize(kovaro::SollListeSumme(ds));
        model.load(ds);
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_SollListeSummeUndModell)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
