// The house commands of the main window: a new house made through the command becomes the current
// house; a cancelled number choice changes nothing.
#include "house_fixture.h"

#include "foundation/tvars.h"
#include "foundation/ui/num_aus_dlg.h"
#include "mainwindow/u2_dm.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/haus_banken.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "mainwindow/ui/masterdata_connections.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace kovaro::test {
namespace {

// Triggers the new-house command by its name on a main window and checks which house Vars holds as
// current afterwards. The suite shares one TU2_DM through the global U2_DM, while the window is
// built anew for each test and connected to the master data before any command is triggered.
// Answers to the dialogs are queued before the trigger.
class HouseCommandTest : public HouseTest
{
protected:
    static void SetUpTestSuite()
    {
        HouseTest::SetUpTestSuite();
        s_u2 = std::make_unique<TU2_DM>(dm());
        U2_DM = s_u2.get();
    }
    static void TearDownTestSuite()
    {
        // Cleared before the object is destroyed, so the global never points to a dead module.
        U2_DM = nullptr;
        s_u2.reset();
        HouseTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        HouseTest::SetUp();
        // The module outlives the single test, so lists left open by an earlier one are closed
        // here.
        U2_DM->CloseLists();
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectMasterData(*main);
    }
    void TearDown() override
    {
        main.reset();
        HouseTest::TearDown();
    }
    std::unique_ptr<TMain> main;
    static std::unique_ptr<TU2_DM> s_u2;
};

std::unique_ptr<TU2_DM> HouseCommandTest::s_u2;

TEST_F(HouseCommandTest, NewHouseThroughTheCommandBecomesCurrent)
{
    for (const char* id : {"HNeuClick", "HStammdatenClick", "Kopieren1Click", "Stammkonten1Click"})
        EXPECT_TRUE(main->commands().hasHandler(QString::fromLatin1(id))) << id;
    main->SelectHaus(1, true);
    ASSERT_EQ(Vars->AktObjekt, 1);

    {
        // The block ends this driver before the second one is set up.
        ModalDriver driver;
        driver.then<TNumAusDlg>([](TNumAusDlg& d) {
            EXPECT_EQ(d.comboBox()->currentText(), QStringLiteral("002")) << "the highest house + 1";
            d.reject();
        });
        main->commands().trigger(QStringLiteral("HNeuClick"));
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(Vars->AktObjekt, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR > 1")), 0);

    ModalDriver driver;
    mitNummer(driver, 2);
    driver.then<THStammDlg>([](THStammDlg& dlg) {
        adresse(dlg, QStringLiteral("Über Kommando"));
        // The bank link is written straight to the database, so LoadHausBanken has to read it
        // before entry 0 can be chosen.
        ASSERT_TRUE(BankVerknuepfen(mainConn(), 2, 1, 1200, QStringLiteral("Giro"), false));
        dlg.LoadHausBanken();
        dlg.LastschriftCBox->setCurrentIndex(0);
        dlg.SpeichernClick();
    });
    main->commands().trigger(QStringLiteral("HNeuClick"));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(Vars->AktObjekt, 2);
    // House 1 and the new one; the cancelled attempt must not count.
    EXPECT_EQ(Vars->AnzObjekte, 2);
    EXPECT_TRUE(Vars->AktHausText.startsWith(QStringLiteral("002  Über Kommando"))) << Vars->AktHausText.toStdString();
}

} // namespace
} // namespace kovaro::test
