/*
 * Connects the owner address book and the house dialog's extra pages through a command handler and
 * shared hooks.
 */
#include "mainwindow/ui/owner_connections.h"

#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/h_stamm_seiten.h"

namespace kovaro {

void ConnectOwners(TMain& main)
{
    main.commands().setHandler(QStringLiteral("Eigentmer2Click"), [&main] { EigentuemerVerwalten(&main); });
    THStammDlg::callSites().EigentuemerWaehlen = EigentuemerWaehlen;
    // Each call creates a new page under the given parent; the declared return type lets the hook
    // receive it as a plain QWidget.
    THStammDlg::callSites().FotoSeite = [](QWidget* parent, int onr) -> QWidget* { return new HausFotoSeite(parent, onr); };
    THStammDlg::callSites().KarteSeite = [](QWidget* parent, int onr) -> QWidget* { return new HausKarteSeite(parent, onr); };
}

} // namespace kovaro
