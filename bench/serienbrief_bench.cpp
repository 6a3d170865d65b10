// The merge grid of a serial letter to every resident of the book of bookkeeping_bench.cpp (50
// houses, 2,000 units; every second house mixed, so that its rows carry the owner as well), and
// writing it out as the data source file of the external word processor.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "serienbrief-work"
#include "bookkeeping_bench.cpp"

#include "documents/serienbrief_daten.h"

#include <QTemporaryDir>

namespace {

QStringList serienbriefEintraege(Book& b)
{
    Query mixed(b.conn(), QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE MOD(ONR, 2) = 0"));
    mixed.exec();
    Query q(b.conn(), QStringLiteral("SELECT ONR, ENR FROM WOHNUNG ORDER BY ONR, ENR"));
    QStringList out;
    for (q.exec(); q.next();)
        out << QStringLiteral("H%1 B.%2.00 Bewohner").arg(q.asInt(QStringLiteral("ONR")), 3, 10, QChar(u'0')).arg(q.asInt(QStringLiteral("ENR")), 3, 10, QChar(u'0'));
    return out;
}

void BM_SerienbriefAlleBewohner(benchmark::State& state)
{
    Book& b = book();
    static const QStringList eintraege = serienbriefEintraege(b);
    QTemporaryDir dir;
    kovaro::SerienbriefEinstellungen e;
    e.mwstSatz = {0, 0.19, 0.07, 0, 0, 0, 0, 0, 0};
    e.mahnGeb1 = kovaro::Money::fromCents(500);
    e.settingsDir = dir.path() + u'/';
    kovaro::TSerienBrForm grid(b.conn(), *b.dm2, e);
    kovaro::SerienEmpfaenger emp;
    emp.gruppe = 1;
    bool geschrieben = false;
    for (auto _ : state) {
        grid.FillAusListe(eintraege, emp);
        geschrieben = grid.WriteDatenquelle();
    }
    state.counters["rows"] = grid.rowCount();
    expectSane(grid.rowCount() == int(eintraege.size()) && grid.rowCount() > 0, "not one row per recipient");
    expectSane(geschrieben && QFileInfo(e.settingsDir + QStringLiteral("serienbr.doc")).size() > 0, "no data source written");
}
BENCHMARK(BM_SerienbriefAlleBewohner)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
