/*
 * Tests how a database made by an earlier release is brought to the current structure and data
 * when the program opens it. Most tests take a new database, age it with a script or spoil single
 * parts, run UpgradeSchemaA for structure and data migrations and UpgradeSchemaB for shipped
 * scripts and report layouts, and compare the result with a textual dump of the catalogue. The
 * table STRUKTURSTAND ties the runs together: it records the structure's state and each finished
 * migration, so tests change it to make the next run look again. Messages to the user are
 * collected by the fixture and checked as well.
 */
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/shipped_updates.h"
#include "foundation/strukturabgleich.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kovaro;
using kovaro::test::queryColumn;
using kovaro::test::queryInt;
using kovaro::test::queryValue;

namespace {

QString fixture(const QString& name)
{
    return kovaro::test::testDataPath(QStringLiteral("foundation/data/") + name);
}

// Gives an empty string when the file cannot be opened.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// A database of the current structure for one test, with a data module of its own on it.
struct UpgradeDatabase
{
    // Declared before the data module, so it exists when the constructor connects and is destroyed
    // only after the module is gone.
    kovaro::test::FreshDatabase files;
    TMain_DM dm;

    UpgradeDatabase() { dm.Connect(files.path()); }
    db::Connection& conn() { return dm.IBDatabase1; }

    void exec(const QString& sql)
    {
        // Each statement is committed at once, because Firebird carries out structure changes at
        // commit and the upgrade has to find rows and columns in place.
        kovaro::test::execSql(conn(), sql);
        conn().commitRetaining();
    }
    // The fallback is a number that no test expects, so a query without a result cannot pass for a
    // count of 0.
    int64_t num(const QString& sql) { return queryInt(conn(), sql, -999); }

