/*
 * Drives a real main window, wired by ConnectMainWindow, to check where its appointment entries
 * lead: the status label, the start page button, the menu command, a search hit and the equipment
 * register. The dialogs are modal, so a test queues handlers in a ModalDriver before it triggers
 * the call; a handler reads the dialog and closes it, and pending() at 0 proves that the queued
 * ones ran. Vars->TermineOutlook chooses between the list and the calendar program. It is shared
 * by the whole program, so the fixture resets it before and after each test.
 */
#include "mainwindow_fixture.h"

#include "documents/ui/termin_dlg.h"
#include "documents/ui/termin_liste_dlg.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_suche.h"
#include "masterdata/ui/lieg_ed_dlg.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "support/modal_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kovaro::test {
namespace {

class TerminConnectionsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectMainWindow(*main);
        Vars->TermineOutlook = false;
    }
    void TearDown() override
    {
        Vars->TermineOutlook = false;
        // The window is destroyed before the base fixture's TearDown, the reverse of SetUp, so it
        // never outlives what the base prepared.
        main.reset();
        MainWindowTest::TearDown();
    }
    std::unique_ptr<TMain> main;
};

TEST_F(TerminConnectionsTest, StatusLabelAndStartPageOpenTheListOrTheCalendarProgram)
{
    main->ApplyOberflaeche();
    ASSERT_NE(main->stammdatenForm(), nullptr);
    QPushButton* bearbeiten = nullptr;
    // The button is found by its caption. A changed caption leaves the pointer null, and the
    // assertion stops the test before the click.
    for (QPushButton* b : main->stammdatenForm()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Termine bearbeiten"))
            bearbeiten = b;
    ASSERT_NE(bearbeiten, nullptr);

    ModalDriver driver;
    QString titel;
    int heute = -1;
    const auto schliessen = [&](TTerminListeDlg& liste) {
        titel = liste.windowTitle();
        heute = liste.ZeitCBox->currentIndex();
        liste.reject();
    };
    // The same handler is queued twice, once for the label and once for the button. The second run
    // overwrites titel and heute, so both are checked before the button is clicked.
    driver.then<TTerminListeDlg>(schliessen).then<TTerminListeDlg>(schliessen);
    main->TermLabelClick();
    EXPECT_EQ(titel, QStringLiteral("Terminliste"));
    // Today and the next 30 days, grouped: the period names them as entered dates.
    EXPECT_EQ(heute, 7) << "the label opens today's and the coming appointments";
    bearbeiten->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty());

    // With appointments kept in the calendar program both open it instead; the menu keeps the list.
    Vars->TermineOutlook = true;
    // Cleared here so that the count of 2 below means one message for the label and one for the
    // button.
    messages->clear();
    main->TermLabelClick();
    bearbeiten->click();
    EXPECT_EQ(messages->messages().size(), 2);
    EXPECT_TRUE(messages->saw(QStringLiteral("Es ist kein Kalenderprogramm eingestellt.")));
    driver.then<TTerminListeDlg>([](TTerminListeDlg& liste) { liste.reject(); });
    main->RunCommand(QStringLiteral("Termine1Click"));
    EXPECT_EQ(driver.pending(), 0);
}

TEST_F(TerminConnectionsTest, SearchHitOpensTheAppointmentAndTheDeviceMakesANewOne)
{
    // The table is emptied so that the count in the status label at the end depends only on the
    // rows of this test.
    exec(QStringLiteral("DELETE FROM TERMINE"));
    exec(QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, BETREFF, ERLEDIGT, OBJEKT) VALUES (5, CURRENT_DATE, '09:00', "
                        "'Begehung', 'N', 1)"));
    auto* suche = main->findChild<TMainSuche*>(QStringLiteral("MainSuche"));
    ASSERT_NE(suche, nullptr);
    ASSERT_TRUE(bool(suche->aufrufe.Termin));
    ModalDriver driver;
    QString betreff;
    driver.then<TTerminDlg>([&betreff](TTerminDlg& dlg) {
        betreff = dlg.BetreffEdit->text();
        dlg.reject();
    });
    suche->aufrufe.Termin(5);
    EXPECT_EQ(betreff, QStringLiteral("Begehung"));

    // The equipment register's "Neuer Termin": the device's number and house, nothing shown before.
    driver.then<TTerminDlg>([](TTerminDlg& dlg) {
        dlg.BetreffEdit->setText(QStringLiteral("Wartung"));
        dlg.SpeichernClick();
    });
    // The 1 and the 33 come back as OBJEKT and GNR of the saved row, which the query below looks
    // for.
    TLiegEdDlg::callSites().Termine(main.get(), GeraetArchivKontext{1, -1, 33}, true);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE BETREFF = 'Wartung' AND GNR = 33 AND OBJEKT = 1")), 1);
    // The handler sets no date, yet the label counts 2: 'Begehung' and the new 'Wartung' both fall
    // on today, and saving refreshed the label.
    EXPECT_EQ(main->statusTermine()->text(), QStringLiteral("Termine heute: 2"));
}

} // namespace
} // namespace kovaro::test
