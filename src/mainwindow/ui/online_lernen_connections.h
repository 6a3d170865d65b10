#pragma once

namespace kovaro {

class TMain;

/// Every posting dialog the program makes gets the banking module's learn page and learned-text list.
void ConnectOnlineLernen(TMain& main);

} // namespace kovaro
