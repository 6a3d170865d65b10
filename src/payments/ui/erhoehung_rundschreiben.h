#pragma once

#include <QString>

#include <functional>

namespace kovaro {

/// A circular letter about the last increase run, for the documents subsystem: the recipient
/// dialog in its circular-letter mode takes the persons whose `DRUCKWAS` is 1.
struct RundschreibenAuftrag
{
    int empfaengerGruppe = 1; ///< 1 residents, 2 owners
    int onr = 0;              ///< the main window's current house
    int enr = 0;              ///< and unit
    int knr = -1;             ///< the account of the chosen list row; -1 none
    bool intern = true;       ///< the internal editor, else the external word processor at `pfad`
    QString pfad;
};

/// `TtxTvDlg.EditLetter` or `TTVWasDlg.StartLetter` with `TAnWenDlg`: installed by the subsystem
/// that writes letters; while it is empty the increase dialogs keep their letter button disabled.
std::function<void(const RundschreibenAuftrag& auftrag)>& ErhoehungsRundschreiben();

} // namespace kovaro
