/*
 * Runs the start-up and the exit against a fake main window, with database and settings files on
 * disk, and checks what they leave behind. A test first arranges the installation (rows, ini keys,
 * `env`, `calls`, queued answers) and scripts the expected dialogs in a ModalDriver. Then it calls
 * start(), or builds a MainStartup itself and calls FormCreate and, where needed, FormShow. The
 * arranging has to come first, because dialogs and messages are answered while those calls run.
 * Results are read from the fake window, `Vars`, the database and the ini files. closeAndReset()
 * makes the globals anew, so what a later start brings back must have been stored.
 */
#include "startup_fixture.h"

#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/password_hash.h"
#include "foundation/progress.h"
#include "foundation/settings.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/log_in_dlg.h"
#include "foundation/ui/command_registry.h"
#include "foundation/ui/einstellungs_befehle.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "foundation/network_workstation.h"
#include "foundation/ui/passw_first_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "mainwindow/startup_import_recovery.h"
#include "mainwindow/ui/oberflaeche_neu_alt_form.h"
#include "mainwindow/ui/rechner_wahl_dlg.h"
#include "mainwindow/ui/was_ist_neu_dlg.h"
#include "support/modal_driver.h"
#include "support/programm_ende.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kovaro;
using kovaro::test::ModalDriver;
using kovaro::test::StartupTest;

namespace {

// The ini section that the tests both seed before a start and read back after it.
const QString kVoreinstellungen = QStringLiteral("Voreinstellungen");

TEST_F(StartupTest, FirstStartChoosesInterfaceMakesFirstManagerAndMarksTheStartDone)
{
    installDatabase(); // a new installation: FIRST "F", no manager
    bool quickHelp = false;
    // Hooked in before start(), since the help is asked for while the start runs.
    calls.ShowQuickStartHelp = [&] { quickHelp = true; };
    ModalDriver driver;
    // The steps stand in the order in which the dialogs must open: the interface choice, the first
    // password, the manager's data. The start blocks in each dialog until its step closes it.
    driver
        .then<TOberflaecheNeuAltForm>([](TOberflaecheNeuAltForm& f) {
            EXPECT_TRUE(f.neuRadio()->isChecked()) << "the ribbon is preset";
            f.accept();
        })
        .then<TPasswFirstDlg>([](TPasswFirstDlg& d) { d.accept(); })
        .then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
            d.field(QStringLiteral("VERWNAME"))->setText(QStringLiteral("Neumann"));
            d.field(QStringLiteral("LOGINNAME"))->setText(QStringLiteral("NN"));
            d.SpeichernClick();
        });

    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    // Zero pending steps means that the three dialogs all came; the next check catches a dialog
    // that nobody scripted.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();

    // FIRST stands in double quotes because Firebird also knows the word as the row limit of a
    // SELECT.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM STATUS WHERE \"FIRST\" = 'Z' AND TOUR = 'J'")), 1);
    // The number is looked up by name, because the program assigns it when the manager is saved;
    // `Vars` must then hold the same one.
    const int nr = int(number(QStringLiteral("SELECT NR FROM VERWALTER WHERE VERWNAME = 'Neumann'")));
    EXPECT_GT(nr, 0);
    EXPECT_EQ(Vars->AktVerwalter, nr);
    EXPECT_EQ(window->verwalter, QStringLiteral("Neumann"));
    EXPECT_EQ(Vars->LastBackup, QDate::currentDate());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR = -1")), 1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Wenn Sie mehrere Verwalter anlegen")));
    EXPECT_TRUE(messages->saw(QStringLiteral("OP für Lieferanten aus dem Zahlungsplaner"))) << "posting mode not chosen";
    EXPECT_FALSE(KlassikStil);
    EXPECT_TRUE(quickHelp);
    EXPECT_TRUE(window->calls.contains(QStringLiteral("start:Stammdaten")));
    EXPECT_EQ(window->windowTitle(), programmTitel() + QStringLiteral(" (Server)"));
    const IniFile ini(kovaIni());
    EXPECT_EQ(ini.ReadString(QStringLiteral("ONLBANKING"), QStringLiteral("Verzeichnis"), QString()),
              progDir() + QStringLiteral("OnlBanking"));
    EXPECT_EQ(NachweisPfad, docsDir() + QStringLiteral("/Kovaro/nachweise/"));
    EXPECT_TRUE(QFileInfo(NachweisPfad).isDir());
}

