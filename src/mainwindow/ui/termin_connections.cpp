/*
 * Gives the callers of appointments their way into one list dialog. Each handler passes on the
 * preset its caller supplies, such as a house, an account or a contact. Some first ask
 * `imKalender`, and a true result ends the call there, because the calendar program has been
 * opened instead.
 */
#include "mainwindow/ui/termin_connections.h"

#include "documents/ui/dokument_befehle.h"
#include "documents/ui/termin_befehle.h"
#include "documents/ui/termin_liste_dlg.h"
#include "foundation/kalender_programm.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_suche.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "masterdata/ui/lieg_ed_dlg.h"

namespace kovaro {

namespace {

/// Where appointments are kept in the calendar program, those entry points open it instead.
bool imKalender()
{
    // While `Vars` is null the answer is false, so the list opens.
    if (!Vars || !Vars->TermineOutlook)
        return false;
    ShowOutlookCalendar();
    return true;
}

} // namespace

void ConnectTermine(TMain& main)
{
    TerminBefehleAnmelden();
    TerminZaehlerHaken() = [&main] { main.RefreshStatusZaehler(true, false); };

    main.callSites.ShowTerminliste = [&main](int zeitArt) {
        if (!imKalender())
            TerminListeZeigen(&main, {.zeitraum = zeitArt});
    };

    // The search is found by its object name; if it does not exist yet, its hook stays unset.
    if (auto* suche = main.findChild<TMainSuche*>(QStringLiteral("MainSuche")))
        suche->aufrufe.Termin = [&main](int nr) {
            // The appointment dialog copies the list's choices: a list made ready but not shown.
            TTerminListeDlg liste(&main);
            liste.InitFilters();
            liste.TerminBearbeiten(nr);
        };

    TEStammDlg::callSites().Termine = [](TEStammDlg& dlg) {
        if (imKalender())
            return;
        const EStammArchivFilter f = dlg.ArchivFilter();
        // Negative owner numbers are all reduced to -1, so -5 arrives as -1, while 0 is passed on
        // as it is.
        TerminListeZeigen(&dlg, {.haus = f.onr, .konto = f.knr, .eigentuemer = f.eigNr >= 0 ? f.eigNr : -1});
    };
    THStammDlg::callSites().Termine = [](QWidget* parent, int onr) {
        TerminListeZeigen(parent, {.haus = onr});
    };
    LiefCallSites::instance().Termine = [](QWidget* parent, int knr) {
        // A negative account arrives as contact 0.
        TerminListeZeigen(parent, {.kontakt = std::max(0, knr)});
    };
    TLiegEdDlg::callSites().Termine = [](QWidget* parent, const GeraetArchivKontext& kontext, bool neu) {
        if (imKalender())
            return;
        TTerminListeDlg liste(parent);
        // The presets are fields of the dialog, so they have to be set before `Execute` shows it.
        liste.VorgabeHaus = kontext.onr;
        liste.VorgabeKonto = kontext.knr;
        liste.GeraeteModus = true;
        liste.GeraetNr = kontext.geraetNr;
        liste.NeuEintrag = neu;
        liste.Execute();
    };
}

} // namespace kovaro
