/*
 * Registers the charge commands with two callbacks into the main window. The house callback gets
 * house and unit and passes a fixed false between them to `SelectHaus`.
 */
#include "mainwindow/ui/sollstellung_connections.h"

#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectSollstellungen(TMain& main)
{
    RegistriereSollstellungsBefehle(main.commands().registry(), &main,
                                    {.GotoAktiv = [&main] { return main.GotoAktiv(); },
                                     .HausWaehlen = [&main](int onr, int enr) { main.SelectHaus(onr, false, enr); }});
}

} // namespace kovaro
