/*
 * Reads and writes documents as plain text, RTF, HTML, the program's own format and Word files,
 * and writes PDF; a stream type number picks the branch. Word files take a detour through RTF in a
 * temporary folder, with one converter run for a whole batch. HTML reading, HTML writing and
 * inserting one document into another share one pattern: walk the text fragments of a scratch
 * document, collect run changes, apply them after the walk, then use the result. Failures detected
 * here are thrown as TxLoadError; LoadTxFile and SaveTxFile turn that into a message box and a
 * false result.
 */
#include "documents/tx_formats.h"

#include "documents/office_converter.h"
#include "documents/rtf_format.h"
#include "documents/tx_page_painter.h"
#include "documents/txm_format.h"
#include "foundation/messages.h"
#include "foundation/text_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <map>
#include <optional>

namespace kovaro {

namespace {

// Ties an extension to its stream type. The load and save flags steer only TxStreamTypeAllows:
// ReadTxFile still reads HTML and WriteTxFiles still writes it when called directly.
struct ExtensionRow
{
    // Upper case with the leading dot, because TxStreamTypeOfExtension compares against an
    // upper-cased ".XXX" and TxStreamTypeName skips the first character.
    const char* extension;
    int streamType;
    bool load;
    bool save;
};

/// Extensions and stream types; every file use asks here.
constexpr ExtensionRow kExtensions[] = {
    {".DOC", txDoc, true, true},          {".DOCX", txDocx, true, true},   {".RTF", txRtf, true, true},
    {".TXT", txPlainText, true, true},    {".TXM", txOwnFormat, true, true}, {".PDF", txPdf, false, false},
    {".HTM", txHtml, false, false},
};

// Used for write failures as well as read failures, so callers have one exception type to catch.
// Being noreturn, it can end a branch of a function that has to return a value.
[[noreturn]] void ladeFehler(const QString& text)
{
    throw TxLoadError(text.toStdString());
}

QByteArray readFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        ladeFehler(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(fileName));
    return f.readAll();
}

// Turns the FileError of the file helper into TxLoadError; without that, SaveTxFile's handler
// would not catch a failed write.
void writeFile(const QString& fileName, const QByteArray& bytes)
{
    try {
        writeFileReplacing(fileName, bytes);
    } catch (const FileError& e) {
        ladeFehler(QString::fromUtf8(e.what()));
    }
}

/// A document that never loads anything named in the HTML it reads: pictures come only from the
/// file itself (data: addresses), so reading a file neither reads other files nor the network.
class SealedDocument : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource || name.scheme() != QLatin1String("data"))
            return {};
        const QString url = name.toString();
        const qsizetype comma = url.indexOf(QLatin1Char(','));
        // The part before the first comma must end in ";base64", as in
        // "data:image/png;base64,iVBO"; percent-encoded data addresses yield no picture.
        if (comma < 0 || !url.left(comma).endsWith(QLatin1String(";base64")))
            return {};
        const QImage img = QImage::fromData(QByteArray::fromBase64(url.mid(comma + 1).toLatin1()));
        // An invalid variant for undecodable data is what readHtml tests for when it drops a
        // picture.
        return img.isNull() ? QVariant() : QVariant(img);
    }
};

/// A change of one run's format, applied after the walk over the runs (changing formats while
/// walking would merge the runs under the walk); nullopt removes the run.
struct RunChange
{
    // Position and length count characters in the document as it was during the walk, before any
    // change is applied.
    int position;
    int length;
    std::optional<QTextCharFormat> format;
};

// Expects the changes in ascending position order, as the fragment walks produce them, and works
// from the last to the first. A removal shifts only the text behind it, so the positions still to
// be handled stay valid. The format replaces the run's old one completely, so each entry has to
// carry the full format and not just the altered properties.
void applyChanges(QTextDocument& d, const std::vector<RunChange>& changes)
{
    QTextCursor c(&d);
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        c.setPosition(it->position);
        c.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        if (it->format)
            c.setCharFormat(*it->format);
        else
            c.removeSelectedText();
    }
}

