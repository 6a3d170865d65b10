// The stored layout format, the report component's hooks, and the ways out: PDF, page file, printer.
#include "report_builders.h"

#include "foundation/datasets/memory_dataset.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "reports/text_metrics.h"
#include "reports/ui/report_printer.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::reports {
namespace {

using db::Decimal;
using namespace kovaro::reports::test;

/// A payment overview as a caller fills it: captions set by name, rows in a memory table.
ReportLayout overviewLayout()
{
    ReportElement betrag = field("dbBetrag", "ZahlUebersicht", "BETRAG", 120, 0, 40, "#,##0.00 €", Qt::AlignRight);
    ReportBand detail = band("BAND2", BandType::Detail, 5,
                             {field("dbDatum", "ZahlUebersicht", "DATUM", 0, 0, 25, "dd.mm.yyyy"),
                              field("dbText", "ZahlUebersicht", "TEXT", 28, 0, 90), betrag});
    // Binding the band to the dataset is what repeats it per row. At 5 mm a row, 3 rows fit on one
    // page, while 70 rows need 350 mm and cannot fit on a page 297 mm high.
    detail.dataset = QStringLiteral("ZahlUebersicht");
    ReportElement line = label("Linie", QString(), 0, 9, 180, 1);
    line.type = ElementType::Line;
    line.penWidth = 0.3;
    ReportElement box = label("Rahmen", QString(), 0, 0, 190, 14);
    box.type = ElementType::Rectangle;
    box.fill = QColor(235, 235, 235);
    box.penWidth = 0;
    ReportElement titel = label("Titel", "Zahlungsübersicht", 2, 1, 150, 7);
    titel.font = ReportFont{QStringLiteral("DejaVu Sans"), 14, true};
    // PAGECOUNT is known only once the last page has been laid out, so this footer also shows that
    // the total reaches the earlier pages.
    ReportElement seite = expression("Seite", "'Seite ' + STR(PAGENUMBER) + ' von ' + STR(PAGECOUNT)", 130, 2, 60);
    seite.alignment = Qt::AlignRight;
    ReportLayout layout = layoutOf({
        band("PH", BandType::PageHeader, 16, {box, titel, label("Haus", "Haus", 2, 8, 150)}),
        band("CH", BandType::ColumnHeader, 10, {label("l1", "Datum", 0, 2, 25), label("l2", "Text", 28, 2, 90), line}),
        detail,
        band("SUM", BandType::Summary, 10,
             {label("ERG1", "ERG1", 0, 2, 100),
              expression("Summe", "SUM(ZahlUebersicht.BETRAG)", 120, 2, 40, "#,##0.00 €")}),
        band("PF", BandType::PageFooter, 8, {seite}),
    });
    layout.title = QStringLiteral("Zahlungsübersicht");
    // The sum has the same left edge and width as dbBetrag (120 + 40), so with right alignment
    // both amounts end at 160 and stand under each other.
    layout.element(QStringLiteral("Summe"))->alignment = Qt::AlignRight;
    return layout;
}

/// A picture element "Logo" holding a plain PNG.
ReportElement pictureOf(QSize size, QColor colour, const QRectF& geometry)
{
    // An empty label supplies name and geometry; changing the type afterwards turns it into a
    // picture.
    ReportElement picture = label("Logo", QString(), geometry.left(), geometry.top(), geometry.width(), geometry.height());
    picture.type = ElementType::Picture;
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // The buffer writes straight into the element's own byte array, so the encoded PNG is already
    // in place when save returns.
    QBuffer buffer(&picture.image);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return picture;
}

/// The payment overview's rows, registered as the caller does.
class OverviewData : public ::testing::Test
{
protected:
    // Row i is dated i days after 1 January 2024 and amounts to 1234.50 plus i cents, so row 1
    // reads 02.01.2024 and 1.234,51. The expected lines and sums in the tests below depend on this
    // formula.
    void fill(int count)
    {
        rows = MemoryDataset({"DATUM", "TEXT", "BETRAG"});
        for (int i = 1; i <= count; ++i)
            rows.appendRow({QDate(2024, 1, 1).addDays(i), QStringLiteral("Miete Wohnung %1 – Überweisung").arg(i),
                            Decimal{int64_t(123450 + i), 2}});
        registry.add(QStringLiteral("ZahlUebersicht"), &rows);
    }

