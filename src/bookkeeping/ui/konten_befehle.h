#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// What the account commands call in the main window.
struct KontenAufrufe
{
    /// Makes house `onr` current without forcing (the chart's go-to into an account of the house).
    std::function<void(int onr)> HausWaehlen;
    /// Runs the go-to request the chart left in `TVars.GotoBefehl` / `GotoKNR`.
    std::function<void()> Gehezu;
};

/// Registers the asset accounts ("Bankkonten"), the chart of accounts of the current house
/// ("Konten", the picker with the tree, then its go-to), the last voucher numbers, the cash-basis
/// journal and the Swiss balance sheet; their windows open over `fenster`.
void RegistriereKontenBefehle(CommandRegistry& befehle, QWidget* fenster, KontenAufrufe aufrufe);

} // namespace kovaro
