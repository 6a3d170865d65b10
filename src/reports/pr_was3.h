#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kovaro::reports {

/// Which of the four sheet panels of the master-data prints chooser are shown, and their captions:
/// mode 1 the house's two sheets, mode 2 the unit's sheets by the house kind (0 rental: resident
/// sheets and the unit; 1 owners' association: owner and unit; 2 both: all four).
struct PrWas3Panels
{
    std::array<bool, 4> sichtbar{};
    std::array<QString, 4> titel;
};
[[nodiscard]] PrWas3Panels prWas3Panels(int modus, int hausArt);

/// The report kind of panel 1..4: the caller's name and the panel number ("TEStammDlg3").
[[nodiscard]] QString prWas3Typ(const QString& name, int panel);

/// One panel as the chooser collects it: ticked, shown, and the layout number chosen (none when
/// its kind has no layout).
struct PrWas3Wahl
{
    bool angehakt = false;
    bool sichtbar = false;
    std::optional<int> nr;
};

/// The layout numbers to run, as text, per panel ("" for a panel not run): panel 1 when ticked,
/// panels 2..4 when ticked and shown; a ticked panel without a layout is skipped. Nothing when no
/// panel remains.
[[nodiscard]] std::optional<std::array<QString, 4>> prWas3Sammeln(const std::array<PrWas3Wahl, 4>& wahl);

} // namespace kovaro::reports
