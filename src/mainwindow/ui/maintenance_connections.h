#pragma once

namespace kovaro {

class MainStartup;
class TMain;

/// Sets the handlers of house and unit deletion and of the database maintenance commands, and the
/// repair run after the house master data changed or a house was copied.
void ConnectMaintenance(TMain& main);

/// What the commands take from the start-up: whether this PC holds the database, and the end for
/// a restart after a reorganisation or a version import (the exit then skips the backup reminder).
void ConnectMaintenanceRestart(TMain& main, MainStartup& startup);

} // namespace kovaro
