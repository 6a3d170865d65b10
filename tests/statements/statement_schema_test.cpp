// A database with the short statement tables of older releases is brought to the tables of a new one.
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Checks that a database with cut-down statement tables has, after UpgradeSchemaA, the same
// catalogue as a fresh one. The expected state is not written out: katalog reads it from a fresh
// database, then reads the second one, cut back by hand and upgraded, and the two lists are
// compared line by line. These names steer both the filter in katalog and the dropping of the
// tables, but the index query there repeats them as text, so a new table has to go into both.
const QStringList kTabellen{"NKMASTER", "NKDETAIL", "ABRANTEILE", "NKANPASS", "NKGUTNA", "USTSAETZE", "HDDETAIL", "HDBESCH"};

/// The statement tables as the catalogue has them: every column with its type, size, scale,
/// nullability, default and character set, the indexes and the generators.
QStringList katalog(db::Connection& c)
{
    QStringList out;
    db::Query q(c, QStringLiteral(
                       "select r.rdb$relation_name, r.rdb$field_name, f.rdb$field_type, f.rdb$character_length, "
                       "f.rdb$field_scale, f.rdb$field_precision, coalesce(r.rdb$null_flag, f.rdb$null_flag, 0), "
                       "coalesce(r.rdb$default_source, f.rdb$default_source), f.rdb$character_set_id "
                       "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source"));
    for (q.exec(); q.next();) {
        // System names come padded with blanks, so without trimming no name would match the list.
        const QString tabelle = db::toString(q.value(0)).trimmed();
        if (!kTabellen.contains(tabelle))
            continue;
        QStringList teile;
        // Covers the nine columns of the select; a column added there needs this limit raised, or
        // it is not compared.
        for (int i = 0; i < 9; ++i)
            teile << db::toString(q.value(i)).trimmed();
        out << teile.join(u' ');
    }
    out << queryColumn(c, QStringLiteral("select rdb$relation_name || ' ' || rdb$index_name from rdb$indices where "
                                         "rdb$relation_name in ('NKMASTER', 'NKDETAIL', 'ABRANTEILE', 'NKANPASS', "
                                         "'NKGUTNA', 'USTSAETZE', 'HDDETAIL', 'HDBESCH')"));
    out << queryColumn(c, QStringLiteral("select rdb$generator_name from rdb$generators where rdb$generator_name in "
                                         "('NKDETAIL_NR_GEN', 'HDDETAIL_NR_GEN')"));
    // Neither query orders its rows, and the check after the second upgrade compares the lists as
    // a whole, order included.
    out.sort();
    return out;
}

class StatementSchemaTest : public AppTest
{
};

TEST_F(StatementSchemaTest, ShortStatementTablesAreCompletedByTheUpgrade)
{
    FreshDatabase neu;
    TMain_DM neuDm;
    neuDm.Connect(neu.path());
    const QStringList gewollt = katalog(neuDm.IBDatabase1);
    // If the filter let nothing through, both lists would be empty and the comparison below would
    // pass without showing anything.
    ASSERT_GT(gewollt.size(), 200);

    FreshDatabase alt;
    TMain_DM dm;
    dm.Connect(alt.path());
    db::Connection& c = dm.IBDatabase1;
    // The lists' procedures read the statement tables and came after them.
    for (const char* p : {"ABRECHNUNGS_SALDENLISTE", "WEG_SAMMELLIST"})
        c.executeImmediate(QStringLiteral("DROP PROCEDURE ") + QString::fromLatin1(p));
    c.commitRetaining();
    for (const QString& t : kTabellen)
        c.executeImmediate(QStringLiteral("DROP TABLE ") + t);
    c.executeImmediate(QStringLiteral("DROP GENERATOR NKDETAIL_NR_GEN"));
    c.executeImmediate(QStringLiteral("DROP GENERATOR HDDETAIL_NR_GEN"));
    c.executeImmediate(QStringLiteral("DROP TABLE STRUKTURSTAND"));
    c.commitRetaining();
    // Of the eight tables two come back in a short form and six stay away, so the upgrade has both
    // columns to add and whole tables to make.
    c.executeImmediate(QStringLiteral(
        "CREATE TABLE NKMASTER (ONR INTEGER NOT NULL, KNR INTEGER NOT NULL, HGNEUVZ NUMERIC(15,2), "
        "WEG_ZUF_GES_IST NUMERIC(15,2), WEG_ZUF_GES_SOLL NUMERIC(15,2), WEG_ZUF_ANTEIL_FEHLBETRAG NUMERIC(15,2), "
        "ENTRL_ANTEIL NUMERIC(15,2), ENTRL_ANTEIL_UST NUMERIC(15,2), CONSTRAINT PK_NKMASTER PRIMARY KEY (ONR, KNR))"));
    c.executeImmediate(QStringLiteral(
        "CREATE TABLE NKDETAIL (NR INTEGER NOT NULL, EAR SMALLINT, CONSTRAINT PK_NKDETAIL PRIMARY KEY (NR))"));
    c.commitRetaining();
    execSql(c, QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, HGNEUVZ) VALUES (1, 100100, 12.5)"));
    c.commitRetaining();

    dm.UpgradeSchemaA();

    const QStringList ist = katalog(c);
    // A column whose type differs lands in both lists, once as wanted and once as found. Its
    // position in the table is not part of the line, so appended columns make no difference.
    QStringList fehlt, zuviel;
    for (const QString& z : gewollt)
        if (!ist.contains(z))
            fehlt << z;
    for (const QString& z : ist)
        if (!gewollt.contains(z))
            zuviel << z;
    EXPECT_EQ(fehlt.join(u'\n').toStdString(), "");
    EXPECT_EQ(zuviel.join(u'\n').toStdString(), "");
    EXPECT_EQ(db::toString(queryValue(c, QStringLiteral("SELECT HGNEUVZ FROM NKMASTER WHERE KNR = 100100"))),
              QStringLiteral("12.50"));

    // A second upgrade finds nothing to do.
    dm.UpgradeSchemaA();
    EXPECT_EQ(katalog(c), ist);
}

TEST_F(StatementSchemaTest, AMissingPrepaymentProcedureIsMadeByTheUpgrade)
{
    FreshDatabase alt;
    TMain_DM dm;
    dm.Connect(alt.path());
    db::Connection& c = dm.IBDatabase1;
    c.executeImmediate(QStringLiteral("DROP PROCEDURE ABRECHNUNG_VZ"));
    c.executeImmediate(QStringLiteral("DROP TABLE STRUKTURSTAND"));
    c.commitRetaining();
    // Without this check the test could pass with the old procedure still in place and an upgrade
    // that did nothing.
    ASSERT_FALSE(dm.ProcedureExists(QStringLiteral("ABRECHNUNG_VZ")));
    dm.UpgradeSchemaA();
    EXPECT_EQ(db::toString(queryValue(c, QStringLiteral("SELECT HAUSGVZ FROM ABRECHNUNG_VZ(1, 200100, '2026-01-01', "
                                                        "'2026-12-31', 'J')"))),
              QStringLiteral("0.00"));
}

} // namespace
} // namespace kovaro::test
