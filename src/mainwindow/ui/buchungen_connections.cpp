/*
 * Wires the postings and settlement pages into the main window and moves the window's view
 * settings between the ini file and the controls. `ConnectBuchungenUndAbrechnung` installs call
 * sites and command handlers that run later, and the two pages are created only when one of these
 * asks for them. Loading and saving mirror each other over the same keys and split by
 * `KlassikStil`: the classic style keeps its postings view, the ribbon its quick-access items. The
 * handlers hold the main window by reference, so it has to outlive them.
 */
#include "mainwindow/ui/buchungen_connections.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/zuletzt_dokumente.h"
#include "mainwindow/u2_dm.h"
#include "mainwindow/ui/abrechnung_seite.h"
#include "mainwindow/ui/buchhaltung_form.h"
#include "mainwindow/ui/buchungs_liste.h"
#include "mainwindow/ui/buchungsansicht_seite.h"
#include "mainwindow/ui/main_form.h"
#include "bookkeeping/ui/buchen_befehle.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "reports/ui/um_kon_was_form.h"
#include "statements/ui/abrechnung_befehle.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QToolBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The form lives on the stack and is gone when the function returns; the number and both edits
// have to be set before `ShowModal`.
void sammlerZeigen(QWidget* parent, int lbnr)
{
    TSLEVZeigForm f(parent);
    f.Lbnr = lbnr;
    f.KAuszugNrEdit->setValue(AktKAuszugNr);
    f.KBlattEdit->setValue(AktKAuszugBlatt);
    f.ShowModal();
}

QWidget* buchhaltungSeite(TMain& main, QWidget* host)
{
    auto* page = new TBuchhaltungForm(host);
    // The page's list acts through the callbacks of the main window's own postings list, so that
    // page has to exist before this one is built.
    page->liste()->aufrufe = main.buchungsansichtSeite()->liste->aufrufe;
    page->BuchungAendern = [&main] { main.BuchAnsichtBuchAndernClick(); };
    // The number is ignored because `TBuchhaltungForm::hausWaehlen` has already changed the shared
    // selection, from which the house is read here.
    page->HausGewaehlt = [&main](int) {
        main.LoadAktHaus();
        // The ribbon's selection follows the house list of the data module.
        if (!KlassikStil && U2_DM) {
            // A negative row means that the house is not in the data module's list; its selection
            // then stays as it is.
            const int row = U2_DM->FindObjekt(Vars->AktObjekt);
            if (row >= 0)
                U2_DM->SetObjektRow(row);
        }
    };
    // The houses come first, while the page still counts as not loaded; `ShowPage` then sets the
    // flag and loads the list. The callbacks above are in place by then.
    page->FillHausList();
    page->ShowPage();
    return page;
}

/// The settlement-steps page inside the main window's placeholder of tab "Abrechnungen".
TAbrechnungsSeite* abrechnungsSeite(TMain& main)
{
    // Without the placeholder the result is null, which the callers take as nothing to do.
    QWidget* platz = main.pageHost()->findChild<QWidget*>(QStringLiteral("AbrechnungPage"));
    if (!platz)
        return nullptr;
    // Searching by type on each call keeps it to one page, however often a refresh or a ribbon
    // button asks.
    if (auto* seite = platz->findChild<TAbrechnungsSeite*>())
        return seite;
    // An existing layout is reused, because Qt does not accept a second one on the same widget.
    auto* layout = platz->layout() ? platz->layout() : new QVBoxLayout(platz);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* seite = new TAbrechnungsSeite(main.commands(), main.callSites.Abrechnung, platz);
    layout->addWidget(seite);
    return seite;
}

const QString kBuchansicht = QStringLiteral("MainBuchansicht");
const QString kBuchungenConnectionsVoreinstellungen = QStringLiteral("Voreinstellungen");

QString quickKey(int i)
{
    // Item 4 gives QUICKSTARTBUTTONS4. The number is the position on the bar, so inserting or
    // moving items there assigns stored values to other items.
    return QStringLiteral("QUICKSTARTBUTTONS%1").arg(i);
}

} // namespace

