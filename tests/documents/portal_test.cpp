// The portal launcher: the scrambled account id, the start of the upload program with its seven
// values, the portal flag against a second user, the end of the program, and the information
// dialogs.

#include "documents/portal_einstellungen.h"
#include "documents/portal_kennung.h"
#include "documents/portal_start.h"
#include "documents/ui/portal_dienste.h"
#include "documents/ui/wbz_demo_info_dlg.h"
#include "documents/ui/wbz_log_in_dlg.h"
#include "foundation/colour_style.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Scrambling must keep the length, be undone by the same key, and refuse a character such as "ä"
// or a key of 0 with an exception. The samples include blanks, symbols, a run of one repeated
// character and the empty string.
TEST(PortalKennungTest, RoundTripKeepsLengthAndNeedsTheKey)
{
    const QString ids[] = {QStringLiteral("K4711"), QStringLiteral("a b~ Z!0"), QStringLiteral("0123456789"),
                           QString(), QStringLiteral("~~~~~~~~~~")};
    for (const QString& id : ids) {
        const QString verschluesselt = DescramblePortalId(id, 1234, PortalRichtung::Verschluesseln);
        EXPECT_EQ(verschluesselt.size(), id.size()) << qPrintable(id);
        EXPECT_EQ(DescramblePortalId(verschluesselt, 1234, PortalRichtung::Entschluesseln), id) << qPrintable(id);
        // The empty string comes back unchanged under any key, so the inequality checks are
        // limited to longer ids.
        if (id.size() > 3) {
            EXPECT_NE(verschluesselt, id) << qPrintable(id);
            // Even the neighbouring key 1235 must not give the id back.
            EXPECT_NE(DescramblePortalId(verschluesselt, 1235, PortalRichtung::Entschluesseln), id) << "another key";
        }
    }
    EXPECT_THROW((void)DescramblePortalId(QStringLiteral("K\u00e44711"), 1234, PortalRichtung::Entschluesseln),
                 std::invalid_argument);
    EXPECT_THROW((void)DescramblePortalId(QStringLiteral("K4711"), 0, PortalRichtung::Verschluesseln),
                 std::invalid_argument);
}

/// The program folder of an installation with the upload program, and a recording launcher.
class PortalTest : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        // This workstation alone: the fixture's own second connection would count as another user.
        conn().detach();
    }

    void SetUp() override
    {
        AppTest::SetUp();
        m_progDir = std::make_unique<QTemporaryDir>();
        // Vars outlives the test, so the old folders are kept here and put back in TearDown.
        m_altProgDir = Vars->ProgDir;
        m_altDataDir = Vars->DataDir;
        // The closing slash is needed because paths are built by simple joining, such as ProgDir +
        // "daten/".
        Vars->ProgDir = m_progDir->path() + u'/';
        Vars->DataDir = Vars->ProgDir + QStringLiteral("daten/");
        QDir().mkpath(Vars->DataDir);
        // Has to come after ProgDir is set, since the helper derives the program's path from it.
        programmAnlegen(QStringLiteral("#!/bin/sh\nexit 0\n"));
        // The blank is there on purpose: the path must still arrive as one argument.
        NachweisPfad = QStringLiteral("/srv/nach weise/");
        // Style 5, Verwalter 3 and Land 2 differ from one another, so a mix-up of the positions in
        // the argument list would be noticed.
        AppStyle = 5;
        Vars->AktVerwalter = 3;
        Vars->AlleObjekteZeigen = false;
        Vars->Land = 2;
        Vars->PortalKontoId = QStringLiteral("K4711");
        Vars->PlatformOnline = [] { return true; };
        // This lambda and the one given to the launcher hold the fixture's this pointer, so
        // neither may be called after the fixture is gone. TearDown clears the callbacks for that
        // reason.
        Vars->OpenUrl = [this](const QUrl& u) {
            geoeffnet << u.toString();
            return true;
        };
        // Records the call instead of starting a process. An entry is the program path followed by
        // its arguments. startErfolg is read at the time of the call, so a test can still switch
        // it after SetUp.
        launcher = installPortalDienste(*Vars, nullptr, [this](const QString& p, const QStringList& a) {
            gestartet << (QStringList{p} + a);
            return startErfolg;
        });
        // Starts every test with an unclaimed portal and no stored id.
        exec(QStringLiteral("UPDATE STATUS SET PORTALGESTARTET = 0, WBZSONST1 = NULL"));
    }

    void TearDown() override
    {
        // The callbacks are cleared before the launcher is released and before the fixture's
        // members they refer to are destroyed.
        Vars->PortalStarter = nullptr;
        Vars->PortalVertragOeffnen = nullptr;
        Vars->DescramblePortalId = nullptr;
        Vars->PlatformOnline = nullptr;
        Vars->OpenUrl = nullptr;
        Vars->PortalAktiv = false;
        Vars->PortalKontoId.clear();
        launcher.reset();
        // The temporary folder is deleted with the fixture, so Vars must not go on pointing into
        // it.
        Vars->ProgDir = m_altProgDir;
        Vars->DataDir = m_altDataDir;
        AppStyle = DefaultAppStyle;
        AppTest::TearDown();
    }

    // Writes the upload program as a shell script. Opening for writing empties an existing file,
    // so a second call replaces the script. The ASSERT leaves this helper only; the calling test
    // goes on.
    void programmAnlegen(const QString& inhalt)
    {
        QFile f(PortalStart::programmPfad(Vars->ProgDir));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt.toUtf8());
        f.close();
        // Without the execute right the script could not be started as a process.
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    }
    // The settings file belongs to the temporary ProgDir, so an entry written here lasts for one
    // test.
    void einstellung(const QString& section, const QString& key, const QString& value)
    {
        IniFile(Installation::settingsFile(Vars->ProgDir)).WriteString(section, key, value);
    }
    static void exec(const QString& sql)
    {
        db::Query(mainConn(), sql).exec();
        mainConn().commitRetaining();
    }
    // Returns -2 when STATUS has no row and passes -1 as the fallback value, so neither case can
    // be taken for a clear (0) or set (1) flag.
    static int64_t flagge()
    {
        db::Query q(mainConn(), QStringLiteral("SELECT PORTALGESTARTET FROM STATUS"));
        return q.execFirst() ? q.asInt("PORTALGESTARTET", -1) : -2;
    }

    std::shared_ptr<PortalStart> launcher;
    // One entry per attempted start, including those where startErfolg makes the launcher report
    // failure.
    QList<QStringList> gestartet;
    QStringList geoeffnet;
    bool startErfolg = true;

