/*
 * Sets up and runs the dialogs for exporting a template and inserting a picture, and puts pictures
 * or empty frames into a part. The caller owns the dialog; the code fills in its name and filters,
 * runs it, then reads FileName back, and for an export also FilterIndex. Both insert functions ask
 * EditAllowed before they change the part, and move the input position afterwards so that typing
 * goes on behind the picture or inside the frame.
 */
#include "documents/tx_insertions.h"

#include "documents/tx_file_dialog.h"
#include "documents/tx_formats.h"
#include "foundation/messages.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTextCursor>
#include <QTextFrame>

#include <algorithm>

namespace kovaro {

namespace {

// Pairs of description and mask, in the same order as kExportFilters: the dialog's FilterIndex
// counts these pairs from 1 and is also used to look up that table. A new format has to go into
// both at the same place.
const char* const kExportFilter = "MS-Word Dokument (.doc)|*.doc|Text Datei (.txt)|*.txt|RTF Datei (.rtf)|*.rtf|"
                                  "MS-Word Dokument (.docx)|*.docx|PDF Datei (.pdf)|*.pdf|HTML-Datei (.htm)|*.htm|"
                                  "Interne Textverarbeitung (.txm)|*.txm";

/// The filters of the export in their order: stream type and the extension a name without one gets.
struct ExportFilter
{
    int streamType;
    const char* extension;
};
// Entry i belongs to FilterIndex i + 1: RTF is entry 2 here and the third pair of kExportFilter.
constexpr ExportFilter kExportFilters[] = {{txDoc, ".DOC"},  {txPlainText, ".TXT"}, {txRtf, ".RTF"},
                                           {txDocx, ".DOCX"}, {txPdf, ".PDF"},       {txHtml, ".HTM"},
                                           {txOwnFormat, ".TXM"}};

} // namespace

QString TxImageFilters()
{
    QStringList all;
    QStringList entries;
    QList<QByteArray> formats = QImageReader::supportedImageFormats();
    std::sort(formats.begin(), formats.end());
    for (const QByteArray& f : formats) {
        const QString mask = QStringLiteral("*.") + QString::fromLatin1(f).toLower();
        all << mask;
        entries << QString::fromLatin1(f).toUpper() + QStringLiteral(" (") + mask + QLatin1Char(')') << mask;
    }
    // With only BMP and PNG readable this gives "Alle Bilder|*.bmp;*.png|BMP (*.bmp)|*.bmp|PNG
    // (*.png)|*.png".
    return (QStringList{QStringLiteral("Alle Bilder"), all.join(QLatin1Char(';'))} + entries).join(QLatin1Char('|'));
}

bool ExportVorlage(TxDocument& doc, const QString& bezeichnung, int streamType, bool loaded,
                   const std::function<bool(TxDocument&)>& loadDatei, TxFileDialog& dialog)
{
    dialog.FileName = bezeichnung;
    dialog.Filter = QString::fromUtf8(kExportFilter);
    dialog.DefaultExt = QStringLiteral(".doc");
    // The first filter (.doc) stays selected when streamType is not in the table.
    dialog.FilterIndex = 1;
    for (int i = 0; i < int(std::size(kExportFilters)); ++i)
        if (kExportFilters[i].streamType == streamType)
            dialog.FilterIndex = i + 1;
    if (!dialog.Execute())
        return false;

    QString fileName = dialog.FileName;
    if (QFileInfo(fileName).suffix().isEmpty()) {
        // The clamp keeps the table access in range whatever index the dialog returns; 0 counts as
        // the first filter.
        const int index = std::clamp(dialog.FilterIndex, 1, int(std::size(kExportFilters))) - 1;
        fileName += QLatin1String(kExportFilters[index].extension);
    }
    // The name's extension decides the format, not the chosen filter: "Brief.rtf" is written as
    // RTF even with the PDF filter selected.
    const int type = TxStreamTypeOfExtension(QStringLiteral(".") + QFileInfo(fileName).suffix());
    if (type == 0 || !TxStreamTypeAllows(type, TxFileUse::Export)) {
        MsgDlg(fileName + QStringLiteral(" kann nicht exportiert werden. Unbekannte Dateiendung."), mtInformation, 0, mbOK);
        return false;
    }
    // Loading waits until a usable name is chosen, so a cancel or an unknown extension leaves doc
    // untouched. Without a loader, a template not yet loaded ends the export here.
    if (!loaded && !(loadDatei && loadDatei(doc)))
        return false;
    // No message here, as SaveTxFile has already told the user why it failed.
    if (!SaveTxFile(doc, fileName, type))
        return false;
    MsgDlg(QStringLiteral("Dokumentvorlage wurde nach ") + fileName + QStringLiteral(" exportiert."), mtInformation, 0, mbOK);
    return true;
}

bool InsertImage(TxPart& part, TxFileDialog& dialog)
{
    dialog.Title = QStringLiteral("Insert Image");
    dialog.FileName.clear();
    dialog.Filter = TxImageFilters();
    dialog.FilterIndex = 1;
    dialog.MustExist = true;
    if (!dialog.Execute())
        return false;
    const QString fileName = dialog.FileName;
    QImageReader reader(fileName);
    // Applies the orientation stored in the file, so that a rotated photo comes in upright.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    const int pos = part.InputPos();
    if (img.isNull() || !part.EditAllowed(pos, pos)) {
        MsgDlg(QStringLiteral("Cannot insert image: ") + fileName + QLatin1Char('.'), mtError, 0, mbOK);
        return false;
    }
    // The picture is kept in the document under its file name, numbered when that is taken.
    const QFileInfo fi(fileName);
    QString name = fi.fileName();
    // If "plan.v1.png" is taken, "plan.v1(2).png" is tried, then "plan.v1(3).png", until a name
    // has no picture yet.
    for (int n = 2; !part.Image(name).isNull(); ++n)
        name = QStringLiteral("%1(%2).%3").arg(fi.completeBaseName()).arg(n).arg(fi.suffix());
    part.InsertImage(pos, img, name);
    // A picture takes up one character of the text, so this is the position right behind it.
    part.SetInputPos(pos + 1);
    return true;
}

bool InsertTextFrame(TxPart& part)
{
    const int pos = part.InputPos();
    if (!part.EditAllowed(pos, pos))
        return false;
    QTextFrameFormat f;
    f.setWidth(twipsToFormat(2880));
    f.setHeight(twipsToFormat(2880));
    // InFlow makes the frame stand between paragraphs instead of floating beside the text.
    f.setPosition(QTextFrameFormat::InFlow);
    f.setBorder(1);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setPadding(0);
    f.setMargin(0);
    QTextCursor c(&part.document());
    c.setPosition(pos);
    QTextFrame* frame = c.insertFrame(f);
    part.SetInputPos(frame->firstPosition());
    return true;
}

} // namespace kovaro
