#include "documents/tx_formatierung.h"

#include <QTextTable>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

TEST(TxFormatierungTest, FontSizeSteps)
{
    EXPECT_EQ(SchriftKleiner(3), 3);
    EXPECT_EQ(SchriftKleiner(4), 2);
    EXPECT_EQ(SchriftGroesser(12), 14);
    EXPECT_EQ(SchriftGroesseAusText(QStringLiteral(" 14 ")), 14);
    EXPECT_FALSE(SchriftGroesseAusText(QStringLiteral("abc")));
    EXPECT_FALSE(SchriftGroesseAusText(QString()));
    EXPECT_FALSE(SchriftGroesseAusText(QStringLiteral("0")));
}

TEST(TxFormatierungTest, ZoomLimits)
{
    EXPECT_EQ(ZoomKleiner(10), 10);
    EXPECT_EQ(ZoomKleiner(20), 10);
    EXPECT_EQ(ZoomGroesser(500), 500);
    EXPECT_EQ(ZoomGroesser(490), 500);
}

TEST(TxFormatierungTest, HeaderAndFooterFlags)
{
    EXPECT_TRUE(KopfzeileFrageNoetig(0));
    EXPECT_TRUE(KopfzeileFrageNoetig(4));
    EXPECT_FALSE(KopfzeileFrageNoetig(1));
    EXPECT_EQ(KopfzeileEinfuegen(0, true), 3);
    EXPECT_EQ(KopfzeileEinfuegen(4, true), 7);
    EXPECT_EQ(KopfzeileEinfuegen(0, false), 1);
    EXPECT_EQ(KopfzeileEinfuegen(4, false), 5);
    EXPECT_EQ(KopfzeileEinfuegen(3, false), 3);
    // Page 2 of a document with a first-page header edits the header of the following pages.
    EXPECT_EQ(KopfzeileZumBearbeiten(3, 2), txHeader);
    EXPECT_EQ(KopfzeileZumBearbeiten(3, 1), txFirstHeader);
    EXPECT_EQ(KopfzeileZumBearbeiten(1, 1), txHeader);
    EXPECT_EQ(FusszeileEinfuegen(0), 4);
    EXPECT_EQ(FusszeileEinfuegen(3), 7);
    const int kopf[][2] = {{0, -1}, {1, 0}, {3, 0}, {4, -1}, {5, 4}, {7, 4}};
    for (const auto& k : kopf)
        EXPECT_EQ(KopfzeileLoeschen(k[0]), k[1]) << k[0];
    const int fuss[][2] = {{0, -1}, {1, -1}, {3, -1}, {4, 0}, {5, 1}, {7, 3}};
    for (const auto& f : fuss)
        EXPECT_EQ(FusszeileLoeschen(f[0]), f[1]) << f[0];
}

TEST(TxFormatierungTest, NumberedLevelDownAndBackRestores)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Erstens\nZweitens"));
    QTextCursor c(&doc);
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
    EXPECT_TRUE(SelektionInEinerTabelle(doc, inTabelle, letzteZelle - inTabelle + 1));
    EXPECT_FALSE(SelektionInEinerTabelle(doc, 0, 0));
    EXPECT_FALSE(SelektionInEinerTabelle(doc, 0, inTabelle + 1));
}

TEST(TxFormatierungTest, LinksOpenOnlyWebAddresses)
{
    EXPECT_EQ(LinkAdresse(QStringLiteral("https://example.org"))->toString(), QStringLiteral("https://example.org"));
    EXPECT_EQ(LinkAdresse(QStringLiteral("www.example.org"))->scheme(), QStringLiteral("https"));
    EXPECT_FALSE(LinkAdresse(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(LinkAdresse(QStringLiteral("/usr/bin/xterm")));
}

TEST(TxFormatierungTest, HighlightLinksColoursOnlyLinks)
{
    TxPart part;
    part.document().setPlainText(QStringLiteral("a  b"));
    const int merge = part.FieldInsert(1, QStringLiteral("«Name»"));
    const int link = part.FieldInsert(part.FieldEnd(merge) + 1, QStringLiteral("Portal"));
    part.SetFieldType(link, kTxFieldLink, QStringLiteral("https://example.org"));
    HighlightLinks(part, true);
    QTextCursor c(&part.document());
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

} // namespace
} // namespace kovaro
