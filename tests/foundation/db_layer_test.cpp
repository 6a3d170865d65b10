/*
 * Runs the database layer against a real test database: values are bound to statements, stored,
 * read back and compared, and whatever does not fit must raise DbError. The fixture creates its
 * tables, trigger, generator and procedure once through ScriptRunner, and the tests then share
 * that schema and the connection from conn(). Each test keeps to its own IDs, which matters
 * because T_TYPES has a primary key and its trigger also writes to T_LOG. Several tests bind the
 * same data by name and through parameter handles, since both ways must store the same rows. The
 * Decimal test at the end needs no database.
 */
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "support/test_database.h"

using namespace kovaro::db;
using kovaro::test::DatabaseTest;

class DbLayerTest : public DatabaseTest
{
protected:
    // The base class has to run first, because conn() is used right after it. The script doubles
    // as a test of the splitter: the trigger body has semicolons in a comment and in a string, and
    // SET TERM changes the terminator around it.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        const auto r = ScriptRunner::run(conn(), QStringLiteral(R"(
CREATE TABLE T_TYPES (
  ID INTEGER NOT NULL PRIMARY KEY,
  BETRAG NUMERIC(18,2),
  SATZ NUMERIC(9,4),
  GROSS NUMERIC(18,2),
  TXT VARCHAR(60) CHARACTER SET WIN1252,
  FIX CHAR(5) CHARACTER SET WIN1252,
  DAT DATE,
  TS TIMESTAMP,
  MEMO BLOB SUB_TYPE 1 CHARACTER SET WIN1252,
  BIN BLOB SUB_TYPE 0,
  DBL DOUBLE PRECISION,
  KLEIN SMALLINT
);
CREATE GENERATOR T_TYPES_GEN;
CREATE TABLE T_LOG (ID INTEGER, TXT VARCHAR(40) CHARACTER SET WIN1252);
SET TERM ^ ;
CREATE TRIGGER T_TYPES_AI FOR T_TYPES AFTER INSERT AS
  DECLARE VARIABLE X INTEGER;
BEGIN
  X = NEW.ID * 2; -- a comment with ; inside
  INSERT INTO T_LOG (ID, TXT) VALUES (:X, 'neu; '';x');
END^
CREATE PROCEDURE P_DOUBLE (A INTEGER) RETURNS (B INTEGER) AS
BEGIN
  B = A * 2;
  SUSPEND;
END^
SET TERM ; ^
)"));
        ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
        // Ends the transaction that created the tables, so that the second connections opened by
        // later tests can see them too.
        conn().commit();
    }

    /// Binds a value through a handle in its own C++ type, as a caller with typed values does.
    static void bindTyped(Query& q, Query::Param p, const DbValue& v)
    {
        // The visitor hands bind() the concrete type held in the variant, so the typed handle
        // overloads are exercised and not one taking a DbValue. The empty alternative stands for
        // null and has to go through bindNull.
        std::visit(
            [&](const auto& x) {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
                    q.bindNull(p);
                else
                    q.bind(p, x);
            },
            v);
    }

    static int64_t count(Connection& c, const QString& sql)
    {
        // The statement must yield a row, as an aggregate such as COUNT(*) does; the result of
        // execFirst() is not looked at.
        Query q(c, sql);
        q.execFirst();
        return toInt(q.value(0));
    }
};

