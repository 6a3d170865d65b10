// The data backup and restore of the backup page on the book of bookkeeping_bench.cpp (about
// 1,000,000 postings), each beside the database tool's own run on the same database in the same
// program: the whole backup (tool and archive) should take at most 1.3 times the tool alone, and the
// same for the restore (archive, tool, structure and index statistics against the tool's restore).
#define KOVARO_BOOK_ONLY
// The macro has to be defined before the include below, because the preprocessor reads the
// included source with the definitions in force at that point. The DATEV benchmark sets a
// different value.
#define KOVARO_BOOK_WORK "dasi-work"
#include "bookkeeping_bench.cpp"

#include "exchange/datensicherung.h"
#include "foundation/db/gbak_lauf.h"
#include "foundation/messages.h"
#include "foundation/settings.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

/// Answers every question with Ja and keeps the last message.
class DasiAntworten : public MessagePresenter
{
public:
    // No dialog opens, so the runs go through unattended; the stored text ends up in the failure
    // message of the checks.
    int present(const MessageRequest& request) override
    {
        letzte = request.text;
        return mrYes;
    }
    QString letzte;
};

// State shared by the four benchmarks, which build on each other in the order they are registered:
// the tool's backup file feeds its restore, the archive feeds the full restore, and the tool's
// times are the divisors for the full runs. The folders live until the program ends.
struct DasiLauf
{
    QTemporaryDir einstellungen;
    QTemporaryDir ziel;
    QTemporaryDir nachweise;
    // Seconds of the tool's own run. Zero means that it has not run, for instance because a filter
    // left it out, and the ratio is then reported as 0.
    double gbakSichern = 0;
    double gbakWiederherstellen = 0;

    DatensicherungUmgebung umgebung()
    {
        DatensicherungUmgebung u;
        u.dm = book().mainDM.get();
        u.datenbank = book().work;
        u.settingsDir = einstellungen.path() + u'/';
        u.nachweisPfad = nachweise.path() + u'/';
        u.titel = QStringLiteral("Kovaro 2009");
        u.gbak = db::gbakProgram();
        u.benutzer = QStringLiteral("SYSDBA");
        // The fixed clock makes the archive name predictable: 29 March 2011, 14:05 appears as
        // "11-03-29_Zeit_1405" in ersteVolume(), so both have to change together.
        u.jetzt = [] { return QDateTime(QDate(2011, 3, 29), QTime(14, 5)); };
        // The book's file is no "kovaro2009.fdb", so the report connection would be a second
        // attachment to it: the runs work with the main connection alone.
        u.verbinden = [] {
            book().mainDM->Connect(book().work);
            book().mainDM->IBDatabaseBerichte.detach();
        };
        return u;
    }
    QString ersteVolume() const { return ziel.path() + QStringLiteral("/KOVARO2009vom11-03-29_Zeit_1405.001"); }
};

// Apart from the one-time construction, each call detaches the report connection again and points
// the global settings directory at the temporary folder, so a benchmark starts from the same state
// whichever ran before it.
DasiLauf& dasi()
{
    static DasiLauf l;
    book().mainDM->IBDatabaseBerichte.detach();
    SettingsDir = l.einstellungen.path() + u'/';
    return l;
}

