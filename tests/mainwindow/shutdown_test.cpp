/*
 * Exercises what happens when the program is closed: the backup reminder, the periodic web check,
 * the newsletter hint, the stored list of recent documents and the two service commands. The
 * fixture starts a used installation and routes the exit callbacks of the startup object into a
 * MainShutdown whose dialogs, clock and web access are replaced by recording lambdas. A test sets
 * the answers those lambdas give, then either closes through FormCloseQuery or calls one shutdown
 * step directly. It then checks the recorded calls, the INI file and the STATUS table.
 */
#include "startup_fixture.h"

#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/service_pruefung.h"
#include "mainwindow/startup_settings.h"
#include "mainwindow/ui/main_startup_shutdown.h"

namespace kovaro::test {
namespace {

const QString kVor = QStringLiteral("Voreinstellungen");

/// A used installation whose exit runs through MainShutdown, with its dialogs recorded.
class ShutdownTest : public StartupTest
{
protected:
    // The callbacks in calls must be filled before start(), because start() hands calls to the
    // MainStartup it creates. The lambdas capture this, so a test can still change antwort or
    // versionsErgebnis afterwards.
    void SetUp() override
    {
        StartupTest::SetUp();
        // A static flag, so a value left by an earlier test would otherwise carry over into this
        // one.
        MainShutdown::SicherungGelaufen = false;
        // A fixed today makes the day counts in the tests exact, whatever the clock says.
        shutdown.Heute = [] { return QDate(2026, 3, 31); };
        shutdown.WillSaveDlg = [this](const QDate& letzte) {
            erinnert << letzte;
            return antwort;
        };
        shutdown.CheckNewVersion = [this] {
            ++pruefungen;
            // The replaced check also sets the service date, which the web info step is later
            // expected to receive: webInfos then holds 1 March 2026.
            Vars->ServiceDatum = QDate(2026, 3, 1);
            return versionsErgebnis;
        };
        shutdown.ServiceWebInfo = [this](const QDate& datum) {
            webInfos << datum;
            return 6;
        };
        shutdown.OpenUrl = [this](const QString& url) { geoeffnet << url; };
        shutdown.seiten.download = QStringLiteral("https://service.example/download");
        calls.BackupReminder = [this] { return shutdown.BackupReminder(); };
        calls.NewsletterHint = [this] { shutdown.NewsletterHint(); };
        calls.ExitSettings = [this] { shutdown.ExitSettings(); };
        prepareUsedInstallation();
        ASSERT_TRUE(start());
        // Can only be set after start(), since that is where the startup object comes into being.
        startup->LocalInstall = true;
    }

