#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// The address import wizard for a target (1 owner address book, 0 contacts), its category box
/// filled with `kategorien` and entry `index` chosen when given; shown modally over `parent`.
void DatenimportZeigen(QWidget* parent, int target, const QStringList& kategorien = {}, int index = -1);

/// What the backup commands call in the main window.
struct DatensicherungsAufrufe
{
    /// The backup page as a window of its own in a mode (0 database backup, 1 report backup, 2
    /// database restore, 3 report restore): the main window's `ShowDatensicherung`.
    std::function<void(int mode)> Datensicherung;
    /// Whether the backup page is connected; the commands stay disabled while it is not.
    std::function<bool()> DatensicherungVerbunden;
};

/// Registers the backup and restore commands of the database and of the reports.
void RegistriereDatensicherungsBefehle(CommandRegistry& befehle, DatensicherungsAufrufe aufrufe);

/// Registers the DATEV clients ("DATEV-Export") and the address import commands (owner list,
/// contact list and the ribbon's "Aus Fremddatenbanken", which imports contacts) with the import
/// buttons of the owner and contact lists. The windows open over `fenster`.
void RegistriereDatenaustauschBefehle(CommandRegistry& befehle, QWidget* fenster);

} // namespace kovaro
