#pragma once

namespace kovaro {

class TMain;

/// Connects the postings views (the bookkeeping page of tab "Buchhaltung", the refresh after
/// posting, the collector viewer) and the settlement-steps page of tab "Abrechnungen" with its two
/// ribbon buttons.
void ConnectBuchungenUndAbrechnung(TMain& main);

} // namespace kovaro
