/*
 * Checks the editing helpers behind a text editor: size and zoom steps, header and footer flags,
 * lists, tables, links, paragraph formats, tab stops, and search and replace. The pure functions
 * are fed plain values; the others get a small document built in the test, change it through a
 * cursor, a format or a TxPart, and are checked by reading the state back with the matching
 * getter. Lengths are in twips, 1440 to the inch. Only the last test sends a document through the
 * stored form.
 */
#include "documents/tx_formatierung.h"
#include "documents/txm_format.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

TEST(TxFormatierungTest, FontSizeSteps)
{
    // A step is two, and one that would end below 2 is not taken at all: 3 stays 3 instead of
    // being clamped to 2, while 4 still reaches 2.
    EXPECT_EQ(SchriftKleiner(3), 3);
    EXPECT_EQ(SchriftKleiner(4), 2);
    EXPECT_EQ(SchriftGroesser(12), 14);
    // Blanks around the number are ignored. Text that is no number, and the number 0, give a
    // result that tests false, so the caller must check it before using it as a size.
    EXPECT_EQ(SchriftGroesseAusText(QStringLiteral(" 14 ")), 14);
    EXPECT_FALSE(SchriftGroesseAusText(QStringLiteral("abc")));
    EXPECT_FALSE(SchriftGroesseAusText(QString()));
    EXPECT_FALSE(SchriftGroesseAusText(QStringLiteral("0")));
}

TEST(TxFormatierungTest, ZoomLimits)
{
    // At the limits 10 and 500 the value comes back unchanged; 20 and 490 show that the last step
    // lands exactly on the limit.
    EXPECT_EQ(ZoomKleiner(10), 10);
    EXPECT_EQ(ZoomKleiner(20), 10);
    EXPECT_EQ(ZoomGroesser(500), 500);
    EXPECT_EQ(ZoomGroesser(490), 500);
}

TEST(TxFormatierungTest, HeaderAndFooterFlags)
{
    // The flags are bits: 1 is the header, 2 the separate first-page header, 4 the footer. The
    // question is due while no header exists, so a footer alone (4) still asks.
    EXPECT_TRUE(KopfzeileFrageNoetig(0));
    EXPECT_TRUE(KopfzeileFrageNoetig(4));
    EXPECT_FALSE(KopfzeileFrageNoetig(1));
    // The second argument adds the first-page header: 4 becomes 4 + 1 + 2 = 7 with it and 4 + 1 =
    // 5 without. The footer bit passes through untouched.
    EXPECT_EQ(KopfzeileEinfuegen(0, true), 3);
    EXPECT_EQ(KopfzeileEinfuegen(4, true), 7);
    EXPECT_EQ(KopfzeileEinfuegen(0, false), 1);
    EXPECT_EQ(KopfzeileEinfuegen(4, false), 5);
    // Declining the first-page header does not remove one that is already there: 3 stays 3.
    EXPECT_EQ(KopfzeileEinfuegen(3, false), 3);
    // Page 2 of a document with a first-page header edits the header of the following pages.
    EXPECT_EQ(KopfzeileZumBearbeiten(3, 2), txHeader);
    EXPECT_EQ(KopfzeileZumBearbeiten(3, 1), txFirstHeader);
    EXPECT_EQ(KopfzeileZumBearbeiten(1, 1), txHeader);
    EXPECT_EQ(FusszeileEinfuegen(0), 4);
    EXPECT_EQ(FusszeileEinfuegen(3), 7);
    // Pairs of flags before and after. Deleting the header clears bits 1 and 2 together, so 7
    // becomes 4. The result -1 means there was no header to delete, which differs from 0, where
    // nothing is left after a deletion.
    const int kopf[][2] = {{0, -1}, {1, 0}, {3, 0}, {4, -1}, {5, 4}, {7, 4}};
    for (const auto& k : kopf)
        EXPECT_EQ(KopfzeileLoeschen(k[0]), k[1]) << k[0];
    // Deleting the footer clears bit 4 alone: 7 becomes 3, and both headers stay. Flags without
    // bit 4 give -1.
    const int fuss[][2] = {{0, -1}, {1, -1}, {3, -1}, {4, 0}, {5, 1}, {7, 3}};
    for (const auto& f : fuss)
        EXPECT_EQ(FusszeileLoeschen(f[0]), f[1]) << f[0];
}

