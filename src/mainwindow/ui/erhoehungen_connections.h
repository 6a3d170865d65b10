#pragma once

namespace kovaro {

class TMain;

/// Sets the handlers of "Erhöhungen (Miete, Hausgeld...)" (the increase dialog) and "Neue
/// Umsatzsteuer 19% ab 2007" (the VAT-rate changeover wizard).
void ConnectErhoehungen(TMain& main);

} // namespace kovaro
