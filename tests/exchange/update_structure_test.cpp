/*
 * Runs the structure update of TUpdate_DM against real databases and checks what it leaves behind:
 * schema, migrated rows, messages and progress. A test takes a fresh database, uses SQL to turn it
 * into an older, half-updated or damaged one, calls the whole update or one part of it, and
 * queries the result. ImportDatabase ties together the files, the connection, the progress
 * recorder and the update object, so two databases can stand side by side in a test, one as the
 * pattern for the other. Messages shown to the user are read from the fixture's messages object.
 * Statements issued through exec are committed at once, so the update starts from stored data.
 */
#include "exchange/ui/sonstiges_form.h"
#include "exchange/update_dm.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/money.h"
#include "foundation/password_hash.h"
#include "foundation/progress.h"
#include "support/app_fixture.h"
#include "support/schema_catalogue.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QFile>
#include <QTemporaryDir>

using namespace kovaro;
using kovaro::test::queryColumn;
using kovaro::test::queryInt;
using kovaro::test::queryValue;

namespace {

// A file that cannot be opened gives a null string instead of an error, so a wrong path shows up
// only in what the caller does with the text.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// Counts the steps and keeps the texts the update shows on the import tab.
struct ProgressRecorder : ProgressReporter
{
    QStringList texts;
    int steps = 0;
    void setText(const QString& text) override { texts << text; }
    // Absolute positions are ignored; only the single steps are counted, to be compared with
    // Schrittzahl.
    void setStep(double) override {}
    void StepIt() override { ++steps; }
};

/// A database for one test with a data module of its own on it, attached without the connect's upgrade.
struct ImportDatabase
{
    // The order of the members matters: update is built from dm, the path and progress, so these
    // must be declared before it. Destruction runs the other way round, so the update and the data
    // module are gone before the database files are.
    kovaro::test::FreshDatabase files;
    TMain_DM dm;
    ProgressRecorder progress;
    TUpdate_DM update{dm, files.path(), &progress};

    // The connection is opened after all members exist, so update is constructed with a data
    // module that is not yet connected.
    ImportDatabase() { dm.Connect(files.path()); }
    db::Connection& conn() { return dm.IBDatabase1; }
    void exec(const QString& sql)
    {
        kovaro::test::execSql(conn(), sql);
        // Commits but keeps the transaction context open, so the next statement can follow without
        // starting a new transaction.
        conn().commitRetaining();
    }
    // The ASSERT ends only this function when the script fails. The failure is recorded, but the
    // calling test runs on.
    void script(const QString& text)
    {
        const auto r = db::ScriptRunner::run(conn(), text);
        ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    }
    // The fallback -999 equals none of the numbers expected in the tests, so it cannot pass for a
    // right result.
    int64_t num(const QString& sql) { return queryInt(conn(), sql, -999); }
    QString text(const QString& sql) { return db::toString(queryValue(conn(), sql)); }
    QStringList column(const QString& sql) { return queryColumn(conn(), sql); }

    /// Turns it into a database of the previous major version.
    void makePrevious() { script(readFile(kovaro::test::testDataPath(QStringLiteral("foundation/data/previous_version.sql")))); }
};

} // namespace

class UpdateStructureTest : public kovaro::test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Hashing a password is slow on purpose. The low cost keeps the tests fast where the
        // update writes hashes and checkPassword verifies them.
        setMinimalPasswordHashCostForTests(true);
    }
};

