/*
 * Connects the owner address book to its menu command and to the house dialog's shared call sites,
 * which also receive factories for the photo and map pages.
 */
#include "masterdata/ui/eigentuemer_befehle.h"

#include "foundation/ui/command_registry.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/h_stamm_seiten.h"

namespace kovaro {

void RegistriereEigentuemerBefehle(CommandRegistry& befehle, QWidget* fenster)
{
    befehle.setHandler(QStringLiteral("Eigentmer2Click"), [fenster] { EigentuemerVerwalten(fenster); });
    // The chooser is assigned directly, so callers get its empty optional on cancel.
    THStammDlg::callSites().EigentuemerWaehlen = EigentuemerWaehlen;
    THStammDlg::callSites().FotoSeite = [](QWidget* parent, int onr) -> QWidget* { return new HausFotoSeite(parent, onr); };
    THStammDlg::callSites().KarteSeite = [](QWidget* parent, int onr) -> QWidget* { return new HausKarteSeite(parent, onr); };
}

} // namespace kovaro
