#pragma once

namespace kovaro {

class TMain;

/// Connects the document archive's shared windows to their callers: the document preview beside
/// the equipment register.
void ConnectArchiv(TMain& main);

} // namespace kovaro
