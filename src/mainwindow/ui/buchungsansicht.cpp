// The postings view of the main window: page "Buchungen" of the classic style, switched with F3,
// and in the ribbon style the list of the bookkeeping page.
#include "mainwindow/ui/main_form.h"

#include "foundation/tvars.h"
#include "foundation/ui/haus_aenderungen.h"
#include "mainwindow/ui/buchhaltung_form.h"
#include "mainwindow/ui/buchungs_liste.h"
#include "mainwindow/ui/buchungsansicht_seite.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QToolButton>

namespace kovaro {

namespace {

// The label names what the next press of F3 will do, not the current state: while the view is on
// it reads "Buchansicht aus".
QString f3Text(bool an)
{
    return an ? QStringLiteral("Buchansicht aus") : QStringLiteral("Buchansicht an");
}

} // namespace

// Builds the postings page hidden and wires its list and choice bar to the window's commands and
// call sites. RefreshBuchungsansicht and SwitchBuchansicht use the page and the F3 item without a
// null check, so this has to run before either of them.
void TMain::buildBuchungsansicht()
{
    m_buchSeite = new TBuchungsansichtSeite(m_pageHost);
    m_buchSeite->hide();
    m_pageHost->layout()->addWidget(m_buchSeite);
    connect(m_buchSeite->BuchAnsichtSpeedButton, &QToolButton::clicked, this, &TMain::BuchAnsichtSpeedButtonClick);
    // Asked anew at each change of the bar, so a change made while the guard is false updates the
    // flags but reloads nothing.
    m_buchSeite->leiste->aktiv = [this] { return m_pickerGuard; };
    m_buchSeite->leiste->neuLaden = [this] { RefreshBuchungsansicht(); };
    // With all houses in scope a change to any house counts. With only the current one, say house
    // 5, a change to house 7 is ignored.
    m_buchAenderungen = new HausAenderungen(
        this, [](int onr) { return !BuchNurAktHaus || onr == Vars->AktObjekt; }, [this] { RefreshBuchungsansicht(); });
    TBuchungsListe* liste = m_buchSeite->liste;
    liste->aufrufe.NeueBuchung = [this] { m_commands->trigger(QStringLiteral("BEinAusClick")); };
    // Without a call site the answer is -1, the same as for a posting that was not changed.
    liste->aufrufe.EditBuchung = [this](int bnr) { return callSites.EditBuchung ? callSites.EditBuchung(bnr) : -1; };
    liste->aufrufe.SammlerZeigen = [this](int lbnr) {
        if (callSites.SammlerZeigen)
            callSites.SammlerZeigen(lbnr);
    };
    liste->aufrufe.ExecuteGotoCommand = [this] {
        if (callSites.ExecuteGotoCommand)
            callSites.ExecuteGotoCommand();
    };

    // Status-bar item "F3" with its label (classic style only).
    m_f3Item = new QWidget(this);
    auto* h = new QHBoxLayout(m_f3Item);
    h->setContentsMargins(0, 0, 0, 0);
    auto* f3 = new QToolButton(m_f3Item);
    f3->setObjectName(QStringLiteral("AnsichtMainSButton"));
    f3->setText(QStringLiteral("F3"));
    connect(f3, &QToolButton::clicked, this, &TMain::AnsichtMainSButtonClick);
    h->addWidget(f3);
    m_f3Label = new QLabel(f3Text(BuchansichtAn), m_f3Item);
    m_f3Label->setObjectName(QStringLiteral("AnsichtMainLabel"));
    h->addWidget(m_f3Label);
    statusBar()->addWidget(m_f3Item);
    m_f3Item->setVisible(KlassikStil);
}

void TMain::RefreshBuchungsansicht()
{
    if (m_buchAenderungen)
        m_buchAenderungen->erledigt();
    // In the ribbon style the list belongs to the bookkeeping page. If that page does not exist
    // yet, there is nothing to reload.
    if (!KlassikStil) {
        if (auto* page = m_pageHost->findChild<TBuchhaltungForm*>())
            page->LoadList();
        return;
    }
    // Page index 1 while the postings page is shown: only then does the list reopen.
    const int pageIndex = m_buchSeite->isVisible() || (BuchansichtAn && m_startupComplete) ? 1 : 0;
    // The page index is passed as `force`, and 1 makes the query reopen in the classic style too.
    m_buchSeite->liste->Neuladen(m_buchSeite->leiste->auswahl(), pageIndex);
}

void TMain::SwitchBuchansicht(bool closeWhenOff)
{
    if (!KlassikStil) {
        m_f3Item->hide();
        m_buchSeite->hide();
        m_pageHost->show();
        if (m_ribbon->currentTab() == 3)
            refreshAbrechnung();
        return;
    }
    m_f3Item->show();
    if (BuchansichtAn) {
        m_startPage->hide();
        m_buchSeite->show();
        // Comes after show(), because the refresh takes the page's visibility into account when it
        // chooses between reopening and not.
        RefreshBuchungsansicht();
    } else {
        m_buchSeite->hide();
        m_startPage->show();
        // Both click handlers below pass false, so switching with them leaves the list's query
        // open.
        if (closeWhenOff)
            m_buchSeite->liste->Schliessen();
    }
    m_f3Label->setText(f3Text(BuchansichtAn));
}

void TMain::AnsichtMainSButtonClick()
{
    // The flag changes first, since SwitchBuchansicht only reads it to decide which page to show.
    BuchansichtAn = !BuchansichtAn;
    SwitchBuchansicht(false);
}

void TMain::BuchAnsichtSpeedButtonClick()
{
    BuchansichtAn = false;
    SwitchBuchansicht(false);
}

void TMain::BuchAnsichtBuchAndernClick()
{
    // Goes to the list of the active style; in the ribbon style nothing happens without a
    // bookkeeping page.
    if (KlassikStil)
        m_buchSeite->liste->BuchungAendern();
    else if (auto* page = m_pageHost->findChild<TBuchhaltungForm*>())
        page->liste()->BuchungAendern();
}

} // namespace kovaro
