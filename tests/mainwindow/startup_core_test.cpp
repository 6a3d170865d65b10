/*
 * Tests the rules of the start one by one, without running a whole start. The first group feeds
 * plain values, INI files and temporary folders to the functions for window size, settings and
 * folders. The recovery tests work on a fresh database file beside a separate settings folder, and
 * the lock tests on several attachments to one database. The last test saves missed calls to an
 * INI file and loads them again.
 */
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "mainwindow/startup_database.h"
#include "mainwindow/startup_folders.h"
#include "mainwindow/startup_import_recovery.h"
#include "mainwindow/startup_missed_calls.h"
#include "foundation/datasets/memory_dataset.h"
#include "mainwindow/startup_settings.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kovaro;

namespace {

TEST(StartupRules, MainWindowMinimumSizeFollowsSmallScreens)
{
    struct Case
    {
        QSize screen, expected;
    };
    // The size is 990 x 720 unless the screen less 40 in width and 60 in height is smaller: 1024 x
    // 768 gives 984 x 708, and 800 x 600 gives 760 x 540.
    for (const Case& c : {Case{{1920, 1080}, {990, 720}}, Case{{1024, 768}, {984, 708}}, Case{{800, 600}, {760, 540}}}) {
        EXPECT_EQ(StartupFolders::mainWindowMinimumSize(c.screen), c.expected) << c.screen.width();
    }
    EXPECT_TRUE(StartupFolders::screenTooSmall({800, 600}));
    // The same height of 600 passes at a width of 1024, so it is the width that makes 800 x 600
    // too small.
    EXPECT_FALSE(StartupFolders::screenTooSmall({1024, 600}));
    EXPECT_TRUE(StartupFolders::lowResolutionMessage({800, 600}).contains(QStringLiteral("auf 800 x 600 Pixel eingestellt.")));
}

TEST(StartupRules, WhatsNewIsShownOnNormalStartsUnlessSwitchedOffAndNoUpdate)
{
    struct Case
    {
        bool normal, wasIstNeu, newer, shown;
    };
    // A set wasIstNeu switches the window off, yet a newer program shows it all the same. A start
    // that isn't normal never shows it, even with a newer program.
    for (const Case& c : {Case{true, false, false, true}, Case{true, true, false, false}, Case{true, true, true, true},
                          Case{false, false, true, false}}) {
        EXPECT_EQ(StartupSettings::showWasIstNeu(c.normal, c.wasIstNeu, c.newer), c.shown)
            << c.normal << c.wasIstNeu << c.newer;
    }
    EXPECT_TRUE(StartupSettings::programNewer(QDate(2026, 1, 2), QDate(2026, 1, 1)));
    // Equal dates are no update, so restarting the same program does not count as newer.
    EXPECT_FALSE(StartupSettings::programNewer(QDate(2026, 1, 1), QDate(2026, 1, 1)));
    EXPECT_TRUE(StartupSettings::programNewer(QDate(2026, 1, 1), StartupSettings::NeverStarted));
}

TEST(StartupRules, StartKindFromStatusFirst)
{
    EXPECT_EQ(StartupDatabase::startKindOf(QStringLiteral("Z")), StartupDatabase::StartKind::Normal);
    EXPECT_EQ(StartupDatabase::startKindOf(QStringLiteral("I")), StartupDatabase::StartKind::PreparedInstall);
    // The comparison is exact: a lower-case z or an empty value counts as a first start, just like
    // an unknown letter.
    for (const char* other : {"F", "", "z", "X"})
        EXPECT_EQ(StartupDatabase::startKindOf(QString::fromLatin1(other)), StartupDatabase::StartKind::FirstStart);
}

TEST(StartupRules, SettingsReadTheirDefaultsAndExitWritesThemBack)
{
    QTemporaryDir dir;
    IniFile ini(dir.path() + QStringLiteral("/KOVA.INI"));
    StartupSettings s = StartupSettings::read(ini, QDate(2026, 5, 4));
    EXPECT_TRUE(s.hauptfenstermax);
    EXPECT_EQ(s.appStyle, 12);
    EXPECT_EQ(s.exeIniDate, QDate(1995, 4, 27));
    // The date passed to read() serves as the default for the period, which keeps the test
    // independent of the clock.
    EXPECT_EQ(s.zuletztDatumVon, QDate(2026, 5, 4));
    s.hauptfenstermax = false;
    s.klassikStil = true;
    s.appStyle = 3;
    s.zuletztDatumBis = QDate(2026, 12, 31);
    s.writeAtExit(ini);
    const StartupSettings back = StartupSettings::read(ini, QDate(2026, 5, 4));
    EXPECT_FALSE(back.hauptfenstermax);
    EXPECT_TRUE(back.klassikStil);
    EXPECT_EQ(back.appStyle, 3);
    // Dates are stored as day.month.year text, so the raw entry is checked besides the round trip.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("ZuletztDatumBis"), {}),
              QStringLiteral("31.12.2026"));
    ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("APPLICATIONSTYLE"), 44);
    EXPECT_EQ(StartupSettings::read(ini).appStyle, 12) << "a style outside 0..20 is the default";
}

