#pragma once

namespace kovaro {

class TMain;

/// Connects the document archive (`TNwListDlg`) to its callers: the global search's archive hits and
/// the archive buttons of the house, unit, contact and equipment dialogs.
void ConnectNachweise(TMain& main);

} // namespace kovaro
