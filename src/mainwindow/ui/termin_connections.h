#pragma once

namespace kovaro {

class TMain;

/// Connects the appointment list (`TTerminListeDlg`) to its callers: the status-bar label and the
/// start page (`ShowTerminliste`), the global search's appointment hits, the appointment buttons of
/// the unit, house, contact and equipment dialogs, and the archive list's resubmission, take-over
/// and sending. Changes refresh the appointment counters.
void ConnectTermine(TMain& main);

} // namespace kovaro
