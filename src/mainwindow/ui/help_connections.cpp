/*
 * Connects the global search, the help page, the info window and the style chooser to the main
 * window, and the quick-start help to the start-up object. The service check is handed to the help
 * pages as a function, which is empty when no check is possible, and the page then hides its
 * button. A style change runs through TMain::ApplySkin, which also renews the chooser's icons.
 */
#include "mainwindow/ui/help_connections.h"

#include "bookkeeping/dm_2.h"
#include "foundation/colour_style.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "mainwindow/ui/hilfe_form.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/main_startup_shutdown.h"
#include "mainwindow/ui/main_suche.h"
#include "mainwindow/ui/quick_help_form.h"
#include "mainwindow/ui/skin_auswahl_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>

namespace kovaro {

namespace {

// Reads the record afresh by its number; a read error and a missing record each get their own
// message, and no dialog opens.
void kontaktBearbeiten(TMain& main, int knr, bool lieferant)
{
    std::optional<LiefSatz> satz;
    try {
        satz = LiefSatz::Lesen(MainConnection(), knr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Adresse konnte nicht gelesen werden."), e);
        return;
    }
    if (!satz) {
        MsgDlg(Vars->MsgNichtGefunden, mtInformation, 0, mbOK);
        return;
    }
    TLiefEdDlg dlg(&main);
    dlg.Lieferant = lieferant;
    dlg.HausCBox->addItem(QStringLiteral("Alle Häuser"));
    QStringList haeuser;
    // A record without a house number falls back to the current house.
    int akt = satz->zahl(QStringLiteral("ONR")).value_or(Vars->AktObjekt);
    DM_2->FillHausList(haeuser, akt, -1);
    dlg.HausCBox->addItems(haeuser);
    dlg.Bearbeiten(*satz, false);
}

// Decides at the time of the call whether a check is possible. The returned function keeps the
// MainShutdown pointer, so that object must still exist when the button is clicked.
std::function<void()> servicePruefung()
{
    MainShutdown* s = mainShutdown();
    if (!s || !s->DownloadMoeglich())
        return {};
    return [s] { s->ServicePruefen(); };
}

void stilWaehlen(TMain& main)
{
    // Minimises the window while the chooser is open but keeps its other state flags: a maximised
    // window (2) becomes 2 | 1 = 3 and returns to 2 afterwards.
    const Qt::WindowStates vorher = main.windowState();
    main.setWindowState(vorher | Qt::WindowMinimized);
    TSkinAuswahlDlg dlg(AppStyle, StilIcon(AppStyle), &main);
    dlg.exec();
    // The result of exec() is not consulted; whatever Style() returns is applied.
    main.ApplySkin(dlg.Style());
    main.setWindowState(vorher);
    ApplyLookAndFeel(&main);
    main.update();
}

} // namespace

namespace {
void stilIcons(MainCommands& commands, int style)
{
    // The command may have several links in the ribbon and the classic menu, and each needs the
    // new icon.
    for (CommandPlace place : {CommandPlace::Ribbon, CommandPlace::Classic})
        for (QAction* a : commands.links(QStringLiteral("dxBarButtonStilBlauClick"), place))
            a->setIcon(StilIcon(style));
}
} // namespace

void TMain::ApplySkin(int style)
{
    ApplyApplicationStyle(style);
    stilIcons(*m_commands, style);
}

void ConnectHilfe(TMain& main)
{
    auto* suche = new TMainSuche(main);
    suche->aufrufe.Kontakt = [&main](int knr, bool lieferant) { kontaktBearbeiten(main, knr, lieferant); };

    main.callSites.CreateHilfePage = [](QWidget* host) -> QWidget* {
        auto* seite = new THilfeForm(host, true);
        seite->SetServicePruefen(servicePruefung());
        return seite;
    };
    // servicePruefung() is asked again each time the window opens, whereas the tab page asks once,
    // when it is created.
    main.commands().setHandler(QStringLiteral("Info1Click"), [&main] { THilfeForm::ZeigeInfo(&main, servicePruefung()); });
    main.commands().setHandler(QStringLiteral("SchnellstartHandbuch48Seiten1Click"),
                               [] { hilfe::OeffneHandbuch(QStringLiteral("kovaroschnellstart.pdf")); });
    main.commands().setHandler(QStringLiteral("dxBarButtonStilBlauClick"), [&main] { stilWaehlen(main); });
    // Shows the icon of the current style before any style has been chosen.
    stilIcons(main.commands(), AppStyle);
}

void ConnectHilfeStart(TMain& main, MainStartup& startup)
{
    ConnectShutdown(main, startup);
    // Static, so both callbacks share it without a capture. It turns null when the window is
    // destroyed elsewhere, for example with its parent, and deleting null does nothing.
    static QPointer<TQuickHelpForm> schnellhilfe;
    StartupCallSites& calls = startup.callSites();
    calls.ShowQuickStartHelp = [&main] {
        // Removes an earlier window first, so that at most one exists.
        delete schnellhilfe;
        schnellhilfe = new TQuickHelpForm(&main);
        schnellhilfe->show();
    };
    calls.ReleaseQuickStartHelp = [] { delete schnellhilfe; };
}

} // namespace kovaro
