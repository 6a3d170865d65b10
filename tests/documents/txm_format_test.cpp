/*
 * Saves a sample letter with SaveTxm, reads it back with LoadTxm and checks that nothing is lost
 * on the way. The first test compares the whole result as bytes and as HTML, then looks at page
 * sizes, fields, tables, lists and pictures one by one, so that a failure points to the feature
 * concerned. The second test hands LoadTxm unusable bytes and expects a TxLoadError with a fitting
 * message, while the target document keeps its former content.
 */
#include "documents/txm_format.h"
#include "sample_letter.h"

#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

// A part that is absent gives "(none)", so a part lost or added by loading shows up as a
// difference instead of a null access.
QString html(const TxDocument& d, int flag)
{
    const TxPart* p = d.Part(flag);
    return p ? p->document().toHtml() : QStringLiteral("(none)");
}

// Looks only at direct children of the root frame, so a table nested in another frame is not
// found; null if there is none.
QTextTable* txmFirstTable(QTextDocument& d)
{
    for (QTextFrame* f : d.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

TEST(TxmFormatTest, DocumentWithEveryFeatureRoundTrips)
{
    const TxDocument original = test::sampleLetter();
    const QByteArray bytes = SaveTxm(original);
    // The length 8 must be given: the signature holds a zero byte, at which a plain C string would
    // end.
    ASSERT_TRUE(bytes.startsWith(QByteArray("KVTXM\x1a\x00\x01", 8)));

    TxDocument loaded;
    LoadTxm(loaded, bytes);
    // Saved again it gives the same bytes: nothing was lost or changed on the way.
    EXPECT_EQ(SaveTxm(loaded), bytes);
    // Equal bytes alone would not reveal a property that SaveTxm never writes; the HTML comparison
    // with the original can.
    for (int flag : {int(txMainText), int(txHeader), int(txFirstHeader), int(txFooter)})
        EXPECT_EQ(html(loaded, flag), html(original, flag)) << flag;

    EXPECT_EQ(loaded.PageWidth, 11906);
    EXPECT_EQ(loaded.PageHeight, 16837);
    EXPECT_EQ(loaded.PageMarginL, 1418);
    EXPECT_EQ(loaded.PageMarginR, 1134);
    EXPECT_EQ(loaded.HeaderFooter(), txHeader | txFirstHeader | txFooter);

    // Fields with their data, also in the header and footer.
    TxPart& body = loaded.Body();
    const std::vector<int> ids = body.FieldIds();
    // Fatal on a mismatch, because the checks below index ids up to 2.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(body.FieldText(ids[0]), QStringLiteral("«Name»"));
    EXPECT_EQ(body.FieldData(ids[0]), 4);
    EXPECT_EQ(body.FieldData(ids[1]), 9);
    EXPECT_EQ(body.FieldNext(0, kTxGroupLinks), ids[2]);
    EXPECT_EQ(body.FieldTypeData(ids[2]), QStringLiteral("https://portal.example.org/"));
    EXPECT_EQ(body.FieldEditAttr(ids[2]), kTxEditProtected);
    EXPECT_EQ(loaded.Part(txHeader)->FieldIds().size(), 1u);
    EXPECT_EQ(loaded.Part(txFooter)->FieldText(loaded.Part(txFooter)->FieldNext(0, kTxGroupAll)),
              QStringLiteral("«Verwalter»"));

    // Table with its merged cell, lists, picture and paragraph formats.
    QTextTable* t = txmFirstTable(body.document());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 4);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(t->cellAt(3, 0).columnSpan(), 2);
    EXPECT_EQ(t->format().columnWidthConstraints().size(), 3);
    EXPECT_EQ(t->cellAt(1, 2).firstCursorPosition().block().text(), QStringLiteral("312,40 €"));
    int listItems = 0, lists = 0;
    QList<QTextList*> seen;
    bool raised = false, lowered = false, background = false;
    for (QTextBlock b = body.document().begin(); b.isValid(); b = b.next()) {
        if (QTextList* l = b.textList()) {
            ++listItems;
            // Items of one list share a QTextList, so four item blocks count as only two lists.
            if (!seen.contains(l)) {
                seen << l;
                ++lists;
            }
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            raised |= BaseLine(it.fragment().charFormat()) == 40;
            lowered |= BaseLine(it.fragment().charFormat()) == -40;
            background |= it.fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush);
        }
        if (b.text().startsWith(QStringLiteral("Sehr geehrte"))) {
            EXPECT_EQ(IndentL(b.blockFormat()), 567);
            EXPECT_EQ(IndentT(b.blockFormat()), 283);
            EXPECT_EQ(LineSpacing(b.blockFormat()), 120);
        }
    }
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(listItems, 4);
    EXPECT_TRUE(raised && lowered && background);
    // Both sides get the same pixel format first, since QImage's comparison also depends on the
    // format.
    EXPECT_EQ(body.Image(QStringLiteral("logo.png")).convertToFormat(QImage::Format_RGB32),
              test::sampleLogo().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(loaded.Part(txFirstHeader)->Image(QStringLiteral("logo.png")).size(), QSize(120, 60));
}

TEST(TxmFormatTest, UnreadableBytesAreRefusedAndLeaveTheDocument)
{
    TxDocument sample = test::sampleLetter();
    const QByteArray good = SaveTxm(sample);
    QByteArray newer = good;
    // Index 7 is the last signature byte, 1 in a good file; everything else stays valid, so only
    // the raised number can cause the refusal.
    newer[7] = 2;
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"empty", QByteArray(), "nicht im Format"},
        {"other program", QByteArray("{\\rtf1\\ansi Alt}"), "nicht im Format"},
        {"magic only", good.left(6), "beschädigt"},
        {"cut short", good.left(good.size() / 2), "beschädigt"},
        {"later version", newer, "neueren Programmversion"},
    };
    for (const auto& c : cases) {
        TxDocument doc;
        // Text and margin are set beforehand so that a load which fails halfway, having already
        // changed either, is noticed.
        doc.Body().document().setPlainText(QStringLiteral("vorher"));
        doc.PageMarginL = 99;
        try {
            LoadTxm(doc, c.bytes);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const TxLoadError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << c.name << ": " << e.what();
        }
        EXPECT_EQ(doc.PlainText(), QStringLiteral("vorher")) << c.name;
        EXPECT_EQ(doc.PageMarginL, 99) << c.name;
    }
}

} // namespace
} // namespace kovaro
