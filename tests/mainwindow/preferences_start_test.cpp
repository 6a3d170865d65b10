/*
 * Runs the program start twice on one prepared installation. The first start finds no posting
 * mode, shows a hint and opens the preferences, where a ModalDriver step chooses a mode and a new
 * margin. The second start must find both and ask nothing. The mode is kept in the STATUS table,
 * the margin in KOVA.INI.
 */
#include "startup_fixture.h"

#include "foundation/ini_file.h"
#include "foundation/tvars.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "support/modal_driver.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace kovaro;
using kovaro::test::ModalDriver;
using kovaro::test::StartupTest;

namespace {

const QString kHint = QStringLiteral("OP für Lieferanten aus dem Zahlungsplaner");

TEST_F(StartupTest, ThePostingModeHintOpensTheBookkeepingTabUntilAModeIsChosen)
{
    prepareUsedInstallation();
    sql({QStringLiteral("UPDATE STATUS SET ISTBUCHHALTUNG = NULL")});
    {
        IniFile ini(kovaIni());
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("LiefObj"), true);
        ini.WriteFloat(QStringLiteral("Voreinstellungen"), QStringLiteral("Druckrand"), 3.5);
        ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("TAPITreiber"), 2);
    }
    std::unique_ptr<TListenEdDlg> dlg;
    int opened = 0;
    // The dialog is created on the first call and kept, because the test destroys it itself before
    // the reset.
    calls.BookkeepingPreferences = [&] {
        ++opened;
        if (!dlg)
            dlg = std::make_unique<TListenEdDlg>();
        dlg->Execute(TListenEdDlg::SeiteBuchhaltung, 1);
    };
    ModalDriver driver;
    // Registered before start(), since the dialog opens inside that call. A pending() of 0
    // afterwards proves that the step ran.
    driver.then<TListenEdDlg>([](TListenEdDlg& d) {
        EXPECT_EQ(d.currentPage(), TListenEdDlg::SeiteBuchhaltung);
        EXPECT_EQ(d.BuchhaltungTabs->currentIndex(), 1) << "OP Lieferant buchen";
        // What the start read is in force already.
        EXPECT_TRUE(Vars->LiefObj);
        EXPECT_DOUBLE_EQ(Vars->Druckrand, 3.5);
        EXPECT_EQ(Vars->TapiTreiber, 2);
        d.SollBuchhRButton->setChecked(true);
        d.Edit1->setText(QStringLiteral("7"));
        d.ZurueckBtnClick();
    });
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(messages->saw(kHint));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Vars->IstBuchhaltung, 0);
    EXPECT_DOUBLE_EQ(Vars->Druckrand, 7) << "a changed margin is in force at once";

    dlg.reset();
    ASSERT_TRUE(closeAndReset());
    messages->clear();
    ASSERT_TRUE(start());
    EXPECT_FALSE(messages->saw(kHint));
    EXPECT_EQ(opened, 1);
    EXPECT_DOUBLE_EQ(Vars->Druckrand, 7) << "and read from KOVA.INI at the next start";
    // The stored 0 is a chosen mode; the NULL written at the beginning was none.
    EXPECT_EQ(number(QStringLiteral("SELECT ISTBUCHHALTUNG FROM STATUS")), 0);
}

} // namespace
