/*
 * Opens the document list for the different callers, each with its own preselection. House, unit
 * and contact dialogs go through one shared function and pass -1 for the criteria they do not use,
 * while the search and the equipment dialog work on a list dialog of their own.
 */
#include "mainwindow/ui/nachweis_connections.h"

#include "documents/ui/dokument_befehle.h"
#include "documents/ui/nw_list_dlg.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_suche.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "masterdata/ui/lieg_ed_dlg.h"

namespace kovaro {

void ConnectNachweise(TMain& main)
{
    // The search has to exist under this object name by now; if it is not found, its hook stays
    // unset.
    if (auto* suche = main.findChild<TMainSuche*>(QStringLiteral("MainSuche")))
        suche->aufrufe.Nachweis = [&main](int nr) {
            TNwListDlg liste(&main);
            liste.EditFromOutside(nr);
        };

    TEStammDlg::callSites().Dokumente = [](TEStammDlg& dlg) {
        const EStammArchivFilter f = dlg.ArchivFilter();
        NachweisListeZeigen(&dlg, f.onr, f.knr, f.eigNr, -1);
    };
    THStammDlg::callSites().Dokumente = [](QWidget* parent, int onr) {
        NachweisListeZeigen(parent, onr, -1, -1, -1);
    };
    LiefCallSites::instance().Dokumente = [](QWidget* parent, int knr) { NachweisListeZeigen(parent, -1, -1, -1, knr); };
    TLiegEdDlg::callSites().Nachweise = [](QWidget* parent, const GeraetArchivKontext& kontext, bool neu) {
        // The presets are filled in before Execute(), which opens the list with them.
        TNwListDlg liste(parent);
        liste.PresetONR = kontext.onr;
        liste.PresetKNR = kontext.knr;
        liste.UseGNR = true;
        liste.PresetGNR = kontext.geraetNr;
        liste.NewEntry = neu;
        liste.Execute();
    };
}

} // namespace kovaro
