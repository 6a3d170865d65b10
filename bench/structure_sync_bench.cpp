// Opening the database of bookkeeping_bench.cpp's book (50 houses, 1,000,000 postings) with and
// without the structure check (an up-to-date database costs one read), and bringing a copy of the
// book in an older shape up to date.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "structure-work"
#include "bookkeeping_bench.cpp"

#include "foundation/db/script.h"
#include "foundation/strukturabgleich.h"


namespace {

/// What a database of an earlier release lacks: later tables, columns, an index, a generator, a
/// trigger, procedures, and the record of its structure.
const char* const kAelter = R"(
DROP TABLE SOLLGEST;
DROP TABLE SET_A;
DROP TABLE HK_KOSTEN;
DROP GENERATOR HK_KOSTEN_ID_GEN;
DROP INDEX IX_BUCHUNG_KNROP;
DROP GENERATOR DATEVMAN_NR_GEN;
DROP TRIGGER MUSTERKR_AD;
ALTER TABLE KOVALOCK DROP VERBINDUNG;
DROP PROCEDURE OFFENE_SOLLSTELLUNGEN;
DROP PROCEDURE BILANZ_SCHW;
DROP TABLE STRUKTURSTAND;
)";

/// The book's work copy, up to date, and an older-shaped copy of it; the book's own connection is
/// closed so that the measured opens are the only attachments.
struct Dateien
{
    QString aktuell, alt;

    Dateien()
    {
        Book& b = book();
        aktuell = b.work;
        b.dm2.reset();
        b.mainDM.reset();
        alt = benchDir() + u'/' + kBookPrefix + QStringLiteral("structure-old.fdb");
        QFile::remove(alt);
        QFile::copy(aktuell, alt);
        QFile::setPermissions(alt, QFile::ReadOwner | QFile::WriteOwner);
        db::Connection c;
        c.attach(db::ConnectParams{alt});
        const auto r = db::ScriptRunner::run(c, QString::fromUtf8(kAelter));
        if (!r.ok())
            qFatal("%s", qPrintable(r.errors.join(u'\n')));
        c.commit();
        c.detach();
    }
};

Dateien& dateien()
{
    static Dateien d;
    return d;
}

void BM_OeffnenOhnePruefung(benchmark::State& state)
{
    const QString path = dateien().aktuell;
    for (auto _ : state) {
        db::Connection c;
        c.attach(db::ConnectParams{path});
        c.detach();
    }
}
BENCHMARK(BM_OeffnenOhnePruefung)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OeffnenMitPruefung(benchmark::State& state)
{
    const QString path = dateien().aktuell;
    auto result = Strukturabgleich::Result::Changed;
    for (auto _ : state) {
        db::Connection c;
        c.attach(db::ConnectParams{path});
        result = Strukturabgleich::bringUpToDate(c, Schema::Database::Main);
        c.detach();
    }
    kovaro::bench::expectSane(result == Strukturabgleich::Result::UpToDate, QStringLiteral("a new database is up to date"));
}
BENCHMARK(BM_OeffnenMitPruefung)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AelteresAbgleichen(benchmark::State& state)
{
    const QString kopie = benchDir() + u'/' + kBookPrefix + QStringLiteral("structure-copy.fdb");
    QStringList offen;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(kopie);
        QFile::copy(dateien().alt, kopie);
        QFile::setPermissions(kopie, QFile::ReadOwner | QFile::WriteOwner);
        db::Connection c;
        c.attach(db::ConnectParams{kopie});
        state.ResumeTiming();
        (void)Strukturabgleich::bringUpToDate(c, Schema::Database::Main);
        state.PauseTiming();
        offen = Strukturabgleich::pendingChanges(c, Schema::Database::Main);
        c.detach();
        state.ResumeTiming();
    }
    QFile::remove(kopie);
    kovaro::bench::expectSane(offen.isEmpty(), QStringLiteral("the older copy ends up to date: ") + offen.join(u", "));
}
// The first run also builds the reference database the routines' texts are compared with.
BENCHMARK(BM_AelteresAbgleichen)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
