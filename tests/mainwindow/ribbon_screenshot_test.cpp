// Pictures of every ribbon tab, the classic menu with the postings page and the settlement-steps
// page of a mixed house, for a person to look at (build/testwork/screenshots/); every text must fit.
#include "mainwindow_fixture.h"

#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "mainwindow/ui/buchungen_connections.h"
#include "mainwindow/ui/main_form.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace kovaro::test {

using RibbonScreenshot = MainWindowTest;

// Runs once for the ribbon and once for the classic style, with a new window each time. A picture
// that cannot be saved or a text that does not fit fails the test; how the pictures look is left
// to the eye.
TEST_F(RibbonScreenshot, EveryTabTheClassicMenuAndTheSettlementPage)
{
    ApplyApplicationStyle(12);
    const QString folder = workDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Written before the windows are built, so that they find the settlement period of house 7
    // when it is selected.
    exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2024-01-01', BKBIS = '2024-12-31', HEIZEXTERN = 'N' WHERE ONR = 7"));

    for (const bool klassik : {false, true}) {
        KlassikStil = klassik;
        TMain main;
        main.resize(1024, 768);
        main.setStartupComplete(true);
        ConnectBuchungenUndAbrechnung(main);
        main.CountHaeuser();
        main.ApplyOberflaeche();
        main.SelectHaus(7, true);
        LadeHauptfensterAnsicht(main);
        main.show();
        if (klassik) {
            // The click toggles the page. If it was on already, the first click turned it off and
            // the second brings it back, so the picture shows it in either case.
            main.AnsichtMainSButtonClick();
            if (!main.BuchansichtAn)
                main.AnsichtMainSButtonClick();
            QApplication::processEvents();
            EXPECT_TRUE(main.grab().save(folder + QStringLiteral("/classic_postings.png")));
            EXPECT_TRUE(textsFit(&main, QStringLiteral("classic_postings")));
            // The "&Buchhaltung" menu opened.
            QMenu* menu = main.klassikMenue()->actions().at(3)->menu();
            // popup() returns at once, so the test can go on. The menu is a window of its own and
            // needs its own grab().
            menu->popup(main.mapToGlobal(QPoint(100, 40)));
            QApplication::processEvents();
            EXPECT_TRUE(menu->grab().save(folder + QStringLiteral("/classic_menu_buchhaltung.png")));
            menu->hide();
            continue;
        }
        for (int tab = 0; tab < main.ribbon()->tabCount(); ++tab) {
            main.SetRibbonTab(tab);
            // Lets the new tab finish its layout before it is painted and measured.
            QApplication::processEvents();
            const QString name = QStringLiteral("ribbon_tab%1").arg(tab);
            EXPECT_TRUE(main.grab().save(folder + u'/' + name + QStringLiteral(".png")));
            EXPECT_TRUE(textsFit(&main, name));
        }
    }
    // The last round left the global flag true, which later tests would inherit.
    KlassikStil = false;
}

} // namespace kovaro::test