TEST_F(StartupTest, NormalStartLogsInSelectsTheRememberedHouseAndClearsStaleLocks)
{
    prepareUsedInstallation();
    // A lock row as an earlier run could have left it. It is committed before the start, so the
    // start has something to clear.
    sql({QStringLiteral("INSERT INTO KOVALOCK (SATZ) VALUES (17)")});
    ModalDriver driver;
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
    // A start with nothing to ask or report shows no message at all; the text is printed if one
    // does come.
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();

    EXPECT_EQ(Vars->AktVerwalter, 1);
    EXPECT_EQ(window->verwalter, QStringLiteral("Meier"));
    ASSERT_FALSE(window->selections.isEmpty());
    // House 2 is neither the first nor the last of the prepared houses 1 to 3, so simply taking
    // the first house would not pass.
    EXPECT_EQ(window->selections.first().onr, 2);
    EXPECT_TRUE(window->selections.first().force);
    // The fake's count begins at -1, so 3 also shows that the houses were counted during the
    // start.
    EXPECT_EQ(window->houses, 3);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK")), 0) << "stale locks of a lone user go";
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM STATUS WHERE \"FIRST\" = 'Z'")), 1);
    EXPECT_TRUE(startup->StartFinished);
    EXPECT_FALSE(startup->FirstShow);
    // The whole list is compared, so a missing, additional or reordered call fails: the window
    // settings come back first, then the loaded settings are applied, and the start page comes
    // last.
    EXPECT_EQ(window->calls, (QStringList{QStringLiteral("restore"), QStringLiteral("apply"),
                                          QStringLiteral("start:Stammdaten")}));
}

TEST_F(StartupTest, TheIndexStatisticsAreLookedAtOnceTheWindowIsOnTheScreen)
{
    prepareUsedInstallation(); // its houses came after the empty database's statistics
    // Asked twice, before and after the window is shown; the change from 0 to 1 is the proof that
    // the check was put off until then.
    const QString objekte = QStringLiteral("SELECT COUNT(*) FROM INDEX_STATISTIK WHERE TABELLE = 'OBJEKTE'");
    ModalDriver driver;
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(number(objekte), 0) << "the start does not wait for the check";

    window->show();
    // qWaitFor keeps the event loop running while it polls, so work queued by the showing gets its
    // turn. A plain sleep would block that work and the count would stay at 0. It gives up after
    // 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return number(objekte) == 1; }, 10000)) << "the check ran after the window came";
    // Counts the user's own indexes on OBJEKTE that still have no selectivity; COALESCE makes a
    // NULL count like a 0. None may be left once the check has run.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'OBJEKTE' "
                                    "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$STATISTICS, 0) = 0")),
              0);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
}

TEST_F(StartupTest, ClosingSavesTheSelectionSoTheNextStartReturnsToTheSameHouse)
{
    prepareUsedInstallation();
    ASSERT_TRUE(start());
    // House 3 differs from the house 2 that a normal start selects, so the second start cannot
    // pass with the old value.
    window->SelectHaus(3, 0, true); // the user moves on to house 3
    window->resize(1000, 750);

    // The exit writes the files, then the globals are dropped. The second start below therefore
    // has to get the house from storage and not from memory.
    ASSERT_TRUE(closeAndReset());
    const IniFile ini(kovaIni());
    // The defaults in these reads are values the test does not expect (true, -1), so a key that
    // was not written fails just like a wrong one.
    EXPECT_FALSE(ini.ReadBool(kVoreinstellungen, QStringLiteral("Hauptfenstermax"), true)) << "window not maximized";
    EXPECT_EQ(ini.ReadInteger(kVoreinstellungen, QStringLiteral("APPLICATIONSTYLE"), -1), 12);
    EXPECT_EQ(IniFile(settingsDir() + ini::FormsIni).ReadInteger(QStringLiteral("Main"), QStringLiteral("Width"), -1),
              1000);

    ASSERT_TRUE(start());
    ASSERT_FALSE(window->selections.isEmpty());
    EXPECT_EQ(window->selections.first().onr, 3);
    EXPECT_EQ(Vars->AktObjekt, 3);
}

