/*
 * Checks the round trip of a document through a compressed blob: SaveTxToBlob must yield one plain
 * zlib stream around the SaveTxm bytes, and LoadTxFromBlob must restore it. Two helpers convert
 * between Qt's length-prefixed compression and the bare stream, so tests can look inside a blob or
 * pack content of their own. The other cases cover the inflate chunk boundary, unreadable input
 * and plain text.
 */
#include "documents/tx_blob.h"
#include "documents/txm_format.h"
#include "sample_letter.h"

#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

// qCompress writes the length in four bytes before a plain zlib stream.
QByteArray inflated(const QByteArray& blob)
{
    // The blob doesn't carry its inflated size, so 1 MiB is announced instead: 1 << 20 becomes the
    // big-endian prefix 00 10 00 00.
    const quint32 room = 1 << 20;
    QByteArray framed;
    framed.append(char(room >> 24)).append(char(room >> 16)).append(char(room >> 8)).append(char(room));
    return qUncompress(framed + blob);
}

QByteArray deflated(const QByteArray& bytes)
{
    // Dropping the four length bytes leaves the bare zlib stream that LoadTxFromBlob expects.
    return qCompress(bytes, 9).mid(4);
}

TEST(TxBlobTest, EmptyDocumentIsOneZlibStreamAndLoadsBackEmpty)
{
    const QByteArray blob = SaveTxToBlob(TxDocument());
    // Two header bytes and a four-byte checksum are the least a zlib stream needs; the fatal check
    // also guards the indexing below.
    ASSERT_GE(blob.size(), 6);
    EXPECT_EQ(quint8(blob[0]), 0x78); // zlib header of the best compression
    EXPECT_EQ(quint8(blob[1]), 0xDA);
    EXPECT_EQ(inflated(blob), SaveTxm(TxDocument())); // the own format and nothing else

    // Loading starts from a filled letter, so leftovers of the old content would show up.
    TxDocument doc = test::sampleLetter();
    LoadTxFromBlob(doc, blob);
    EXPECT_EQ(doc.PlainText(), QString());
    EXPECT_EQ(doc.HeaderFooter(), 0);
    EXPECT_EQ(doc.PageMarginL, 1134);
}

TEST(TxBlobTest, DocumentOfExactlyOneChunkLoadsCompletely)
{
    // The footer's picture comes last in the stream; its bytes fill the document up to one chunk.
    auto make = [](int padding) {
        TxDocument doc;
        doc.Body().document().setPlainText(QStringLiteral("Inhalt"));
        doc.SetHeaderFooter(txFooter);
        QTextDocument& f = doc.Part(txFooter)->document();
        f.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("fill")), QByteArray(padding, 'x'));
        QTextImageFormat img;
        img.setName(QStringLiteral("fill"));
        QTextCursor(&f).insertImage(img);
        return doc;
    };
    // Works only if each picture byte adds exactly one byte to the saved form; the assertion below
    // confirms it before the boundary is tested.
    const int padding = kTxInflateChunk - int(SaveTxm(make(0)).size());
    const TxDocument doc = make(padding);
    ASSERT_EQ(SaveTxm(doc).size(), kTxInflateChunk);

    TxDocument loaded;
    LoadTxFromBlob(loaded, SaveTxToBlob(doc));
    EXPECT_EQ(loaded.PlainText(), QStringLiteral("Inhalt"));
    EXPECT_EQ(loaded.Part(txFooter)->document().resource(QTextDocument::ImageResource, QUrl(QStringLiteral("fill"))),
              QVariant(QByteArray(padding, 'x')));
    // And one byte more, over the edge of the chunk.
    const TxDocument more = make(padding + 1);
    LoadTxFromBlob(loaded, SaveTxToBlob(more));
    EXPECT_EQ(loaded.Part(txFooter)->document().resource(QTextDocument::ImageResource, QUrl(QStringLiteral("fill"))),
              QVariant(QByteArray(padding + 1, 'x')));
}

TEST(TxBlobTest, BlobsThatCannotBeReadLoadNothing)
{
    const QByteArray good = SaveTxToBlob(test::sampleLetter());
    QByteArray flipped = good;
    // XOR with 0x55 flips four bits, so the byte is sure to differ while the length stays the
    // same.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    const struct
    {
        const char* name;
        QByteArray blob;
        const char* message;
    } cases[] = {
        {"no zlib stream", QByteArray("Dies ist kein Dokument"), "beschädigt"},
        {"cut short", good.left(good.size() - 8), "beschädigt"},
        {"damaged", flipped, "beschädigt"},
        {"previous program's format", deflated("{\\rtf1\\ansi Alte Vorlage}"), "früheren Programm"},
    };
    for (const auto& c : cases) {
        TxDocument doc;
        // A failed load must leave the existing text as it was, which is checked after each case.
        doc.Body().document().setPlainText(QStringLiteral("vorher"));
        try {
            LoadTxFromBlob(doc, c.blob);
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const TxLoadError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << c.name << ": " << e.what();
        }
        EXPECT_EQ(doc.PlainText(), QStringLiteral("vorher")) << c.name;
    }
}

TEST(TxBlobTest, PlainTextStreamReadsTheInflatedText)
{
    TxDocument doc;
    LoadTxFromBlob(doc, deflated("Zeile 1\nZeile 2"), txPlainText);
    EXPECT_EQ(doc.PlainText(), QStringLiteral("Zeile 1\nZeile 2"));
}

} // namespace
} // namespace kovaro
