#pragma once

#include <QRect>
#include <QString>

namespace kovaro {

/// How the document preview shows a file.
enum class VorschauArt { Text, Pdf, Bild, Html, Andere };

/// The kind of page for a file by its extension; for the text page also the text control's load
/// type (".TXM" 3, ".DOC" 9, ".DOCX" 13, ".RTF" 5, ".TXT" 1).
[[nodiscard]] VorschauArt VorschauArtVon(const QString& datei, int* streamType = nullptr);

/// Where the preview stands on a screen: full height minus 60 at the top, `breite` wide (900 when
/// that is below 600), against the right edge.
[[nodiscard]] QRect VorschauGeometrie(const QRect& bildschirm, int breite);

/// The zoom steps of the text page: "Verkleinern" while at least 20, "Zoom vergrößern" while at
/// most 490, each by 10.
[[nodiscard]] int VorschauZoomKleiner(int zoom);
[[nodiscard]] int VorschauZoomGroesser(int zoom);

} // namespace kovaro
