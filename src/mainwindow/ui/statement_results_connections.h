#pragma once

namespace kovaro {

class TMain;

/// Sets the handlers of "&Guthaben/Nachzahlungen" (also the settlement page's two steps) and
/// "Sonderumlage (WEG)": the credits and back payments of the current house's last statement run,
/// and the special levy on its owners.
void ConnectGuthabenNachzahlungenUndSonderumlage(TMain& main);

} // namespace kovaro
