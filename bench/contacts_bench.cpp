// The contacts list with 20,000 contacts: opening it (the statement read into the list's dataset
// and the grid's model) and a search over name, contact person, addition and town.
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/schema.h"
#include "masterdata/lieferanten.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench_smoke.h"

#include <benchmark/benchmark.h>

using namespace kovaro;

namespace {

// This count drives both the insert loop and the row check in BM_KontakteOeffnen, so the two stay
// in step when it changes.
const int kKontakte = kovaro::bench::size(20000, 200);

// The insert loop picks entries with the literal divisors 16, 8 and 5, so a change in the length
// of one of these three arrays needs the matching divisor changed too.
const char* const kNamen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
                              "Schulz", "Hoffmann", "Koch", "Richter", "Klein", "Wolf", "Schröder", "Neumann"};
const char* const kOrte[] = {"München", "Berlin", "Hamburg", "Köln", "Frankfurt", "Stuttgart", "Leipzig", "Dresden"};
const char* const kKategorien[] = {"Handwerker", "Arzt", "Behörde", "Hausmeister", "Angehörige"};

struct Adressen
{
    // The directory stands before the connection because members are destroyed in reverse order:
    // the connection goes first, then the folder with the database file in it.
    QTemporaryDir dir;
    db::Connection conn;

    Adressen()
    {
        QString error;
        if (!db::prepareFirebirdEnvironment(dir.path() + QStringLiteral("/firebird"), &error))
            qFatal("%s", qPrintable(error));
        conn.create(db::ConnectParams{dir.path() + QStringLiteral("/contacts.fdb")}, 16384);
        Schema::install(conn, Schema::Database::Main);
        // Firebird lets other statements use new tables only after the commit, so this has to come
        // before the INSERT below is prepared and run.
        conn.commit();
        db::Query q(conn, QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, VORNAME, ANSPRECH, BRANCHE, TEL1, TEL2, STRASSE, "
                                         "PLZ, ORT, EMAIL, ONR, NOTIZ) VALUES (:KNR, :NAME, :VORNAME, :ANSPRECH, :BRANCHE, "
                                         ":TEL1, :TEL2, :STRASSE, :PLZ, :ORT, :EMAIL, :ONR, :NOTIZ)"));
        // One statement serves the whole loop. Each pass binds all 13 parameters, with an explicit
        // null where a contact has no value, so nothing is left over from the previous row.
        for (int i = 1; i <= kKontakte; ++i) {
            // Contact 16 becomes "Müller16" and contact 17 "Schmidt17": the running number keeps
            // the names distinct and gives the search below a digit to match.
            q.bind("KNR", i).bind("NAME", QString(QString::fromUtf8(kNamen[i % 16]) + QString::number(i)));
            q.bind("VORNAME", QStringLiteral("Vorname %1").arg(i % 97));
            q.bind("ANSPRECH", i % 3 == 0 ? db::DbValue(QStringLiteral("Herr %1").arg(i % 50)) : db::DbValue());
            q.bind("BRANCHE", QString::fromUtf8(kKategorien[i % 5]));
            q.bind("TEL1", QStringLiteral("0221 %1").arg(100000 + i)).bind("TEL2", QStringLiteral("0221 %1").arg(200000 + i));
            q.bind("STRASSE", QStringLiteral("Hauptstraße %1").arg(i % 200)).bind("PLZ", QStringLiteral("%1").arg(10000 + i % 80000));
            q.bind("ORT", QString::fromUtf8(kOrte[i % 8])).bind("EMAIL", QStringLiteral("kontakt%1@example.de").arg(i));
            // Only multiples of 4 get a number, so the values are 1, 5, 9, 13 and 17: contact 4
            // gets 5, contact 20 gets 1.
            q.bind("ONR", i % 4 == 0 ? db::DbValue(int64_t(i % 20 + 1)) : db::DbValue());
            q.bind("NOTIZ", i % 10 == 0 ? db::DbValue(QStringLiteral("Notiz zu %1\r\nzweite Zeile").arg(i)) : db::DbValue());
            q.exec();
        }
        conn.commit();
    }
};

Adressen& adressen()
{
    // Built on the first call and shared by both benchmarks, which only read from it.
    static Adressen a;
    return a;
}

// What the list does on opening or after a search: the statement into its dataset (the columns the
// window reads, without the notes), the rows into the grid's model.
int laden(LiefListeAbfrage abfrage)
{
    abfrage.mitNotiz = false;
    QueryDataset ds(adressen().conn);
    LiefListeOeffnen(ds, abfrage);
    // The model is declared after its dataset and is therefore destroyed before it. Both are new
    // on each call, so their construction and teardown count in the measured time.
    DatasetTableModel model;
    model.load(ds);
    return model.rowCount();
}

void BM_KontakteOeffnen(benchmark::State& state)
{
    // The first call fills the database; made here, it stays out of the timed loop.
    adressen();
    int rows = 0;
    for (auto _ : state)
        rows = laden({});
    kovaro::bench::expectSane(rows == kKontakte, QStringLiteral("the list shows every contact"));
    state.counters["Zeilen"] = rows;
}
BENCHMARK(BM_KontakteOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KontakteSuchen(benchmark::State& state)
{
    adressen();
    LiefListeAbfrage a;
    // The stored names begin with a capital "Müller", so this lower-case text finds rows only if
    // the search ignores case, the umlaut included. Contacts 16, 112 and 128 are among those meant
    // to match.
    a.suchText = QStringLiteral("müller1");
    int rows = 0;
    for (auto _ : state)
        rows = laden(a);
    kovaro::bench::expectSane(rows > 0 && rows < kKontakte, QStringLiteral("the search narrows the list"));
    state.counters["Zeilen"] = rows;
}
BENCHMARK(BM_KontakteSuchen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