TEST_F(DbLayerTest, TypesRoundTripExactly)
{
    const QString text = QStringLiteral("Müller & Söhne – 12 € „Grüße“ ß");
    // The leading bytes include zeros, so a copy that stopped at a terminator would be noticed.
    // With 70006 bytes the value is also longer than a 16-bit length can express (65535).
    const QByteArray bin = QByteArray::fromHex("00ff10207f80") + QByteArray(70000, 'x');
    QString longMemo;
    // The memo grows to more than 150000 characters, far beyond what fits in one 16-bit length.
    for (int i = 0; i < 5000; ++i)
        longMemo += QStringLiteral("Zeile %1 mit Umlauten äöü und €\n").arg(i);

    Query ins(conn(), QStringLiteral("INSERT INTO T_TYPES (ID, BETRAG, SATZ, GROSS, TXT, FIX, DAT, TS, MEMO, BIN, DBL, KLEIN) "
                                     "VALUES (:ID, :BETRAG, :SATZ, :GROSS, :TXT, :FIX, :DAT, :TS, :MEMO, :BIN, :DBL, :KLEIN)"));
    // GROSS gets the largest value with 18 digits, which a detour through double would round. FIX
    // is shorter than its CHAR(5) and must come back without the padding.
    ins.bind("ID", 1)
        .bind("BETRAG", Decimal::fromString("-1234.56"))
        .bind("SATZ", Decimal::fromString("19.0001"))
        .bind("GROSS", Decimal{999999999999999999LL, 2})
        .bind("TXT", text)
        .bind("FIX", QStringLiteral("ab"))
        .bind("DAT", QDate(1999, 12, 31))
        .bind("TS", QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58, 123)))
        .bind("MEMO", longMemo)
        .bind("BIN", bin)
        .bind("DBL", 0.1)
        .bind("KLEIN", -7);
    ins.exec();
    EXPECT_EQ(ins.rowsAffected(), 1);

    Query sel(conn(), QStringLiteral("SELECT * FROM T_TYPES WHERE ID = :ID"));
    sel.bind("ID", 1);
    ASSERT_TRUE(sel.execFirst());
    EXPECT_EQ(sel.asDecimal("BETRAG").toString(), QStringLiteral("-1234.56"));
    EXPECT_EQ(sel.asDecimal("SATZ").toString(), QStringLiteral("19.0001"));
    EXPECT_EQ(sel.asDecimal("GROSS").units, 999999999999999999LL);
    EXPECT_EQ(sel.asString("TXT"), text);
    EXPECT_EQ(sel.asString("FIX"), QStringLiteral("ab"));
    EXPECT_EQ(sel.asDate("DAT"), QDate(1999, 12, 31));
    EXPECT_EQ(sel.asDateTime("TS"), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58, 123)));
    EXPECT_EQ(sel.asString("MEMO"), longMemo);
    EXPECT_EQ(sel.asBytes("BIN"), bin);
    EXPECT_EQ(sel.asDouble("DBL"), 0.1);
    EXPECT_EQ(sel.asInt("KLEIN"), -7);
    // ID is the primary key, so one row is all there can be.
    EXPECT_FALSE(sel.next());

    // Nulls both ways, and the same prepared statement reused with other types' lengths.
    ins.clearBindings();
    ins.bind("ID", 2).bind("TXT", QStringLiteral("kurz"));
    ins.exec();
    sel.bind("ID", 2);
    ASSERT_TRUE(sel.execFirst());
    EXPECT_TRUE(sel.isNull("BETRAG"));
    EXPECT_TRUE(sel.isNull("MEMO"));
    EXPECT_EQ(sel.asString("TXT"), QStringLiteral("kurz"));

    // Values that do not fit the parameter's own type, or come with another scale, are the engine's
    // to convert or refuse.
    ins.clearBindings();
    ins.bind("ID", 3).bind("SATZ", Decimal::fromString("7.5")).bind("KLEIN", 32767);
    ins.exec();
    sel.bind("ID", 3);
    ASSERT_TRUE(sel.execFirst());
    EXPECT_EQ(sel.asDecimal("SATZ").toString(), QStringLiteral("7.5000"));
    EXPECT_EQ(sel.asInt("KLEIN"), 32767);
    ins.clearBindings();
    // 40000 is above the SMALLINT limit of 32767.
    ins.bind("ID", 4).bind("KLEIN", 40000);
    EXPECT_THROW(ins.exec(), DbError);
    ins.clearBindings();
    // 3000000000 does not fit the INTEGER column, whose limit is 2147483647; it must be refused,
    // not wrapped to a negative ID.
    ins.bind("ID", int64_t(3000000000));
    EXPECT_THROW(ins.exec(), DbError);

    // Text stored in WIN1252 is what the database sees: the € is one byte there.
    Query len(conn(), QStringLiteral("SELECT OCTET_LENGTH(CAST(TXT AS VARCHAR(60) CHARACTER SET WIN1252)) FROM T_TYPES WHERE ID = 1"));
    ASSERT_TRUE(len.execFirst());
    // The text has only characters that WIN1252 knows, so the number of bytes equals the number of
    // characters. In UTF-8 the umlauts, dashes and quotes would take two or three bytes each.
    EXPECT_EQ(toInt(len.value(0)), text.size());
}

