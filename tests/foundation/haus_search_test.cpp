/*
 * Tests the house search, the table model that shows query results, and the lists of free house
 * and unit numbers. The fixture commits two managers and seven houses once, and its helpers reduce
 * a search to the house numbers it returns. The model tests load a query and read cells and
 * headers by role. Free numbers are checked twice, against the stored rows and as a plain walk
 * over given numbers without a database.
 */
#include "foundation/free_numbers.h"
#include "foundation/haus_search.h"
#include "foundation/result_table_model.h"
#include "support/sql_helpers.h"

using namespace kovaro;

namespace {

/// Houses of two managers; manager 2 owns house 12 only.
class HausSearchTest : public kovaro::test::SqlTest
{
protected:
    static void SetUpTestSuite()
    {
        SqlTest::SetUpTestSuite();
        // The values are pasted into the SQL as they stand, so apostrophes are doubled. Houses 2,
        // 6 and 7 expose unescaped wildcards: `50%` would then also match '50667 Köln' and 'Haus
        // 500', and `a_b` would match 'Haus AXB'.
        const char* rows[] = {
            "1, 'Müllerstraße 5', 'Müllerstraße 5', '10115 Berlin', 1, 0",
            "2, 'WEG Sonnenhof', 'Am Hang 12', '50667 Köln', 1, 1",
            "4, 'O''Brien''s Haus', 'Hafen 1', '20095 Hamburg', 1, 2",
            "5, 'Rabatt 50% Haus', 'Weg 1', '80331 München', 1, 0",
            "6, 'Haus 500', 'A_B Gasse', '80331 München', 1, 0",
            "7, 'Haus AXB', 'Gasse 7', '01067 Dresden', 1, 0",
            "12, 'Eckhaus', 'Ring 3', '04109 Leipzig', 2, 0",
        };
        for (int verwNr : {1, 2})
            exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (%1, 'Verwalter %1')").arg(verwNr));
        for (const char* r : rows)
            exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, VERWNR, BSONST) VALUES (%1)")
                     .arg(QString::fromUtf8(r)));
        conn().commitRetaining();
    }

    // Keeps the numbers in the order the query delivers them, so the expected lists check the
    // sorting as well.
    static QList<int> found(const HausAuswFilter& f)
    {
        db::Query q = HausAuswQuery(conn(), f);
        QList<int> out;
        for (q.exec(); q.next();)
            out << int(q.asInt("ONR"));
        return out;
    }
    // Sets the text alone; the other fields keep their defaults, which let the houses of both
    // managers through.
    static QList<int> search(const QString& text)
    {
        HausAuswFilter f;
        f.suchText = text;
        return found(f);
    }
};

} // namespace

