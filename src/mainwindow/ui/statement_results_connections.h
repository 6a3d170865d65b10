#pragma once

namespace kovaro {

class TMain;

/// The settlement page's two steps "Guthaben/Nachzahlungen": the credits and back payments of the
/// current house's last statement run.
void ConnectGuthabenNachzahlungen(TMain& main);

} // namespace kovaro
