// Printing through Qt's print system as a user meets it: each print asks with the print dialog,
// the file or queue chosen there gets every page; a run of several printouts is one job in order;
// a cancelled dialog prints nothing and says nothing; a printer that cannot print is named.
// Previews of every report component go to the preview window without a hook of their own.
#include "reports_fixture.h"

#include "reports/page_renderer.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "reports/ui/report_printer.h"
#include "support/cups_test_server.h"
#include "support/druck_dialog.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/test_database.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace kovaro::reports::test {
namespace {

using kovaro::test::CupsTestServer;
using kovaro::test::druckDialogAufDrucker;
using kovaro::test::druckDialogInDatei;
using kovaro::test::pdfText;

/// `count` pages, each with one line "<name> Seite <n>".
std::shared_ptr<PageSet> seiten(const QString& name, int count)
{
    // The pages are put together by hand, without layout or dataset, so line height and ascent
    // have to be given here as well. The title matters beyond the text: it is the name under which
    // the job reaches the queue.
    auto pages = std::make_shared<PageSet>();
    pages->title = name;
    for (int i = 1; i <= count; ++i) {
        PageItem text;
        text.rect = QRectF(20, 20, 150, 8);
        text.lines = {QStringLiteral("%1 Seite %2").arg(name).arg(i)};
        text.font = ReportFont{QStringLiteral("DejaVu Sans"), 12};
        text.lineHeight = 6;
        text.ascent = 5;
        pages->pages.push_back(ReportPage{{text}});
    }
    return pages;
}

/// The lines of a PDF that name a page, in order.
QStringList seitenZeilen(const QString& pdf)
{
    QStringList out;
    // The \S+ takes just the one word before "Seite", so names passed to seiten must be single
    // words to be found whole.
    static const QRegularExpression zeile(QStringLiteral("(\\S+ Seite \\d+)"));
    for (auto it = zeile.globalMatch(pdfText(pdf)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

class ReportPrinterTest : public ReportsTest
{
protected:
    QString datei(const QString& name) const { return dir.filePath(name); }
    // Each test gets its own directory, removed with the fixture, so printed files have to be read
    // within the test.
    QTemporaryDir dir{kovaro::test::workDir() + QStringLiteral("/druckXXXXXX")};
};

TEST_F(ReportPrinterTest, EachPrintAsksForThePrinterAndPrintsEveryPageIntoTheChosenFile)
{
    ReportPrinter drucker;
    kovaro::test::ModalDriver fahrer;
    // The handlers are used up in the order they are added, one per dialog. Two prints therefore
    // need two, and pending() shows at the end whether one was never asked for.
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogInDatei(d, datei(QStringLiteral("erster.pdf"))); });
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogInDatei(d, datei(QStringLiteral("zweiter.pdf"))); });
    QString fehler;
    ASSERT_TRUE(drucker.printPages(*seiten(QStringLiteral("Liste"), 3), &fehler)) << fehler.toStdString();
    ASSERT_TRUE(drucker.printPages(*seiten(QStringLiteral("Blatt"), 1), &fehler)) << fehler.toStdString();
    EXPECT_EQ(fahrer.pending(), 0) << "every print command asks anew";
    // A dialog without a waiting handler, such as an error message, would be listed here.
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    EXPECT_EQ(seitenZeilen(datei(QStringLiteral("erster.pdf"))),
              (QStringList{QStringLiteral("Liste Seite 1"), QStringLiteral("Liste Seite 2"), QStringLiteral("Liste Seite 3")}));
    EXPECT_EQ(seitenZeilen(datei(QStringLiteral("zweiter.pdf"))), QStringList{QStringLiteral("Blatt Seite 1")});
}

