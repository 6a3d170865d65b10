// A journal of 20,000 postings grouped by account, with group and page sums and "Seite x von y",
// prepared and written to PDF. Goal: under 5 s on one core; the peak memory of preparing is reported.
#include "reports/layout_builder.h"
#include "foundation/datasets/memory_dataset.h"
#include "reports/page_renderer.h"
#include "reports/report.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "bench_smoke.h"
#include "speicher.h"

#include <benchmark/benchmark.h>

using namespace kovaro::reports;
using kovaro::db::Decimal;

namespace {

// With 250 rows per account, 20,000 rows make 80 groups; 300 rows make two, the second with 50
// rows.
const int kRows = kovaro::bench::size(20000, 300);
constexpr int kPerAccount = 250;

// Gives the elements of a band one common line: they start at 0.5 and are 4 high, which just fills
// the detail band of 4.5. Callers that need another row move the result afterwards.
QRectF column(double left, double width)
{
    return QRectF(left, 0.5, width, 4);
}

// The dataset name is fixed here and has to match the name under which the benchmarks register the
// journal data.
ReportElement dataField(const QString& name, const QString& fieldName, double left, double width,
                        const QString& mask = QString(), Qt::Alignment align = Qt::AlignLeft)
{
    return makeDataField(name, QStringLiteral("JournalIBQuery"), fieldName, column(left, width), mask, align);
}

// Sums are the usual case, so the alignment is forced to the right and the mask defaults to two
// decimals. Callers with text pass an empty mask, and the group header sets its alignment back to
// the left.
ReportElement expr(const QString& name, const QString& expression, double left, double width, bool reset,
                   const QString& mask = QStringLiteral("#,##0.00"))
{
    ReportElement e = makeExpression(name, expression, column(left, width), mask, reset);
    e.alignment = Qt::AlignRight;
    return e;
}

ReportElement label(const QString& name, const QString& caption, double left, double width)
{
    return makeLabel(name, caption, column(left, width));
}

ReportBand band(const QString& name, BandType type, double height, std::vector<ReportElement> elements)
{
    return makeBand(name, type, height, std::move(elements));
}

// Builds the layout by value, so each report gets its own copy. The parts are tied together by
// strings: the group names its footer band GF, and the detail band and the expressions name the
// dataset JournalIBQuery. Renaming one side alone breaks the link.
ReportLayout journalLayout()
{
    ReportLayout layout;
    layout.title = QStringLiteral("Journal");
    layout.font = ReportFont{QStringLiteral("DejaVu Sans"), 8};
    ReportElement title = label(QStringLiteral("Titel"), QStringLiteral("Journal Haus 001"), 0, 120);
    title.font = ReportFont{QStringLiteral("DejaVu Sans"), 14, true};
    title.geometry.setHeight(7);
    ReportElement line;
    line.name = QStringLiteral("Linie");
    line.type = ElementType::Line;
    line.geometry = QRectF(0, 14, 190, 1);
    ReportBand header = band(QStringLiteral("PH"), BandType::PageHeader, 16,
                             {title, label(QStringLiteral("h1"), QStringLiteral("Datum"), 0, 20),
                              label(QStringLiteral("h2"), QStringLiteral("Beleg"), 22, 15),
                              label(QStringLiteral("h3"), QStringLiteral("Buchungstext"), 40, 80),
                              label(QStringLiteral("h4"), QStringLiteral("Soll"), 125, 30),
                              label(QStringLiteral("h5"), QStringLiteral("Haben"), 160, 30), line});
    // Moves the column captions below the title by their names h1 to h5. They then cover 9 to 13,
    // between the title, which ends at 7.5, and the line at 14. Another element of this band whose
    // name begins with a small h would be moved too.
    for (ReportElement& e : header.elements)
        if (e.name.startsWith(u'h'))
            e.geometry.moveTop(9);

    ReportBand group = band(QStringLiteral("GH"), BandType::GroupHeader, 6,
                            {expr(QStringLiteral("Konto"), QStringLiteral("'Konto ' + JournalIBQuery.KNR + ' ' + JournalIBQuery.KBEZ"),
                                  0, 150, false, QString())});
    group.elements[0].alignment = Qt::AlignLeft;
    group.elements[0].font.bold = true;
    // A new group starts when the account number changes, so the rows must arrive ordered by
    // account, as journalData builds them.
    group.expression = QStringLiteral("JournalIBQuery.KNR");
    group.footer = QStringLiteral("GF");

    ReportBand detail = band(QStringLiteral("BAND2"), BandType::Detail, 4.5,
                             {dataField(QStringLiteral("Datum"), QStringLiteral("DATUM"), 0, 20, QStringLiteral("dd.mm.yyyy")),
                              dataField(QStringLiteral("Beleg"), QStringLiteral("BELEGNR"), 22, 15),
                              dataField(QStringLiteral("Text"), QStringLiteral("TEXT"), 40, 80),
                              dataField(QStringLiteral("Soll"), QStringLiteral("SOLL"), 125, 30, QStringLiteral("#,##0.00;-#,##0.00;''"), Qt::AlignRight),
                              dataField(QStringLiteral("Haben"), QStringLiteral("HABEN"), 160, 30, QStringLiteral("#,##0.00;-#,##0.00;''"), Qt::AlignRight)});
    detail.dataset = QStringLiteral("JournalIBQuery");

    // Account, page and grand totals use the same SUM expressions. What differs is the band they
    // stand in and the reset flag, true for the account and page totals and false in the summary.
    ReportBand footer = band(QStringLiteral("GF"), BandType::GroupFooter, 7,
                             {label(QStringLiteral("gs"), QStringLiteral("Summe Konto"), 40, 60),
                              expr(QStringLiteral("GS"), QStringLiteral("SUM(JournalIBQuery.SOLL)"), 125, 30, true),
                              expr(QStringLiteral("GH"), QStringLiteral("SUM(JournalIBQuery.HABEN)"), 160, 30, true)});
    ReportBand pageFooter = band(QStringLiteral("PF"), BandType::PageFooter, 10,
                                 {label(QStringLiteral("ps"), QStringLiteral("Seitensumme"), 40, 60),
                                  expr(QStringLiteral("PS"), QStringLiteral("SUM(JournalIBQuery.SOLL)"), 125, 30, true),
                                  expr(QStringLiteral("PH"), QStringLiteral("SUM(JournalIBQuery.HABEN)"), 160, 30, true),
                                  expr(QStringLiteral("Seite"), QStringLiteral("'Seite ' + STR(PAGENUMBER) + ' von ' + STR(PAGECOUNT)"),
                                       150, 40, false, QString())});
    // The page number goes below the page sums, which end at 4.5. It is reached as the last
    // element, so anything added to this band belongs before it.
    pageFooter.elements.back().geometry.moveTop(5);
    ReportBand summary = band(QStringLiteral("SUM"), BandType::Summary, 8,
                              {label(QStringLiteral("ts"), QStringLiteral("Summen (alle Beträge in €) :"), 40, 80),
                               expr(QStringLiteral("TS"), QStringLiteral("SUM(JournalIBQuery.SOLL)"), 125, 30, false),
                               expr(QStringLiteral("TH"), QStringLiteral("SUM(JournalIBQuery.HABEN)"), 160, 30, false)});
    // The list copies the bands, so changes to them have to be made above this line.
    layout.bands = {header, group, detail, footer, pageFooter, summary};
    return layout;
}

// Filled once, on the first call, and kept until the program ends. The registries hold only a
// pointer to it, which therefore stays valid for both benchmarks.
MemoryDataset& journalData()
{
    static MemoryDataset table = [] {
        MemoryDataset t({"KNR", "KBEZ", "DATUM", "BELEGNR", "TEXT", "SOLL", "HABEN"});
        for (int i = 0; i < kRows; ++i) {
            // Integer division keeps the accounts in ascending blocks: rows 0 to 249 get 10000,
            // row 250 starts 10001.
            const int account = 10000 + i / kPerAccount;
            const bool debit = i % 3 != 0;
            // Spreads the amounts without a random generator, from 10.00 to at most 2,509.99; row
            // 1 gives 1000 + 7919 = 8919, or 89.19. Two of three rows carry the amount in SOLL,
            // the third in HABEN, and the other column stays empty.
            const Decimal amount{int64_t(1000 + (i * 7919) % 250000), 2};
            t.appendRow({int64_t(account), QStringLiteral("Konto %1").arg(account), QDate(2024, 1, 1).addDays(i % 365),
                         int64_t(i + 1), QStringLiteral("Miete Wohnung %1 Zahlung Januar bis Dezember").arg(i % 97),
                         debit ? kovaro::db::DbValue(amount) : kovaro::db::DbValue(),
                         debit ? kovaro::db::DbValue() : kovaro::db::DbValue(amount)});
        }
        return t;
    }();
    return table;
}

void BM_JournalPrepare(benchmark::State& state)
{
    DatasetRegistry registry;
    registry.add(QStringLiteral("JournalIBQuery"), &journalData());
    for (auto _ : state) {
        // Declared before the report, so the peak also covers building the layout and the report
        // itself.
        const kovaro::bench::SpeicherSpitze spitze;
        Report report(journalLayout(), registry);
        const auto pages = report.prepare();
        benchmark::DoNotOptimize(pages->pageCount());
        // Counters are overwritten on each pass, so the last pass is the one reported.
        state.counters["pages"] = pages->pageCount();
        // Both passes of "Seite x von y": only the counts of the first outlive it, so the peak is
        // the printed pages' own.
        state.counters["peak_mb"] = spitze.mb();
        // 45 and more rows fit on a page: fewer pages than rows, and more than one.
        kovaro::bench::expectSane(pages->pageCount() > 1 && pages->pageCount() < kRows / 10,
                                  QStringLiteral("%1 pages for %2 rows").arg(pages->pageCount()).arg(kRows));
    }
}
BENCHMARK(BM_JournalPrepare)->Unit(benchmark::kMillisecond);

void BM_JournalToPdf(benchmark::State& state)
{
    DatasetRegistry registry;
    registry.add(QStringLiteral("JournalIBQuery"), &journalData());
    QTemporaryDir dir;
    // With the variable set, the PDF lands at that path and outlasts the run; otherwise it
    // disappears with the temporary directory when the function returns. Each pass writes to the
    // same path.
    const QString file = qEnvironmentVariableIsSet("KOVARO_BENCH_PDF") ? qEnvironmentVariable("KOVARO_BENCH_PDF")
                                                                      : dir.filePath(QStringLiteral("journal.pdf"));
    for (auto _ : state) {
        Report report(journalLayout(), registry);
        const auto pages = report.prepare();
        // The size is looked at only if writing succeeded, and catches a file with next to no
        // content. SkipWithError does not leave the loop body by itself, so the counter below is
        // still set before the loop ends.
        if (!PageRenderer::writePdf(*pages, file) || QFileInfo(file).size() < 1000)
            state.SkipWithError("PDF not written");
        state.counters["pages"] = pages->pageCount();
    }
}
BENCHMARK(BM_JournalToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is constructed, so the default must be set
    // before that. A value already given in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    journalData(); // the data is the caller's, not part of the run
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
