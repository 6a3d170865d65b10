#pragma once

namespace kovaro {

class TMain;

/// Installs the letting management (`Sondereigentumsverwaltung`): the window `TSEVDlg` on its first
/// page and first processing tab.
void ConnectSondereigentumsverwaltung(TMain& main);

} // namespace kovaro
