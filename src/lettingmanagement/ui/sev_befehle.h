#pragma once

#include <functional>

namespace kovaro {

class CommandRegistry;

/// Registers the letting management ("Sondereigentumsverwaltung", Ctrl+E): its tables are made on
/// the first use, then the main window's call site `sondereigentumsverwaltung` opens its window
/// (read when the command runs; while it is empty the command stays disabled).
void RegistriereSevBefehle(CommandRegistry& befehle, const std::function<void()>& sondereigentumsverwaltung);

} // namespace kovaro