TEST_F(DbLayerTest, NumbersArriveWhateverWidthAndScaleTheyComeIn)
{
    // One prepared statement, its values alternating between the parameters' own widths and
    // scales and others: each row reads back as bound, and what cannot fit is refused.
    struct Case
    {
        const char* name;
        DbValue klein, satz, betrag;
        const char* expected; ///< KLEIN|SATZ|BETRAG as read back; empty: refused
    };
    // A Decimal holds units and scale, so {-12345678, 4} is -1234.5678. {123456, 4} is 12.3456 and
    // is rounded to 12.35 in the two-digit column. {9999999999, 4} needs more than the 32 bits
    // behind NUMERIC(9,4). The last case shows that a refused row leaves the statement usable.
    const Case cases[] = {
        {"own widths and scales", int64_t(-32768), Decimal{-12345678, 4}, Decimal{12, 2}, "-32768|-1234.5678|0.12"},
        {"whole numbers into scaled columns", int64_t(32767), int64_t(5), int64_t(-3), "32767|5.0000|-3.00"},
        {"other scales", int64_t(0), Decimal{15, 1}, Decimal{123456, 4}, "0|1.5000|12.35"},
        {"too wide for the small column", int64_t(32768), {}, {}, ""},
        {"too wide for the scaled column", int64_t(1), Decimal{9999999999LL, 4}, {}, ""},
        {"own widths again after a refusal", int64_t(-1), Decimal{1, 4}, Decimal{-1, 2}, "-1|0.0001|-0.01"},
    };
    // Bound by name, and through handles that write straight into the message while the types hold.
    for (const bool handles : {false, true}) {
        Query ins(conn(), QStringLiteral("INSERT INTO T_TYPES (ID, KLEIN, SATZ, BETRAG) VALUES (:ID, :KLEIN, :SATZ, :BETRAG)"));
        // The engine itself turns the numbers into text here, so the comparison does not depend on
        // how the layer reads numbers.
        Query sel(conn(), QStringLiteral("SELECT KLEIN || '|' || SATZ || '|' || BETRAG AS R FROM T_TYPES WHERE ID = :ID"));
        // The two passes use separate ID ranges, 101 to 106 and 151 to 156, because their rows
        // would otherwise clash on the primary key.
        int id = handles ? 150 : 100;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (handles ? ", handles" : ", names"));
            ++id;
            if (handles) {
                ins.bind(ins.param("ID"), id);
                bindTyped(ins, ins.param("KLEIN"), c.klein);
                bindTyped(ins, ins.param("SATZ"), c.satz);
                bindTyped(ins, ins.param("BETRAG"), c.betrag);
            } else {
                ins.bind("ID", id).bind("KLEIN", c.klein).bind("SATZ", c.satz).bind("BETRAG", c.betrag);
            }
            if (!*c.expected) {
                // The ID of a refused row stays unused, since the counter has already moved on.
                EXPECT_THROW(ins.exec(), DbError);
                continue;
            }
            ins.exec();
            sel.bind("ID", id);
            ASSERT_TRUE(sel.execFirst());
            EXPECT_EQ(sel.asString(QStringLiteral("R")), QString::fromLatin1(c.expected));
            sel.close();
        }
    }
}

TEST_F(DbLayerTest, TheProgramsEngineKeepsALargePageCache)
{
    // Written into the program's own engine configuration; the engine's default is 256 pages.
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")), 2048);
}

TEST_F(DbLayerTest, TextsArriveAsTheEngineWouldConvertThem)
{
    // Texts that fit travel in the parameter's own type, others as before: either way a text reads
    // back as stored (a CHAR trimmed by the layer), comparisons ignore the padding, and too long a
    // text is refused, not cut.
    struct Case
    {
        const char* name;
        QString fix, txt; ///< CHAR(5), VARCHAR(60)
        const char* expected; ///< FIX|TXT as read back; empty: refused
    };
    // The lengths count characters, not UTF-8 bytes: "äöüßé" fills the CHAR(5) with five
    // characters although it takes ten bytes in UTF-8. Both a CHAR and a VARCHAR are tried one
    // character beyond their limit.
    const Case cases[] = {
        {"short texts", QStringLiteral("ab"), QStringLiteral("kurz"), "ab|kurz"},
        {"exactly full", QStringLiteral("abcde"), QString(60, u'x'), "abcde|"},
        {"umlauts fill a CHAR", QStringLiteral("äöüßé"), QStringLiteral("Grüße"), "äöüßé|Grüße"},
        {"empty texts", QString(), QString(), "|"},
        {"trailing blanks", QStringLiteral("a    "), QStringLiteral("a "), "a|a "},
        {"too long for the CHAR", QStringLiteral("abcdef"), QStringLiteral("x"), ""},
        {"umlauts too long for the CHAR", QStringLiteral("ääääää"), QStringLiteral("x"), ""},
        {"too long for the VARCHAR", QStringLiteral("a"), QString(61, u'y'), ""},
        {"short again after a refusal", QStringLiteral("z"), QStringLiteral("z"), "z|z"},
    };
    for (const bool handles : {false, true}) {
        Query ins(conn(), QStringLiteral("INSERT INTO T_TYPES (ID, FIX, TXT) VALUES (:ID, :FIX, :TXT)"));
        // The condition on FIX checks the comparison as well as the stored value. For the empty
        // case it also shows that a null QString is stored as empty text: had either side become
        // null, the condition would not hold and no row would come back.
        Query sel(conn(), QStringLiteral("SELECT FIX, TXT FROM T_TYPES WHERE ID = :ID AND FIX = :FIX"));
        int id = handles ? 250 : 200;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (handles ? ", handles" : ", names"));
            ++id;
            if (handles)
                ins.bind(ins.param("ID"), id).bind(ins.param("FIX"), c.fix).bind(ins.param("TXT"), c.txt);
            else
                ins.bind("ID", id).bind("FIX", c.fix).bind("TXT", c.txt);
            if (!*c.expected) {
                EXPECT_THROW(ins.exec(), DbError);
                continue;
            }
            ins.exec();
            // The stored CHAR is padded to five characters and the bound text is trimmed, so "a
            // " is looked up as "a" and must still match.
            sel.bind("ID", id).bind("FIX", c.fix.trimmed());
            ASSERT_TRUE(sel.execFirst());
            const QStringList expected = QString::fromUtf8(c.expected).split(u'|');
            EXPECT_EQ(sel.asString(QStringLiteral("FIX")), expected[0]);
            // The 60 characters of the full VARCHAR are not spelt out in the table, so an empty
            // expectation together with a text of that size means the bound text itself.
            EXPECT_EQ(sel.asString(QStringLiteral("TXT")), expected[1] == u"" && c.txt.size() == 60 ? c.txt : expected[1]);
            sel.close();
        }
    }
    // A short CHAR parameter in a condition only: no column decides its length.
    Query cond(conn(), QStringLiteral("SELECT COUNT(*) FROM T_TYPES WHERE ID BETWEEN 201 AND 299 AND FIX STARTING WITH :P"));
    cond.bind("P", QStringLiteral("ab"));
    ASSERT_TRUE(cond.execFirst());
    // "ab" and "abcde" match, and each was stored once by name and once by handle; "abcdef" was
    // refused and left no row.
    EXPECT_EQ(toInt(cond.value(0)), 4); // two rows each way
}

