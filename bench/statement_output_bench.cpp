// The statement output on generated results: 2,000 residents' statements (20 houses of 100 units,
// each with twelve cost lines) printed one recipient at a time with the shipped letter layout to
// PDF proofs in the documents folder, with their archive records. Goal: at most 60 s on one core.
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/schema.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/global_objects.h"
#include "statements/abr_ausgabe.h"
#include "statements/abr_bericht_geraet.h"

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench_datenbank.h"
#include "bench_smoke.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kovaro;
using db::Query;

namespace {

using kovaro::bench::expectSane;

// Both counts size the generated rows, the orders and the final check alike; at full size that
// makes 20 x 100 = 2,000 statements.
const int kHaeuser = kovaro::bench::size(20, 2);
const int kEinheiten = kovaro::bench::size(100, 3);

/// The shipped layout text, without a report database row.
class ShippedLayoutDevice : public AbrBerichtGeraet
{
public:
    using AbrBerichtGeraet::AbrBerichtGeraet;
    // Reports success for whatever number is asked and loads nothing, so the text has to be set
    // with layoutSetzen before the output starts.
    bool layoutLaden(int) override { return true; }
};

struct Ergebnisse : kovaro::bench::BenchDatenbank
{
    // The base class takes generate as a static function, since no Ergebnisse exists yet while the
    // base is constructed; Vars is set afterwards.
    Ergebnisse() : BenchDatenbank(QStringLiteral("output.fdb"), generate)
    {
        Vars->Land = 1;
        Vars->GeldSymbol = QStringLiteral("€");
    }

    static void generate(db::Connection& c)
    {
        // :NAME fills three columns from one bind. The amounts agree: prepayments of 1200 + 600
        // less shares of 960 + 480 leave the 360 in GESERG.
        Query m(c, QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, KNRSTR, KBEZ, NAME, ADR_1, ADR_2, STRASSE, PLZ_ORT, BRIEF_ANREDE, "
                                  "ORT_DATUM, IHRABRVON, IHRABRBIS, ABRVON, ABRBIS, VERW_NAME, VERW_STRASSE, VERW_PLZ_ORT, BKGES, HKGES, "
                                  "BKANT, HKANT, BKVZ, HKVZ, GESERG, BKNEUVZ, HKNEUVZ, ALT) VALUES (:ONR, :KNR, :KNRSTR, :NAME, :NAME, "
                                  "'Herr', :NAME, 'Lindenstraße 12', '04109 Leipzig', 'Sehr geehrter Herr Mieter,', 'Leipzig, den 15.03.2027', "
                                  "'2026-01-01', '2026-12-31', '2026-01-01', '2026-12-31', 'Hausmann Immobilienverwaltung GmbH', "
                                  "'Marktplatz 3', '04109 Leipzig', 96000, 48000, 960, 480, 1200, 600, 360, 90, 45, 'N')"));
        // A resident's twelve lines add up to the master row: 12 x 80 = 960 as in BKANT, 12 x 8000
        // = 96000 as in BKGES.
        Query d(c, QStringLiteral("INSERT INTO NKDETAIL (NR, ONR, KNR, KNAME, SNAME, SGESAMT, SANTEIL, KGESAMT, KANTEIL, EAR, ABRNR, KANRS) "
                                  "VALUES (:NR, :ONR, :KNR, :KNAME, 'Wohnfläche', 7250, 72.5, 8000, 80, 1, 1, :KANRS)"));
        // Runs on across residents and houses, so no NR is given twice.
        int nr = 0;
        for (int h = 1; h <= kHaeuser; ++h)
            for (int e = 1; e <= kEinheiten; ++e) {
                // Unit 7 gets 100700 in every house; ONR keeps the houses apart.
                const int knr = 100000 + 100 * e;
                const QString name = QStringLiteral("Mieter %1/%2").arg(h).arg(e);
                // Padded to three digits, so unit 7 reads B.007.00, the same form as in the
                // order's lines in BM_Nachweise.
                m.bind("ONR", h).bind("KNR", knr).bind("KNRSTR", QStringLiteral("B.%1.00").arg(e, 3, 10, QLatin1Char('0'))).bind("NAME", name).exec();
                for (int k = 0; k < 12; ++k)
                    d.bind("NR", ++nr).bind("ONR", h).bind("KNR", knr).bind("KNAME", QStringLiteral("Kostenart %1").arg(k + 1))
                        .bind("KANRS", QString::number(4000 + k)).exec();
            }
    }
};

Ergebnisse& ergebnisse()
{
    // Built on the first call, which comes after main has created the application object, and
    // shared by later calls.
    static Ergebnisse e;
    return e;
}

void BM_Nachweise(benchmark::State& state)
{
    // Fetched ahead of the loop so that generating the database stays out of the measured time.
    Ergebnisse& e = ergebnisse();
    QFile f(QStringLiteral(":/data/reports/layouts/700.qr2"));
    const QString layout = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    expectSane(!layout.isEmpty(), QStringLiteral("the shipped layout 700 is missing"));
    int erzeugt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each pass, so the file count below sees that pass's PDFs alone.
        QTemporaryDir ordner;
        state.ResumeTiming();
        erzeugt = 0;
        for (int h = 1; h <= kHaeuser; ++h) {
            AbrDruckEinstellungen s;
            s.bewAusgabe = true;
            ShippedLayoutDevice g(e.conn(), e.conn(), s);
            g.layoutSetzen(layout);
            AbrAusgabeAuftrag a;
            a.onr = h;
            a.abrModus = 1;
            a.ausgabe = kAusgabeNachweise;
            a.ordnerNr = 1;
            a.nachweisPfad = ordner.path() + u'/';
            // A fixed moment instead of the clock, on the day the letters carry in ORT_DATUM.
            a.jetzt = QDateTime(QDate(2027, 3, 15), QTime(10, 0));
            a.periodenJahr = 2026;
            for (int u = 1; u <= kEinheiten; ++u)
                a.zeilen << QStringLiteral("B.%1.00 Mieter").arg(u, 3, 10, QLatin1Char('0'));
            erzeugt += AusgabeAbrechnungen(e.conn(), a, g).anzahl;
        }
        state.PauseTiming();
        expectSane(QDir(ordner.path()).entryList(QDir::Files).size() == erzeugt, QStringLiteral("PDF files differ from the outputs"));
        state.ResumeTiming();
    }
    state.counters["statements"] = erzeugt;
    expectSane(erzeugt == kHaeuser * kEinheiten, QStringLiteral("%1 statements output, %2 expected").arg(erzeugt).arg(kHaeuser * kEinheiten));
}
// One pass already prints every statement, so the repeat count is fixed instead of left to the
// library.
BENCHMARK(BM_Nachweise)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform while the application object is constructed, so it has to be set
    // before that. A value already in the environment wins; offscreen needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