TEST(TxFormatierungTest, NumberedLevelDownAndBackRestores)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Erstens\nZweitens"));
    QTextCursor c(&doc);
    // The cursor stands in the first paragraph. The number sits at 0 and the text at 300; one
    // level down moves both by 300, to 300 and 600.
    ListeWaehlen(c, txListNumber, 4);
    TxListAttribute a = ListAttribute(c);
    EXPECT_EQ(a.typ, txListNumber);
    EXPECT_EQ(a.nummerStil, 4);
    EXPECT_EQ(a.einzugText, 300);
    EXPECT_EQ(a.einzugZeichen, 0);
    ListeEbene(c, +1);
    const TxListAttribute tiefer = ListAttribute(c);
    EXPECT_EQ(tiefer.ebene, 1);
    EXPECT_EQ(tiefer.einzugText, 600);
    EXPECT_EQ(tiefer.einzugZeichen, 300);
    ListeEbene(c, -1);
    const TxListAttribute zurueck = ListAttribute(c);
    // Compared with the values read at the start, so any drift from going down and up again would
    // show.
    EXPECT_EQ(zurueck.ebene, a.ebene);
    EXPECT_EQ(zurueck.einzugText, a.einzugText);
    EXPECT_EQ(zurueck.einzugZeichen, a.einzugZeichen);
    // The toggle switches its own kind off, the other kind on.
    ListeUmschalten(c, txListBullet);
    EXPECT_EQ(ListAttribute(c).typ, txListBullet);
    ListeUmschalten(c, txListBullet);
    EXPECT_EQ(ListAttribute(c).typ, txListNone);
}

TEST(TxFormatierungTest, TableTestNeedsBothEndsInOneTable)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("vor"));
    QTextTable* t = c.insertTable(2, 2);
    const int inTabelle = t->cellAt(0, 0).firstPosition();
    const int letzteZelle = t->cellAt(1, 1).firstPosition();
    EXPECT_TRUE(SelektionInEinerTabelle(doc, inTabelle, 0));
    // The arguments are start and length. With this length the last position covered is
    // letzteZelle itself, since start + length - 1 = letzteZelle; length 0 above tests the bare
    // cursor position.
    EXPECT_TRUE(SelektionInEinerTabelle(doc, inTabelle, letzteZelle - inTabelle + 1));
    EXPECT_FALSE(SelektionInEinerTabelle(doc, 0, 0));
    // Starts in "vor" and ends in the first cell: one end inside the table is not enough.
    EXPECT_FALSE(SelektionInEinerTabelle(doc, 0, inTabelle + 1));
}

