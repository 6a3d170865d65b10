#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// What the year-end commands call outside the bookkeeping.
struct JahresabschlussAufrufe
{
    /// The meter names of a template (`vorlage`) or a house: whether they changed.
    std::function<bool(QWidget* parent, bool vorlage, int nr)> ZaehlerNamenAendern;
    /// Loads the current house again after its allocation keys changed.
    std::function<void()> HausNeuLaden;
};

/// Registers the year-end, the opening values (the picker's opening-balance mode and its hook), the
/// business-year periods, the allocation keys and the special accounts; their windows open over
/// `fenster`.
void RegistriereJahresabschlussBefehle(CommandRegistry& befehle, QWidget* fenster, JahresabschlussAufrufe aufrufe);

} // namespace kovaro