TEST_F(UpdateStructureTest, PreviousVersionIsBroughtToTheCurrentStructureWithItsDataMigrated)
{
    ImportDatabase current;
    // The pattern is read from an untouched new database, so a change to the current schema needs
    // no change here.
    const QStringList wanted = kovaro::test::schemaCatalogue(current.conn());

    ImportDatabase d;
    d.makePrevious();
    // Makes sure the script really took the database back. With HDBUCH already present the
    // migration of the services would not be tested.
    ASSERT_FALSE(d.dm.TableExists(QStringLiteral("HDBUCH")));
    // Houses of two managers, five and three.
    d.exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (3, 'Drei')"));
    d.exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (7, 'Sieben')"));
    // Houses 1 to 3 go to manager 3 and houses 4 to 8 to manager 7, so the manager with the most
    // houses is not the one with the lowest number. Both %1 in the text are replaced by the same
    // number.
    for (int onr = 1; onr <= 8; ++onr)
        d.exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (%1, 'Haus %1', %2)").arg(onr).arg(onr <= 3 ? 3 : 7));
    // Clears the owner so that the later check for -1 can succeed only through the update.
    d.exec(QStringLiteral("UPDATE OBJEKTE SET EIGNR = NULL"));
    // A portal password is set although neither manager has a password of his own; the end of the
    // test checks that it is not handed to them.
    d.exec(QStringLiteral("UPDATE STATUS SET WBZPW = ' Portal1 '"));
    // Household services of a posting of 15 February 2008 in the old layout; the lowest contact is 70010.
    d.exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, LIEFKNR) VALUES (1, 'Maler', 70020)"));
    d.exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, LIEFKNR) VALUES (2, 'Gärtner', 70010)"));
    d.exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, DATUM) "
                          "VALUES (500, 1, 1, 4000, 70010, 130, '2008-02-15')"));
    // Only BETRAG2 and BETRAG3 are expected to become rows, of kind 2 with 50 and kind 3 with 80.
    // The zeros give no row, and neither does the 9 in BETRAG5.
    d.exec(QStringLiteral("INSERT INTO HDBUCHUNG (BNR, BETRAG1, BETRAG2, BETRAG3, BETRAG4, BETRAG5) VALUES (500, 0, 50, 80, 0, 9)"));
    // Resolutions: status 12 with a text, status 20 without; the processing date under its old name.
    d.exec(QStringLiteral("INSERT INTO BESCHLUSS (ONR, LFDNR, THEMA, STATUS, STATUS_TEXT, BESCHLUSS_DATUM) "
                          "VALUES (1, 1, 'Dach', 12, 'vertagt', '2009-03-01')"));
    d.exec(QStringLiteral("INSERT INTO BESCHLUSS (ONR, LFDNR, THEMA, STATUS) VALUES (1, 2, 'Fenster', 20)"));
    d.exec(QStringLiteral("INSERT INTO BESCHLUSS_ANH (NR, ONR, LFDNR, PFAD) VALUES (1, 1, 1, 'c:\\\\a.pdf')"));
    // Documents with two categories.
    d.exec(QStringLiteral("INSERT INTO NACHWEIS (NR, OBJEKT, KATEGORIE) VALUES (1, 1, 'Verträge ')"));
    // The categories are entered against their alphabetical order, and the first has a trailing
    // blank, so sorting and trimming both show in the folders.
    d.exec(QStringLiteral("INSERT INTO NACHWEIS (NR, OBJEKT, KATEGORIE) VALUES (2, 1, 'Briefe')"));
    d.exec(QStringLiteral("INSERT INTO NKDETAIL (NR, ONR, KNR, SGESAMT, SANTEIL) VALUES (1, 1, 4000, 12.5, 0.25)"));
    d.exec(QStringLiteral("INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR) VALUES ('123', 1)"));

    // No manager here has the number -1, so finding 7 later proves that the callback was called.
    int chosen = -1;
    d.update.aktVerwalterSetzen = [&chosen](int verwnr) { chosen = verwnr; };
    ASSERT_TRUE(d.update.UpdateStructure()) << messages->texts().join(u'\n').toStdString();

    // Every difference to a new database is gone.
    EXPECT_EQ(kovaro::test::catalogueDifferences(kovaro::test::schemaCatalogue(d.conn()), wanted), "");

    // Kind 2 gets the whole month of the posting as its period: 15 February 2008 becomes 1 to 29
    // February, as 2008 is a leap year. Kind 3 gets no period but the contact 70010. COALESCE is
    // needed because joining a NULL would make the whole line NULL.
    EXPECT_EQ(d.column(QStringLiteral("SELECT ART || ' ' || BETRAG || ' ' || COALESCE(VON, '-') || ' ' || COALESCE(BIS, '-') "
                                      "|| ' ' || TEXT || ' ' || COALESCE(LIEFKNR, '-') || ' ' || BETRAG_GES FROM HDBUCH ORDER BY ART")),
              (QStringList{"2 50.00 2008-02-01 2008-02-29 Art der Tätigkeit - 0.00", "3 80.00 - - Art der Leistung 70010 0.00"}));
    // Status 12 turns into the word Abgelehnt, with the old text after a carriage return. Status
    // 20 without a text leaves the note empty. The old BESCHLUSS_DATUM arrives as
    // DATUM_BEARBEITET.
    EXPECT_EQ(d.column(QStringLiteral("SELECT LFDNR || ':' || COALESCE(VERMERK, '-') || ':' || COALESCE(DATUM_BEARBEITET, '-') "
                                      "FROM BESCHLUSS ORDER BY LFDNR")),
              (QStringList{"1:Abgelehnt\rvertagt:2009-03-01", "2:-:-"}));
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM BESCHLUSS_ANH")), 1);
    // The root folder is 10000, and the categories follow in alphabetical order: Briefe 10001,
    // Verträge 10002, the latter without its trailing blank. The root has no icon, shown as -1.
    EXPECT_EQ(d.column(QStringLiteral("SELECT NR || ' ' || BEZ || ' ' || COALESCE(ICON, -1) FROM ARCHIV_TREE ORDER BY NR")),
              (QStringList{"10000 Ordner -1", "10001 Briefe 1", "10002 Verträge 1"}));
    // Document 1 had the category Verträge and so points to 10002, document 2 to 10001.
    EXPECT_EQ(d.column(QStringLiteral("SELECT NR || ':' || ARCHIV_TREE_NR FROM NACHWEIS ORDER BY NR")), (QStringList{"1:10002", "2:10001"}));
    // Comparing as text also checks the scale: 12.5 must come back with four decimals.
    EXPECT_EQ(d.text(QStringLiteral("SELECT SGESAMT || '/' || SANTEIL FROM NKDETAIL")), QStringLiteral("12.5000/0.2500"));
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM SET_B")), 0);
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR = -1")), 1);
    // IS DISTINCT FROM counts a NULL as different from -1. With <> the comparison would be
    // unknown, and houses whose owner stayed NULL would go unnoticed.
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE EIGNR IS DISTINCT FROM -1 AND ONR > 0")), 0);
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM USTSAETZE WHERE NR = 1")), 1);
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM DOKUMENT_TREE")), 14);
    EXPECT_TRUE(d.dm.TableExists(QStringLiteral("SEVERTRAG")));

    // The contact triggers of this version replaced the old ones: a contact's creditor account is
    // named after name, first name and addition, and follows a new number instead of doubling.
    d.exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, VORNAME, ZUSATZ, LIEFKNR) VALUES (3, 'Müller', 'Eva', 'Malerei', 70100)"));
    d.exec(QStringLiteral("UPDATE LIEFERAN SET LIEFKNR = 70101 WHERE KNR = 3"));
    // Asking for both numbers shows a doubled account as a second row; just the renumbered one may
    // be there.
    EXPECT_EQ(d.column(QStringLiteral("SELECT KNR || ' ' || KBEZ || ' ' || KKLASSE FROM KONTEN WHERE ONR = 0 AND KNR IN (70100, 70101)")),
              QStringList{"70101 Müller, Eva, Malerei 71"});

    // Login names by number.
    EXPECT_EQ(d.column(QStringLiteral("SELECT NR || ':' || LOGINNAME FROM VERWALTER ORDER BY NR")),
              (QStringList{"3:01", "7:02"}));
    // The new column starts empty: managers without a password stay without one.
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE WBZPW IS NOT NULL")), 0);

    // The manager with the most houses is chosen, and the several managers are pointed out.
    EXPECT_EQ(d.update.AktVerwalter(), 7);
    EXPECT_EQ(chosen, 7);
    // Must be an ASSERT, because first() on the next line needs a list that is not empty.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Der Datenimport wurde erfolgreich beendet.\n\nWichtiger Hinweis!")));
    EXPECT_EQ(d.progress.texts.last(), QStringLiteral("Daten importiert."));
    // Ties the number of StepIt calls in a full run to the announced total. A step added to the
    // update without adjusting Schrittzahl fails here.
    EXPECT_EQ(d.progress.steps, TUpdate_DM::Schrittzahl());
}

