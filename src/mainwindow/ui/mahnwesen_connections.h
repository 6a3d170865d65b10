#pragma once

namespace kovaro {

class TMain;

/// Installs the dunning list (`ShowMahnliste`), the deposit management of the unit dialog and the
/// deposit list command "Kautionsverwaltung".
void ConnectMahnwesenUndKautionen(TMain& main);

} // namespace kovaro
