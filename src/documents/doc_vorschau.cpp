/*
 * Makes the decisions of the document preview without opening the file or a window: the kind of
 * page, the position and the next zoom step.
 */
#include "documents/doc_vorschau.h"

#include <QFileInfo>
#include <QImageReader>

namespace kovaro {

VorschauArt VorschauArtVon(const QString& datei, int* streamType)
{
    // Only the part after the last dot counts, and upper case makes ".pdf" and ".PDF" equal.
    const QString ext = QFileInfo(datei).suffix().toUpper();
    static const QList<QPair<QString, int>> textTypen{{QStringLiteral("TXM"), 3}, {QStringLiteral("DOC"), 9},
                                                      {QStringLiteral("DOCX"), 13}, {QStringLiteral("RTF"), 5},
                                                      {QStringLiteral("TXT"), 1}};
    for (const auto& [e, typ] : textTypen)
        if (ext == e) {
            // Written for text files only; for other kinds the caller's variable keeps its value.
            if (streamType)
                *streamType = typ;
            return VorschauArt::Text;
        }
    if (ext == QLatin1String("PDF"))
        return VorschauArt::Pdf;
    if (ext == QLatin1String("HTM") || ext == QLatin1String("HTML"))
        return VorschauArt::Html;
    // Which extensions count as images depends on the image plugins Qt finds at run time.
    if (QImageReader::supportedImageFormats().contains(ext.toLower().toLatin1()))
        return VorschauArt::Bild;
    return VorschauArt::Andere;
}

QRect VorschauGeometrie(const QRect& bildschirm, int breite)
{
    const int w = breite < 600 ? 900 : breite;
    // On a screen 1920 wide starting at 0, a `breite` of 500 becomes 900 and the left edge is
    // 1020.
    return QRect(bildschirm.left() + bildschirm.width() - w, bildschirm.top(), w, bildschirm.height() - 60);
}

int VorschauZoomKleiner(int zoom)
{
    // 20 still goes to 10, but 19 stays, so a step never ends below 10.
    return zoom >= 20 ? zoom - 10 : zoom;
}

int VorschauZoomGroesser(int zoom)
{
    // 490 still goes to 500, while 495 stays.
    return zoom <= 490 ? zoom + 10 : zoom;
}

} // namespace kovaro