    /// Turns it into a database of an earlier release.
    void makeOlder()
    {
        const auto r = db::ScriptRunner::run(conn(), readFile(fixture(QStringLiteral("older_schema.sql"))));
        ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    }
};

/// Everything of the structure that an upgrade could get wrong: every column with its type, size,
/// nullability, default and domain, the named constraints and indexes, procedures and generators.
QStringList structure(db::Connection& c)
{
    QStringList out;
    // Nullability and default may sit on the column or on its domain, so the column's own value is
    // taken first and the domain's after it. Views and tables of the system are left out by the
    // system flag.
    db::Query q(c, QStringLiteral(
                       "select r.rdb$relation_name, r.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, "
                       "f.rdb$character_length, f.rdb$field_length, f.rdb$field_scale, f.rdb$field_precision, "
                       "coalesce(r.rdb$null_flag, f.rdb$null_flag, 0), "
                       "coalesce(r.rdb$default_source, f.rdb$default_source), f.rdb$character_set_id, "
                       "r.rdb$field_source "
                       "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                       "join rdb$relations t on t.rdb$relation_name = r.rdb$relation_name "
                       "where coalesce(t.rdb$system_flag, 0) = 0"));
    for (q.exec(); q.next();) {
        QStringList parts;
        // The first eleven values go in as upper case, so a default written in other letters does
        // not count as a difference. The twelfth, the domain, is handled apart.
        for (int i = 0; i < 11; ++i)
            parts << db::toString(q.value(i)).trimmed().toUpper();
        // Firebird numbers the domains of plainly typed columns itself, and two databases of equal
        // structure may get different numbers. Such a name, say RDB$57, becomes "-", while a named
        // domain like T_YESNO stays in the line.
        const QString domain = db::toString(q.value(11)).trimmed();
        parts << (domain.startsWith(QStringLiteral("RDB$")) ? QStringLiteral("-") : domain);
        out << QStringLiteral("column ") + parts.join(u' ');
    }
    // NOT NULL constraints are skipped because the column lines already hold that fact. Indexes
    // named RDB$ by the system are skipped as their numbers may differ. An index gives one line
    // for each of its columns; procedures and generators are compared by name alone, so a changed
    // procedure body does not show.
    for (const QString& line :
         queryColumn(c, QStringLiteral("select 'constraint ' || trim(rdb$relation_name) || ' ' || "
                                       "trim(rdb$constraint_name) || ' ' || trim(rdb$constraint_type) from "
                                       "rdb$relation_constraints where rdb$constraint_type <> 'NOT NULL'")) +
             queryColumn(c, QStringLiteral("select 'index ' || trim(i.rdb$relation_name) || ' ' || "
                                           "trim(i.rdb$index_name) || ' ' || trim(s.rdb$field_name) from "
                                           "rdb$indices i join rdb$index_segments s on s.rdb$index_name = "
                                           "i.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0 and "
                                           "i.rdb$index_name not starting 'RDB$'")) +
             queryColumn(c, QStringLiteral("select 'procedure ' || trim(rdb$procedure_name) from rdb$procedures "
                                           "where coalesce(rdb$system_flag, 0) = 0")) +
             queryColumn(c, QStringLiteral("select 'generator ' || trim(rdb$generator_name) from rdb$generators "
                                           "where coalesce(rdb$system_flag, 0) = 0")))
        out << line;
    // The catalogue returns rows in no fixed order, and sorting makes the dumps of two databases
    // comparable and the report of differences readable.
    out.sort();
    return out;
}

/// What `actual` has too much ("+") or lacks ("-") against `wanted`, one line each.
std::string differences(const QStringList& actual, const QStringList& wanted)
{
    // Equal structures give an empty text. A column whose type changed appears twice, once with
    // "+" as it is and once with "-" as it should be.
    QStringList out;
    for (const QString& line : actual)
        if (!wanted.contains(line))
            out << QStringLiteral("+ ") + line;
    for (const QString& line : wanted)
        if (!actual.contains(line))
            out << QStringLiteral("- ") + line;
    return out.join(u'\n').toStdString();
}

/// Every probe of the upgrades finds nothing to do.
void expectUpToDate(TMain_DM& dm)
{
    for (const char* table : {"OBJPORTAL_TEXTE", "SEVERTRAG", "SEVMIETEN", "SEVERTRAG_STD", "SEVSOLLGEST"})
        EXPECT_TRUE(dm.TableExists(QString::fromLatin1(table))) << table;
    for (const char* procedure : {"SEV_SOLLSTELLUNGEN", "SEV_ABRECHNUNG"})
        EXPECT_TRUE(dm.ProcedureExists(QString::fromLatin1(procedure))) << procedure;
    // Pairs of table and column. A column that a new upgrade step adds can be listed here to be
    // checked after upgrades and in new installations alike.
    const char* fields[][2] = {
        {"OBJPORTAL_TEXTE", "SYNC"}, {"STATUS", "WBZSONST1"},     {"BEWOHNER", "WBZSTATUS"},
        {"EIGENTUEMER", "WBZSTATUS"}, {"NACHWEIS", "IMWEB"},      {"TERMINE", "IMWEB"},
        {"OBJEKTE", "ENERGWW"},      {"OBJEKTE", "ENERGHEIZ"},    {"OBJEKTE", "GESKWNETTO"},
        {"NKDETAIL", "EAR"},         {"NKMASTER", "WEG_ZUF_GES_IST"}, {"NKMASTER", "WEG_ZUF_GES_SOLL"},
        {"NKMASTER", "WEG_ZUF_ANTEIL_FEHLBETRAG"}, {"NKMASTER", "ENTRL_ANTEIL"}, {"EIGENTUEMER", "IST_RL_POS"},
        {"EIGENTUEMER", "SOLL_RL_POS"}, {"RUECKPOS", "ZUF_SOLL"}};
    for (const auto& f : fields)
        EXPECT_TRUE(dm.FieldExists(QString::fromLatin1(f[0]), QString::fromLatin1(f[1]))) << f[0] << "." << f[1];
    // 8 is the catalogue's code for INTEGER, the type this column must no longer have.
    EXPECT_FALSE(dm.FieldTypeIs(QStringLiteral("NKMASTER"), QStringLiteral("HGNEUVZ"), 8));
    db::Connection& c = dm.IBDatabase1;
    // A changed default, a longer text and another domain cannot be seen from the column's
    // existence, so these last three are read from the catalogue directly.
    EXPECT_NE(db::toString(queryValue(c, QStringLiteral("select rdb$default_source from rdb$relation_fields where "
                                                        "rdb$relation_name='WZAEHLER' and rdb$field_name='ZUMRECH1'")))
                  .trimmed(),
              QStringLiteral("DEFAULT 0"));
    EXPECT_GE(queryInt(c, QStringLiteral("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f "
                                         "on f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = "
                                         "'VERWALTER' and r.rdb$field_name = 'WBZPW'")),
              128);
    EXPECT_NE(db::toString(queryValue(c, QStringLiteral("select rdb$field_source from rdb$relation_fields where "
                                                        "rdb$relation_name='OBJEKTE' and rdb$field_name='HEIZPARA9'")))
                  .trimmed(),
              QStringLiteral("T_YESNO"));
}

/// A copy of a fixture folder that a test may change.
QString copyFolder(const QTemporaryDir& target, const QString& source)
{
    // QFile::copy does not overwrite, so when two folders are copied into one target, a file name
    // that occurs in both keeps the first content.
    for (const QString& f : QDir(source).entryList(QDir::Files))
        QFile::copy(source + u'/' + f, target.path() + u'/' + f);
    // Ends with a slash; callers append file names without adding one.
    return target.path() + u'/';
}

} // namespace

class SchemaUpgradeTest : public kovaro::test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Removes the settings a previous test may have written. Without the file there is no
        // AKTSERVICE entry, which makes UpgradeSchemaB run every script.
        QFile::remove(iniPath(ini::KovaIni));
    }
    QTemporaryDir emptyFolder; // no shipped scripts or layouts
};