// Counts upwards until a name is neither handed out in this run nor in use in the part. The caller
// keeps the counter between calls, so a search resumes after the last name: with bild1.png in the
// part, the first call gives bild2.png and the next starts at bild3.png.
QString freeImageName(const TxPart& part, const QSet<QString>& taken, int& counter)
{
    QString name;
    do
        name = QStringLiteral("bild%1.png").arg(++counter);
    while (taken.contains(name) || !part.Image(name).isNull());
    return name;
}

// Encodes the picture as PNG in memory, whatever format it was loaded from, so the address can
// stand in the HTML without a second file.
QString dataUrl(const QImage& img)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

/// HTML of the main text: pictures inside as data: addresses, links as anchors, no scripts (the
/// document holds none, and nothing is added).
QByteArray writeHtml(const TxDocument& doc)
{
    const TxPart& body = doc.Body();
    // Works on a clone, because the picture names and anchors set below must not reach the
    // caller's document.
    std::unique_ptr<QTextDocument> copy(body.document().clone());
    std::vector<RunChange> changes;
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            QTextCharFormat f = fr.charFormat();
            bool changed = false;
            if (f.isImageFormat()) {
                QTextImageFormat img = f.toImageFormat();
                const QImage picture = body.Image(img.name());
                // A picture the part cannot supply keeps its plain name in the HTML.
                if (!picture.isNull()) {
                    img.setName(dataUrl(picture));
                    f = img;
                    changed = true;
                }
            } else if (f.intProperty(txFieldId) && f.intProperty(txFieldType) == kTxFieldLink) {
                f.setAnchor(true);
                // The link target is taken from the field's stored type data, not from the visible
                // text.
                f.setAnchorHref(f.stringProperty(txFieldTypeData));
                changed = true;
            }
            if (changed)
                changes.push_back({fr.position(), fr.length(), f});
        }
    applyChanges(*copy, changes);
    QString html = copy->toHtml();
    // Zero-width spaces are removed from the finished string rather than from the clone, so the
    // collected positions are not disturbed.
    html.remove(QChar(0x200B));
    return html.toUtf8();
}

TxDocument readHtml(const QByteArray& bytes)
{
    QString text;
    const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForHtml(bytes);
    // Qt also reports UTF-8 when the file declares no encoding, and nothing when it declares one
    // Qt does not support. Those cases go to the decoder that can fall back to Windows-1252; only
    // another encoding Qt recognises is decoded as declared.
    if (enc && *enc != QStringConverter::Utf8) {
        QStringDecoder dec(*enc);
        text = dec.decode(bytes);
    } else {
        text = decodeUtf8OrWindows1252(bytes);
    }
    SealedDocument html;
    html.setHtml(text);
    // Pictures get names of their own; those that could not be read are left out.
    TxDocument doc;
    TxPart& body = doc.Body();
    QSet<QString> taken;
    int counter = 0;
    std::vector<RunChange> changes;
    for (QTextBlock b = html.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!fr.charFormat().isImageFormat())
                continue;
            QTextImageFormat img = fr.charFormat().toImageFormat();
            const QVariant v = html.resource(QTextDocument::ImageResource, QUrl(img.name()));
            // SealedDocument delivers either a QImage or nothing, so any other type means the
            // picture was refused or unreadable and its run is removed.
            if (v.userType() != QMetaType::QImage) {
                changes.push_back({fr.position(), fr.length(), std::nullopt});
                continue;
            }
            const QString name = freeImageName(body, taken, counter);
            taken.insert(name);
            // The picture is registered in the target body under its new name, since the scratch
            // document and its resources end with this function.
            body.document().addResource(QTextDocument::ImageResource, QUrl(name), v);
            img.setName(name);
            changes.push_back({fr.position(), fr.length(), img});
        }
    applyChanges(html, changes);
    // The fragment is a copy of the current content, so the changes must have been applied before
    // it is taken.
    QTextCursor(&body.document()).insertFragment(QTextDocumentFragment(&html));
    return doc;
}

