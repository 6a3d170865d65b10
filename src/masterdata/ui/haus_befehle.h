#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// What the house commands call in subsystems that connect later.
struct MasterDataCallSites
{
    /// The repair run of the database maintenance for one house (after the statement period of a
    /// house changed, and after a house was copied).
    std::function<void(int onr)> ReparaturLauf;
};
[[nodiscard]] MasterDataCallSites& masterDataCallSites();

/// What the house commands ask of the main window after a house was made or changed.
struct HausAufrufe
{
    /// Counts the houses the manager sees again.
    std::function<void()> HaeuserZaehlen;
    /// Makes house `onr` current, forced (its data may have changed).
    std::function<void(int onr)> HausWaehlen;
    /// Reopens the house and unit lists on the current house.
    std::function<void()> ListenNeuLaden;
};

/// Registers the house commands: new house, house master data, copy a house, the chart-of-accounts
/// templates and the house totals of the shares ("Gesamtanteile addieren"). Their windows open over
/// `fenster`.
void RegistriereHausBefehle(CommandRegistry& befehle, QWidget* fenster, HausAufrufe aufrufe);

} // namespace kovaro