TEST_F(SchemaUpgradeTest, ProbesReadTheCatalogue)
{
    UpgradeDatabase d;
    EXPECT_TRUE(d.dm.TableExists(QStringLiteral("OBJEKTE")));
    EXPECT_FALSE(d.dm.TableExists(QStringLiteral("objekte"))); // names are compared as the catalogue stores them
    // System tables do not count as existing.
    EXPECT_FALSE(d.dm.TableExists(QStringLiteral("RDB$RELATIONS")));
    EXPECT_TRUE(d.dm.ProcedureExists(QStringLiteral("SEV_ABRECHNUNG")));
    EXPECT_FALSE(d.dm.ProcedureExists(QStringLiteral("SEV")));
    EXPECT_TRUE(d.dm.FieldExists(QStringLiteral("OBJEKTE"), QStringLiteral("BSONST")));
    // A quote inside a name has to be treated as part of the name and must not end the SQL text.
    EXPECT_FALSE(d.dm.FieldExists(QStringLiteral("OBJEKTE"), QStringLiteral("ONR'--")));
    EXPECT_FALSE(d.dm.FieldExists(QStringLiteral("KEINE_TABELLE"), QStringLiteral("ONR")));
    EXPECT_TRUE(d.dm.FieldTypeIs(QStringLiteral("SEVERTRAG"), QStringLiteral("ONR"), 8));
    EXPECT_FALSE(d.dm.FieldTypeIs(QStringLiteral("OBJEKTE"), QStringLiteral("ONR"), 8)); // SMALLINT is 7
    // A column that does not exist reports type 0, so a comparison with a real type code is false
    // for it.
    EXPECT_TRUE(d.dm.FieldTypeIs(QStringLiteral("OBJEKTE"), QStringLiteral("FEHLT"), 0));
}

// The full path from old to new: dump a current database as the goal, age a second one, fill it
// with rows in the old structure, upgrade it and compare both the structure and the rows.
TEST_F(SchemaUpgradeTest, OlderDatabaseIsBroughtToTheCurrentStructure)
{
    UpgradeDatabase current;
    const QStringList wanted = structure(current.conn());

    UpgradeDatabase d;
    d.makeOlder();
    ASSERT_FALSE(d.dm.FieldExists(QStringLiteral("OBJEKTE"), QStringLiteral("ENERGWW")));
    // Data written under the old structure.
    d.exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (1, 'Haus 1', 1)"));
    d.exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 1)"));
    // The meter row is not inserted here; it has to be there once the flat exists. The first
    // factor is the old default 0, which the upgrade turns into 1, and the second is a value of
    // its own that must survive.
    d.exec(QStringLiteral("UPDATE WZAEHLER SET ZUMRECH1 = 0, ZUMRECH2 = 0.5 WHERE ONR = 1 AND KNR = 100100"));
    d.exec(QStringLiteral("INSERT INTO VERWALTER (NR, WBZPW) VALUES (1, 'geheim')"));
    // Reserve position of house 1 (made with the house) with its accounts; 4400 was marked before.
    const int64_t pos = d.num(QStringLiteral("SELECT NR FROM RUECKPOS WHERE ONR = 1"));
    // The position names three accounts itself, and a fourth, 1250, belongs to it through
    // RUECKBKT. The upgrade has to mark all four with the position's number.
    d.exec(QStringLiteral("UPDATE RUECKPOS SET KZUF = 30000, KENTN = 30010, KNRP = 840 WHERE NR = %1").arg(pos));
    for (int knr : {30000, 30010, 840, 4400})
        d.exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, %1, 'Konto', 1)").arg(knr));
    d.exec(QStringLiteral("INSERT INTO RUECKBKT (NR, ONR, RUECKPOS, KNR, BEZ) VALUES (77, 1, %1, 1250, 'Festgeld')")
               .arg(pos));
    // Clears the mark in case the insert before has set it, so the one expected below can only
    // come from the upgrade.
    d.exec(QStringLiteral("UPDATE KONTEN SET RLPOS = NULL WHERE ONR = 1 AND KNR = 1250"));
    // This account belongs to no position, so its mark is stale and has to disappear, as does the
    // one in STAMMKTO.
    d.exec(QStringLiteral("UPDATE KONTEN SET RLPOS = 5 WHERE ONR = 1 AND KNR = 4400"));
    d.exec(QStringLiteral("INSERT INTO STAMMKTO (ONR, KNR, RLPOS) VALUES (1, 4400, 3)"));

    // The same order as in the other tests: structure and data first, then the shipped scripts,
    // which may use the new columns.
    d.dm.UpgradeSchemaA();
    d.dm.UpgradeSchemaB(emptyFolder.path());
    EXPECT_TRUE(d.dm.TableExists(QStringLiteral("SEVERTRAG"))); // the letting tables come with the structure
    EXPECT_TRUE(d.dm.CreateSevTables(true));

    // Compared as text, so a failure prints the lines that are too many or missing.
    EXPECT_EQ(differences(structure(d.conn()), wanted), "");
    expectUpToDate(d.dm);
    EXPECT_TRUE(messages->messages().isEmpty());

    // What the upgrades set in the old rows.
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ENERGWW = 0 AND ENERGHEIZ = 0")),
              d.num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE")));
    // IS DISTINCT FROM also counts rows that are NULL, which a plain <> would pass over.
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE WBZSTATUS IS DISTINCT FROM 0")), 0);
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM EIGENTUEMER WHERE WBZSTATUS IS DISTINCT FROM 0")), 0);
    EXPECT_EQ(d.num(QStringLiteral("SELECT ZUMRECH1 FROM WZAEHLER WHERE ONR = 1 AND KNR = 100100")), 1);
    EXPECT_EQ(db::toString(queryValue(d.conn(), QStringLiteral("SELECT ZUMRECH2 FROM WZAEHLER WHERE KNR = 100100"))),
              QStringLiteral("0.5000"));
    EXPECT_EQ(db::toString(queryValue(d.conn(), QStringLiteral("SELECT WBZPW FROM VERWALTER WHERE NR = 1"))),
              QStringLiteral("geheim"));
    // A missing mark is written as 0, so "4400:0" means that the 5 is gone. The order is by
    // number, which puts 840 first.
    EXPECT_EQ(queryColumn(d.conn(), QStringLiteral("SELECT KNR || ':' || COALESCE(RLPOS, 0) FROM KONTEN WHERE ONR = 1 "
                                                   "AND KNR IN (30000, 30010, 840, 4400, 1250) ORDER BY KNR")),
              (QStringList{QStringLiteral("840:%1").arg(pos), QStringLiteral("1250:%1").arg(pos), "4400:0",
                           QStringLiteral("30000:%1").arg(pos), QStringLiteral("30010:%1").arg(pos)}));
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE RLPOS IS NOT NULL")), 0);
    EXPECT_EQ(db::toString(queryValue(d.conn(), QStringLiteral("SELECT ABRTEXTNACH FROM SEVERTRAG_STD"))),
              QStringLiteral("Die Überweisung von Guthaben erfolgt zu den vertraglich festgelegten Bedingungen."));
}

