// The lists page's refresh as the user waits for it, on the book of bookkeeping_bench.cpp: the
// builder, the grid's model and the grid shown. The account statement of the busiest account and
// the journal of the busiest house over a year, and a switch between the two lists in one grid.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "listen-work"
#include "bookkeeping_bench.cpp"

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/ui/data_grid.h"
#include "reports/listen_spalten.h"

#include <QApplication>

namespace {

/// One grid and its model, loaded the way the lists page loads a view.
struct Raster
{
    DatasetTableModel model;
    DataGrid grid;
    Raster()
    {
        grid.setModel(&model);
        grid.resize(1000, 600);
        grid.show();
    }
    void zeige(const QString& view, ReportDataset& rows)
    {
        QStringList felder;
        model.clear();
        for (const ListenSpalte& sp : ListenSpalten(view)) {
            felder << sp.feld;
            model.setCaption(sp.feld, sp.caption);
        }
        model.setFields(felder);
        grid.setViewName(view);
        model.load(rows);
        QApplication::processEvents();
    }
};

Raster& raster()
{
    static Raster r;
    return r;
}

void kontoauszug(TU1_DM& u1, const ListenAuswahl& a)
{
    FillKontoauszug(u1, a);
    raster().zeige(QStringLiteral("cxGridListenDBTableViewKontoauszug"), u1.KAuszugIBQuery);
}

void journal(TU1_DM& u1, const ListenAuswahl& a)
{
    ListenAuswahl b = a;
    const Journalsummen j = FillJournal(u1, b, false);
    raster().zeige(QStringLiteral("cxGridListenDBTableViewJournal"), j.volleAnsicht ? u1.JournalIBQuery : u1.JournalEinfachIBQuery);
}

ListenAuswahl kontoauszugAuswahl()
{
    const auto [onr, knr] = meistgebucht("KSOLL >= 100000 AND ONRSOLL > 0");
    ListenAuswahl a = jahr(onr);
    a.konto = knr;
    a.mitSollstellungen = true;
    return a;
}

ListenAuswahl journalAuswahl()
{
    ListenAuswahl a = jahr(meistgebuchtesHaus());
    a.kontoVon = 0;
    a.kontoBis = 999999;
    a.klasse = QStringLiteral("Alle Kontenklassen");
    return a;
}

void BM_ListenRefreshKontoauszug(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const ListenAuswahl a = kontoauszugAuswahl();
    state.SetLabel(QStringLiteral("house %1 account %2").arg(a.haus).arg(a.konto).toStdString());
    percentile(state, std::vector<int>(5, 0), [&](int) { kontoauszug(u1, a); });
    state.counters["rows"] = double(raster().model.rowCount());
    expectSane(raster().model.rowCount() > 0, "the account statement shows no rows");
}
BENCHMARK(BM_ListenRefreshKontoauszug)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListenRefreshJournal(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const ListenAuswahl a = journalAuswahl();
    state.SetLabel(QStringLiteral("house %1").arg(a.haus).toStdString());
    percentile(state, std::vector<int>(3, 0), [&](int) { journal(u1, a); });
    state.counters["rows"] = double(raster().model.rowCount());
    expectSane(raster().model.rowCount() > 0, "the journal shows no rows");
}
BENCHMARK(BM_ListenRefreshJournal)->Iterations(1)->Unit(benchmark::kMillisecond);

/// From the journal to the account statement and back: each switch fills the other list.
void BM_ListenWechsel(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const ListenAuswahl k = kontoauszugAuswahl();
    const ListenAuswahl j = journalAuswahl();
    percentile(state, std::vector<int>{0, 1, 0, 1, 0, 1}, [&](int welche) {
        if (welche == 0)
            kontoauszug(u1, k);
        else
            journal(u1, j);
    });
}
BENCHMARK(BM_ListenWechsel)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
