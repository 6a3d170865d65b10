#pragma once

namespace kovaro {

class TMain;

/// Connects the backup page: the four backup and restore commands, the ribbon tab "Sonstiges",
/// the version import's progress tab and the page's calls back into the main window.
void ConnectDatensicherung(TMain& main);

} // namespace kovaro