// An upgrade must not repeat itself on a database that is already current. Each value set here is
// one that a repeated migration would overwrite, so finding it unchanged shows that the statement
// did not run.
TEST_F(SchemaUpgradeTest, CurrentDatabaseIsLeftAsItIs)
{
    UpgradeDatabase d;
    d.exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (1, 'Haus 1')"));
    d.exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 1)"));
    // Values the upgrades would set if they ran their statements.
    d.exec(QStringLiteral("UPDATE OBJEKTE SET ENERGHEIZ = NULL WHERE ONR = 1"));
    d.exec(QStringLiteral("UPDATE BEWOHNER SET WBZSTATUS = 5"));
    d.exec(QStringLiteral("UPDATE WZAEHLER SET ZUMRECH1 = 0 WHERE ONR = 1"));
    d.exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, RLPOS) VALUES (1, 4400, 'Konto', 1, 5)"));
    const QStringList before = structure(d.conn());

    d.dm.UpgradeSchemaA();
    d.dm.UpgradeSchemaB(emptyFolder.path());

    EXPECT_EQ(differences(structure(d.conn()), before), "");
    // The three values and the mark on 4400 are the ones the test for an older database sees
    // replaced by 0, 0, 1 and nothing.
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 1 AND ENERGHEIZ IS NULL")), 1);
    EXPECT_EQ(d.num(QStringLiteral("SELECT MIN(WBZSTATUS) FROM BEWOHNER")), 5);
    EXPECT_EQ(d.num(QStringLiteral("SELECT MAX(ZUMRECH1) FROM WZAEHLER WHERE ONR = 1")), 0);
    EXPECT_EQ(d.num(QStringLiteral("SELECT RLPOS FROM KONTEN WHERE ONR = 1 AND KNR = 4400")), 5);

    // The letting tables exist: asking for them again changes nothing and says nothing.
    EXPECT_TRUE(d.dm.CreateSevTables(true));
    EXPECT_TRUE(d.dm.CreateSevTables(false));
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(differences(structure(d.conn()), before), "");
}

TEST_F(SchemaUpgradeTest, ATableHalfWayToItsNewColumnsGetsTheRest)
{
    UpgradeDatabase current;
    const QStringList wanted = structure(current.conn());
    UpgradeDatabase d;
    d.makeOlder();
    // An archive that already has some portal columns: they are kept, the others added, PORTAL goes.
    d.exec(QStringLiteral("ALTER TABLE NACHWEIS ADD BEWEIG SMALLINT"));
    d.exec(QStringLiteral("ALTER TABLE NACHWEIS ADD PORTALSTATUS SMALLINT"));

    // Only the first part is called: it brings the complete structure by itself, and the second
    // has scripts and layouts to add.
    d.dm.UpgradeSchemaA();

    EXPECT_FALSE(d.dm.FieldExists(QStringLiteral("NACHWEIS"), QStringLiteral("PORTAL")));
    // This table had none of the new columns, so the same run covers both a started and an
    // untouched conversion.
    EXPECT_FALSE(d.dm.FieldExists(QStringLiteral("TERMINE"), QStringLiteral("PORTAL")));
    EXPECT_EQ(differences(structure(d.conn()), wanted), "");
}

