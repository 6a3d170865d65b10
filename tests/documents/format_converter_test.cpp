/*
 * Sends letters through the external office program and checks what survives. converterLetter
 * builds a document, the batch functions write it as DOCX and read it back together with a DOC
 * file, and expectLetter compares text, bold, merge field, header and table. The second test swaps
 * the program for ones that convert nothing or hang, and expects an error and no target file. The
 * program locator and Vars are global, and OfficeConverter::Starts counts launches, so the first
 * test compares differences of it.
 */
#include "documents/office_converter.h"
#include "documents/rtf_format.h"
#include "documents/tx_formats.h"
#include "documents/txm_format.h"
#include "foundation/tvars.h"
#include "sample_letter.h"
#include "support/qt_printers.h"
#include "support/pdf_text.h"
#include "support/scripted_presenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

/// A letter with what Word's formats must carry across: bold text, a table, a header and a
/// merge field.
TxDocument converterLetter(const QString& name)
{
    TxDocument doc;
    // The header has to be switched on before its part is used in the next line.
    doc.SetHeaderFooter(txHeader);
    QTextCursor(&doc.Part(txHeader)->document()).insertText(QStringLiteral("Hausverwaltung Grün – Kopf"));
    TxPart& body = doc.Body();
    QTextCursor c(&body.document());
    c.insertText(QStringLiteral("Sehr geehrte(r) "));
    body.SetFieldData(body.FieldInsert(c.position(), QStringLiteral("«Name»")), 4);
    // characterCount includes the closing paragraph separator, so one less is the end of the text.
    body.InsertText(body.document().characterCount() - 1, QStringLiteral(","));
    c.movePosition(QTextCursor::End);
    // Fresh formats keep the new paragraph from inheriting those at the cursor; the same is done
    // below so that the bold does not run on into the table.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(name + QStringLiteral(": 45,10 €"), bold);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextTableFormat tf;
    tf.setBorder(1);
    QTextTable* t = c.insertTable(2, 2, tf);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Kostenart"));
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Betrag"));
    t->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("Wasser"));
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("312,40 €"));
    // One past the table's last position is the paragraph that follows it.
    c.setPosition(t->lastPosition() + 1);
    c.insertText(QStringLiteral("Mit freundlichen Grüßen"));
    return doc;
}

