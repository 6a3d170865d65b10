// The billing firm's results for the benchmark book: a D and a W file with one record for every
// unit of all 50 houses (2,000 users), made from the A records and exchange users the benchmark
// writes beside the book. One run checks and stages both files, then takes both over into the
// houses' fixed-amount keys. Goal: under 5 s for both files together.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "heizkosten-work"
#include "bookkeeping_bench.cpp"

#include "heatingcosts/ergebnis_uebernahme.h"
#include "heatingcosts/exchange_format.h"
#include "heatingcosts/exchange_import.h"

#include <initializer_list>

namespace {

constexpr int kHeizSchluessel = 12;
constexpr int kWasserSchluessel = 13;

QString satz(std::initializer_list<std::pair<int, QString>> felder)
{
    QString r(128, u' ');
    for (const auto& [spalte, text] : felder)
        r.replace(spalte - 1, text.size(), text);
    return r;
}

/// The records of both files, and the sums the take-over must give, made once per run.
struct Rueckdaten
{
    QStringList d;
    QStringList w;
    int nutzer = 0;
    double heizungHaus20 = 0; ///< the sum of house 20's heating costs

    Rueckdaten()
    {
        db::Connection& c = book().conn();
        // Every unit with its current resident's share row becomes one user of the exchange.
        struct Nutzer
        {
            int onr, enr;
            qint64 id;
        };
        std::vector<Nutzer> liste;
        {
            Query q(c, QStringLiteral("SELECT W.ONR, W.ENR, A.ID FROM WOHNUNG W JOIN ANTEILE A ON A.ONR = W.ONR AND "
                                      "A.KNR = W.BKNR WHERE W.ONR <> 0 ORDER BY W.ONR, W.ENR"));
            for (q.exec(); q.next();)
                liste.push_back({int(q.asInt("ONR")), int(q.asInt("ENR")), q.asInt("ID")});
        }
        Query setA(c, QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, NUTZERNR, ABRECHNUNGSART) "
                                     "VALUES (:ORD, 4711, :ONR, :ENR, :NR, 0)"));
        Query hkWohn(c, QStringLiteral("INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, EBEZ, NAME) "
                                       "VALUES (:ONR, :ENR, '2025-01-01', '2025-12-31', :ID, :AID, 'Einheit', 'Nutzer')"));
        Query umlage(c, QStringLiteral("UPDATE OR INSERT INTO UMLAGE (ONR, HKUMLAGESCHLUESSEL, HKBEZ, WASSERUMLAGESCHLUESSEL, "
                                       "WASSERBEZ) VALUES (:ONR, :HK, 'Heizung', :WA, 'Wasser') MATCHING (ONR)"));
        int letztesHaus = -1;
        std::mt19937 zufall(117);
        for (const Nutzer& n : liste) {
            const QString nummer = QStringLiteral("%1%2").arg(n.onr, 3, 10, QChar(u'0')).arg(n.enr, 3, 10, QChar(u'0'));
            const QString ordnung = QStringLiteral("%1").arg(qint64(n.onr) * 1000 + n.enr, 13, 10, QChar(u'0'));
            setA.bind("ORD", ordnung).bind("ONR", n.onr).bind("ENR", n.enr).bind("NR", nummer).exec();
            hkWohn.bind("ONR", n.onr)
                .bind("ENR", n.enr)
                .bind("ID", QString::number(n.id))
                .bind("AID", QString(nummer + QStringLiteral(".00")))
                .exec();
            if (n.onr != letztesHaus) {
                umlage.bind("ONR", n.onr).bind("HK", kHeizSchluessel).bind("WA", kWasserSchluessel).exec();
                letztesHaus = n.onr;
            }
            const int heizung = 20000 + int(zufall() % 150000); // cents
            const int wasser = 5000 + int(zufall() % 40000);
            if (n.onr == 20)
                heizungHaus20 += heizung / 100.0;
            const auto betrag = [](int cent, int breite) { return QStringLiteral("%1").arg(cent, breite, 10, QChar(u'0')); };
            d << satz({{1, QStringLiteral("D")}, {2, QStringLiteral("0004711")}, {9, ordnung}, {22, QStringLiteral("311225")},
                       {28, nummer + QStringLiteral(".00")}, {48, betrag(heizung, 9)}, {117, betrag(heizung * 19 / 119, 9)},
                       {126, QStringLiteral("E")}});
            w << satz({{1, QStringLiteral("W")}, {2, QStringLiteral("0004711")}, {12, ordnung}, {25, QStringLiteral("311225")},
                       {31, nummer + QStringLiteral(".00")}, {51, betrag(wasser, 11)}, {98, betrag(wasser * 7 / 107, 7)},
                       {105, QStringLiteral("000012500")}, {125, QStringLiteral("E")}});
        }
        c.commit();
        // The generation left old versions of every share row; a live database has long collected
        // them, so they are collected here before measuring.
        for (const char* table : {"ANTEILE", "OBJEKTE"}) {
            Query q(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
            q.execFirst();
            q.close();
        }
        c.commit();
        nutzer = int(liste.size());
        // The files as the firm sends them: the reading starts from their bytes.
        d = heating::recordLines(heating::fileContent(d));
        w = heating::recordLines(heating::fileContent(w));
    }
};