// A migration is remembered by name in STRUKTURSTAND, not recognised by the state of the data. So
// it must not run again, even if the old default and old values return.
TEST_F(SchemaUpgradeTest, ADataMigrationRunsOnceAndIsRecorded)
{
    UpgradeDatabase d;
    d.makeOlder();
    d.exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (1, 'Haus 1')"));
    d.exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 1)"));
    const QString zumrech = QStringLiteral("SELECT ZUMRECH1 FROM WZAEHLER WHERE ONR = 1 AND KNR = 100100");
    d.exec(QStringLiteral("UPDATE WZAEHLER SET ZUMRECH1 = 0 WHERE ONR = 1"));

    d.dm.UpgradeSchemaA();
    EXPECT_EQ(d.num(zumrech), 1);
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM STRUKTURSTAND WHERE NAME = 'WZAEHLER.ZUMRECH 1' AND AUSGEFUEHRT "
                                   "IS NOT NULL")),
              1);

    // The old default comes back (a file copied in from an old installation's backup of this one):
    // the recorded step does not run again, even when the structure is looked at anew.
    d.exec(QStringLiteral("ALTER TABLE WZAEHLER ALTER ZUMRECH1 SET DEFAULT 0"));
    d.exec(QStringLiteral("UPDATE WZAEHLER SET ZUMRECH1 = 0 WHERE ONR = 1"));
    // A stamp other than the current one makes the next upgrade compare the structure again;
    // otherwise this run would prove nothing about the migration.
    d.exec(QStringLiteral("UPDATE STRUKTURSTAND SET STAND = 'alt' WHERE NAME = 'STRUKTUR'"));
    d.dm.UpgradeSchemaA();
    // The 0 is now the user's own value and stays, whereas the first run had turned it into 1. The
    // stamp itself is renewed all the same.
    EXPECT_EQ(d.num(zumrech), 0);
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM STRUKTURSTAND WHERE NAME = 'STRUKTUR' AND STAND = 'alt'")), 0);
}

// While someone else is connected, the upgrade changes nothing and tells the user what is pending.
// The same call goes through once the other connection is closed.
TEST_F(SchemaUpgradeTest, AChangeWaitsWhileAnotherWorkstationIsAttached)
{
    UpgradeDatabase d;
    // An index and a procedure are removed, so that the message has to name two kinds of missing
    // parts.
    d.exec(QStringLiteral("DROP INDEX IX_BUCHUNG_KNROP"));
    d.exec(QStringLiteral("DROP PROCEDURE BILANZ_SCHW"));
    d.exec(QStringLiteral("UPDATE STRUKTURSTAND SET STAND = 'alt' WHERE NAME = 'STRUKTUR'"));
    const QStringList before = structure(d.conn());
    // A second connection to the same files plays the other workstation and must stay open until
    // after the first upgrade.
    auto other = d.files.connectAgain();

    d.dm.UpgradeSchemaA();
    // Nothing may be applied in part: both pieces are still missing after the call.
    EXPECT_EQ(differences(structure(d.conn()), before), "");
    ASSERT_EQ(messages->texts().size(), 1);
    const QString text = messages->texts()[0];
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datenbank wird von anderen Arbeitsplätzen benutzt."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nIndex IX_BUCHUNG_KNROP"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nProzedur BILANZ_SCHW (neu)"))) << text.toStdString();

    // The first workstation that opens it alone applies the change.
    other->detach();
    messages->clear();
    d.dm.UpgradeSchemaA();
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_TRUE(d.dm.ProcedureExists(QStringLiteral("BILANZ_SCHW")));
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_BUCHUNG_KNROP'")), 1);
    // A further comparison finds nothing left to do, so the change was applied completely and
    // recorded.
    EXPECT_EQ(Strukturabgleich::bringUpToDate(d.conn(), Schema::Database::Main), Strukturabgleich::Result::UpToDate);
}

// A foreign key that the stored rows violate is left out and the rest goes on, without touching
// the rows.
TEST_F(SchemaUpgradeTest, AConstraintThatStoredRowsBreakDoesNotKeepTheDatabaseFromOpening)
{
    UpgradeDatabase d;
    d.exec(QStringLiteral("ALTER TABLE OBJEKTE DROP CONSTRAINT FK_OBJEKTE_VERWNR"));
    // There is no administrator 77, so the key cannot be created while this row stands. This
    // insert works only because the constraint was dropped first.
    d.exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (1, 'Haus 1', 77)"));
    const QString constraint =
        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'FK_OBJEKTE_VERWNR'");
    d.exec(QStringLiteral("UPDATE STRUKTURSTAND SET STAND = 'alt' WHERE NAME = 'STRUKTUR'"));

    d.dm.UpgradeSchemaA();
    EXPECT_EQ(d.num(constraint), 0);
    EXPECT_EQ(d.num(QStringLiteral("SELECT VERWNR FROM OBJEKTE WHERE ONR = 1")), 77);

    // Once the rows allow it, the next structure change adds it.
    d.exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (77, 'Verwalter')"));
    // Outdated once more, so that the next call looks at the structure again and retries the key.
    d.exec(QStringLiteral("UPDATE STRUKTURSTAND SET STAND = 'alt' WHERE NAME = 'STRUKTUR'"));
    d.dm.UpgradeSchemaA();
    EXPECT_EQ(d.num(constraint), 1);
}

