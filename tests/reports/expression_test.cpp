// Expressions of the layouts: fields, arithmetic, text, conditions, functions and aggregates.
#include "foundation/datasets/memory_dataset.h"
#include "reports/report_expression.h"
#include "foundation/format_mask.h"

#include <gtest/gtest.h>

namespace kovaro::reports {
namespace {

using db::Decimal;

// Supplies expressions with field values from the registry and with a single variable, PAGENUMBER
// = 3; other names give an empty value. It keeps only a reference, so the registry must outlive
// it.
class RegistryContext : public ExpressionContext
{
public:
    explicit RegistryContext(const DatasetRegistry& registry) : m_registry(registry) {}
    db::DbValue fieldValue(const FieldRef& ref) const override { return m_registry.value(ref); }
    db::DbValue variable(const QString& name) const override
    {
        return name == u"PAGENUMBER" ? db::DbValue(int64_t(3)) : db::DbValue();
    }

private:
    const DatasetRegistry& m_registry;
};

class ReportExpression : public ::testing::Test
{
protected:
    // One row with a value of each sort the expressions meet: Decimal{1250, 2} is 12.50, MWST is a
    // double, LEER is empty and DATUM is a date. The values follow the order of the column names.
    void SetUp() override
    {
        m_buch = MemoryDataset({"BETRAG", "TEXT", "MWST", "LEER", "DATUM"});
        m_buch.appendRow({Decimal{1250, 2}, QStringLiteral("Miete"), 19.0, {}, QDate(2024, 3, 5)});
        m_registry.add(QStringLiteral("Buch"), &m_buch);
    }

    // The validity check does not stop the test, so a text that fails to parse is still evaluated
    // and shows up in the comparison too. With an empty mask the value appears in its plain form,
    // 12.50 as "12,5".
    QString eval(const char* text, const char* mask = "")
    {
        const Expression e = Expression::parse(QString::fromUtf8(text));
        EXPECT_TRUE(e.isValid()) << text << ": " << e.error().toStdString();
        return FormatValue(QString::fromUtf8(mask), e.evaluate(RegistryContext(m_registry)));
    }

