// The monthly letting run on the book of bookkeeping_bench.cpp: 20 contracts in each of its 50 houses
// (1,000 contracts; two per house in the smoke run), each crediting the rent due on two payment kinds
// and writing a percent fee with VAT, external house money and a percent reserve.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "letting-work"
#include "bookkeeping_bench.cpp"

#include "foundation/tvars.h"
#include "lettingmanagement/sev_sollstellung.h"
#include "lettingmanagement/sev_vertrag.h"

namespace {

const int kVertraegeJeHaus = std::min(20, kEinheiten);

/// Adds the contracts (and each house's sub-accounts) to the work copy.
int vertraegeAnlegen(db::Connection& c)
{
    Query(c, QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (1, 'Eigner', 'Eva')")).exec();
    Query ins(c, QStringLiteral(
                     "INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, MIETBERECHNUNG, MIETGARANTIEART, MIETVZARTEN, "
                     "VERWPROZART, VERWVZARTEN, VERWPROZDERMETE, VERWPROZMINBETRAG, VERWPROZMAXBETRAG, VERWPROZARTLS, VERWFESTBETRAGLS, "
                     "VERWMWSTSATZ, HGWEG, HGSOLL, HGMONAT, HGBETRAG, HGAKTION, SRLART, SRLPROZ, SRLPROZMAXBETRAG, SEVBANKNR, BELEGNR) "
                     "VALUES (:ONR, :SEVKNR, :EIGKNR, 1, :VON, :BIS, 1, 0, 3, 0, 3, 4.25, 30, 60, 1, 20, 2, 1, 0, 0, 250, 0, 0, 5, 50, "
                     ":BANK, 0)"));
    int n = 0;
    for (int h = 1; h <= kHaeuser; ++h) {
        for (int u = 1; u <= kVertraegeJeHaus; ++u, ++n)
            ins.bind("ONR", h)
                .bind("SEVKNR", sev::vertragsNr(u, 0))
                .bind("EIGKNR", 200000 + 100 * u)
                .bind("VON", sev::offenerBeginn())
                .bind("BIS", sev::offenesEnde())
                .bind("BANK", bankOf(h))
                .exec();
        sev::legeUnterkontenAn(c, h);
    }
    c.commit();
    return n;
}

void BM_MonatlicheSollstellung(benchmark::State& state)
{
    Book& b = book();
    db::Connection& c = b.conn();
    static const int vertraege = vertraegeAnlegen(c);
    TU1_DM u1(*b.mainDM);
    TSevSollstellung lauf(c, u1);
    OhneFortschritt fortschritt;
    int monat = 0, verarbeitet = 0;
    for (auto _ : state) {
        // Each pass runs the next month of the last year of the book, every house at once.
        SevSollstellungAuftrag a;
        a.monat = ++monat;
        a.jahr = kErstesJahr + kJahre - 1;
        a.buchDatum = QDate(a.jahr, a.monat, 3);
        a.nurObjekt = false;
        verarbeitet = lauf.RunSollstellung(a, fortschritt);
    }
    Query q(c, QStringLiteral("SELECT COUNT(*) FROM SEVMIETEN"));
    q.execFirst();
    const int zeilen = int(db::toInt(q.value(0)));
    q.close();
    state.counters["contracts"] = verarbeitet;
    state.counters["rows"] = zeilen;
    expectSane(verarbeitet == vertraege, QStringLiteral("the run processed %1 of %2 contracts").arg(verarbeitet).arg(vertraege));
    // Rent credit, fee, house money and reserve for every contract.
    expectSane(zeilen == 4 * vertraege * monat, QStringLiteral("%1 ledger rows").arg(zeilen));
}
BENCHMARK(BM_MonatlicheSollstellung)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