double sekunden(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void BM_GbakSicherungAllein(benchmark::State& state)
{
    DasiLauf& l = dasi();
    // The tool works on the database without the main connection attached; the connection is
    // restored after the loop for the benchmarks that follow.
    book().mainDM->Disconnect();
    const QString datei = l.einstellungen.path() + QStringLiteral("/allein.fdg");
    db::GbakLauf lauf;
    for (auto _ : state) {
        QFile::remove(datei);
        // The stopwatch starts after the old file is removed, so the stored time covers the tool
        // alone, while the benchmark's own time includes the removal.
        QElapsedTimer t;
        t.start();
        lauf = db::runGbak(db::gbakProgram(), {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-t"),
                                               QStringLiteral("-user"), QStringLiteral("SYSDBA"), book().work, datei},
                           QStringLiteral("SYSDBA"), QString());
        l.gbakSichern = sekunden(t);
    }
    book().mainDM->Connect(book().work);
    book().mainDM->IBDatabaseBerichte.detach();
    expectSane(lauf.exitCode == 0 && QFile::exists(datei), QStringLiteral("gbak -b: ") + lauf.ausgabe);
}
BENCHMARK(BM_GbakSicherungAllein)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DatensicherungGesamt(benchmark::State& state)
{
    DasiLauf& l = dasi();
    DasiAntworten antworten;
    // The presenter is a local object registered by pointer, so it has to be unregistered before
    // this function returns, or a later message would reach a dead object.
    setMessagePresenter(&antworten);
    SicherungsErgebnis e;
    double gesamt = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        DatensicherungLauf lauf(l.umgebung());
        e = lauf.Sichern(0, l.ziel.path() + u'/');
        // Taken while the run object still exists: its construction counts in this time, its
        // destruction does not.
        gesamt = sekunden(t);
    }
    setMessagePresenter(nullptr);
    // With 10 s for the tool and 13 s for the whole backup this shows 1.3, the limit named at the
    // top. The ratio is only reported; exceeding it does not fail the check.
    state.counters["x_gbak"] = l.gbakSichern > 0 ? gesamt / l.gbakSichern : 0;
    expectSane(e.archiv == 0 && QFile::exists(l.ersteVolume()), QStringLiteral("the backup ended with: %1").arg(antworten.letzte));
}
BENCHMARK(BM_DatensicherungGesamt)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GbakWiederherstellungAllein(benchmark::State& state)
{
    DasiLauf& l = dasi();
    // Written by BM_GbakSicherungAllein. Without that run there is no input file and the check
    // below fails.
    const QString sicherung = l.einstellungen.path() + QStringLiteral("/allein.fdg");
    const QString neu = l.einstellungen.path() + QStringLiteral("/allein.fdb");
    db::GbakLauf lauf;
    for (auto _ : state) {
        // With -c the tool creates a new database and refuses to overwrite an existing one, so a
        // leftover has to go first.
        QFile::remove(neu);
        QElapsedTimer t;
        t.start();
        lauf = db::runGbak(db::gbakProgram(), {QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-n"),
                                               QStringLiteral("-user"), QStringLiteral("SYSDBA"), sicherung, neu},
                           QStringLiteral("SYSDBA"), QString());
        l.gbakWiederherstellen = sekunden(t);
    }
    expectSane(lauf.exitCode == 0 && QFile::exists(neu), QStringLiteral("gbak -c: ") + lauf.ausgabe);
    QFile::remove(neu);
}
BENCHMARK(BM_GbakWiederherstellungAllein)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WiederherstellungGesamt(benchmark::State& state)
{
    DasiLauf& l = dasi();
    DasiAntworten antworten;
    setMessagePresenter(&antworten);
    // Starts as a failure, so the check passes only if a run has really delivered Neustart.
    RestoreErgebnis e = RestoreErgebnis::Fehler;
    double gesamt = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        DatensicherungLauf lauf(l.umgebung());
        // Needs the archive that BM_DatensicherungGesamt left in the target folder.
        e = lauf.Wiederherstellen(0, l.ersteVolume());
        gesamt = sekunden(t);
    }
    setMessagePresenter(nullptr);
    // Deleted after the loop, so this clean-up is not part of the measured time.
    QFile::remove(DatensicherungLauf::SicherheitsKopie(book().work));
    state.counters["x_gbak"] = l.gbakWiederherstellen > 0 ? gesamt / l.gbakWiederherstellen : 0;
    expectSane(e == RestoreErgebnis::Neustart, QStringLiteral("the restore ended with: %1").arg(antworten.letzte));
}
BENCHMARK(BM_WiederherstellungGesamt)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A false result ends the program with 1; otherwise finish() supplies the exit code.
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
