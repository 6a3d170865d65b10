#pragma once

namespace kovaro {

class TMain;

/// Connects the command "Heizkostenabrechnung": the heating-cost dialog of the current house.
void ConnectHeizkosten(TMain& main);

} // namespace kovaro
