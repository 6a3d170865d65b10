/*
 * Connects the contact and supplier windows with the commands and with the call sites of other
 * dialogs, and offers a direct way to enter a new supplier. RegistriereKontaktBefehle has to run
 * before those call sites are used.
 */
#include "masterdata/ui/kontakt_befehle.h"

#include "bookkeeping/dm_2.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"

#include <QComboBox>

namespace kovaro {

void RegistriereKontaktBefehle(CommandRegistry& befehle,
                               std::function<void(int gruppe, int listIndex, int haus, int kontoNr, int bankNr)> listenDialog)
{
    befehle.setHandler(QStringLiteral("Kontakte1Click"), [] { KontakteVerwalten(false); });
    befehle.setHandler(QStringLiteral("LieferantenKreditoren1Click"), [] { KontakteVerwalten(true); });
    // The house dialog opens the list on its own house.
    THStammDlg::callSites().Kontakte = [](QWidget*, int onr, int modus) {
        // Without the list dialog the request is dropped. Mode 1 asks for suppliers, any other for
        // contacts.
        if (!LiefListDlg)
            return;
        KontakteVerwalten(modus == 1, onr);
    };
    // The call site outlives this function, so it keeps its own copy of listenDialog.
    LiefCallSites::instance().Kontoauszug = [listenDialog](int liefKnr) {
        if (listenDialog)
            listenDialog(0, 1, Vars->AktObjekt, liefKnr, -1);
    };
}

int LieferantNeuAnlegen(QWidget* parent, int onr, int knr)
{
    LiefSatz satz = LiefSatz::Neu(knr);
    TLiefEdDlg dlg(parent);
    dlg.Lieferant = true;
    // This entry must come first: the dialog reads index 0 as belonging to all houses.
    dlg.HausCBox->addItem(QStringLiteral("Alle Häuser"));
    if (DM_2 && MainConnection().isConnected()) {
        QStringList haeuser;
        int akt = onr;
        DM_2->FillHausList(haeuser, akt, -1);
        dlg.HausCBox->addItems(haeuser);
    }
    if (dlg.Bearbeiten(satz, true) != QDialog::Accepted)
        return 0;
    // After saving, satz holds the stored row, whose number may differ from the one first
    // suggested.
    return satz.zahl(QStringLiteral("LIEFKNR")).value_or(0);
}

} // namespace kovaro
