/*
 * Decides which of the four report panels a chooser shows, names the report kind of a panel, and
 * turns the user's choices into layout numbers. The functions keep no state; what ties them
 * together is position, as index 0 to 3 means the same panel in every array.
 */
#include "reports/pr_was3.h"

namespace kovaro::reports {

PrWas3Panels prWas3Panels(int modus, int hausArt)
{
    PrWas3Panels p;
    if (modus == 1) {
        p.sichtbar = {true, true, false, false};
        p.titel = {QStringLiteral(" Hausdaten (Blatt 1)"), QStringLiteral(" Hausdaten (Blatt 2)"), QString(), QString()};
        return p;
    }
    p.titel = {QStringLiteral(" Bewohner-Daten (Blatt 1)"), QStringLiteral(" Bewohner-Daten (Blatt 2)"),
               QStringLiteral(" Eigentümer-Daten"), QStringLiteral(" Wohnungs-Daten")};
    switch (hausArt) {
    case 0: p.sichtbar = {true, true, false, true}; break;
    case 1: p.sichtbar = {false, false, true, true}; break;
    default: p.sichtbar = {true, true, true, true}; break;
    }
    return p;
}

QString prWas3Typ(const QString& name, int panel)
{
    return name + QString::number(panel);
}

std::optional<std::array<QString, 4>> prWas3Sammeln(const std::array<PrWas3Wahl, 4>& wahl)
{
    std::array<QString, 4> nummern;
    bool eine = false;
    for (size_t k = 0; k < wahl.size(); ++k) {
        const PrWas3Wahl& w = wahl[k];
        // Index 0 is taken without a look at sichtbar. A skipped panel leaves its slot empty and
        // does not close the gap, so choices in the first and last panel fill slots 0 and 3.
        if (!w.angehakt || (k > 0 && !w.sichtbar) || !w.nr)
            continue;
        nummern[k] = QString::number(*w.nr);
        eine = true;
    }
    if (!eine)
        return std::nullopt;
    return nummern;
}

} // namespace kovaro::reports