    MainShutdown shutdown;
    QList<QDate> erinnert;
    // What the reminder dialog returns: 2 ends the program without a backup, 3 goes back to it.
    int antwort = 2;
    int pruefungen = 0;
    int versionsErgebnis = 0;
    QList<QDate> webInfos;
    QStringList geoeffnet;
};

// One row of the reminder table: tage is the age of the last backup in days, lokal the kind of
// installation, erinnert whether the dialog is expected. The name becomes the suffix of the test
// name.
struct ErinnerungsFall
{
    const char* name;
    int tage;
    bool lokal;
    bool erinnert;
};

class BackupReminderTest : public ShutdownTest, public ::testing::WithParamInterface<ErinnerungsFall>
{
};

// With "Zurück zu Kovaro" as the answer, a reminder shown keeps the program open.
TEST_P(BackupReminderTest, AfterTheIntervalOnALocalInstallationOnly)
{
    const ErinnerungsFall& f = GetParam();
    antwort = 3;
    startup->LocalInstall = f.lokal;
    // Counted back from the fixed today: 31 days give 28 February 2026 and a reminder, 30 days
    // give 1 March and none.
    Vars->LastBackup = QDate(2026, 3, 31).addDays(-f.tage);
    // The answer is 3 throughout, so closing is refused exactly when the dialog was shown; with no
    // dialog the answer is never asked for and the program closes.
    EXPECT_EQ(startup->FormCloseQuery(), !f.erinnert);
    EXPECT_EQ(erinnert.size(), f.erinnert ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Faelle, BackupReminderTest,
                         ::testing::Values(ErinnerungsFall{"31Tage", 31, true, true}, ErinnerungsFall{"30Tage", 30, true, false},
                                           ErinnerungsFall{"Arbeitsplatz", 31, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShutdownTest, BackToTheProgramKeepsItOpenAndSavesNothing)
{
    Vars->LastBackup = QDate(2026, 1, 1);
    antwort = 3;
    EXPECT_FALSE(startup->FormCloseQuery());
    // Going back must stop the exit before its first lasting step: the window is neither prepared
    // for closing nor saved, and the old backup date stays.
    EXPECT_FALSE(window->calls.contains(QStringLiteral("prepareClose")));
    EXPECT_FALSE(window->calls.contains(QStringLiteral("saveWindow")));
    EXPECT_EQ(Vars->LastBackup, QDate(2026, 1, 1));
}

TEST_F(ShutdownTest, EndingWithoutBackupStoresTodayAsTheLastBackup)
{
    Vars->LastBackup = QDate(2026, 1, 1);
    antwort = 2;
    EXPECT_TRUE(startup->FormCloseQuery());
    // The dialog is given the old date, 1 January; the new one is stored only after the answer.
    EXPECT_EQ(erinnert, QList<QDate>{QDate(2026, 1, 1)});
    // Read from the database rather than from Vars, which proves the date was written. A
    // difference of 0 days means 31 March, the fixed today.
    EXPECT_EQ(number(QStringLiteral("SELECT DATEDIFF(DAY FROM DATE '2026-03-31' TO LASTBACKUP) FROM STATUS")), 0);
}

TEST_F(ShutdownTest, WebCheckRunsWhenTheWeeklyIntervalHasPassed)
{
    IniFile ini(kovaIni());
    struct Fall
    {
        int tage;
        bool geprueft;
    };
    // Setting 1 stands for 7 days, and the interval must be exceeded: a check 8 days ago (23
    // March) is due, one 7 days ago (24 March) is not.
    for (const Fall& f : {Fall{8, true}, Fall{7, false}}) {
        pruefungen = 0;
        geoeffnet.clear();
        versionsErgebnis = 1;
        ini.WriteInteger(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("WEBSUCHE_WIEOFT"), 1);
        WebSuche::schreibeZuletzt(ini, QDate(2026, 3, 31).addDays(-f.tage));
        shutdown.ExitSettings();
        EXPECT_EQ(pruefungen, f.geprueft ? 1 : 0) << f.tage;
        EXPECT_EQ(geoeffnet, f.geprueft ? QStringList{shutdown.seiten.download} : QStringList{}) << f.tage;
        // A check that ran moves the stored date to today; one that was not due leaves it alone,
        // so waiting days keep adding up.
        EXPECT_EQ(WebSuche::lesen(ini).zuletzt, f.geprueft ? QDate(2026, 3, 31) : QDate(2026, 3, 31).addDays(-f.tage));
    }
    // The list is not cleared between the two rounds, so a single entry shows that the round with
    // 7 days asked for nothing.
    EXPECT_EQ(webInfos, QList<QDate>{QDate(2026, 3, 1)});

    // An unreachable page shows nothing and still waits for the next interval.
    WebSuche::schreibeZuletzt(ini, QDate(2026, 1, 1));
    // 255 is the result for a page that can't be reached. The date still moves to today, otherwise
    // each exit would try again.
    versionsErgebnis = 255;
    webInfos.clear();
    shutdown.ExitSettings();
    EXPECT_TRUE(webInfos.isEmpty());
    EXPECT_EQ(WebSuche::lesen(ini).zuletzt, QDate(2026, 3, 31));
}

TEST_F(ShutdownTest, WebCheckIntervals)
{
    // Settings 0 to 3 are codes for 1, 7, 14 and 30 days; 45 is taken as the number of days
    // itself.
    EXPECT_EQ(WebSuche::tage(0), 1);
    EXPECT_EQ(WebSuche::tage(1), 7);
    EXPECT_EQ(WebSuche::tage(2), 14);
    EXPECT_EQ(WebSuche::tage(3), 30);
    EXPECT_EQ(WebSuche::tage(45), 45);
}

// The counter eMailNewsA rises to 3 without a hint and the fourth exit shows it. From then on it
// comes at each exit until the dialog returns true: the fifth call shows it and is declined, the
// sixth stays quiet, so gezeigt ends at 2.
TEST_F(ShutdownTest, NewsletterHintComesAtTheFourthExitUntilDeclined)
{
    int gezeigt = 0;
    bool nichtMehr = false;
    shutdown.NewsletterTipp = [&] {
        ++gezeigt;
        return nichtMehr;
    };
    IniFile ini(kovaIni());
    for (int exit = 1; exit <= 3; ++exit)
        shutdown.NewsletterHint();
    EXPECT_EQ(gezeigt, 0);
    EXPECT_EQ(ini.ReadInteger(kVor, QStringLiteral("eMailNewsA"), -1), 3);
    shutdown.NewsletterHint();
    EXPECT_EQ(gezeigt, 1);
    nichtMehr = true;
    shutdown.NewsletterHint();
    shutdown.NewsletterHint();
    EXPECT_EQ(gezeigt, 2);
    EXPECT_TRUE(ini.ReadBool(kVor, QStringLiteral("eMailNews"), false));
}

TEST_F(ShutdownTest, AllRecentDocumentsOfTheWordProcessorAreWrittenAndNoOlderOneStays)
{
    IniFile ini(kovaIni());
    // With INTERN off, the recent documents are those of the external word processor, matching the
    // false passed to ZuletztDokumente::lesen below.
    ini.WriteBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), false);
    // Ten old entries fill each place beforehand, so one that is not overwritten would show up in
    // the comparison.
    for (int n = 1; n <= 10; ++n)
        ini.WriteString(kVor, QStringLiteral("WORD_ZULETZT%1").arg(n), QStringLiteral("/alt/%1.odt").arg(n));
    QList<ZuletztDokument> liste;
    for (int n = 1; n <= 10; ++n)
        liste << ZuletztDokument{0, QStringLiteral("/neu/brief%1.odt").arg(n), QStringLiteral("Brief %1").arg(n)};
    shutdown.RecentDocuments = [&] { return std::optional(liste); };
    shutdown.ExitSettings();
    EXPECT_EQ(ZuletztDokumente::lesen(ini, false), liste);
    EXPECT_EQ(ini.ReadString(kVor, QStringLiteral("WORD_ZULETZT10"), {}), QStringLiteral("/neu/brief10.odt"));

    // A shorter list removes the entries after it.
    liste.resize(2);
    shutdown.ExitSettings();
    EXPECT_EQ(ZuletztDokumente::lesen(ini, false), liste);
    // Checked at both ends, place 3 right after the new list and place 10 at its end, and for the
    // path as well as the name key.
    EXPECT_FALSE(ini.ValueExists(kVor, QStringLiteral("WORD_ZULETZT3")));
    EXPECT_FALSE(ini.ValueExists(kVor, QStringLiteral("WORD_NAMEZULETZT10")));
}

TEST_F(ShutdownTest, ServiceUpdateAgainClearsTheScriptsAndEndsTheProgram)
{
    sql({QStringLiteral("UPDATE STATUS SET SERVICENEU = 'S1;S2'")});
    int geschlossen = 0;
    shutdown.CloseMain = [&] { ++geschlossen; };
    shutdown.ServiceNeu();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM STATUS WHERE SERVICENEU IS NULL")), 1);
    IniFile ini(kovaIni());
    // This is also the date that StartupSettings::read returns when the entry is missing. Reading
    // it here with an empty default proves that it was really written.
    EXPECT_EQ(StartupSettings::readDate(ini, kVor, QStringLiteral("ExeIniDate"), {}), QDate(1995, 4, 27));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->messages().front().text.startsWith(QStringLiteral("Ein Neustart von ")));
    EXPECT_EQ(geschlossen, 1);
}

TEST_F(ShutdownTest, OnDemandCheckEndsTheProgramWithoutSavingOnYes)
{
    int beendet = 0;
    shutdown.startup = startup.get();
    shutdown.CheckOnline = [] { return true; };
    shutdown.Beenden = [&] { ++beendet; };
    versionsErgebnis = 0;
    // No answer is scripted for this question, so the presenter gives the default, No, and the
    // program goes on.
    shutdown.ServicePruefen();
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->messages().front().text.startsWith(QStringLiteral("Ihre Programmversion ist aktuell.")));
    EXPECT_EQ(beendet, 0) << "No is the default answer";

    messages->answer(mrYes);
    versionsErgebnis = 1;
    shutdown.ServicePruefen();
    EXPECT_TRUE(messages->messages().back().text.contains(QStringLiteral("01.03.2026")));
    EXPECT_EQ(geoeffnet, QStringList{shutdown.seiten.download});
    EXPECT_EQ(beendet, 1);
    // After Yes the startup object is marked as not started and as closing for a restart, besides
    // the one call of Beenden.
    EXPECT_FALSE(startup->StartOk);
    EXPECT_TRUE(startup->ClosingForRestart);
}

} // namespace
} // namespace kovaro::test
