#pragma once

namespace kovaro {

/// Starts the calendar program named in KOVA.INI [Voreinstellungen] "Kalenderprogramm", for the
/// managers who keep their appointments outside Kovaro. The setting is empty by default; a message
/// then says that none is set, as it says when the program does not start.
void ShowOutlookCalendar();

} // namespace kovaro
