/*
 * Starts the portal program and closes the main window only if that succeeded.
 */
#include "mainwindow/ui/portal_connections.h"

#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectPortal(TMain& main)
{
    const QString befehl = QStringLiteral("dxBarButtonPortalRegClick");
    main.commands().setHandler(befehl, [&main] {
        // The closing callback is looked up at the click, so it may be installed later.
        if (Vars && Vars->StartPortal() && main.BeendenFuerNeustart)
            main.BeendenFuerNeustart();
    });
    main.commands().setAvailability(befehl, [] { return Vars && bool(Vars->PortalStarter); });
}

} // namespace kovaro
