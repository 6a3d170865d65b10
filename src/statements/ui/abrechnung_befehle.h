#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;
class TKontrollDlg;
namespace abrechnung {
struct Aufrufe;
}

/// What the statement commands ask of the main window.
struct AbrechnungsBefehlsAufrufe
{
    /// The caption of a command's menu entry as the current house's kind shows it (the owners'
    /// wizard takes it as its heading).
    std::function<QString(const QString& id)> MenueText;
    /// The settlement page's "Haushaltsnahe Dienstleistungen", for the owners' wizard.
    std::function<void()> HaushaltsnaheDienstleistungen;
    /// The house account statements with their collective flag and kind (the main window's
    /// `ShowHausAbrechnung`).
    std::function<void(int sammel, int art)> HausAbrechnung;
    /// Whether the house account statements are connected; their commands stay disabled while not.
    std::function<bool()> HausAbrechnungVerbunden;
};

/// "Anteile und Zählerstände speichern" for the current house: the name dialog, the snapshot, the
/// confirmation.
void SaveAnteileZaehlerstaende(QWidget* parent);
/// "Anteile und Zählerstände laden" for the current house: the list, the restore, the key totals,
/// the confirmation. An error restores nothing and is shown.
void LoadAnteileZaehlerstaende(QWidget* parent);

/// Registers the statement commands: the control lists (`kontrolle`), the residents' and the owners'
/// statement wizards on the settlement steps `abrechnung`, the six house account statements and
/// saving and loading the shares and meter readings. Their windows open over `fenster`.
void RegistriereAbrechnungsBefehle(CommandRegistry& befehle, QWidget* fenster, const abrechnung::Aufrufe& abrechnung,
                                   TKontrollDlg& kontrolle, AbrechnungsBefehlsAufrufe aufrufe);

} // namespace kovaro
