/*
 * Checks that UpgradeSchemaA turns the template columns DATEI and TEXT from text blobs into binary
 * ones without changing a byte. The tests first take a new database back to an older or
 * half-converted state by SQL, put a known byte pattern into it, run the upgrade and then read the
 * system tables and the rows again. The order matters: the pattern has to be stored before the
 * upgrade runs, and the earlier state is committed step by step so that the upgrade meets it as
 * finished structure.
 */
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

namespace kovaro::test {
namespace {

class TemplateUpgradeTest : public AppTest
{
};

QByteArray bytesOf(const db::DbValue& v)
{
    // get_if gives null when the variant holds another type. The fallback text can't equal the
    // test pattern, so a wrong type shows up as a failed comparison instead of an exception.
    const auto* b = std::get_if<QByteArray>(&v);
    return b ? *b : QByteArray("(not binary)");
}

QByteArray everyByte()
{
    QByteArray b;
    // Three rounds of 256 give 768 bytes. Zero bytes lie inside the data, so a copy that stops at
    // the first one would be noticed.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
    return b;
}

/// The column's blob sub type and its position (0-based).
QString columnKind(db::Connection& c, const char* table, const char* column)
{
    // Gives "1@6" for a text blob in the seventh column and "0@6" for a binary one there. The
    // names are compared as stored, so they must be passed in upper case; an unknown column gives
    // an empty string.
    return queryColumn(c, QStringLiteral("select f.rdb$field_sub_type || '@' || r.rdb$field_position from "
                                         "rdb$relation_fields r join rdb$fields f on f.rdb$field_name = "
                                         "r.rdb$field_source where r.rdb$relation_name = '%1' and r.rdb$field_name = '%2'")
                                  .arg(QLatin1String(table), QLatin1String(column)))
        .join(u',');
}

TEST_F(TemplateUpgradeTest, TextBlobsBecomeBinaryWithEveryByteKept)
{
    // Declared before the data module so that it is destroyed after it.
    FreshDatabase files;
    TMain_DM m;
    m.Connect(files.path());
    db::Connection& c = m.IBDatabase1;
    // Commits after each statement, because Firebird completes structure changes at commit and the
    // next statement already relies on them.
    auto exec = [&](const QString& sql) {
        execSql(c, sql);
        c.commitRetaining();
    };
    // A database of an earlier build: text blobs, no folders of templates, no e-mail templates.
    exec(QStringLiteral("DROP TABLE STRUKTURSTAND"));
    exec(QStringLiteral("DROP TABLE DOKUMENT_TREE"));
    exec(QStringLiteral("DROP TABLE EMAILVORLAGEN"));
    exec(QStringLiteral("DROP GENERATOR EMAILVORLAGEN_NR_GEN"));
    exec(QStringLiteral("ALTER TABLE DOKUMENTVORLAGEN DROP DATEI"));
    exec(QStringLiteral("ALTER TABLE DOKUMENTVORLAGEN ADD DATEI BLOB SUB_TYPE 1 SEGMENT SIZE 1 CHARACTER SET WIN1252"));
    exec(QStringLiteral("CREATE TABLE EMAILVORLAGEN (NR INTEGER NOT NULL PRIMARY KEY, BETREFF VARCHAR(255), TEXT BLOB "
                        "SUB_TYPE 1 SEGMENT SIZE 1 CHARACTER SET WIN1252, ART SMALLINT, NAME VARCHAR(255))"));
    // The old program's bytes, every value, put in as it did: unchanged into the text blob.
    exec(QStringLiteral("ALTER TABLE DOKUMENTVORLAGEN ADD ROH BLOB SUB_TYPE 0"));
    exec(QStringLiteral("ALTER TABLE EMAILVORLAGEN ADD ROH BLOB SUB_TYPE 0"));
    for (const char* table : {"DOKUMENTVORLAGEN", "EMAILVORLAGEN"}) {
        db::Query q(c, QStringLiteral("insert into %1 (NR, ROH) values (1, :ROH)").arg(QLatin1String(table)));
        q.bind("ROH", everyByte());
        q.exec();
    }
    // Windows-1252 leaves some byte values, such as 0x81, without a character. A conversion that
    // goes through characters could lose them, which is why the pattern holds these too.
    exec(QStringLiteral("UPDATE DOKUMENTVORLAGEN SET DATEI = CAST(ROH AS BLOB SUB_TYPE 1 CHARACTER SET WIN1252)"));
    exec(QStringLiteral("UPDATE EMAILVORLAGEN SET TEXT = CAST(ROH AS BLOB SUB_TYPE 1 CHARACTER SET WIN1252)"));
    exec(QStringLiteral("ALTER TABLE DOKUMENTVORLAGEN DROP ROH"));
    exec(QStringLiteral("ALTER TABLE EMAILVORLAGEN DROP ROH"));
    // Proves the starting point; with a column that is binary already, the checks below would pass
    // without any conversion.
    ASSERT_EQ(columnKind(c, "DOKUMENTVORLAGEN", "DATEI"), QStringLiteral("1@6"));

    m.UpgradeSchemaA();
    EXPECT_EQ(columnKind(c, "DOKUMENTVORLAGEN", "DATEI"), QStringLiteral("0@6"));
    // TEXT lies before ART and NAME, so the converted column must return to position 2 and not
    // stay at the end of the table.
    EXPECT_EQ(columnKind(c, "EMAILVORLAGEN", "TEXT"), QStringLiteral("0@2"));
    EXPECT_EQ(bytesOf(queryValue(c, QStringLiteral("select DATEI from DOKUMENTVORLAGEN where NR = 1"))), everyByte());
    EXPECT_EQ(bytesOf(queryValue(c, QStringLiteral("select TEXT from EMAILVORLAGEN where NR = 1"))), everyByte());
    EXPECT_EQ(queryColumn(c, QStringLiteral("select NR || ' ' || BEZ || ' ' || ICON from DOKUMENT_TREE order by NR")),
              (QStringList{"10000 Schriftverkehr 0", "10001 Briefe 1", "10002 Mahnungen 1", "20000 Verträge 1",
                           "20001 Mietvertrag 1", "20002 Arbeitsvertrag 1", "20003 Verwaltervertrag 1",
                           "30000 Sonstiges 1", "30001 Abmahnung 1", "30002 Kündigung 1", "30003 Hausordnung 1",
                           "30004 Einladung 1", "30005 Mieterhöhung 1", "30006 Wohnungsübergabe 1"}));
    // gen_id steps first and then returns, so 1 means the generator was created again and stood at
    // 0.
    EXPECT_EQ(queryInt(c, QStringLiteral("select gen_id(EMAILVORLAGEN_NR_GEN, 1) from rdb$database")), 1);

    // A second run finds nothing to do and keeps the rows.
    exec(QStringLiteral("DELETE FROM DOKUMENT_TREE WHERE NR = 30006"));
    m.UpgradeSchemaA();
    // The upgrade created 14 folders and one was deleted. A second filling would bring the count
    // back to 14.
    EXPECT_EQ(queryInt(c, QStringLiteral("select count(*) from DOKUMENT_TREE")), 13);
    EXPECT_EQ(bytesOf(queryValue(c, QStringLiteral("select DATEI from DOKUMENTVORLAGEN where NR = 1"))), everyByte());
}

TEST_F(TemplateUpgradeTest, BrokenOffConversionIsFinished)
{
    FreshDatabase files;
    TMain_DM m;
    m.Connect(files.path());
    db::Connection& c = m.IBDatabase1;
    auto exec = [&](const QString& sql) {
        execSql(c, sql);
        c.commitRetaining();
    };
    // The old column is gone, the binary one not renamed yet.
    exec(QStringLiteral("DROP TABLE STRUKTURSTAND"));
    // Renaming keeps the position, so the finished column is expected at 6 again.
    exec(QStringLiteral("ALTER TABLE DOKUMENTVORLAGEN ALTER COLUMN DATEI TO DATEI_BIN"));
    db::Query q(c, QStringLiteral("insert into DOKUMENTVORLAGEN (NR, DATEI_BIN) values (1, :B)"));
    q.bind("B", everyByte());
    q.exec();
    c.commitRetaining();
    m.UpgradeSchemaA();
    EXPECT_EQ(columnKind(c, "DOKUMENTVORLAGEN", "DATEI"), QStringLiteral("0@6"));
    EXPECT_EQ(bytesOf(queryValue(c, QStringLiteral("select DATEI from DOKUMENTVORLAGEN where NR = 1"))), everyByte());
}

} // namespace
} // namespace kovaro::test
