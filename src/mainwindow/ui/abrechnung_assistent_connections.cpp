/*
 * Fills the call sites of the settlement steps with the dialogs that serve them and registers the
 * statement commands for the main window. ConnectAbrechnungsListen installs the handlers and
 * returns the one control lists dialog. ConnectAbrechnungsAssistenten calls it for the main window
 * and then hands that dialog to the command registration, so the lists must be connected first.
 * The handlers run much later than this code and look up the main window's own call sites at that
 * moment, so those may be set afterwards.
 */
#include "mainwindow/ui/abrechnung_assistent_connections.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/tvars.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/ui/abrechnung_seite.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "payments/ui/nk_gut_nz_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "statements/ui/abr_anteile_kont_dlg.h"
#include "statements/ui/abrechnung_befehle.h"
#include "statements/ui/kontroll_dlg.h"
#include "statements/ui/neues_ws_dlg.h"

#include <QAction>

namespace kovaro {

namespace {

/// The dataset the statement lists' layouts print.
const QString kAssistentAbrListe = QStringLiteral("AbrListeIBQuery");

/// The caption of the menu entry of a command as the house kind shows it.
QString assistentMenuCaption(TMain& main, const QString& id)
{
    // The caption for the kind of the current house wins. An entry with an empty caption does not
    // count, so the text of the command's action is used instead, and a command without an action
    // gives an empty string.
    for (const MenuItemState& s : KlassikMenuZustand(Vars->GetHausArt(Vars->AktObjekt)))
        if (s.key == id && !s.caption.isEmpty())
            return s.caption;
    QAction* a = main.commands().action(id);
    return a ? a->text() : QString();
}

// Returns the settlement page and has it made on demand: if the search finds none, the refresh
// call site runs and the search is repeated. The result is still null when that call site is not
// set or makes no page, so callers have to check it.
TAbrechnungsSeite* assistentAbrechnungsSeite(TMain& main)
{
    if (auto* seite = main.findChild<TAbrechnungsSeite*>())
        return seite;
    if (main.callSites.RefreshAbrechnungPage)
        main.callSites.RefreshAbrechnungPage();
    return main.findChild<TAbrechnungsSeite*>();
}

} // namespace

TKontrollDlg* ConnectAbrechnungsListen(abrechnung::Aufrufe& aufrufe, QWidget* parent)
{
    aufrufe.Bericht = [](const QString& typ, ReportDataset& daten, const reports::BerichtKopf& kopf) {
        reports::DatasetRegistry& reg = reports::dataModuleDatasets();
        // The print layouts find their data by this registry name, so the caller's dataset is
        // entered only for the duration of the print and taken out again. The registry gets the
        // address, not a copy.
        reg.add(kAssistentAbrListe, &daten);
        BerichtWaehlenUndDrucken(typ, kopf);
        reg.remove(kAssistentAbrListe);
    };
    // The handler below keeps this plain pointer, so KontrollListen may be called only as long as
    // the dialog exists.
    auto* kontrolle = new TKontrollDlg(aufrufe, parent);
    aufrufe.KontrollListen = [kontrolle](int vorauswahl) {
        // A negative value leaves the dialog's preselection as it stands. The settlement page
        // passes 3 from the rental tab and -1 from the WEG tab.
        if (vorauswahl >= 0)
            kontrolle->Vorauswahl = vorauswahl;
        kontrolle->ShowKontrollListen();
    };
    aufrufe.AnteileZaehler = [parent](int modus, int seite, const abrechnung::Zeitraum& z, const abrechnung::Zeitraum& vorher) {
        TAbrAnteileKontDlg dlg(parent);
        // Only mode 1 asks for the meter readings; every other mode shows the dialog with
        // Messwerte off.
        dlg.Messwerte = modus == 1;
        dlg.Kontext = seite;
        dlg.Zeitraum = z;
        dlg.Vorjahr = vorher;
        dlg.exec();
    };
    aufrufe.NeuesWirtschaftsjahr = [parent](int onr, int hausArt, const HausKontext& haus) {
        TNeuesWSDLG dlg(parent);
        return dlg.ShowNeuesWirtschaftsjahr(onr, hausArt, {haus.bkVon(), haus.bkBis(), haus.hkVon(), haus.hkBis()});
    };
    // The house dialog's "Neues Wirtschaftsjahr": the dialog stores the new periods, and the row the
    // house dialog holds takes them over, so that its own save keeps them.
    THStammDlg::callSites().NeuesWirtschaftsjahr = [](QWidget* parent, HausSatz& satz, int hausArt) {
        TNeuesWSDLG dlg(parent);
        // The dialog starts from the periods in the row being edited, which may differ from the
        // stored ones. Cancelling returns false before the row is touched.
        if (!dlg.ShowNeuesWirtschaftsjahr(satz.Onr(), hausArt,
                                          {satz.date(QStringLiteral("BKVON")), satz.date(QStringLiteral("BKBIS")),
                                           satz.date(QStringLiteral("HKVON")), satz.date(QStringLiteral("HKBIS"))}))
            return false;
        const neueswj::Perioden neu = dlg.Ergebnis();
        satz.setDate(QStringLiteral("BKVON"), neu.bkVon);
        satz.setDate(QStringLiteral("BKBIS"), neu.bkBis);
        satz.setDate(QStringLiteral("HKVON"), neu.hkVon);
        satz.setDate(QStringLiteral("HKBIS"), neu.hkBis);
        return true;
    };
    kontrolle->GuthabenDrucken = [parent](int onr) {
        TNKGUTNzDlg dlg(parent);
        dlg.Haus = onr;
        dlg.Execute(true);
    };
    return kontrolle;
}

void ConnectAbrechnungsAssistenten(TMain& main)
{
    TKontrollDlg* kontrolle = ConnectAbrechnungsListen(main.callSites.Abrechnung, &main);
    // The main window's call site is tested on each click, so the dialog can be connected before
    // the lists are.
    kontrolle->ListenDialog = [&main](int gruppe, int liste, int haus) {
        if (main.callSites.ShowListenDialog)
            main.callSites.ShowListenDialog(gruppe, liste, haus, -1, -1);
    };
    // The handlers hold `main` by reference, so the main window must outlive the registered
    // commands. HausAbrechnungVerbunden reports the state at the time of asking, not at
    // registration.
    RegistriereAbrechnungsBefehle(main.commands().registry(), &main, main.callSites.Abrechnung, *kontrolle,
                                  {.MenueText = [&main](const QString& id) { return assistentMenuCaption(main, id); },
                                   .HaushaltsnaheDienstleistungen =
                                       [&main] {
                                           if (TAbrechnungsSeite* seite = assistentAbrechnungsSeite(main))
                                               seite->cxButtonHDClick();
                                       },
                                   .HausAbrechnung = [&main](int sammel, int art) { main.ShowHausAbrechnung(sammel, art); },
                                   .HausAbrechnungVerbunden = [&main] { return bool(main.callSites.ShowHausAbrechnung); }});
}

} // namespace kovaro