TEST(StartupRules, AMissingDocumentsFolderIsMadeLikeTheInstallationFolder)
{
    QTemporaryDir dir;
    // The system names a documents folder that does not exist yet, nor its parent.
    const StartupFolders f = StartupFolders::create(dir.path() + QStringLiteral("/home/Dokumente"), dir.path() + QStringLiteral("/prog"));
    // The result ends in a slash, and the check that follows finds nothing to report although
    // neither the folder nor its parent existed before create().
    EXPECT_EQ(f.settingsDir, dir.path() + QStringLiteral("/home/Dokumente/Kovaro/Daten/"));
    EXPECT_EQ(StartupFolders::checkSettingsDir(f.settingsDir), std::nullopt);
}

TEST(StartupRules, DocumentsFolder)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    IniFile ini(base + QStringLiteral("KOVA.INI"));
    const QString key = QStringLiteral("NACHWEISPFAD");
    const QString section = QStringLiteral("Voreinstellungen");

    // Each call both returns the folder and writes it back to the INI file, so the setting and the
    // path in use agree afterwards.
    auto n = StartupSettings::resolveNachweisPfad(ini, base);
    EXPECT_EQ(n.path, base + QStringLiteral("nachweise/"));
    EXPECT_TRUE(n.messages.isEmpty()) << "an empty setting gets the default silently";
    EXPECT_EQ(ini.ReadString(section, key, {}), n.path);

    QDir().mkpath(base + QStringLiteral("eigene"));
    ini.WriteString(section, key, base + QStringLiteral("eigene"));
    n = StartupSettings::resolveNachweisPfad(ini, base);
    // A folder that exists is kept without a message; just the closing slash is added.
    EXPECT_EQ(n.path, base + QStringLiteral("eigene/"));
    EXPECT_TRUE(n.messages.isEmpty());

    // A folder that has gone is replaced by the default with two messages, the first naming the
    // lost folder and the second the change. The setting is overwritten, so the lost path is not
    // tried again.
    ini.WriteString(section, key, base + QStringLiteral("weg"));
    n = StartupSettings::resolveNachweisPfad(ini, base);
    EXPECT_EQ(n.path, base + QStringLiteral("nachweise/"));
    ASSERT_EQ(n.messages.size(), 2);
    EXPECT_TRUE(n.messages[0].contains(base + QStringLiteral("weg")));
    EXPECT_TRUE(n.messages[1].startsWith(QStringLiteral("Der Ordner für Nachweisdokumente wurde geändert in:")));
    EXPECT_EQ(ini.ReadString(section, key, {}), n.path);

    EXPECT_EQ(StartupSettings::portalPfad(QStringLiteral("/n/"), QStringLiteral("4711")),
              QStringLiteral("/n/internetportal/4711/"));
    // Without a number there is no portal folder at all, rather than a path with an empty part in
    // it.
    EXPECT_TRUE(StartupSettings::portalPfad(QStringLiteral("/n/"), QString()).isEmpty());
}