/// DOC and DOCX files turned into RTF in one converter start, then read.
std::vector<TxDocument> readConverted(const QStringList& fileNames)
{
    // Checked before any file is touched; the message names the format of the first file in the
    // list.
    if (!OfficeConverter::Available())
        ladeFehler(OfficeConverter::MissingMessage(TxStreamTypeName(TxStreamTypeOfExtension(fileNames.value(0)))));
    // The folder and its RTF files are deleted when this object goes out of scope, so the results
    // have to be read before the function returns.
    QTemporaryDir work;
    if (!work.isValid())
        ladeFehler(QStringLiteral("Für die Umwandlung kann kein temporärer Ordner angelegt werden."));
    std::vector<OfficeConverter::Job> jobs;
    for (int i = 0; i < fileNames.size(); ++i) {
        if (!QFileInfo::exists(fileNames[i]))
            ladeFehler(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(fileNames[i]));
        // Outputs are numbered 1.rtf, 2.rtf and so on, so that two inputs with the same base name
        // from different folders do not collide.
        jobs.push_back({fileNames[i], work.filePath(QStringLiteral("%1.rtf").arg(i + 1)), QStringLiteral("rtf")});
    }
    OfficeConverter::Convert(jobs);
    std::vector<TxDocument> docs;
    // Jobs are read in input order, so the result at index i belongs to file name i; ReadTxFiles
    // relies on this.
    for (const OfficeConverter::Job& job : jobs) {
        docs.emplace_back();
        ReadRtf(docs.back(), readFile(job.output));
    }
    return docs;
}

} // namespace

// Takes "rtf", ".rtf" or a whole file name and looks at the part from the last dot on:
// "Brief.v2.docx" becomes ".DOCX". Returns 0 for an extension that is not in the table.
int TxStreamTypeOfExtension(const QString& extensionOrFileName)
{
    QString ext = extensionOrFileName;
    const qsizetype dot = ext.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        ext = ext.mid(dot);
    else
        ext.prepend(QLatin1Char('.'));
    ext = ext.toUpper();
    for (const ExtensionRow& row : kExtensions)
        if (ext == QLatin1String(row.extension))
            return row.streamType;
    return 0;
}

// Compares just the last three letters, so "TML" covers ".html", which the extension table does
// not list. Every other ending counts as plain text.
int TxInsertFileStreamType(const QString& fileName)
{
    const QString tail = fileName.right(3).toUpper();
    if (tail == QLatin1String("RTF"))
        return txRtf;
    if (tail == QLatin1String("HTM") || tail == QLatin1String("TML"))
        return txHtml;
    return txPlainText;
}

bool TxStreamTypeAllows(int streamType, TxFileUse use)
{
    // Export is allowed for each type in the table, PDF included, while loading and saving follow
    // the row's flags. An unknown type is refused for every use.
    for (const ExtensionRow& row : kExtensions)
        if (row.streamType == streamType)
            return use == TxFileUse::Export || (use == TxFileUse::Load ? row.load : row.save);
    return false;
}

bool TxStreamTypeNeedsConverter(int streamType)
{
    return streamType == txDoc || streamType == txDocx;
}

QString TxStreamTypeName(int streamType)
{
    // Drops the dot, so ".DOCX" gives "DOCX"; a type outside the table is shown as its number.
    for (const ExtensionRow& row : kExtensions)
        if (row.streamType == streamType)
            return QString::fromLatin1(row.extension + 1);
    return QString::number(streamType);
}

