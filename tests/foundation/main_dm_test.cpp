/*
 * Checks how the main and report database names are built, and what a connect does with and
 * without the report database beside the main one. The two name tests run tables of inputs through
 * string functions. The connect test works on copies of the fixture's database files in a
 * temporary directory, so it may drop a column and a table there. It calls ConnectDatabase twice
 * on the same TMain_DM, first without and then with the report file, and the second call relies on
 * the state the first one left.
 */
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/progress.h"
#include "foundation/network_workstation.h"
#include "support/app_fixture.h"

#include <QFile>

using namespace kovaro;

// The file name is matched without regard to case, and the host prefix, directory and separators
// stay as typed. A main database with another file name, such as andere.fdb, comes back unchanged,
// so the result is then the main name itself.
TEST(ReportDatabaseName, ReplacesOnlyTheMainFileName)
{
    struct Case
    {
        const char* main;
        const char* report;
    } cases[] = {
        {"192.168.2.10:/srv/Kovaro 2009/daten/kovaro2009.fdb", "192.168.2.10:/srv/Kovaro 2009/daten/BERICHTE.FDB"},
        {"/home/a/Kovaro/daten/KOVARO2009.FDB", "/home/a/Kovaro/daten/BERICHTE.FDB"},
        {"localhost:/x/daten/Kovaro2009.fdb", "localhost:/x/daten/BERICHTE.FDB"},
        {"192.168.2.10:C:\\Kovaro 2009\\daten\\kovaro2009.fdb", "192.168.2.10:C:\\Kovaro 2009\\daten\\BERICHTE.FDB"},
        {"/home/a/daten/andere.fdb", "/home/a/daten/andere.fdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMain_DM::ReportDatabaseName(QString::fromUtf8(c.main)), QString::fromUtf8(c.report)) << c.main;
}

// Blanks around the address fields are dropped: "2 " and " 10" end up in 192.168.2.10. A path with
// backslashes is continued with backslashes, the others with slashes, and a trailing slash is not
// doubled. "1:\x" is refused because a digit stands where the drive letter belongs.
TEST(NetzDatabaseName, BuildsFromTypedFields)
{
    struct Case
    {
        const char* ip[4];
        const char* path;
        const char* result; // empty: refused
    } cases[] = {
        {{"192", "168", "2 ", " 10"}, "C:\\Kovaro 2009", "192.168.2.10:C:\\Kovaro 2009\\daten\\kovaro2009.fdb"},
        {{"10", "0", "0", "1"}, "/srv/kova2009/", "10.0.0.1:/srv/kova2009/daten/kovaro2009.fdb"},
        {{"10", "0", "0", "1"}, "Kovaro", "10.0.0.1:Kovaro/daten/kovaro2009.fdb"},
        {{"10", "0", "0", "1"}, "1:\\x", ""},
    };
    for (const auto& c : cases) {
        NetzVerbindung v;
        for (int i = 0; i < 4; ++i)
            v.ip[i] = QString::fromUtf8(c.ip[i]);
        v.pfad = QString::fromUtf8(c.path);
        QString db, gbak, error;
        const bool ok = BuildNetzDatabaseName(v, &db, &gbak, &error);
        if (*c.result) {
            EXPECT_TRUE(ok) << c.path;
            EXPECT_EQ(db, QString::fromUtf8(c.result));
            // Only the ending is compared: the second name ends in .fdg where the database ends in
            // .fdb.
            EXPECT_TRUE(gbak.endsWith(QStringLiteral("kovaro2009.fdg")));
        } else {
            EXPECT_FALSE(ok) << c.path;
            EXPECT_EQ(error, QStringLiteral("Bitte den lokalen Pfad in der Form \"Laufwerksbuchstabe:\\Ordner\" eingeben."));
        }
    }
}

// Adds nothing to AppTest; it gives the connect test a suite name of its own.
class ConnectDatabaseTest : public kovaro::test::AppTest
{
};

/// Hears the progress of a connect, as the start window does.
class StartWindowProgress : public ProgressReporter
{
public:
    void setText(const QString& text) override { texts << text; }
    // Ignored, since the test counts progress through StepIt alone.
    void setStep(double) override {}
    void StepIt() override { ++steps; }
    QStringList texts;
    int steps = 0;
};

TEST_F(ConnectDatabaseTest, MissingReportDatabaseKeepsMainOpenAndWarns)
{
    // Declared before dm2 and so destroyed after it: the files still exist while dm2 is torn down.
    QTemporaryDir dir;
    // The copy needs this file name, because ReportDatabaseName turns only this one into
    // BERICHTE.FDB, the name the second copy gets below.
    const QString mainPath = dir.path() + QStringLiteral("/kovaro2009.fdb");
    ASSERT_TRUE(QFile::copy(database().path(), mainPath));
    {
        // An older database: the upgrade after the connect brings the column back.
        db::Connection old;
        old.attach(db::ConnectParams(mainPath));
        old.executeImmediate(QStringLiteral("ALTER TABLE OBJEKTE DROP GESKWNETTO"));
        old.executeImmediate(QStringLiteral("DROP TABLE STRUKTURSTAND")); // older than the record of its structure
        // The structure change has to be committed, and the connection closed by the end of the
        // block, before dm2 opens the same file.
        old.commit();
    }
    TMain_DM dm2;
    QString label;
    // The result is 0 although the main database stays open, so a caller can't take 0 to mean that
    // nothing is connected.
    EXPECT_EQ(ConnectDatabase(dm2, mainPath, &label), 0);
    EXPECT_TRUE(dm2.IBDatabase1.isConnected());
    // The dropped column is still absent, which shows that the upgrade does not run when the
    // report database can't be opened.
    EXPECT_FALSE(dm2.FieldExists(QStringLiteral("OBJEKTE"), QStringLiteral("GESKWNETTO")));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages()[0].title, QStringLiteral("Warnung"));
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Verbindung zur Datenbank ") + mainPath +
                                                QStringLiteral(" nicht möglich.\n\n")));
    EXPECT_EQ(label, QStringLiteral("Bitte überprüfen Sie die Verbindungsdaten und versuchen Sie es erneut."));

    // Both present: connected, and the upgrade ran, its progress heard by the start window.
    ASSERT_TRUE(QFile::copy(database().reportPath(), dir.path() + QStringLiteral("/BERICHTE.FDB")));
    StartWindowProgress progress;
    // The same dm2 is used again with its main database still open, so a repeated connect has to
    // cope with that.
    EXPECT_EQ(ConnectDatabase(dm2, mainPath, &label, &progress), 1);
    EXPECT_TRUE(dm2.FieldExists(QStringLiteral("OBJEKTE"), QStringLiteral("GESKWNETTO")));
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Die Datenbankstruktur wird aktualisiert..."))) << progress.texts.join(u'|').toStdString();
    EXPECT_GT(progress.steps, 0);
    EXPECT_TRUE(dm2.IBDatabaseBerichte.isConnected());
    // Drawing a number from a generator shows that the main database can be worked with after the
    // upgrade, beyond merely being connected.
    EXPECT_GT(dm2.NextGeneratorId(QStringLiteral("VERWALTER_NR_GEN")), 0);
}