private:
    std::unique_ptr<QTemporaryDir> m_progDir;
    QString m_altProgDir, m_altDataDir;
};

TEST_F(PortalTest, StartsTheProgramWithItsSevenValuesAndClaimsThePortal)
{
    ASSERT_TRUE(Vars->StartPortal());
    ASSERT_EQ(gestartet.size(), 1);
    // Eight strings: the program and its seven values. After the path and the database come style
    // 5, Verwalter 3, 0 for not showing all objects, and Land 2. The last is 0 because an account
    // id is present; without one it becomes 1.
    EXPECT_EQ(gestartet[0],
              (QStringList{Vars->ProgDir + QStringLiteral("kovaroportal"), QStringLiteral("/srv/nach weise/"),
                           Vars->DatabaseName, QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"),
                           QStringLiteral("2"), QStringLiteral("0")}));
    // The recording launcher never reports an end, so the claim stays set.
    EXPECT_EQ(flagge(), 1);
    EXPECT_TRUE(messages->messages().isEmpty());
}

// A set flag alone does not block the start. It blocks only while another connection is attached.
TEST_F(PortalTest, TheFlagRefusesASecondUserAndIsTakenOverByTheOnlyOne)
{
    exec(QStringLiteral("UPDATE STATUS SET PORTALGESTARTET = 1"));
    {
        // The second connection lives until the end of this block. Closing it there is what makes
        // the next start succeed with the flag still at 1.
        auto zweiter = database().connectAgain(); // another workstation attached
        EXPECT_FALSE(Vars->StartPortal());
        EXPECT_TRUE(gestartet.isEmpty());
        ASSERT_EQ(messages->messages().size(), 1);
        EXPECT_EQ(messages->messages()[0].text, PortalStart::MeldungGestartet);
    }
    messages->clear();
    // Alone, a set flag is one a program left behind.
    EXPECT_TRUE(Vars->StartPortal());
    EXPECT_EQ(gestartet.size(), 1);
    EXPECT_EQ(flagge(), 1);
    EXPECT_TRUE(messages->messages().isEmpty());
}

