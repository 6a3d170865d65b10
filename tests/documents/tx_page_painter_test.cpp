/*
 * Checks how a document is split into pages and painted to images, pictures and PDF files. The
 * tests build a document, hand it to a TxPagePainter and look at the page count, at pixels in
 * chosen rectangles, or at the text that pdftotext reads back from the saved PDF. After the
 * document changes, a new painter is made for it. The PDF tests need the pdftotext and pdftoppm
 * programs and write into a folder below the test work directory.
 */
#include "documents/tx_page_painter.h"
#include "sample_letter.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

/// The text pdftotext reads from one page of a PDF file.
QString pdfPageText(const QString& file, int page)
{
    QProcess p;
    // Giving the same number for first and last page limits the output to that page; the final "-"
    // sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), file, QStringLiteral("-")});
    // The outcome is not reported: if the program does not start, the text is empty. A check that
    // some word is absent therefore counts only beside one that finds a word on the same page.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString outFolder()
{
    const QString dir = test::workDir() + QStringLiteral("/documents");
    // Creates missing parent folders too and succeeds if the folder is already there, so tests may
    // call this in any order.
    QDir().mkpath(dir);
    return dir;
}

// Replaces the whole content of the part, including text set earlier.
void setText(TxPart& part, const QString& text)
{
    part.document().setPlainText(text);
}

/// Main text of two pages (a page break before the second paragraph).
TxDocument twoPages()
{
    TxDocument doc;
    QTextCursor c(&doc.Body().document());
    c.insertText(QStringLiteral("Seite eins"));
    QTextBlockFormat br;
    br.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(br);
    c.insertText(QStringLiteral("Seite zwei"));
    return doc;
}

TEST(TxPagePainterTest, PagesFollowTheText)
{
    // Even an empty document has one page.
    EXPECT_EQ(TxPagePainter(TxDocument()).CurrentPages(), 1);
    EXPECT_EQ(TxPagePainter(twoPages()).CurrentPages(), 2);

    TxDocument longer;
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    setText(longer.Body(), lines.join(u'\n'));
    const int pages = TxPagePainter(longer).CurrentPages();
    // A range, because the lines that fit on a page depend on the fonts installed: 150 lines on 5
    // pages are 30 a page, on 3 pages 50.
    EXPECT_GE(pages, 3);
    EXPECT_LE(pages, 5);
    // A header and a footer take room from the main text.
    longer.SetHeaderFooter(txHeader | txFooter);
    setText(*longer.Part(txHeader), lines.mid(0, 20).join(u'\n'));
    setText(*longer.Part(txFooter), lines.mid(0, 20).join(u'\n'));
    EXPECT_GT(TxPagePainter(longer).CurrentPages(), pages);

    // The painter outlives the temporary document it is made from, so it must have taken over what
    // it needs in its constructor.
    TxPagePainter painter(twoPages());
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    // Pages count from 1. Numbers outside 1 to 2 return false here; the tiny image does not
    // matter, as only the return value is checked.
    EXPECT_FALSE(painter.PaintPage(p, 0));
    EXPECT_FALSE(painter.PaintPage(p, 3));
    EXPECT_TRUE(painter.PaintPage(p, 2));
}

TEST(TxPagePainterTest, HeadersAndFooterOnTheirPages)
{
    TxDocument doc = twoPages();
    // Set before the parts are fetched, as the pointers from Part() are dereferenced without a
    // check.
    doc.SetHeaderFooter(txHeader | txFirstHeader | txFooter);
    setText(*doc.Part(txFirstHeader), QStringLiteral("Briefkopf"));
    setText(*doc.Part(txHeader), QStringLiteral("Folgekopf"));
    setText(*doc.Part(txFooter), QStringLiteral("Fusszeile"));
    const QString pdf = outFolder() + QStringLiteral("/kopfzeilen.pdf");
    ASSERT_TRUE(TxPagePainter(doc).SavePdf(pdf));

    const QString one = pdfPageText(pdf, 1);
    const QString two = pdfPageText(pdf, 2);
    EXPECT_TRUE(one.contains(QStringLiteral("Briefkopf"))) << one.toStdString();
    EXPECT_FALSE(one.contains(QStringLiteral("Folgekopf")));
    EXPECT_TRUE(one.contains(QStringLiteral("Seite eins")));
    EXPECT_TRUE(one.contains(QStringLiteral("Fusszeile")));
    EXPECT_TRUE(two.contains(QStringLiteral("Folgekopf"))) << two.toStdString();
    EXPECT_FALSE(two.contains(QStringLiteral("Briefkopf")));
    EXPECT_TRUE(two.contains(QStringLiteral("Seite zwei")));
    EXPECT_FALSE(two.contains(QStringLiteral("Seite eins")));
    EXPECT_TRUE(two.contains(QStringLiteral("Fusszeile")));

    // Without a first-page header the header stands on page 1 too.
    doc.SetHeaderFooter(txHeader | txFooter);
    // Writes over the same file with a new painter, so the text read next reflects the changed
    // flags.
    ASSERT_TRUE(TxPagePainter(doc).SavePdf(pdf));
    EXPECT_TRUE(pdfPageText(pdf, 1).contains(QStringLiteral("Folgekopf")));
}

/// Whether a rectangle of the image holds anything but white.
bool inked(const QImage& img, const QRect& r)
{
    // QRect's bottom() and right() belong to the rectangle, hence <=. The rectangle has to lie
    // inside the image, since pixels outside it have no colour to compare.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) != Qt::white)
                return true;
    return false;
}

TEST(TxPagePainterTest, PageIsPaintedInsideItsMarginsAtAnyResolution)
{
    TxDocument doc = twoPages();
    doc.SetHeaderFooter(txFooter);
    setText(*doc.Part(txFooter), QStringLiteral("Fusszeile"));
    const TxPagePainter painter(doc);
    const QImage img = painter.RenderPage(1, 96);
    ASSERT_EQ(img.size(), QSize(794, 1123)); // A4 at 96 dpi
    // The exact value is 75.6; integer division cuts it to 75. The margin checks stop at column
    // and row 73, which leaves a little room for smoothed glyph edges.
    const int margin = 1134 * 96 / 1440;       // 75 pixels
    EXPECT_FALSE(inked(img, QRect(0, 0, margin - 1, img.height())));       // left margin
    EXPECT_FALSE(inked(img, QRect(0, 0, img.width(), margin - 1)));        // top margin
    EXPECT_TRUE(inked(img, QRect(margin, margin, 200, 40)));               // "Seite eins"
    // The footer rests on the bottom margin: these are rows 1018 to 1047 of 1123.
    EXPECT_TRUE(inked(img, QRect(margin, 1123 - margin - 30, 200, 30)));   // the footer
    EXPECT_FALSE(inked(img, QRect(margin, 300, 600, 600)));                // nothing in between

    // Indents are measured in twips on the page as well: one inch of left indent is 96 pixels.
    TxDocument indented;
    QTextBlockFormat f;
    SetIndentL(f, 1440);
    // Formats the still empty first paragraph; the text inserted next takes on its indent.
    QTextCursor(&indented.Body().document()).setBlockFormat(f);
    indented.Body().InsertText(0, QStringLiteral("Eingerückt"));
    const QImage ind = TxPagePainter(indented).RenderPage(1, 96);
    // Text should begin at about 75 + 96 = 171, so columns 0 to 168 must stay white.
    EXPECT_FALSE(inked(ind, QRect(0, 0, margin + 94, ind.height())));
    EXPECT_TRUE(inked(ind, QRect(margin + 96, margin, 100, 30)));

    // Twice the resolution gives the same page at twice the size; a picture records it too.
    const QImage big = painter.RenderPage(2, 192);
    // The height is 2245 and not 2 * 1123 = 2246: the size is worked out from the paper at the
    // wanted resolution, not by doubling the rounded one.
    EXPECT_EQ(big.size(), QSize(1588, 2245));
    EXPECT_TRUE(inked(big, QRect(2 * margin, 2 * margin, 400, 80)));
    QPicture picture;
    QPainter p(&picture);
    EXPECT_TRUE(painter.PaintPage(p, 1, 0.5));
    // Ends the recording, so the picture's data is complete before its size is read.
    p.end();
    EXPECT_GT(picture.size(), 0u);
}

TEST(TxPagePainterTest, SampleLetterAsPdfAndPictures)
{
    const TxDocument letter = test::sampleLetter();
    const TxPagePainter painter(letter);
    // The checks of page 2 below make sense only with exactly two pages.
    ASSERT_EQ(painter.CurrentPages(), 2);
    const QString pdf = outFolder() + QStringLiteral("/musterbrief.pdf");
    // Removes the result of an earlier run, so the checks below cannot read an old file.
    QFile::remove(pdf);
    ASSERT_TRUE(painter.SavePdf(pdf));
    const QString one = pdfPageText(pdf, 1);
    EXPECT_TRUE(one.contains(QStringLiteral("Hausverwaltung Sonnenhof GmbH")));
    // Guillemets and umlauts show that characters outside ASCII come back from the PDF as text.
    EXPECT_TRUE(one.contains(QStringLiteral("«Name»")));
    EXPECT_TRUE(one.contains(QStringLiteral("Müllabfuhr")));
    EXPECT_TRUE(one.contains(QStringLiteral("«Verwalter»")));
    const QString two = pdfPageText(pdf, 2);
    EXPECT_TRUE(two.contains(QStringLiteral("Zahlungsplan")));
    EXPECT_TRUE(two.contains(QStringLiteral("Schreiben an «Name» – Fortsetzung")));
    EXPECT_FALSE(two.contains(QStringLiteral("Müllabfuhr")));

    // Pictures for the eye: pdftoppm's view of the PDF and our own rendering.
    QProcess ppm;
    // The last argument is only a prefix: pdftoppm adds the page number and the extension, which
    // gives musterbrief-1.png.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                           outFolder() + QStringLiteral("/musterbrief")});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    // Checked besides the file itself, because a picture from an earlier run may still be in the
    // folder.
    EXPECT_EQ(ppm.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(outFolder() + QStringLiteral("/musterbrief-1.png")));
    EXPECT_TRUE(painter.RenderPage(1, 96).save(outFolder() + QStringLiteral("/musterbrief_seite1.png")));

    // The plain text holds the field texts and leaves the pictures out.
    const QString plain = letter.PlainText();
    // Fields appear with their visible text, and paragraphs are separated by a line feed.
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Herrn «Name»\n«Straße»\n")));
    // Qt keeps an inline picture in the text as this character, so it has to be filtered out.
    EXPECT_FALSE(plain.contains(QChar::ObjectReplacementCharacter));
}

} // namespace
} // namespace kovaro