TEST_F(ReportPrinterTest, ARunAsksOnceAndPrintsEverySetAsOneJobInOrder)
{
    ReportPrinter drucker;
    kovaro::test::ModalDriver fahrer;
    // A single handler for three page sets: beginRun asks, and the printPages calls up to
    // finishRun reuse the answer.
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogInDatei(d, datei(QStringLiteral("lauf.pdf"))); });
    ASSERT_TRUE(drucker.beginRun());
    QString fehler;
    // A landscape set between two portrait ones keeps its own paper.
    auto quer = seiten(QStringLiteral("Quer"), 1);
    // The size is given as the paper lies, 297 wide and 210 high, in addition to the orientation.
    quer->pageSize = QSizeF(297, 210);
    quer->orientation = QPageLayout::Landscape;
    for (const auto& s : {seiten(QStringLiteral("Anna"), 2), quer, seiten(QStringLiteral("Berta"), 1)})
        ASSERT_TRUE(drucker.printPages(*s, &fehler)) << fehler.toStdString();
    ASSERT_TRUE(drucker.finishRun(&fehler)) << fehler.toStdString();
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    // Four pages in one file, in the order of the calls, show that a later set neither replaced an
    // earlier one nor started a file of its own.
    EXPECT_EQ(seitenZeilen(datei(QStringLiteral("lauf.pdf"))),
              (QStringList{QStringLiteral("Anna Seite 1"), QStringLiteral("Anna Seite 2"), QStringLiteral("Quer Seite 1"),
                           QStringLiteral("Berta Seite 1")}));
}

TEST_F(ReportPrinterTest, ACancelledPrintDialogPrintsNothingAndSaysNothing)
{
    ReportPrinter drucker;
    kovaro::test::ModalDriver fahrer;
    // One refusal is for the single print, the other for beginRun. The print inside the cancelled
    // run has none, so a further dialog would show up in unexpected().
    fahrer.then<QPrintDialog>([](QPrintDialog& d) { d.reject(); });
    fahrer.then<QPrintDialog>([](QPrintDialog& d) { d.reject(); });
    QString fehler;
    // False with an empty message is how a caller tells a cancelled print from a failed one, which
    // always leaves a text in these tests.
    EXPECT_FALSE(drucker.printPages(*seiten(QStringLiteral("Liste"), 1), &fehler));
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();

    EXPECT_FALSE(drucker.beginRun());
    EXPECT_TRUE(drucker.cancelled());
    EXPECT_FALSE(drucker.printPages(*seiten(QStringLiteral("Anna"), 1), &fehler)) << "a cancelled run asks no more";
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    // A cancelled run ends with true, unlike a run whose printing failed.
    EXPECT_TRUE(drucker.finishRun(&fehler)) << "nothing printed is no fault";
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
}

