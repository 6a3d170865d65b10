#pragma once

#include "documents/mail_versand.h"

#include <memory>

class QWidget;

namespace kovaro {

class PortalStart;
class TVars;

/// Installs the portal services of a run into `vars`: DescramblePortalId with the key of the
/// installation's settings, StartPortal with the portal information dialog, and OpenPortalVertrag.
/// The hooks share the returned launcher; the program block keeps it beyond the main window, so
/// that the portal flag is cleared when the upload program ends. `starter` empty: the launcher's
/// own process.
[[nodiscard]] std::shared_ptr<PortalStart> installPortalDienste(TVars& vars, QWidget* dialogParent,
                                                                ProgrammStarter starter = {});

/// Opens the contract file of the data folder, or the contract's address when the file is missing.
void oeffnePortalVertrag(TVars& vars);
/// Whether there is a contract to open (the file, or an address).
[[nodiscard]] bool portalVertragVorhanden(const QString& dataDir, const QString& vertragAdresse);
/// Hands a configured web address to the desktop (through TVars' hook when one is installed).
void oeffnePortalAdresse(const QString& adresse);

} // namespace kovaro