// Without an account id the start shows a message and the access dialog. The member button lets
// the start go on, and the back button ends it.
TEST_F(PortalTest, AnEmptyAccountIdAsksForTheAccessAndEndsWithOne)
{
    Vars->PortalKontoId.clear();
    ModalDriver fahrer;
    // Queued before StartPortal(), which does not return while the access dialog is open.
    fahrer.then<TwbzLogInDlg>([](TwbzLogInDlg& d) { d.cxButtonMitglied->click(); });
    ASSERT_TRUE(Vars->StartPortal());
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages()[0].text, PortalStart::MeldungZugang);
    ASSERT_EQ(gestartet.size(), 1);
    EXPECT_EQ(gestartet[0].size(), 8);
    // The last value is 1 here, where a start with an id passes 0.
    EXPECT_EQ(gestartet[0].last(), QStringLiteral("1"));
    EXPECT_TRUE(fahrer.unexpected().isEmpty());

    // "Zurück" ends the start quietly.
    messages->clear();
    // The first start claimed the portal. Without this reset the final check for 0 would say
    // nothing about the cancelled start.
    exec(QStringLiteral("UPDATE STATUS SET PORTALGESTARTET = 0"));
    fahrer.then<TwbzLogInDlg>([](TwbzLogInDlg& d) { d.ZurueckBtn->click(); });
    EXPECT_FALSE(Vars->StartPortal());
    // The list was cleared, so the one message belongs to this second attempt. The one recorded
    // start is still that of the first.
    EXPECT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(gestartet.size(), 1);
    EXPECT_EQ(flagge(), 0);
}

// Goes through three failures in the order the start meets them: no connection, no program file,
// and a launcher that reports failure.
TEST_F(PortalTest, OfflineMissingProgramAndAFailedStartLeaveTheFlagClear)
{
    Vars->PlatformOnline = [] { return false; };
    EXPECT_FALSE(Vars->StartPortal());
    EXPECT_TRUE(messages->saw(PortalStart::MeldungOffline));
    // Back online, or the next attempts would stop at the same check and not reach theirs.
    Vars->PlatformOnline = [] { return true; };

    messages->clear();
    QFile::remove(PortalStart::programmPfad(Vars->ProgDir));
    EXPECT_FALSE(Vars->StartPortal());
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages()[0].text, PortalStart::MeldungNichtGefunden);
    // This message also offers a help button with its own topic.
    EXPECT_EQ(messages->messages()[0].helpContext, PortalStart::HilfeNichtGefunden);
    EXPECT_TRUE(messages->messages()[0].buttons & mbHelp);

    messages->clear();
    // The program has to exist again so that the attempt gets as far as the launcher.
    programmAnlegen(QStringLiteral("#!/bin/sh\n"));
    startErfolg = false;
    EXPECT_FALSE(Vars->StartPortal());
    EXPECT_TRUE(messages->saw(QStringLiteral("konnte nicht gestartet werden")));
    // The recorder notes the failed attempt too. A count of 1 shows that the offline start and the
    // one without a program never reached it.
    EXPECT_TRUE(gestartet.size() == 1);
    EXPECT_EQ(flagge(), 0) << "the claim is given back";
}

TEST_F(PortalTest, TheFlagIsClearedWhenTheProgramEnds)
{
    // The launcher's own process: the program writes its arguments, one a line, and waits for a file.
    const QString argumente = Vars->ProgDir + QStringLiteral("argumente.txt");
    // The script runs until this file appears, so the test decides when the program ends.
    const QString weiter = Vars->ProgDir + QStringLiteral("weiter");
    // "$@" in double quotes passes each argument on unsplit, and the script then looks for the
    // file every 0.05 seconds.
    programmAnlegen(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1'\n"
                                   "while [ ! -f '%2' ]; do sleep 0.05; done\n")
                        .arg(argumente, weiter));
    // Installed without a recording function, so this launcher starts a real process. It takes the
    // place of the one from SetUp in Vars.
    auto eigener = installPortalDienste(*Vars, nullptr);
    // Connected before the start, so the signal cannot be missed.
    QSignalSpy ende(eigener.get(), &PortalStart::beendet);
    ASSERT_TRUE(Vars->StartPortal());
    EXPECT_TRUE(eigener->laeuft());
    EXPECT_EQ(flagge(), 1);
    // This workstation is the only user, so the flag alone would be taken over. The refusal comes
    // from the launcher's own program still running.
    EXPECT_FALSE(Vars->StartPortal()) << "not twice from here";
    EXPECT_TRUE(messages->saw(PortalStart::MeldungGestartet));

    // Creating the file is enough; the temporary QFile closes it at the end of the statement.
    QFile(weiter).open(QIODevice::WriteOnly);
    // Waiting runs the event loop, which the launcher needs to learn that its process has ended.
    // Ten seconds is the upper limit, not a fixed delay.
    ASSERT_TRUE(ende.wait(10000));
    EXPECT_FALSE(eigener->laeuft());
    mainConn().commitRetaining();
    EXPECT_EQ(flagge(), 0);
    QFile f(argumente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The script's own name is not part of "$@", so seven lines are the seven values. Empty lines
    // are skipped, so an empty value would be missing from the count.
    ASSERT_EQ(zeilen.size(), 7);
    EXPECT_EQ(zeilen[0], QStringLiteral("/srv/nach weise/")) << "a blank stays inside its argument";
}