void ConnectBuchungenUndAbrechnung(TMain& main)
{
    main.callSites.CreateBuchhaltungPage = [&main](QWidget* host) { return buchhaltungSeite(main, host); };
    main.callSites.SammlerZeigen = [&main](int lbnr) { sammlerZeigen(&main, lbnr); };
    BuchungsansichtAktualisieren = [&main] { main.RefreshBuchungsansicht(); };
    main.callSites.ExecuteGotoCommand = [&main] { main.ExecuteGotoCommand(); };
    // F5..F7 of the classic style: the postings view with "Bankbuchungen", "Alle Buchungen" or
    // "Alle Buchungen (Split)", shown first when the start page was shown.
    main.callSites.ZeigeBuchungsansicht = [&main](int ansicht) {
        TBuchungsansichtSeite* seite = main.buchungsansichtSeite();
        if (!seite)
            return;
        {
            // With the signals blocked the new choice triggers nothing by itself; updating the
            // view is left to the branches below.
            const QSignalBlocker still(seite->leiste->BuchAnsichtComboBox);
            seite->leiste->BuchAnsichtComboBox->setCurrentIndex(ansicht);
        }
        if (!main.BuchansichtAn) {
            main.BuchansichtAn = true;
            main.SwitchBuchansicht(false);
        } else {
            main.RefreshBuchungsansicht();
        }
    };
    main.callSites.Abrechnung.AnteileZaehlerstaendeSpeichern = [&main] { SaveAnteileZaehlerstaende(&main); };
    // There are three results: no value when the dialog returns false, an empty string for all
    // positions, otherwise the position chosen. A caller has to test the optional before the
    // string.
    main.callSites.Abrechnung.UmlageKontrollWahl = [&main](const QStringList& positionen) -> std::optional<QString> {
        bool alle = false;
        QString position;
        if (!TUmKonWasForm::Execute(positionen, alle, position, &main))
            return std::nullopt;
        return alle ? QString() : position;
    };
    main.callSites.RefreshAbrechnungPage = [&main] {
        if (TAbrechnungsSeite* seite = abrechnungsSeite(main))
            seite->RefreshAbrechnungsseite();
    };
    // The two commands differ only in the argument given to the shared page method: 0 here, 1 for
    // `ZaehlerstaendeClick`.
    main.commands().setHandler(QStringLiteral("AnteileClick"), [&main] {
        if (TAbrechnungsSeite* seite = abrechnungsSeite(main))
            seite->AnteileZaehlerClick(0);
    });
    main.commands().setHandler(QStringLiteral("ZaehlerstaendeClick"), [&main] {
        if (TAbrechnungsSeite* seite = abrechnungsSeite(main))
            seite->AnteileZaehlerClick(1);
    });
    // The call site is looked up at the click, so it may be installed after this connection is
    // made.
    QObject::connect(main.ribbon(), &RibbonBar::recentDocumentClicked, &main, [&main](int index) {
        if (main.callSites.StartTextverarbeitung)
            main.callSites.StartTextverarbeitung(index);
    });
    // Availability is a query as well: both commands follow whether `AnteileZaehler` is set at the
    // time of asking.
    for (const char* id : {"AnteileClick", "ZaehlerstaendeClick"})
        main.commands().setAvailability(QString::fromLatin1(id),
                                        [&main] { return bool(main.callSites.Abrechnung.AnteileZaehler); });
}

void LadeHauptfensterAnsicht(TMain& main)
{
    const IniFile ini = kovaIni();
    if (KlassikStil) {
        // A missing key counts as 1, so the view is on at the first start. The flag and the bar's
        // choice are both read before `SwitchBuchansicht` runs.
        main.BuchansichtAn = ini.ReadInteger(kBuchansicht, QStringLiteral("BUCHAN_AUS"), 1) == 1;
        main.buchungsansichtSeite()->leiste->Lesen();
        main.SwitchBuchansicht(false);
    } else {
        main.statusBuchansicht()->parentWidget()->hide();
        const QList<QAction*> items = main.ribbon()->quickAccessBar()->actions();
        // Without a stored value the items at positions 0 to 2 and from 9 on are shown, those at 3
        // to 8 hidden.
        for (int i = 0; i < items.size(); ++i)
            items[i]->setVisible(ini.ReadBool(kBuchungenConnectionsVoreinstellungen, quickKey(i), i < 3 || i > 8));
    }

    // The recent documents of the editor in use (ids of the internal one, files of a word processor):
    // the program's one list, which the pane follows whenever the editor changes it.
    const bool intern = ini.ReadBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), true);
    ZuletztVerwendet& zuletzt = zuletztVerwendet();
    // Dropping an earlier connection keeps a repeated load from updating the ribbon twice for each
    // change. The new one is made before `Set`, so that a change reported there already reaches
    // the pane.
    QObject::disconnect(&zuletzt, &ZuletztVerwendet::changed, main.ribbon(), nullptr);
    QObject::connect(&zuletzt, &ZuletztVerwendet::changed, main.ribbon(),
                     [&main] { main.ribbon()->setRecentDocuments(zuletztVerwendet().Namen()); });
    zuletzt.Set(ZuletztDokumente::lesen(ini, intern));

    // The web links show only while they lead somewhere.
    if (RibbonGroup* links = main.ribbon()->group(5, QStringLiteral("Links"))) {
        // One available command is enough to show the group; after the first hit the `||` skips
        // the remaining queries.
        bool any = false;
        for (const char* id : {"dxBarLargeButtonNewsletterClick", "dxBarLargeButtonHilfeSchulungsangebotClick",
                               "dxBarLargeButtonHilfeShopClick", "dxBarButtonHilfeBlogClick", "dxBarButtonHilfeTippsClick",
                               "dxBarButtonHilfeLinkFAQClick", "dxBarButtonHilfeLinkStartseiteClick",
                               "dxBarButtonHilfeLinkNeuigkeitenClick", "dxBarLargeButtonKundenmeinungenClick"})
            any = any || main.commands().isAvailable(QString::fromLatin1(id));
        links->setVisible(any);
    }
}

void SpeichereHauptfensterAnsicht(TMain& main)
{
    IniFile ini = kovaIni();
    // Only the classic style with its view switched off writes 0. The ribbon style writes 1, so a
    // later start in the classic style shows the view.
    ini.WriteInteger(kBuchansicht, QStringLiteral("BUCHAN_AUS"), !KlassikStil || main.BuchansichtAn ? 1 : 0);
    // Returning here leaves the quick-access keys as the last ribbon session stored them.
    if (KlassikStil) {
        main.buchungsansichtSeite()->leiste->Schreiben();
        return;
    }
    const QList<QAction*> items = main.ribbon()->quickAccessBar()->actions();
    // For an action this is the flag set on loading and not whether it is on the screen, so a
    // hidden window does not distort the values.
    for (int i = 0; i < items.size(); ++i)
        ini.WriteBool(kBuchungenConnectionsVoreinstellungen, quickKey(i), items[i]->isVisible());
}

} // namespace kovaro
