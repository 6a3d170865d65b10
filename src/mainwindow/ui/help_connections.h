#pragma once

namespace kovaro {

class MainStartup;
class TMain;

/// The global search, the help page and info window, the colour style chooser and their commands.
void ConnectHilfe(TMain& main);
/// What needs the start-up object as well: the quick-start help, the exit's call sites and the
/// service entries.
void ConnectHilfeStart(TMain& main, MainStartup& startup);

} // namespace kovaro