// Unlike a constraint that does not fit, a data migration that fails has to stop the connection,
// since the program would otherwise work on half-converted rows.
TEST_F(SchemaUpgradeTest, AFailingDataMigrationFailsTheConnect)
{
    UpgradeDatabase d;
    d.makeOlder();
    d.exec(QStringLiteral("CREATE EXCEPTION E_GESPERRT 'Haus gesperrt'"));
    // The trigger fires for each updated row of OBJEKTE, so the test relies on the house that a
    // new database already holds and on a migration that updates this table.
    d.exec(QStringLiteral("CREATE TRIGGER OBJEKTE_GESPERRT FOR OBJEKTE BEFORE UPDATE AS BEGIN EXCEPTION "
                          "E_GESPERRT; END"));
    // The module's own connection is closed first; it would otherwise count as another workstation
    // and the change would be put off instead of tried.
    d.dm.Disconnect();

    TMain_DM dm;
    QString label;
    // 0 means that no connection was made. The text of the database's exception has to reach the
    // user in the one message.
    EXPECT_EQ(ConnectDatabase(dm, d.files.path(), &label), 0);
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("Haus gesperrt")));
    EXPECT_FALSE(label.isEmpty());
}

// Follows the list of finished scripts in SERVICENEU through four runs. The three MAHNTAGE columns
// serve as counters, so a script that runs twice, or not at all, shows in the numbers.
TEST_F(SchemaUpgradeTest, ServiceScriptsRunOnceEachUnlessAllAreAskedFor)
{
    UpgradeDatabase d;
    QTemporaryDir dir;
    const QString folder = copyFolder(dir, fixture(QStringLiteral("skripte")));
    // Puts the three counters into one text such as "1/1/99"; NULL counts as 0.
    auto counts = [&] {
        return queryColumn(d.conn(), QStringLiteral("SELECT COALESCE(MAHNTAGE1, 0) || '/' || COALESCE(MAHNTAGE2, 0) "
                                                    "|| '/' || COALESCE(MAHNTAGE3, 0) FROM STATUS"))
            .value(0);
    };
    const QString header = QStringLiteral("Folgende Listen wurden aktualisiert (aufgrund neuer Service-Datei oder "
                                          "Datenwiederherstellung):\n");
    // The old content "alt" must not survive the first run, in which all scripts are run and the
    // list is written anew.
    d.exec(QStringLiteral("UPDATE STATUS SET MAHNTAGE1 = 0, MAHNTAGE2 = 0, MAHNTAGE3 = 0, SERVICENEU = 'alt'"));

    // No AKTSERVICE yet: every script runs; "b" has no file, "d" fails after its first statement.
    d.dm.UpgradeSchemaB(folder);
    // The 99 comes from the script that fails later: its first statement stays, but the script is
    // neither listed as finished nor named in the message.
    EXPECT_EQ(counts(), QStringLiteral("1/1/99"));
    EXPECT_EQ(db::toString(queryValue(d.conn(), QStringLiteral("SELECT SERVICENEU FROM STATUS"))),
              QStringLiteral("a\r\nc"));
    EXPECT_EQ(messages->texts(), QStringList{header + QStringLiteral("\na\nc")});
    EXPECT_EQ(messages->messages()[0].title, QStringLiteral("Informationen"));
    // The default passed is true, so a missing entry would fail here: the run must have written
    // false itself.
    EXPECT_FALSE(IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("VOREINSTELLUNGEN"),
                                                         QStringLiteral("AKTSERVICE"), true));

    // Again: nothing new runs, nothing is shown.
    messages->clear();
    // Set back to 0 to show that the failing script is tried again, as it was never finished. The
    // first two counters stay at 1, because their scripts are on the list.
    d.exec(QStringLiteral("UPDATE STATUS SET MAHNTAGE3 = 0"));
    d.dm.UpgradeSchemaB(folder);
    EXPECT_EQ(counts(), QStringLiteral("1/1/99"));
    EXPECT_TRUE(messages->messages().isEmpty());

    // The open script arrives with a later version.
    QFile b(folder + QStringLiteral("b.sql"));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("UPDATE STATUS SET MAHNTAGE1 = MAHNTAGE1 + 10;\n");
    b.close();
    messages->clear();
    d.dm.UpgradeSchemaB(folder);
    EXPECT_EQ(counts(), QStringLiteral("11/1/99"));
    // A script that arrives late is added at the end of the list, not at its alphabetical place.
    EXPECT_EQ(db::toString(queryValue(d.conn(), QStringLiteral("SELECT SERVICENEU FROM STATUS"))),
              QStringLiteral("a\r\nc\r\nb"));
    EXPECT_EQ(messages->texts(), QStringList{header + QStringLiteral("\nb")});

    // AKTSERVICE asks for all of them again.
    IniFile(iniPath(ini::KovaIni)).WriteBool(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("AKTSERVICE"), true);
    d.dm.UpgradeSchemaB(folder);
    // From 11/1/99 all scripts run again: 11 + 1 + 10 = 22 and 1 + 1 = 2, while the third is set
    // to 99 anew.
    EXPECT_EQ(counts(), QStringLiteral("22/2/99"));
    // Asking for all of them rebuilds the list, so "b" now stands in its regular place.
    EXPECT_EQ(db::toString(queryValue(d.conn(), QStringLiteral("SELECT SERVICENEU FROM STATUS"))),
              QStringLiteral("a\r\nb\r\nc"));
}

