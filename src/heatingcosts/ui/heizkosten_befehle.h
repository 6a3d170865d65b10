#pragma once

#include <functional>

namespace kovaro {

class CommandRegistry;

/// Registers "Heizkostenabrechnung": the heating-cost dialog of the current house, which the main
/// window's call site `heizkostenabrechnung` opens (read when the command runs; while it is empty
/// the command stays disabled).
void RegistriereHeizkostenBefehle(CommandRegistry& befehle, const std::function<void()>& heizkostenabrechnung);

} // namespace kovaro