TEST_F(UpdateStructureTest, CurrentDatabaseIsChangedOnlyByTheStepsThatAlwaysRun)
{
    ImportDatabase d;
    // Both managers start with the same login name, but only number 4 has a password. This
    // separates what the update renews for everyone from what it does for managers with a
    // password.
    d.exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME, WBZPW) VALUES (4, 'Vier', 'alt', 'x')"));
    d.exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME) VALUES (2, 'Zwei', 'alt')"));
    d.exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (1, 'Haus 1', 4)"));
    // Values that differ from a new database's would show whether the update overwrites settings
    // already made.
    d.exec(QStringLiteral("UPDATE STATUS SET WBZPW = 'Portal1', MWSTSATZ1 = 19.1234, HD_EINLTEXT = 'eigener Text'"));
    d.exec(QStringLiteral("UPDATE OBJEKTE SET EIGNR = -1"));
    // A server routine with a body the update replaces.
    d.exec(QStringLiteral("CREATE OR ALTER PROCEDURE GET_HAUSLIST (IGKONTO SMALLINT, IVERWNR INTEGER) RETURNS (ONR INTEGER, "
                          "OBEZ CHAR(27), OSTRASSE CHAR(30)) AS BEGIN END"));
    ImportDatabase fresh;
    // The pattern comes from a second database, since the procedure in d has just been given
    // another body.
    const QStringList before = kovaro::test::schemaCatalogue(fresh.conn());

    ASSERT_TRUE(d.update.UpdateStructure()) << messages->texts().join(u'\n').toStdString();

    EXPECT_EQ(kovaro::test::catalogueDifferences(kovaro::test::schemaCatalogue(d.conn()), before), "");
    // The body put in above has no SUSPEND and so returns no row. Getting house 1 proves that the
    // update replaced it.
    EXPECT_EQ(d.column(QStringLiteral("SELECT ONR FROM GET_HAUSLIST(-1, -1)")), QStringList{"1"});
    EXPECT_EQ(d.text(QStringLiteral("SELECT MWSTSATZ1 FROM STATUS")), QStringLiteral("19.1234"));
    EXPECT_EQ(d.text(QStringLiteral("SELECT HD_EINLTEXT FROM STATUS")), QStringLiteral("eigener Text"));
    // Login names are given anew in the order of the managers' numbers, whatever they were.
    const QStringList logins = d.column(QStringLiteral("SELECT LOGINNAME FROM VERWALTER ORDER BY NR"));
    // Without this the loop below would pass on an empty list. The expected names are the position
    // from 1 with two digits: 01, 02 and so on.
    ASSERT_GE(logins.size(), 2);
    for (int i = 0; i < logins.size(); ++i)
        EXPECT_EQ(logins[i], QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    // Only the manager that had a password gets the portal one, as a hash the login accepts.
    const QString hash = d.text(QStringLiteral("SELECT WBZPW FROM VERWALTER WHERE NR = 4"));
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_TRUE(Managers::checkPassword(d.conn(), 4, QStringLiteral("Portal1"), QString()));
    // The former password must stop working, so the portal password replaces it and is not merely
    // added.
    EXPECT_FALSE(Managers::checkPassword(d.conn(), 4, QStringLiteral("x"), QString()));
    // Index 0 of the value stands for NULL: manager 2 had no password and gets none.
    EXPECT_TRUE(queryValue(d.conn(), QStringLiteral("SELECT WBZPW FROM VERWALTER WHERE NR = 2")).index() == 0);
    // One manager: no information about several.
    EXPECT_EQ(d.update.AktVerwalter(), 4);
    // Manager 2 exists as well but has no house, and that does not bring up the hint about several
    // managers.
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();
}