TEST_F(PortalTest, TheStoredIdIsReadWithTheKeyOfTheSettings)
{
    // Stores an id scrambled with the given key. It is bound as a parameter, so a quote in the
    // scrambled text cannot break the statement.
    const auto speichern = [](const QString& id, int schluessel) {
        db::Query q(mainConn(), QStringLiteral("UPDATE STATUS SET WBZSONST1 = :ID"));
        q.bind("ID", DescramblePortalId(id, schluessel, PortalRichtung::Verschluesseln)).exec();
        mainConn().commitRetaining();
    };
    // The stored id is loaded only while the portal feature is on, as the last part of this test
    // shows.
    Vars->PortalAktiv = true;
    // No key is in the settings yet, so the default one must be used for reading.
    speichern(QStringLiteral("K4711"), PortalEinstellungen::StandardSchluessel);
    Vars->LoadStatusSettings();
    EXPECT_EQ(Vars->PortalKontoId, QStringLiteral("K4711"));

    // From the next load on, the key 815 in the settings replaces the default.
    einstellung(QStringLiteral("Portal"), QStringLiteral("Schluessel"), QStringLiteral("815"));
    speichern(QStringLiteral("W-0815"), 815);
    Vars->LoadStatusSettings();
    EXPECT_EQ(Vars->PortalKontoId, QStringLiteral("W-0815"));

    // What cannot be read leaves the id empty, as does a portal feature that is off.
    exec(QStringLiteral("UPDATE STATUS SET WBZSONST1 = 'K\u00e4'"));
    Vars->LoadStatusSettings();
    // The id was "W-0815" before, so being empty shows that a failed read clears the old value.
    EXPECT_TRUE(Vars->PortalKontoId.isEmpty());
    speichern(QStringLiteral("K4711"), 815);
    Vars->PortalAktiv = false;
    // The stored id could be read with the key 815. Clearing the field by hand means the check
    // shows that nothing is loaded while the feature is off, not that an old id is removed.
    Vars->PortalKontoId.clear();
    Vars->LoadStatusSettings();
    EXPECT_TRUE(Vars->PortalKontoId.isEmpty());
}

TEST_F(PortalTest, TheContractFileOrItsAddressIsOpened)
{
    Vars->OpenPortalVertrag();
    EXPECT_TRUE(geoeffnet.isEmpty()) << "neither file nor address";
    einstellung(QStringLiteral("Verweise"), QStringLiteral("Portalvertrag"), QStringLiteral("https://portal.example/vertrag"));
    Vars->OpenPortalVertrag();
    EXPECT_EQ(geoeffnet, QStringList{QStringLiteral("https://portal.example/vertrag")});

    // The address is still configured at this point, so the file must win over it.
    const QString datei = PortalStart::vertragsDatei(Vars->DataDir);
    // An empty file will do, as only its being there counts.
    QFile(datei).open(QIODevice::WriteOnly);
    geoeffnet.clear();
    Vars->OpenPortalVertrag();
    EXPECT_EQ(geoeffnet, QStringList{QUrl::fromLocalFile(datei).toString()});
}

// A fresh ProgDir has no settings, so groups and buttons without an entry must be hidden, while
// the member button of the access dialog stays.
TEST_F(PortalTest, TheDialogsHideWhatIsNotConfigured)
{
    PortalEinstellungen leer = PortalEinstellungen::laden(Vars->ProgDir);
    EXPECT_EQ(leer.testkennwortEigentuemer, PortalEinstellungen::StandardKennwortEigentuemer);
    {
        TwbzLogInDlg d(leer, Vars->ProgDir, false);
        // isVisible() is false for everything in a dialog not yet shown, so the checks mean
        // something only after show().
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Informationen zum Portal"));
        EXPECT_FALSE(d.LabelMitgliedwerden->isVisible());
        EXPECT_FALSE(d.InfoGruppe->isVisible());
        EXPECT_FALSE(d.TestGruppe->isVisible());
        EXPECT_TRUE(d.cxButtonMitglied->isVisible());
    }
    TwbzDemoInfoDlg demo(leer, false);
    demo.show();
    EXPECT_FALSE(demo.EigentuemerGruppe->isVisible());
    EXPECT_FALSE(demo.BewohnerGruppe->isVisible());
    EXPECT_FALSE(demo.cxButtonMitglied->isVisible());
    EXPECT_FALSE(demo.cxButtonMitgliedwerden->isVisible());
}

