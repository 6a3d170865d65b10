#pragma once

#include "bookkeeping/man_soll.h"

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// What the manual target-posting commands call in parts that connect later.
struct SollstellungCallSites
{
    /// `TMain.ExecuteGotoCommand`: runs `TVars.GotoBefehl` for `TVars.GotoKNR` in the current house.
    std::function<void()> ExecuteGotoCommand;
    /// `TUebDlg.NewTransfer` in its mode for an order the caller prepared: the stored order's ANR,
    /// or -1. Until the transfer dialog is connected nothing is stored.
    UeberweisungDialog Ueberweisung;
};
[[nodiscard]] SollstellungCallSites& sollstellungCallSites();

/// What the manual target-posting commands ask of the main window.
struct SollstellungsAufrufe
{
    /// Whether a go-to command runs: then the go-to account is the preset.
    std::function<bool()> GotoAktiv;
    /// Makes the dialog's house `onr` (unit `enr`) current without forcing, before its go-to runs there.
    std::function<void(int onr, int enr)> HausWaehlen;
};

/// Registers "Manuelle Sollst&ellung" and "G/N Sollstellen": the manual target-posting dialog over
/// `fenster`.
void RegistriereSollstellungsBefehle(CommandRegistry& befehle, QWidget* fenster, SollstellungsAufrufe aufrufe);

} // namespace kovaro
