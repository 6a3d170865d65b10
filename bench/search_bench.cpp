// The global search of the main window with every option ticked, on the book of
// bookkeeping_bench.cpp (50 houses, 2,000 units, 1,000,000 postings over ten years) with 20,000
// contacts, appointments and documents added. "Today" is the day after the book's last year, so
// that the months setting decides how many postings are read (3 months: about 25,000; 36 months:
// about 300,000). The search texts find a few rows only, so that every table is read to its end.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "search-work"
#include "bookkeeping_bench.cpp"

#include "reports/u1_dm.h"

namespace {

const int kAdressen = kovaro::bench::size(20000, 200);

/// Adds the contacts, appointments and documents to the work copy (once per run).
int adressenAnlegen(db::Connection& c)
{
    Query kontakt(c, QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, VORNAME, STRASSE, PLZ, ORT, TEL1, EMAIL, NOTIZ) VALUES "
                                    "(:KNR, :NAME, 'Anna', :STR, '50667', 'Köln', '0221 123456', 'info@example.org', :NOTIZ)"));
    Query termin(c, QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, BETREFF, OBJEKT, BEARBEITER, KATEGORIE, BEMERKUNG) VALUES "
                                   "(:NR, :DATUM, '10:30:00', :BETREFF, :OBJEKT, 'Verwalter', 'Begehung', :BEM)"));
    Query nachweis(c, QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, ZEIT, BETREFF, OBJEKT, BEARBEITER, KATEGORIE, DOKUMENT) VALUES "
                                     "(:NR, :DATUM, '09:00:00', :BETREFF, :OBJEKT, 'Verwalter', 'Rechnung', :DOK)"));
    const QDate ende(kErstesJahr + kJahre, 1, 1);
    for (int i = 1; i <= kAdressen; ++i) {
        const int haus = 1 + i % kHaeuser;
        const QDate datum = ende.addDays(-1 - (i * 37) % (3 * 365));
        // Five rows of each table hold the searched word as a whole word, five inside another.
        const int schritt = kAdressen / 5;
        const QString wort = i % schritt == 0 ? QStringLiteral(" Rosenweg") : i % schritt == schritt / 2 ? QStringLiteral(" Rosenwegbogen") : QString();
        kontakt.bind("KNR", 1000 + i).bind("NAME", QStringLiteral("Kontakt %1").arg(i)).bind("STR", QStringLiteral("Hauptstraße %1").arg(i % 200));
        kontakt.bind("NOTIZ", QString(QStringLiteral("Ansprechpartner für Reparaturen") + wort)).exec();
        termin.bind("NR", i).bind("DATUM", datum).bind("BETREFF", QStringLiteral("Begehung Haus %1").arg(haus)).bind("OBJEKT", haus);
        termin.bind("BEM", QString(QStringLiteral("Bitte Schlüssel mitbringen") + wort)).exec();
        nachweis.bind("NR", i).bind("DATUM", datum).bind("BETREFF", QStringLiteral("Rechnung %1").arg(i)).bind("OBJEKT", haus);
        nachweis.bind("DOK", QString(QStringLiteral("rechnung_%1.pdf").arg(i) + wort)).exec();
    }
    c.commit();
    return kAdressen;
}

void BM_GlobaleSuche(benchmark::State& state)
{
    Book& b = book();
    static const int adressen = adressenAnlegen(b.conn());
    static TU1_DM u1(*b.mainDM);
    TU1_DM::SuchOptionen opt;
    opt.objekte = opt.wohnungen = opt.kontakte = opt.buchungen = true;
    opt.ganzeWoerter = state.range(1) != 0;
    opt.monate = int(state.range(0));
    opt.heute = QDate(kErstesJahr + kJahre, 1, 1);
    int treffer = 0;
    for (auto _ : state) {
        const bool ok = u1.GlobalSuche(QStringLiteral("Rosenweg"), opt);
        expectSane(ok, QStringLiteral("the search failed: ") + u1.SuchFehler);
        treffer = u1.SuchIBDataSet.rowCount();
    }
    state.counters["hits"] = treffer;
    state.counters["addresses"] = adressen;
    expectSane(treffer > 0 && treffer <= 50, QStringLiteral("%1 hits").arg(treffer));
}
// Arguments: months, whole words.
BENCHMARK(BM_GlobaleSuche)->Args({3, 0})->Args({3, 1})->Args({36, 0})->Args({36, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