    // Declared before the registry, which is given its address, so that it is destroyed after the
    // registry.
    MemoryDataset rows;
    DatasetRegistry registry;
};
using ReportComponent = OverviewData;
using ReportOutput = OverviewData;

// Writing the layout, reading it back and writing it again must give the same bytes, which catches
// whatever the reader drops or changes. The single checks after that look at values in the reread
// layout itself, because a value missing from both texts would go unnoticed in the comparison.
TEST(ReportLayoutFormat, RoundTripKeepsEverythingAndWritesUtf8Literally)
{
    ReportLayout layout = overviewLayout();
    layout.page.orientation = QPageLayout::Landscape;
    layout.page.columns = 2;
    // Index 2 is the detail band, after page header and column header.
    layout.bands[2].mayStretch = true;
    const ReportElement picture = pictureOf(QSize(4, 2), Qt::red, QRectF(150, 0, 30, 10));
    layout.bands[0].elements.push_back(picture);
    const QByteArray json = layout.toJson();

    EXPECT_TRUE(json.contains("\"mask\": \"#,##0.00 €\"")) << "a text replacement finds the currency";
    EXPECT_TRUE(json.contains("Zahlungsübersicht"));
    QString error;
    const auto again = ReportLayout::fromJson(json, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->toJson(), json);
    // Landscape swaps the sides of the default 210 x 297 page.
    EXPECT_EQ(again->page.orientedSize(), QSizeF(297, 210));
    EXPECT_EQ(again->element(QStringLiteral("logo"))->image, picture.image);
    EXPECT_EQ(again->element(QStringLiteral("TITEL"))->font.size, 14);
    EXPECT_EQ(again->element(QStringLiteral("Haus"))->font.family, QStringLiteral("DejaVu Sans"));

    // The currency change of the stored layouts is a plain text replacement.
    const QByteArray swiss = QString::fromUtf8(json).replace(QStringLiteral("#,##0.00 €"), QStringLiteral("#,##0.00 sFr")).toUtf8();
    // The mask occurs at dbBetrag and at Summe, and the replacement changes both without parsing
    // the layout. Reading the result back shows that the text is still a valid layout afterwards.
    EXPECT_EQ(ReportLayout::fromJson(swiss)->element(QStringLiteral("dbBetrag"))->mask, QStringLiteral("#,##0.00 sFr"));
}

TEST(ReportLayoutFormat, DefaultsAndFaultyTexts)
{
    // Only the format marker, one band and one named element are given; font, page and
    // printIfEmpty have to come from the defaults.
    const auto minimal = ReportLayout::fromJson(R"({"format": "kovaro-report", "bands": [
        {"name": "B", "type": "detail", "elements": [{"name": "L", "text": "x"}]}]})");
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->font.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(minimal->element(QStringLiteral("L"))->font.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(minimal->page.orientedSize(), QSizeF(210, 297));
    EXPECT_TRUE(minimal->printIfEmpty);

    QString error;
    // Three stages of refusal follow: a text that is not JSON, JSON with a foreign format marker,
    // and the right format with an unknown band type. The last is refused as a whole, and the
    // message names the type instead of the band being silently left out.
    EXPECT_FALSE(ReportLayout::fromJson("object TQRPReport", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ReportLayout::fromJson(R"({"format": "something"})", &error));
    EXPECT_FALSE(ReportLayout::fromJson(R"({"format": "kovaro-report", "bands": [{"type": "banner"}]})", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("banner")));
}

// The setters report through their result whether the name was found. A caller can therefore set
// captions that a given layout may not contain and simply ignore the false.
TEST(ReportLayoutFormat, NamesAreFoundWithoutRegardToCaseAndMissingOnesIgnored)
{
    ReportLayout layout = overviewLayout();
    EXPECT_TRUE(layout.hasElement(QStringLiteral("erg1")));
    EXPECT_TRUE(layout.hasBand(QStringLiteral("band2")));
    EXPECT_FALSE(layout.hasElement(QStringLiteral("ERG7")));
    EXPECT_TRUE(layout.setCaption(QStringLiteral("Erg1"), QStringLiteral("Noch zu zahlen:")));
    EXPECT_FALSE(layout.setCaption(QStringLiteral("ERG7"), QStringLiteral("x")));
    EXPECT_TRUE(layout.setDataField(QStringLiteral("DBDATUM"), QStringLiteral("WDATUM")));
    // Changing the field leaves the dataset binding as it was.
    EXPECT_EQ(layout.element(QStringLiteral("dbDatum"))->dataset, QStringLiteral("ZahlUebersicht"));
    EXPECT_TRUE(layout.setMask(QStringLiteral("dbbetrag"), QStringLiteral("#,##0.000")));
    EXPECT_TRUE(layout.setExpression(QStringLiteral("summe"), QStringLiteral("COUNT()")));
    EXPECT_TRUE(layout.setEnabled(QStringLiteral("Linie"), false));
    // The same call serves elements and bands: Linie is an element, ch a band, and a name that is
    // neither gives false.
    EXPECT_TRUE(layout.setEnabled(QStringLiteral("ch"), false));
    EXPECT_FALSE(layout.setEnabled(QStringLiteral("HDBUCHBAND"), false));
    EXPECT_FALSE(layout.setBeforePrint(QStringLiteral("HDBUCHBAND"), [](ReportBand&, bool&) {}));
    EXPECT_EQ(layout.element(QStringLiteral("ERG1"))->text, QStringLiteral("Noch zu zahlen:"));
    EXPECT_EQ(layout.element(QStringLiteral("dbDatum"))->field, QStringLiteral("WDATUM"));
    EXPECT_FALSE(layout.element(QStringLiteral("linie"))->enabled);
    EXPECT_FALSE(layout.band(QStringLiteral("CH"))->enabled);
}

// Stands in for a printer and notes the page count of each job, so a test sees from one list both
// how many jobs came and how long they were.
class CountingTarget : public PrintTarget
{
public:
    bool printPages(const PageSet& pages, QString*) override
    {
        printed.push_back(pages.pageCount());
        return true;
    }
    std::vector<int> printed;
};

TEST_F(ReportComponent, HooksPreviewAndPrintNow)
{
    fill(3);
    ReportEngine engine(registry);
    std::vector<std::shared_ptr<PageSet>> previews;
    // Runs on the layout read from the text, before pages are made from it, so the changed caption
    // shows up in the finished page set checked below.
    engine.afterLayoutLoaded = [](ReportLayout& layout) {
        layout.setCaption(QStringLiteral("Haus"), QStringLiteral("Haus: 001 Musterstraße 1"));
        layout.setCaption(QStringLiteral("GELD"), QStringLiteral("Alle Beträge in €")); // not in this layout
    };
    engine.afterReportCreated = [&](Report& report) {
        // The hook takes over the shared pointer, which keeps the pages alive after the report
        // that made them is gone.
        report.onPreview = [&](std::shared_ptr<PageSet> pages) { previews.push_back(std::move(pages)); };
    };
    const QString text = QString::fromUtf8(overviewLayout().toJson());

    QString error;
    // Printing needs a target set beforehand; without one it fails with a message meant for the
    // user.
    EXPECT_FALSE(engine.print(text, &error)) << "no printer yet";
    EXPECT_EQ(error, QStringLiteral("Es ist kein Drucker eingerichtet."));
    CountingTarget printer;
    engine.setPrintTarget(&printer);
    ASSERT_TRUE(engine.print(text, &error));
    // One entry of 1 means a single job of one page, which the three rows of fill(3) fit on.
    EXPECT_EQ(printer.printed, std::vector<int>{1});
    EXPECT_TRUE(previews.empty()) << "printing at once shows no preview";

    ASSERT_TRUE(engine.preview(text, &error));
    ASSERT_TRUE(engine.preview(text, &error));
    ASSERT_EQ(previews.size(), 2u) << "each preview owns its page set";
    EXPECT_NE(previews[0], previews[1]);
    EXPECT_TRUE(allLines(*previews[0]).contains(QStringLiteral("Haus: 001 Musterstraße 1")));

    // A text that is no layout is refused with a message before a preview is shown.
    EXPECT_FALSE(engine.preview(QStringLiteral("kein Bericht"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Without the hook the reports get no onPreview, and preview reports failure instead of
    // success with nothing shown.
    engine.afterReportCreated = nullptr;
    EXPECT_FALSE(engine.preview(text, &error));
}

// Checks the written file through its extracted text. The patterns are anchored at both ends of a
// line, so the cells of a row must come out on one common line, in column order and with nothing
// else beside them.
TEST_F(ReportOutput, PdfHoldsTheExpectedLines)
{
    fill(70);
    ReportLayout layout = overviewLayout();
    layout.setCaption(QStringLiteral("Haus"), QStringLiteral("Haus: 001 Musterstraße 1, 12345 Köln"));
    layout.setCaption(QStringLiteral("ERG1"), QStringLiteral("Noch zu zahlen:"));
    Report report(std::move(layout), registry);
    const auto pages = report.prepare();
    // 70 rows of 5 mm make 350 mm, more than one page holds, which gives the page footer two
    // numbers to show.
    ASSERT_EQ(pages->pageCount(), 2);

    // The six X are replaced by a unique ending, and the directory with its files goes away when
    // the object leaves scope.
    QTemporaryDir dir(kovaro::test::workDir() + QStringLiteral("/pdfXXXXXX"));
    const QString pdf = dir.filePath(QStringLiteral("zahlungsuebersicht.pdf"));
    QString error;
    ASSERT_TRUE(PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
    const QString text = pdfText(pdf);
    const QStringList lines = text.split(u'\n');
    auto hasLine = [&](const QRegularExpression& re) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return re.match(l).hasMatch(); });
    };
    EXPECT_TRUE(text.contains(QStringLiteral("Zahlungsübersicht")));
    EXPECT_TRUE(text.contains(QStringLiteral("Haus: 001 Musterstraße 1, 12345 Köln")));
    EXPECT_TRUE(hasLine(QRegularExpression(QStringLiteral("^\\s*Datum\\s+Text\\s*$"))));
    EXPECT_TRUE(hasLine(QRegularExpression(QStringLiteral("^\\s*02\\.01\\.2024\\s+Miete Wohnung 1 – Überweisung\\s+1\\.234,51 €\\s*$"))));
    // The 70 amounts are 70 x 1234.50 = 86415.00 plus 1 + 2 + ... + 70 = 2485 cents, together
    // 86439.85.
    EXPECT_TRUE(hasLine(QRegularExpression(QStringLiteral("^\\s*Noch zu zahlen:\\s+86\\.439,85 €\\s*$"))));
    EXPECT_TRUE(hasLine(QRegularExpression(QStringLiteral("^\\s*Seite 1 von 2\\s*$"))));
    EXPECT_TRUE(hasLine(QRegularExpression(QStringLiteral("^\\s*Seite 2 von 2\\s*$"))));
    // The extracted text closes a page with a form feed, so their number is the page count.
    EXPECT_EQ(text.count(QStringLiteral("\f")), 2) << "two pages";

    // The picture of a page for the preview.
    const QImage image = PageRenderer::renderImage(*pages, 0, 72);
    // At 72 dpi a pixel is a point: 210 / 25.4 x 72 = 595.3 and 297 / 25.4 x 72 = 841.9, rounded
    // to 595 x 842.
    EXPECT_EQ(image.size(), QSize(595, 842));
    // Size and format are taken from the rendered image, so that the comparison can differ only
    // through what was drawn.
    QImage blank(image.size(), image.format());
    blank.fill(Qt::white);
    EXPECT_NE(image, blank);
}

TEST_F(ReportOutput, PdfAlignsTheSameTextInEachFontToItsOwnWidthOnEveryPage)
{
    // The same amount right-aligned in a small and in a large bold font, in both orders, on two
    // pages: each must end at the box's right edge (100 mm), measured in its own font.
    const QString betrag = QStringLiteral("1.234,56");
    auto text = [&](double top, const ReportFont& font) {
        PageItem item;
        item.kind = PageItem::Kind::Text;
        // Left 10 plus width 90 puts the right edge at 100 mm, the value the word positions are
        // measured against.
        item.rect = QRectF(10, top, 90, 8);
        item.lines = {betrag};
        item.font = font;
        item.alignment = Qt::AlignRight;
        item.ascent = 5;
        item.lineHeight = 6;
        return item;
    };
    const ReportFont klein{QStringLiteral("DejaVu Sans"), 8};
    const ReportFont gross{QStringLiteral("DejaVu Sans"), 14, true};
    PageSet pages;
    pages.pages.resize(2);
    // The fonts alternate and the second page starts with the other one. A width remembered for
    // the text alone, without its font, would shift the amount that follows a change of font or
    // page.
    pages.pages[0].items = {text(20, klein), text(40, gross), text(60, klein)};
    pages.pages[1].items = {text(20, gross), text(40, klein), text(60, gross)};

    QTemporaryDir dir(kovaro::test::workDir() + QStringLiteral("/pdfXXXXXX"));
    const QString pdf = dir.filePath(QStringLiteral("ausrichtung.pdf"));
    QString error;
    ASSERT_TRUE(PageRenderer::writePdf(pages, pdf, &error)) << error.toStdString();
    QProcess p;
    // With -bbox pdftotext writes one word element per word with its box in points, measured from
    // the left page edge. The program must be installed, otherwise waitForFinished fails the test.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<double> enden, breiten;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        // Skips other words, so that the indexes below count only the amounts, in page order and
        // from top to bottom.
        if (w.captured(3) != betrag)
            continue;
        enden << w.captured(2).toDouble();
        breiten << w.captured(2).toDouble() - w.captured(1).toDouble();
    }
    ASSERT_EQ(enden.size(), 6);
    // 100 mm in points is 283.5; the tolerance of 1 point below is about 0.35 mm.
    const double rechts = 100 / 25.4 * 72;
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(enden[i], rechts, 1.0) << "word " << i;
    // The six widths run small, large, small, large, small, large. 14 to 8 points alone gives a
    // factor of 1.75, so 1.5 separates the two sizes with room to spare. Index 1 against 0 checks
    // the first page, 3 against 4 the second.
    EXPECT_GT(breiten[1], breiten[0] * 1.5) << "the large font is measured in its own size";
    EXPECT_GT(breiten[3], breiten[4] * 1.5);
}

/// The text runs ("BT ... ET") of every page of a PDF, fonts unnamed.
QStringList pdfTextRuns(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    QStringList runs;
    // A run spans several lines, so the dot must match line breaks too, and the lazy quantifier
    // ends it at the first ET instead of the last one in the stream.
    const QRegularExpression run(QStringLiteral("BT\\n.*?ET\\n"), QRegularExpression::DotMatchesEverythingOption);
    // Two documents may number the same font differently; replacing the number leaves positions
    // and glyph codes to compare.
    const QRegularExpression fontName(QStringLiteral("/F\\d+ "));
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        // Searching back to the nearest " obj" finds the start of the object, so the part up to
        // the stream is its dictionary. Streams not marked FlateDecode are passed over.
        const qsizetype dictionary = pdf.lastIndexOf(" obj", at);
        if (!pdf.mid(dictionary, at - dictionary).contains("/FlateDecode")) {
            at = end;
            continue;
        }
        // The 7 is the length of "stream\n", which leaves just the compressed bytes.
        QByteArray zipped = pdf.mid(at + 7, end - at - 7);
        // qUncompress expects four bytes with the expected size, high byte first, ahead of the
        // zlib data, and a PDF stream has none. 01000000 stands for 16 MiB.
        zipped.prepend(QByteArray::fromHex("01000000")); // a size hint for qUncompress, which grows past it
        // Latin-1 maps each byte to one character, so binary glyph codes are not altered by
        // decoding.
        const QString content = QString::fromLatin1(qUncompress(zipped));
        for (auto m = run.globalMatch(content); m.hasNext();)
            runs << m.next().captured(0).replace(fontName, QStringLiteral("/F "));
        at = end;
    }
    return runs;
}

