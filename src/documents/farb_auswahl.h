#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <vector>

namespace kovaro {

/// Colour values as the text control stores them: $00BBGGRR for a plain colour (red in the lowest
/// byte), $FF0000nn for the system colour nn, and kFarbeAutomatisch for "no colour chosen".
using FarbWert = quint32;
inline constexpr FarbWert kFarbeAutomatisch = 0x1FFFFFFF;
inline constexpr FarbWert kFarbeSystemFenster = 0xFF000005;
inline constexpr FarbWert kFarbeSystemFensterText = 0xFF000008;
inline constexpr FarbWert kFarbeRahmen = 0x808080;

/// One colour scheme of the gallery: a name and ten colours.
struct TColorMapInfo
{
    const char* name;
    std::array<FarbWert, 10> farben;
};

/// The six schemes, "Default" first.
[[nodiscard]] const std::array<TColorMapInfo, 6>& FarbSchemata();
/// The ten standard colours.
[[nodiscard]] const std::array<FarbWert, 10>& StandardFarben();

/// The colour a value stands for: system colours through the application's palette (window white,
/// window text black without one); automatic gives an invalid colour.
[[nodiscard]] QColor FarbeAufloesen(FarbWert wert);
/// A plain colour value ($00BBGGRR) of a colour.
[[nodiscard]] FarbWert FarbWertVon(const QColor& farbe);
/// The caption of a colour square: the first CSS colour keyword of the value ("red", "window"), else
/// "$" and six upper-case hexadecimal digits.
[[nodiscard]] QString FarbName(FarbWert wert);

/// The five tint rows of a colour, top row first, by its brightness (R + G + B) div 3: below 20
/// lighten 50, 35, 25, 15, 5; from 230 darken 90, 75, 50, 25, 10; in between lighten 80, 60, 40,
/// then darken 75 and 50.
[[nodiscard]] std::array<FarbWert, 5> FarbToene(FarbWert wert);
/// Lighten p: each channel x becomes 255 - p * (255 - x) / 100; darken p: p * x / 100 (rounded).
[[nodiscard]] FarbWert Aufhellen(FarbWert wert, int prozent);
[[nodiscard]] FarbWert Abdunkeln(FarbWert wert, int prozent);

/// The colour the text receives from a picker's value: for the font automatic and the system window
/// text give black, the system window colour white; for the background automatic gives white. Every
/// other value is passed on.
[[nodiscard]] FarbWert SchriftFarbeFuerText(FarbWert wert);
[[nodiscard]] FarbWert HintergrundFarbeFuerText(FarbWert wert);

/// The state of one colour picker: the chosen colour and the custom colours, with the rule that
/// only a change is reported.
class FarbAuswahl
{
public:
    [[nodiscard]] FarbWert Color() const { return m_color; }
    /// Stores the value (0 stands for black, kept as it is); true when the colour changed.
    bool SetColor(FarbWert wert);
    /// Adds a custom colour as a further square, even when it equals a listed one.
    void EigeneFarbeHinzu(FarbWert wert) { m_eigene.push_back(wert); }
    [[nodiscard]] const std::vector<FarbWert>& EigeneFarben() const { return m_eigene; }

private:
    FarbWert m_color = kFarbeAutomatisch;
    std::vector<FarbWert> m_eigene;
};

} // namespace kovaro