// A shipped layout is stored if its number is new or if its file is newer than the stored date.
// The rows below are dated on both sides of the file time to cover each outcome.
TEST_F(SchemaUpgradeTest, LayoutsAreStoredWhenNewOrNewerAndOnlyWithAKind)
{
    UpgradeDatabase d;
    QTemporaryDir dir;
    const QString folder = copyFolder(dir, fixture(QStringLiteral("layouts")));
    // A fixed time, because copying the files gives them the current one and the stored date is
    // compared below.
    const QDateTime fileTime(QDate(2024, 5, 1), QTime(10, 30));
    for (const QString& f : QDir(folder).entryList(QDir::Files)) {
        QFile file(folder + f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(fileTime, QFileDevice::FileModificationTime));
    }
    db::Connection& r = d.dm.IBDatabaseBerichte;
    // Dated 2020 and so older than the file of 2024: this one is replaced.
    kovaro::test::execSql(r, QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, REPORT, DATUM) VALUES "
                                            "(52, 'TJournalDlg', 'Journal alt', 'alt', '2020-01-01')"));
    // Dated 2099 and so newer than the file: this one is the user's own and is kept, name
    // included.
    kovaro::test::execSql(r, QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, REPORT, DATUM) VALUES "
                                            "(53, 'TListenDlg', 'Liste eigen', 'eigen', '2099-01-01')"));
    kovaro::test::execSql(r, QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, REPORT, DATUM) VALUES "
                                            "(54, 'TAlt', 'Alt', 'alt', '2020-01-01')"));
    r.commitRetaining();

    d.dm.UpgradeSchemaB(folder);

    EXPECT_EQ(queryColumn(r, QStringLiteral("SELECT NR || ' ' || TYP || ' ' || NAME || ' ' || DATUM FROM QRREPORT "
                                            "ORDER BY NR")),
              (QStringList{"51 TKAuszugDlg Kontoauszug 2024-05-01", "52 TJournalDlg Journal neu 2024-05-01",
                           "53 TListenDlg Liste eigen 2099-01-01", "54 TAlt Alt 2020-01-01"}));
    EXPECT_EQ(db::toString(queryValue(r, QStringLiteral("SELECT REPORT FROM QRREPORT WHERE NR = 51"))),
              readFile(folder + QStringLiteral("51.qr2"))); // stored as it is, arrow included
    // Names only the new layout and the replaced one, each followed by two spaces.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Folgende Berichte wurden aktualisiert (aufgrund neuer "
                                                            "Service-Datei oder Datenwiederherstellung):\n\n"
                                                            "Kontoauszug  Journal neu  ")});

    messages->clear();
    // The stored dates now equal the file times, and an equal date does not count as newer.
    d.dm.UpgradeSchemaB(folder);
    EXPECT_TRUE(messages->messages().isEmpty());

    // New numbers for the users' own layouts start above the shipped ones.
    const int64_t first = d.dm.NextReportNr();
    EXPECT_GE(first, 1000);
    // Each call uses up a number, even if no layout is stored under it.
    EXPECT_EQ(d.dm.NextReportNr(), first + 1);
}

