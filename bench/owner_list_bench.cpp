// The owner address book with 20,000 addresses: opening the list (the statement read into the
// list's dataset and the grid's model) and a search over the five searched columns.
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/schema.h"
#include "masterdata/eig_adressen.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench_smoke.h"

#include <benchmark/benchmark.h>

using namespace kovaro;

namespace {

const int kAdressen = kovaro::bench::size(20000, 200);

const char* const kNamen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
                              "Schulz", "Hoffmann", "Koch", "Richter", "Klein", "Wolf", "Schröder", "Neumann"};
const char* const kOrte[] = {"80331 München", "10115 Berlin", "20095 Hamburg", "50667 Köln", "60311 Frankfurt",
                             "70173 Stuttgart", "04109 Leipzig", "01067 Dresden"};

// Members are destroyed in reverse order, so the connection goes before the directory that holds
// its database file. Keep dir declared first.
struct Buch
{
    QTemporaryDir dir;
    db::Connection conn;

    Buch()
    {
        QString error;
        // The Firebird environment is prepared before the connection creates its database; a
        // failure ends the program with the reported error.
        if (!db::prepareFirebirdEnvironment(dir.path() + QStringLiteral("/firebird"), &error))
            qFatal("%s", qPrintable(error));
        conn.create(db::ConnectParams{dir.path() + QStringLiteral("/owners.fdb")}, 16384);
        Schema::install(conn, Schema::Database::Main);
        // Firebird makes new tables usable only once their definition is committed, so this comes
        // before the INSERT on EIGADR.
        conn.commit();
        db::Query q(conn, QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT, ETEL1, EEMAIL, ENAME2, "
                                         "EVNAME2) VALUES (:NR, :NAME, :VNAME, :STR, :ORT, :TEL, :MAIL, :NAME2, :VNAME2)"));
        for (int i = 1; i <= kAdressen; ++i) {
            // The running number makes each name unique: i = 1 gives Schmidt1 and i = 16 gives
            // Müller16.
            const QString name = QString::fromUtf8(kNamen[i % 16]) + QString::number(i);
            q.bind("NR", i).bind("NAME", name).bind("VNAME", QStringLiteral("Vorname %1").arg(i % 97));
            q.bind("STR", QStringLiteral("Hauptstraße %1").arg(i % 200)).bind("ORT", QString::fromUtf8(kOrte[i % 8]));
            q.bind("TEL", QStringLiteral("089 %1").arg(100000 + i)).bind("MAIL", QStringLiteral("person%1@example.de").arg(i));
            // Every fifth address has a partner. The others bind an empty value explicitly, so no
            // row relies on what the row before it had bound.
            q.bind("NAME2", i % 5 == 0 ? db::DbValue(QStringLiteral("Partner %1").arg(i)) : db::DbValue());
            q.bind("VNAME2", db::DbValue());
            q.exec();
        }
        conn.commit();
    }
};

Buch& buch()
{
    static Buch b;
    return b;
}

// What the list does on opening or after a search: the statement into its dataset, the rows into
// the grid's model.
int laden(const EigListeAbfrage& abfrage)
{
    // Dataset and model are local, so each call pays for opening, loading and tearing down the
    // list again. The row count comes from the model, after the whole path has run.
    QueryDataset ds(buch().conn);
    EigListeOeffnen(ds, abfrage);
    DatasetTableModel model;
    model.load(ds);
    return model.rowCount();
}

void BM_EigListeOeffnen(benchmark::State& state)
{
    // Builds the database before the loop; otherwise the first laden call would do it inside the
    // measured time.
    buch();
    int rows = 0;
    for (auto _ : state)
        rows = laden({});
    kovaro::bench::expectSane(rows == kAdressen, QStringLiteral("the list shows every address"));
    state.counters["Zeilen"] = rows;
}
BENCHMARK(BM_EigListeOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EigListeSuchen(benchmark::State& state)
{
    buch();
    EigListeAbfrage a;
    // Only names with a multiple of 16 are Müller, so 200 addresses hold seven names beginning
    // with Müller1: 16, 112, 128, 144, 160, 176 and 192. The stored names have a capital M, so the
    // check for at least one row also needs a search that ignores case.
    a.suchText = QStringLiteral("müller1");
    int rows = 0;
    for (auto _ : state)
        rows = laden(a);
    kovaro::bench::expectSane(rows > 0 && rows < kAdressen, QStringLiteral("the search narrows the list"));
    state.counters["Zeilen"] = rows;
}
BENCHMARK(BM_EigListeSuchen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
