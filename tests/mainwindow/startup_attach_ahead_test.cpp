// The start with its databases attached beforehand on another thread: taken over where they match,
// let go of before anything replaces the file, and every error met as without them.
#include "startup_fixture.h"

#include "foundation/db/attach_ahead.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/datenbank_reorg.h"
#include "mainwindow/startup_database.h"
#include "mainwindow/startup_import_recovery.h"
#include "support/modal_driver.h"

#include <QDir>
#include <QFile>

using namespace kovaro;
using kovaro::test::ModalDriver;
using kovaro::test::StartupTest;

namespace {

// Holds its own reference to the attach-ahead object, because start() resets the one in env and
// taken() is read after the start. The count of 2 covers the main and the report database.
TEST_F(StartupTest, NormalStartTakesOverBothDatabasesAttachedAhead)
{
    prepareUsedInstallation();
    const std::shared_ptr<db::AttachAhead> ahead = StartupDatabase::attachAhead(progDir());
    ASSERT_TRUE(ahead);
    env.attachAhead = ahead;
    ModalDriver driver;
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(ahead->taken(), 2);
    // An attachment made ahead and then not used would show here as a second one.
    EXPECT_EQ(MainConnection().attachmentCount(), 1) << "no second attachment left behind";
    EXPECT_TRUE(Main_DM->IBDatabaseBerichte.isConnected());
    EXPECT_EQ(Vars->AktVerwalter, 1);
    EXPECT_EQ(window->houses, 3);
}

TEST_F(StartupTest, NoAttachAheadWithoutADatabaseOrAfterAnInterruptedReorganisation)
{
    EXPECT_FALSE(StartupDatabase::attachAhead(progDir())) << "no installation yet";
    installDatabase();
    const QString merker =
        DatenbankReorg::MerkerDatei(dataDir() + TMain_DM::MainDatabaseFile);
    // The note is left empty: its mere existence is enough to hold the attach-ahead back, and
    // removing it is enough to allow it again.
    QFile note(merker);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    EXPECT_FALSE(StartupDatabase::attachAhead(progDir())) << "the database may be closed to all but one";
    QFile::remove(merker);
    EXPECT_TRUE(StartupDatabase::attachAhead(progDir()));
}

TEST_F(StartupTest, ADatabaseThatCannotBeOpenedGivesTheSameMessagesOnceWithAnAttachAhead)
{
    // Runs the same failing start twice, first without and then with the attach-ahead, and
    // compares the full message lists. An error reported by both the thread and the start would
    // make the second list longer.
    kaputteHauptdatenbank();

    EXPECT_FALSE(start());
    const QStringList without = messages->texts();
    ASSERT_FALSE(without.isEmpty());
    // The presenter survives closeAndReset(), so its messages have to be cleared separately or the
    // first run's would be counted again.
    closeAndReset();
    messages->clear();

    env.attachAhead = StartupDatabase::attachAhead(progDir());
    ASSERT_TRUE(env.attachAhead);
    EXPECT_FALSE(start());
    EXPECT_EQ(messages->texts(), without);
    EXPECT_FALSE(MainConnection().isConnected());
}

TEST_F(StartupTest, AnInterruptedImportStillPutsTheSavedCopyBackWithAnAttachAhead)
{
    prepareUsedInstallation();
    // House 9 is in the saved copy but deleted from the live database afterwards. Finding it at
    // the end therefore proves that the copy was put in place.
    sql({QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (9, 1)")});
    ASSERT_TRUE(QFile::copy(dataDir() + TMain_DM::MainDatabaseFile, ImportRecovery::savedCopyPath(settingsDir())));
    sql({QStringLiteral("DELETE FROM OBJEKTE WHERE ONR = 9")});
    // ABBRUCH = 1 marks the import as interrupted; other values lead to no restore.
    IniFile(settingsDir() + ini::ImpStatIni).WriteInteger(QStringLiteral("IMPORT"), QStringLiteral("ABBRUCH"), 1);

    // Attached while the import note already exists, so the start has to let go of the file before
    // it can replace it.
    env.attachAhead = StartupDatabase::attachAhead(progDir());
    ASSERT_TRUE(env.attachAhead);
    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Originaldatenbank wurde wiederhergestellt.")))
        << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 9")), 1);
}

} // namespace
