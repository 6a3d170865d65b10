// The postings view of the main window on the book of bookkeeping_bench.cpp: "Letzten 90 Tage",
// view "Alle Buchungen", of all houses and of the house with the most postings in those days. Each
// iteration opens the view and fills its grid as the window does. Today is the book's last day.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "postings-view-work"
#include "bookkeeping_bench.cpp"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/buchungs_liste.h"

namespace {

const QDate kHeute(kErstesJahr + kJahre - 1, 12, 31);

int busyHouse(db::Connection& c)
{
    Query q(c, QStringLiteral("SELECT FIRST 1 ONRSOLL, COUNT(*) FROM BUCHUNG WHERE DATUM >= :D AND ONRSOLL > 0 "
                              "GROUP BY ONRSOLL ORDER BY 2 DESC"));
    q.bind("D", kHeute.addDays(-90));
    return q.execFirst() ? int(q.asInt(QStringLiteral("ONRSOLL"))) : 1;
}

void postingsView(benchmark::State& state, bool allHouses)
{
    Book& b = book();
    Main_DM = b.mainDM.get();
    const int haus = busyHouse(b.conn());
    int rows = 0;
    for (auto _ : state) {
        TBuchungsListe liste(false, QStringLiteral("BenchGrid"));
        liste.heute = [] { return kHeute; };
        liste.Neuladen({1, 4, !allHouses}, 1);
        rows = liste.zeilen();
        if (!allHouses)
            expectSane(liste.parameter().aktHaus == haus, QStringLiteral("the view shows house %1").arg(liste.parameter().aktHaus));
    }
    state.counters["rows"] = rows;
    expectSane(rows > 0, QStringLiteral("the view showed no postings"));
}

void BM_PostingsViewAllHouses(benchmark::State& state)
{
    postingsView(state, true);
}
BENCHMARK(BM_PostingsViewAllHouses)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PostingsViewBusyHouse(benchmark::State& state)
{
    // The view reads the current house from the shared state.
    static TVars vars;
    Vars = &vars;
    Vars->AktObjekt = busyHouse(book().conn());
    postingsView(state, false);
    Vars = nullptr;
}
BENCHMARK(BM_PostingsViewBusyHouse)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The grid is a widget.
    new QApplication(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