TEST_F(DbLayerTest, HandlesKeepTheirValuesWhileTheMessageChanges)
{
    // Values written straight into the message must survive a value of another type elsewhere
    // (the message is made anew), a rebinding by name, nulls and clearing.
    Query ins(conn(), QStringLiteral("INSERT INTO T_TYPES (ID, TXT, DAT, SATZ, BETRAG) VALUES (:ID, :TXT, :DAT, :SATZ, :ID * 10)"));
    // Handles are looked up without regard to case, and a leading colon is accepted.
    const Query::Param id = ins.param("ID"), txt = ins.param(":txt"), dat = ins.param("DAT"), satz = ins.param("SATZ");
    // Bound values stay after exec(), so the following rows set only what changes. Row 502, for
    // example, takes its text and date from this one.
    ins.bind(id, 501).bind(txt, QStringLiteral("Grüße")).bind(dat, QDate(2026, 3, 1)).bind(satz, Decimal{5, 4}).exec();
    ins.bind(id, 502).bind(satz, Decimal{15, 1}).exec(); // another scale: a new message, the text and date kept
    ins.bind(id, 503).bind("SATZ", Decimal{2, 4}).bind(txt, QStringLiteral("Maß")).exec();
    // A null lasts like any other value until the parameter is bound again; row 505 is the next to
    // have a date.
    ins.bindNull(dat).bind(id, 504).exec();
    ins.bind(id, 505).bind(dat, QDate(2026, 3, 5)).bind(txt, QString(61, u'x')); // too long: refused, not cut
    EXPECT_THROW(ins.exec(), DbError);
    // Only the text is replaced after the refusal. ID 505 and its date are still bound, so the
    // second attempt stores them.
    ins.bind(txt, QStringLiteral("ok")).exec();
    ins.clearBindings();
    // The handle stays usable after clearBindings(), while the other parameters are now null.
    ins.bind(id, 506).exec();
    // COALESCE is needed because joining a null with || makes the whole text null, and LIST leaves
    // nulls out, so a row would vanish from the result.
    Query q(conn(), QStringLiteral("SELECT LIST(ID || '|' || BETRAG || '|' || COALESCE(TXT, '-') || '|' || COALESCE(DAT, '-') || '|' || "
                                   "COALESCE(SATZ, '-'), ';') FROM (SELECT * FROM T_TYPES WHERE ID BETWEEN 501 AND 506 ORDER BY ID)"));
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(toString(q.value(0)), QStringLiteral("501|5010.00|Grüße|2026-03-01|0.0005;502|5020.00|Grüße|2026-03-01|1.5000;"
                                                   "503|5030.00|Maß|2026-03-01|0.0002;504|5040.00|Maß|-|0.0002;"
                                                   "505|5050.00|ok|2026-03-05|0.0002;506|5060.00|-|-|-"));

    Query other(conn(), QStringLiteral("SELECT ID FROM T_TYPES WHERE ID = :ID"));
    // A handle belongs to the query that made it, so another query rejects it even though it has a
    // parameter of the same name.
    EXPECT_THROW(other.bind(id, 1), std::invalid_argument);
    EXPECT_THROW(ins.bind(Query::Param(), 1), std::invalid_argument);
    EXPECT_THROW((void)ins.param("NOPE"), std::invalid_argument);
}

