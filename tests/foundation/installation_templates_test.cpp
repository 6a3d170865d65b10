// A new installation copies the empty databases made when the program was built, as long as they
// were made from the program's own DDL and data; otherwise it builds them itself.
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/progress.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace kovaro;

namespace {

/// Hears the progress of the making.
class Recorder : public ProgressReporter
{
public:
    void setText(const QString& text) override { texts << text; }
    void setStep(double step) override { m_step = step; }
    void StepIt() override { position += m_step; }
    QStringList texts;
    double position = 0;

private:
    double m_step = 0;
};

/// Restores the template folder of the test run.
struct TemplateFolder
{
    explicit TemplateFolder(const QString& folder) : m_before(Installation::templateFolder())
    {
        Installation::setTemplateFolder(folder);
    }
    ~TemplateFolder() { Installation::setTemplateFolder(m_before); }

private:
    QString m_before;
};

/// The shipped layouts and service scripts are in the new database: it is a whole installation.
void expectWholeInstallation(const QString& progDir)
{
    TMain_DM dm;
    dm.Connect(Installation::mainDatabasePath(progDir));
    EXPECT_FALSE(test::queryColumn(dm.IBDatabaseBerichte, QStringLiteral("SELECT NR FROM QRREPORT WHERE NR < 1000")).isEmpty());
    EXPECT_EQ(test::queryInt(dm.IBDatabase1, QStringLiteral("SELECT COUNT(*) FROM STATUS")), 1);
    dm.Disconnect();
}

TEST(InstallationTemplates, ANewInstallationCopiesTheTemplatesMadeFromTheProgramsOwnContent)
{
    QTemporaryDir root;
    const QString templates = root.path() + QStringLiteral("/vorlage");
    Installation::makeTemplates(templates);
    EXPECT_TRUE(Installation::templatesUsable(templates));
    TemplateFolder use(templates);

    // The template's main database gets a mark, so the copy can be told from a database built anew.
    {
        db::Connection c;
        c.attach(db::ConnectParams(templates + u'/' + TMain_DM::MainDatabaseFile));
        db::Query(c, QStringLiteral("UPDATE STATUS SET \"FIRST\" = 'T'")).exec();
        c.commit();
    }
    const QString copied = root.path() + QStringLiteral("/kopie/");
    Recorder progress;
    Installation::create(copied, {}, QString(), &progress);
    expectWholeInstallation(copied);
    {
        db::Connection c;
        c.attach(db::ConnectParams(Installation::mainDatabasePath(copied)));
        EXPECT_EQ(db::toString(test::queryValue(c, QStringLiteral("SELECT \"FIRST\" FROM STATUS"))).trimmed(), QStringLiteral("T"))
            << "the template was copied";
        EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), 1);
    }
    EXPECT_EQ(progress.texts.size(), 2);
    EXPECT_DOUBLE_EQ(progress.position, 100);
    // Its own random master password, in a settings file only its owner reads.
    const QString master = Installation::loadSettings(copied).masterPassword;
    EXPECT_EQ(master.size(), 20);
    EXPECT_FALSE(QFile::permissions(Installation::settingsFile(copied)) & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(QFile::exists(Installation::mainDatabasePath(copied) + QStringLiteral(".neu")));

    // Templates of other content (an older build) are not used: the databases are built.
    QFile mark(templates + QStringLiteral("/inhalt.txt"));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write("0000\n");
    mark.close();
    EXPECT_FALSE(Installation::templatesUsable(templates));
    const QString built = root.path() + QStringLiteral("/neu/");
    Installation::create(built);
    expectWholeInstallation(built);
    EXPECT_NE(Installation::loadSettings(built).masterPassword, master) << "each installation its own";
    {
        db::Connection c;
        c.attach(db::ConnectParams(Installation::mainDatabasePath(built)));
        EXPECT_NE(db::toString(test::queryValue(c, QStringLiteral("SELECT \"FIRST\" FROM STATUS"))).trimmed(), QStringLiteral("T"));
        // Built without waiting for the disk, it waits for it on every page once it is in use.
        EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), 1);
    }

    // No templates at all: built as well.
    TemplateFolder none(root.path() + QStringLiteral("/fehlt"));
    EXPECT_FALSE(Installation::templatesUsable(Installation::templateFolder()));
    Installation::create(root.path() + QStringLiteral("/ohne/"));
    expectWholeInstallation(root.path() + QStringLiteral("/ohne/"));
}

/// Works on the committed new database through a connection of its own, then fails.
class FailingSampleLoader : public Installation::SampleLoader
{
public:
    void load(const db::ConnectParams& params) override
    {
        db::Connection c;
        c.attach(params);
        statusRows = test::queryInt(c, QStringLiteral("SELECT COUNT(*) FROM STATUS"));
        db::Query(c, QStringLiteral("UPDATE STATUS SET \"FIRST\" = 'M'")).exec();
        c.commit();
        throw std::runtime_error("sample houses failed");
    }
    int64_t statusRows = -1;
};

TEST(InstallationTemplates, AFailingSampleLoaderLeavesNoInstallation)
{
    QTemporaryDir root;
    TemplateFolder none(root.path() + QStringLiteral("/fehlt"));
    FailingSampleLoader loader;
    Installation::setSampleLoader(&loader);
    const QString prog = root.path() + QStringLiteral("/prog/");
    EXPECT_THROW(Installation::create(prog), std::runtime_error);
    Installation::setSampleLoader(nullptr);
    EXPECT_EQ(loader.statusRows, 1) << "the loader runs on the committed schema and rows";
    EXPECT_FALSE(Installation::exists(prog));
    EXPECT_FALSE(QFile::exists(Installation::mainDatabasePath(prog) + QStringLiteral(".neu")));
    EXPECT_FALSE(Installation::madeBefore(prog)) << "an interrupted making is made again at the next start";
}

TEST(InstallationTemplates, AFolderMadeBeforeNeverGetsANewInstallationOverItsFiles)
{
    for (const QString& file : {QStringLiteral("kovaro.conf"), QStringLiteral("daten/BERICHTE.FDB")}) {
        SCOPED_TRACE(file.toStdString());
        QTemporaryDir root;
        const QString prog = root.path() + u'/';
        QDir().mkpath(Installation::dataDir(prog));
        QFile f(prog + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eigene Daten");
        f.close();
        EXPECT_TRUE(Installation::madeBefore(prog));
        EXPECT_THROW(Installation::create(prog), std::runtime_error);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("eigene Daten"));
        EXPECT_FALSE(Installation::exists(prog));
    }
}

TEST(InstallationTemplates, TheFingerprintFollowsTheCompiledInContent)
{
    const QString a = Installation::contentFingerprint();
    EXPECT_EQ(a.size(), 64);
    EXPECT_EQ(a, Installation::contentFingerprint());
}

} // namespace
