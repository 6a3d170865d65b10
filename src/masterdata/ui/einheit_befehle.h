#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;
class TEStammDlg;

/// What the unit commands hand on to parts of the main window that connect later.
struct UnitCallSites
{
    /// Runs the go-to request the unit dialog left in `TVars.GotoBefehl` / `GotoKNR`.
    std::function<void()> GotoBefehl;
    /// The name search the unit dialog asked for.
    std::function<void()> NamenSuche;
};
[[nodiscard]] UnitCallSites& unitCallSites();

/// What the unit, former-occupant and meter commands ask of the main window.
struct EinheitAufrufe
{
    /// Whether a go-to command runs: the unit master data then open the go-to account's unit.
    std::function<bool()> GotoAktiv;
    /// Counts the units of all houses into the status bar again.
    std::function<void()> EinheitenZaehlen;
    /// Shows unit `enr` of house `onr` as the main window's current unit.
    std::function<void(int onr, int enr)> EinheitZeigen;
    /// Reopens the house and unit lists with unit `enr` (-1 the current unit) chosen.
    std::function<void(int enr)> ListenNeuLaden;
    /// Runs the go-to request a former occupant's unit dialog left in `TVars.GotoBefehl`.
    std::function<void()> Gehezu;
};

/// Registers "Wohnung neu anlegen", the unit master data, "Ausgezogene Bewohner", "Frühere
/// Eigentümer", "Zählernamen" and "Zählerstände vortragen"; their windows open over `fenster`.
void RegistriereEinheitBefehle(CommandRegistry& befehle, QWidget* fenster, EinheitAufrufe aufrufe);

/// The unit dialog on main or sub-account `knr` as a go-to opens it: the unit's accounts, the side
/// shown first, a former person for a sub-account.
void EinheitGehezuKonto(TEStammDlg& dlg, int knr);
/// Runs the name search the unit dialog asked for when it closed, once.
void NamenSucheNachDialog();
/// Whether there is a current house; says "Noch kein Haus angelegt." when not.
[[nodiscard]] bool ZaehlerHausVorhanden();

} // namespace kovaro
