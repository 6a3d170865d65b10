#pragma once

namespace kovaro {

class TMain;

/// Installs the chart maintenance into the account picker's hooks (new, change, delete, template
/// import and save), with the template list of the master data for choosing a template.
void ConnectKontenrahmen(TMain& main);

} // namespace kovaro
