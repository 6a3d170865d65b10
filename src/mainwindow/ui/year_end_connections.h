#pragma once

namespace kovaro {

class TMain;

/// Connects the year-end, the opening values (the picker's opening-balance mode and its hook), the
/// business-year periods, the allocation keys and the special accounts to the main window's commands.
void ConnectJahresabschluss(TMain& main);

} // namespace kovaro
