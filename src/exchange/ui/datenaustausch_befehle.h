#pragma once

#include <QStringList>

class QWidget;

namespace kovaro {

class CommandRegistry;

/// The address import wizard for a target (1 owner address book, 0 contacts), its category box
/// filled with `kategorien` and entry `index` chosen when given; shown modally over `parent`.
void DatenimportZeigen(QWidget* parent, int target, const QStringList& kategorien = {}, int index = -1);

/// Registers the DATEV clients ("DATEV-Export") and the address import commands (owner list,
/// contact list and the ribbon's "Aus Fremddatenbanken", which imports contacts) with the import
/// buttons of the owner and contact lists. The windows open over `fenster`.
void RegistriereDatenaustauschBefehle(CommandRegistry& befehle, QWidget* fenster);

} // namespace kovaro
