#pragma once

namespace kovaro {

class TMain;

/// The lists page's choosers, its posting actions on the bookkeeping's posting dialog, deletion and
/// collector viewer; without a main window (tests) the main window's parts stay empty.
void InstallListenAktionen(TMain* main);

} // namespace kovaro