TEST_F(StartupTest, TheHeatingExchangeVersionComesFromKovaIniAndGoesBackAtExit)
{
    prepareUsedInstallation();
    // Written before the start, because the value is taken over into `Vars` while the start runs.
    IniFile(kovaIni()).WriteBool(kVoreinstellungen, QStringLiteral("KovahkNeuStd"), true);
    ASSERT_TRUE(start());
    EXPECT_TRUE(Vars->KovahkNeuStd);

    // Changes the value in memory and leaves the file at true, so a false in the file afterwards
    // can come only from the exit.
    Vars->KovahkNeuStd = false;
    ASSERT_TRUE(closeAndReset());
    EXPECT_FALSE(IniFile(kovaIni()).ReadBool(kVoreinstellungen, QStringLiteral("KovahkNeuStd"), true));
}

TEST_F(StartupTest, CancelledLoginEndsTheProgramAndSavesNothing)
{
    prepareUsedInstallation();
    // A manager without a password is logged in without a dialog, as the normal start shows. The
    // password brings up the log-in window; the column holds its hash, not the text.
    sql({QStringLiteral("UPDATE VERWALTER SET WBZPW = '%1' WHERE NR = 1").arg(hashPassword(QStringLiteral("geheim")))});
    ModalDriver driver;
    driver.then<TLogInDlg>([](TLogInDlg& d) { d.CancelClick(); });
    EXPECT_FALSE(start());
    EXPECT_EQ(driver.pending(), 0);
    // The recording terminator counts the request instead of ending the process, so the test can
    // go on and look at the state left behind.
    EXPECT_EQ(terminator.calls, 1);
    EXPECT_FALSE(startup->StartOk);
    EXPECT_TRUE(window->selections.isEmpty()) << "no later step ran";

    // Changes the selection after the failed start, so that the exit would have something to save.
    // FormCloseQuery must still agree to close.
    Vars->Auswahl().Aendern({.objekt = 3});
    EXPECT_TRUE(startup->FormCloseQuery());
    EXPECT_FALSE(window->calls.contains(QStringLiteral("saveWindow")));
    // Asks whether the key exists, since a read with a default could not tell a missing key from a
    // stored one.
    EXPECT_FALSE(IniFile(kovaIni()).ValueExists(kVoreinstellungen, QStringLiteral("Hauptfenstermax")));
}

TEST_F(StartupTest, LocalDatabaseThatCannotBeOpenedEndsTheStartWithTheWarning)
{
    // The file exists, so the PC counts as a local installation and the start gets as far as
    // opening the database. Without the file this would be the workstation case of the next test.
    kaputteHauptdatenbank();

    EXPECT_FALSE(start());
    EXPECT_TRUE(startup->LocalInstall);
    const auto& shown = messages->messages();
    ASSERT_FALSE(shown.isEmpty());
    // The last message is checked, because others may come before it.
    EXPECT_TRUE(shown.last().text.startsWith(QStringLiteral("Programm oder Datenbank wurde verschoben oder entfernt.")));
    EXPECT_EQ(shown.last().kind, int(mtWarning));
    EXPECT_FALSE(MainConnection().isConnected());
}

TEST_F(StartupTest, WorkstationWhoseNetworkDialogIsCancelledEndsTheStart)
{
    struct Case
    {
        const char* name;
        bool withWhPfad; ///< network settings that name a server that is not there
    };
    for (const Case& c : {Case{"no network settings: the dialog comes first", false},
                          Case{"the named server cannot be reached: the dialog is offered", true}}) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(settingsDir());
        // Removed at the start of both passes, so that neither case depends on what an earlier one
        // left.
        QFile::remove(settingsDir() + ini::WhPfadIni);
        if (c.withWhPfad) {
            // The path leads into a folder "fehlt" that is not created, so connecting fails
            // without a network being needed.
            IniFile w(settingsDir() + ini::WhPfadIni);
            w.WriteString(QStringLiteral("NETZ"), QStringLiteral("DATABASENAME"),
                          progDir() + QStringLiteral("fehlt/kovaro2009.fdb"));
        }
        messages->clear();
        ModalDriver driver;
        driver.then<TNetzIniDlg>([](TNetzIniDlg& d) { d.CancelBtnClick(); });
        EXPECT_FALSE(start());
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_FALSE(startup->LocalInstall);
        EXPECT_TRUE(messages->saw(QStringLiteral("Start von Kovaro wird abgebrochen.")));
        // Compares two truth values: the failed connection must be reported when a server was
        // named, and must not be when the dialog came first and nothing had been tried.
        EXPECT_EQ(messages->saw(QStringLiteral("nicht möglich")), c.withWhPfad);
        EXPECT_FALSE(QFile::exists(dataDir() + TMain_DM::MainDatabaseFile)) << "a workstation gets no database";
    }
}

