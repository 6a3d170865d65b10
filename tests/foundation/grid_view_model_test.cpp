#include "foundation/grid_view_model.h"
#include "test_table_model.h"

#include <gtest/gtest.h>

using namespace kovaro;
using kovaro::test::dec;
using kovaro::test::TestTableModel;

namespace {

/// Houses: NAME, ORT, BETRAG.
class GridViewModelTest : public ::testing::Test
{
protected:
    TestTableModel source{{QStringLiteral("NAME"), QStringLiteral("ORT"), QStringLiteral("BETRAG")},
                          {{QStringLiteral("Meier"), QStringLiteral("Berlin"), dec("10.10")},
                           {QStringLiteral("Ärger"), QStringLiteral("Köln"), dec("0.20")},
                           {QStringLiteral("zeta"), QStringLiteral("Berlin"), dec("-3.005")},
                           {QStringLiteral("Adler"), QStringLiteral("BERLIN"), QVariant()},
                           {QStringLiteral("Meier"), QStringLiteral("Aachen"), dec("1000000.00")}}};
    GridViewModel view;

    void SetUp() override { view.setSourceModel(&source); }

    /// Column 0 texts of the rows, group rows as "[text]".
    QStringList shown() const
    {
        QStringList out;
        for (int r = 0; r < view.rowCount(); ++r) {
            const QString t = view.index(r, 0).data().toString();
            out << (view.isGroupRow(r) ? u'[' + t + u']' : t);
        }
        return out;
    }
};

} // namespace

TEST_F(GridViewModelTest, SortsByUpToSeveralKeysGermanAndStable)
{
    EXPECT_EQ(shown(), (QStringList{"Meier", "Ärger", "zeta", "Adler", "Meier"}));
    view.setSortKeys({{0, Qt::AscendingOrder}});
    EXPECT_EQ(shown(), (QStringList{"Adler", "Ärger", "Meier", "Meier", "zeta"}));
    view.setSortKeys({{0, Qt::AscendingOrder}, {2, Qt::DescendingOrder}});
    EXPECT_EQ(view.sourceRow(2), 4); // Meier with 1.000.000,00 before Meier with 10,10
    EXPECT_EQ(view.sourceRow(3), 0);
    view.setSortKeys({{2, Qt::AscendingOrder}}); // empty first, exact decimals of mixed scale
    EXPECT_EQ(shown(), (QStringList{"Adler", "zeta", "Ärger", "Meier", "Meier"}));
}

TEST_F(GridViewModelTest, GroupsWithGroupRowsCollapseAndReveal)
{
    view.setSortKeys({{0, Qt::AscendingOrder}});
    view.setGroupColumns({1});
    // Berlin and BERLIN are one group (case is ignored as in sorting), named by its first row.
    EXPECT_EQ(shown(), (QStringList{"[ort: Aachen (1)]", "Meier", "[ort: BERLIN (3)]", "Adler", "Meier", "zeta",
                                    "[ort: Köln (1)]", "Ärger"}));
    EXPECT_EQ(view.dataRowCount(), 5);
    view.setExpanded(2, false);
    EXPECT_EQ(shown(), (QStringList{"[ort: Aachen (1)]", "Meier", "[ort: BERLIN (3)]", "[ort: Köln (1)]", "Ärger"}));
    EXPECT_EQ(view.rowOfSource(2), -1);
    view.revealSource(2);
    EXPECT_EQ(view.rowOfSource(2), 5);

    // Descending sort on the grouped column turns the group order round.
    view.setSortKeys({{1, Qt::DescendingOrder}});
    EXPECT_EQ(view.index(0, 0).data().toString(), QStringLiteral("ort: Köln (1)"));
    view.setAllExpanded(false);
    EXPECT_EQ(view.rowCount(), 3);
    view.setGroupColumns({});
    EXPECT_EQ(view.rowCount(), 5);
}

TEST_F(GridViewModelTest, FiltersByDisplayTextAndOfferTheOtherColumnsValues)
{
    view.setColumnFilter(1, {QStringLiteral("Berlin"), QStringLiteral("Köln")});
    EXPECT_EQ(shown(), (QStringList{"Meier", "Ärger", "zeta"}));
    EXPECT_TRUE(view.hasFilter(1));
    // The names offered for a name filter are those the place filter lets through, sorted.
    EXPECT_EQ(view.distinctValues(0), (QStringList{"Ärger", "Meier", "zeta"}));
    // The place filter's own values are not narrowed by itself.
    EXPECT_EQ(view.distinctValues(1).size(), 4);
    view.setColumnFilter(1, {});
    EXPECT_EQ(view.rowCount(), 5);
}

TEST_F(GridViewModelTest, SumsAreExactAndFollowTheFilters)
{
    EXPECT_EQ(view.summaryText(2, GridViewModel::Summary::Sum), QStringLiteral("1.000.007,295"));
    source.formats = QStringList{QString(), QString(), QStringLiteral("#,##0.00 €")};
    EXPECT_EQ(view.summaryText(2, GridViewModel::Summary::Sum), QStringLiteral("1.000.007,30 €"));
    view.setColumnFilter(1, {QStringLiteral("Köln")});
    EXPECT_EQ(view.summaryText(2, GridViewModel::Summary::Sum), QStringLiteral("0,20 €"));
    EXPECT_EQ(view.summaryText(0, GridViewModel::Summary::Count), QStringLiteral("1"));

    // 0.1 added ten times in binary floating point is not 1; the exact sum is.
    std::vector<std::vector<QVariant>> rows(10, {QStringLiteral("x"), QStringLiteral("y"), dec("0.10")});
    source.setRows(rows);
    view.clearFilters();
    source.formats.clear();
    EXPECT_EQ(view.summaryText(2, GridViewModel::Summary::Sum), QStringLiteral("1,00"));
}

TEST(GridValueOrder, NumbersDatesAndTexts)
{
    EXPECT_LT(compareGridValues(QVariant(), dec("-5")), 0);
    EXPECT_EQ(compareGridValues(dec("1.50"), dec("1.5")), 0);
    EXPECT_LT(compareGridValues(dec("1.49"), QVariant::fromValue(qlonglong(2))), 0);
    EXPECT_GT(compareGridValues(QVariant(QDate(2024, 1, 2)), QVariant(QDate(2023, 12, 31))), 0);
    EXPECT_LT(compareGridValues(QVariant(QStringLiteral("Äpfel")), QVariant(QStringLiteral("Birnen"))), 0);
    EXPECT_EQ(compareGridValues(QVariant(QStringLiteral("berlin")), QVariant(QStringLiteral("BERLIN"))), 0);
}