TEST_F(ReportOutput, PdfPlacesEveryGlyphAsShapedText)
{
    // Figures and dates are drawn without shaping, kerned words ("Konto", "Te") and ligatures
    // shaped: either way each glyph must sit where drawing the shaped text puts it.
    const QStringList texte{QStringLiteral("1.234,56"), QStringLiteral("31.12.2024"), QStringLiteral("Konto 10000 Miete"),
                            QStringLiteral("Te"), QStringLiteral("Waffel fi ffl"), QStringLiteral("Tür Öl, 7."),
                            QStringLiteral("Seite 1 von 369"), QStringLiteral("-0,01 € / 4711")};
    const ReportFont fonts[] = {{QStringLiteral("DejaVu Sans"), 8}, {QStringLiteral("DejaVu Sans"), 14, true}};
    PageSet pages;
    pages.pages.resize(1);
    double top = 10;
    for (int round = 0; round < 2; ++round) // the second time from the painter's memory
        for (const ReportFont& font : fonts)
            for (const QString& t : texte) {
                PageItem item;
                // The fractions matter: 15.3 mm is 722.8 units at 1200 dpi, so the result agrees
                // with the reference only if both round alike.
                item.rect = QRectF(15.3, top, 150, 20);
                // The second line holds the text twice, so an error in the advance of a glyph adds
                // up over a longer run.
                item.lines = {t, t + t};
                item.font = font;
                item.ascent = 3.7;
                item.lineHeight = 5.1;
                pages.pages[0].items.push_back(item);
                top += 9;
            }
    QTemporaryDir dir(kovaro::test::workDir() + QStringLiteral("/pdfXXXXXX"));
    const QString pdf = dir.filePath(QStringLiteral("glyphen.pdf"));
    ASSERT_TRUE(PageRenderer::writePdf(pages, pdf));

    const QString referenz = dir.filePath(QStringLiteral("referenz.pdf"));
    {
        // Draws the same lines with plain drawText as the reference. Page layout and resolution
        // must match those of writePdf, because the runs are compared as text, coordinates
        // included. Painter and writer live in this block only, so the file is complete before it
        // is read.
        QPdfWriter writer(referenz);
        writer.setPageLayout(PageRenderer::pageLayoutOf(pages));
        writer.setResolution(1200);
        QPainter painter(&writer);
        // Converts millimetres to device units, 1200 / 25.4 = 47.24 per millimetre.
        const double scale = writer.logicalDpiX() / 25.4;
        for (const PageItem& item : pages.pages[0].items) {
            painter.setFont(item.font.toQFont());
            for (int i = 0; i < item.lines.size(); ++i)
                painter.drawText(QPointF(item.rect.left() * scale, (item.rect.top() + item.ascent + i * item.lineHeight) * scale),
                                 item.lines[i]);
        }
    }
    const QStringList runs = pdfTextRuns(pdf);
    // 2 rounds x 2 fonts x 2 lines x 8 texts are 64 runs. Checking the number first keeps two
    // empty lists from passing as equal, for instance when a file could not be read.
    ASSERT_EQ(runs.size(), 2 * 2 * 2 * texte.size());
    EXPECT_EQ(runs, pdfTextRuns(referenz));
}

