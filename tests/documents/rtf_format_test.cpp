/*
 * Checks the reading and writing of RTF by comparing the resulting documents with fixed
 * expectations. Round trips build a document in code, pass it through WriteRtf and ReadRtf and
 * inspect the fresh document that comes out; other tests feed the reader fixture files or short
 * RTF literals. The helpers find a paragraph or run by its visible text, so a check can name a
 * word instead of a position. Where sizes are held to limits, the result also goes through SaveTxm
 * and LoadTxm, because a document that was read must be storable too. Each test builds its own
 * documents, so their order does not matter.
 */
#include "documents/rtf_format.h"
#include "documents/txm_format.h"
#include "sample_letter.h"
#include "support/qt_printers.h"

#include <QBuffer>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

// Looks only at the direct children of the root frame, in order, so a table inside another table
// or inside a text frame is not found. The document is taken by non-const reference, which is why
// callers holding a const one cast it.
QTextTable* rtfFirstTable(QTextDocument& d)
{
    // Tables and plain text frames both appear among the child frames; the cast gives null for a
    // frame that is no table, and the loop moves on.
    for (QTextFrame* f : d.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

// Walks the blocks in document order, those inside table cells and frames included, and returns
// the first that begins with the text. Without a match the result is an invalid block, not a test
// failure, so the search text must be unique enough to hit the intended paragraph.
QTextBlock blockStarting(const QTextDocument& d, const QString& text)
{
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(text))
            return b;
    return {};
}

/// The character format of the first run whose text contains `text`.
QTextCharFormat formatOf(const QTextDocument& d, const QString& text)
{
    // The text must lie within a single run: a phrase whose format changes halfway is spread over
    // several fragments and is not found. With repeated words the earliest run decides.
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    // ADD_FAILURE marks the test as failed but does not stop it; the empty format returned lets
    // the remaining checks run.
    ADD_FAILURE() << "no run with " << text.toStdString();
    return {};
}

// Collects picture formats, not pixels, in document order. A header or footer has its own
// QTextDocument, so its pictures are not counted when the body is passed.
std::vector<QTextImageFormat> images(const QTextDocument& d)
{
    std::vector<QTextImageFormat> out;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out.push_back(it.fragment().charFormat().toImageFormat());
    return out;
}

QByteArray fixture(const char* name)
{
    // The directory macro is a string literal joined with the rest of the path at compile time, so
    // it must be defined by the build.
    QFile f(QStringLiteral(KOVARO_TEST_DATA_DIR "/documents/data/rtf/") + QLatin1String(name));
    // An ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // test is marked as failed and carries on with empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(RtfFormatTest, DocumentWithEveryFeatureRoundTrips)
{
    const TxDocument original = test::sampleLetter();
    const QByteArray rtf = WriteRtf(original);
    // Stops here if the output is not recognised as RTF, since reading it back would then tell
    // nothing.
    ASSERT_TRUE(IsRtf(rtf));

    TxDocument loaded;
    ReadRtf(loaded, rtf);
    // Written again it gives the same RTF: nothing was lost or changed on the way back.
    EXPECT_EQ(WriteRtf(loaded), rtf);
    // The casts give the braced list a single element type. The flag is printed on failure to show
    // which part differs.
    for (int flag : {int(txMainText), int(txHeader), int(txFirstHeader), int(txFooter)})
        EXPECT_EQ(loaded.Part(flag)->PlainText(), original.Part(flag)->PlainText()) << flag;

    // Page values are in twips, 1/1440 inch: 11906 by 16837 is A4. The sample sets only the left
    // and right margins, so the size was not chosen there.
    EXPECT_EQ(loaded.PageWidth, 11906);
    EXPECT_EQ(loaded.PageHeight, 16837);
    EXPECT_EQ(loaded.PageMarginL, 1418);
    EXPECT_EQ(loaded.PageMarginR, 1134);
    EXPECT_EQ(loaded.HeaderFooter(), txHeader | txFirstHeader | txFooter);

    // Fields come back with their kind, data and link target, in the header and footer as well.
    TxPart& body = loaded.Body();
    const std::vector<int> ids = body.FieldIds();
    // Must hold before the indexing below. The ids follow the text: the name, the street, then the
    // link.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(body.FieldText(ids[0]), QStringLiteral("«Name»"));
    EXPECT_EQ(body.FieldData(ids[0]), 4);
    EXPECT_EQ(body.FieldType(ids[0]), kTxFieldMerge);
    EXPECT_EQ(body.FieldText(ids[1]), QStringLiteral("«Straße»"));
    EXPECT_EQ(body.FieldData(ids[1]), 9);
    // Starting from 0 gives the first field of the group. The two merge fields before the link are
    // passed over, so the answer is the third id.
    EXPECT_EQ(body.FieldNext(0, kTxGroupLinks), ids[2]);
    EXPECT_EQ(body.FieldTypeData(ids[2]), QStringLiteral("https://portal.example.org/"));
    EXPECT_EQ(body.FieldEditAttr(ids[2]), kTxEditProtected);
    EXPECT_FALSE(body.FieldChangeable(ids[2]));
    // The range covers one character inside the first field, from offset 1 to 2 of its text, so
    // editing must be refused there.
    EXPECT_FALSE(body.EditAllowed(body.FieldStart(ids[0]) + 1, body.FieldStart(ids[0]) + 2));
    EXPECT_EQ(loaded.Part(txHeader)->FieldIds().size(), 1u);
    const TxPart& footer = *loaded.Part(txFooter);
    EXPECT_EQ(footer.FieldText(footer.FieldNext(0, kTxGroupAll)), QStringLiteral("«Verwalter»"));

    // Paragraph formats.
    QTextDocument& d = body.document();
    // The expected numbers are those set in sampleLetter, so a change to the sample has to be made
    // here as well.
    const QTextBlockFormat intro = blockStarting(d, QStringLiteral("Sehr geehrte")).blockFormat();
    EXPECT_EQ(IndentL(intro), 567);
    EXPECT_EQ(IndentT(intro), 283);
    EXPECT_EQ(LineSpacing(intro), 120);
    EXPECT_EQ(intro.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    const QTextBlockFormat title = blockStarting(d, QStringLiteral("Betriebskosten")).blockFormat();
    EXPECT_EQ(LineSpacing(title), 150);
    // The sample sets a top margin of 24 document units, and 360 twips come back: 15 twips to a
    // unit, as at 96 units per inch.
    EXPECT_EQ(formatToTwips(title.topMargin()), 360);
    EXPECT_TRUE(blockStarting(d, QStringLiteral("Zahlungsplan")).blockFormat().pageBreakPolicy() &
                QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(blockStarting(loaded.Part(txFirstHeader)->document(), QStringLiteral("Lindenstraße"))
                  .blockFormat()
                  .alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    // Character formats.
    EXPECT_EQ(formatOf(d, QStringLiteral("Betriebskosten")).fontWeight(), QFont::Bold);
    // This run stands between the raised and the lowered digit. A baseline of 0 shows that the
    // raised setting ended before it.
    EXPECT_EQ(BaseLine(formatOf(d, QStringLiteral("CO")).toCharFormat()), 0);
    const QTextCharFormat marked = formatOf(d, QStringLiteral("Bitte beachten"));
    EXPECT_TRUE(marked.fontItalic());
    EXPECT_EQ(marked.background().color(), QColor(0xff, 0xf1, 0x76));
    const QTextCharFormat struck = formatOf(d, QStringLiteral("Alte Angabe"));
    EXPECT_TRUE(struck.fontStrikeOut() && struck.fontUnderline());
    EXPECT_EQ(struck.foreground().color(), QColor(0xc0, 0x00, 0x00));
    // Both shifted runs consist of the same text, \"2\", so formatOf could not tell them apart.
    // The loop counts runs by baseline instead; each comparison adds 1 or 0, and exactly one of
    // each kind is expected.
    int raised = 0, lowered = 0;
    const QTextBlock intoBlock = blockStarting(d, QStringLiteral("Sehr geehrte"));
    for (auto it = intoBlock.begin(); !it.atEnd(); ++it) {
        raised += BaseLine(it.fragment().charFormat()) == 40;
        lowered += BaseLine(it.fragment().charFormat()) == -40;
    }
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(lowered, 1);
    EXPECT_EQ(d.defaultFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(d.defaultFont().pointSize(), 11);
    EXPECT_DOUBLE_EQ(formatOf(loaded.Part(txFirstHeader)->document(), QStringLiteral("Sonnenhof")).fontPointSize(), 16);

    // The table with its merged cell, widths, shading and cell formats.
    QTextTable* t = rtfFirstTable(d);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 4);
    EXPECT_EQ(t->columns(), 3);
    // The first two cells of the last row were merged, so the cell at row 3, column 0 spans two
    // columns while the table still counts three.
    EXPECT_EQ(t->cellAt(3, 0).columnSpan(), 2);
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    // Widths are compared as percentages, and rounding on the way through the file is accepted up
    // to a tenth.
    EXPECT_NEAR(widths[0].rawValue(), 50, 0.1);
    EXPECT_NEAR(widths[2].rawValue(), 25, 0.1);
    EXPECT_EQ(t->cellAt(1, 2).firstCursorPosition().block().text(), QStringLiteral("312,40 €"));
    EXPECT_EQ(t->cellAt(0, 0).format().background().color(), QColor(0xe8, 0xee, 0xf4));
    EXPECT_EQ(t->cellAt(0, 1).firstCursorPosition().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(t->format().border(), 1);

    // Two lists with their styles and items.
    std::map<QTextList*, int> lists;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        if (QTextList* l = b.textList())
            ++lists[l];
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(blockStarting(d, QStringLiteral("Abrechnung")).textList()->format().style(), QTextListFormat::ListDisc);
    QTextList* numbered = blockStarting(d, QStringLiteral("Zweite Rate")).textList();
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(numbered->count(), 2);
    // The indent that belongs to the list must not come back as a left indent of the paragraph
    // itself.
    EXPECT_EQ(IndentL(blockStarting(d, QStringLiteral("Zweite Rate")).blockFormat()), 0);

    // Pictures under their names, in the size they were shown.
    const std::vector<QTextImageFormat> pictures = images(d);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].name(), QStringLiteral("logo.png"));
    // The shown width is 60 although the picture has 120 pixels across: display size and pixel
    // data are stored separately and both have to survive.
    EXPECT_DOUBLE_EQ(pictures[0].width(), 60);
    // QImage comparison also takes the pixel format into account, so both sides are brought to
    // RGB32 first and only the colours decide.
    EXPECT_EQ(body.Image(QStringLiteral("logo.png")).convertToFormat(QImage::Format_RGB32),
              test::sampleLogo().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(loaded.Part(txFirstHeader)->Image(QStringLiteral("logo.png")).size(), QSize(120, 60));
}

TEST(RtfFormatTest, TextFramesAndSpecialCharactersRoundTrip)
{
    TxDocument doc;
    QTextCursor c(&doc.Body().document());
    // Braces and the backslash are RTF syntax and need escaping. The emoji lies outside the 16-bit
    // range and takes two QChars, and U+2028 is a line break within the paragraph, not a new one.
    c.insertText(QStringLiteral("Klammern {} und \\ Rückstrich, Tab\tEnde, Euro €, Ω, 😀 und\u2028neue Zeile"));
    QTextFrameFormat ff;
    // 2880 twips are two inches, or 192 document units at 15 twips each.
    ff.setWidth(twipsToFormat(2880));
    ff.setHeight(twipsToFormat(2880));
    QTextFrame* frame = c.insertFrame(ff);
    frame->firstCursorPosition().insertText(QStringLiteral("im Rahmen"));
    // insertFrame leaves the cursor inside the new frame. One past the frame's last position is
    // the text after it; without this step the next words would land in the frame.
    c.setPosition(frame->lastPosition() + 1);
    c.insertText(QStringLiteral("danach"));

    TxDocument loaded;
    ReadRtf(loaded, WriteRtf(doc));
    EXPECT_EQ(loaded.PlainText(), doc.PlainText());
    const QList<QTextFrame*> frames = loaded.Body().document().rootFrame()->childFrames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(formatToTwips(frames[0]->frameFormat().width().rawValue()), 2880);
    EXPECT_EQ(formatToTwips(frames[0]->frameFormat().height().rawValue()), 2880);
    EXPECT_EQ(frames[0]->firstCursorPosition().block().text(), QStringLiteral("im Rahmen"));
}

TEST(RtfFormatTest, WordPadLetterWithCodePageCharacters)
{
    TxDocument doc;
    ReadRtf(doc, fixture("wordpad_brief.rtf"));
    // Umlauts, ß and the euro sign must come out as Unicode characters, and paragraphs are
    // separated by a single newline.
    EXPECT_EQ(doc.PlainText(), QStringLiteral("Sehr geehrte Frau Müller,\n"
                                              "die Nebenkosten betragen 123,45 € für die Straße und Größe.\n"
                                              "Grüße aus Zürich"));
    const QTextDocument& d = doc.Body().document();
    EXPECT_EQ(formatOf(d, QStringLiteral("123,45")).fontWeight(), QFont::Bold);
    // The neighbouring run is checked as well, to show that bold ended after the amount instead of
    // running on.
    EXPECT_NE(formatOf(d, QStringLiteral(" für")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(d, QStringLiteral("Straße")).foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(formatOf(d, QStringLiteral("Größe")).fontItalic());
    // value(0) yields an empty string when no family is set, so a missing font fails the
    // comparison without an index error.
    EXPECT_EQ(formatOf(d, QStringLiteral("Zürich")).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(formatOf(d, QStringLiteral("Zürich")).fontPointSize(), 14);
    EXPECT_EQ(blockStarting(d, QStringLiteral("Grüße")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // 200 twips are 10 pt of space after the paragraph.
    EXPECT_EQ(formatToTwips(blockStarting(d, QStringLiteral("Sehr")).blockFormat().bottomMargin()), 200);
}

TEST(RtfFormatTest, WordLetterWithFieldsTableListAndPicture)
{
    TxDocument doc;
    ReadRtf(doc, fixture("word_brief.rtf"));
    const QTextDocument& d = doc.Body().document();
    EXPECT_EQ(doc.PageMarginL, 1417);
    EXPECT_EQ(doc.PageMarginB, 1134);
    EXPECT_EQ(doc.HeaderFooter(), int(txHeader));
    EXPECT_EQ(doc.Part(txHeader)->PlainText(), QStringLiteral("Hausverwaltung Müller – Kopfzeile"));
    EXPECT_EQ(formatOf(doc.Part(txHeader)->document(), QStringLiteral("Kopfzeile")).fontWeight(), QFont::Bold);

    const QString text = doc.PlainText();
    // Only the beginning is compared, up to the end of the list; the table is checked cell by cell
    // further down.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sehr geehrte(r) «Nachname»,\n"
                                               "Ihre Nachzahlung beträgt 45,10 € (ÄÖÜ äöü ß). Mehr unter unserem Portal.\n"
                                               "Wasser\nMüllabfuhr\n")))
        << text.toStdString();
    // These strings must not reach the visible text. The search is case-sensitive, so the
    // \"verwaltung\" within \"Hausverwaltung\" would not count as a hit.
    EXPECT_FALSE(text.contains(QStringLiteral("Grammarly")) || text.contains(QStringLiteral("Normal")) ||
                 text.contains(QStringLiteral("Verwaltung")) || text.contains(QStringLiteral("504b03")));
    EXPECT_EQ(d.defaultFont().family(), QStringLiteral("Calibri"));
    EXPECT_DOUBLE_EQ(d.defaultFont().pointSizeF(), 11);

    const TxPart& body = doc.Body();
    const std::vector<int> ids = body.FieldIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(body.FieldType(ids[0]), kTxFieldMerge);
    EXPECT_EQ(body.FieldText(ids[0]), QStringLiteral("«Nachname»"));
    // The link keeps its shown text and its target apart: the text is in the document, the address
    // in the field's type data.
    EXPECT_EQ(body.FieldType(ids[1]), kTxFieldLink);
    EXPECT_EQ(body.FieldTypeData(ids[1]), QStringLiteral("https://www.example.org/portal"));
    EXPECT_EQ(body.FieldText(ids[1]), QStringLiteral("unserem Portal"));
    EXPECT_TRUE(formatOf(d, QStringLiteral("Portal")).fontUnderline());
    EXPECT_EQ(formatOf(d, QStringLiteral("45,10")).fontWeight(), QFont::Bold);

    QTextList* list = blockStarting(d, QStringLiteral("Wasser")).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(list->count(), 2);

    // The cast only satisfies the helper's signature; the table is read and not changed.
    QTextTable* t = rtfFirstTable(const_cast<QTextDocument&>(d));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_EQ(t->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("Betrag"));
    EXPECT_EQ(t->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("312,40 €"));
    EXPECT_EQ(t->cellAt(0, 0).format().background().color(), QColor(217, 217, 217));
    EXPECT_EQ(t->cellAt(0, 0).firstCursorPosition().charFormat().fontWeight(), QFont::Bold);

    // The PNG picture is read; the metafile Word adds for older readers is not.
    const std::vector<QTextImageFormat> pictures = images(d);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_DOUBLE_EQ(pictures[0].width(), 4);
    EXPECT_DOUBLE_EQ(pictures[0].height(), 3);
    // PNG is lossless, so one inner pixel can be compared exactly. It proves that the picture data
    // was decoded, not just its size taken over.
    EXPECT_EQ(body.Image(pictures[0].name()).pixelColor(1, 1), QColor(200, 30, 30));
}

TEST(RtfFormatTest, WriterDocumentWithHeadersFooterAndMergedCells)
{
    TxDocument doc;
    ReadRtf(doc, fixture("writer_kopf_fuss.rtf"));
    EXPECT_EQ(doc.PageMarginL, 1701);
    EXPECT_EQ(doc.HeaderFooter(), txHeader | txFirstHeader | txFooter);
    // The first page and the following pages have different headers, and each text must arrive in
    // its own part.
    EXPECT_EQ(doc.Part(txFirstHeader)->PlainText(), QStringLiteral("Erste Seite: Hausverwaltung Grün"));
    EXPECT_EQ(doc.Part(txHeader)->PlainText(), QStringLiteral("Folgeseiten – Hausverwaltung Grün"));
    // A page number field keeps its text and is no merge field.
    EXPECT_EQ(doc.Part(txFooter)->PlainText(), QStringLiteral("Seite 1"));
    EXPECT_TRUE(doc.Part(txFooter)->FieldIds().empty());
    EXPECT_EQ(formatOf(doc.Part(txFirstHeader)->document(), QStringLiteral("Erste")).fontFamilies().toStringList().value(0),
              QStringLiteral("Liberation Sans"));

    const QTextDocument& d = doc.Body().document();
    EXPECT_TRUE(doc.PlainText().startsWith(QStringLiteral("Abrechnung für 2025: zusammen 1.024,00 €")));
    const QTextCharFormat sum = formatOf(d, QStringLiteral("zusammen"));
    EXPECT_TRUE(sum.fontItalic());
    EXPECT_EQ(sum.foreground().color(), QColor(128, 128, 128));
    QTextTable* t = rtfFirstTable(const_cast<QTextDocument&>(d));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 3);
    EXPECT_EQ(t->columns(), 2);
    // Row 0 is one cell across both columns, and the first cell of row 1 reaches down into row 2.
    // The amount in the last row must therefore stay in column 1 and not slide into the covered
    // place.
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(t->cellAt(1, 0).rowSpan(), 2);
    EXPECT_EQ(t->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("Kosten über beide Spalten"));
    EXPECT_EQ(t->cellAt(0, 0).format().background().color(), QColor(255, 255, 204));
    EXPECT_EQ(t->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("98,10 €"));
    const std::vector<QTextImageFormat> pictures = images(d);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_DOUBLE_EQ(pictures[0].width(), 16);
}

TEST(RtfFormatTest, BrokenInputIsRefusedAndLeavesTheDocument)
{
    // Half of this valid output serves as the cut-off case below.
    const QByteArray good = WriteRtf(test::sampleLetter());
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"plain text", QByteArray("Sehr geehrte Damen und Herren")},
        {"own format", SaveTxm(test::sampleLetter())},
        {"cut short", good.left(good.size() / 2)},
        {"group never closed", QByteArray("{\\rtf1\\ansi {\\b fett}")},
        {"nested without end", QByteArray("{\\rtf1 ") + QByteArray(5000, '{')},
    };
    for (const auto& c : cases) {
        TxDocument doc;
        // The document holds text beforehand, so a reader that cleared or partly filled it before
        // throwing would be noticed.
        doc.Body().document().setPlainText(QStringLiteral("vorher"));
        EXPECT_THROW(ReadRtf(doc, c.bytes), TxLoadError) << c.name;
        EXPECT_EQ(doc.PlainText(), QStringLiteral("vorher")) << c.name;
    }
}

TEST(RtfFormatTest, FontSizesAreHeldToWhatTheFontDialogTakes)
{
    // 1638.5 pt and more are refused by our own format as damaged; a read document must save.
    const struct
    {
        const char* rtf;
        double punkte;
    } cases[] = {
        {"{\\rtf1\\ansi\\fs3277 gross}", 1638},
        {"{\\rtf1\\ansi\\fs2000000000 riesig}", 1638},
        {"{\\rtf1\\ansi\\fs3276 noch}", 1638},
        {"{\\rtf1\\ansi\\fs1 winzig}", 1},
        {"{\\rtf1\\ansi\\fs24 normal}", 12},
    };
    for (const auto& c : cases) {
        TxDocument doc;
        ReadRtf(doc, QByteArray(c.rtf));
        // charFormat() describes the character before the cursor, so the cursor steps past the
        // first letter to read its size.
        QTextCursor cursor(&doc.Body().document());
        cursor.movePosition(QTextCursor::NextCharacter);
        // The number after \\fs counts half points. 3277 would be 1638.5 pt and is held to 1638,
        // 3276 is exactly 1638 and stays, 1 would be half a point and is raised to 1, and 24 gives
        // 12.
        EXPECT_DOUBLE_EQ(cursor.charFormat().fontPointSize(), c.punkte) << c.rtf;
        TxDocument wieder;
        EXPECT_NO_THROW(LoadTxm(wieder, SaveTxm(doc))) << c.rtf;
    }
    TxDocument standard;
    // Here the size comes from the document defaults, not from a run: 9000 half points would be
    // 4500 pt. The limit has to apply to the default font as well.
    ReadRtf(standard, QByteArray("{\\rtf1\\ansi\\deff0{\\*\\defchp\\fs9000}x}"));
    EXPECT_LE(standard.Body().document().defaultFont().pointSizeF(), 1638);
    TxDocument wieder;
    EXPECT_NO_THROW(LoadTxm(wieder, SaveTxm(standard)));
}

TEST(RtfFormatTest, AListCutOffByAStrayRowGoesOn)
{
    // A \row with no row before it makes no table; the paragraphs around it stay apart and keep
    // their list, whichever list number it is.
    const struct
    {
        const char* rtf;
        const char* text;
        int listed;
    } cases[] = {
        {"{\\rtf1 \\ls1 \\par \\row x}", "\nx", 2},
        {"{\\rtf1 \\ls3 \\par \\row x}", "\nx", 2},
        {"{\\rtf1 \\ls100 \\par \\row x}", "\nx", 2},
        {"{\\rtf1 \\ls1 a\\par \\row \\row b\\par \\pard c}", "a\nb\nc", 2},
        {"{\\rtf1 \\ls1 a\\par \\row \\ls2 b\\par \\row \\ls1 c}", "a\nb\nc", 3},
    };
    for (const auto& c : cases) {
        TxDocument doc;
        ReadRtf(doc, QByteArray(c.rtf));
        const QTextDocument& d = doc.Body().document();
        EXPECT_EQ(d.toPlainText(), QString::fromLatin1(c.text)) << c.rtf;
        // Counts paragraphs that belong to some list, not how many lists there are. In the fourth
        // case \\pard ends the list before c, leaving a and b; in the fifth, b changes to another
        // list number and all three still count.
        int listed = 0;
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
            listed += b.textList() != nullptr;
        EXPECT_EQ(listed, c.listed) << c.rtf;
        // The plain text function must agree with the document reader on the same input.
        EXPECT_EQ(RtfToPlainText(QByteArray(c.rtf)), QString::fromLatin1(c.text)) << c.rtf;
    }
}

TEST(RtfFormatTest, LengthsAreHeldToWhatADocumentCanStore)
{
    // Every length the reader takes, at values no page has, in a plain paragraph and in one after
    // a table: the document read saves and loads again, and writes RTF that reads back.
    const char* const words[] = {"li",       "ri",       "fi",        "sb",        "sa",     "sl",
                                 "absw",     "absh",     "trgaph",    "cellx",     "fs",     "paperw",
                                 "picwgoal", "pichgoal", "picscalex", "picscaley", "margl",  "margt"};
    // The set goes up to the largest 32-bit integer and its negative, where adding or scaling
    // without care would overflow.
    const char* const values[] = {"99999999", "2147483647", "-2147483647", "-99999999"};
    QByteArray png;
    {
        // The inner block ends the buffer's life before its bytes are used below.
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QImage img(4, 2, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(&buf, "PNG");
    }
    // 18 control words with 4 values, each with and without a table in front, make 144 documents.
    for (const char* word : words)
        for (const char* value : values)
            for (const bool afterTable : {false, true}) {
                // The closing space ends the control word, as in \"\\li99999999 \", and does not
                // count as text.
                const QByteArray control = QByteArray("\\") + word + value + " ";
                QByteArray rtf = "{\\rtf1\\ansi ";
                if (afterTable)
                    rtf += "\\trowd \\trgaph108 \\cellx2000 \\cellx4000 \\intbl a\\cell b\\cell \\row \\pard ";
                // Each kind of word is put where it has an effect: cell words in a row definition,
                // before and after an ordinary cell edge, picture words beside the PNG data, frame
                // words in a paragraph with a normal width set first. The remaining words need
                // only the paragraph added below.
                if (QByteArray(word).startsWith("cell") || QByteArray(word) == "trgaph")
                    rtf += "\\trowd " + control + "\\cellx1000 " + control + "\\intbl c\\cell d\\cell \\row \\pard ";
                else if (QByteArray(word).startsWith("pic"))
                    rtf += "{\\pict\\pngblip " + control + png.toHex() + "}";
                else if (QByteArray(word).startsWith("abs"))
                    rtf += "{\\pard \\absw2000 " + control + "im Rahmen\\par}";
                // The word is repeated in a plain paragraph for every case. \\slmult1 makes a
                // value given by \\sl count as a multiple of single spacing. The final \"danach\"
                // shows that reading went on to the end.
                rtf += "\\pard " + control + "\\slmult1 Text\\par danach}";
                SCOPED_TRACE(rtf.left(200).toStdString());
                TxDocument doc;
                ReadRtf(doc, rtf);
                EXPECT_TRUE(doc.PlainText().contains(QStringLiteral("danach")));
                TxDocument saved;
                EXPECT_NO_THROW(LoadTxm(saved, SaveTxm(doc)));
                TxDocument again;
                EXPECT_NO_THROW(ReadRtf(again, WriteRtf(doc)));
            }

    // Lengths within a page are kept as they are; larger ones end at the largest a document holds.
    TxDocument doc;
    // The \\pard between the two paragraphs resets the formatting, so the second starts clean and
    // takes nothing over from the first.
    ReadRtf(doc, QByteArray("{\\rtf1 \\li720\\fi-360\\ri567\\sb240\\sa120 normal\\par "
                            "\\pard\\li99999999\\fi-2147483647\\ri2147483647\\sb99999999\\sa-99999999 weit}"));
    const QTextBlockFormat normal = blockStarting(doc.Body().document(), QStringLiteral("normal")).blockFormat();
    EXPECT_EQ(IndentL(normal), 720);
    EXPECT_EQ(IndentT(normal), -360);
    EXPECT_EQ(formatToTwips(normal.rightMargin()), 567);
    EXPECT_EQ(formatToTwips(normal.topMargin()), 240);
    EXPECT_EQ(formatToTwips(normal.bottomMargin()), 120);
    const QTextBlockFormat weit = blockStarting(doc.Body().document(), QStringLiteral("weit")).blockFormat();
    EXPECT_EQ(IndentL(weit), kTxmMaxLengthTwips);
    // Negative lengths are held to the same size with their sign kept: -2147483647 ends at the
    // negative limit instead of wrapping round or becoming 0.
    EXPECT_EQ(IndentT(weit), -kTxmMaxLengthTwips);
    EXPECT_EQ(formatToTwips(weit.rightMargin()), kTxmMaxLengthTwips);
    EXPECT_EQ(formatToTwips(weit.topMargin()), kTxmMaxLengthTwips);
    EXPECT_EQ(formatToTwips(weit.bottomMargin()), -kTxmMaxLengthTwips);
}

TEST(RtfFormatTest, PlainTextOfAgendaTexts)
{
    TxDocument doc;
    QTextCursor c(&doc.Body().document());
    c.insertText(QStringLiteral("TOP 1: Wahl des Verwalters"));
    c.insertBlock();
    // The lambda is called on the spot to build the bold format; the formatting must leave no
    // trace in the plain text.
    c.insertText(QStringLiteral("Beschluss über die Jahresabrechnung"), [] {
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        return f;
    }());
    EXPECT_EQ(RtfToPlainText(WriteRtf(doc.Body())),
              QStringLiteral("TOP 1: Wahl des Verwalters\nBeschluss über die Jahresabrechnung"));
    // Input that is no RTF is returned unchanged, where ReadRtf would throw.
    EXPECT_EQ(RtfToPlainText(QByteArray("kein RTF")), QStringLiteral("kein RTF"));

    // Damaged RTF never throws: the text it holds, without its tables and control words.
    const QByteArray beschaedigt = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator X;}Beschluss \\b \\'fcber\\b0  die "
                                   "Abrechnung\\par TOP 2 {\\i offen";
    // The font table and generator group add no text, and \\'fc is ü. Of the two spaces after \\b0
    // the first ends the control word and the second is text, which gives the single space before
    // \"die\". Two groups are still open at the end, yet \"offen\" is kept.
    EXPECT_EQ(RtfToPlainText(beschaedigt), QStringLiteral("Beschluss über die Abrechnung\nTOP 2 offen"));
    const QByteArray good = WriteRtf(doc.Body());
    // Truncated and endlessly nested input are what ReadRtf refuses with TxLoadError; here neither
    // may throw.
    EXPECT_NO_THROW((void)RtfToPlainText(good.left(good.size() / 2)));
    EXPECT_NO_THROW((void)RtfToPlainText(QByteArray("{\\rtf1 ") + QByteArray(5000, '{')));
}

} // namespace
} // namespace kovaro