TEST_F(StartupTest, CancellingTheNetworkDialogOfTheRunningProgramEndsItOnItsConnection)
{
    prepareUsedInstallation();
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    // The database name in memory and the path stored in the file are both noted here; after the
    // failed attempt neither may have changed.
    const QString laufend = Vars->DatabaseName;
    const QString gespeichert = WhPfad::read(settingsDir() + ini::WhPfadIni).verbindung.pfad;
    // The main window's close runs the exit, as the program's does.
    bool verbundenBeimSchliessen = false;
    window->show();
    // The connection state is read before FormCloseQuery runs, so nothing the exit does to the
    // connection can influence it.
    test::ProgrammEnde ende(window.get(), [&] {
        verbundenBeimSchliessen = MainConnection().isConnected();
        return startup->FormCloseQuery();
    });
    CommandRegistry befehle;
    // The command is declared first, then given its handler by RegistriereEinstellungsBefehle, and
    // triggered below by the same name.
    befehle.declare(QStringLiteral("Netzwerk1Click"), CommandNeed::Nothing);
    RegistriereEinstellungsBefehle(befehle, window.get(), {});

    // A server that is not there: "Verbinden" fails, then "Abbruch".
    ModalDriver driver;
    driver.then<TNetzIniDlg>([](TNetzIniDlg& d) {
        for (int i = 0; i < 4; ++i)
            d.ipField(i)->setText(i == 0 ? QStringLiteral("127") : i == 3 ? QStringLiteral("1") : QStringLiteral("0"));
        d.pathField()->setText(QStringLiteral("/nirgends"));
        d.OKBtnClick();
        d.CancelBtnClick();
    });
    // The command runs inside the event loop of ProgrammEnde, as a menu click would; the result
    // tells whether that loop came to its end.
    const bool beendet = ende.laufen([&] { befehle.trigger(QStringLiteral("Netzwerk1Click")); });
    EXPECT_TRUE(beendet) << "the program's event loop ends";
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(verbundenBeimSchliessen) << "the running program keeps its connection";
    EXPECT_TRUE(messages->saw(QStringLiteral("Verbindung zur Datenbank 127.0.0.1:/nirgends/daten/kovaro2009.fdb nicht möglich.")));
    EXPECT_TRUE(messages->saw(QStringLiteral("Kovaro wird beendet."))) << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(messages->saw(QStringLiteral("Start von Kovaro"))) << "the program was running, not starting";
    EXPECT_FALSE(messages->saw(QStringLiteral("Keine Verbindung zur Datenbank")));
    EXPECT_EQ(Vars->DatabaseName, laufend);
    EXPECT_EQ(WhPfad::read(settingsDir() + ini::WhPfadIni).verbindung.pfad, gespeichert) << "data that did not connect are not stored";
}

TEST_F(StartupTest, InterruptedImportPutsTheSavedCopyBack)
{
    prepareUsedInstallation();
    // The saved copy is the database as it was before the import: with house 9.
    sql({QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (9, 1)")});
    // The copy is taken between two calls of sql(), which commit and use their own attachment.
    // House 9 is therefore in the copied file and gone from the live one, which lets the count at
    // the end tell the two apart.
    ASSERT_TRUE(QFile::copy(dataDir() + TMain_DM::MainDatabaseFile, ImportRecovery::savedCopyPath(settingsDir())));
    sql({QStringLiteral("DELETE FROM OBJEKTE WHERE ONR = 9")}); // what the interrupted import left
    // The mark of an import that did not finish. The start looks for it, and it is gone
    // afterwards, so the next start does not restore again.
    IniFile(settingsDir() + ini::ImpStatIni).WriteInteger(QStringLiteral("IMPORT"), QStringLiteral("ABBRUCH"), 1);

    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Originaldatenbank wurde wiederhergestellt.")));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 9")), 1);
    EXPECT_TRUE(QFile::exists(ImportRecovery::replacedPath(dataDir()))) << "the replaced file is kept";
    EXPECT_FALSE(QFile::exists(settingsDir() + ini::ImpStatIni));
}