TEST_F(ReportPrinterTest, APrinterThatCannotPrintIsNamedAndNothingCountsAsPrinted)
{
    QString fehler;
    // A queue that is not (or no longer) set up.
    ReportPrinter weg(QStringLiteral("Buero-Laser"));
    EXPECT_FALSE(weg.printPages(*seiten(QStringLiteral("Liste"), 1), &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("\"Buero-Laser\""))) << fehler.toStdString();
    fehler.clear();
    // Starting the run succeeds even for an unknown queue; the fault appears with the first page
    // set, and finishRun then returns false.
    EXPECT_TRUE(weg.beginRun());
    EXPECT_FALSE(weg.printPages(*seiten(QStringLiteral("Anna"), 1), &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("\"Buero-Laser\""))) << fehler.toStdString();
    EXPECT_FALSE(weg.finishRun(&fehler)) << "nothing of the run was printed";

    // A PDF file that cannot be written: named, and the printer is usable for the next job.
    const QString unmoeglich = datei(QStringLiteral("fehlt/liste.pdf"));
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(unmoeglich);
    fehler.clear();
    EXPECT_FALSE(ReportPrinter::printPages(*seiten(QStringLiteral("Liste"), 1), pdf, &fehler));
    EXPECT_TRUE(fehler.contains(unmoeglich)) << fehler.toStdString();
    EXPECT_FALSE(QFile::exists(unmoeglich));

    // The PDF output without a file is no printer.
    QPrinter ohneDatei(QPrinter::HighResolution);
    ohneDatei.setOutputFormat(QPrinter::PdfFormat);
    fehler.clear();
    EXPECT_FALSE(ReportPrinter::printPages(*seiten(QStringLiteral("Liste"), 1), ohneDatei, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    // Idle means that the refusal left no job open on the printer.
    EXPECT_EQ(ohneDatei.printerState(), QPrinter::Idle) << "a printer that never began stays usable";
}

TEST_F(ReportPrinterTest, ARunPrintsAsOneJobOnTheQueueChosenInThePrintDialog)
{
    QString fehler;
    // An empty name means that the queue could not be set up, with the reason in fehler.
    const QString queue = CupsTestServer::neueWarteschlange(QStringLiteral("Bericht"), false, &fehler);
    ASSERT_FALSE(queue.isEmpty()) << fehler.toStdString();
    ReportPrinter drucker;
    kovaro::test::ModalDriver fahrer;
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogAufDrucker(d, queue); });
    ASSERT_TRUE(drucker.beginRun());
    for (const auto& s : {seiten(QStringLiteral("Anna"), 2), seiten(QStringLiteral("Berta"), 1)})
        ASSERT_TRUE(drucker.printPages(*s, &fehler)) << fehler.toStdString();
    ASSERT_TRUE(drucker.finishRun(&fehler)) << fehler.toStdString();
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    // The second argument is the number of jobs already known: 0 for this new queue, the count
    // taken before each print in the test on job names.
    const QStringList jobs = CupsTestServer::warteAufAuftraege(queue, 0);
    ASSERT_EQ(jobs.size(), 1) << "one job for the whole run";
    // The entry for a job leads to its PDF, so the pages can be checked just like those of a
    // printed file.
    EXPECT_EQ(seitenZeilen(jobs.front()),
              (QStringList{QStringLiteral("Anna Seite 1"), QStringLiteral("Anna Seite 2"), QStringLiteral("Berta Seite 1")}));
}

TEST_F(ReportPrinterTest, EveryJobReachesTheQueueWithTheNameOfItsReport)
{
    QString fehler;
    const QString queue = CupsTestServer::neueWarteschlange(QStringLiteral("Namen"), false, &fehler);
    ASSERT_FALSE(queue.isEmpty()) << fehler.toStdString();
    // A layout without a title of its own is named as the report selection lists it; pages with
    // no name at all still reach the queue as a report.
    DatasetRegistry keine;
    ReportLayout ohneTitel = layoutOf({band(QStringLiteral("Titel"), BandType::Title, 10,
                                            {label(QStringLiteral("lblTitel"), QStringLiteral("Übersicht"), 0, 0, 100)})});
    // The layout has a title band and no data, so it must be allowed to print when empty.
    ohneTitel.printIfEmpty = true;
    ReportEngine engine(keine);
    ReportPrinter aufQueue(queue);
    engine.setPrintTarget(&aufQueue);
    // Used as the job name because the layout has no title.
    engine.layoutName = QStringLiteral("Mieterliste nach Haus");
    auto namenlos = seiten(QString(), 1);
    namenlos->title.clear();
    // Three ways to a job name: the title of the page set, the engine's layoutName for a layout
    // without a title, and "Bericht" when there is neither. The prints are kept as functions so
    // that each runs inside the loop, after the jobs have been counted.
    const std::vector<std::pair<std::function<bool()>, std::string>> faelle{
        {[&] { return ReportPrinter::printNow(*seiten(QStringLiteral("Kontoauszug"), 1), queue, &fehler); }, "Kontoauszug"},
        {[&] { return engine.print(QString::fromUtf8(ohneTitel.toJson()), &fehler); }, "Mieterliste nach Haus"},
        {[&] { return ReportPrinter::printNow(*namenlos, queue, &fehler); }, "Bericht"},
    };
    for (const auto& [drucken, name] : faelle) {
        SCOPED_TRACE(name);
        // The cases share one queue, so the count grows from 0 to 1 to 2, and the newest job is
        // the last in the list.
        const int vorher = int(CupsTestServer::auftraege(queue).size());
        ASSERT_TRUE(drucken()) << fehler.toStdString();
        const QStringList jobs = CupsTestServer::warteAufAuftraege(queue, vorher);
        ASSERT_EQ(jobs.size(), vorher + 1);
        EXPECT_EQ(CupsTestServer::auftragsName(jobs.last()).toStdString(), name);
    }
}