TEST(TxFormatierungTest, LinksOpenOnlyWebAddresses)
{
    EXPECT_EQ(LinkAdresse(QStringLiteral("https://example.org"))->toString(), QStringLiteral("https://example.org"));
    // An address without a scheme that begins with www is completed to https. Other schemes and
    // bare paths, as below, yield no address.
    EXPECT_EQ(LinkAdresse(QStringLiteral("www.example.org"))->scheme(), QStringLiteral("https"));
    EXPECT_FALSE(LinkAdresse(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(LinkAdresse(QStringLiteral("/usr/bin/xterm")));
}

TEST(TxFormatierungTest, HighlightLinksColoursOnlyLinks)
{
    TxPart part;
    part.document().setPlainText(QStringLiteral("a  b"));
    // Position 1 lies between "a" and the two blanks. The link goes in one character behind the
    // merge field's end, so a blank stays on either side of it and the two fields do not touch.
    const int merge = part.FieldInsert(1, QStringLiteral("«Name»"));
    const int link = part.FieldInsert(part.FieldEnd(merge) + 1, QStringLiteral("Portal"));
    part.SetFieldType(link, kTxFieldLink, QStringLiteral("https://example.org"));
    HighlightLinks(part, true);
    QTextCursor c(&part.document());
    // charFormat() reports the character before the cursor, so the cursor must stand one behind
    // the field's start to read the field's own first character.
    c.setPosition(part.FieldStart(link) + 1);
    EXPECT_TRUE(c.charFormat().fontUnderline());
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(part.FieldType(link), kTxFieldLink);
    c.setPosition(part.FieldStart(merge) + 1);
    EXPECT_FALSE(c.charFormat().fontUnderline());
    HighlightLinks(part, false);
    c.setPosition(part.FieldStart(link) + 1);
    EXPECT_FALSE(c.charFormat().fontUnderline());
}

TEST(TxFormatierungTest, ParagraphAttributesRoundTrip)
{
    TxAbsatzAttribute a;
    a.ausrichtung = 3;
    // 567 is no multiple of 15, the twips in a pixel at 96 dpi. Rounding to whole pixels on the
    // way would give 570 or 555 and break the exact comparison below.
    a.einzugLinks = 567;
    a.einzugRechts = 285;
    a.ersteZeile = -285;
    a.abstandVor = 120;
    a.abstandNach = 240;
    a.zeilenabstand = 150;
    QTextBlockFormat f;
    SetAbsatzAttribute(f, a);
    EXPECT_EQ(AbsatzAttribute(f), a);
    // The same format object is reused, so each alignment has to replace the one set before it.
    for (int al = 0; al < 4; ++al) {
        a.ausrichtung = al;
        SetAbsatzAttribute(f, a);
        EXPECT_EQ(AbsatzAttribute(f).ausrichtung, al);
    }
}

TEST(TxFormatierungTest, CentimetreInput)
{
    const struct
    {
        const char* text;
        // Empty when the input is refused.
        std::optional<int> twips;
    } faelle[] = {
        {"2,54", 1440}, {"2.54", 1440}, {" 1 cm", 567}, {"0", 0}, {"-1", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt}, {"1,2,3", std::nullopt}, {"51", std::nullopt},
    };
    // The limits 0 and 50 are centimetres, and a value outside them is refused, not clamped: 51
    // gives nothing. One centimetre is 1440 / 2.54 = 566.9, rounded to 567.
    for (const auto& f : faelle)
        EXPECT_EQ(TwipsAusZentimeter(QString::fromUtf8(f.text), 0, 50), f.twips) << f.text;
    // The same "-1" that was refused above is valid once the lower limit allows it.
    EXPECT_EQ(TwipsAusZentimeter(QStringLiteral("-1"), -50, 50), -567);
    EXPECT_EQ(ZentimeterText(1440), QStringLiteral("2,54"));
}

TEST(TxFormatierungTest, TabStopsSortedAndOnePerPosition)
{
    QTextBlockFormat f;
    // Unsorted on purpose of the check, with position 2000 given twice: the later entry wins, so
    // kind 2 remains there and kind 1 is gone.
    SetTabulatoren(f, {{2000, 1}, {500, 0}, {2000, 2}, {1000, 3}});
    // Positions pass through the format's pixels: within 15 twips.
    const std::vector<TxTabulator> tabs = Tabulatoren(f);
    // Must stop the test on failure, as the loop below indexes three entries.
    ASSERT_EQ(tabs.size(), 3u);
    const int soll[] = {500, 1000, 2000};
    const int art[] = {0, 3, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(tabs[i].position, soll[i], 15);
        EXPECT_EQ(tabs[i].art, art[i]);
    }
}

TEST(TxFormatierungTest, FindWrapsAndReplaceLeavesFieldsWhole)
{
    TxPart part;
    QTextCursor c(&part.document());
    c.insertText(QStringLiteral("Miete und miete "));
    // "Miete" now occurs at 0, at 10 (in lower case), as the field's text at 16, and at the start
    // of "Mietende" behind the field.
    const int feld = part.FieldInsert(c.position(), QStringLiteral("Miete"));
    ASSERT_NE(feld, 0);
    ASSERT_TRUE(part.InsertText(part.FieldEnd(feld), QStringLiteral(" Mietende")));

    TxSuche s;
    s.text = QStringLiteral("miete");
    // From behind the last occurrence the search starts over at the top.
    QTextCursor t = TextSuchen(part.document(), part.document().characterCount() - 1, s);
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(t.selectionStart(), 0);
    s.grossKlein = true;
    EXPECT_EQ(TextSuchen(part.document(), 0, s).selectionStart(), 10);
    s.grossKlein = false;
    s.ganzesWort = true;
    s.text = QStringLiteral("Miet");
    // "Miet" occurs only as the beginning of longer words, so a whole-word search returns a null
    // cursor.
    EXPECT_TRUE(TextSuchen(part.document(), 0, s).isNull());

    // A fresh search drops the whole-word switch; with it still on, "Mietende" would not count
    // below.
    s = TxSuche{QStringLiteral("Miete")};
    // The field's text is no place to replace in; a selection that is no occurrence is not replaced.
    QTextCursor imFeld(&part.document());
    imFeld.setPosition(part.FieldStart(feld));
    imFeld.setPosition(part.FieldEnd(feld), QTextCursor::KeepAnchor);
    EXPECT_FALSE(TextErsetzen(part, imFeld, s, QStringLiteral("Pacht")));
    // Selects "Miet", one character short of the search text.
    QTextCursor falsch(&part.document());
    falsch.setPosition(0);
    falsch.setPosition(4, QTextCursor::KeepAnchor);
    EXPECT_FALSE(TextErsetzen(part, falsch, s, QStringLiteral("Pacht")));

    // Three of the four occurrences: 0, 10 and the start of "Mietende", which becomes "Pachtnde".
    // The field is passed over.
    EXPECT_EQ(AlleErsetzen(part, s, QStringLiteral("Pacht")), 3);
    EXPECT_EQ(part.FieldText(feld), QStringLiteral("Miete"));
    EXPECT_TRUE(part.PlainText().startsWith(QStringLiteral("Pacht und Pacht Miete Pachtnde")));
    // One undo step takes every replacement back.
    part.document().undo();
    EXPECT_TRUE(part.PlainText().startsWith(QStringLiteral("Miete und miete ")));
    EXPECT_EQ(AlleErsetzen(part, TxSuche{}, QStringLiteral("x")), 0);
}

TEST(TxFormatierungTest, TableAttributesAndDeletingTheWholeTable)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("vor"));
    QTextTable* t = c.insertTable(3, 2);
    TxTabellenAttribute a;
    a.rahmen = 30;
    a.zellAbstand = 15;
    a.innenAbstand = 60;
    a.ausrichtung = 2;
    a.hintergrund = QColor(Qt::yellow);
    // format() hands out a copy, so the changes reach the table only through setFormat().
    QTextTableFormat f = t->format();
    SetTabellenAttribute(f, a);
    t->setFormat(f);
    const TxTabellenAttribute b = TabellenAttribute(t->format());
    EXPECT_EQ(b.rahmen, 30);
    EXPECT_EQ(b.zellAbstand, 15);
    EXPECT_EQ(b.innenAbstand, 60);
    EXPECT_EQ(b.ausrichtung, 2);
    EXPECT_EQ(b.hintergrund, QColor(Qt::yellow));
    // An invalid colour stands for no background and must remove the yellow that f still carries.
    a.hintergrund = QColor();
    SetTabellenAttribute(f, a);
    EXPECT_FALSE(TabellenAttribute(f).hintergrund.isValid());

    QTextCursor nach(&doc);
    nach.movePosition(QTextCursor::End);
    nach.insertText(QStringLiteral("nach"));
    // One cursor in the last cell, without a selection, is enough to delete the whole table. The
    // pointer t is not used after that.
    QTextCursor inZelle(&doc);
    inZelle.setPosition(t->cellAt(2, 1).firstPosition());
    ASSERT_TRUE(TabelleLoeschen(inZelle));
    QTextCursor pruef(&doc);
    EXPECT_EQ(pruef.currentFrame()->childFrames().size(), 0);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("vor\nnach"));
    QTextCursor keine(&doc);
    EXPECT_FALSE(TabelleLoeschen(keine));
}

