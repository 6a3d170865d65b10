// The main window's "Aus früheren Kovaro Versionen": from the folder dialog to the restart, on the
// suite's own database, which the old one replaces.
#include "mainwindow_fixture.h"

#include "connections_reset.h"

#include "association/ui/rap_list_dlg.h"
#include "exchange/ui/imp_pfad_dlg.h"
#include "exchange/ui/sonstiges_form.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/versions_import.h"
#include "support/modal_driver.h"
#include "support/previous_installation.h"

#include <QFile>
#include <QLineEdit>

namespace kovaro::test {

// Fixture for runs that may replace the database under the program's feet. SetUp gives up the
// suite's second connection, and TearDown removes the hooks that point to a test's window and
// opens the main connection again if a run left it closed.
class VersionsImportBefehl : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Only the program's own attachment, as on the server PC with everybody else gone.
        if (s_conn->isConnected())
            s_conn->detach();
    }
    void TearDown() override
    {
        VerbindungenLoesen();
        // Reconnected before the base TearDown, so that it finds an open database whatever the
        // test did.
        if (!MainConnection().isConnected())
            Main_DM->Connect(Vars->DatabaseName);
        MainWindowTest::TearDown();
    }
};

TEST_F(VersionsImportBefehl, CallSitesLeftByAMainWindowThatIsGoneDoNothing)
{
    {
        // The window lives only in this block, while the call sites it filled outlast it.
        TMain main;
        main.setStartupComplete(true);
        ConnectMainWindow(main);
    }
    ModalDriver driver;
    const VersionsImportAufrufe& a = versionsImportAufrufe();
    // The hooks are still set after the window is gone. So it is up to each of them to notice this
    // and do nothing, which the calls below check.
    ASSERT_TRUE(a.ImpPfadDialog && a.ImportSeite);
    // No value is the answer that a caller gets when there is no folder to import from.
    EXPECT_FALSE(a.ImpPfadDialog().has_value());
    a.ImportSeite(true);
    EXPECT_EQ(importSeite(), nullptr) << "no page made for a window that is gone";
    a.ImportSeite(false);
    ASSERT_TRUE(RapListCallSites().ExecuteGotoCommand);
    RapListCallSites().ExecuteGotoCommand();
    EXPECT_TRUE(driver.unexpected().isEmpty());
}

TEST_F(VersionsImportBefehl, TheOldDataReplaceTheCurrentOnesAndTheProgramEnds)
{
    PreviousInstallation alt;
    const QString datei = database().path();
    TMain main;
    main.setStartupComplete(true);
    ConnectMainWindow(main);
    main.commands().updateAvailability();
    const QString befehl = QStringLiteral("DatenimportausfrherenVersionen1Click");
    // Asserted first, because the next line takes the first link of this list.
    ASSERT_FALSE(main.commands().links(befehl, CommandPlace::Ribbon).isEmpty());
    EXPECT_TRUE(main.commands().links(befehl, CommandPlace::Ribbon).first()->isEnabled());

    // The import turns a network workstation away before it asks anything, so this PC has to count
    // as the one that holds the database.
    Vars->LocalInstall = true;
    bool beendet = false;
    // Takes the place of the step that ends the program, so the test goes on and the flag tells
    // that the import got that far.
    main.BeendenFuerNeustart = [&beendet] { beendet = true; };
    ModalDriver driver;
    // Queued before the command is triggered, because the folder dialog is modal and trigger()
    // returns only when the whole import is over.
    driver.then<TImpPfadDlg>([&](TImpPfadDlg& d) {
        d.PfadEdit->setText(alt.ordner);
        d.WeiterClick();
    });
    messages->clear();
    // Answers are used up in the order of the questions, so both must be ready before the command
    // starts.
    messages->answer(mrYes); // replaces the current data
    messages->answer(mrYes); // the data found
    main.commands().trigger(befehl);

    ASSERT_TRUE(beendet) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    // Index 1 is the second question; it names version 7 and the data folder below the one typed
    // in.
    EXPECT_EQ(messages->texts().at(1), FundFrage(7, alt.ordner + QStringLiteral("DATEN/")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE OBEZ = 'Lindenweg 3'")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT VERSION FROM STATUS")), kAktuelleVersion);
    EXPECT_EQ(Vars->AktVerwalter, 4);
    IniFile ini = kovaIni();
    // Manager and key must also be in the settings file, since the program is about to restart and
    // loses what it holds in memory. The default of -1 differs from both expected values, so a
    // missing entry fails.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("AKTVERWALTER"), -1), 4);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHKEY"), -1), 1);
    EXPECT_TRUE(QFile::exists(datei + QStringLiteral("vor_restore")));
}

} // namespace kovaro::test