TEST_F(DbLayerTest, HandlesBoundRowAfterRowStoreWhatNamesStore)
{
    // A hot caller binds the same handles row after row; once a value went straight into the
    // message, the next ones of its type are written inline. Every row must read back as the same
    // row bound by name does, and what the long way refuses must still be refused.
    struct Row
    {
        const char* name;
        DbValue klein, satz, betrag, txt, fix, dat, ts;
    };
    const QDate day(2026, 1, 31);
    const QDateTime at(day, QTime(12, 34, 56, 789));
    const auto text = [](const char* utf8) { return DbValue(QString::fromUtf8(utf8)); };
    // The order matters: ordinary rows come first so that later ones find the handles already
    // writing directly, and each kind of refusal is followed later by a row that must succeed.
    // -2147483648 is the lowest 32-bit value, and {2147483648, 4} lies one above the highest. 17
    // November 1858 is day zero of the engine's date count.
    const Row rows[] = {
        {"first", int64_t(7), Decimal{190000, 4}, Decimal{12345, 2}, text("Miete"), text("N"), day, at},
        {"second", int64_t(-7), Decimal{70000, 4}, Decimal{-1, 2}, text("Januar"), text("J"), day.addDays(1), at.addMSecs(1)},
        {"inline from here", int64_t(0), Decimal{0, 4}, Decimal{0, 2}, text("a"), text(""), day.addDays(-1), at.addDays(1)},
        {"widest that fit", int64_t(-32768), Decimal{-2147483648LL, 4}, Decimal{999999999999999999LL, 2}, text("Grüße"),
         text("äöüßé"), QDate(1858, 11, 17), QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59, 999))},
        {"too wide for the SMALLINT", int64_t(32768), Decimal{1, 4}, Decimal{1, 2}, text("x"), text("x"), day, at},
        {"beyond INTEGER, still NUMERIC(9,4)", int64_t(1), Decimal{2147483648LL, 4}, Decimal{1, 2}, text("x"), text("x"), day, at},
        {"other scales and whole numbers", int64_t(2), Decimal{15, 1}, int64_t(5), text("Maß"), text("ab"), day, at},
        {"own scales again", int64_t(3), Decimal{5, 4}, Decimal{-250, 2}, text("5 €"), text("€"), day, at},
        {"nulls", {}, {}, {}, {}, {}, {}, {}},
        {"values after nulls", int64_t(4), Decimal{1, 4}, Decimal{1, 2}, text("b"), text("c"), day, at},
        {"texts exactly full", int64_t(5), Decimal{1, 4}, Decimal{1, 2}, DbValue(QString(60, u'ü')), text("abcde"), day, at},
        {"text too long", int64_t(6), Decimal{1, 4}, Decimal{1, 2}, DbValue(QString(61, u'y')), text("a"), day, at},
        {"CHAR too long", int64_t(6), Decimal{1, 4}, Decimal{1, 2}, text("y"), text("abcdef"), day, at},
        {"outside WIN1252", int64_t(6), Decimal{1, 4}, Decimal{1, 2}, text("Smile 😀"), text("a"), day, at},
        {"short again", int64_t(8), Decimal{2, 4}, Decimal{2, 2}, text("kurz"), text("k"), day, at},
    };
    const QString insert = QStringLiteral("INSERT INTO T_TYPES (ID, KLEIN, SATZ, BETRAG, TXT, FIX, DAT, TS, GROSS) "
                                          "VALUES (:ID, :KLEIN, :SATZ, :BETRAG, :TXT, :FIX, :DAT, :TS, :ID * 10)");
    // Gives the row as one text, with '-' for nulls and GROSS last, or "refused" when no row has
    // the ID. A refused insert can thus be told from a row full of nulls.
    const auto readBack = [&](int id) {
        Query sel(conn(), QStringLiteral("SELECT COALESCE(KLEIN, '-') || '|' || COALESCE(SATZ, '-') || '|' || COALESCE(BETRAG, '-') || "
                                         "'|' || COALESCE(TXT, '-') || '|' || COALESCE(FIX, '-') || '|' || COALESCE(DAT, '-') || '|' || "
                                         "COALESCE(TS, '-') || '|' || GROSS FROM T_TYPES WHERE ID = :ID"));
        sel.bind("ID", id);
        return sel.execFirst() ? toString(sel.value(0)) : QStringLiteral("refused");
    };
    Query byName(conn(), insert);
    Query prepared(conn(), insert);
    const Query::Param id = prepared.param("ID"), klein = prepared.param("KLEIN"), satz = prepared.param("SATZ"),
                       betrag = prepared.param("BETRAG"), txt = prepared.param("TXT"), fix = prepared.param("FIX"),
                       dat = prepared.param("DAT"), ts = prepared.param("TS");
    // The handles were taken before the move and must keep working on the new object, so moving a
    // query must not invalidate them.
    Query byHandle(std::move(prepared)); // the handles follow the query they were made from
    int n = 700;
    for (int round = 0; round < 2; ++round) { // the second round starts with the slots open
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + ", round " + std::to_string(round));
            // Both copies of a row are stored side by side: with 15 rows, the first round uses 701
            // to 715 by name and 801 to 815 by handle, and the second continues from there.
            const int a = ++n, b = a + 100;
            byName.bind("ID", a).bind("KLEIN", r.klein).bind("SATZ", r.satz).bind("BETRAG", r.betrag).bind("TXT", r.txt);
            byName.bind("FIX", r.fix).bind("DAT", r.dat).bind("TS", r.ts);
            bool refused = false;
            // The insert by name decides whether the row counts as refused, and the insert by
            // handle has to agree.
            try {
                byName.exec();
            } catch (const DbError&) {
                refused = true;
            }
            byHandle.bind(id, b);
            const std::pair<Query::Param, DbValue> values[] = {{klein, r.klein}, {satz, r.satz}, {betrag, r.betrag},
                                                                {txt, r.txt}, {fix, r.fix}, {dat, r.dat}, {ts, r.ts}};
            for (const auto& [p, v] : values)
                bindTyped(byHandle, p, v);
            if (refused) {
                EXPECT_THROW(byHandle.exec(), DbError);
                continue;
            }
            byHandle.exec();
            const QString expected = readBack(a);
            // The last field is left out because GROSS is ten times the ID and so differs between
            // the copies: 7010.00 for row 701, 8010.00 for row 801.
            EXPECT_EQ(readBack(b).section(u'|', 0, -2), expected.section(u'|', 0, -2));
            EXPECT_EQ(readBack(b).section(u'|', -1), QString::number(b * 10) + QStringLiteral(".00"));
        }
    }
    // Fixed texts pin down the result itself, since two equally wrong ways would still agree with
    // each other. Row 708 is the eighth entry, and its CHAR shows the padding because the engine
    // joined the fields.
    EXPECT_EQ(readBack(708), QStringLiteral("3|0.0005|-2.50|5 €|€    |2026-01-31|2026-01-31 12:34:56.7890|7080.00"));
    // The '-' for the null FIX is padded as well, as COALESCE gives it the type CHAR(5).
    EXPECT_EQ(readBack(709), QStringLiteral("-|-|-|-|-    |-|-|7090.00"));
    for (int refused : {705, 706, 712, 713, 714})
        EXPECT_EQ(readBack(refused), QStringLiteral("refused")) << refused;
}

