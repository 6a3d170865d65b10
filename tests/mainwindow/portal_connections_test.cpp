// The command "Portalanwendung" and the portal account id the start reads.

#include "mainwindow_fixture.h"
#include "startup_fixture.h"

#include "documents/portal_einstellungen.h"
#include "documents/portal_kennung.h"
#include "documents/portal_start.h"
#include "documents/ui/portal_dienste.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "support/modal_driver.h"

namespace kovaro::test {
namespace {

// Holds a connected main window whose restart hook is replaced by a counter, so a test can see
// that the window was asked to close.
class PortalBefehlTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectMainWindow(*main);
        main->BeendenFuerNeustart = [this] { ++beendet; };
    }
    void TearDown() override
    {
        // The starter sits in the global Vars and captures locals of the test by reference, so it
        // must not outlive the test.
        Vars->PortalStarter = nullptr;
        main.reset();
        MainWindowTest::TearDown();
    }
    std::unique_ptr<TMain> main;
    int beendet = 0;
};

// Takes the command through three states: no launcher, a launcher that returns false and one that
// returns true. Availability is worked out again after each change of the launcher.
TEST_F(PortalBefehlTest, AStartedPortalClosesTheMainWindowForARestart)
{
    const QString befehl = QStringLiteral("dxBarButtonPortalRegClick");
    Vars->PortalStarter = nullptr;
    main->commands().updateAvailability();
    EXPECT_FALSE(main->commands().isAvailable(befehl)) << "no launcher installed";

    // Captured by reference: setting it to true further down changes what the installed launcher
    // returns.
    bool ergebnis = false;
    int aufrufe = 0;
    Vars->PortalStarter = [&] {
        ++aufrufe;
        return ergebnis;
    };
    main->commands().updateAvailability();
    EXPECT_TRUE(main->commands().isAvailable(befehl));
    main->commands().trigger(befehl);
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(beendet, 0) << "not started: the window stays";
    ergebnis = true;
    main->commands().trigger(befehl);
    EXPECT_EQ(beendet, 1);
}

class PortalStartupTest : public StartupTest
{
};

TEST_F(PortalStartupTest, TheStartReadsTheStoredPortalId)
{
    prepareUsedInstallation();
    // The same function works in both directions; the last argument selects scrambling here, while
    // the start has to turn the text back into W-0815.
    QString gespeichert =
        DescramblePortalId(QStringLiteral("W-0815"), PortalEinstellungen::StandardSchluessel, PortalRichtung::Verschluesseln);
    // The scrambled text may contain an apostrophe. Doubling it keeps it inside the SQL literal:
    // a'b becomes a''b.
    sql({QStringLiteral("UPDATE STATUS SET WBZSONST1 = '%1'").arg(gespeichert.replace(u'\'', QStringLiteral("''")))});
    // What the program block does before the first showing.
    Vars->PortalAktiv = true;
    const auto launcher = installPortalDienste(*Vars, nullptr);
    ModalDriver driver;
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(Vars->PortalKontoId, QStringLiteral("W-0815"));
    EXPECT_EQ(startup->PortalPfad, NachweisPfad + QStringLiteral("internetportal/W-0815/"));
    // Vars is global, so the hooks are taken out again for the tests that follow.
    Vars->PortalStarter = nullptr;
    Vars->PortalVertragOeffnen = nullptr;
    Vars->DescramblePortalId = nullptr;
}

} // namespace
} // namespace kovaro::test