TEST_F(ReportOutput, NativePageFileRoundTrip)
{
    fill(5);
    ReportLayout layout = overviewLayout();
    layout.bands[0].elements.push_back(pictureOf(QSize(8, 8), Qt::blue, QRectF(170, 1, 15, 10)));
    const auto pages = Report(std::move(layout), registry).prepare();

    QTemporaryDir dir(kovaro::test::workDir() + QStringLiteral("/qrpXXXXXX"));
    const QString file = dir.filePath(QStringLiteral("bericht.qrp"));
    ASSERT_TRUE(pages->save(file));
    PageSet loaded;
    QString error;
    ASSERT_TRUE(PageSet::load(file, loaded, &error)) << error.toStdString();
    EXPECT_EQ(loaded.title, pages->title);
    EXPECT_EQ(allLines(loaded), allLines(*pages));
    // The images also cover what the text lines leave out: boxes, rules, fills, fonts and the blue
    // picture.
    EXPECT_EQ(PageRenderer::renderImage(loaded, 0, 50), PageRenderer::renderImage(*pages, 0, 50));

    QFile broken(dir.filePath(QStringLiteral("kaputt.qrp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a page file");
    broken.close();
    // Loads into the page set that already holds the good file, so the last check can tell whether
    // a refused file has touched it.
    EXPECT_FALSE(PageSet::load(broken.fileName(), loaded, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("keine Seitendatei")));
    EXPECT_EQ(allLines(loaded), allLines(*pages)) << "a failed load leaves the page set alone";
}

TEST_F(ReportOutput, PrinterPrintsEveryPageOrTheChosenRange)
{
    fill(70);
    const auto pages = Report(overviewLayout(), registry).prepare();
    QTemporaryDir dir(kovaro::test::workDir() + QStringLiteral("/printXXXXXX"));

    // A printer set to PDF output with a file name needs neither a queue nor a dialog, which lets
    // the static printPages run unattended.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("alle.pdf")));
    ASSERT_TRUE(ReportPrinter::printPages(*pages, printer));
    EXPECT_TRUE(pdfText(printer.outputFileName()).contains(QStringLiteral("Seite 2 von 2")));

    QPrinter second(QPrinter::HighResolution);
    second.setOutputFormat(QPrinter::PdfFormat);
    second.setOutputFileName(dir.filePath(QStringLiteral("seite2.pdf")));
    // The range applies only with PageRange set; from 2 to 2 selects a single page.
    second.setPrintRange(QPrinter::PageRange);
    second.setFromTo(2, 2);
    ASSERT_TRUE(ReportPrinter::printPages(*pages, second));
    const QString text = pdfText(second.outputFileName());
    // The footer still says 2 of 2 although the file holds one page, because the page texts were
    // fixed by prepare and the range merely selects among finished pages.
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 2 von 2")));
    EXPECT_FALSE(text.contains(QStringLiteral("Seite 1 von 2")));
}

// The preview draws a page at the screen's resolution times the zoom. A letter's intro, broken by
// the layout, ran past the margin at 60 % (and was cut at its box) while it ended inside at 126 %.
TEST(ReportPicture, EachLineEndsWhereTheLayoutEndsItAtEveryZoom)
{
    const ReportFont font{QStringLiteral("DejaVu Sans"), 10};
    const QString intro = QStringLiteral("nachfolgend erhalten Sie die Abrechnung der Heiz-, Warmwasser- und Kaltwasserkosten "
                                         "für den oben genannten Zeitraum. Die Kosten wurden nach den Verteilerschlüsseln "
                                         "des Hauses und Ihrem Nutzungszeitraum verteilt.");
    const double boxWidth = 170;
    const TextBlock block = TextMetrics::instance().layout(font, intro, boxWidth, true, true);
    // The first line must be one that the wrapping ended, not the end of the whole text, or its
    // length would say nothing about the break.
    ASSERT_GE(block.lines.size(), 2);
    PageSet pages;
    PageItem text;
    text.rect = QRectF(20, 20, boxWidth, block.lineHeight * block.lines.size());
    text.lines = block.lines;
    text.font = font;
    text.lineHeight = block.lineHeight;
    text.ascent = block.ascent;
    pages.pages.push_back(ReportPage{{text}});

    // Where the first line's ink ends, in millimetres from the paper's edge.
    const auto inkEnd = [&](double dpi) {
        const QImage image = PageRenderer::renderImage(pages, 0, dpi);
        // Down to the baseline only: the next line's ascenders may share the last row of pixels.
        const double punkteProMm = image.dotsPerMeterX() / 1000.0;
        const int top = int(20 * punkteProMm), bottom = int((20 + block.ascent) * punkteProMm) - 1;
        // Goes from the right edge inwards, so the first dark pixel found is the end of the line.
        // Values from 160 up count as paper, which leaves out the pale rim of smoothed glyphs. x +
        // 1 is the right side of that pixel.
        for (int x = image.width() - 1; x >= 0; --x)
            for (int y = top; y <= bottom; ++y)
                if (qGray(image.pixel(x, y)) < 160)
                    return (x + 1) / punkteProMm;
        // No ink gives 0, far from the expected end, so a blank picture fails the comparison
        // below.
        return 0.0;
    };
    // The box starts at 20 mm, so the expected end is 20 plus the width measured without regard to
    // a screen resolution.
    const double laidOut = 20 + TextMetrics::instance().width(font, block.lines.front());
    for (const int zoom : {50, 60, 75, 100, 126, 150}) {
        SCOPED_TRACE(zoom);
        // 96 dpi is 100 %. At 60 % that is 57.6 dpi, or 2.27 pixels per millimetre, so a pixel
        // covers 0.44 mm and the tolerance of 0.8 mm is less than two pixels.
        const double end = inkEnd(96.0 * zoom / 100);
        EXPECT_LE(end, 20 + boxWidth + 0.3);
        EXPECT_NEAR(end, laidOut, 0.8) << "the line is as long as the layout made it";
    }
}

} // namespace
} // namespace kovaro::reports
