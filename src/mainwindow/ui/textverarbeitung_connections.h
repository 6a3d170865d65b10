#pragma once

namespace kovaro {

class TMain;

/// Connects the letters of the external word processor: every letter caller (main window and its
/// recently used documents, master-data dialogs, contacts, lists page, dunning list, increase runs)
/// that finds the external word processor set goes through `TTVWasDlg::StartLetter` with the
/// recipient dialog it prepared.
void ConnectTextverarbeitung(TMain& main);
/// The same without a main window.
void InstallExterneTextverarbeitung();

} // namespace kovaro
