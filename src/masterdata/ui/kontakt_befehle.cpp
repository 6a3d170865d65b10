#include "masterdata/ui/kontakt_befehle.h"

#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"

namespace kovaro {

void RegistriereKontaktBefehle(CommandRegistry& befehle,
                               std::function<void(int gruppe, int listIndex, int haus, int kontoNr, int bankNr)> listenDialog)
{
    befehle.setHandler(QStringLiteral("Kontakte1Click"), [] { KontakteVerwalten(false); });
    befehle.setHandler(QStringLiteral("LieferantenKreditoren1Click"), [] { KontakteVerwalten(true); });
    // The house dialog opens the list on its own house.
    THStammDlg::callSites().Kontakte = [](QWidget*, int modus) {
        if (!LiefListDlg)
            return;
        KontakteVerwalten(modus == 1, Vars->AktObjekt);
    };
    LiefCallSites::instance().Kontoauszug = [listenDialog](int liefKnr) {
        if (listenDialog)
            listenDialog(0, 1, Vars->AktObjekt, liefKnr, -1);
    };
}

} // namespace kovaro
