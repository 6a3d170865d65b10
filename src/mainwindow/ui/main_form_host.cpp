/*
 * Carries out the steps of the start-up and exit sequence on the main window, mostly by forwarding
 * each call to it. The window in turn reports showing and closing back to the sequence through two
 * callbacks. The active ribbon tab travels through the settings file: it is written on saving,
 * read back when the settings are restored, and its page is shown by the start page step. In the
 * classic style the tab is not saved and no start page is chosen.
 */
#include "mainwindow/ui/main_form_host.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/startup_settings.h"
#include "mainwindow/ui/buchungen_connections.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/main_suche.h"
#include "mainwindow/ui/preferences_connections.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"

#include <QAction>
#include <QStatusBar>

#include <algorithm>

namespace kovaro {

namespace {

const QString kMainHostVoreinstellungen = QStringLiteral("Voreinstellungen");
const QString kMainActiveTab = QStringLiteral("MainActiveTAB");


} // namespace

// The callbacks keep the bare pointer, so the start-up object must outlive them or be detached
// first by passing null.
void TMainStartupHost::attach(MainStartup* startup)
{
    if (!startup) {
        m_main.CloseQuery = nullptr;
        m_main.Activated = nullptr;
        return;
    }
    m_main.CloseQuery = [startup] { return startup->FormCloseQuery(); };
    m_main.Activated = [startup] { startup->FormActivate(); };
}

QWidget* TMainStartupHost::mainWidget()
{
    return &m_main;
}

void TMainStartupHost::RestoreWindowSettings(const StartupSettings& settings)
{
    m_terminfenster = settings.terminfenster;
    // The window's bounds only when it does not start maximized; the sort orders always.
    m_main.RestoreWindowSettings(!settings.hauptfenstermax);
    if (!settings.terminfenster) {
        // The stored index is limited to 0..3 although the ribbon has tabs up to 5: a stored 5
        // gives 3, a missing entry 0. With the appointment window requested this is skipped,
        // because the start page then selects tab 0.
        const int tab = std::clamp(kovaIni().ReadInteger(kMainHostVoreinstellungen, kMainActiveTab, 0), 0, 3);
        if (tab != m_main.ribbon()->currentTab())
            m_main.ribbon()->setCurrentTab(tab);
    }
}

// The window takes force before the unit number, so the last two arguments change places here.
void TMainStartupHost::SelectHaus(int onr, int enr, bool force)
{
    m_main.SelectHaus(onr, force, enr);
}

void TMainStartupHost::CountHaeuser()
{
    m_main.CountHaeuser();
}

void TMainStartupHost::ShowVerwalter(const QString& name)
{
    for (CommandPlace place : {CommandPlace::Ribbon, CommandPlace::Classic}) {
        for (QAction* a : m_main.commands().links(QStringLiteral("VerwalterClick"), place)) {
            // Only the ribbon item shows the name as its text; the classic entry keeps its caption
            // and gets just the tooltip.
            if (place == CommandPlace::Ribbon)
                a->setText(name.isEmpty() ? QStringLiteral("Verwalter") : name);
            a->setToolTip(QStringLiteral("Angemeldeter Verwalter: ") + name);
        }
    }
}

void TMainStartupHost::ApplyLoadedSettings()
{
    m_main.ShowWaehrung();
    m_main.ApplyOberflaeche();
    ApplyLandBefehle(m_main);
    LadeHauptfensterAnsicht(m_main);
}

void TMainStartupHost::ShowStartPage(bool terminfenster)
{
    if (KlassikStil)
        return;
    if (terminfenster) {
        m_main.SetRibbonTab(0);
        if (TStammdatenForm* page = m_main.stammdatenForm())
            page->ShowPage(TStammdatenForm::Heute);
    } else {
        // Passing the tab that is already current is intended: the call makes its page appear.
        m_main.SetRibbonTab(m_main.ribbon()->currentTab());
    }
    m_main.setStartupComplete(true);
}

void TMainStartupHost::PrepareClose()
{
    m_main.statusBar()->hide();
    if (TMainSuche* suche = mainSuche(m_main)) {
        // The panel is closed only if open, while the search bar is hidden either way.
        if (m_main.SuchePanelOffen)
            suche->CloseSearchPanel();
        suche->SuchLeiste->hide();
    }
}

void TMainStartupHost::SaveWindowSettings()
{
    // Skipped in the classic style, so the last tab used in the ribbon style stays stored.
    if (!KlassikStil)
        kovaIni().WriteInteger(kMainHostVoreinstellungen, kMainActiveTab, m_main.ribbon()->currentTab());
    SpeichereHauptfensterAnsicht(m_main);
    m_main.SaveWindowSettings(false); // the bounds are the exit's, kept only for a window not maximized
}

} // namespace kovaro
