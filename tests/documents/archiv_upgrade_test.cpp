/*
 * Takes a new database back to an older archive structure, runs UpgradeSchemaA on it and checks
 * columns, folders and file contents afterwards. altesArchiv() does the step back and leaves one
 * record whose text DATEI holds all 256 byte values; spalte() reads the resulting column types
 * from Firebird's system tables. The two tests differ in whether records carry a KATEGORIE:
 * without one the default folder groups are created, with one the folders are made from the
 * categories.
 */
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

namespace kovaro::test {
namespace {

class ArchivUpgradeTest : public AppTest
{
protected:
    /// A database of an earlier version: no folder table, text DATEI, short BETREFF and DOKUMENT.
    static void altesArchiv(db::Connection& c)
    {
        // Commits after each statement, because Firebird carries out structure changes at commit
        // and the following statements already need the changed tables.
        auto exec = [&](const QString& sql) {
            execSql(c, sql);
            c.commitRetaining();
        };
        exec(QStringLiteral("DROP TABLE STRUKTURSTAND"));
        exec(QStringLiteral("DROP TABLE ARCHIV_TREE"));
        for (const char* t : {"NACHWEIS", "TERMINE"}) {
            const QString table = QLatin1String(t);
            exec(QStringLiteral("ALTER TABLE %1 DROP DATEI").arg(table));
            exec(QStringLiteral("ALTER TABLE %1 DROP BLOBFILE_TYPE").arg(table));
            // Firebird does not shorten a VARCHAR in place, so the column is dropped and added
            // again with the smaller length.
            exec(QStringLiteral("ALTER TABLE %1 DROP BETREFF").arg(table));
            exec(QStringLiteral("ALTER TABLE %1 ADD BETREFF VARCHAR(40) CHARACTER SET WIN1252").arg(table));
            exec(QStringLiteral("ALTER TABLE %1 DROP DOKUMENT").arg(table));
            exec(QStringLiteral("ALTER TABLE %1 ADD DOKUMENT VARCHAR(128) CHARACTER SET WIN1252").arg(table));
        }
        // The archive had a text DATEI in its place; the appointments had no folder column yet.
        exec(QStringLiteral("ALTER TABLE NACHWEIS ADD DATEI BLOB SUB_TYPE 1 SEGMENT SIZE 1 CHARACTER SET WIN1252"));
        // POSITION counts from 1, while the rdb$field_position read by spalte() counts from 0.
        // Allow for that when comparing this 17 with the 18 expected after the upgrade.
        exec(QStringLiteral("ALTER TABLE NACHWEIS ALTER COLUMN DATEI POSITION 17"));
        exec(QStringLiteral("ALTER TABLE TERMINE DROP ARCHIV_TREE_NR"));
        // The bytes take a detour through a binary column and a CAST, so that they get into the
        // text DATEI as they are. Bound as text they would be subject to character set conversion,
        // and WIN1252 does not define all 256 codes.
        exec(QStringLiteral("ALTER TABLE NACHWEIS ADD ROH BLOB SUB_TYPE 0"));
        db::Query q(c, QStringLiteral("insert into NACHWEIS (NR, BETREFF, ROH) values (1, 'alt', :ROH)"));
        q.bind("ROH", everyByte());
        q.exec();
        exec(QStringLiteral("UPDATE NACHWEIS SET DATEI = CAST(ROH AS BLOB SUB_TYPE 1 CHARACTER SET WIN1252)"));
        exec(QStringLiteral("ALTER TABLE NACHWEIS DROP ROH"));
    }

    // Includes the zero byte and the codes above 127, so that both a cut at the first zero and a
    // character conversion would show in the comparison.
    static QByteArray everyByte()
    {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
        return b;
    }

