#pragma once

namespace kovaro {

class TMain;

/// The payment scheduler of the main window's payment commands and of its start page.
void ConnectZahlungsplaner(TMain& main);

} // namespace kovaro
