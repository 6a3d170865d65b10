#pragma once

namespace kovaro {

class TMain;

/// Connects the postings views (the bookkeeping page of tab "Buchhaltung", the refresh after
/// posting, the collector viewer) and the settlement-steps page of tab "Abrechnungen" with its two
/// ribbon buttons.
void ConnectBuchungenUndAbrechnung(TMain& main);

/// After the settings are loaded: the postings view of the classic style ([MainBuchansicht]
/// BUCHAN_AUS, LetztTage, EinfBuch, EinHaus), the quick-access items shown (QUICKSTARTBUTTONS<i>),
/// the recent documents of the application menu and the link group of tab "Hilfe".
void LadeHauptfensterAnsicht(TMain& main);
/// At exit: BUCHAN_AUS always, the classic postings view's choice with the classic style, the
/// quick-access items with the ribbon.
void SpeichereHauptfensterAnsicht(TMain& main);

} // namespace kovaro