// Looks at the direct children of the root frame, so a table nested in a frame or another table is
// not found; without a table the result is nullptr.
QTextTable* converterFirstTable(QTextDocument& d)
{
    for (QTextFrame* f : d.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

// The ASSERT macros leave this helper, not the calling test, which goes on with the next letter;
// the trace text tells which one failed.
void expectLetter(TxDocument& doc, const QString& name, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_NE(doc.Part(txHeader), nullptr);
    EXPECT_EQ(doc.Part(txHeader)->PlainText().trimmed(), QStringLiteral("Hausverwaltung Grün – Kopf"));
    QTextDocument& d = doc.Body().document();
    EXPECT_TRUE(doc.PlainText().startsWith(QStringLiteral("Sehr geehrte(r) «Name»,\n") + name +
                                           QStringLiteral(": 45,10 €")))
        << doc.PlainText().toStdString();
    bool bold = false;
    // Finds the paragraph by its text rather than its number and reads the weight of its first
    // fragment. A weight from DemiBold up passes.
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(name))
            bold = b.begin().fragment().charFormat().fontWeight() >= QFont::DemiBold;
    EXPECT_TRUE(bold);
    const std::vector<int> ids = doc.Body().FieldIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(doc.Body().FieldText(ids[0]), QStringLiteral("«Name»"));
    EXPECT_EQ(doc.Body().FieldType(ids[0]), kTxFieldMerge);
    QTextTable* t = converterFirstTable(d);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_EQ(t->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("312,40 €"));
}

/// Word's formats through LibreOffice. Each converter start takes seconds, so the files go in
/// batches: one start writes every DOCX file, one reads them all back.
TEST(FormatConverterTest, DocAndDocxWrittenAndReadBack)
{
    TVars vars;
    TVars* saved = Vars;
    Vars = &vars;
    test::ScriptedPresenter messages;
    ASSERT_TRUE(OfficeConverter::Available()) << "LibreOffice is missing: scripts/setup.sh installs it";

    // With KOVARO_DOCS_OUT set the files land in that folder and stay; otherwise they go away with
    // the temporary one.
    const QString keep = qEnvironmentVariable("KOVARO_DOCS_OUT");
    QTemporaryDir tmp;
    const QString dir = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(dir);
    const TxDocument first = converterLetter(QStringLiteral("Erster Brief"));
    const TxDocument second = converterLetter(QStringLiteral("Zweiter Brief"));
    const TxDocument sample = test::sampleLetter();

    int starts = OfficeConverter::Starts();
    WriteTxFiles({{&first, dir + QStringLiteral("/erster.docx")},
                  {&second, dir + QStringLiteral("/zweiter.docx")},
                  {&sample, dir + QStringLiteral("/musterbrief.docx")}},
                 txDocx);
    EXPECT_EQ(OfficeConverter::Starts(), starts + 1);
    for (const char* f : {"erster.docx", "zweiter.docx", "musterbrief.docx"}) {
        QFile file(dir + QLatin1Char('/') + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f;
        EXPECT_TRUE(file.read(2) == "PK") << f; // an Office Open XML package
    }
    ASSERT_TRUE(SaveTxFile(first, dir + QStringLiteral("/erster.doc"), txDoc));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();

    // Back in one start: the DOC file and both DOCX files.
    starts = OfficeConverter::Starts();
    // The results come back in the order of the paths, which the three checks below rely on.
    std::vector<TxDocument> back = ReadTxFiles({dir + QStringLiteral("/erster.doc"), dir + QStringLiteral("/erster.docx"),
                                                dir + QStringLiteral("/zweiter.docx")});
    EXPECT_EQ(OfficeConverter::Starts(), starts + 1);
    ASSERT_EQ(back.size(), 3u);
    expectLetter(back[0], QStringLiteral("Erster Brief"), "doc");
    expectLetter(back[1], QStringLiteral("Erster Brief"), "docx");
    expectLetter(back[2], QStringLiteral("Zweiter Brief"), "second docx");

    // With KOVARO_DOCS_OUT set, the sample letter also goes back into a PDF through the converter,
    // to be looked at beside the page painter's.
    if (!keep.isEmpty()) {
        OfficeConverter::Convert({{dir + QStringLiteral("/musterbrief.docx"), dir + QStringLiteral("/musterbrief-office.pdf"), {}}});
        ASSERT_TRUE(SaveTxFile(sample, dir + QStringLiteral("/musterbrief-kovaro.pdf"), txPdf));
        EXPECT_TRUE(test::pdfText(dir + QStringLiteral("/musterbrief-office.pdf")).contains(QStringLiteral("Zahlungsplan")));
    }
    Vars = saved;
}

TEST(FormatConverterTest, FailedConversionWritesNothing)
{
    QTemporaryDir dir;
    // A program that starts and ends without converting anything.
    OfficeConverter::SetProgramLocator([] { return QStringLiteral("/bin/true"); });
    const QString target = dir.filePath(QStringLiteral("brief.docx"));
    // The program's exit code reports success here, so the error has to come from the missing
    // result.
    EXPECT_THROW(WriteTxFile(test::sampleLetter(), target, txDocx), TxLoadError);
    EXPECT_FALSE(QFile::exists(target));

    // One that never ends is stopped after the timeout, with the office process it started.
    const QString hanging = dir.filePath(QStringLiteral("haengt.sh"));
    {
        // The block closes the script before it is run; Linux refuses to execute a file that is
        // still open for writing.
        QFile script(hanging);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The shell waits for a child that sleeps longer than the timeout passed below, so the
        // conversion has to be stopped from outside.
        script.write("#!/bin/sh\nsleep 60 &\nwait\n");
    }
    QFile::setPermissions(hanging, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OfficeConverter::SetProgramLocator([&] { return hanging; });
    const QString input = dir.filePath(QStringLiteral("brief.rtf"));
    WriteTxFile(test::sampleLetter(), input, txRtf);
    // A plain EXPECT_THROW would not show the message, and the text has to say that the run was
    // broken off.
    try {
        OfficeConverter::Convert({{input, target, {}}}, 300);
        ADD_FAILURE() << "no timeout";
    } catch (const TxLoadError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("abgebrochen"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(target));
    // An empty locator ends the override, which would otherwise reach tests that run later in this
    // process.
    OfficeConverter::SetProgramLocator({});
}

} // namespace
} // namespace kovaro
