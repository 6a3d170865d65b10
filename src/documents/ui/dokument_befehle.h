#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// The presets of the appointment list (−1: not given).
struct TerminVorgaben
{
    int haus = -1;
    int konto = -1;
    int eigentuemer = -1;
    int kontakt = -1;
    int zeitraum = -1;
};

/// What the document commands call in the main window.
struct DokumentAufrufe
{
    /// A letter for the current unit (the main window's `StartTextverarbeitung`, no recent document).
    std::function<void()> Textverarbeitung;
    /// Whether the letters are connected; "Textverarbeitung" stays disabled while they are not.
    std::function<bool()> TextverarbeitungVerbunden;
};

/// The archive list with the given presets (−1: not given), shown and released.
void NachweisListeZeigen(QWidget* parent, int onr, int knr, int eigNr, int lief);
/// The appointment list with the given presets, shown and released.
void TerminListeZeigen(QWidget* parent, const TerminVorgaben& v);

/// Registers "Dokumente && Nachweise", "Termine", the archive categories taken over as folders and
/// "Textverarbeitung"; the lists open over `fenster`.
void RegistriereDokumentBefehle(CommandRegistry& befehle, QWidget* fenster, DokumentAufrufe aufrufe);

} // namespace kovaro