TEST_F(PortalTest, TheInformationDialogOpensTopicsAndTheTestAccess)
{
    einstellung(QStringLiteral("Verweise"), QStringLiteral("Portal"), QStringLiteral("https://portal.example/"));
    einstellung(QStringLiteral("Verweise"), QStringLiteral("PortalInfo1"), QStringLiteral("https://portal.example/info1"));
    einstellung(QStringLiteral("Verweise"), QStringLiteral("PortalInfo2"), QStringLiteral("https://portal.example/info2"));
    // Topic 3 has no entry and topic 4 has one that is not a web address. Both labels must stay
    // hidden, for different reasons.
    einstellung(QStringLiteral("Verweise"), QStringLiteral("PortalInfo4"), QStringLiteral("ftp://portal.example/video"));
    einstellung(QStringLiteral("Portal"), QStringLiteral("TestbenutzerEigentuemer"), QStringLiteral("muster.eigen"));
    einstellung(QStringLiteral("Portal"), QStringLiteral("TestbenutzerBewohner"), QStringLiteral("muster.mieter"));
    // Only this password is overridden. The owner's keeps its default, so the test dialog below
    // shows one of each.
    einstellung(QStringLiteral("Portal"), QStringLiteral("TestkennwortBewohner"), QStringLiteral("anders"));
    const PortalEinstellungen e = PortalEinstellungen::laden(Vars->ProgDir);
    // The contract file must exist before the dialog is built, because its presence is passed to
    // the constructor.
    QFile(PortalStart::vertragsDatei(Vars->DataDir)).open(QIODevice::WriteOnly);

    TwbzLogInDlg d(e, Vars->ProgDir, portalVertragVorhanden(Vars->DataDir, e.vertragAdresse));
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Informationen zum Portal https://portal.example/"));
    EXPECT_TRUE(d.LabelMitgliedwerden->isVisible());
    EXPECT_TRUE(d.LabelTopic[0]->isVisible());
    EXPECT_TRUE(d.LabelTopic[1]->isVisible());
    EXPECT_FALSE(d.LabelTopic[2]->isVisible());
    EXPECT_FALSE(d.LabelTopic[3]->isVisible()) << "only web addresses count";
    // The label's index is one lower than the number in the settings, so LabelTopic[1] opens
    // PortalInfo2. The "#" is just the link in the label; the address comes from the settings.
    emit d.LabelTopic[1]->linkActivated(QStringLiteral("#"));
    emit d.LabelMitgliedwerden->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(geoeffnet, (QStringList{QStringLiteral("https://portal.example/info2"),
                                      QUrl::fromLocalFile(PortalStart::vertragsDatei(Vars->DataDir)).toString()}));
    EXPECT_TRUE(textsFit(&d, QStringLiteral("wbz_log_in_dlg")));

    // The test access: the portal opens once, and the information dialog stays.
    geoeffnet.clear();
    ModalDriver fahrer;
    // The step is queued before cxButton3 is clicked, because that click returns only after the
    // test access dialog is closed again.
    fahrer.then<TwbzDemoInfoDlg>([](TwbzDemoInfoDlg& t) {
        EXPECT_EQ(t.EigentuemerBenutzer->text(), QStringLiteral("muster.eigen"));
        EXPECT_EQ(t.EigentuemerKennwort->text(), PortalEinstellungen::StandardKennwortEigentuemer);
        EXPECT_EQ(t.BewohnerKennwort->text(), QStringLiteral("anders"));
        EXPECT_TRUE(t.EigentuemerKennwort->isReadOnly());
        EXPECT_EQ(t.focusWidget(), t.cxButtonMitglied);
        t.cxButtonMitglied->click();
    });
    d.show();
    d.cxButton3->click();
    EXPECT_EQ(geoeffnet, QStringList{QStringLiteral("https://portal.example/")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(fahrer.unexpected().isEmpty());
    // Built with the other flag than in the test before, for checking that the texts fit.
    TwbzDemoInfoDlg bild(e, true);
    EXPECT_TRUE(textsFit(&bild, QStringLiteral("wbz_demo_info_dlg")));

    // Without the upload program the start button says so, and the dialog stays open.
    QFile::remove(PortalStart::programmPfad(Vars->ProgDir));
    d.cxButtonMitglied->click();
    EXPECT_TRUE(messages->saw(PortalStart::MeldungNichtGefunden));
    EXPECT_TRUE(d.isVisible());
    // The result must not look like a successful access to whoever opened the dialog.
    EXPECT_NE(d.result(), QDialog::Accepted);
}

} // namespace
} // namespace kovaro::test
