/*
 * Checks that a grid's layout and options survive being stored in an INI file. Each test gets a
 * fresh IniFile in its own temporary directory, fills it through grid_ini or plants raw keys with
 * WriteString, and reads it back through grid_ini. Together the tests pin what a round trip keeps,
 * what is still read from a damaged section, and which options apply when nothing is stored.
 */
#include "foundation/grid_layout.h"
#include "foundation/ini_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kovaro;

namespace {

class GridLayoutIniTest : public ::testing::Test
{
protected:
    // Must stay above `ini`: members are initialised in declaration order, and the path of `ini`
    // is built from this directory.
    QTemporaryDir m_dir;
    IniFile ini{m_dir.filePath(QStringLiteral("CXGRIDS.INI"))};
};

} // namespace

TEST_F(GridLayoutIniTest, LayoutRoundTripsThroughTheViewSection)
{
    GridLayout layout;
    layout.columns = {{QStringLiteral("ONR"), 2, 40, true},
                      {QStringLiteral("OBEZ"), 0, 180, true},
                      {QStringLiteral("OPLZORT"), 1, 120, false}};
    layout.sortKeys = {{QStringLiteral("OBEZ"), true}, {QStringLiteral("ONR"), false}};
    layout.groupColumns = {QStringLiteral("OPLZORT")};
    layout.groupBox = true;
    grid_ini::writeLayout(ini, QStringLiteral("cxGridHausDBTableView1"), layout);

    // Read under an upper-case name on purpose: the section must be found whatever the case of the
    // view's name.
    const GridLayout back = grid_ini::readLayout(ini, QStringLiteral("CXGRIDHAUSDBTABLEVIEW1"));
    ASSERT_EQ(back.columns.size(), 3u);
    EXPECT_EQ(back.columns[0].name, QStringLiteral("ONR"));
    EXPECT_EQ(back.columns[0].position, 2);
    EXPECT_EQ(back.columns[1].width, 180);
    EXPECT_FALSE(back.columns[2].visible);
    EXPECT_EQ(back.sortKeys, layout.sortKeys);
    EXPECT_EQ(back.groupColumns, layout.groupColumns);
    EXPECT_TRUE(back.groupBox);

    // Saving again replaces the section: a column dropped from the layout is gone.
    layout.columns.pop_back();
    // The dropped column, OPLZORT, was also the only group column, so the grouping goes with it.
    layout.groupColumns.clear();
    grid_ini::writeLayout(ini, QStringLiteral("cxGridHausDBTableView1"), layout);
    const GridLayout again = grid_ini::readLayout(ini, QStringLiteral("cxGridHausDBTableView1"));
    EXPECT_EQ(again.columns.size(), 2u);
    EXPECT_TRUE(again.groupColumns.isEmpty());
}

TEST_F(GridLayoutIniTest, DamagedSectionsGiveWhatCanBeRead)
{
    const QString v = QStringLiteral("View");
    // Four columns are announced, but Column2 is missing and Column1 repeats Column0 in another
    // case. ONR and OBEZ remain, so a gap must not end the reading before Column3.
    ini.WriteString(v, QStringLiteral("ColumnCount"), QStringLiteral("4"));
    ini.WriteString(v, QStringLiteral("Column0"), QStringLiteral("ONR"));
    // Not a number: the column stays and its width comes back as -1.
    ini.WriteString(v, QStringLiteral("Column0.Width"), QStringLiteral("breit"));
    ini.WriteString(v, QStringLiteral("Column1"), QStringLiteral("onr")); // twice: ignored
    ini.WriteString(v, QStringLiteral("Column3"), QStringLiteral("OBEZ"));
    ini.WriteString(v, QStringLiteral("SortCount"), QStringLiteral("x"));
    const GridLayout l = grid_ini::readLayout(ini, v);
    ASSERT_EQ(l.columns.size(), 2u);
    EXPECT_EQ(l.columns[0].width, -1);
    EXPECT_EQ(l.columns[1].name, QStringLiteral("OBEZ"));
    EXPECT_TRUE(l.sortKeys.empty());
    EXPECT_TRUE(grid_ini::readLayout(ini, QStringLiteral("Missing")).columns.empty());
}

TEST_F(GridLayoutIniTest, OptionsHaveTheirDefaultsAndTheirOwnSection)
{
    EXPECT_EQ(grid_ini::readOptions(ini, QStringLiteral("cxGridHaus")), GridOptions{});
    EXPECT_TRUE(GridOptions{}.autoWidth);
    EXPECT_FALSE(GridOptions{}.indicator);
    EXPECT_TRUE(GridOptions{}.gridLines);

    // These values are the opposite of the defaults checked above, so a reader that merely
    // returned defaults would fail the comparison below.
    grid_ini::writeOptions(ini, QStringLiteral("cxGridHaus"), {false, true, false});
    EXPECT_EQ(ini.ReadString(QStringLiteral("cxGridHaus_MYOPTIONS"), QStringLiteral("INDICATOR"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(grid_ini::readOptions(ini, QStringLiteral("cxGridHaus")), (GridOptions{false, true, false}));
}