// Returns a new document and never touches an existing one, so a failure halfway leaves the
// caller's data alone.
TxDocument ReadTxFile(const QString& fileName, int streamType)
{
    switch (streamType) {
    case txPlainText: {
        TxDocument doc;
        doc.Body().document().setPlainText(decodeUtf8OrWindows1252(readFile(fileName)));
        return doc;
    }
    case txOwnFormat: {
        TxDocument doc;
        // The damage error is replaced by one that names the file, in the type LoadTxFile catches.
        try {
            LoadTxm(doc, readFile(fileName));
        } catch (const TxDamagedError&) {
            ladeFehler(QStringLiteral("Die Datei %1 ist beschädigt oder hat kein gültiges Format.").arg(fileName));
        }
        return doc;
    }
    case txHtml:
        return readHtml(readFile(fileName));
    case txRtf: {
        TxDocument doc;
        ReadRtf(doc, readFile(fileName));
        return doc;
    }
    case txDoc:
    case txDocx:
        // Tested here as well as in readConverted so that the message names the requested stream
        // type, even if the file's extension says something else.
        if (!OfficeConverter::Available())
            ladeFehler(OfficeConverter::MissingMessage(TxStreamTypeName(streamType)));
        return std::move(readConverted({fileName}).front());
    default:
        ladeFehler(QStringLiteral("Dateien dieses Formats (%1) können nicht geladen werden.").arg(streamType));
    }
}

// Collects the Word files first to convert them in one run, then builds the result in the order
// given. For a.rtf, b.doc, c.docx the converter gets b and c, and the second pass takes index 0
// for b and index 1 for c.
std::vector<TxDocument> ReadTxFiles(const QStringList& fileNames)
{
    QStringList converted;
    for (const QString& f : fileNames)
        if (TxStreamTypeNeedsConverter(TxStreamTypeOfExtension(f)))
            converted << f;
    // With no Word file in the list the converter is not asked for, so other formats load on a
    // machine without one.
    std::vector<TxDocument> viaConverter = converted.isEmpty() ? std::vector<TxDocument>() : readConverted(converted);
    std::vector<TxDocument> docs;
    size_t next = 0;
    for (const QString& f : fileNames) {
        const int type = TxStreamTypeOfExtension(f);
        if (TxStreamTypeNeedsConverter(type))
            docs.push_back(std::move(viaConverter[next++]));
        else
            docs.push_back(ReadTxFile(f, type));
    }
    return docs;
}

void WriteTxFile(const TxDocument& doc, const QString& fileName, int streamType)
{
    WriteTxFiles({{&doc, fileName}}, streamType);
}

void WriteTxPdf(const TxPagePainter& seiten, const QString& fileName)
{
    // Made in memory and written in one go, so that a failure leaves the target as it was; a
    // serial run writes thousands of these and gains nothing from a folder per copy.
    QBuffer pdf;
    if (!pdf.open(QIODevice::WriteOnly) || !seiten.SavePdf(pdf))
        ladeFehler(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fileName));
    writeFile(fileName, pdf.data());
}

// The document pointers are borrowed and must not be null. Outside the converter branch files are
// written one after another, so an error in the third leaves the first two in place.
void WriteTxFiles(const std::vector<std::pair<const TxDocument*, QString>>& files, int streamType)
{
    if (TxStreamTypeNeedsConverter(streamType)) {
        if (!OfficeConverter::Available())
            ladeFehler(OfficeConverter::MissingMessage(TxStreamTypeName(streamType)));
        QTemporaryDir work;
        if (!work.isValid())
            ladeFehler(QStringLiteral("Für die Umwandlung kann kein temporärer Ordner angelegt werden."));
        std::vector<OfficeConverter::Job> jobs;
        const QString format = streamType == txDoc ? QStringLiteral("doc") : QStringLiteral("docx");
        for (size_t i = 0; i < files.size(); ++i) {
            const QString rtf = work.filePath(QStringLiteral("%1.rtf").arg(i + 1));
            writeFile(rtf, WriteRtf(*files[i].first));
            // The converter is given the final file name as its output; only the intermediate RTF
            // lies in the temporary folder.
            jobs.push_back({rtf, files[i].second, format});
        }
        OfficeConverter::Convert(jobs);
        return;
    }
    for (const auto& [doc, fileName] : files) {
        switch (streamType) {
        case txPlainText:
            writeFile(fileName, doc->PlainText().toUtf8());
            break;
        case txOwnFormat:
            writeFile(fileName, SaveTxm(*doc));
            break;
        case txHtml:
            writeFile(fileName, writeHtml(*doc));
            break;
        case txRtf:
            writeFile(fileName, WriteRtf(*doc));
            break;
        case txPdf:
            WriteTxPdf(TxPagePainter(*doc), fileName);
            break;
        default:
            ladeFehler(QStringLiteral("Dateien dieses Formats (%1) können nicht gespeichert werden.").arg(streamType));
        }
    }
}

