#include "mainwindow_fixture.h"

#include "documents/ui/termin_liste_dlg.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "support/modal_driver.h"

#include <QPushButton>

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
    driver.then<TTerminListeDlg>(schliessen).then<TTerminListeDlg>(schliessen);
    main->TermLabelClick();
    EXPECT_EQ(titel, QStringLiteral("Terminliste"));
    EXPECT_EQ(heute, 9) << "the label opens today's appointments";
    bearbeiten->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty());

    // With appointments kept in the calendar program both open it instead; the menu keeps the list.
    Vars->TermineOutlook = true;
    messages->clear();
    main->TermLabelClick();
    bearbeiten->click();
    EXPECT_EQ(messages->messages().size(), 2);
    EXPECT_TRUE(messages->saw(QStringLiteral("Es ist kein Kalenderprogramm eingestellt.")));
    driver.then<TTerminListeDlg>([](TTerminListeDlg& liste) { liste.reject(); });
    main->RunCommand(QStringLiteral("Termine1Click"));
    EXPECT_EQ(driver.pending(), 0);
}

} // namespace
} // namespace kovaro::test
