// The owners' association step "9." of the settlement page as the main window connects it: offered,
// it opens the reconciliation, and the accrual list's account statement reaches the main window.
#include "parkblick_fixture.h"

#include "association/ui/rap_list_dlg.h"
#include "association/ui/weg_abstimmung_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/abrechnung_seite.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "statements/ui/weg_step_dlg.h"
#include "support/modal_driver.h"
#include "support/scripted_presenter.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class WegAbstimmungSchrittTest : public ParkblickHauptfensterTest
{
protected:
    void TearDown() override
    {
        RapListCallSites().ExecuteGotoCommand = {};
        ParkblickHauptfensterTest::TearDown();
    }
};

TEST_F(WegAbstimmungSchrittTest, StepNineIsOfferedAndOpensTheReconciliation)
{
    ASSERT_TRUE(main->callSites.Abrechnung.WegAbstimmung);
    EXPECT_TRUE(RapListCallSites().ExecuteGotoCommand);
    ASSERT_TRUE(main->callSites.RefreshAbrechnungPage);
    main->callSites.RefreshAbrechnungPage();
    auto* seite = main->findChild<TAbrechnungsSeite*>();
    ASSERT_NE(seite, nullptr);
    QPushButton* schritt = seite->schritt(QStringLiteral("cxButtonRLVermoegen"));
    ASSERT_NE(schritt, nullptr);
    EXPECT_TRUE(schritt->isEnabled());
    EXPECT_TRUE(schritt->toolTip().isEmpty());

    // The house has no statement run: the window says what to run first and opens empty.
    QString titel;
    ModalDriver driver;
    driver.then<TWEGAbstimmungDlg>([&](TWEGAbstimmungDlg& d) {
        titel = d.windowTitle();
        d.reject();
    });
    schritt->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
    EXPECT_EQ(titel.toStdString(), "WEG Abstimmung Rücklagen / Vermögen");
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte zuerst die WEG-Abrechnung für alle Eigentümer durchführen")));
}

TEST_F(WegAbstimmungSchrittTest, TheOwnersWizardOffersStepNine)
{
    bool angeboten = false;
    ModalDriver driver;
    driver.then<TWEGStepDlg>([&](TWEGStepDlg& d) {
        const auto* schritt = d.findChild<QPushButton*>(QStringLiteral("cxButtonRLVermoegen"));
        angeboten = schritt && schritt->isEnabled();
        d.reject();
    });
    main->commands().trigger(QStringLiteral("WEGAbrechnungEBgemeinsamClick"));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(angeboten);
}

} // namespace
} // namespace kovaro::test