TEST_F(StartupTest, InterruptedImportWithoutSavedCopyWarnsAndStartsOnTheDatabaseAsItIs)
{
    prepareUsedInstallation();
    IniFile(settingsDir() + ini::ImpStatIni).WriteInteger(QStringLiteral("IMPORT"), QStringLiteral("ABBRUCH"), 1);

    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    // Exactly one message may come: the failed restore is a warning, and the start goes on after
    // it.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages().first().kind, int(mtWarning));
    EXPECT_TRUE(messages->saw(QStringLiteral("konnte nicht wiederhergestellt werden")));
    // The text "konnte nicht wiederhergestellt werden" does not contain these words, so this check
    // excludes the success message alone.
    EXPECT_FALSE(messages->saw(QStringLiteral("wurde wiederhergestellt")));
    EXPECT_FALSE(QFile::exists(ImportRecovery::replacedPath(dataDir())));
    EXPECT_FALSE(QFile::exists(settingsDir() + ini::ImpStatIni));
}

TEST_F(StartupTest, WhatsNewAfterAProgramUpdateRunsTheUpgradeAndStoresTheCheckBox)
{
    prepareUsedInstallation();
    // An earlier date than the 01.03.2026 found in the file at the end; the difference is what
    // marks the program as updated.
    IniFile(kovaIni()).WriteString(kVoreinstellungen, QStringLiteral("ExeIniDate"), QStringLiteral("01.01.2026"));
    // Starts as true, the value the test does not accept, so an upgrade that is not run cannot
    // pass.
    bool weiterDuringUpgrade = true;
    int upgrades = 0;
    // Built by hand instead of through start(), because the Upgrade hook has to be replaced before
    // FormShow opens the window.
    startup = std::make_unique<MainStartup>(*window, env, calls);
    startup->wasIstNeuDlg().Upgrade = [&] {
        ++upgrades;
        weiterDuringUpgrade = startup->wasIstNeuDlg().weiterButton()->isEnabled();
    };
    ModalDriver driver;
    driver.then<TWasIstNeuDlg>([](TWasIstNeuDlg& d) {
        EXPECT_TRUE(d.portalPanel()->isVisibleTo(&d));
        // Queued behind the upgrade, which the window runs once it is on the screen.
        QMetaObject::invokeMethod(
            &d,
            [&d] {
                EXPECT_TRUE(d.weiterButton()->isEnabled());
                // The box is ticked before the click, since the click closes the window and its
                // state is stored as WasIstNeu.
                d.nichtMehrBox()->setChecked(true);
                d.weiterButton()->click();
            },
            Qt::QueuedConnection);
    });
    startup->FormCreate();
    ASSERT_TRUE(startup->FormShow());
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(upgrades, 1);
    EXPECT_FALSE(weiterDuringUpgrade) << "\"&Weiter\" waits for the upgrade";
    const IniFile ini(kovaIni());
    EXPECT_TRUE(ini.ReadBool(kVoreinstellungen, QStringLiteral("WasIstNeu"), false));
    EXPECT_EQ(ini.ReadString(kVoreinstellungen, QStringLiteral("ExeIniDate"), QString()), QStringLiteral("01.03.2026"));
}

