// The distribution of the heating costs over the occupants of the statements' generated house
// (500 units, every tenth with a change of tenant on 1 July): the key totals of the heating period
// and the distribution that writes every resident's amounts and factors.
#include "bookkeeping/dm_2.h"
#include "heatingcosts/heizkosten_rechnung.h"
#include "heatingcosts/heizkosten_verteilung.h"
#include "statements/abr_anteile.h"
#include "statements/abr_schluessel.h"
#include "statements/ui/abr_umgebung_sitzung.h"

#include "bench_smoke.h"
#include "statements_house.h"

#include <benchmark/benchmark.h>

using namespace kovaro;
using db::Query;

namespace {

using kovaro::bench::expectSane;
using namespace kovaro::bench::nkhaus;

/// The generated house billing its heating here: heating by area (key 1) and meters (key 4), warm
/// water by area and fixed amounts (key 3), cold water by fixed amounts; the run's share rows
/// written once.
struct HeizHausBench
{
    Haus& haus;
    AbrUmgebung u;
    AbrSchluessel schluessel = Vars->Schluessel;

    HeizHausBench() : haus(instanz())
    {
        db::Connection& c = haus.conn();
        Query(c, QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'N', HKVON = :V, HKBIS = :B, BUSCHL1 = 1, BUSCHL2 = 4, "
                                "BUSCHLPROZ1 = 50, BUSCHLPROZ2 = 50, WUSCHL1 = 1, WUSCHL2 = 3, WUSCHLPROZ1 = 30, "
                                "WUSCHLPROZ2 = 70, KWUSCHL = 3, HEIZPARA9 = 'N', WWFEST = 18, GESHEIZK = 120000 "
                                "WHERE ONR = :O"))
            .bind("V", kVon)
            .bind("B", kBis)
            .bind("O", kOnr)
            .exec();
        Vars->AbrModus = 10;
        u = AbrUmgebungAusSitzung(*Vars, HausKontext::laden(c, kOnr).value_or(HausKontext{}));
        summen();
        Query(c, QStringLiteral("DELETE FROM ABRANTEILE WHERE ONR = :O")).bind("O", kOnr).exec();
        WriteAbrAnteile(c, u, schluessel, 1, 7, kBis);
        c.commitRetaining();
    }

    static Haus& instanz()
    {
        static Haus h;
        return h;
    }

    /// The key totals as the front end forms them: the persons of the period marked 1, then 2.
    void summen()
    {
        db::Connection& c = haus.conn();
        Query(c, QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 1 WHERE ONR = :O AND KNR >= 100000 AND KNR < 200000"))
            .bind("O", kOnr)
            .exec();
        CalcSchluesselTotals(c, u, schluessel, kBis);
        Query(c, QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 2 WHERE ONR = :O AND KNR >= 100000 AND KNR < 200000"))
            .bind("O", kOnr)
            .exec();
    }
};

HeizHausBench& heizHaus()
{
    static HeizHausBench h;
    return h;
}

void BM_Heizkostenverteilung(benchmark::State& state)
{
    HeizHausBench& b = heizHaus();
    db::Connection& c = b.haus.conn();
    heating::HeizHaus h = heating::LadeHeizHaus(c, kOnr).value();
    heating::HeizkostenRechnung r;
    r.WWKosten = 21600;
    r.SummeWWZusatzK = 2400;
    r.SummeKaltWasser = 9000;
    const bool mitSummen = state.range(0) == 1;
    heating::Verteilung ergebnis = heating::Verteilung::ZeitraumUngueltig;
    for (auto _ : state) {
        if (mitSummen)
            b.summen();
        ergebnis = heating::VerteileHeizkosten(c, h, r, b.schluessel, 1);
    }
    Query q(c, QStringLiteral("SELECT COUNT(*), SUM(HEIZK) FROM ANTEILE WHERE ONR = :O AND KNR < 200000 AND HEIZK > 0"));
    q.bind("O", kOnr).execFirst();
    const int zeilen = int(db::toInt(q.value(0)));
    const double summe = db::toDouble(q.value(1));
    q.close();
    state.counters["persons"] = zeilen;
    expectSane(ergebnis == heating::Verteilung::Verteilt && zeilen == kEinheiten + kEinheiten / 10 && summe > 0,
               QStringLiteral("%1 persons with heating amounts").arg(zeilen));
}
/// Argument 1: with the key totals of the period, as the run forms them before; 0: the distribution alone.
BENCHMARK(BM_Heizkostenverteilung)->Arg(1)->Arg(0)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
