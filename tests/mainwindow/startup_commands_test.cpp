/*
 * Checks the links between a finished start and the main window: the appointment counters are
 * refreshed once the start page is up, and two menu commands reach the startup object. The start
 * itself runs against the fake window of the fixture; a real TMain is created afterwards and
 * connected to it.
 */
#include "startup_fixture.h"

#include "foundation/tvars.h"
#include "foundation/ui/log_in_dlg.h"
#include "foundation/ui/verw_list_dlg.h"
#include "mainwindow/ui/command_connections.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/was_ist_neu_dlg.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>

namespace kovaro::test {

TEST_F(StartupTest, TheCountersAreRefreshedAtTheEndOfTheStart)
{
    prepareUsedInstallation();
    sql({QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ERLEDIGT) VALUES (1, CURRENT_DATE, 'N')")});
    int gezaehlt = 0;
    // Set before start(), which passes calls on to the startup object.
    calls.RefreshAppointmentCounters = [&] {
        // The start page is up by then.
        EXPECT_TRUE(window->calls.contains(QStringLiteral("start:Stammdaten")));
        ++gezaehlt;
    };
    ModalDriver driver;
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(gezaehlt, 1);

    // What the program block connects: the status bar of the main window.
    TMain main;
    // Counts again from the database, where the one open appointment dated today was inserted
    // before the start.
    main.RefreshStatusZaehler(true, true);
    EXPECT_EQ(main.statusTermine()->text(), QStringLiteral("Termine heute: 1"));
}

TEST_F(StartupTest, VerwalterSwitchesTheManagerAndWasIstNeuShowsItsWindow)
{
    prepareUsedInstallation();
    ModalDriver driver;
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    // Added after the start, so manager 1 was the sole one while it ran.
    sql({QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME) VALUES (2, 'Schulz', 'SZ')")});

    TMain main;
    ConnectStartupBefehle(main, *startup);
    // The steps are queued before the command is triggered, because the dialogs are modal and
    // trigger() returns only after they are closed. Choosing manager 2 in the list leads on to the
    // login, which must already have Schulz selected.
    driver.then<TVerwListDlg>([](TVerwListDlg& d) {
              d.selectVerwalter(2);
              d.AnmeldenClick();
          })
        .then<TLogInDlg>([](TLogInDlg& d) {
            EXPECT_EQ(d.managerBox()->currentText().section(u' ', 0, 0), QStringLiteral("Schulz"));
            d.AnmeldenClick();
        });
    main.commands().trigger(QStringLiteral("VerwalterClick"));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(Vars->AktVerwalter, 2);
    // The name arrives in the fake window, not in main, since the startup object was built on the
    // fake.
    EXPECT_EQ(window->verwalter, QStringLiteral("Schulz"));

    driver.then<TWasIstNeuDlg>([](TWasIstNeuDlg& d) { d.reject(); });
    main.commands().trigger(QStringLiteral("WasIstNeuClick"));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
}

} // namespace kovaro::test