TEST_F(StartupTest, ANewInstallationIsMadeOnlyWhereThereIsNeitherDatabaseNorNetworkSetting)
{
    // The start window hears how far the making is.
    struct Recorder : ProgressReporter
    {
        void setText(const QString& text) override { texts << text; }
        void setStep(double) override {}
        void StepIt() override { ++steps; }
        QStringList texts;
        int steps = 0;
    } progress;
    // Both are set before a MainStartup is built from `env`. Without the first, a missing database
    // does not lead to a new installation.
    env.createMissingInstallation = true;
    env.installationProgress = &progress;

    // Asked what the PC is: cancelled, the start ends and nothing is made.
    {
        ModalDriver driver;
        driver.then<TRechnerWahlDlg>([](TRechnerWahlDlg& d) { d.reject(); });
        startup = std::make_unique<MainStartup>(*window, env, calls);
        // FormCreate alone is enough here: the question and the making both belong to the
        // creation, before the window is shown.
        startup->FormCreate();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_FALSE(startup->StartOk);
    EXPECT_TRUE(messages->saw(QStringLiteral("Start von Kovaro wird abgebrochen.")));
    // Even the folder must be missing, as a half-made one could look like an existing installation
    // to a later start.
    EXPECT_FALSE(QDir(dataDir()).exists());

    // A network dialog that was only cancelled names no server: the question comes again.
    IniFile(settingsDir() + ini::WhPfadIni).WriteString(QStringLiteral("NETZ"), QStringLiteral("DATAPFAD"), QStringLiteral("/srv"));
    {
        ModalDriver driver;
        driver.then<TRechnerWahlDlg>([](TRechnerWahlDlg& d) {
            EXPECT_TRUE(d.einzelplatzRadio()->isChecked()) << "the one PC of an office is preset";
            d.findChild<QPushButton*>(QStringLiteral("WeiterBtn"))->click();
        });
        startup = std::make_unique<MainStartup>(*window, env, calls);
        startup->FormCreate();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(startup->StartOk);
    EXPECT_TRUE(startup->LocalInstall);
    EXPECT_TRUE(QFile::exists(dataDir() + TMain_DM::MainDatabaseFile));
    // The order is fixed: the report database first, then the main one, with one step reported for
    // each.
    EXPECT_EQ(progress.texts, (QStringList{QStringLiteral("Die Berichtsdatenbank wird angelegt..."),
                                           QStringLiteral("Die Datenbank wird angelegt...")}));
    EXPECT_EQ(progress.steps, 2);
}

TEST_F(StartupTest, AFolderOfAnInstallationMadeBeforeNeverGetsANewOneWhenItsDatabaseIsMissing)
{
    struct Case
    {
        const char* name;
        bool withCopies;        ///< the replaced database and a backup lie in "daten/"
        // An answer is used up by each offer: {mrNo, mrYes} declines the replaced database and
        // accepts the backup, and an empty list means that no offer comes.
        QList<int> answers;     ///< to the offers, in order
        bool restored;
        const char* firstMessage; ///< a part of the first message
        const char* copy = "kovaro2009_alt.fdb"; ///< the name the database lies under
    };
    const Case cases[] = {
        {"restored from the replaced database", true, {mrYes}, true, "Gefunden: kovaro2009_alt.fdb ("},
        {"restored from the reorganisation's backup", true, {mrNo, mrYes}, true, ", kovaro2009.fdg ("},
        {"every offer declined", true, {mrNo, mrNo}, false, ", kovaro2009.fdg ("},
        {"nothing to restore from", false, {}, false, "Es wurde keine Kopie und keine Sicherung der Datenbank gefunden."},
        {"restored from a restore's complete file", true, {mrYes}, true, "Gefunden: kovaro2009.fdb_wiederhergestellt (",
         "kovaro2009.fdb_wiederhergestellt"},
        {"restored from the database a restore replaced", true, {mrYes}, true, "Gefunden: kovaro2009.fdbvor_restore (",
         "kovaro2009.fdbvor_restore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass begins with a fresh folder; a copy or backup from the case before would
        // otherwise be offered again.
        QDir(dataDir()).removeRecursively();
        QFile::remove(progDir() + QStringLiteral("kovaro.conf"));
        installDatabase();
        const QString main = dataDir() + TMain_DM::MainDatabaseFile;
        if (c.withCopies) {
            // The backup is made while the database still has its own name. The rename that
            // follows takes the main file away, so both sources exist and the database itself is
            // missing.
            QProcess gbak;
            gbak.start(db::gbakProgram(), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), main,
                                           dataDir() + QStringLiteral("kovaro2009.fdg")});
            ASSERT_TRUE(gbak.waitForFinished(60000) && gbak.exitCode() == 0) << gbak.readAllStandardError().toStdString();
            ASSERT_TRUE(QFile::rename(main, dataDir() + QString::fromLatin1(c.copy)));
        } else {
            QFile::remove(main);
        }
        // The user's own settings and report layouts.
        {
            IniFile conf(progDir() + QStringLiteral("kovaro.conf"));
            // A value of the user's own, so that writing a fresh kovaro.conf would change the
            // file's bytes.
            conf.WriteString(QStringLiteral("Anmeldung"), QStringLiteral("Masterkennwort"), QStringLiteral("Eigenes"));
        }
        // A file that cannot be opened gives an empty array, which differs from the content noted
        // before if the file has vanished.
        auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray conf = bytes(progDir() + QStringLiteral("kovaro.conf"));
        const QByteArray reports = bytes(dataDir() + TMain_DM::ReportDatabaseFile);

        // Making an installation is allowed here on purpose; the traces of the old one must be
        // enough to prevent it.
        env.createMissingInstallation = true;
        startup = std::make_unique<MainStartup>(*window, env, calls);
        messages->clear();
        for (int a : c.answers)
            messages->answer(a);
        startup->FormCreate();

        EXPECT_EQ(startup->StartOk, c.restored);
        EXPECT_EQ(QFile::exists(main), c.restored);
        ASSERT_FALSE(messages->texts().isEmpty());
        EXPECT_TRUE(messages->texts().first().startsWith(
            QStringLiteral("Die Datenbank kovaro2009.fdb fehlt im Ordner %1. Dieser Ordner gehört zu einer bestehenden").arg(dataDir())))
            << messages->texts().first().toStdString();
        EXPECT_TRUE(messages->texts().first().contains(QString::fromUtf8(c.firstMessage)));
        EXPECT_EQ(bytes(progDir() + QStringLiteral("kovaro.conf")), conf);
        EXPECT_EQ(bytes(dataDir() + TMain_DM::ReportDatabaseFile), reports);
        if (c.restored) {
            // One answer means that the first offer was accepted, so the source is the copy under
            // its own name. Two answers mean the first was declined and the gbak file was used.
            const QString source = c.answers.size() == 1 ? QString::fromLatin1(c.copy) : QStringLiteral("kovaro2009.fdg");
            EXPECT_EQ(messages->texts().last(), QStringLiteral("Die Datenbank wurde aus %1 wiederhergestellt.").arg(source));
            EXPECT_TRUE(QFile::exists(dataDir() + source)) << "the source stays";
            db::Connection opened;
            // Attaching shows that the restored file is a database the engine accepts, and not
            // just a file of the right name.
            opened.attach(db::ConnectParams(main));
        }
    }
}

TEST_F(StartupTest, CreationRefusals)
{
    struct Case
    {
        const char* name;
        // Returns nothing, because an ASSERT_ macro leaves its function with a plain return.
        std::function<void()> arrange;
        QString message;
    };
    // The last case creates a folder named KOVA.INI. The file of that name then cannot be written,
    // whatever rights the user running the test has.
    const Case cases[] = {
        {"no printer", [this] { env.printerAvailable = [] { return false; }; },
         QStringLiteral("Zur Zeit ist kein Drucker im System vorhanden.")},
        {"settings folder cannot be made",
         [this] {
             QFile f(env.documentsDir + QStringLiteral("/Kovaro"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly)); // a file where the folder belongs
         },
         QStringLiteral("ist nicht mehr vorhanden.")},
        {"settings folder not writable",
         [this] { QDir().mkpath(settingsDir() + QStringLiteral("KOVA.INI")); },
         QStringLiteral("Sie haben keine Schreibrechte für den Datenordner:")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test calls these once for a test, not for each pass of a loop, so they are called
        // here to give every case its own beginning.
        TearDown();
        SetUp();
        QDir(docsDir()).removeRecursively();
        QDir().mkpath(docsDir());
        QDir(dataDir()).removeRecursively();
        // Runs after the folders were emptied, or the obstacle would be removed again. The
        // database is installed as well, so the refusal is due to the arrangement and not to a
        // missing file.
        c.arrange();
        installDatabase();
        EXPECT_FALSE(start());
        EXPECT_FALSE(startup->StartOk);
        EXPECT_TRUE(messages->saw(c.message)) << messages->texts().join(u'|').toStdString();
        EXPECT_TRUE(startup->FormCloseQuery());
        EXPECT_FALSE(MainConnection().isConnected()) << "the database is never opened";
    }
}

} // namespace

namespace {

TEST_F(StartupTest, PreparedInstallationAsksForTheInterfaceThenLogsIn)
{
    prepareUsedInstallation();
    // Values that the start has to change: FIRST becomes "Z", TOUR becomes "J" and the old backup
    // date becomes today's.
    sql({QStringLiteral("UPDATE STATUS SET \"FIRST\" = 'I', TOUR = 'N', LASTBACKUP = '2020-01-01'")});
    // Stored as not dismissed, so the what's-new window stays away because of this kind of start
    // and not because of the setting.
    IniFile(kovaIni()).WriteBool(kVoreinstellungen, QStringLiteral("WasIstNeu"), false);
    ModalDriver driver;
    driver.then<TOberflaecheNeuAltForm>([](TOberflaecheNeuAltForm& f) {
        f.klassischRadio()->setChecked(true);
        f.accept();
    });
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(driver.unexpected().isEmpty()) << "no what's-new window on this start: "
                                               << driver.unexpected().join(u' ').toStdString();
    EXPECT_TRUE(KlassikStil);
    EXPECT_EQ(Vars->AktVerwalter, 1) << "logged in";
    EXPECT_EQ(Vars->LastBackup, QDate::currentDate());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM STATUS WHERE \"FIRST\" = 'Z' AND TOUR = 'J'")), 1);
    EXPECT_EQ(window->selections.size(), 2) << "the classic menu selects the house again after counting";
    ASSERT_TRUE(closeAndReset());
    EXPECT_TRUE(IniFile(kovaIni()).ReadBool(kVoreinstellungen, QStringLiteral("CLASSICSTYLE"), false));
}

} // namespace

