/*
 * Tests the program's own Qt controls by sending them keys and mouse clicks: a number field, a
 * grid with row markers, a list with tab stops and a panel that acts as a button. Focus and clicks
 * need windows that are really up, so the two fixtures wait for that before a test begins. The
 * grid counts its rows from 1 below the header, while the Qt model beneath it counts from 0.
 */
#include "foundation/ui/bitmap_panel.h"
#include "foundation/ui/my_grid.h"
#include "foundation/ui/number_edit.h"
#include "foundation/ui/tab_list_box.h"

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kovaro;

namespace {

/// A number edit and a field after it in a shown, active window.
class NumberEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout and both fields are children of the dialog and are deleted with it.
        auto* layout = new QVBoxLayout(&dlg);
        edit = new TNumberEdit(&dlg);
        next = new QLineEdit(&dlg);
        layout->addWidget(edit);
        layout->addWidget(next);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        // Focus changes take effect only in an active window, and the tests for leaving the field
        // depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        edit->setFocus();
    }

    void type(const char* keys)
    {
        edit->selectAll();
        edit->del();
        // Sends one key at a time, so that the field can refuse each one; setText would go past
        // that filter.
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    }

    QDialog dlg;
    TNumberEdit* edit = nullptr;
    QLineEdit* next = nullptr;
};

} // namespace

TEST_F(NumberEditTest, ValueKindsRefuseKeys)
{
    edit->SetEntryRequired(integervalue);
    // The limit is 32767: after 3276 the final 8 would exceed it and is refused, whereas -32768 is
    // still in range.
    type("32768");
    EXPECT_EQ(edit->text(), QStringLiteral("3276"));
    type("-32768");
    EXPECT_EQ(edit->text(), QStringLiteral("-32768"));
    // The minus is not in front, and comma and letter do not belong in an integer, so 1, 2 and 5
    // remain.
    type("1-2,5a");
    EXPECT_EQ(edit->text(), QStringLiteral("125"));

    edit->SetEntryRequired(wordvalue);
    // No minus is allowed here, and the last 6 would pass 65535.
    type("-65536");
    EXPECT_EQ(edit->text(), QStringLiteral("6553"));

    edit->SetEntryRequired(floatingpointvalue);
    // The second comma is refused, the 0 after it is accepted.
    type("-12,5,0");
    EXPECT_EQ(edit->text(), QStringLiteral("-12,50"));
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_7); // no digit in front of the minus
    EXPECT_EQ(edit->text(), QStringLiteral("-12,50"));
}

