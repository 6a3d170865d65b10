// The archive list over a generated archive of 300,000 records in 40 folders over ten years, filed
// the way serial runs file them (one record per recipient of a letter): the list of one folder for
// the current year refreshed and shown, a search text over every folder and the whole period, and
// every folder over the whole period opened and scrolled through.
#include "documents/ui/nw_list_dlg.h"
#include "foundation/db/query.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTreeView>
#include <QDate>

#include <algorithm>
#include <vector>


#include "bench_datenbank.h"
#include "bench_smoke.h"
#include "speicher.h"

#include <benchmark/benchmark.h>

using namespace kovaro;

namespace {

const int kSaetze = kovaro::bench::size(300000, 3000);
const int kOrdner = 40;
const int kJahre = 10;
const int kEmpfaenger = 25; // recipients of one serial letter

const char* const kBetreffe[] = {"Nebenkostenabrechnung", "Mieterhöhung", "Einladung Eigentümerversammlung",
                                 "Hausordnung", "Mahnung", "Wartung Heizung", "Protokoll", "Rundschreiben"};

void archivFuellen(db::Connection& c)
{
    db::Query(c, QStringLiteral("DELETE FROM ARCHIV_TREE")).exec();
    for (int g = 0; g < kOrdner / 10; ++g) {
        db::Query gruppe(c, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (:NR, :BEZ)"));
        gruppe.bind("NR", (g + 1) * 10000).bind("BEZ", QString(QStringLiteral("Gruppe %1").arg(g + 1))).exec();
        for (int o = 1; o <= 10; ++o)
            gruppe.bind("NR", (g + 1) * 10000 + o).bind("BEZ", QStringLiteral("Ordner %1-%2").arg(g + 1).arg(o)).exec();
    }
    db::Query q(c, QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, WOTAG, ZEIT, BETREFF, ERLEDIGT, OBJEKT, KNR, "
                                  "ARCHIV_TREE_NR, DOKUMENT, BEMERKUNG) VALUES (:NR, :DATUM, :WOTAG, :ZEIT, :BETREFF, 'N', "
                                  ":OBJEKT, :KNR, :ORDNER, :DOKUMENT, :BEMERKUNG)"));
    const QDate ende(QDate::currentDate().year(), 12, 31);
    const int tage = int(QDate(ende.year() - kJahre + 1, 1, 1).daysTo(ende));
    const int laeufeJeOrdner = std::max(1, kSaetze / kEmpfaenger / kOrdner);
    for (int nr = 1; nr <= kSaetze; ++nr) {
        const int lauf = (nr - 1) / kEmpfaenger; // one serial run per letter
        const int ordner = (lauf % kOrdner) / 10 * 10000 + 10000 + (lauf % 10) + 1;
        // Each folder's runs spread evenly over the ten years, the newest at the year's end.
        const QDate datum = ende.addDays(-qint64(lauf / kOrdner) * tage / laeufeJeOrdner);
        q.bind("NR", nr).bind("DATUM", datum).bind("WOTAG", QStringLiteral("Mo"));
        q.bind("ZEIT", db::DbValue(QTime(8 + lauf % 10, lauf % 60)));
        q.bind("BETREFF", QString(QString::fromUtf8(kBetreffe[lauf % 8]) + QStringLiteral(" %1").arg(lauf)));
        q.bind("OBJEKT", 1 + lauf % 30).bind("KNR", 100100 + 100 * ((nr - 1) % kEmpfaenger));
        q.bind("ORDNER", ordner);
        q.bind("DOKUMENT", QStringLiteral("/daten/nachweise/brief_%1.pdf").arg(nr));
        q.bind("BEMERKUNG", nr % 50 == 0 ? db::DbValue(QStringLiteral("Rückruf erbeten")) : db::DbValue());
        q.exec();
    }
}

kovaro::bench::BenchDatenbank& archiv()
{
    static kovaro::bench::BenchDatenbank db(QStringLiteral("archiv.fdb"), archivFuellen);
    return db;
}

void BM_OrdnerAktuellesJahr(benchmark::State& state)
{
    archiv();
    TNwListDlg liste;
    liste.Vorbereiten();
    liste.ZeitCBox->setCurrentIndex(1); // "Aktuelles Jahr"
    liste.show();
    int zeilen = 0;
    int ordner = 10001;
    for (auto _ : state) {
        // Choosing a folder refreshes the list; two folders in turn, so each pass reads anew.
        ordner = ordner == 10001 ? 10002 : 10001;
        liste.waehleOrdner(ordner);
        QApplication::processEvents();
        zeilen = liste.anzahl();
    }
    kovaro::bench::expectSane(zeilen > 0 && zeilen < kSaetze / kOrdner * 2, QStringLiteral("one folder's year is listed"));
    state.counters["Zeilen"] = zeilen;
}
BENCHMARK(BM_OrdnerAktuellesJahr)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SucheUeberAlle(benchmark::State& state)
{
    archiv();
    int zeilen = 0;
    NachweisFilter f;
    f.suchText = QStringLiteral("mahnung 1");
    for (auto _ : state)
        zeilen = int(NachweisListeLesen(archiv().conn(), f).size());
    kovaro::bench::expectSane(zeilen > 0, QStringLiteral("the subject is searched without regard to case"));
    f.suchText = QStringLiteral("rückruf");
    kovaro::bench::expectSane(NachweisListeLesen(archiv().conn(), f).empty(), QStringLiteral("the note is searched as typed"));
    f.suchText = QStringLiteral("Rückruf");
    kovaro::bench::expectSane(!NachweisListeLesen(archiv().conn(), f).empty(), QStringLiteral("the note is searched"));
    state.counters["Zeilen"] = zeilen;
}
BENCHMARK(BM_SucheUeberAlle)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Every folder over the whole period, as a user opens it and scrolls: the time until the first
/// rows are shown, then page by page down from the top, a jump to the middle and on, and a jump to
/// the end and back up; the 95th percentile and the slowest of the page steps, and the memory the
/// list holds.
void BM_AlleOrdnerGesamterZeitraumBlaettern(benchmark::State& state)
{
    archiv();
    TNwListDlg liste;
    liste.Vorbereiten();
    liste.resize(1024, 768);
    liste.show();
    liste.waehleOrdner(10001);
    liste.ZeitCBox->setCurrentIndex(8); // "Gesamter Zeitraum"
    QApplication::processEvents();
    const double speicherVorher = kovaro::bench::residentMb();
    QScrollBar* leiste = liste.Liste->verticalScrollBar();
    std::vector<double> erste, seiten;
    int zeilen = 0;
    for (auto _ : state) {
        liste.waehleOrdner(10001); // the next choice reads anew
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        liste.waehleOrdner(1); // "<alle>"
        QApplication::processEvents();
        erste.push_back(double(t.nsecsElapsed()) / 1e6);
        zeilen = liste.Liste->model()->rowCount();
        const auto blaettern = [&](int schritte, int richtung) {
            for (int i = 0; i < schritte; ++i) {
                QElapsedTimer s;
                s.start();
                leiste->setValue(leiste->value() + richtung * leiste->pageStep());
                QApplication::processEvents();
                seiten.push_back(double(s.nsecsElapsed()) / 1e6);
            }
        };
        blaettern(30, 1);
        leiste->setValue(leiste->maximum() / 2);
        blaettern(30, 1);
        leiste->setValue(leiste->maximum());
        blaettern(30, -1);
    }
    std::sort(erste.begin(), erste.end());
    std::sort(seiten.begin(), seiten.end());
    state.counters["first_rows_ms"] = erste[erste.size() / 2];
    state.counters["page_p95_ms"] = kovaro::bench::percentile(seiten, 95);
    state.counters["page_max_ms"] = seiten.back();
    state.counters["memory_mb"] = kovaro::bench::residentMb() - speicherVorher;
    state.counters["Zeilen"] = zeilen;
    kovaro::bench::expectSane(zeilen > 0, QStringLiteral("every folder over the whole period lists records"));
}
BENCHMARK(BM_AlleOrdnerGesamterZeitraumBlaettern)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
