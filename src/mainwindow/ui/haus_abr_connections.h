#pragma once

namespace kovaro {

class TMain;

/// The six commands of the house account statements open `THausAbrDlg` with their collective flag
/// and kind.
void ConnectHausAbrechnung(TMain& main);

} // namespace kovaro
