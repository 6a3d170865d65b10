// The statement engine on a generated mixed house: 500 units with their residents and owners, every
// tenth unit with a change of occupant on 1 July, about 40 cost accounts over keys of all four kinds
// and a year of postings (rents and prepayments as target postings with their payments, monthly
// costs). Measured: the key totals, the shares of the run and the computation of the residents'
// statement (mode 1) and of the owners' statement with the residents of their units (mode 3), and
// the whole run of both modes from "&Weiter" to the committed results (output left out).
#include "bookkeeping/dm_2.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/index_statistics.h"
#include "foundation/main_dm.h"
#include "foundation/schema.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/global_objects.h"
#include "statements/abr_anteile.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/abr_empfaenger.h"
#include "statements/abr_festbetraege.h"
#include "statements/abr_lauf.h"
#include "statements/abr_schluessel.h"
#include "statements/abr_vorgaben.h"
#include "statements/abrechnung.h"
#include "statements/ruecklage_check.h"
#include "statements/ui/abr_umgebung_sitzung.h"

#include "bench_smoke.h"
#include "statements_house.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kovaro;
using db::Query;

namespace {

using kovaro::bench::expectSane;

using namespace kovaro::bench::nkhaus;

Haus& haus()
{
    static Haus h;
    return h;
}

/// The run's settings as the statement window takes them from the session.
AbrUmgebung umgebung()
{
    return AbrUmgebungAusSitzung(*Vars, HausKontext::laden(haus().conn(), kOnr).value_or(HausKontext{}));
}

/// The run's key slots: the house's keys with their use marks, then the totals the runs form.
AbrSchluessel& keys()
{
    static AbrSchluessel k = Vars->Schluessel;
    return k;
}

/// As the front end does: the accounts of the period marked 1 for the totals, then 2 as recipients.
void schluesselSummen()
{
    db::Connection& c = haus().conn();
    Query(c, QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 1 WHERE ONR = 1 AND KNR >= 100000")).exec();
    CalcSchluesselTotals(c, umgebung(), keys(), kBis);
    Query(c, QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 2 WHERE ONR = 1 AND KNR >= 100000")).exec();
    c.commitRetaining();
}

void anteile()
{
    Haus& h = haus();
    Query(h.conn(), QStringLiteral("DELETE FROM ABRANTEILE WHERE ONR = 1")).exec();
    WriteAbrAnteile(h.conn(), umgebung(), keys(), 1, 9, kBis);
}

void BM_Schluesselsummen(benchmark::State& state)
{
    haus();
    for (auto _ : state)
        schluesselSummen();
    expectSane(keys()[1].Summe > 0 && keys()[61].Summe > 0, QStringLiteral("key totals"));
}
BENCHMARK(BM_Schluesselsummen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Anteile(benchmark::State& state)
{
    schluesselSummen();
    for (auto _ : state) {
        anteile();
        haus().conn().commitRetaining();
    }
    Query q(haus().conn(), QStringLiteral("SELECT COUNT(*) FROM ABRANTEILE WHERE ONR = 1"));
    q.execFirst();
    const int zeilen = int(db::toInt(q.value(0)));
    q.close();
    state.counters["rows"] = zeilen;
    expectSane(zeilen == 2 * kEinheiten + kEinheiten / 10, QStringLiteral("%1 share rows").arg(zeilen));
}
BENCHMARK(BM_Anteile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Abrechnung(benchmark::State& state)
{
    const int modus = int(state.range(0));
    Haus& h = haus();
    schluesselSummen();
    anteile();
    AbrVorgaben v;
    v.abrVon = kVon;
    v.abrBis = kBis;
    v.erstelltAm = QDate(2027, 2, 1);
    v.hgbVZ = modus == 3;
    Vars->AbrModus = modus;
    const AbrUmgebung u = umgebung();
    int zeilen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* t : {"NKMASTER", "NKDETAIL", "NKANPASS", "NKGUTNA"})
            Query(h.conn(), QStringLiteral("DELETE FROM %1 WHERE ONR = 1").arg(QLatin1String(t))).exec();
        h.conn().commitRetaining();
        state.ResumeTiming();
        AbrLauf lauf;
        lauf.schluessel = keys();
        lauf.rechNr = Vars->RechNr;
        ComputeAbrechnung(*Main_DM, *DM_2, u, v, lauf, nullptr);
        h.conn().commitRetaining();
        state.PauseTiming();
        Query q(h.conn(), QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = 1"));
        q.execFirst();
        zeilen = int(db::toInt(q.value(0)));
        q.close();
        state.ResumeTiming();
    }
    state.counters["recipients"] = zeilen;
    const int erwartet = modus == 1 ? kEinheiten + kEinheiten / 10 : kEinheiten;
    expectSane(zeilen == erwartet, QStringLiteral("mode %1: %2 result rows, %3 expected").arg(modus).arg(zeilen).arg(erwartet));
}
BENCHMARK(BM_Abrechnung)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The whole run as the choice dialog starts it with every recipient chosen: the reserve check of
/// "&Weiter" (owners' statements), then deletions, totals, fixed amounts (confirmed as proposed),
/// marks, shares and computation, committed once.
void BM_Lauf(benchmark::State& state)
{
    const int modus = int(state.range(0));
    Haus& h = haus();
    Vars->AbrModus = modus;
    const AbrUmgebung u = umgebung();
    int zeilen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EmpfaengerAnfrage e;
        e.onr = kOnr;
        e.modus = modus;
        e.hausArt = u.haus.hausArt();
        e.abrVon = kVon;
        e.abrBis = kBis;
        const EmpfaengerListe liste = FillEmpfaenger(h.conn(), e);
        AbrAuftrag a;
        a.umgebung = u;
        a.vorgaben.abrVon = a.basisVon = kVon;
        a.vorgaben.abrBis = a.basisBis = kBis;
        a.vorgaben.erstelltAm = QDate(2027, 2, 1);
        a.vorgaben.hgbVZ = modus == 3;
        a.vorgaben.abrSeite = liste.abrSeite;
        a.zielZeilen = liste.quelle;
        a.rechNr = Vars->RechNr;
        state.ResumeTiming();
        if (modus == 3)
            (void)CheckRuecklageAnteile(h.conn(), *DM_2, kOnr, a.rlAnteile, kVon, kBis, {});
        const FestbetragSchritt fest = [&](int seite, const AbrSchluessel& schluessel) {
            const FestbetragAnfrage f{kOnr, seite, 1, kVon, kBis, QStringLiteral("€")};
            FestbetraegeSchreiben(h.conn(), kOnr, FestbetragZeilen(h.conn(), *DM_2, f, schluessel));
            return true;
        };
        const AbrErgebnis r = FuehreAbrechnungAus(*Main_DM, *DM_2, a, fest, nullptr);
        state.PauseTiming();
        Query q(h.conn(), QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = 1"));
        q.execFirst();
        zeilen = r.ausgefuehrt ? int(db::toInt(q.value(0))) : -1;
        q.close();
        state.ResumeTiming();
    }
    state.counters["recipients"] = zeilen;
    const int erwartet = modus == 1 ? kEinheiten + kEinheiten / 10 : kEinheiten;
    expectSane(zeilen == erwartet, QStringLiteral("run of mode %1: %2 result rows, %3 expected").arg(modus).arg(zeilen).arg(erwartet));
}
BENCHMARK(BM_Lauf)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