TEST_F(DbLayerTest, ParameterNamesAreFoundHoweverSpelt)
{
    Query ins(conn(), QStringLiteral("INSERT INTO T_LOG (ID, TXT) VALUES (:ID, :TXT_Ä)"));
    // Names may come as UTF-8, UTF-16, QString or Latin-1 and must all reach the same parameter.
    // Upper and lower case are matched beyond ASCII too, as "txt_ä" shows, and \xc4 is Ä in
    // Latin-1.
    ins.bind("ID", 600).bind(u"TXT_Ä", QStringLiteral("utf-16")).exec();
    ins.bind(QStringLiteral("id"), 601).bind("txt_ä", QStringLiteral("utf-8, lower case")).exec();
    ins.bind(QLatin1String(":ID"), 602).bind(QLatin1String("TXT_\xc4"), QStringLiteral("latin-1, colon")).exec();
    // Bound in another order than before, and by a name only a prefix of another.
    ins.bind("TXT_Ä", QStringLiteral("reordered")).bind(QStringLiteral("ID"), 603).exec();
    Query q(conn(), QStringLiteral("SELECT LIST(ID || '=' || TXT, ';') FROM (SELECT ID, TXT FROM T_LOG WHERE ID BETWEEN 600 AND 603 ORDER BY ID)"));
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(toString(q.value(0)), QStringLiteral("600=utf-16;601=utf-8, lower case;602=latin-1, colon;603=reordered"));
    EXPECT_THROW(ins.bind("TXT", 1), std::invalid_argument);
    EXPECT_THROW(ins.bind("I", 1), std::invalid_argument);
}

TEST_F(DbLayerTest, TextOutsideWin1252IsAClearError)
{
    Query ins(conn(), QStringLiteral("INSERT INTO T_TYPES (ID, TXT) VALUES (:ID, :TXT)"));
    ins.bind("ID", 10).bind("TXT", QStringLiteral("Αθήνα")); // Greek
    try {
        ins.exec();
        // Reached only if no exception came; FAIL() then leaves the test at once.
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Zeichen"))) << e.what();
    }
    // The failed insert must leave nothing behind, not even a row with damaged text.
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM T_TYPES WHERE ID = 10")), 0);
}

