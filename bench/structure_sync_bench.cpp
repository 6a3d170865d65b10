// Opening a database with and without the structure check (an up-to-date database costs one read),
// and bringing a copy of an older shape up to date.
#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/script.h"
#include "foundation/schema.h"
#include "foundation/strukturabgleich.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench_smoke.h"

#include <benchmark/benchmark.h>

using namespace kovaro;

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

struct Dateien
{
    QTemporaryDir dir;
    QString aktuell, alt;

    Dateien()
    {
        QString error;
        if (!db::prepareFirebirdEnvironment(dir.path() + QStringLiteral("/firebird"), &error))
            qFatal("%s", qPrintable(error));
        aktuell = dir.path() + QStringLiteral("/aktuell.fdb");
        alt = dir.path() + QStringLiteral("/alt.fdb");
        for (const QString& path : {aktuell, alt}) {
            db::Connection c;
            c.create(db::ConnectParams{path}, 8192, db::WriteMode::Buffered);
            Schema::install(c, Schema::Database::Main);
            c.commit();
            if (path == alt) {
                const auto r = db::ScriptRunner::run(c, QString::fromUtf8(kAelter));
                if (!r.ok())
                    qFatal("%s", qPrintable(r.errors.join(u'\n')));
                c.commit();
            }
            c.detach();
        }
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
    const QString kopie = dateien().dir.path() + QStringLiteral("/kopie.fdb");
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
    kovaro::bench::expectSane(offen.isEmpty(), QStringLiteral("the older copy ends up to date: ") + offen.join(u", "));
}
// The first run also builds the reference database the routines' texts are compared with.
BENCHMARK(BM_AelteresAbgleichen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
