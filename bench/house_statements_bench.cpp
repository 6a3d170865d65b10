// The house account statements on the book of bookkeeping_bench.cpp (1,000,000 postings in 50
// houses over ten years): HAUSABR_EA and USTLISTE over the last year for the busiest house (goal
// under 1 s) and for every house as one collective statement (goal under 10 s), with the index
// statistics the book keeps current.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "house-statements-work"
#include "bookkeeping_bench.cpp"

namespace {

const QDate kHausabrVon(kErstesJahr + kJahre - 1, 1, 1);
const QDate kHausabrBis(kErstesJahr + kJahre - 1, 12, 31);

/// The house with the most postings in the last year.
int hausabrBusiestHouse()
{
    Query q(book().conn(), QStringLiteral("SELECT FIRST 1 ONRSOLL, COUNT(*) FROM BUCHUNG WHERE ONRSOLL > 0 AND DATUM BETWEEN :V AND :B "
                                          "GROUP BY ONRSOLL ORDER BY 2 DESC"));
    q.bind("V", kHausabrVon).bind("B", kHausabrBis);
    q.execFirst();
    const int onr = int(q.asInt(QStringLiteral("ONRSOLL")));
    q.close();
    return onr;
}

/// Rows of HAUSABR_EA for houses von..bis (cash accounting by posting date with the stock
/// accounts, range(0) 0; accrual, range(0) 1).
int hausabrEa(int von, int bis, bool ist)
{
    Query q(book().conn(), QStringLiteral("SELECT * FROM HAUSABR_EA (:V, :B, :VON, :BIS, 'N', 'J', :BANKEN, 'N', 2, :BP, :IST) "
                                          "ORDER BY EA, AUS, KVERTEILUNG, KLASSE, KNRSTR, KNR, ONR"));
    q.bind("V", kHausabrVon).bind("B", kHausabrBis).bind("VON", von).bind("BIS", bis).bind("BP", kHausabrBis.addDays(1));
    q.bind("BANKEN", ist ? "J" : "N").bind("IST", ist ? "J" : "N");
    int n = 0;
    for (q.exec(); q.next();)
        ++n;
    return n;
}

int hausabrUst(int von, int bis)
{
    Query q(book().conn(), QStringLiteral("SELECT AUS, UST_PROZ, SUM(UST), SUM(NETTO), SUM(BRUTTO), SUM(UST_ANRECH) "
                                          "FROM USTLISTE (:V, :B, :VON, :BIS, 'J') GROUP BY AUS, UST_PROZ"));
    q.bind("V", kHausabrVon).bind("B", kHausabrBis).bind("VON", von).bind("BIS", bis);
    int n = 0;
    for (q.exec(); q.next();)
        ++n;
    return n;
}

void BM_HausabrEaBusiestHouse(benchmark::State& state)
{
    const int onr = hausabrBusiestHouse();
    state.SetLabel(QStringLiteral("house %1").arg(onr).toStdString());
    int rows = 0;
    for (auto _ : state)
        rows = hausabrEa(onr, onr, state.range(0) == 0);
    state.counters["rows"] = rows;
    expectSane(rows > 0, QStringLiteral("the busiest house has income and costs"));
}
BENCHMARK(BM_HausabrEaBusiestHouse)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UstListeBusiestHouse(benchmark::State& state)
{
    const int onr = hausabrBusiestHouse();
    state.SetLabel(QStringLiteral("house %1").arg(onr).toStdString());
    int rows = 0;
    for (auto _ : state)
        rows = hausabrUst(onr, onr);
    state.counters["rows"] = rows;
    expectSane(rows >= 0, QStringLiteral("the VAT list ran"));
}
BENCHMARK(BM_UstListeBusiestHouse)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HausabrEaAllHouses(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state)
        rows = hausabrEa(1, kHaeuser, true);
    state.counters["rows"] = rows;
    expectSane(rows > 0, QStringLiteral("the collective statement has rows"));
}
BENCHMARK(BM_HausabrEaAllHouses)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UstListeAllHouses(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state)
        rows = hausabrUst(1, kHaeuser);
    state.counters["rows"] = rows;
    expectSane(rows >= 0, QStringLiteral("the collective VAT list ran"));
}
BENCHMARK(BM_UstListeAllHouses)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