TEST_F(NumberEditTest, LeavingParsesAndFormatsEnterMovesOn)
{
    EXPECT_EQ(edit->text(), QString()); // Value 0, never filled: empty
    // Brackets stand for a negative amount. Return moves the focus on, and leaving the field is
    // what parses the text and formats it anew.
    edit->setText(QStringLiteral("(1.234,50)"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_DOUBLE_EQ(edit->Value(), -1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("-1.234,50"));

    // A text that is no number leaves the value as it was.
    edit->setFocus();
    edit->setText(QStringLiteral("1,2,3"));
    next->setFocus();
    EXPECT_DOUBLE_EQ(edit->Value(), -1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("-1.234,50"));

    edit->SetEntryRequired(longintvalue);
    EXPECT_EQ(edit->DisplayFormat(), QStringLiteral("0;-0"));
    // Changing the kind formats the present value at once: -1234.5 becomes -1235, half away from
    // zero.
    EXPECT_EQ(edit->text(), QStringLiteral("-1235"));
    // A zero that was set is shown, unlike the zero of a field that was never filled.
    edit->SetValue(0);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
}

namespace {

/// Rows 1..5 of a grid with one marker column.
class MyGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.SetColCount(3);
        // Row 0 is the header, so six rows leave 1 to 5 for data.
        grid.SetRowCount(6);
        grid.SetFixedCols(0);
        grid.MarkerCols = 1;
        for (int r = 1; r <= 5; ++r)
            grid.SetCells(1, r, QStringLiteral("Zeile %1").arg(r));
        grid.resize(400, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Notes the row of each reported marker change, in order.
        QObject::connect(&grid, &TMyGrid::OnMarkerChanged, [this](TMyGrid*, int row) { changed << row; });
    }

    void click(int row, Qt::KeyboardModifiers mods)
    {
        // Clicks into column 1, beside the marker column; the model does not count the header,
        // hence row - 1.
        const QRect cell = grid.visualRect(grid.model()->index(row - 1, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, cell.center());
    }
    QString marks() const
    {
        // One character per row, x for marked: ".xxx." means rows 2 to 4.
        QString s;
        for (int r = 1; r <= 5; ++r)
            s += grid.IsMarked(r) ? u'x' : u'.';
        return s;
    }

    TMyGrid grid;
    QList<int> changed;
};

} // namespace

TEST_F(MyGridTest, ShiftClickTogglesRangesFromTheCurrentRow)
{
    grid.SetRow(2);
    // A blank in the marker column is a mark. Writing the cell directly reports no change, so row
    // 3 does not show up in `changed`.
    grid.SetCells(0, 3, QStringLiteral(" "));
    click(4, Qt::ShiftModifier); // 2..4 with 3 marked: only 2 and 4 change
    EXPECT_EQ(marks(), QStringLiteral(".xxx."));
    EXPECT_EQ(changed, (QList<int>{2, 4}));
    // The range starts at row 2 again, so a shift click must not move the current row; otherwise
    // only row 4 would change.
    click(4, Qt::ShiftModifier); // all marked: the whole range is unmarked
    EXPECT_EQ(marks(), QStringLiteral("....."));

    click(5, Qt::ControlModifier);
    EXPECT_EQ(marks(), QStringLiteral("....x"));
    EXPECT_EQ(grid.Row(), 5);
    grid.setFocus();
    // Space toggles the current row, which the control click has moved to 5.
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(marks(), QStringLiteral("....."));

    changed.clear();
    grid.SetCells(0, 2, QStringLiteral(" "));
    grid.MarkAll();
    // Row 2 was marked already, so it is not reported again.
    EXPECT_EQ(changed, (QList<int>{1, 3, 4, 5}));
    grid.UnmarkAll();
    EXPECT_EQ(marks(), QStringLiteral("....."));
}

TEST_F(MyGridTest, HeaderDoubleClicksResizeColumns)
{
    grid.SetCells(2, 1, QStringLiteral("kurz"));
    // This long text starts with the character 0x88 and is left out of the measuring, so the width
    // follows "kurz" plus 4 pixels.
    grid.SetCells(2, 2, QString(QChar(0x88)) + QStringLiteral("eine sehr lange Überschrift über die ganze Zeile"));
    grid.AutoSizeColumn(2);
    EXPECT_EQ(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance(QStringLiteral("kurz")) + 4);
    grid.SetCells(2, 1, QString());
    grid.AutoSizeColumn(2);
    // With no text left to measure, the column keeps a width of 10.
    EXPECT_EQ(grid.columnWidth(2), 10);

    QHeaderView* h = grid.horizontalHeader();
    // A double click with the right button on the header fits the columns to the grid: together
    // they fill the viewport exactly.
    QTest::mouseDClick(h->viewport(), Qt::RightButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
    int total = 0;
    for (int c = 0; c < grid.ColCount(); ++c)
        total += grid.columnWidth(c);
    EXPECT_EQ(total, grid.viewport()->width());
}

TEST(TabListBox, StopsFollowPercentagesOfTheWidth)
{
    TTabListBox list;
    list.resize(400, 200);
    EXPECT_TRUE(list.tabStops().isEmpty());
    list.SetTabPercentages(QStringLiteral("10, 30, 60"));
    // 10, 30 and 60 percent of 400 pixels; after the resize to 200 the stops are worked out again
    // from the same percentages.
    EXPECT_EQ(list.tabStops(), (QList<int>{40, 120, 240}));
    list.resize(200, 200);
    EXPECT_EQ(list.tabStops(), (QList<int>{20, 60, 120}));
    EXPECT_THROW(list.SetTabPercentages(QStringLiteral("30, 20")), EOrderException);
    // A list that does not ascend is refused as a whole, and the former percentages stay in force.
    EXPECT_EQ(list.TabPercentages(), QStringLiteral("10, 30, 60"));
}

TEST(BitmapPanel, ButtonStylePressesIn)
{
    TBitmapPanel panel;
    EXPECT_EQ(panel.Style(), stTile);
    panel.ButtonStyle = true;
    panel.resize(100, 40);
    panel.show();
    QTest::mousePress(&panel, Qt::LeftButton);
    // The frame is sunken only while the button is held down.
    EXPECT_EQ(panel.frameShadow(), QFrame::Sunken);
    QTest::mouseRelease(&panel, Qt::LeftButton);
    EXPECT_EQ(panel.frameShadow(), QFrame::Raised);
}
