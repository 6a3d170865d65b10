#include "mainwindow/ui/nachweis_connections.h"

#include "documents/ui/nw_list_dlg.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_suche.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "masterdata/ui/lieg_ed_dlg.h"

namespace kovaro {

namespace {

/// The archive list with the given presets, shown and released.
void nachweisListeZeigen(QWidget* parent, int onr, int knr, int eigNr, int lief)
{
    TNwListDlg liste(parent);
    liste.PresetONR = onr;
    liste.PresetKNR = knr;
    liste.PresetEIGNR = eigNr;
    liste.PresetLIEF = lief;
    liste.Execute();
}

} // namespace

void ConnectNachweise(TMain& main)
{
    main.commands().setHandler(QStringLiteral("Nachweise1Click"), [&main] {
        nachweisListeZeigen(&main, Vars ? Vars->AktObjekt : -1, -1, -1, -1);
    });

    if (auto* suche = main.findChild<TMainSuche*>(QStringLiteral("MainSuche")))
        suche->aufrufe.Nachweis = [&main](int nr) {
            TNwListDlg liste(&main);
            liste.EditFromOutside(nr);
        };

    TEStammDlg::callSites().Dokumente = [](TEStammDlg& dlg) {
        const EStammArchivFilter f = dlg.ArchivFilter();
        nachweisListeZeigen(&dlg, f.onr, f.knr, f.eigNr, -1);
    };
    THStammDlg::callSites().Dokumente = [](QWidget* parent, int onr) {
        nachweisListeZeigen(parent, onr, -1, -1, -1);
    };
    LiefCallSites::instance().Dokumente = [](QWidget* parent, int knr) { nachweisListeZeigen(parent, -1, -1, -1, knr); };
    TLiegEdDlg::callSites().Nachweise = [](QWidget* parent, const GeraetArchivKontext& kontext, bool neu) {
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