TEST_F(HausSearchTest, TextIsMatchedLiterallyWhateverItsCase)
{
    // The name is printed when a case fails, and the remaining cases still run. In case 1.10 house
    // 12 is found by its number and house 2 by its street, 'Am Hang 12'.
    struct Case
    {
        const char* name;
        const char* text;
        QList<int> expected;
    } cases[] = {
        {"1.1 no search lists every house but row 0", "", {1, 2, 4, 5, 6, 7, 12}},
        {"1.2 the placeholder is no search", "Suche starten... (Hier klicken oder F4)", {1, 2, 4, 5, 6, 7, 12}},
        {"1.3 lower case finds mixed case, umlauts included", "müller", {1}},
        {"1.4 upper-case umlauts", "KÖLN", {2}},
        {"1.5 sharp s as stored", "straße", {1}},
        {"1.6 apostrophes are plain characters", "o'brien's", {4}},
        {"1.7 a percent sign is no wildcard", "50%", {5}},
        {"1.8 an underscore is no wildcard", "a_b", {6}},
        {"1.9 a lone percent sign", "%", {5}},
        {"1.10 a number finds the house and every text holding it", "12", {2, 12}},
        {"1.11 zero lists every house", "0", {1, 2, 4, 5, 6, 7, 12}},
        {"1.12 a number no house can have still searches the texts", "80331", {5, 6}},
        {"1.13 a quote that would end a literal", "'", {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(QString::fromUtf8(c.text)), c.expected) << c.name;
}

TEST_F(HausSearchTest, ManagerAndOwnersAssociationFilters)
{
    HausAuswFilter f;
    // `verwalter` narrows the list once this is off. The text 12 alone would find houses 2 and 12.
    f.alleObjekte = false;
    f.verwalter = 1;
    f.suchText = QStringLiteral("12");
    EXPECT_EQ(found(f), QList<int>{2}); // house 12 belongs to another manager, also by number
    f.verwalter = 2;
    f.suchText.clear();
    EXPECT_EQ(found(f), QList<int>{12});
    HausAuswFilter weg;
    // Keeps houses whose BSONST is 1 or 2, here 2 and 4, and drops those with 0.
    weg.nurWeg = true;
    EXPECT_EQ(found(weg), (QList<int>{2, 4}));
}

TEST_F(HausSearchTest, ResultModelShowsTheRowsWithCaptions)
{
    ResultTableModel model;
    // Given in lower case and before the load, the caption must still reach the column OBEZ.
    model.setCaption(QStringLiteral("obez"), QStringLiteral("Bezeichnung"));
    HausAuswFilter f;
    f.suchText = QStringLiteral("haus");
    db::Query q = HausAuswQuery(conn(), f);
    model.load(q);
    // Houses 4, 5, 6, 7 and 12 contain "haus" in some case; 'WEG Sonnenhof' does not. Row 1 is
    // therefore house 5 and row 0 house 4.
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bezeichnung"));
    // The caption replaces only the displayed header; the database name stays available under its
    // own role.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, ColumnNameRole).toString(), QStringLiteral("OBEZ"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("Rabatt 50% Haus"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toLongLong(), 4);
}

TEST_F(HausSearchTest, ResultModelKeepsDecimalsExactAndFormatsThem)
{
    ResultTableModel model;
    model.setDisplayFormat(QStringLiteral("BETRAG"), QStringLiteral("#,##0.00 €"));
    // RDB$DATABASE is Firebird's system table with a single row, so this yields exactly one row of
    // constants: a formatted amount, an unformatted decimal, a null and a leap day.
    db::Query q(conn(), QStringLiteral("SELECT CAST(1234.5 AS NUMERIC(18,2)) AS BETRAG, CAST(0.1235 AS NUMERIC(18,4)) AS "
                                       "ANTEIL, CAST(NULL AS INTEGER) AS LEER, DATE '2024-02-29' AS DATUM "
                                       "FROM RDB$DATABASE"));
    model.load(q);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("1.234,50 €"));
    // ANTEIL has no display format, so it shows all four decimals of its scale, with a decimal
    // comma.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("0,1235"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QString());
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("29.02.2024"));
    const db::Decimal raw = model.data(model.index(0, 1), Qt::EditRole).value<db::Decimal>();
    // The edit role hands out the stored number itself: 1235 units at scale 4 are 0.1235, with no
    // detour through binary floating point.
    EXPECT_EQ(raw.units, 1235);
    EXPECT_EQ(raw.scale, 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, DisplayFormatRole).toString(), QStringLiteral("#,##0.00 €"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
}

TEST_F(HausSearchTest, FreeNumbersSkipUsedOnes)
{
    // Houses 1, 2, 4 .. 7 and 12 exist: 3 first, then 8 .. 11, 13 ..; never 997 .. 999.
    const QStringList free = FreeHausNummern(conn());
    EXPECT_EQ(free.mid(0, 3), (QStringList{"003", "008", "009"}));
    EXPECT_EQ(free.last(), QStringLiteral("996"));
    // The numbers 001 to 996 less the seven houses in use, which makes 989.
    EXPECT_EQ(free.size(), 996 - 7);

    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 2)"));
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 3)"));
    const QStringList units = FreeWohnungNummern(conn(), 1);
    EXPECT_EQ(units.first(), QStringLiteral("004"));
    EXPECT_EQ(units.last(), QStringLiteral("999"));
    // Units may go up to 999, further than houses: 999 less the three just inserted.
    EXPECT_EQ(units.size(), 996);
    // House 2 has no units, so the numbers taken in house 1 must not count here.
    EXPECT_EQ(FreeWohnungNummern(conn(), 2).first(), QStringLiteral("001"));
}

TEST(FreeNumbers, Walk)
{
    // Walks from 1 to the given limit and leaves out the taken numbers: 1 to 6 without 1, 2 and 4
    // gives 3, 5 and 6.
    EXPECT_EQ(FreeNumbers({1, 2, 4}, 6), (QStringList{"003", "005", "006"}));
    EXPECT_EQ(FreeNumbers({0, 2, 997}, 3), (QStringList{"001", "003"})); // numbers outside the range are ignored
    EXPECT_TRUE(FreeNumbers({1, 2, 3}, 3).isEmpty());
    // Three digits are a minimum width, so 1000 keeps all four of its digits.
    EXPECT_EQ(FreeNumbers({}, 1000).last(), QStringLiteral("1000"));
}

TEST(HausNrOfItem, FirstThreeCharacters)
{
    // The leading "007" is read as the number 7. Where the first three characters are no number,
    // as in "<al", or the item is empty, the result is -1.
    EXPECT_EQ(HausNrOfItem(QStringLiteral("007  Musterhaus")), 7);
    EXPECT_EQ(HausNrOfItem(QStringLiteral("<alle>")), -1);
    EXPECT_EQ(HausNrOfItem(QString()), -1);
}