// Gives the recovery a real database file and a settings folder of its own. A test writes the
// import note and the saved copy as needed and then calls run().
class ImportRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both paths end in a slash, because file names are appended to them directly.
        settings = settingsTmp.path() + u'/';
        data = db.folder() + u'/';
    }
    void writeAbbruch(int value)
    {
        IniFile(settings + ini::ImpStatIni).WriteInteger(QStringLiteral("IMPORT"), QStringLiteral("ABBRUCH"), value);
    }
    ImportRecovery::Result run() { return ImportRecovery::run(settings, data, QStringLiteral("SYSDBA"), QString()); }

    test::FreshDatabase db;
    QTemporaryDir settingsTmp;
    QString settings, data;
};

TEST_F(ImportRecoveryTest, AbbruchNotOneRemovesTheFileAndCopiesNothing)
{
    // With no import note there is nothing to do. That differs from a note with ABBRUCH = 0, which
    // is removed and reported as Cleared.
    EXPECT_EQ(run(), ImportRecovery::Result::NoImport);
    writeAbbruch(0);
    ASSERT_TRUE(QFile::copy(db.path(), ImportRecovery::savedCopyPath(settings)));
    EXPECT_EQ(run(), ImportRecovery::Result::Cleared);
    EXPECT_TRUE(ImportRecovery::message(ImportRecovery::Result::Cleared).isEmpty());
    EXPECT_FALSE(QFile::exists(settings + ini::ImpStatIni));
    // A saved copy is present, so the missing replaced file shows that the value 0 alone prevented
    // the restore.
    EXPECT_FALSE(QFile::exists(ImportRecovery::replacedPath(data)));
}

TEST_F(ImportRecoveryTest, ASavedCopyThatIsNoDatabaseIsNotPutBack)
{
    writeAbbruch(1);
    QFile f(ImportRecovery::savedCopyPath(settings));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kaputt");
    f.close();
    // The copy is tested before the live database is moved aside, so a broken copy costs nothing.
    // The note is removed even so, and the next start does not try again.
    EXPECT_EQ(run(), ImportRecovery::Result::NothingRestored);
    EXPECT_FALSE(QFile::exists(ImportRecovery::replacedPath(data)));
    EXPECT_TRUE(QFile::exists(db.path()));
    EXPECT_FALSE(QFile::exists(settings + ini::ImpStatIni));
}

TEST_F(ImportRecoveryTest, AnotherUserAttachedEndsTheStartAndKeepsEverything)
{
    writeAbbruch(1);
    ASSERT_TRUE(QFile::copy(db.path(), ImportRecovery::savedCopyPath(settings)));
    // A second attachment keeps the database in use, and the recovery must not replace the file
    // under it.
    auto other = db.connectAgain();
    EXPECT_EQ(run(), ImportRecovery::Result::InUse);
    EXPECT_TRUE(ImportRecovery::message(ImportRecovery::Result::InUse).startsWith(QStringLiteral("Ein anderer Benutzer")));
    EXPECT_TRUE(QFile::exists(settings + ini::ImpStatIni)) << "the next start tries again";
    EXPECT_FALSE(QFile::exists(ImportRecovery::replacedPath(data)));
    other->detach();
    // The note and the copy were both kept, so the same call succeeds as soon as the other user
    // has left.
    EXPECT_EQ(run(), ImportRecovery::Result::Restored);
}

class StaleLocksTest : public test::DatabaseTest
{
};

TEST_F(StaleLocksTest, ExactlyTheRowsOfGoneAttachmentsAreCleared)
{
    // A row of no known holder (older data), one of a workstation that is still attached, and one
    // of a workstation that has gone.
    db::Query(conn(), QStringLiteral("INSERT INTO KOVALOCK (SATZ) VALUES (5)")).exec();
    // Committed so that the other attachments and the clearing can see the row; the same holds for
    // the two rows below.
    conn().commitRetaining();
    auto lebend = database().connectAgain();
    auto weg = database().connectAgain();
    db::Query(*lebend, QStringLiteral("INSERT INTO KOVALOCK (SATZ, VERBINDUNG) VALUES (6, CURRENT_CONNECTION)")).exec();
    lebend->commitRetaining();
    db::Query(*weg, QStringLiteral("INSERT INTO KOVALOCK (SATZ, VERBINDUNG) VALUES (7, CURRENT_CONNECTION)")).exec();
    weg->commitRetaining();
    // From here on the connection number stored in row 7 belongs to nobody.
    weg->detach();

    EXPECT_TRUE(StartupDatabase::clearStaleLocks(conn())) << "with more than one user attached";
    db::Query q(conn(), QStringLiteral("SELECT LIST(SATZ) AS S FROM KOVALOCK"));
    ASSERT_TRUE(q.execFirst());
    // Row 5 has no holder and row 7 a holder that has gone, so both are deleted; row 6 stays
    // because its workstation is still attached.
    EXPECT_EQ(q.asString("S"), QStringLiteral("6"));
    q.close();
    EXPECT_FALSE(StartupDatabase::clearStaleLocks(conn())) << "nothing left to clear";
    lebend->detach();
    // With its holder detached, row 6 is stale as well, and the result turns true again.
    EXPECT_TRUE(StartupDatabase::clearStaleLocks(conn()));
}