TEST_F(UpdateStructureTest, ArchiveFoldersFollowTheDocumentsCategories)
{
    struct Case
    {
        const char* name;
        QStringList categories; ///< one document each; "" for none
        // Expected folders as number, name and icon; an empty list stands for the default folders
        // of a new database.
        QStringList folders;
        // Expected folder of each document as document number and folder number, with - for none.
        QStringList assigned;
    };
    // The unnamed folder in the last case sorts before Briefe and so takes 10001, which moves
    // Briefe to 10002. Its empty name leaves two blanks in a row in the expected text.
    const QList<Case> cases{
        {"no documents", {}, {"10000 Ordner -1", "10001 Allgemein 1"}, {}},
        {"documents without categories", {"", ""}, {}, {"1:-", "2:-"}},
        // Documents without a category among others: an unnamed folder, and they stay outside it.
        {"some documents without a category", {"Briefe", ""}, {"10000 Ordner -1", "10001  1", "10002 Briefe 1"}, {"1:10002", "2:-"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ImportDatabase d;
        // Takes the database back to the state before the folder tree, so UpdateStructureB has to
        // build the folders from KATEGORIE alone.
        d.script(QStringLiteral("DROP INDEX NACHWEIS_ORDNER_DATUM; DROP TABLE ARCHIV_TREE; "
                                "ALTER TABLE NACHWEIS DROP ARCHIV_TREE_NR; ALTER TABLE TERMINE DROP ARCHIV_TREE_NR;"));
        // NULLIF turns the empty text of a case into NULL, so the document has no category at all
        // rather than an empty one.
        for (int i = 0; i < k.categories.size(); ++i)
            d.exec(QStringLiteral("INSERT INTO NACHWEIS (NR, KATEGORIE) VALUES (%1, NULLIF('%2', ''))").arg(i + 1).arg(k.categories[i]));
        ASSERT_TRUE(d.update.UpdateStructureB());
        const QStringList folders = d.column(QStringLiteral("SELECT NR || ' ' || BEZ || ' ' || COALESCE(ICON, -1) FROM ARCHIV_TREE ORDER BY NR"));
        if (k.folders.isEmpty()) {
            // The default folders of a new database.
            EXPECT_EQ(folders.size(), 18);
            EXPECT_EQ(folders.first(), QStringLiteral("10000 Schriftverkehr -1"));
        } else {
            EXPECT_EQ(folders, k.folders);
        }
        EXPECT_EQ(d.column(QStringLiteral("SELECT NR || ':' || COALESCE(ARCHIV_TREE_NR, '-') FROM NACHWEIS ORDER BY NR")), k.assigned);
    }
}

TEST_F(UpdateStructureTest, HouseholdServiceAmountsAreSplitAndEditedCertificateTextsKept)
{
    ImportDatabase d;
    // Gives HDBUCH the layout without total and material amount, which UpdateStructureA then has
    // to add and fill.
    d.script(QStringLiteral("DROP TRIGGER HDBUCH_BIU; ALTER TABLE HDBUCH DROP BETRAG_GES, DROP BETRAG_MATERIAL;"));
    // One text is the user's own and one is deliberately empty; the update must keep both as they
    // are.
    d.exec(QStringLiteral("UPDATE STATUS SET HD_EINLTEXT = 'eigener Text', HD_ABSCHLTEXT = NULL"));
    d.exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, DATUM) VALUES (1, 1, 1, 4000, 70010, 100, '2009-05-01')"));
    // Kind 3 above its posting, kind 4 below it, kind 1 is no service bought in.
    d.exec(QStringLiteral("INSERT INTO HDBUCH (NR, BNR, BETRAG, ART) VALUES (1, 1, 120, 3)"));
    d.exec(QStringLiteral("INSERT INTO HDBUCH (NR, BNR, BETRAG, ART) VALUES (2, 1, 30, 4)"));
    d.exec(QStringLiteral("INSERT INTO HDBUCH (NR, BNR, BETRAG, ART) VALUES (3, 1, 40, 1)"));

    ASSERT_TRUE(d.update.UpdateStructureA());

    // The posting is 100. Row 2 lies below it, so the total becomes 100 and the material 100 - 30
    // = 70. Row 1 with 120 lies above it, so its own amount is the total and no material remains,
    // instead of -20. Kind 1 gets zeros.
    EXPECT_EQ(d.column(QStringLiteral("SELECT NR || ' ' || BETRAG_GES || ' ' || BETRAG_MATERIAL FROM HDBUCH ORDER BY NR")),
              (QStringList{"1 120.00 0.00", "2 100.00 70.00", "3 0.00 0.00"}));
    EXPECT_EQ(d.text(QStringLiteral("SELECT HD_EINLTEXT FROM STATUS")), QStringLiteral("eigener Text"));
    EXPECT_TRUE(queryValue(d.conn(), QStringLiteral("SELECT HD_ABSCHLTEXT FROM STATUS")).index() == 0);
}

TEST_F(UpdateStructureTest, HouseholdServicesOfARunEndedBeforeTheyWereCopiedAreCopiedByTheNextRun)
{
    ImportDatabase d;
    d.makePrevious();
    d.exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, LIEFKNR) VALUES (2, 'Gärtner', 70010)"));
    d.exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, DATUM) "
                          "VALUES (500, 1, 1, 4000, 70010, 130, '2008-02-15')"));
    d.exec(QStringLiteral("INSERT INTO HDBUCHUNG (BNR, BETRAG1, BETRAG2, BETRAG3, BETRAG4, BETRAG5) VALUES (500, 0, 50, 80, 0, 9)"));
    // The first run creates HDBUCH and copies the rows. It has to leave the old amounts in the
    // database, or the next run would have nothing to copy from.
    ASSERT_TRUE(d.update.UpdateStructureA());
    const QString zeilen = QStringLiteral("SELECT BNR || ' ' || ART || ' ' || BETRAG FROM HDBUCH ORDER BY ART");
    const QStringList erwartet{QStringLiteral("500 2 50.00"), QStringLiteral("500 3 80.00")};
    ASSERT_EQ(d.column(zeilen), erwartet);

    // What a run ended after creating the table and before copying the rows leaves.
    d.exec(QStringLiteral("DELETE FROM HDBUCH"));
    ASSERT_TRUE(d.update.UpdateStructureA());
    EXPECT_EQ(d.column(zeilen), erwartet);
    // A finished run is not repeated.
    ASSERT_TRUE(d.update.UpdateStructureA());
    // A further copy would show up as doubled rows, since the query lists every row of the table.
    EXPECT_EQ(d.column(zeilen), erwartet);
}

