/*
 * Connects the lists page to the main window in both directions. EmbeddedListen lets the ribbon's
 * list items drive a TListenForm, and ribbonItems hands the form the ribbon controls it works
 * with. InstallListenDienste sets the bookkeeping hooks, which need no main window; ConnectListen
 * calls it, then adds the page factory, the lists window, the pickers and the print handler. The
 * ribbon controls are looked up when a page is created, so the ribbon has to be built by then.
 */
#include "mainwindow/ui/listen_connections.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/list_actions_connections.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "reports/ui/listen_form.h"

#include <QAction>
#include <QToolButton>

namespace kovaro {

namespace {

/// The embedded lists page as the main window's list items see it.
class EmbeddedListen : public EmbeddedListenPage
{
public:
    explicit EmbeddedListen(TListenForm* form) : m_form(form) {}
    // Deletes null, which does nothing, if the host widget has already destroyed the form.
    ~EmbeddedListen() override { delete m_form.data(); }

    // Null once the form is gone; the methods below use the form without a test and need it alive.
    QWidget* widget() override { return m_form; }
    int Gruppe() const override { return m_form->Gruppe; }
    int ListIndex() const override { return m_form->ListIndex; }
    int Haus() const override { return m_form->Haus; }
    void SetHaus(int onr) override { m_form->Haus = onr; }
    int KontoNr() const override { return m_form->KontoNr; }
    void SetKontoNr(int knr) override { m_form->KontoNr = knr; }
    QList<int> BankNummern() const override { return m_form->BankNummern; }
    void SetGesamterZeitraum(bool whole) override { m_form->GesamterZeitraum = whole; }
    void SetAlleObjekte(bool all) override { m_form->AlleObjekte = all; }
    void RefreshListe() override { m_form->RefreshListe(); }
    void SetupListe() override { m_form->SetupListe(); }
    void HausChanged() override { m_form->HausChanged(); }
    void KontenklasseChanged() override { m_form->KontenklasseChanged(); }
    void PrintListe() override { m_form->PrintListe(); }
    void RefreshListeKeepPosition() override { m_form->RefreshListeKeepPosition(); }

private:
    QPointer<TListenForm> m_form;
};

/// The ribbon button of a command inside a group of the lists tab.
QWidget* listenRibbonButton(TMain& main, RibbonGroup* group, const char* id)
{
    if (!group)
        return nullptr;
    // The button has one of the command's linked items as its default action, not the command's
    // own action, so the comparison runs over the ribbon links.
    const QList<QAction*> actions = main.commands().links(QString::fromLatin1(id), CommandPlace::Ribbon);
    for (QToolButton* b : group->findChildren<QToolButton*>())
        if (actions.contains(b->defaultAction()))
            return b;
    return nullptr;
}

ListenBedienelemente ribbonItems(TMain& main)
{
    ListenBedienelemente items;
    RibbonBar* ribbon = main.ribbon();
    RibbonGroup* kontoBar = ribbon->group(2, QStringLiteral("Kontenbereich auswählen"));
    // The account combo stays inside its group whatever the caption says, which makes it a usable
    // mark.
    if (!kontoBar) {
        // The group is found by its caption, which the page changes while a list is shown.
        for (RibbonGroup* g : ribbon->groups(2))
            if (g->isAncestorOf(main.ListenKontoVon()))
                kontoBar = g;
    }
    items.kontoBar = kontoBar;
    items.zeitBar = ribbon->group(2, QStringLiteral("Zeitraum der Auswertung"));
    items.hausBar = ribbon->group(2, QStringLiteral("Objekt"));
    // Captures the pointer found above, so renaming works after the caption has changed; without a
    // group it does nothing.
    items.setKontoBarCaption = [kontoBar](const QString& caption) {
        if (kontoBar)
            kontoBar->setCaption(caption);
    };
    items.klassen = main.ListenKontenklassen();
    items.ansicht = main.ListenAnsicht();
    items.kontoVon = main.ListenKontoVon();
    items.kontoBis = main.ListenKontoBis();
    items.bank = main.ListenBank();
    // Null if no group was found, as listenRibbonButton needs one to search.
    items.auswaehlen = listenRibbonButton(main, kontoBar, "dxBarButtonListenAuswahlClick");
    items.zeit = main.ZeitCBox();
    items.dtVon = main.cxBardtVon();
    items.dtBis = main.cxBardtBis();
    items.haus = main.ListenHausAuswahl();
    items.alle = main.ListenAlleObjekte();
    items.setEreignisse = [&main](bool on) { main.SetListenEreignisse(on); };
    // An item with a caption sits in a box of its own; one without sits in the group itself.
    items.behaelter = [](QWidget* item) -> QWidget* { return RibbonGroup::itemBox(item); };
    return items;
}

} // namespace

// The fill lambdas test DM_2 on each call, so they can be installed before it exists; until then
// they return -1 and leave the list as it was.
void InstallListenDienste()
{
    ListenAufrufe& a = ListenCallSites();
    a.CreateBuchenDlg = [](QWidget* parent) -> QDialog* { return new TBuchenDlg(parent); };
    a.FillHausList = [](QStringList& liste, int& aktHaus) {
        return DM_2 ? DM_2->FillHausList(liste, aktHaus, -1) : -1;
    };
    a.FillBankList = [](QStringList& liste, int onr, QList<int>& nummern) {
        // Needed as an argument; its value is not passed on.
        int akt = -1;
        return DM_2 ? DM_2->FillBankList(liste, onr, 3, true, nummern, akt) : -1;
    };
    a.FillKontenListByFilter = [](int filter, int aktKonto, int onr, QStringList& liste, QList<int>* knrs) {
        return DM_2 ? DM_2->FillKontenListByFilter(filter, aktKonto, onr, liste, knrs) : -1;
    };
    a.FillKontenCombo = [](QStringList& liste, int eintrag, int aktKonto, int onr, int seite, QList<int>* knrs) {
        return DM_2 ? DM_2->FillKontenCombo(liste, eintrag, aktKonto, onr, seite, knrs) : -1;
    };
    InstallListenAktionen(nullptr);
}

void ConnectListen(TMain& main)
{
    InstallListenDienste();
    InstallListenAktionen(&main);
    main.callSites.CreateListenPage = [&main](QWidget* host) -> EmbeddedListenPage* {
        // The form gets `host` as parent, and EmbeddedListen deletes it too; the QPointer settles
        // whichever comes first.
        return new EmbeddedListen(new TListenForm(host, ribbonItems(main)));
    };
    main.callSites.ShowListenDialog = [&main](int gruppe, int listIndex, int haus, int kontoNr, int bankNr) {
        // Stops with the message when there is no house or the caller has none selected, so the
        // window below gets a house number of 0 or more.
        if (Vars->AnzObjekte == 0 || haus < 0) {
            MsgDlg(QStringLiteral("Noch kein Haus angelegt."), mtInformation, 0, mbOK);
            return;
        }
        TListenForm::ShowListenDialog(&main, gruppe, listIndex, haus, kontoNr, bankNr);
    };
    ListenAufrufe& aufrufe = ListenCallSites();
    // Reads main.callSites at the time of the call, so the picker may be connected later; without
    // one the answer is the same as for no choice.
    aufrufe.BankAuswaehlen = [&main](int bankNr) -> std::optional<int> {
        return main.callSites.BankAuswaehlen ? main.callSites.BankAuswaehlen(bankNr) : std::nullopt;
    };
    aufrufe.KontoAuswaehlen = [&main](int onr, int knr, int art) -> std::optional<int> {
        return main.callSites.KontoAuswaehlen ? main.callSites.KontoAuswaehlen(onr, knr, art) : std::nullopt;
    };
    const QString drucken = QStringLiteral("dxBarLargeButtonListenDruckenClick");
    // The command also exists without a page; it then does nothing.
    main.commands().setHandler(drucken, [&main] {
        if (main.listenPage())
            main.listenPage()->PrintListe();
    });
}

} // namespace kovaro
