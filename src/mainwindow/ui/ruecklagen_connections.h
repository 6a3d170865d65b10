#pragma once

namespace kovaro {

class TMain;

/// Installs the reserve positions of the command "Rücklagekonten" (`Ruecklagenpositionen`) and the
/// reserve bank account choice of the payment editor's reserve transfers.
void ConnectRuecklagen(TMain& main);

} // namespace kovaro