TEST_F(DbLayerTest, NamedParametersAreBoundNeverSpliced)
{
    QStringList names;
    // Names inside string literals, quoted identifiers and both kinds of comment stay untouched.
    // The list has one entry for each question mark, in order and in upper case, so :ONR and :onr
    // give two entries of the same name.
    EXPECT_EQ(rewriteNamedParameters(QStringLiteral("SELECT ':X', \":Y\" FROM T -- :Z\nWHERE A = :ONR AND B = :onr /* :W */"), &names),
              QStringLiteral("SELECT ':X', \":Y\" FROM T -- :Z\nWHERE A = ? AND B = ? /* :W */"));
    EXPECT_EQ(names, (QStringList{"ONR", "ONR"}));

    Query ins(conn(), QStringLiteral("INSERT INTO T_LOG (ID, TXT) VALUES (:ID, :TXT)"));
    // The quote and the SQL after it are plain data for a bound parameter, so the text must come
    // back unchanged.
    ins.bind("ID", 77).bind("TXT", QStringLiteral("x'); DELETE FROM T_LOG; --"));
    ins.exec();
    Query q(conn(), QStringLiteral("SELECT TXT FROM T_LOG WHERE ID = :ID"));
    q.bind("id", 77);
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.asString("TXT"), QStringLiteral("x'); DELETE FROM T_LOG; --"));
    EXPECT_THROW(q.bind("NOPE", 1), std::invalid_argument);
}

TEST_F(DbLayerTest, TriggerFromScriptRunsAndProcedureSelects)
{
    Query ins(conn(), QStringLiteral("INSERT INTO T_TYPES (ID) VALUES (:ID)"));
    ins.bind("ID", 21).exec();
    // The insert with ID 21 fired the trigger, which logs twice the ID. The expected text has its
    // semicolons and a single quote, so the script splitter left the trigger body whole.
    Query log(conn(), QStringLiteral("SELECT TXT FROM T_LOG WHERE ID = 42"));
    ASSERT_TRUE(log.execFirst());
    EXPECT_EQ(log.asString("TXT"), QStringLiteral("neu; ';x"));

    Query p(conn(), QStringLiteral("SELECT B FROM P_DOUBLE(:A)"));
    p.bind("A", 21);
    ASSERT_TRUE(p.execFirst());
    EXPECT_EQ(p.asInt("B"), 42);

    // EXECUTE PROCEDURE returns its output values as a single row, so next() has nothing more to
    // give.
    Query ep(conn(), QStringLiteral("EXECUTE PROCEDURE P_DOUBLE(:A)"));
    ep.bind("A", 5);
    ASSERT_TRUE(ep.execFirst());
    EXPECT_EQ(toInt(ep.value(0)), 10);
    EXPECT_FALSE(ep.next());
}

TEST_F(DbLayerTest, ScriptSplitterKeepsBodiesWhole)
{
    // SET TERM takes effect but is not returned as a statement, and the comment before B is
    // dropped. With !! as terminator the semicolon between C and D belongs to the text.
    const auto parts = splitScript(QStringLiteral("A;\n/* x; */ B 'a;b';\nSET TERM !! ;\nC; D!!\nSET TERM ; !!\nE;"));
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].sql, QStringLiteral("A"));
    EXPECT_EQ(parts[1].sql, QStringLiteral("B 'a;b'"));
    EXPECT_EQ(parts[2].sql, QStringLiteral("C; D"));
    EXPECT_EQ(parts[3].sql, QStringLiteral("E"));
    // Lines are counted from 1 over the whole script, including those of comments and SET TERM.
    EXPECT_EQ(parts[3].line, 6);

    // With OnError::Continue the broken statement is recorded and the one after it still runs,
    // hence two executed and one error, which names the line in the script.
    const auto r = ScriptRunner::run(conn(), QStringLiteral("INSERT INTO T_LOG (ID) VALUES (500);\nBROKEN SQL;\nINSERT INTO T_LOG (ID) VALUES (501);"),
                                     ScriptRunner::OnError::Continue);
    EXPECT_EQ(r.executed, 2);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("Zeile 2:")));
}

TEST_F(DbLayerTest, RetainingCommitKeepsTransactionAndOthersSeeIt)
{
    auto other = database().connectAgain();
    Query ins(conn(), QStringLiteral("INSERT INTO T_LOG (ID, TXT) VALUES (:ID, 'a')"));
    ins.bind("ID", 900).exec();
    // The row is not committed yet, so the other connection must not see it.
    EXPECT_EQ(count(*other, QStringLiteral("SELECT COUNT(*) FROM T_LOG WHERE ID = 900")), 0);
    conn().commitRetaining();
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(count(*other, QStringLiteral("SELECT COUNT(*) FROM T_LOG WHERE ID = 900")), 1);

    // Rolling back to a savepoint undoes only what came after it.
    {
        // The scope ends without the savepoint being kept, so its destructor takes row 901 back
        // while the surrounding transaction goes on.
        SavepointScope sp(conn());
        ins.bind("ID", 901).exec();
    }
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM T_LOG WHERE ID = 901")), 0);
    ins.bind("ID", 902).exec();
    conn().rollbackRetaining();
    // Row 900 was committed earlier and survives; row 902 came after that commit and is rolled
    // back.
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM T_LOG WHERE ID IN (900, 902)")), 1);
}

