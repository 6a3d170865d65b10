/*
 * Works with colours as numbers that hold red in the lowest byte, then green and blue; 0xFF in the
 * top byte marks a system colour. FarbeAufloesen turns such a number into a QColor and FarbWertVon
 * turns one back. The tone functions pass through both, so their results are fixed colours even
 * when they start from a system colour. Names and the current choice are handled on the number
 * itself.
 */
#include "documents/farb_auswahl.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace kovaro {

const std::array<TColorMapInfo, 6>& FarbSchemata()
{
    static const std::array<TColorMapInfo, 6> schemata{{
        {"Default", {0xFF000005, 0x000000, 0xD2B48C, 0x00008B, 0x0000FF, 0xFF0000, 0x556B2F, 0x800080, 0xFFFF00, 0xFFA500}},
        {"Theme1", {0xFF000005, 0xFF000008, 0x7D491F, 0xE1ECEE, 0xBD814F, 0x4D50C0, 0x59BB9B, 0xA26480, 0xC6AC4B, 0x4696F7}},
        {"Theme2", {0xFF000005, 0xFF000008, 0x6D6769, 0xD1C2C9, 0x66B9CE, 0x84B09C, 0xC9B16B, 0xCF8565, 0xC96B7E, 0xBB79A3}},
        {"Theme3", {0xFF000005, 0xFF000008, 0x323232, 0xD1DEE3, 0x097FF0, 0x36299F, 0x7C581B, 0x42854E, 0x784860, 0x5998C1}},
        {"Theme4", {0xFF000005, 0xFF000008, 0x866B64, 0xD7D1C5, 0x4963D1, 0x00B4CC, 0xAEAD8C, 0x707B8C, 0x8CB08F, 0x4990D1}},
        {"Theme5", {0xFF000005, 0xFF000008, 0x464646, 0xFAF5DE, 0xBFA22D, 0x281FDA, 0x1B64EB, 0x9D6339, 0x784B47, 0x4A3C7D}},
    }};
    return schemata;
}

const std::array<FarbWert, 10>& StandardFarben()
{
    // With red in the lowest byte, 0x0000C0 is a dark red and 0xC07000 a blue.
    static const std::array<FarbWert, 10> farben{0x0000C0, 0x0000FF, 0x00C0FF, 0x00FFFF, 0x50D092,
                                                 0x50B000, 0xF0B000, 0xC07000, 0x602000, 0xA03070};
    return farben;
}

namespace {

bool istSystemFarbe(FarbWert wert) { return (wert & 0xFF000000u) == 0xFF000000u; }

// 0x00C0FF gives red 255, green 192 and blue 0, an orange.
QColor plain(FarbWert wert) { return QColor(int(wert & 0xFF), int((wert >> 8) & 0xFF), int((wert >> 16) & 0xFF)); }

// Halves round away from zero, so 229.5 becomes 230.
int kanal(double x) { return int(std::lround(x)); }

FarbWert mitKanaelen(FarbWert wert, int (*f)(int, int), int prozent)
{
    // The automatic colour resolves to an invalid QColor whose channels read 0, so it is treated
    // like black here.
    const QColor c = FarbeAufloesen(wert);
    return FarbWertVon(QColor(f(c.red(), prozent), f(c.green(), prozent), f(c.blue(), prozent)));
}

} // namespace

QColor FarbeAufloesen(FarbWert wert)
{
    // Tested before the system colours, so that automatic yields an invalid colour for the caller
    // to recognise.
    if (wert == kFarbeAutomatisch)
        return {};
    if (istSystemFarbe(wert)) {
        const bool text = (wert & 0xFF) == 8;
        // The palette needs a QGuiApplication; without one, fixed black and white stand in for it.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QGuiApplication::palette().color(text ? QPalette::WindowText : QPalette::Base);
        return text ? QColor(Qt::black) : QColor(Qt::white);
    }
    return plain(wert);
}

FarbWert FarbWertVon(const QColor& farbe)
{
    // The alpha channel is dropped, and the top byte stays 0, so the result never counts as a
    // system colour.
    return FarbWert(farbe.red()) | (FarbWert(farbe.green()) << 8) | (FarbWert(farbe.blue()) << 16);
}

QString FarbName(FarbWert wert)
{
    if (istSystemFarbe(wert)) {
        switch (wert & 0xFF) {
        case 5: return QStringLiteral("window");
        case 8: return QStringLiteral("windowtext");
        default: break;
        }
    } else if (wert != kFarbeAutomatisch) {
        const QColor c = plain(wert);
        // The SVG keyword list is the CSS one, alphabetical, so "aqua" comes before "cyan".
        for (const QString& name : QColor::colorNames()) {
            if (name == QLatin1String("transparent"))
                continue;
            if (QColor::fromString(name).rgb() == c.rgb())
                return name;
        }
    }
    // The digits keep the stored order, blue first: 0x50D092 without a matching name becomes
    // "$50D092". The mask removes the system mark.
    return QStringLiteral("$%1").arg(wert & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

FarbWert Aufhellen(FarbWert wert, int prozent)
{
    // `prozent` is the share of the distance to white that remains: 100 changes nothing, 0 gives
    // white, and a channel of 0 at 80 becomes 51.
    return mitKanaelen(wert, [](int x, int p) { return kanal(255.0 - p * (255.0 - x) / 100.0); }, prozent);
}

FarbWert Abdunkeln(FarbWert wert, int prozent)
{
    // Here `prozent` is the share of the channel that remains: 200 at 75 becomes 150.
    return mitKanaelen(wert, [](int x, int p) { return kanal(p * x / 100.0); }, prozent);
}

std::array<FarbWert, 5> FarbToene(FarbWert wert)
{
    const QColor c = FarbeAufloesen(wert);
    // The mean brightness picks the direction: near black only lighter tones, near white only
    // darker ones, otherwise three lighter and two darker. Pure red has 85 and gets the mixture.
    const int b = (c.red() + c.green() + c.blue()) / 3;
    if (b < 20)
        return {Aufhellen(wert, 50), Aufhellen(wert, 35), Aufhellen(wert, 25), Aufhellen(wert, 15), Aufhellen(wert, 5)};
    if (b >= 230)
        return {Abdunkeln(wert, 90), Abdunkeln(wert, 75), Abdunkeln(wert, 50), Abdunkeln(wert, 25), Abdunkeln(wert, 10)};
    return {Aufhellen(wert, 80), Aufhellen(wert, 60), Aufhellen(wert, 40), Abdunkeln(wert, 75), Abdunkeln(wert, 50)};
}

FarbWert SchriftFarbeFuerText(FarbWert wert)
{
    // Text gets fixed black or white for these special values; other values pass unchanged.
    if (wert == kFarbeAutomatisch || wert == kFarbeSystemFensterText)
        return 0;
    if (wert == kFarbeSystemFenster)
        return 0xFFFFFF;
    return wert;
}

FarbWert HintergrundFarbeFuerText(FarbWert wert)
{
    return wert == kFarbeAutomatisch ? 0xFFFFFF : wert;
}

bool FarbAuswahl::SetColor(FarbWert wert)
{
    // The return value tells the caller whether anything changed, so choosing the same colour
    // again can be ignored.
    if (wert == m_color)
        return false;
    m_color = wert;
    return true;
}

} // namespace kovaro
