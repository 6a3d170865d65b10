// Pictures of the main window with a few houses, for a person to look at (build/testwork/screenshots/).
#include "mainwindow_fixture.h"

#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

namespace kovaro::test {

using MainWindowScreenshot = MainWindowTest;

// Builds a fresh window for each of the two styles and writes three pictures: the ribbon window,
// the classic window and the ribbon's Heute page. The test fails only when the folder or a file
// can't be written, so a picture that looks wrong still passes.
TEST_F(MainWindowScreenshot, RibbonAndClassicStyle)
{
    ApplyApplicationStyle(12);
    const QString folder = workDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both rows take today's date from the computer clock, so the content of the pictures moves
    // with the day of the run.
    exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, GKONTOSTR, BETRAG, FAELLIG) VALUES (1, 1, 'Gebäudeversicherung', "
                        "'1200 Girokonto', 1234.5, '%1')")
             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    exec(QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, WOTAG, BETREFF, ERLEDIGT) VALUES (1, '%1', '10:00', 'Mo', "
                        "'Begehung Dach', 'N')")
             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

    for (const bool klassik : {false, true}) {
        // Set before the window is constructed, so the whole life of this TMain falls under one
        // style.
        KlassikStil = klassik;
        TMain main;
        main.resize(1280, 800);
        main.setStartupComplete(true);
        main.CountHaeuser();
        main.RefreshStatusZaehler(true, true);
        main.ApplyOberflaeche();
        main.SelectHaus(7, true);
        if (!klassik)
            main.stammdatenForm()->ExpandAll(true);
        main.show();
        // Pending layout and paint events have to run first, or the grab could catch an unfinished
        // window.
        QApplication::processEvents();
        const QString file = folder + (klassik ? QStringLiteral("/main_window_classic.png") : QStringLiteral("/main_window_ribbon.png"));
        EXPECT_TRUE(main.grab().save(file)) << file.toStdString();
        if (!klassik) {
            main.stammdatenForm()->ShowPage(TStammdatenForm::Heute);
            QApplication::processEvents();
            EXPECT_TRUE(main.grab().save(folder + QStringLiteral("/main_window_heute.png")));
        }
    }
    // The flag is global and outlives the window, so it goes back to the ribbon for whatever runs
    // next.
    KlassikStil = false;
}

} // namespace kovaro::test