// A database made by Installation::create must not need any upgrade: scripts and layouts are
// already in, and the structure is recorded as current.
TEST_F(SchemaUpgradeTest, NewInstallationStartsUpToDate)
{
    QTemporaryDir home;
    QTemporaryDir dir;
    const QString folder = copyFolder(dir, fixture(QStringLiteral("skripte")));
    // Scripts and layouts go into one folder here, since create takes a single folder for both.
    copyFolder(dir, fixture(QStringLiteral("layouts")));
    Installation::create(home.path(), {}, folder);

    TMain_DM dm;
    dm.Connect(Installation::mainDatabasePath(home.path()));
    expectUpToDate(dm);
    EXPECT_EQ(db::toString(queryValue(dm.IBDatabase1, QStringLiteral("SELECT SERVICENEU FROM STATUS"))),
              QStringLiteral("a\r\nc"));
    EXPECT_EQ(queryColumn(dm.IBDatabaseBerichte, QStringLiteral("SELECT NR FROM QRREPORT ORDER BY NR")),
              (QStringList{"51", "52", "53"}));

    // The first start's upgrade finds nothing to do but the scripts a user asks for again.
    EXPECT_EQ(Strukturabgleich::bringUpToDate(dm.IBDatabase1, Schema::Database::Main), Strukturabgleich::Result::UpToDate);
    EXPECT_EQ(Strukturabgleich::bringUpToDate(dm.IBDatabaseBerichte, Schema::Database::Reports),
              Strukturabgleich::Result::UpToDate);
    const QStringList before = structure(dm.IBDatabase1);
    // Without this entry the upgrade would run all the scripts again and report it, as the
    // settings file was removed at the start.
    IniFile(iniPath(ini::KovaIni)).WriteBool(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("AKTSERVICE"), false);
    dm.UpgradeSchemaA();
    dm.UpgradeSchemaB(folder);
    EXPECT_EQ(differences(structure(dm.IBDatabase1), before), "");
    EXPECT_TRUE(messages->messages().isEmpty());
    dm.Disconnect();

    // The program's own shipped data installs as well.
    QTemporaryDir plain;
    // With no folder given, the data that ships with the program is used.
    Installation::create(plain.path());
    TMain_DM dm2;
    dm2.Connect(Installation::mainDatabasePath(plain.path()));
    expectUpToDate(dm2);
    // Every layout the program ships is stored, and nothing else below 1000.
    QStringList shipped;
    // The file names are sorted as text, the query sorts by number. Both give the same order only
    // while all numbers have equally many digits: as text, 51 would come after 500.
    for (const QString& file : QDir(ShippedUpdates::DefaultLayoutFolder).entryList({QStringLiteral("*.qr2")}, QDir::Files, QDir::Name))
        shipped << QFileInfo(file).baseName();
    EXPECT_TRUE(shipped.contains(QStringLiteral("500")));
    EXPECT_EQ(queryColumn(dm2.IBDatabaseBerichte, QStringLiteral("SELECT NR FROM QRREPORT WHERE NR < 1000 ORDER BY NR")),
              shipped);
}

// A run over valid data must delete nothing; the call itself also shows that the statements fit
// the current structure.
TEST_F(SchemaUpgradeTest, DeleteNullKeyRowsRunsOverEveryKey)
{
    UpgradeDatabase d;
    d.exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (1, 'Haus 1')"));
    const int64_t rows = d.num(QStringLiteral("SELECT COUNT(*) FROM KONTEN"));
    d.dm.DeleteNullKeyRows();
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM KONTEN")), rows);
    // The inserted house and the one that a new database brings along.
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE")), 2);
}

// Shares in HDBUCH point to a payment in ZTERMIN. The new foreign key can be created only when no
// share points to a missing payment, so the upgrade has to clear up such rows before it adds the
// key.
TEST_F(SchemaUpgradeTest, AnOlderPaymentSchedulerGetsTheSplitNumberAndTheSharesKeyAfterItsOrphanedShares)
{
    UpgradeDatabase d;
    d.makeOlder();
    ASSERT_FALSE(d.dm.FieldExists(QStringLiteral("ZTERMIN"), QStringLiteral("SPLITNR")));
    // The delete rule is part of the condition: a key without CASCADE would not count.
    const QString key = QStringLiteral("SELECT COUNT(*) FROM RDB$REF_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = "
                                       "'FK_HDBUCH_ZTERMIN_ZTNR' AND RDB$DELETE_RULE = 'CASCADE'");
    ASSERT_EQ(d.num(key), 0);
    d.exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, FAELLIG) VALUES (7, 1, 'Wartung', 80, '2026-04-01')"));
    d.exec(QStringLiteral("INSERT INTO HDBUCH (NR, ZTNR, ART, BETRAG) VALUES (70, 7, 4, 30)"));
    // Shares left behind by payments deleted before the key: one alone, one carried by its posting.
    d.exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG) "
                          "VALUES (900, 1, 1, 100000, 60000, '2026-04-01', '2026-04-01', 30)"));
    // Payment 8 does not exist. Share 71 has no posting and is deleted; share 72 belongs to
    // posting 900, so it stays and only loses its reference to the payment.
    d.exec(QStringLiteral("INSERT INTO HDBUCH (NR, ZTNR, ART, BETRAG) VALUES (71, 8, 4, 20)"));
    d.exec(QStringLiteral("INSERT INTO HDBUCH (NR, BNR, ZTNR, ART, BETRAG) VALUES (72, 900, 8, 4, 30)"));

    d.dm.UpgradeSchemaA();
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_TRUE(d.dm.FieldExists(QStringLiteral("ZTERMIN"), QStringLiteral("SPLITNR")));
    EXPECT_EQ(d.num(key), 1);
    // Payments from before the upgrade keep an empty split number.
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN WHERE ZTNR = 7 AND SPLITNR IS NULL")), 1);
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH WHERE NR = 71")), 0);
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH WHERE NR = 72 AND BNR = 900 AND ZTNR IS NULL")), 1);
    // A deleted payment takes its shares along.
    d.exec(QStringLiteral("DELETE FROM ZTERMIN WHERE ZTNR = 7"));
    // Share 70 belonged to payment 7 and was valid throughout; it goes now through the cascade,
    // not through the upgrade.
    EXPECT_EQ(d.num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH WHERE NR = 70")), 0);
}
