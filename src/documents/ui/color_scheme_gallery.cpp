/*
 * Draws a preview strip for each colour scheme and keeps the chosen one together with two glyphs.
 * Select updates that state and then tells listeners through itemClicked.
 */
#include "documents/ui/color_scheme_gallery.h"

#include "documents/farb_auswahl.h"

#include <QPainter>

namespace kovaro {

namespace {

QPixmap quadrantenGlyph(int seite, const std::array<FarbWert, 10>& farben)
{
    QPixmap p(seite, seite);
    p.fill(Qt::white);
    QPainter painter(&p);
    // An odd side gives the spare pixel to the right and bottom: 17 splits into 8 and 9.
    const int h = seite / 2;
    painter.fillRect(0, 0, h, h, FarbeAufloesen(farben[2]));
    painter.fillRect(h, 0, seite - h, h, FarbeAufloesen(farben[3]));
    painter.fillRect(0, h, h, seite - h, FarbeAufloesen(farben[4]));
    painter.fillRect(h, h, seite - h, seite - h, FarbeAufloesen(farben[5]));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, seite - 1, seite - 1);
    return p;
}

} // namespace

TColorSchemeGallery::TColorSchemeGallery(int itemSize, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("rgiColorTheme"));
    const int s = std::max(1, itemSize);
    for (const TColorMapInfo& map : FarbSchemata()) {
        // Eight squares and seven gaps of one pixel: s = 12 gives 103.
        QPixmap strip(8 * s + 7, s);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        for (int i = 0; i < 8; ++i) {
            const int x = i * (s + 1);
            // Colours 2 to 9; the first two of a scheme are left out.
            painter.fillRect(x, 0, s, s, FarbeAufloesen(map.farben[size_t(i + 2)]));
            painter.setPen(QColor(0x80, 0x80, 0x80));
            painter.drawRect(x, 0, s - 1, s - 1);
        }
        painter.end();
        m_eintraege.push_back({QString::fromLatin1(map.name), strip});
    }
}

void TColorSchemeGallery::Select(int index)
{
    // An index out of range changes nothing and sends no signal.
    if (index < 0 || index >= count())
        return;
    m_selected = index;
    const auto& farben = FarbSchemata().at(size_t(index)).farben;
    m_glyph = quadrantenGlyph(16, farben);
    m_largeGlyph = quadrantenGlyph(32, farben);
    // Sent last, so listeners already find the new selection and glyphs.
    Q_EMIT itemClicked(index);
}

} // namespace kovaro
