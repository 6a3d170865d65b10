#include "mainwindow/ui/masterdata_connections.h"

#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectMasterData(TMain& main)
{
    RegistriereHausBefehle(main.commands().registry(), &main,
                           {.HaeuserZaehlen = [&main] { main.CountHaeuser(); },
                            .HausWaehlen = [&main](int onr) { main.SelectHaus(onr, true); },
                            .ListenNeuLaden = [&main] { main.ReloadListen(); }});
}

} // namespace kovaro
