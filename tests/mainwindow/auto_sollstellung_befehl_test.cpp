// "Automatische Sollstellung" (Ctrl+A) of the main window opens the monthly target posting on the
// current house.

#include "mainwindow_fixture.h"

#include "connections_reset.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "payments/ui/a_sollst_dlg.h"
#include "reports/u1_dm.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace kovaro::test {

using AutoSollstellungBefehl = MainWindowTest;

TEST_F(AutoSollstellungBefehl, OpensTheRunOnTheCurrentHouse)
{
    // The lists' data module holds the run's result list, as in the program.
    TU1_DM u1(dm());
    U1_DM = &u1;
    TMain main;
    main.setStartupComplete(true);
    ConnectMainWindow(main);
    main.CountHaeuser();
    main.SelectHaus(7, true);
    EXPECT_TRUE(main.commands().registry().isAvailable(QStringLiteral("AutomatischeSollstellungClick")));

    QString haus;
    bool nurHaus = false;
    ModalDriver driver;
    driver.then<TASollstDlg>([&](TASollstDlg& d) {
        haus = d.HausCBox->currentText();
        nurHaus = d.NurHRButton->isChecked();
        d.CancelBtn->click();
    });
    main.commands().trigger(QStringLiteral("AutomatischeSollstellungClick"));
    EXPECT_TRUE(haus.startsWith(QStringLiteral("007 ")));
    EXPECT_TRUE(nurHaus);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    EXPECT_TRUE(messages->texts().isEmpty());
    VerbindungenLoesen();
    U1_DM = nullptr;
}

} // namespace kovaro::test