TEST_F(StaleLocksTest, PlaceholderOwnerAddressIsMadeOnce)
{
    db::Query(conn(), QStringLiteral("DELETE FROM EIGADR WHERE EIGNR = -1")).exec();
    // The result tells whether a row was made: true after the deletion, false once the address
    // exists.
    EXPECT_TRUE(StartupDatabase::ensurePlaceholderOwnerAddress(conn()));
    EXPECT_FALSE(StartupDatabase::ensurePlaceholderOwnerAddress(conn()));
}

TEST(MissedCallsStore, TheTwentyNewestAreKeptNewestFirstAndReadBackNewestLast)
{
    QTemporaryDir dir;
    IniFile ini(dir.path() + QStringLiteral("/KOVA.INI"));
    const QStringList fields{QStringLiteral("TELNR"), QStringLiteral("NAME"), QStringLiteral("DATZEIT"),
                             QStringLiteral("KATEGORIE")};
    reports::MemoryDataset calls(fields);
    const QDateTime first(QDate(2026, 2, 1), QTime(8, 0));
    // Call i is stamped i minutes after 08:00, so call 25 has 08:25. Of the 25 calls, 25 down to 6
    // fill sections 1 to 20 and the five oldest are dropped.
    for (int i = 1; i <= 25; ++i) // oldest first, as the telephony windows append them
        calls.appendRow({QStringLiteral("0301%1").arg(i), QStringLiteral("Anrufer %1").arg(i), first.addSecs(60 * i),
                         QStringLiteral("Mieter")});
    // An old entry in the last section shows that saving overwrites it instead of keeping it.
    ini.WriteString(QStringLiteral("TAPITEL20"), QStringLiteral("NAME"), QStringLiteral("alt"));
    MissedCalls::save(ini, calls);
    EXPECT_EQ(ini.ReadString(QStringLiteral("TAPITEL1"), QStringLiteral("NAME"), {}), QStringLiteral("Anrufer 25"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TAPITEL20"), QStringLiteral("NAME"), {}), QStringLiteral("Anrufer 6"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TAPITEL1"), QStringLiteral("DATUM"), {}), QStringLiteral("01.02.2026 08:25:00"));

    // A section without a number or without a name holds no call.
    ini.WriteString(QStringLiteral("TAPITEL3"), QStringLiteral("TELNR"), QStringLiteral("0"));
    ini.WriteString(QStringLiteral("TAPITEL4"), QStringLiteral("NAME"), QString());
    reports::MemoryDataset back(fields);
    MissedCalls::load(ini, back);
    // Twenty sections less the two just emptied. Loading reverses the order, so the newest call is
    // in the last row, index 17.
    ASSERT_EQ(back.rowCount(), 18);
    back.setCurrentRow(17);
    EXPECT_EQ(db::toString(back.fieldValue(QStringLiteral("NAME"))), QStringLiteral("Anrufer 25")) << "newest last";
    EXPECT_EQ(std::get<QDateTime>(back.fieldValue(QStringLiteral("DATZEIT"))), first.addSecs(60 * 25));

    reports::MemoryDataset fewer(fields);
    fewer.appendRow({QStringLiteral("030"), QStringLiteral("Einer"), first, QStringLiteral("Mieter")});
    MissedCalls::save(ini, fewer);
    // Saving one call must also remove the sections after it, or the next load would bring the old
    // calls back.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("TAPITEL2"))) << "calls no longer listed do not come back";
}

} // namespace
