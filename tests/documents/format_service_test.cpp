/*
 * Exercises the file layer around TxDocument: choosing a stream type from a name, saving and
 * loading the own format, RTF, plain text, PDF and HTML, loading into the selection, exporting a
 * template, and inserting pictures and text frames. Files go into a temporary folder and are read
 * back to compare text, fields, tables and pictures. Dialogs are played by ScriptedFileDialog and
 * messages are caught by ScriptedPresenter, so nothing waits for a user. The office program is not
 * needed: DOC and DOCX files are tried with a locator that finds none.
 */
#include "documents/office_converter.h"
#include "documents/rtf_format.h"
#include "documents/tx_file_dialog.h"
#include "documents/tx_formats.h"
#include "documents/tx_insertions.h"
#include "documents/txm_format.h"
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
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>

namespace kovaro {
namespace {

/// A file dialog that answers from the test: it records what it was asked and chooses `answer`.
class ScriptedFileDialog : public TxFileDialog
{
public:
    std::function<bool(TxFileDialog&)> answer;
    int shown = 0;
    QString askedName;
    int askedIndex = 0;

    bool Execute() override
    {
        ++shown;
        // Recorded before the answer runs, because the answer overwrites FileName and FilterIndex
        // with the user's choice.
        askedName = FileName;
        askedIndex = FilterIndex;
        // Without an answer the dialog behaves as if cancelled.
        return answer && answer(*this);
    }
};

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The lines of a text that hold something: HTML keeps the paragraphs, not every empty one that a
/// table brings along.
QStringList filledLines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

/// Installs a converter search that finds nothing for the test's lifetime.
struct NoConverter
{
    // The constructor replaces the global search and the destructor resets it, also when a failed
    // ASSERT leaves the test early.
    NoConverter() { OfficeConverter::SetProgramLocator([] { return QString(); }); }
    ~NoConverter() { OfficeConverter::SetProgramLocator({}); }
};

TEST(FormatServiceTest, ExtensionsAndTheirStreamTypes)
{
    // The names cover mixed case, a bare extension, a leading dot and a path whose folder also
    // holds a dot. Type 0 stands for an unknown extension, for which no use is asked. PDF and HTM
    // can be exported but neither loaded nor saved as a document.
    const struct
    {
        const char* name;
        int type;
        bool load;
        bool save;
    } cases[] = {
        {"Brief.doc", txDoc, true, true},       {"brief.DOCX", txDocx, true, true},
        {".Rtf", txRtf, true, true},            {"TXT", txPlainText, true, true},
        {"/tmp/a.b/vorlage.txm", txOwnFormat, true, true}, {"Druck.pdf", txPdf, false, false},
        {"seite.htm", txHtml, false, false},    {"seite.html", 0, false, false},
        {"ohne_endung", 0, false, false},       {"bild.png", 0, false, false},
    };
    for (const auto& c : cases) {
        const int type = TxStreamTypeOfExtension(QString::fromUtf8(c.name));
        EXPECT_EQ(type, c.type) << c.name;
        if (type) {
            EXPECT_EQ(TxStreamTypeAllows(type, TxFileUse::Load), c.load) << c.name;
            EXPECT_EQ(TxStreamTypeAllows(type, TxFileUse::Save), c.save) << c.name;
            EXPECT_TRUE(TxStreamTypeAllows(type, TxFileUse::Export)) << c.name;
        }
    }
    // "Text aus Datei" goes by the last three characters.
    EXPECT_EQ(TxInsertFileStreamType(QStringLiteral("a.RTF")), txRtf);
    // The last three characters are "tml" here, which still means HTML, although the table above
    // gives the full extension html no type. A name such as liesmich, whose ending fits no format,
    // is taken as plain text.
    EXPECT_EQ(TxInsertFileStreamType(QStringLiteral("a.html")), txHtml);
    EXPECT_EQ(TxInsertFileStreamType(QStringLiteral("a.htm")), txHtml);
    EXPECT_EQ(TxInsertFileStreamType(QStringLiteral("a.txt")), txPlainText);
    EXPECT_EQ(TxInsertFileStreamType(QStringLiteral("liesmich")), txPlainText);
}

TEST(FormatServiceTest, OwnFormatRtfPlainTextAndPdfFiles)
{
    QTemporaryDir dir;
    const TxDocument letter = test::sampleLetter();
    for (int type : {int(txOwnFormat), int(txRtf), int(txPlainText)}) {
        const QString file = dir.filePath(QStringLiteral("brief.") + TxStreamTypeName(type).toLower());
        ASSERT_TRUE(SaveTxFile(letter, file, type)) << type;
        TxDocument back;
        ASSERT_TRUE(LoadTxFile(back, file, type, false)) << type;
        EXPECT_EQ(back.PlainText(), letter.PlainText()) << type;
        // Plain text has no room for headers and footers, so 0 is expected after loading; the
        // other two formats must bring the setting back.
        EXPECT_EQ(back.HeaderFooter(), type == txPlainText ? 0 : letter.HeaderFooter()) << type;
    }
    // Plain text written by older programs in Windows-1252 is read as well.
    writeBytes(dir.filePath(QStringLiteral("alt.txt")), QByteArray("Gr\xfc\xdf" "e \x80"));
    TxDocument old;
    // The bytes FC, DF and 80 are ü, ß and € in Windows-1252 and do not form valid UTF-8, which
    // lets a reader tell the two apart. The literal above is split after DF because the following
    // e would be read as part of the hex escape.
    ASSERT_TRUE(LoadTxFile(old, dir.filePath(QStringLiteral("alt.txt")), txPlainText, false));
    EXPECT_EQ(old.PlainText(), QStringLiteral("Grüße €"));

    const QString pdf = dir.filePath(QStringLiteral("brief.pdf"));
    ASSERT_TRUE(SaveTxFile(letter, pdf, txPdf));
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Betriebskostenabrechnung 2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zahlungsplan")));
}

TEST(FormatServiceTest, UnreadableFilesGiveAMessageAndLeaveTheDocument)
{
    test::ScriptedPresenter messages;
    QTemporaryDir dir;
    // One file leaves two RTF groups open, the other stops after a few leading characters.
    writeBytes(dir.filePath(QStringLiteral("kaputt.rtf")), QByteArray("{\\rtf1 {\\b nie geschlossen"));
    writeBytes(dir.filePath(QStringLiteral("kaputt.txm")), QByteArray("KVTXM"));
    // The last case asks for PDF on an RTF file: the type itself is refused, so its message
    // differs from that of the damaged file.
    const struct
    {
        const char* file;
        int type;
        const char* message;
    } cases[] = {
        {"kaputt.rtf", txRtf, "beschädigt"},
        {"kaputt.txm", txOwnFormat, "ist beschädigt oder hat kein gültiges Format"},
        {"fehlt.rtf", txRtf, "kann nicht gelesen werden"},
        {"kaputt.rtf", txPdf, "können nicht geladen werden"},
    };
    for (const auto& c : cases) {
        messages.clear();
        TxDocument doc;
        // The text set beforehand shows that a failed load does not leave a half-filled or empty
        // document behind.
        doc.Body().document().setPlainText(QStringLiteral("vorher"));
        EXPECT_FALSE(LoadTxFile(doc, dir.filePath(QString::fromUtf8(c.file)), c.type, false)) << c.file;
        EXPECT_EQ(doc.PlainText(), QStringLiteral("vorher")) << c.file;
        ASSERT_EQ(messages.messages().size(), 1) << c.file;
        EXPECT_EQ(messages.messages()[0].kind, mtError);
        EXPECT_TRUE(messages.saw(QString::fromUtf8(c.message))) << messages.texts().join('\n').toStdString();
    }
    // A folder that cannot be written: a message, and nothing written.
    messages.clear();
    // Nothing can be created under /proc, whatever rights the test runs with.
    EXPECT_FALSE(SaveTxFile(test::sampleLetter(), QStringLiteral("/proc/kovaro/brief.rtf"), txRtf));
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST(FormatServiceTest, HtmlRoundTripWithoutFetchingAnything)
{
    QTemporaryDir dir;
    TxDocument doc;
    TxPart& body = doc.Body();
    QTextCursor c(&body.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Nebenkosten "), bold);
    c.insertText(QStringLiteral("für Müller & Söhne <GmbH>"));
    c.insertBlock();
    QTextTable* t = c.insertTable(2, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Wasser"));
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("312,40 €"));
    c.setPosition(t->lastPosition() + 1);
    c.createList(QTextListFormat::ListDecimal);
    c.insertText(QStringLiteral("Erste Rate"));
    body.SetInputPos(c.position());
    c.insertBlock();
    const int link = body.FieldInsert(c.position(), QStringLiteral("Portal"));
    body.SetFieldType(link, kTxFieldLink, QStringLiteral("https://portal.example.org/"));
    // The page carries the picture itself as a data address, not a reference to a second file, as
    // the checks below demand.
    body.InsertImage(body.document().characterCount() - 1, test::sampleLogo(), QStringLiteral("logo.png"));

    const QString file = dir.filePath(QStringLiteral("seite.htm"));
    ASSERT_TRUE(SaveTxFile(doc, file, txHtml));
    const QByteArray html = readBytes(file);
    EXPECT_FALSE(html.toLower().contains("<script"));
    EXPECT_TRUE(html.contains("href=\"https://portal.example.org/\""));
    EXPECT_TRUE(html.contains("data:image/png;base64,"));

    TxDocument back = ReadTxFile(file, txHtml);
    QTextDocument& d = back.Body().document();
    EXPECT_EQ(filledLines(back.PlainText()), filledLines(doc.PlainText()));
    EXPECT_EQ(d.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    QTextTable* bt = nullptr;
    for (QTextFrame* f : d.rootFrame()->childFrames())
        bt = bt ? bt : qobject_cast<QTextTable*>(f);
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(bt->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("312,40 €"));
    // A single matching paragraph is enough for the list flag. The picture counts as restored when
    // its data, looked up by the name in the image format, has the 120 by 60 size of the sample
    // logo.
    bool listed = false, picture = false;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        listed |= b.textList() && b.text() == QStringLiteral("Erste Rate");
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                picture = back.Body().Image(it.fragment().charFormat().toImageFormat().name()).size() == QSize(120, 60);
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(picture);

    // Pictures named by address are neither read from the disk nor fetched: left out.
    const QString local = dir.filePath(QStringLiteral("geheim.png"));
    // The picture really exists, so its absence later cannot come from a missing file.
    ASSERT_TRUE(test::sampleLogo().save(local));
    // The three addresses are a file URL, a relative name beside the page and an HTTP address on
    // the own machine.
    writeBytes(dir.filePath(QStringLiteral("fremd.html")),
               QStringLiteral("<html><body><p>Text <img src=\"%1\"><img src=\"geheim.png\">"
                              "<img src=\"http://127.0.0.1:9/x.png\"> Ende</p></body></html>")
                   .arg(QUrl::fromLocalFile(local).toString())
                   .toUtf8());
    TxDocument foreign = ReadTxFile(dir.filePath(QStringLiteral("fremd.html")), txHtml);
    EXPECT_EQ(foreign.PlainText(), QStringLiteral("Text  Ende"));
}

TEST(FormatServiceTest, LoadingIntoTheSelection)
{
    test::ScriptedPresenter messages;
    QTemporaryDir dir;
    // An RTF file with a bold word, a field and a picture.
    TxDocument source;
    {
        TxPart& s = source.Body();
        QTextCursor c(&s.document());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("fett"), bold);
        c.insertText(QStringLiteral(" und "));
        s.SetFieldData(s.FieldInsert(c.position(), QStringLiteral("«Ort»")), 7);
        s.InsertImage(s.document().characterCount() - 1, test::sampleLogo(), QStringLiteral("logo.png"));
    }
    const QString rtf = dir.filePath(QStringLiteral("baustein.rtf"));
    ASSERT_TRUE(SaveTxFile(source, rtf, txRtf));
    const QString html = dir.filePath(QStringLiteral("baustein.html"));
    writeBytes(html, QByteArray("<html><body><p>vom <i>Web</i> &amp; mehr</p></body></html>"));

    TxDocument doc;
    TxPart& body = doc.Body();
    QTextCursor c(&body.document());
    // Field and picture both go in at 0, the picture last, so the order is picture, field, text.
    c.insertText(QStringLiteral("Anfang  Ende"));
    const int own = body.FieldInsert(0, QStringLiteral("«Name»"));
    body.InsertImage(0, test::sampleLogo().scaled(10, 10), QStringLiteral("bild1.png"));
    // This text leaves the picture out. Its part from the second blank on starts at index 13;
    // adding 1 for the picture gives position 14, between the two blanks.
    const QString before = body.PlainText();
    // Between the two blanks; the picture in front counts one position.
    body.SetInputPos(before.indexOf(QStringLiteral(" Ende")) + 1);

    ASSERT_TRUE(LoadTxFile(doc, rtf, TxInsertFileStreamType(rtf), true));
    EXPECT_EQ(body.PlainText(), QStringLiteral("«Name»Anfang fett und «Ort» Ende"));
    // Formatting, the field with its data under a new number, the picture under a free name.
    QTextCursor at(&body.document());
    // The index 13 needs 1 for the picture and 1 more because charFormat describes the character
    // in front of the cursor; position 15 is just behind the f.
    at.setPosition(body.PlainText().indexOf(QStringLiteral("fett")) + 2); // pictures count one position
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    const std::vector<int> ids = body.FieldIds();
    // The source field may carry the same number as the one already here, so the inserted field
    // needs another; its text and data move along.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], own);
    EXPECT_NE(ids[1], own);
    EXPECT_EQ(body.FieldText(ids[1]), QStringLiteral("«Ort»"));
    EXPECT_EQ(body.FieldData(ids[1]), 7);
    EXPECT_EQ(body.Image(QStringLiteral("bild1.png")).size(), QSize(10, 10));
    EXPECT_EQ(body.Image(QStringLiteral("bild2.png")).size(), QSize(120, 60));
    // The input position moved behind what was inserted: the next insertion follows it.
    ASSERT_TRUE(LoadTxFile(doc, html, TxInsertFileStreamType(html), true));
    EXPECT_EQ(body.PlainText(), QStringLiteral("«Name»Anfang fett und «Ort»vom Web & mehr Ende"));
    QTextCursor web(&body.document());
    // Unlike PlainText, the document's own text holds a placeholder for each picture, so its index
    // is already a position and just the 1 for charFormat is added.
    web.setPosition(body.document().toPlainText().indexOf(QStringLiteral("Web")) + 1);
    EXPECT_TRUE(web.charFormat().fontItalic());

    // Inside a protected field nothing is inserted.
    body.SetInputPos(body.FieldStart(own) + 2);
    // Two characters behind the field's start is within «Name», and the text is kept to show that
    // the refused load changes nothing.
    const QString now = body.PlainText();
    EXPECT_FALSE(LoadTxFile(doc, rtf, txRtf, true));
    EXPECT_EQ(body.PlainText(), now);
    EXPECT_TRUE(messages.saw(QStringLiteral("geschützten Feld")));
}

TEST(FormatServiceTest, ExportVorlageByFilterAndExtension)
{
    test::ScriptedPresenter messages;
    QTemporaryDir dir;
    // The proposed type must select the filter expectedIndex; chosen and filterIndex are the
    // user's answer. A known extension from the user decides even against the filter, as Brief.txt
    // does with the RTF filter 3. Without one the filter supplies it: Brief with filter 3 becomes
    // Brief.RTF, and Seite with 6 becomes Seite.HTM. An unknown extension is refused rather than
    // replaced.
    const struct
    {
        const char* name;
        int proposed;
        int expectedIndex;
        const char* chosen; ///< nullptr: the user cancels
        int filterIndex;
        const char* written; ///< nullptr: nothing is written
        int writtenType;
    } cases[] = {
        {"no extension, third filter", txDoc, 1, "Brief", 3, "Brief.RTF", txRtf},
        {"extension wins over filter", txDocx, 4, "Brief.txt", 3, "Brief.txt", txPlainText},
        {"upper-case extension", txOwnFormat, 7, "Brief.TXM", 7, "Brief.TXM", txOwnFormat},
        {"html", txHtml, 6, "Seite", 6, "Seite.HTM", txHtml},
        {"pdf", txPdf, 5, "Druck.pdf", 5, "Druck.pdf", txPdf},
        {"unknown extension", txRtf, 3, "Brief.odt", 3, nullptr, 0},
        {"cancelled", txPlainText, 2, nullptr, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        messages.clear();
        TxDocument doc;
        // Counts calls of the loading callback; a cancelled dialog or an unknown extension must
        // not cause one.
        int loads = 0;
        ScriptedFileDialog dialog;
        dialog.answer = [&](TxFileDialog& d) {
            if (!c.chosen)
                return false;
            d.FileName = dir.filePath(QString::fromUtf8(c.chosen));
            d.FilterIndex = c.filterIndex;
            return true;
        };
        // The document is still empty, so false is passed and the callback fills it. The calls
        // with true further down pass no callback.
        const bool ok = ExportVorlage(doc, QStringLiteral("Mahnung 1"), c.proposed, false,
                                      [&](TxDocument& d) {
                                          ++loads;
                                          d = test::sampleLetter();
                                          return true;
                                      },
                                      dialog);
        EXPECT_EQ(dialog.askedName, QStringLiteral("Mahnung 1")) << c.name;
        EXPECT_EQ(dialog.askedIndex, c.expectedIndex) << c.name;
        EXPECT_EQ(dialog.DefaultExt, QStringLiteral(".doc"));
        EXPECT_EQ(ok, c.written != nullptr) << c.name;
        if (c.written) {
            const QString file = dir.filePath(QString::fromUtf8(c.written));
            EXPECT_EQ(loads, 1) << c.name;
            ASSERT_TRUE(QFile::exists(file)) << c.name;
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Dokumentvorlage wurde nach ") + file +
                                                    QStringLiteral(" exportiert.")});
            if (c.writtenType != txPdf) {
                EXPECT_EQ(filledLines(ReadTxFile(file, c.writtenType).PlainText()),
                          filledLines(test::sampleLetter().PlainText()))
                    << c.name;
            }
            // Removed so that the folder must be empty at the end of each pass; that check also
            // finds stray files under another name.
            QFile::remove(file);
        } else {
            EXPECT_EQ(loads, 0) << c.name;
        }
        // A cancelled dialog has no chosen name and is left out here; the unknown extension must
        // be reported with the full path.
        if (c.chosen && !c.written) {
            EXPECT_EQ(messages.texts(),
                      QStringList{dir.filePath(QString::fromUtf8(c.chosen)) +
                                  QStringLiteral(" kann nicht exportiert werden. Unbekannte Dateiendung.")});
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << c.name;
    }
    // The parsed filter list has the seven entries the filter indexes count.
    ScriptedFileDialog dialog;
    TxDocument doc;
    // No answer is set, so the dialog counts as cancelled; the call serves to fill dialog.Filter.
    ExportVorlage(doc, QString(), txDoc, true, {}, dialog);
    // Seven entries of a caption and a pattern make 14 parts, separated by 13 bars.
    EXPECT_EQ(dialog.Filter.count(QLatin1Char('|')), 13);
}

TEST(FormatServiceTest, MissingConverterGivesTheMessageAndNoFile)
{
    test::ScriptedPresenter messages;
    NoConverter none;
    QTemporaryDir dir;
    EXPECT_FALSE(OfficeConverter::Available());
    const TxDocument letter = test::sampleLetter();
    // The counter is global, so its value now is kept and compared at the end: no program may have
    // been launched.
    const int starts = OfficeConverter::Starts();
    for (int type : {int(txDoc), int(txDocx)}) {
        messages.clear();
        const QString file = dir.filePath(QStringLiteral("brief.") + TxStreamTypeName(type).toLower());
        EXPECT_FALSE(SaveTxFile(letter, file, type));
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, OfficeConverter::MissingMessage(TxStreamTypeName(type)));
        EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("LibreOffice")));

        messages.clear();
        // The file now exists, so the message for loading has to come from the missing converter,
        // not from a missing file.
        writeBytes(file, QByteArray("PK\x03\x04"));
        TxDocument doc;
        doc.Body().document().setPlainText(QStringLiteral("vorher"));
        EXPECT_FALSE(LoadTxFile(doc, file, type, false));
        EXPECT_EQ(doc.PlainText(), QStringLiteral("vorher"));
        EXPECT_EQ(messages.texts(), QStringList{OfficeConverter::MissingMessage(TxStreamTypeName(type))});
        QFile::remove(file);
    }
    messages.clear();
    ScriptedFileDialog dialog;
    dialog.answer = [&](TxFileDialog& d) {
        d.FileName = dir.filePath(QStringLiteral("Vorlage"));
        // Filter 4 is DOCX, so the name without extension leads to the converter and its message.
        d.FilterIndex = 4;
        return true;
    };
    TxDocument doc = test::sampleLetter();
    EXPECT_FALSE(ExportVorlage(doc, QStringLiteral("Vorlage"), txDocx, true, {}, dialog));
    EXPECT_EQ(messages.texts(), QStringList{OfficeConverter::MissingMessage(QStringLiteral("DOCX"))});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(OfficeConverter::Starts(), starts);
}

TEST(FormatServiceTest, InsertImageAndTextFrame)
{
    test::ScriptedPresenter messages;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(test::sampleLogo().save(png));
    const QString notAPicture = dir.filePath(QStringLiteral("kein.png"));
    writeBytes(notAPicture, QByteArray("kein Bild"));

    TxPart part;
    QTextCursor(&part.document()).insertText(QStringLiteral("AB"));
    part.SetInputPos(1);
    ScriptedFileDialog dialog;
    // A name left from an earlier use must be cleared before the dialog is shown, which askedName
    // proves.
    dialog.FileName = QStringLiteral("alt.png");
    // Captured by reference, so changing it later changes what the same dialog answers.
    QString chosen = png;
    dialog.answer = [&](TxFileDialog& d) {
        d.FileName = chosen;
        return true;
    };
    ASSERT_TRUE(InsertImage(part, dialog));
    EXPECT_EQ(dialog.Title, QStringLiteral("Insert Image"));
    EXPECT_TRUE(dialog.askedName.isEmpty());
    EXPECT_TRUE(dialog.MustExist);
    EXPECT_EQ(dialog.askedIndex, 1);
    EXPECT_TRUE(dialog.Filter.startsWith(QStringLiteral("Alle Bilder|")));
    EXPECT_TRUE(dialog.Filter.contains(QStringLiteral("*.png")) && dialog.Filter.contains(QStringLiteral("*.jpg")));
    QTextCursor c(&part.document());
    // Position 2 is behind the inserted picture, and charFormat describes the character in front
    // of it.
    c.setPosition(2);
    ASSERT_TRUE(c.charFormat().isImageFormat());
    EXPECT_EQ(c.charFormat().toImageFormat().name(), QStringLiteral("logo.png"));
    EXPECT_EQ(part.Image(QStringLiteral("logo.png")).size(), QSize(120, 60));
    // The picture takes one position, so the input position moves from 1 to 2 and the next
    // insertion lands behind it.
    EXPECT_EQ(part.InputPos(), 2);
    // The same file again gets a name of its own.
    ASSERT_TRUE(InsertImage(part, dialog));
    EXPECT_FALSE(part.Image(QStringLiteral("logo(2).png")).isNull());

    chosen = notAPicture;
    EXPECT_FALSE(InsertImage(part, dialog));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Cannot insert image: ") + notAPicture + QLatin1Char('.')});
    EXPECT_EQ(messages.messages()[0].kind, mtError);
    // Cancelling is no error, so the message count stays at the 1 from the unreadable picture.
    dialog.answer = {};
    EXPECT_FALSE(InsertImage(part, dialog));
    EXPECT_EQ(messages.messages().size(), 1);

    part.SetInputPos(1);
    ASSERT_TRUE(InsertTextFrame(part));
    const QList<QTextFrame*> frames = part.document().rootFrame()->childFrames();
    ASSERT_EQ(frames.size(), 1);
    // 2880 twips are two inches, at 1440 to the inch.
    EXPECT_EQ(formatToTwips(frames[0]->frameFormat().width().rawValue()), 2880);
    EXPECT_EQ(formatToTwips(frames[0]->frameFormat().height().rawValue()), 2880);
    // The input position moves into the new frame, while the A in front of it stays outside.
    EXPECT_EQ(part.InputPos(), frames[0]->firstPosition());
    EXPECT_EQ(part.PlainText().left(1), QStringLiteral("A"));
    // Not inside a protected field.
    const int field = part.FieldInsert(0, QStringLiteral("«Name»"));
    // One behind the field's start is within the protected text, where a frame is refused.
    part.SetInputPos(part.FieldStart(field) + 1);
    EXPECT_FALSE(InsertTextFrame(part));
}

} // namespace
} // namespace kovaro