TEST_F(DbLayerTest, LockedRowFailsAtOnceForSecondConnection)
{
    Query ins(conn(), QStringLiteral("INSERT INTO T_LOG (ID, TXT) VALUES (1000, 'x')"));
    ins.exec();
    conn().commitRetaining();
    Query upd(conn(), QStringLiteral("UPDATE T_LOG SET TXT = :T WHERE ID = 1000"));
    // This update stays uncommitted and holds the row while the second connection tries to change
    // it.
    upd.bind("T", QStringLiteral("erste")).exec();

    auto other = database().connectAgain();
    Query upd2(*other, QStringLiteral("UPDATE T_LOG SET TXT = :T WHERE ID = 1000"));
    upd2.bind("T", QStringLiteral("zweite"));
    try {
        // The error has to come without waiting: the first transaction ends only further down in
        // this same thread, so a waiting update would never return.
        upd2.exec();
        FAIL() << "no conflict";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
        EXPECT_NE(e.sqlCode(), 0);
        EXPECT_NE(e.gdsCode(), 0);
    }
    conn().commitRetaining();
}

TEST_F(DbLayerTest, GeneratorsAndAttachmentCount)
{
    const int64_t a = conn().nextGeneratorValue(QStringLiteral("T_TYPES_GEN"));
    // The name is matched without regard to case, so both calls advance the same generator by one.
    const int64_t b = conn().nextGeneratorValue(QStringLiteral("t_types_gen"));
    EXPECT_EQ(b, a + 1);
    // A generator name is part of the SQL text and cannot be bound as a parameter, so anything
    // that is not a plain name is rejected with std::invalid_argument.
    EXPECT_THROW((void)conn().nextGeneratorValue(QStringLiteral("X; DROP TABLE T")), std::invalid_argument);

    // The count is compared with its earlier value instead of a fixed number, as other attachments
    // may exist. Leaving the inner block destroys the second connection, which has to detach it
    // again.
    const int before = conn().attachmentCount();
    EXPECT_GE(before, 1);
    {
        auto other = database().connectAgain();
        EXPECT_EQ(conn().attachmentCount(), before + 1);
    }
    EXPECT_EQ(conn().attachmentCount(), before);
}

TEST_F(DbLayerTest, ErrorsCarryMessageAndCodes)
{
    try {
        // Creating the query and running it both stand inside the try, so it does not matter which
        // of the two reports the unknown table.
        Query(conn(), QStringLiteral("SELECT * FROM NO_SUCH_TABLE")).exec();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.what();
        EXPECT_EQ(e.sqlCode(), -204);
    }
    Query ins(conn(), QStringLiteral("INSERT INTO T_TYPES (ID) VALUES (:ID)"));
    ins.bind("ID", 3000).exec();
    try {
        // The same bound ID is inserted a second time and violates the primary key.
        ins.exec();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }
}

TEST(DecimalTest, ParsesFormatsAndRescales)
{
    struct Case
    {
        const char* in;
        int64_t units;
        int scale;
        const char* out;
    } cases[] = {{"0", 0, 0, "0"}, {"-0.05", -5, 2, "-0.05"}, {"1234.5", 12345, 1, "1234.5"}, {"+7.000", 7000, 3, "7.000"}};
    // The scale is the number of digits written after the point, and trailing zeros are kept:
    // "+7.000" becomes 7000 units at scale 3 and prints as 7.000, without the plus sign.
    for (const auto& c : cases) {
        const Decimal d = Decimal::fromString(QString::fromLatin1(c.in));
        EXPECT_EQ(d.units, c.units) << c.in;
        EXPECT_EQ(d.scale, c.scale) << c.in;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.out));
    }
    EXPECT_THROW((void)Decimal::fromString("1,5"), std::invalid_argument);
    EXPECT_THROW((void)Decimal::fromString(""), std::invalid_argument);
    // Halves are rounded away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13, while 0.124
    // goes down to 0.12.
    EXPECT_EQ((Decimal{125, 3}.rescaled(2).units), 13);
    EXPECT_EQ((Decimal{-125, 3}.rescaled(2).units), -13);
    EXPECT_EQ((Decimal{124, 3}.rescaled(2).units), 12);
    // Equality compares the value and not the stored fields, so 0.05 equals 0.050.
    EXPECT_EQ((Decimal{5, 2}), (Decimal{50, 3}));
}