namespace {

TEST_F(StartupTest, AWindowNeverSizedGetsWhatItNeedsOrTheWholeScreen)
{
    installDatabase();
    struct Case
    {
        const char* name;
        QSize screen;
        bool sizedBefore;
        bool maximized;
        QSize size;
    };
    // The window is 1000 x 720 and needs 1400 x 700. Case 1 widens it to 1400 and keeps the larger
    // height of 720. In case 2 the 1400 do not fit into 1280, so the width stops at 1280 and the
    // window is maximized. In case 3 a stored width exists, so it stays at 1000 although it needs
    // more.
    const Case cases[] = {
        {"1 screen large enough", QSize(1920, 1080), false, false, QSize(1400, 720)},
        {"2 screen too narrow", QSize(1280, 1024), false, true, QSize(1280, 720)},
        {"3 sized by the user before", QSize(1280, 1024), true, false, QSize(1000, 720)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(settingsDir());
        QFile::remove(settingsDir() + ini::FormsIni);
        // The user's choice of a window that is not maximized.
        IniFile(settingsDir() + QStringLiteral("KOVA.INI")).WriteBool(kVoreinstellungen, QStringLiteral("Hauptfenstermax"), false);
        if (c.sizedBefore)
            IniFile(settingsDir() + ini::FormsIni).WriteInteger(QStringLiteral("Main"), QStringLiteral("Width"), 1000);
        // The old start-up was built on the old window, so it goes first.
        startup.reset();
        window = std::make_unique<kovaro::test::FakeMainWindow>();
        window->wanted = QSize(1400, 700);
        window->resize(1000, 720);
        // The size is captured by value, because `env` outlives the loop variable.
        env.screenSize = [screen = c.screen] { return screen; };
        startup = std::make_unique<MainStartup>(*window, env, calls);
        startup->FormCreate();
        ASSERT_TRUE(startup->StartOk);
        // In case 2 this is true although false was stored above: a window too wide for the screen
        // outweighs the saved choice.
        EXPECT_EQ(startup->Settings.hauptfenstermax, c.maximized);
        EXPECT_EQ(window->size(), c.size);
    }
}

} // namespace
