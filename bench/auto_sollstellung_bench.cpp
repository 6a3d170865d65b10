// The automatic monthly target posting on the book of bookkeeping_bench.cpp: one month for all 50
// houses (2,000 units; the smoke run's 30 houses of two units), each house its own unit of work
// committed after it. Every resident pays two monthly kinds (a split target posting each); the last
// ten houses are also owners' associations whose owners pay house money.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "sollstellung-work"
#include "bookkeeping_bench.cpp"

#include "payments/auto_sollstellung.h"

namespace {

const int kHaeuserMitEigentuemern = std::min(10, kHaeuser);

/// Payment kinds, agreed amounts and owners on the work copy; returns the target postings one
/// month must write.
int zahlungenVereinbaren(db::Connection& c)
{
    const auto exec = [&](const QString& sql) { Query(c, sql).exec(); };
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (1, 'Eigner', 'Eva')"));
    for (int h = 1; h <= kHaeuser; ++h)
        exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, KNR) VALUES (%1, 'Heizkosten', 12, 60020)").arg(h));
    for (int h = kHaeuser - kHaeuserMitEigentuemern + 1; h <= kHaeuser; ++h) {
        exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2, LEVBANKNR2 = %2 WHERE ONR = %1").arg(h).arg(bankOf(h)));
        exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, KNR) VALUES (%1, 'Hausgeld', 15, 60100)").arg(h));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 1, Z1 = 210, EZBEGINN = '2015-01-01' WHERE ONR = %1").arg(h));
    }
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 0 WHERE BSONST IS NULL"));
    exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 1, MONAT = 1"));
    exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 180, Z2 = 75, VBEGINN = '2015-01-01', BLASTJA = 'J', BMWSTAUSW = 'N'"));
    c.commit();
    return kHaeuser * kEinheiten + kHaeuserMitEigentuemern * kEinheiten;
}

void BM_AutomatischeSollstellungAlleHaeuser(benchmark::State& state)
{
    Book& b = book();
    db::Connection& c = b.conn();
    static const int erwartet = zahlungenVereinbaren(c);
    TU1_DM u1(*b.mainDM);
    AutomatischeSollstellung lauf(c, *b.dm2, u1);
    OhneFortschritt fortschritt;
    int monat = 0, geschrieben = 0;
    for (auto _ : state) {
        // Each pass runs the next month after the book's last year, every house of the manager.
        AutoSollAuftrag a;
        a.monat = ++monat;
        a.jahr = kErstesJahr + kJahre;
        a.datum = QDate(a.jahr, a.monat, 1);
        a.alleHaeuser = true;
        a.verwNr = 1;
        geschrieben = lauf.RunSollstellung(a, fortschritt);
    }
    Query q(c, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE DATUM >= :VON"));
    q.bind("VON", QDate(kErstesJahr + kJahre, 1, 1));
    q.execFirst();
    const int zeilen = int(db::toInt(q.value(0)));
    q.close();
    state.counters["postings"] = geschrieben;
    state.counters["rows"] = zeilen;
    expectSane(geschrieben == erwartet, QStringLiteral("the run wrote %1 of %2 target postings").arg(geschrieben).arg(erwartet));
    // Two rows for every resident, one for every owner, each month.
    expectSane(zeilen == monat * (2 * kHaeuser * kEinheiten + kHaeuserMitEigentuemern * kEinheiten),
               QStringLiteral("%1 posting rows").arg(zeilen));
}
BENCHMARK(BM_AutomatischeSollstellungAlleHaeuser)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
