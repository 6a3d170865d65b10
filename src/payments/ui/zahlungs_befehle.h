#pragma once

#include <functional>
#include <utility>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// What the payment commands call in the main window.
struct ZahlungsAufrufe
{
    /// The dunning list given the unit count (the main window's call site): the house and unit of the
    /// chosen line.
    std::function<std::pair<int, int>(int anzEinheiten)> Mahnliste;
    /// Whether the dunning list is connected; "Mahnliste" stays disabled while it is not.
    std::function<bool()> MahnlisteVerbunden;
    /// Makes house `onr` current without forcing (the dunning line's house before its go-to).
    std::function<void(int onr)> HausWaehlen;
    /// Runs the go-to request the dunning list left in `TVars.GotoBefehl` / `GotoKNR`.
    std::function<void()> Gehezu;
};

/// The credits and back payments of the current house's last statement run, then the recent
/// postings afresh (the command "&Guthaben/Nachzahlungen" and the settlement page's steps).
void GuthabenNachzahlungenZeigen(QWidget* fenster);

/// Registers the automatic target posting, the increases and the VAT changeover, the deposit list,
/// the credits and back payments, the special levy and the dunning list; their windows open over
/// `fenster`.
void RegistriereZahlungsBefehle(CommandRegistry& befehle, QWidget* fenster, ZahlungsAufrufe aufrufe);

} // namespace kovaro
