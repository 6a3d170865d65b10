// A two-page letter with 20 merge fields to every resident of the book of bookkeeping_bench.cpp
// (2,000 units): the merge grid filled, then per recipient the fields refreshed, the letter printed
// to PDF and its archive copy filed with its record, as the editor's serial print does. Beside it
// the same with DOC copies, written by the converter in batches (its starts counted).
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "serienlauf-work"
#include "bookkeeping_bench.cpp"

#include "documents/office_converter.h"
#include "documents/serien_versand.h"
#include "documents/serienbrief_daten.h"
#include "documents/tx_bearbeitung.h"
#include "documents/tx_document.h"
#include "documents/tx_page_painter.h"
#include "documents/tx_serienfelder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QStringList laufEintraege(Book& b)
{
    Query q(b.conn(), QStringLiteral("SELECT ONR, ENR FROM WOHNUNG ORDER BY ONR, ENR"));
    QStringList out;
    for (q.exec(); q.next();)
        out << QStringLiteral("H%1 B.%2.00 Bewohner")
                   .arg(q.asInt(QStringLiteral("ONR")), 3, 10, QChar(u'0'))
                   .arg(q.asInt(QStringLiteral("ENR")), 3, 10, QChar(u'0'));
    return out;
}

/// Two pages: 20 resident and house fields at the top, then text enough for a second page.
kovaro::TxDocument brief()
{
    kovaro::TxDocument doc;
    kovaro::TxPart& body = doc.Body();
    static const int spalten[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 128, 129, 130, 131, 132, 133, 134, 135};
    for (int spalte : spalten) {
        const int ende = body.document().characterCount() - 1;
        body.InsertText(ende, QStringLiteral("Feld %1: ").arg(spalte));
        const int id = body.FieldInsert(body.document().characterCount() - 1, QStringLiteral("x"));
        body.SetFieldData(id, spalte + 1);
        body.InsertText(body.document().characterCount() - 1, QStringLiteral("\n"));
    }
    QString text;
    for (int i = 1; i <= 70; ++i)
        text += QStringLiteral("Absatz %1 des Schreibens an die Bewohner mit etwas Text, damit die Zeile voll wird.\n").arg(i);
    body.InsertText(body.document().characterCount() - 1, text);
    return doc;
}

struct LaufErgebnis
{
    int briefe = 0;
    int seiten = 0;
    int kopien = 0;
};

/// The run over every row: fields, printing to one PDF job per letter, the archive copy.
LaufErgebnis lauf(Book& b, kovaro::TSerienBrForm& grid, int typ, const QString& ordner)
{
    kovaro::TxDocument doc = brief();
    kovaro::NachweisKopien kopien(ordner, typ == kovaro::txPdf ? 1 : 200);
    LaufErgebnis e;
    const QDateTime jetzt = QDateTime::currentDateTime();
    for (int row = 0; row < grid.rowCount(); ++row) {
        kovaro::FillSerienFelder(doc.Body(), grid, row, true);
        const int seiten = kovaro::TxPagePainter(doc).CurrentPages();
        {
            QPdfWriter job(ordner + QStringLiteral("/druck.pdf"));
            if (!kovaro::TxDruckeSeiten(doc, job, 1, seiten, 1))
                break;
        }
        e.seiten += seiten;
        ++e.briefe;
        kovaro::AutoNachweis satz;
        satz.datum = jetzt.date();
        satz.zeit = jetzt.time();
        satz.betreff = QStringLiteral("Rundschreiben");
        const QString stempel = kovaro::NachweisStempel(QStringLiteral("H%1").arg(row), jetzt);
        const QString pfad = kopien.reservieren(kovaro::NachweisKopieName(QStringLiteral("Rundschreiben"), stempel,
                                                                          typ == kovaro::txPdf ? QStringLiteral(".PDF") : QStringLiteral(".DOC")));
        if (!kopien.hinzufuegen(b.conn(), doc, pfad, typ, satz))
            break;
    }
    kopien.schreiben(b.conn());
    e.kopien = kopien.anzahl();
    b.conn().rollback();
    return e;
}

void laufMessen(benchmark::State& state, int typ)
{
    Book& b = book();
    static const QStringList eintraege = laufEintraege(b);
    QTemporaryDir dir;
    kovaro::SerienbriefEinstellungen e;
    e.settingsDir = dir.path() + u'/';
    kovaro::TSerienBrForm grid(b.conn(), *b.dm2, e);
    kovaro::SerienEmpfaenger emp;
    emp.gruppe = 1;
    LaufErgebnis r;
    const int starts = kovaro::OfficeConverter::Starts();
    double fillMs = 0;
    double laufMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        grid.FillAusListe(eintraege, emp);
        fillMs = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        r = lauf(b, grid, typ, dir.path());
        laufMs = double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["fill_ms"] = fillMs;
    state.counters["run_ms"] = laufMs;
    state.counters["letters"] = r.briefe;
    state.counters["pages"] = r.seiten;
    state.counters["copies"] = r.kopien;
    state.counters["converter_starts"] = kovaro::OfficeConverter::Starts() - starts;
    expectSane(r.briefe == int(eintraege.size()) && r.briefe > 0, "not one letter per recipient");
    expectSane(r.seiten == 2 * r.briefe, "the letter is not two pages long");
    expectSane(r.kopien == r.briefe, "not one archive copy per letter");
}

void BM_SeriendruckPdfKopien(benchmark::State& state)
{
    laufMessen(state, kovaro::txPdf);
}
BENCHMARK(BM_SeriendruckPdfKopien)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SeriendruckDocKopien(benchmark::State& state)
{
    if (!kovaro::OfficeConverter::Available()) {
        state.SkipWithError("the office converter is missing");
        return;
    }
    laufMessen(state, kovaro::txDoc);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without the program's settings the converter is found on the path.
    kovaro::OfficeConverter::SetProgramLocator([] {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        return soffice.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("libreoffice")) : soffice;
    });
    // A converter start takes seconds: the smoke run leaves the DOC copies out.
    if (!kovaro::bench::smoke())
        benchmark::RegisterBenchmark("BM_SeriendruckDocKopien", BM_SeriendruckDocKopien)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