TEST_F(UpdateStructureTest, ResolutionAttachmentsWithoutKeyGetItOnce)
{
    ImportDatabase d;
    d.script(QStringLiteral("ALTER TABLE BESCHLUSS_ANH DROP CONSTRAINT FK_BESCHLUSS_ANH;"));
    // RDB$REF_CONSTRAINTS holds foreign keys only, so the join leaves primary keys and other
    // constraints of the table out of the count.
    const QString keys = QStringLiteral("SELECT COUNT(*) FROM RDB$REF_CONSTRAINTS rc JOIN RDB$RELATION_CONSTRAINTS r ON "
                                        "r.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME WHERE r.RDB$RELATION_NAME = 'BESCHLUSS_ANH'");
    // Confirms that the dropped key was the only one, so the 1 found later is the key added by the
    // update.
    ASSERT_EQ(d.num(keys), 0);
    ASSERT_TRUE(d.update.UpdateStructureA());
    EXPECT_EQ(d.num(keys), 1);
    // The second run must recognise the existing key; adding it again under another name would
    // give 2.
    ASSERT_TRUE(d.update.UpdateStructureA());
    EXPECT_EQ(d.num(keys), 1);
}

TEST_F(UpdateStructureTest, UpdateScriptsRunAsOneUnitEachAndAFailingOneIsSkipped)
{
    ImportDatabase d;
    QTemporaryDir folder;
    // The file is closed when f goes out of scope, so its text is on disk before the scripts run.
    // Opening for writing empties an existing file, which lets the second half of the test replace
    // the list and the script.
    const auto write = [&](const QString& name, const QString& text) {
        QFile f(folder.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    // The list names the scripts without their ending and sets their order. There is no file for
    // fehlt, and danach comes last to show that the run goes on after a failing and a missing
    // script.
    write(QStringLiteral("updateskripte.lst"), QStringLiteral("Haus_Anzahl\nkaputt\nfehlt\ndanach\n"));
    // Changes a procedure the database lacks: it is created.
    write(QStringLiteral("Haus_Anzahl.sql"), QStringLiteral("ALTER PROCEDURE Haus_Anzahl (\n  IVERWNR INTEGER)\nRETURNS (ANZ INTEGER)\nAS\n"
                                                          "BEGIN\n  SELECT COUNT(*) FROM OBJEKTE WHERE VERWNR = :IVERWNR INTO :ANZ;\n  SUSPEND;\nEND\n"));
    // The first statement is valid and the second is not. If the statements were kept one by one,
    // STATUS would hold kaputt afterwards; finding vorher shows that the whole script was rolled
    // back.
    write(QStringLiteral("kaputt.sql"), QStringLiteral("UPDATE STATUS SET WBZPW = 'kaputt';\nUPDAT STATUS SET WBZPW = 'x';\n"));
    write(QStringLiteral("danach.sql"), QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (9, 'danach');\n"));
    d.exec(QStringLiteral("UPDATE STATUS SET WBZPW = 'vorher'"));
    d.exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (5, 'Fünf')"));
    d.exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (1, 'Haus 1', 5)"));

    // The result is true although one script fails and another has no file: neither counts as a
    // failure of the run.
    EXPECT_TRUE(d.update.RunUpdateScripts(folder.path()));

    EXPECT_EQ(d.num(QStringLiteral("SELECT ANZ FROM HAUS_ANZAHL(5)")), 1);
    EXPECT_EQ(d.text(QStringLiteral("SELECT WBZPW FROM STATUS")), QStringLiteral("vorher"));
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE NR = 9")), 1);
    // The name of a script is reported even if it fails or its file is missing.
    EXPECT_EQ(d.progress.texts, (QStringList{"Aktualisiere: Haus_Anzahl", "Aktualisiere: kaputt", "Aktualisiere: fehlt",
                                             "Aktualisiere: danach"}));

    // Run again, the procedure exists and is altered.
    write(QStringLiteral("updateskripte.lst"), QStringLiteral("Haus_Anzahl\n"));
    // The new body returns a fixed -1, which the counting one could not, so the result tells which
    // of the two is in the database.
    write(QStringLiteral("Haus_Anzahl.sql"), QStringLiteral("ALTER PROCEDURE Haus_Anzahl (\n  IVERWNR INTEGER)\nRETURNS (ANZ INTEGER)\nAS\n"
                                                          "BEGIN\n  ANZ = -1;\n  SUSPEND;\nEND\n"));
    EXPECT_TRUE(d.update.RunUpdateScripts(folder.path()));
    EXPECT_EQ(d.num(QStringLiteral("SELECT ANZ FROM HAUS_ANZAHL(5)")), -1);
}

TEST_F(UpdateStructureTest, ADatabaseErrorEndsTheUpdateWithItsMessage)
{
    // The heating-cost exchange tables belong to every database; the update relies on them.
    ImportDatabase d;
    // Removes a table the update needs, so that it fails with a genuine error from the database.
    d.script(QStringLiteral("DROP TABLE HK_KOSTEN;"));
    EXPECT_FALSE(d.update.UpdateStructure());
    ASSERT_EQ(messages->messages().size(), 1);
    const QString text = messages->texts().first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ein Fehler ist aufgetreten. Die Daten aus der früheren Version konnten nicht "
                                               "übernommen werden.\n\nFehler: ")))
        << text.toStdString();
    // The name of the missing table can only come from the database's own error text, so that text
    // must be passed on to the user.
    EXPECT_TRUE(text.contains(QStringLiteral("HK_KOSTEN"))) << text.toStdString();
}

TEST_F(UpdateStructureTest, TheImportTabOfTheBackupPageShowsTheUpdateToItsEnd)
{
    kovaro::test::FreshDatabase files;
    TMain_DM dm;
    dm.Connect(files.path());
    // The form takes the place of the recorder and receives the progress itself. It is declared
    // before the update, which holds its address, and so outlives it.
    TSonstigesForm seite(nullptr);
    seite.resize(1024, 768);
    seite.show();
    seite.ShowImportPage(true);
    TUpdate_DM update(dm, files.path(), &seite);

    ASSERT_TRUE(update.UpdateStructure()) << messages->texts().join(u'\n').toStdString();

    // The bar must reach its end, which depends on the steps reported adding up to the whole.
    EXPECT_EQ(seite.cxProgressBarImport->value(), 100);
    EXPECT_EQ(seite.StatusLabel->text(), QStringLiteral("Daten importiert."));
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(kovaro::test::workDir() + QStringLiteral("/screenshots"));
    // Lets pending layout and paint events run, so the picture shows the final state. It is meant
    // for looking at; no check depends on it.
    QApplication::processEvents();
    seite.grab().save(kovaro::test::workDir() + QStringLiteral("/screenshots/strukturupdate_importseite.png"));
}
