#pragma once

namespace kovaro {

class CommandRegistry;

/// Registers the reports' own printouts: the house list ("Objektliste drucken").
void RegistriereBerichtBefehle(CommandRegistry& befehle);

} // namespace kovaro
