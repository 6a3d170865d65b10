#pragma once

namespace kovaro {

class TMain;

/// Connects the settlement page's statement and certificate steps to the statement choice dialog.
void ConnectStatementRun(TMain& main);

} // namespace kovaro
