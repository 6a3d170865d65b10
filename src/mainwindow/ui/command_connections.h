#pragma once

#include <QString>

namespace kovaro {

class MainStartup;
class TMain;

/// Sets the handlers of the main window's own program commands: the printer setup, the help topics,
/// the manuals, the newsletter and the web links. Also connects the go-to requests of the unit and
/// target-posting commands to `TMain.ExecuteGotoCommand`.
void ConnectBefehle(TMain& main);

/// The commands that run start-up routines: "Verwalter" (the manager list registered with the
/// start-up's login of another manager) and "Was ist neu".
void ConnectStartupBefehle(TMain& main, MainStartup& startup);

/// The web address of a link command from the installation's settings (kovaro.conf, section
/// [Verweise]); empty when none is set, and the command's items are then hidden.
[[nodiscard]] QString WebVerweis(const QString& id);

} // namespace kovaro
