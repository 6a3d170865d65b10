#pragma once

namespace kovaro {

class TMain;

/// Connects the unit dialog's meter readings, meter names, occupant counts and key hint.
void ConnectMeters(TMain& main);

} // namespace kovaro