// Inserts the body of the source at the part's input position. Field numbers and picture names are
// remapped on a clone first, because both could clash with those already in the part; the source
// stays unchanged.
void InsertTxDocument(TxPart& part, const TxDocument& source)
{
    const int pos = part.InputPos();
    if (!part.EditAllowed(pos, pos))
        ladeFehler(QStringLiteral("An dieser Stelle kann nichts eingefügt werden: sie liegt in einem geschützten Feld."));
    const TxPart& from = source.Body();
    std::unique_ptr<QTextDocument> copy(from.document().clone());

    // Fields get numbers after the part's own; pictures names the part does not use yet.
    int nextId = 1;
    // Starts one above the highest number in use: with fields 2 and 5 in the part, the first
    // inserted field becomes 6.
    for (int id : part.FieldIds())
        nextId = std::max(nextId, id + 1);
    std::map<int, int> ids;
    QSet<QString> taken;
    std::map<QString, QString> names;
    int counter = 0;
    std::vector<RunChange> changes;
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            QTextCharFormat f = fr.charFormat();
            if (const int id = f.intProperty(txFieldId)) {
                // One field can span several fragments, so a number seen before gets the same
                // replacement. Source numbers 1, 1, 3 become 6, 6, 7 when counting starts at 6.
                auto [entry, added] = ids.try_emplace(id, nextId);
                if (added)
                    ++nextId;
                f.setProperty(txFieldId, entry->second);
            } else if (f.isImageFormat()) {
                QTextImageFormat img = f.toImageFormat();
                // A picture name used several times in the source is registered once, and all its
                // runs share the new name.
                auto [entry, added] = names.try_emplace(img.name());
                if (added) {
                    entry->second = freeImageName(part, taken, counter);
                    taken.insert(entry->second);
                    part.document().addResource(QTextDocument::ImageResource, QUrl(entry->second),
                                                from.Image(img.name()));
                }
                img.setName(entry->second);
                f = img;
            } else {
                // Plain text needs no change, and skipping it keeps its runs out of the change
                // list.
                continue;
            }
            changes.push_back({fr.position(), fr.length(), f});
        }
    applyChanges(*copy, changes);

    const int before = part.document().characterCount();
    QTextCursor at(&part.document());
    at.setPosition(pos);
    at.insertFragment(QTextDocumentFragment(copy.get()));
    // Moves the input position behind the inserted text by the growth in characters: from position
    // 10, a document growing from 50 to 57 characters leads to 17.
    part.SetInputPos(pos + part.document().characterCount() - before);
}

bool LoadTxFile(TxDocument& doc, const QString& fileName, int streamType, bool intoSelection, TxPart* target)
{
    try {
        // The file is read completely before anything is changed, so on a TxLoadError from reading
        // doc and target keep their content.
        TxDocument read = ReadTxFile(fileName, streamType);
        // The target counts only when inserting; otherwise the whole document is replaced and
        // target is ignored.
        if (intoSelection)
            InsertTxDocument(target ? *target : doc.Body(), read);
        else
            doc = std::move(read);
        return true;
    } catch (const TxLoadError& e) {
        MsgDlg(e.text(), mtError, 0, mbOK);
        return false;
    }
}

bool SaveTxFile(const TxDocument& doc, const QString& fileName, int streamType)
{
    try {
        WriteTxFile(doc, fileName, streamType);
        return true;
    } catch (const TxLoadError& e) {
        // Reports the error to the user here, so a caller that gets false need not show a message
        // of its own.
        MsgDlg(e.text(), mtError, 0, mbOK);
        return false;
    }
}

} // namespace kovaro