Rueckdaten& rueckdaten()
{
    static Rueckdaten r;
    return r;
}

void BM_RueckdatenLesenUndUebernehmen(benchmark::State& state)
{
    db::Connection& c = book().conn();
    const Rueckdaten& r = rueckdaten();
    double lesenMs = 0, uebernahmeMs = 0;
    int gelesen = 0;
    int protokolle = 0;
    bool uebernommen = true;
    const heating::ZeigeProtokoll zaehle = [&](const heating::ProtokollBericht&) { ++protokolle; };
    for (auto _ : state) {
        // Every iteration takes the results over into keys that hold none yet, as the first time.
        state.PauseTiming();
        Query(c, QStringLiteral("UPDATE ANTEILE SET S12 = 0, S13 = 0 WHERE S12 <> 0 OR S13 <> 0")).exec();
        c.commit();
        for (const char* table : {"ANTEILE", "OBJEKTE", "SET_D", "SET_W"}) {
            Query q(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
            q.execFirst();
            q.close();
        }
        c.commit();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const heating::Einlesen d = heating::LeseRueckSaetze(c, heating::RueckSatz::D, QStringLiteral("DTTECD"), r.d,
                                                             heating::ExchangeVersion::V21, zaehle);
        const heating::Einlesen w = heating::LeseRueckSaetze(c, heating::RueckSatz::W, QStringLiteral("DTTECW"), r.w,
                                                             heating::ExchangeVersion::V21, zaehle);
        lesenMs = double(t.nsecsElapsed()) / 1e6;
        gelesen = d.zeilen + w.zeilen;
        t.restart();
        uebernommen = heating::TakeOver(c, heating::RueckSatz::D) && heating::TakeOver(c, heating::RueckSatz::W);
        uebernahmeMs = double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["lesen_ms"] = lesenMs;
    state.counters["uebernahme_ms"] = uebernahmeMs;
    state.counters["gesamt_ms"] = lesenMs + uebernahmeMs;
    state.counters["nutzer"] = r.nutzer;
    expectSane(r.nutzer >= kHaeuser * kEinheiten / 2, QStringLiteral("only %1 users made").arg(r.nutzer));
    expectSane(gelesen == 2 * r.nutzer, QStringLiteral("staged %1 of %2 records").arg(gelesen).arg(2 * r.nutzer));
    expectSane(protokolle == 0, QStringLiteral("%1 protocols shown for files without faults").arg(protokolle));
    expectSane(uebernommen, QStringLiteral("a house without its key"));
    Query ga(c, QStringLiteral("SELECT GA12 FROM OBJEKTE WHERE ONR = 20"));
    ga.execFirst();
    expectSane(std::abs(ga.asDouble("GA12") - r.heizungHaus20) < 0.005,
               QStringLiteral("house 20's heating total %1, expected %2").arg(ga.asDouble("GA12")).arg(r.heizungHaus20));
}
BENCHMARK(BM_RueckdatenLesenUndUebernehmen)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