TEST_F(ReportPrinterTest, AQueueThatRefusesJobsIsNamedAndNothingCountsAsPrinted)
{
    QString fehler;
    ASSERT_FALSE(CupsTestServer::neueWarteschlange(QStringLiteral("Vorrat"), false, &fehler).isEmpty()) << fehler.toStdString();
    ReportPrinter drucker;
    kovaro::test::ModalDriver fahrer;
    // One handler is for the single print, one for the run; both pick the queue that refuses jobs.
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogAufDrucker(d, CupsTestServer::abgelehnt()); });
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogAufDrucker(d, CupsTestServer::abgelehnt()); });
    EXPECT_FALSE(drucker.printPages(*seiten(QStringLiteral("Liste"), 1), &fehler));
    EXPECT_TRUE(fehler.contains(CupsTestServer::abgelehnt())) << fehler.toStdString();
    fehler.clear();
    // The dialog accepts this queue, so the run begins normally and the refusal comes with the
    // first page set.
    ASSERT_TRUE(drucker.beginRun());
    EXPECT_FALSE(drucker.printPages(*seiten(QStringLiteral("Anna"), 1), &fehler));
    EXPECT_TRUE(fehler.contains(CupsTestServer::abgelehnt())) << fehler.toStdString();
    // The second set fails without asking again; a new dialog would have no handler and be listed
    // as unexpected.
    EXPECT_FALSE(drucker.printPages(*seiten(QStringLiteral("Berta"), 1), &fehler)) << "the run stays failed";
    EXPECT_FALSE(drucker.finishRun(&fehler));
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
}

TEST_F(ReportPrinterTest, EveryComponentPreviewsInThePreviewWindowUnlessAHookRoutesItElsewhere)
{
    DatasetRegistry keine;
    ReportLayout layout = layoutOf({band(QStringLiteral("Titel"), BandType::Title, 10,
                                         {label(QStringLiteral("lblTitel"), QStringLiteral("Übersicht"), 0, 0, 100)})});
    layout.printIfEmpty = true;
    const QString text = QString::fromUtf8(layout.toJson());
    ReportEngine engine(keine);
    // A component with hooks of its own that leave the preview alone (the statements' component).
    engine.afterReportCreated = [](Report& report) { report.onBeforePrint = [] {}; };
    engine.kopf.ausgabe = AusgabeEMail;
    QString fehler;
    ASSERT_TRUE(engine.preview(text, &fehler)) << fehler.toStdString();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_GT(previews.front()->pageCount(), 0);
    // The output kind set in the engine's kopf arrives together with the pages, at the same
    // position in its own list.
    EXPECT_EQ(previewAusgaben.front(), AusgabeEMail);

    // A hook may send it elsewhere (the designer's own preview).
    int eigene = 0;
    engine.afterReportCreated = [&](Report& report) { report.onPreview = [&](std::shared_ptr<PageSet>) { ++eigene; }; };
    ASSERT_TRUE(engine.preview(text, &fehler));
    EXPECT_EQ(eigene, 1);
    // Still one entry: a hook of its own replaces the preview window and does not run in addition
    // to it.
    EXPECT_EQ(previews.size(), 1u);

    // Without a preview window nothing pretends to show.
    setPreviewHandler(nullptr);
    engine.afterReportCreated = nullptr;
    EXPECT_FALSE(engine.preview(text, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Für diesen Bericht ist keine Vorschau eingerichtet."));
}

} // namespace
} // namespace kovaro::reports::test