    // Declared before the registry that is given its address, so it is destroyed after it.
    MemoryDataset m_buch;
    DatasetRegistry m_registry;
};

TEST_F(ReportExpression, CasesTable)
{
    // The less obvious rows: 0.1 + 0.2 = 0.3 holds only in decimal arithmetic, not in doubles. An
    // empty field counts as 0 beside a number, as no text beside a text and as earlier than a real
    // date. Division by zero gives an empty value, which stays empty under a mask. 12.50 / 3 * 12
    // must come out as 50,00 although the quotient does not end.
    const struct
    {
        const char* expression;
        const char* mask;
        const char* expected;
    } cases[] = {
        {"1 + 2 * 3", "", "7"},
        {"(1 + 2) * 3", "", "9"},
        {"7 - 10", "", "-3"},
        {"Buch.BETRAG * 2", "0.00", "25,00"},
        {"Buch.BETRAG / 4", "0.000", "3,125"},
        {"-Buch.BETRAG", "0.00", "-12,50"},
        {"0.1 + 0.2 = 0.3", "", "Ja"},
        {"'Konto ' + Buch.TEXT", "", "Konto Miete"},
        {"'Summe: ' + Buch.BETRAG", "", "Summe: 12,5"},
        {"IF(Buch.BETRAG > 10, 'hoch', 'niedrig')", "", "hoch"},
        {"IF(Buch.BETRAG >= 12.51, 'hoch', 'niedrig')", "", "niedrig"},
        {"IF(Buch.LEER = 0, 'null', 'x')", "", "null"},
        {"Buch.LEER + 1", "", "1"},
        {"Buch.LEER + 'a'", "", "a"},
        {"10 / 0", "0.00", ""},
        {"NOT (1 = 2) AND 3 >= 3", "", "Ja"},
        {"1 > 2 OR 'a' <> 'a'", "", "Nein"},
        {"'a' < 'b'", "", "Ja"},
        {"buch.betrag <> 12.5", "", "Nein"},
        {"'it''s'", "", "it's"},
        {"UPPER(Buch.text)", "", "MIETE"},
        {"LOWER('ÄB')", "", "äb"},
        {"COPY('Abrechnung', 1, 3)", "", "Abr"},
        {"TRIM('  x  ')", "", "x"},
        {"FORMATNUMERIC('#,##0.00', 1234.5)", "", "1.234,50"},
        {"STR(Buch.MWST) + '%'", "", "19%"},
        {"ABS(-Buch.BETRAG)", "0.00", "12,50"},
        {"INT(7.9)", "", "7"},
        {"Buch.DATUM", "dd.mm.yyyy", "05.03.2024"},
        {"Buch.DATUM > Buch.LEER", "", "Ja"},
        {"'Seite ' + STR(PAGENUMBER)", "", "Seite 3"},
        {"PAGENUMBER() * 2", "", "6"},
        {"((Buch.BETRAG)/3)*12", "0.00", "50,00"},
        {"TRUE", "", "Ja"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression, c.mask), QString::fromUtf8(c.expected)) << c.expression;
}

TEST_F(ReportExpression, FaultyTextsAreReported)
{
    // SUM() is an error here because it needs a field, whereas COUNT() without one is valid and
    // counts rows. "1 2" checks that text left over after a complete expression is not ignored.
    for (const char* text : {"1 +", "FOO(1)", "'open", "SUM()", "Buch.", "IF(1, 2)", "(1", "1 2", "3 # 4"}) {
        const Expression e = Expression::parse(QString::fromUtf8(text));
        EXPECT_FALSE(e.isValid()) << text;
        EXPECT_FALSE(e.error().isEmpty()) << text;
        // Evaluating a faulty expression is allowed and gives null, so a caller need not check
        // isValid() first to avoid a crash.
        EXPECT_TRUE(db::isNull(e.evaluate(RegistryContext(m_registry)))) << text;
    }
}

TEST_F(ReportExpression, AggregatesCountRowsFedToThem)
{
    MemoryDataset rows({"X"});
    for (const Decimal& d : {Decimal{150, 2}, Decimal{-150, 2}, Decimal{275, 2}})
        rows.appendRow({d});
    rows.appendRow({db::DbValue()});
    m_registry.add(QStringLiteral("T"), &rows);
    RegistryContext ctx(m_registry);

    // SUM(T.X) stands in the text twice. One accumulate() per row has to feed both places, or the
    // condition and the result would disagree.
    Expression sum = Expression::parse(QStringLiteral("IF(SUM(T.X)<>0,SUM(T.X),' ')"));
    Expression stats = Expression::parse(
        QStringLiteral("STR(COUNT()) + '/' + STR(COUNT(T.X)) + ' ' + STR(MIN(T.X)) + '..' + STR(MAX(T.X))"));
    Expression avg = Expression::parse(QStringLiteral("AVERAGE(T.X)"));
    ASSERT_TRUE(sum.hasAggregates());
    EXPECT_EQ(valueText(sum.evaluate(ctx)), QStringLiteral(" ")); // nothing counted yet

    // An aggregate takes the row that is current when accumulate() is called, so the row has to be
    // set first each time.
    for (int r = 0; r < 2; ++r) {
        rows.setCurrentRow(r);
        sum.accumulate(ctx);
    }
    EXPECT_EQ(valueText(sum.evaluate(ctx)), QStringLiteral(" ")); // 1.50 - 1.50 = 0 exactly
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.setCurrentRow(r);
        // sum already holds rows 0 and 1 from the loop above and would count them twice. The other
        // two expressions start from the first row.
        if (r >= 2)
            sum.accumulate(ctx);
        stats.accumulate(ctx);
        avg.accumulate(ctx);
    }
    EXPECT_EQ(FormatValue(QStringLiteral("0.00"), sum.evaluate(ctx)), QStringLiteral("2,75"));
    // COUNT() takes all four rows and COUNT(T.X) leaves out the empty one, hence 4/3. The empty
    // value does not count as 0 for the minimum or maximum either.
    EXPECT_EQ(valueText(stats.evaluate(ctx)), QStringLiteral("4/3 -1,5..2,75"));
    // 1.50 - 1.50 + 2.75 = 2.75, divided by the three filled rows, is 0.9167. Counting the empty
    // row as well would give 0,69.
    EXPECT_EQ(FormatValue(QStringLiteral("0.00"), avg.evaluate(ctx)), QStringLiteral("0,92"));

    sum.resetAggregates();
    EXPECT_EQ(valueText(sum.evaluate(ctx)), QStringLiteral(" "));
    EXPECT_TRUE(stats.usesVariable(QStringLiteral("pagecount")) == false);
    // The name is found whatever its case: the text says PageCount and the question PAGECOUNT.
    EXPECT_TRUE(Expression::parse(QStringLiteral("'von ' + STR(PageCount)")).usesVariable(QStringLiteral("PAGECOUNT")));
}

TEST_F(ReportExpression, ExactSumsOfMoneyAndMixedWithDouble)
{
    MemoryDataset rows({"X"});
    for (int i = 0; i < 10; ++i)
        rows.appendRow({Decimal{10, 2}}); // ten times 0.10
    rows.appendRow({0.5});
    m_registry.add(QStringLiteral("T"), &rows);
    RegistryContext ctx(m_registry);
    // The comparison is part of the expression, so no rounding by a mask can hide an error. Ten
    // times 0.10 added up as doubles gives slightly less than 1 and would answer "Nein".
    Expression exact = Expression::parse(QStringLiteral("SUM(T.X) = 1"));
    for (int r = 0; r < 10; ++r) {
        rows.setCurrentRow(r);
        exact.accumulate(ctx);
    }
    EXPECT_EQ(valueText(exact.evaluate(ctx)), QStringLiteral("Ja"));
    rows.setCurrentRow(10);
    exact.accumulate(ctx);
    // A newly parsed expression starts with empty aggregates, so all eleven rows are fed again:
    // ten times 0.10 plus the double 0.5 is 1,50.
    Expression total = Expression::parse(QStringLiteral("SUM(T.X)"));
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.setCurrentRow(r);
        total.accumulate(ctx);
    }
    EXPECT_EQ(FormatValue(QStringLiteral("0.00"), total.evaluate(ctx)), QStringLiteral("1,50"));
}

} // namespace
} // namespace kovaro::reports
