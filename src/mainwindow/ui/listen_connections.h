#pragma once

namespace kovaro {

class TMain;

/// The lists page in the main window: the embedded page of the ribbon tab "Listen" on the main
/// window's list items, the stand-alone lists window of the list commands, and "Drucken".
void ConnectListen(TMain& main);

/// What every lists page uses of the bookkeeping: its pick lists and its posting dialog.
void InstallListenDienste();

} // namespace kovaro