    // Returns "subtype@position@length", for example "0@18@0" for a binary blob at position 18,
    // which has no character length. A column that does not exist gives no row and so an empty
    // string, which the tests use to check for presence.
    static QString spalte(db::Connection& c, const char* table, const char* column)
    {
        return queryColumn(c, QStringLiteral("select coalesce(f.rdb$field_sub_type, 0) || '@' || r.rdb$field_position || '@' || "
                                             "coalesce(f.rdb$character_length, 0) from rdb$relation_fields r join rdb$fields f on "
                                             "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = '%1' and "
                                             "r.rdb$field_name = '%2'")
                                      .arg(QLatin1String(table), QLatin1String(column)))
            .join(u',');
    }
};

TEST_F(ArchivUpgradeTest, ArchiveWithoutCategoriesGetsTheDefaultGroupsAndBinaryFiles)
{
    // Declared before m, so that it is destroyed after it and the database files outlast the
    // connection.
    FreshDatabase files;
    TMain_DM m;
    m.Connect(files.path());
    db::Connection& c = m.IBDatabase1;
    // A new database holds the five groups.
    EXPECT_EQ(queryInt(c, QStringLiteral("select count(*) from ARCHIV_TREE where mod(NR, 10000) = 0")), 5);
    // The count above may have left a cached statement on ARCHIV_TREE. It is released first,
    // because Firebird refuses to drop a table that is in use.
    c.clearStatementCache();
    altesArchiv(c);
    m.UpgradeSchemaA();
    EXPECT_EQ(spalte(c, "NACHWEIS", "DATEI"), QStringLiteral("0@18@0"));
    EXPECT_EQ(spalte(c, "TERMINE", "DATEI").section(u'@', 0, 0), QStringLiteral("0"));
    EXPECT_FALSE(spalte(c, "TERMINE", "ARCHIV_TREE_NR").isEmpty());
    for (const char* t : {"NACHWEIS", "TERMINE"}) {
        EXPECT_EQ(spalte(c, t, "BETREFF").section(u'@', 2), QStringLiteral("80")) << t;
        EXPECT_EQ(spalte(c, t, "DOKUMENT").section(u'@', 2), QStringLiteral("255")) << t;
        EXPECT_FALSE(spalte(c, t, "BLOBFILE_TYPE").isEmpty()) << t;
    }
    const db::DbValue datei = queryValue(c, QStringLiteral("select DATEI from NACHWEIS where NR = 1"));
    ASSERT_TRUE(std::holds_alternative<QByteArray>(datei));
    EXPECT_EQ(std::get<QByteArray>(datei), everyByte());
    EXPECT_EQ(queryColumn(c, QStringLiteral("select NR || ' ' || BEZ from ARCHIV_TREE where mod(NR, 10000) = 0 order by NR")),
              (QStringList{"10000 Schriftverkehr", "20000 Verträge", "30000 Pläne", "40000 Buchhaltung", "50000 Abrechnungen"}));
    // The five groups plus 13 folders below them.
    EXPECT_EQ(queryInt(c, QStringLiteral("select count(*) from ARCHIV_TREE")), 18);
}

TEST_F(ArchivUpgradeTest, ArchiveWithCategoriesGetsItsFoldersAndRecordsMoved)
{
    FreshDatabase files;
    TMain_DM m;
    m.Connect(files.path());
    db::Connection& c = m.IBDatabase1;
    altesArchiv(c);
    // The trailing blank is intended: the folder must come out as "Verträge" and the record must
    // still find it.
    execSql(c, QStringLiteral("UPDATE NACHWEIS SET KATEGORIE = 'Verträge ' WHERE NR = 1"));
    execSql(c, QStringLiteral("INSERT INTO NACHWEIS (NR, KATEGORIE) VALUES (2, 'Briefe')"));
    execSql(c, QStringLiteral("INSERT INTO NACHWEIS (NR) VALUES (3)"));
    c.commitRetaining();
    m.UpgradeSchemaA();
    // Folders are numbered by category name and not by record: Briefe of record 2 gets 10001 and
    // Verträge of record 1 gets 10002. Record 3 has no category and ends up without a folder, read
    // here as 0.
    EXPECT_EQ(queryColumn(c, QStringLiteral("select NR || ' ' || BEZ || ' ' || ICON from ARCHIV_TREE order by NR")),
              (QStringList{"10000 Ordner 0", "10001 Briefe 1", "10002 Verträge 1"}));
    EXPECT_EQ(queryColumn(c, QStringLiteral("select NR || ' ' || coalesce(ARCHIV_TREE_NR, 0) from NACHWEIS order by NR")),
              (QStringList{"1 10002", "2 10001", "3 0"}));
}

} // namespace
} // namespace kovaro::test
