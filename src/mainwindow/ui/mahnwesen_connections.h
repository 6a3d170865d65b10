#pragma once

namespace kovaro {

class TMain;

/// Installs the dunning list (`ShowMahnliste`) and the deposit management of the unit dialog.
void ConnectMahnwesenUndKautionen(TMain& main);

} // namespace kovaro