TEST(TxFormatierungTest, FiveBulletCharactersDrawFiveGlyphs)
{
    QStringList glyphen;
    for (int z : kAufzaehlungsZeichen)
        glyphen << AufzaehlungsZeichen(z);
    // Two characters mapped to the same glyph would shrink the list below five.
    glyphen.removeDuplicates();
    EXPECT_EQ(glyphen.size(), 5);

    // Each choice survives as the list's character and is drawn before the text, nowhere else.
    std::vector<QImage> bilder;
    for (int z : kAufzaehlungsZeichen) {
        QTextDocument doc;
        doc.setTextWidth(300);
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("Punkt"));
        ListeWaehlen(c, txListBullet, z);
        const TxListAttribute a = ListAttribute(c);
        EXPECT_EQ(a.typ, txListBullet);
        EXPECT_EQ(a.zeichen, z);
        // On a white ground any other colour was put there by the call below, which draws the
        // bullets but not the text.
        QImage bild(300, 40, QImage::Format_RGB32);
        bild.fill(Qt::white);
        QPainter p(&bild);
        AufzaehlungenZeichnen(p, doc, QRectF());
        // Painting must be finished before the pixels are read and the image is copied into
        // bilder.
        p.end();
        const qreal textX = doc.begin().layout()->lineAt(0).x();
        bool links = false;
        for (int x = 0; x < bild.width(); ++x)
            for (int y = 0; y < bild.height(); ++y)
                if (bild.pixelColor(x, y) != QColor(Qt::white)) {
                    EXPECT_LT(x, textX + 4) << z;
                    links = true;
                }
        // Without this an undrawn bullet would pass, since the position check above runs only for
        // coloured pixels.
        EXPECT_TRUE(links) << z;
        bilder.push_back(bild);
    }
    // Compares the pictures pairwise, because different characters can still look alike when
    // drawn, for example if a font lacks them.
    for (size_t i = 0; i < bilder.size(); ++i)
        for (size_t j = i + 1; j < bilder.size(); ++j)
            EXPECT_NE(bilder[i], bilder[j]) << i << " " << j;
}

TEST(TxFormatierungTest, BulletCharacterSurvivesStoring)
{
    TxDocument doc;
    QTextCursor c(&doc.Body().document());
    c.insertText(QStringLiteral("Punkt"));
    ListeWaehlen(c, txListBullet, 168);
    // Loading into a new document ensures that the list read below comes from the stored data.
    TxDocument geladen;
    LoadTxm(geladen, SaveTxm(doc));
    const TxListAttribute a = ListAttribute(QTextCursor(&geladen.Body().document()));
    EXPECT_EQ(a.typ, txListBullet);
    EXPECT_EQ(a.zeichen, 168);
}

} // namespace
} // namespace kovaro
