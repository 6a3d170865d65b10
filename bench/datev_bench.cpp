// The DATEV journal and export of one calendar year for a client holding every house of the book of
// bookkeeping_bench.cpp (the last year: about 100,000 postings). Every account gets a DATEV account
// by its class first, in the work copy.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "datev-work"
#include "bookkeeping_bench.cpp"

#include "exchange/datev_export.h"
#include "exchange/datev_journal.h"
#include "foundation/messages.h"

#include <QTemporaryDir>

namespace {

/// Answers every question with Ja and keeps the last message.
class Antworten : public MessagePresenter
{
public:
    int present(const MessageRequest& request) override
    {
        letzte = request.text;
        return mrYes;
    }
    QString letzte;
};

// Both statements run in one transaction, and the order matters: the second collects the numbers
// that the first has assigned.
void datevKontenZuordnen(db::Connection& c)
{
    // The first matching branch wins, so account 99990 gets 1590 even if its class is 30. The
    // divisions are integer divisions: class 1 with KNR 1230 gives 123, then 23, so 4023. Several
    // accounts can share a number.
    Query(c, QStringLiteral("UPDATE KONTEN SET DATEVKNR = CASE "
                            "WHEN KKLASSE = 1 THEN 4000 + MOD(KNR / 10, 100) "
                            "WHEN KKLASSE BETWEEN 10 AND 19 THEN 8400 + KKLASSE - 10 "
                            "WHEN KKLASSE BETWEEN 20 AND 24 THEN 1800 + MOD(ONR, 50) "
                            "WHEN KNR = 99990 THEN 1590 "
                            "WHEN KKLASSE = 30 THEN 9000 "
                            "WHEN KKLASSE BETWEEN 60 AND 64 THEN 10000 + MOD(KNR / 100, 10000) "
                            "ELSE 70000 + MOD(KNR, 10000) END"))
        .exec();
    // DISTINCT reduces shared numbers to one row. This works because the number ranges of the 'J'
    // classes (4000 to 4099, 8400 to 8409) do not overlap those of the other branches; an overlap
    // would yield the same number twice, once with 'J' and once with null.
    Query(c, QStringLiteral("INSERT INTO DATEVS04 (KNR, STEXP) SELECT DISTINCT DATEVKNR, "
                            "IIF(KKLASSE = 1 OR KKLASSE BETWEEN 10 AND 19, 'J', NULL) FROM KONTEN"))
        .exec();
    c.commit();
}

// Shared by both benchmarks, so the export can use the journal that the first one built. The
// folder receives the export files.
struct Lauf
{
    DatevMandant mandant;
    QDate von, bis;
    std::unique_ptr<TDatevJournal> journal;
    QTemporaryDir ordner;
};

Lauf& lauf()
{
    // The book first, so that it outlives the journal's statements on its connection.
    Book& b = book();
    static Lauf l;
    // The static flag exists only to run this block once, on the first call; a second run would
    // insert the DATEVS04 rows again.
    static const bool bereit = [&b] {
        datevKontenZuordnen(b.conn());
        QList<int> haeuser;
        for (int h = 1; h <= kHaeuser; ++h)
            haeuser << h;
        l.mandant.Objekte = DatevObjekteText(haeuser);
        l.mandant.Name = QStringLiteral("Alle Häuser");
        l.mandant.Steuerberater = QStringLiteral("Berater");
        l.mandant.Sachbearb = QStringLiteral("BB");
        l.mandant.BeraterNr = 1234567;
        l.mandant.MandantenNr = 4711;
        l.mandant.OnrText = true;
        // The path needs its trailing separator, since BM_DatevExport appends the file name
        // directly to it.
        l.mandant.Pfad = DatevPfadMitTrenner(l.ordner.path());
        // The last year of the book: a first year of 2001 and 10 years would give 2010.
        l.von = QDate(kErstesJahr + kJahre - 1, 1, 1);
        l.bis = QDate(kErstesJahr + kJahre - 1, 12, 31);
        l.journal = std::make_unique<TDatevJournal>(b.conn(), *b.dm2);
        return true;
    }();
    (void)bereit;
    return l;
}

void BM_DatevJournal(benchmark::State& state)
{
    // The account mapping and client set-up happen in this call, before the timed loop.
    Lauf& l = lauf();
    Antworten antworten;
    setMessagePresenter(&antworten);
    for (auto _ : state)
        l.journal->BuildJournal(l.mandant, l.von, l.bis, true);
    setMessagePresenter(nullptr);
    state.counters["rows"] = l.journal->Anzahl();
    expectSane(l.journal->Anzahl() > 0 && l.journal->FehlerZeilen().isEmpty(),
               QStringLiteral("%1 journal rows, %2 equal-account lines").arg(l.journal->Anzahl()).arg(l.journal->FehlerZeilen().size()));
}
BENCHMARK(BM_DatevJournal)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DatevExport(benchmark::State& state)
{
    Lauf& l = lauf();
    Antworten antworten;
    setMessagePresenter(&antworten);
    // If a filter left out the journal benchmark, the journal is built here, outside the timed
    // loop.
    if (l.journal->Anzahl() == 0)
        l.journal->BuildJournal(l.mandant, l.von, l.bis, true);
    bool ok = false;
    for (auto _ : state) {
        TDatevExport exportLauf(book().conn());
        ok = exportLauf.DatevExport(l.mandant, l.journal->Journal(), l.journal->Anzahl(), l.journal->FehlerZeilen(), l.von, l.bis);
    }
    setMessagePresenter(nullptr);
    // QFileInfo reports size 0 for a file that does not exist, so the check on the size also
    // covers a missing file.
    const qint64 groesse = QFileInfo(l.mandant.Pfad + QStringLiteral("DE001")).size();
    // The division is done on integers before the conversion, so a partial block is dropped: 1000
    // bytes count as 3.
    state.counters["blocks"] = double(groesse / 256);
    expectSane(ok && groesse > 0, QStringLiteral("the export ended with: %1").arg(antworten.letzte));
}
BENCHMARK(BM_DatevExport)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
