#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace kovaro::abrechnung {

struct Zeitraum
{
    QDate von;
    QDate bis;
};

/// What a caller hands to one run of the statement choice dialog (`TAbrAuswDlg.RunAbrechnung`):
/// the settlement page, the budget-plan wizard and the heating-cost statement fill the same thing.
/// The statement mode itself travels in `abrModus` (and `TVars.AbrModus`).
struct Lauf
{
    QString ueberschrift;    ///< the run's title (`AbrTitel`): the page title's caption
    int abrModus = 0;        ///< `TVars.AbrModus` as the run starts
    int bescheinigung = 0;   ///< 1 while a household-services certificate runs (mode 60)
    int seite = 0;           ///< the certificate's side (`HDModus`: 1 residents, 2 or 3 owners), 0 otherwise
    /// A certificate's statement period, or the heating-cost period of mode 10 (`AbrVon`, `AbrBis`).
    std::optional<Zeitraum> zeitraum;
    // The individual budget plans:
    int wiplJahr = 0;
    QString wiplText;
    /// `WiplVon`, `WiplBis` (the new business year), `WiplAltVon`, `WiplAltBis` (the old one).
    std::array<std::optional<QDate>, 4> wiplDaten{};
    int spitzeMonate = 0;    ///< months back for the "Abrechnungsspitze" (1..36)
    QString spitzeAusweisen; ///< 'J'/'N'
};

} // namespace kovaro::abrechnung
