// Pictures of the main window with its commands connected as in the program, for a person to look
// at which items are enabled (build/testwork/screenshots/).
#include "mainwindow_fixture.h"

#include "connections_reset.h"

#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/masterdata_connections.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/unit_connections.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace kovaro::test {

using CommandScreenshot = MainWindowTest;

TEST_F(CommandScreenshot, EnabledAndDisabledCommandsInBothStyles)
{
    ApplyApplicationStyle(12);
    const QString folder = workDir() + QStringLiteral("/screenshots");
    // mkpath also succeeds when the folder is already there, so repeated runs simply overwrite the
    // pictures.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const bool klassik : {false, true}) {
        // The style is set before the window is built, so that each pass gets a new window in its
        // own style.
        KlassikStil = klassik;
        TMain main;
        main.resize(1280, 800);
        main.setStartupComplete(true);
        ConnectMainWindow(main);
        main.CountHaeuser();
        main.ApplyOberflaeche();
        main.SelectHaus(1, true);
        main.show();
        const QString prefix = folder + (klassik ? QStringLiteral("/commands_classic") : QStringLiteral("/commands_ribbon"));
        if (!klassik) {
            for (int tab : {1, 3}) {
                main.SetRibbonTab(tab);
                // Pending layout and paint events have to run first, or the grab could show the
                // previous tab.
                QApplication::processEvents();
                EXPECT_TRUE(main.grab().save(prefix + QStringLiteral("_tab%1.png").arg(tab)));
            }
            continue;
        }
        QApplication::processEvents();
        EXPECT_TRUE(main.grab().save(prefix + QStringLiteral(".png")));
        // The menus, each as it drops down.
        int n = 0;
        // Entries without a submenu are skipped and do not use up a number, so the files count
        // from 1 without gaps.
        for (QAction* a : main.klassikMenue()->actions()) {
            if (!a->menu())
                continue;
            // popup returns at once, unlike exec, which would block until someone closed the menu.
            a->menu()->popup(main.mapToGlobal(QPoint(10, 30)));
            QApplication::processEvents();
            EXPECT_TRUE(a->menu()->grab().save(prefix + QStringLiteral("_menu%1.png").arg(++n)));
            a->menu()->hide();
        }
    }
    KlassikStil = false;
    // Each window dies at the end of its pass, while the call sites are global and would keep
    // pointing at the last one.
    VerbindungenLoesen();
}

} // namespace kovaro::test
