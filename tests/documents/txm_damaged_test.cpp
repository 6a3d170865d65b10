#include "documents/tx_blob.h"
#include "documents/tx_formats.h"
#include "documents/txm_format.h"
#include "sample_letter.h"
#include "support/scripted_presenter.h"

#include <QBrush>
#include <QDir>
#include <QFile>
#include <QPen>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kovaro {
namespace {

/// Files of the own format that are damaged in every way a reader has to withstand: formats of the
/// wrong kind where a list, table or frame is made, counts far beyond the file, values nested
/// without end, values of types no format holds.
QStringList txmDamagedFiles()
{
    const QDir dir(QStringLiteral(KOVARO_TEST_DATA_DIR "/documents/data/txm_damaged"));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.txm")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QByteArray txmBytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TxmDamagedFiles, EachIsRefusedWithItsNameAndChangesNothing)
{
    const QStringList files = txmDamagedFiles();
    ASSERT_GE(files.size(), 13);
    test::ScriptedPresenter messages;
    for (const QString& path : files) {
        messages.clear();
        TxDocument doc;
        doc.Body().document().setPlainText(QStringLiteral("vorher"));
        doc.PageMarginL = 99;
        EXPECT_FALSE(LoadTxFile(doc, path, txOwnFormat, false)) << qPrintable(path);
        ASSERT_EQ(messages.texts().size(), 1) << qPrintable(path);
        EXPECT_EQ(messages.texts()[0],
                  QStringLiteral("Die Datei %1 ist beschädigt oder hat kein gültiges Format.").arg(path));
        EXPECT_EQ(doc.PlainText(), QStringLiteral("vorher")) << qPrintable(path);
        EXPECT_EQ(doc.PageMarginL, 99) << qPrintable(path);
    }
}

TEST(TxmDamagedFiles, StoredTemplatesPassTheSameChecks)
{
    for (const QString& path : txmDamagedFiles()) {
        TxDocument doc;
        doc.Body().document().setPlainText(QStringLiteral("vorher"));
        // A stored template is the file's bytes deflated (qCompress puts the length in front).
        const QByteArray blob = qCompress(txmBytesOf(path)).mid(4);
        EXPECT_THROW(LoadTxFromBlob(doc, blob, txOwnFormat), TxLoadError) << qPrintable(path);
        EXPECT_EQ(doc.PlainText(), QStringLiteral("vorher")) << qPrintable(path);
    }
}

TEST(TxmDamagedFiles, EveryCutOfAGoodDocumentIsRefused)
{
    const QByteArray good = SaveTxm(test::sampleLetter());
    for (qsizetype n = 0; n < good.size(); n += 7) {
        TxDocument doc;
        EXPECT_THROW(LoadTxm(doc, good.left(n)), TxLoadError) << n;
    }
}

TEST(TxmDamagedFiles, ValuesThatAreCheckedStillRoundTrip)
{
    // Pens, brushes, font families and column widths are looked at before Qt reads them.
    TxDocument doc;
    QTextCursor c(&doc.Body().document());
    QTextCharFormat cf;
    cf.setTextOutline(QPen(QBrush(Qt::darkBlue, Qt::Dense3Pattern), 1.5, Qt::DashDotLine));
    cf.setBackground(QBrush(QColor::fromHsv(120, 200, 100)));
    cf.setFontFamilies({QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    c.insertText(QStringLiteral("Umriss"), cf);
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 80), QTextLength(QTextLength::PercentageLength, 40)});
    c.insertTable(1, 2, tf);

    const QByteArray bytes = SaveTxm(doc);
    TxDocument loaded;
    ASSERT_NO_THROW(LoadTxm(loaded, bytes));
    EXPECT_EQ(SaveTxm(loaded), bytes);
    QTextCursor at(&loaded.Body().document());
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().textOutline().style(), Qt::DashDotLine);
    EXPECT_EQ(at.charFormat().textOutline().brush().style(), Qt::Dense3Pattern);
    EXPECT_EQ(at.charFormat().fontFamilies().toStringList(), (QStringList{QStringLiteral("Arial"), QStringLiteral("Helvetica")}));
}

/// A body of `depth` tables, each in the only cell of the one around it.
TxDocument txmNestedTables(int depth)
{
    TxDocument doc;
    QTextCursor c(&doc.Body().document());
    for (int i = 0; i < depth; ++i)
        c = c.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
    c.insertText(QStringLiteral("innen"));
    return doc;
}

TEST(TxmDamagedFiles, LayoutThatWouldNotEndIsRefused)
{
    // Qt lays out nested tables in time doubling with each level, and its layout arithmetic no
    // longer ends once lengths leave its range: such a document would hang whoever opens it.
    TxDocument loaded;
    EXPECT_NO_THROW(LoadTxm(loaded, SaveTxm(txmNestedTables(8))));
    EXPECT_THROW(LoadTxm(loaded, SaveTxm(txmNestedTables(9))), TxLoadError);

    struct Case {
        const char* what;
        std::function<void(QTextCursor&)> make;
        bool readable;
    };
    const std::vector<Case> cases = {
        {"cell padding", [](QTextCursor& c) { QTextTableFormat f; f.setCellPadding(3e7); c.insertTable(2, 2, f); }, false},
        {"cell spacing", [](QTextCursor& c) { QTextTableFormat f; f.setCellSpacing(-3e7); c.insertTable(2, 2, f); }, false},
        {"column width", [](QTextCursor& c) {
             QTextTableFormat f;
             f.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 1e9)});
             c.insertTable(1, 1, f); }, false},
        {"frame height", [](QTextCursor& c) { QTextFrameFormat f; f.setHeight(qInf()); c.insertFrame(f); }, false},
        {"top margin", [](QTextCursor& c) { QTextBlockFormat f; f.setTopMargin(5e7); c.insertBlock(f); }, false},
        {"indent level", [](QTextCursor& c) { QTextBlockFormat f; f.setIndent(1000000); c.insertBlock(f); }, false},
        {"letter spacing", [](QTextCursor& c) {
             QTextCharFormat f;
             f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
             f.setFontLetterSpacing(1e12);
             c.insertText(QStringLiteral("x"), f); }, false},
        // What real documents hold stays readable: a scanned page at full size, wide margins.
        {"large image", [](QTextCursor& c) {
             QTextImageFormat f;
             f.setName(QStringLiteral("scan.png"));
             f.setWidth(9921);
             f.setHeight(14031);
             c.insertImage(f); }, true},
        {"wide margins", [](QTextCursor& c) {
             QTextBlockFormat f;
             f.setLeftMargin(600);
             f.setIndent(4);
             c.insertBlock(f); }, true},
    };
    for (const Case& k : cases) {
        TxDocument doc;
        QTextCursor c(&doc.Body().document());
        k.make(c);
        TxDocument read;
        if (k.readable)
            EXPECT_NO_THROW(LoadTxm(read, SaveTxm(doc))) << k.what;
        else
            EXPECT_THROW(LoadTxm(read, SaveTxm(doc)), TxLoadError) << k.what;
    }
}

} // namespace
} // namespace kovaro
