/*
 * Installs handlers that forward the maintenance commands to methods of the main window, and two
 * callbacks other code runs later: the repair run for one house and the closing for a restart. The
 * handlers hold references to the window and the start-up object, so both have to outlive them.
 */
#include "mainwindow/ui/maintenance_connections.h"

#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/masterdata_connections.h"
#include "mainwindow/versions_import.h"

namespace kovaro {

void ConnectMaintenance(TMain& main)
{
    MainCommands& c = main.commands();
    c.setHandler(QStringLiteral("HLoeschenClick"), [&main] { main.HLoeschenClick(); });
    c.setHandler(QStringLiteral("WLschenClick"), [&main] { main.WLschenClick(); });
    c.setHandler(QStringLiteral("KontostaendeAktualisierenClick"), [&main] { main.UpdateKontostaende(-1); });
    c.setHandler(QStringLiteral("dxBarButtonDatenbankReorgClick"), [&main] { main.DatenbankReorganisation1Click(); });
    c.setHandler(QStringLiteral("SammlerPruefenClick"), [&main] { main.SammlerprfennachImportausKovaro61Click(); });
    c.setHandler(QStringLiteral("BuchhaltungPruefenClick"), [&main] { main.BuchhaltungprfennachImportausKovaro61Click(); });
    const QString versionsImport = QStringLiteral("DatenimportausfrherenVersionen1Click");
    c.setHandler(versionsImport, [&main] { main.DatenimportausfrherenVersionen1Click(); });
    // Without the folder dialog and the import of the data exchange there is nothing to import with.
    c.setAvailability(versionsImport, [] {
        // Both functions are looked up each time the check runs, so they may be installed after
        // this connection is made.
        const VersionsImportAufrufe& a = versionsImportAufrufe();
        return bool(a.ImpPfadDialog) && bool(a.ImportFruehereVersion);
    });
    // Filled here and called by the house commands with the number of one house, where the menu
    // command above passes -1.
    masterDataCallSites().ReparaturLauf = [&main](int onr) { main.UpdateKontostaende(onr); };
}

void ConnectMaintenanceRestart(TMain& main, MainStartup& startup)
{
    main.BeendenFuerNeustart = [&main, &startup] {
        // Has to be set before close(), which runs the close handler at once; set afterwards, the
        // exit would still count as an ordinary one.
        startup.ClosingForRestart = true;
        main.close();
    };
}

} // namespace kovaro
