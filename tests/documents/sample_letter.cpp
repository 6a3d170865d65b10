/*
 * Builds a complete letter in memory for tests to save, load and compare. The headers and footer
 * are filled first, each through its own cursor, and then the body is written from top to bottom
 * with one cursor that is moved on after each field and table. Texts, field data, indents and
 * colours are fixed, and tests compare against these literal values, so a change here has to be
 * matched there. The logo is drawn by code and used both in the first-page header and at the end
 * of the body.
 */
#include "sample_letter.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace kovaro::test {

// The circle stands on the left and the bar on the right, so a picture mirrored sideways would not
// compare equal.
QImage sampleLogo()
{
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter p(&img);
    p.setBrush(QColor(0xf2, 0xa9, 0x00));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(8, 8, 44, 44));
    p.fillRect(QRect(62, 20, 50, 20), Qt::white);
    return img;
}

namespace {

// The format is always passed on explicitly. Without an argument the text is plain; inserting
// without a format would carry on that of the text before, such as the bold title.
void line(QTextCursor& c, const QString& text, const QTextCharFormat& f = {})
{
    c.insertText(text, f);
}

} // namespace

TxDocument sampleLetter()
{
    TxDocument doc;
    doc.PageMarginL = 1418;
    doc.PageMarginR = 1134;
    // The parts are switched on before their pointers are fetched and dereferenced below.
    doc.SetHeaderFooter(txHeader | txFirstHeader | txFooter);

    {
        TxPart& h = *doc.Part(txFirstHeader);
        QTextCursor c(&h.document());
        QTextCharFormat big;
        big.setFontPointSize(16);
        big.setFontWeight(QFont::Bold);
        line(c, QStringLiteral("Hausverwaltung Sonnenhof GmbH"), big);
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        c.insertBlock(right);
        line(c, QStringLiteral("Lindenstraße 5 · 12345 Musterstadt"));
        // Position 0 puts the logo in front of the company name, although the text was written
        // first.
        h.InsertImage(0, sampleLogo(), QStringLiteral("logo.png"));
    }
    {
        TxPart& h = *doc.Part(txHeader);
        QTextCursor c(&h.document());
        line(c, QStringLiteral("Schreiben an "));
        h.FieldInsert(c.position(), QStringLiteral("«Name»"));
        // The field was inserted through the part, not through this cursor, so the cursor is sent
        // to the end to write after it.
        c.movePosition(QTextCursor::End);
        line(c, QStringLiteral(" – Fortsetzung"));
    }
    {
        TxPart& f = *doc.Part(txFooter);
        QTextCursor c(&f.document());
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        // Formats the paragraph that is already there; inserting a block would leave an empty line
        // above.
        c.setBlockFormat(centred);
        QTextCharFormat small;
        small.setFontPointSize(8);
        line(c, QStringLiteral("Bankverbindung: Sparkasse Musterstadt · Verwalter: "), small);
        f.FieldInsert(c.position(), QStringLiteral("«Verwalter»"));
    }

    TxPart& body = doc.Body();
    QTextDocument& d = body.document();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    d.setDefaultFont(font);
    QTextCursor c(&d);
    line(c, QStringLiteral("Herrn "));
    const int name = body.FieldInsert(c.position(), QStringLiteral("«Name»"));
    // The data numbers 4 and 9 let a test tell the two merge fields apart by more than their text.
    body.SetFieldData(name, 4);
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    const int strasse = body.FieldInsert(c.position(), QStringLiteral("«Straße»"));
    body.SetFieldData(strasse, 9);
    c.movePosition(QTextCursor::End);

    QTextBlockFormat spaced;
    // 24 document units, which the RTF test expects back as 360 twips.
    spaced.setTopMargin(24);
    SetLineSpacing(spaced, 150);
    c.insertBlock(spaced);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    line(c, QStringLiteral("Betriebskostenabrechnung 2025"), bold);

    QTextBlockFormat indented;
    SetIndentL(indented, 567);
    SetIndentT(indented, 283);
    SetLineSpacing(indented, 120);
    indented.setAlignment(Qt::AlignJustify);
    c.insertBlock(indented);
    line(c, QStringLiteral("Sehr geehrte Damen und Herren, anbei erhalten Sie die Abrechnung für die Wohnfläche von 72 m"));
    QTextCharFormat raised;
    SetBaseLine(raised, 40);
    line(c, QStringLiteral("2"), raised);
    line(c, QStringLiteral(" (CO"));
    QTextCharFormat lowered;
    SetBaseLine(lowered, -40);
    line(c, QStringLiteral("2"), lowered);
    line(c, QStringLiteral("-Kosten inbegriffen). "));
    QTextCharFormat marked;
    marked.setBackground(QColor(0xff, 0xf1, 0x76));
    marked.setFontItalic(true);
    line(c, QStringLiteral("Bitte beachten Sie die Frist."), marked);
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    struck.setFontUnderline(true);
    struck.setForeground(QColor(0xc0, 0x00, 0x00));
    line(c, QStringLiteral(" Alte Angabe."), struck);

    // An empty block format drops the indent, spacing and justification, which a plain
    // insertBlock() would carry over.
    c.insertBlock(QTextBlockFormat());
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setCellPadding(4);
    tf.setCellSpacing(0);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50),
                                  QTextLength(QTextLength::PercentageLength, 25),
                                  QTextLength(QTextLength::PercentageLength, 25)});
    QTextTable* t = c.insertTable(4, 3, tf);
    const char* cells[4][3] = {{"Kostenart", "Anteil", "Betrag"},
                               {"Wasser", "72/480", "312,40 €"},
                               {"Müllabfuhr", "1/6", "98,10 €"},
                               {"Summe", "", "410,50 €"}};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 3; ++col) {
            QTextCursor cc = t->cellAt(r, col).firstCursorPosition();
            // The cell texts are plain char literals with umlauts and a euro sign, hence the
            // conversion from UTF-8. Only row 0 is bold.
            cc.insertText(QString::fromUtf8(cells[r][col]), r == 0 ? bold : QTextCharFormat());
        }
    // Joins \"Summe\" with the empty cell beside it, one row high and two columns wide; the total
    // stays in column 2.
    t->mergeCells(3, 0, 1, 2);
    QTextCharFormat shaded;
    shaded.setBackground(QColor(0xe8, 0xee, 0xf4));
    t->cellAt(0, 0).setFormat(shaded);
    // Moves the cursor out of the table to the paragraph behind it.
    c.setPosition(t->lastPosition() + 1);

    line(c, QStringLiteral("Unterlagen:"));
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // createList makes the current paragraph the first item, so a new one is opened beforehand to
    // keep the heading out. The next insertBlock() inherits the list and becomes the second item.
    c.createList(bullets);
    line(c, QStringLiteral("Abrechnung"));
    c.insertBlock();
    line(c, QStringLiteral("Belegübersicht"));
    c.insertBlock(QTextBlockFormat());
    // Makes sure the paragraph after the list is no item; currentList() is null when it already
    // stands outside.
    if (c.currentList())
        c.currentList()->remove(c.block());
    line(c, QStringLiteral("Mehr unter "));
    const int link = body.FieldInsert(c.position(), QStringLiteral("unserem Portal"));
    body.SetFieldType(link, kTxFieldLink, QStringLiteral("https://portal.example.org/"));
    c.movePosition(QTextCursor::End);
    line(c, QStringLiteral("."));

    QTextBlockFormat pageBreak;
    pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(pageBreak);
    line(c, QStringLiteral("Zahlungsplan"), bold);
    // Starts from an empty format again, since the page break would otherwise be repeated on the
    // following paragraphs.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    line(c, QStringLiteral("Erste Rate zum 1. März"));
    c.insertBlock();
    line(c, QStringLiteral("Zweite Rate zum 1. Juni"));
    c.insertBlock(QTextBlockFormat());
    if (c.currentList())
        c.currentList()->remove(c.block());
    line(c, QStringLiteral("Mit freundlichen Grüßen"));
    c.insertBlock();
    c.insertImage([] {
        QTextImageFormat f;
        f.setName(QStringLiteral("logo.png"));
        // Shown at half the size of the 120 by 60 pixel logo, so display size and pixel size
        // differ.
        f.setWidth(60);
        f.setHeight(30);
        return f;
    }());
    // The inserted format holds only a name; the pixels are found through the resource registered
    // under that same name.
    d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")), sampleLogo());
    return doc;
}

} // namespace kovaro::test
