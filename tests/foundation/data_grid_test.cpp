/*
 * Drives the shared DataGrid the way a user does, with header clicks, dragging, the filter
 * drop-down, the setup menu and the return key, and reads the outcome from its row model, header
 * and footer. Most tests use a fixture that shows a grid over four houses, because widths and
 * mouse positions only mean something once the grid has its real geometry. Layouts are checked
 * within one process and also across two, where the test program starts itself twice with a common
 * settings folder. The last test looks at the dataset model that supplies the alignment of the
 * cells.
 */
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/grid_setup.h"
#include "support/layout_check.h"
#include "support/scripted_presenter.h"
#include "test_table_model.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kovaro;
using kovaro::test::dec;
using kovaro::test::TestTableModel;

namespace {

// Two houses share Berlin, so grouping, filtering and a second sort key have something to tell
// apart. The fourth house has no amount at all, which must neither break a sum nor a sort.
std::vector<std::vector<QVariant>> houseRows()
{
    return {{QVariant::fromValue(qlonglong(1)), QStringLiteral("Müllerstraße"), QStringLiteral("Berlin"), dec("10.50")},
            {QVariant::fromValue(qlonglong(2)), QStringLiteral("Sonnenhof"), QStringLiteral("Köln"), dec("0.25")},
            {QVariant::fromValue(qlonglong(3)), QStringLiteral("Eckhaus"), QStringLiteral("Berlin"), dec("100.00")},
            {QVariant::fromValue(qlonglong(4)), QStringLiteral("Anger"), QStringLiteral("Aachen"), QVariant()}};
}

QStringList columns()
{
    // The order fixes the column numbers the tests use directly: ONR 0, OBEZ 1, ORT 2, BETRAG 3.
    return {QStringLiteral("ONR"), QStringLiteral("OBEZ"), QStringLiteral("ORT"), QStringLiteral("BETRAG")};
}

/// A grid over the houses, shown so that it has its real geometry.
class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SettingsDir is global to the program, so each test points it at its own folder before
        // the grid is set up.
        SettingsDir = m_settings.path() + u'/';
        grid.setObjectName(QStringLiteral("cxGridTest"));
        grid.setModel(&model);
        grid.resize(600, 300);
        grid.show();
        // A fatal failure in SetUp keeps the test's body from running against a grid without
        // geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QStringList column(const QString& name) const
    {
        QStringList out;
        const int c = grid.columnIndex(name);
        // Reads the rows in the order shown, group rows included when the grid is grouped. The row
        // model is asked and not the view, so a hidden column can be read too.
        for (int r = 0; r < grid.rows()->rowCount(); ++r)
            out << grid.rows()->index(r, c).data().toString();
        return out;
    }

    void clickHeader(const QString& name, Qt::KeyboardModifiers mods = {})
    {
        QHeaderView* h = grid.view()->horizontalHeader();
        const int c = grid.columnIndex(name);
        // A point 8 pixels inside the section hits the caption; right at the edge a press would
        // start resizing the column. The section's position in the viewport already takes
        // scrolling into account.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, QPoint(h->sectionViewportPosition(c) + 8, h->height() / 2));
    }

    QTemporaryDir m_settings;
    // Declared before the grid, so it is destroyed after it and the grid never points to a model
    // that is gone.
    TestTableModel model{columns(), houseRows()};
    DataGrid grid;
};

} // namespace

TEST_F(DataGridTest, HeaderClicksSortShiftAddsCtrlDrops)
{
    clickHeader(QStringLiteral("OBEZ"));
    EXPECT_EQ(column(QStringLiteral("OBEZ")), (QStringList{"Anger", "Eckhaus", "Müllerstraße", "Sonnenhof"}));
    // The second click on the same header turns the order round.
    clickHeader(QStringLiteral("OBEZ"));
    EXPECT_EQ(column(QStringLiteral("OBEZ")).first(), QStringLiteral("Sonnenhof"));
    clickHeader(QStringLiteral("ORT"));
    clickHeader(QStringLiteral("BETRAG"), Qt::ShiftModifier);
    // A plain click drops the earlier sort and starts with ORT; the one with Shift adds BETRAG
    // behind it. Aachen comes first with 4, the Berlin houses follow by amount, 1 with 10.50
    // before 3 with 100.00, and Köln ends the list with 2.
    EXPECT_EQ(column(QStringLiteral("ONR")), (QStringList{"4", "1", "3", "2"}));
    // Three places, filled from the front with column numbers; -1 marks a place without a sort
    // column.
    EXPECT_EQ(GetSortColumns(&grid), (std::array<int, 3>{2, 3, -1}));
    clickHeader(QStringLiteral("ORT"), Qt::ControlModifier);
    // Dropping the first key moves the second one up, so no gap is left in front.
    EXPECT_EQ(GetSortColumns(&grid), (std::array<int, 3>{3, -1, -1}));
}

TEST_F(DataGridTest, GroupingOffUngroupsEveryColumnAndShowsThemAgain)
{
    grid.groupBy(QStringLiteral("ORT"));
    grid.groupBy(QStringLiteral("OBEZ"));
    EXPECT_TRUE(grid.groupBoxVisible());
    // A grouped column is hidden because its value already stands in the group rows.
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("ORT")));
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("OBEZ")));
    EXPECT_TRUE(grid.rows()->isGroupRow(0));
    EXPECT_EQ(grid.rows()->rowCount(), 3 + 4 + 4); // 3 places, 4 names, 4 houses

    // Hiding the group box also removes the grouping, since the user would have no way left to
    // undo it by hand.
    grid.setGroupBoxVisible(false);
    EXPECT_TRUE(grid.groupColumns().isEmpty());
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("ORT")));
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("OBEZ")));
    EXPECT_EQ(grid.rows()->rowCount(), 4);
}

TEST_F(DataGridTest, HeaderDroppedOnTheGroupBoxGroups)
{
    grid.setGroupBoxVisible(true);
    QHeaderView* h = grid.view()->horizontalHeader();
    QWidget* target = h->viewport();
    const int c = grid.columnIndex(QStringLiteral("ORT"));
    const QPoint press(h->sectionViewportPosition(c) + 10, h->height() / 2);
    // While the button is held down, mouse events keep going to the widget that was pressed. The
    // point in the group box is therefore expressed in the header's coordinates, where it lies
    // above the top edge.
    const QPoint panel = target->mapFrom(&grid, QPoint(40, 8)); // inside the group box above the header
    // Sends the events straight to the header's viewport, so the test does not depend on where the
    // real mouse pointer is.
    const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    // This step is long enough to count as a drag and not as a click, so the header begins to move
    // the section before the pointer reaches the group box.
    send(QEvent::MouseMove, press + QPoint(30, -10), Qt::LeftButton);
    send(QEvent::MouseMove, panel, Qt::LeftButton);
    // At a release the list of held buttons no longer contains the one let go.
    send(QEvent::MouseButtonRelease, panel, Qt::NoButton);
    // The grouping may follow only when the event loop runs again, so the test waits up to two
    // seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid.groupColumns().isEmpty(); }, 2000));
    EXPECT_EQ(grid.groupColumns(), QStringList{QStringLiteral("ORT")});
    EXPECT_EQ(h->visualIndex(c), c); // the header's own move was undone
}

TEST_F(DataGridTest, FooterSumsAndHeaderFilterPopup)
{
    grid.setFooterSummary(QStringLiteral("BETRAG"), GridViewModel::Summary::Sum);
    // 10.50 + 0.25 + 100.00; the house without an amount counts as nothing.
    EXPECT_EQ(grid.footerText(QStringLiteral("BETRAG")), QStringLiteral("110,75"));
    grid.showHeaderFilter(grid.columnIndex(QStringLiteral("ORT")));
    // The drop-down is a window of its own but still hangs below the grid in the object tree, so
    // it is found by its object name.
    auto* values = grid.findChild<QListWidget*>(QStringLiteral("FilterValues"));
    ASSERT_NE(values, nullptr);
    // "(Alle)", then the places in order.
    ASSERT_EQ(values->count(), 4);
    EXPECT_EQ(values->item(1)->text(), QStringLiteral("Aachen"));
    values->item(2)->setCheckState(Qt::Checked); // Berlin
    // The tick works at once, while the drop-down is still open, and the footer follows the
    // filter: 10.50 + 100.00 for the two Berlin houses.
    EXPECT_EQ(grid.dataRowCount(), 2);
    EXPECT_EQ(grid.footerText(QStringLiteral("BETRAG")), QStringLiteral("110,50"));
    // Ticking a value takes the tick off "(Alle)", and ticking "(Alle)" again removes the filter.
    EXPECT_EQ(values->item(0)->checkState(), Qt::Unchecked);
    values->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(grid.dataRowCount(), 4);
    // The list is only a child of the drop-down, so its window is what must be closed.
    values->window()->close();
}

TEST_F(DataGridTest, HeaderFilterShowsEveryValueWholeWithoutScrollingSideways)
{
    // Long posting texts in a narrow column: the drop-down is as wide as its longest value.
    TestTableModel texte{{QStringLiteral("NR"), QStringLiteral("TEXT")},
                         {{QVariant::fromValue(qlonglong(1)), QStringLiteral("Grundsteuer 1. Halbjahr")},
                          {QVariant::fromValue(qlonglong(2)), QStringLiteral("Gebäudeversicherung Sturm und Leitungswasser 2025")},
                          {QVariant::fromValue(qlonglong(3)), QStringLiteral("Müllabfuhr")}}};
    DataGrid g;
    g.setModel(&texte);
    g.resize(400, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Narrower than the posting texts, so a drop-down that took over the column's width would cut
    // them off.
    g.view()->horizontalHeader()->resizeSection(g.columnIndex(QStringLiteral("TEXT")), 90);
    g.showHeaderFilter(g.columnIndex(QStringLiteral("TEXT")));
    auto* values = g.findChild<QListWidget*>(QStringLiteral("FilterValues"));
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->count(), 4);
    QWidget* popup = values->window();
    // A scroll bar whose maximum is 0 has no distance to travel, which shows that the content fits
    // the width.
    EXPECT_EQ(values->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
    for (int i = 0; i < values->count(); ++i)
        EXPECT_LE(values->visualItemRect(values->item(i)).right(), values->viewport()->width()) << qPrintable(values->item(i)->text());
    EXPECT_TRUE(kovaro::test::textsFit(popup, QStringLiteral("grid_filter_dropdown")));
    popup->close();
}

TEST_F(DataGridTest, RowsAreChosenAndLocatedAcrossGroups)
{
    int chosen = -1;
    QObject::connect(&grid, &DataGrid::rowActivated, [&](int r) { chosen = r; });
    grid.groupBy(QStringLiteral("ORT"));
    // With the groups closed no house is visible, so locate has to open the group of the house it
    // finds.
    grid.rows()->setAllExpanded(false);
    ASSERT_TRUE(grid.locate(QStringLiteral("ONR"), QVariant::fromValue(qlonglong(3))));
    EXPECT_EQ(grid.currentValue(QStringLiteral("OBEZ")).toString(), QStringLiteral("Eckhaus"));
    QTest::keyClick(grid.view(), Qt::Key_Return);
    // The signal carries the row in the source model, counted from 0: house 3 is row 2, wherever
    // grouping and sorting show it.
    EXPECT_EQ(chosen, 2);
    // A key that does not occur is reported by the return value.
    EXPECT_FALSE(grid.locate(QStringLiteral("ONR"), QVariant::fromValue(qlonglong(99))));
}

TEST_F(DataGridTest, SetupMenuHasTheSharedItemsAndSwitchesTheGrid)
{
    // Must exist before the menu's sort entry is triggered below, because that entry only shows an
    // explanation and this object receives it.
    kovaro::test::ScriptedPresenter messages;
    // Created without a parent, so the unique_ptr is its only owner.
    std::unique_ptr<QMenu> menu(CreateGridSetupMenu(&grid, nullptr));
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Indikator anzeigen", "Gitterlinien anzeigen", "-",
                                  "Spaltenbreite auf Fensterbreite anpassen",
                                  "Spaltenbreite an Inhalt anpassen (optimale Breite)", "-", "Gruppieren", "-",
                                  "Sortieren", "Filtern"}));
    // The separators count in this list, so the indexes follow the texts above: 3 is the fit to
    // the window, 6 the grouping, 8 the sorting. Inserting an entry moves all that follow.
    menu->actions()[0]->trigger();
    EXPECT_TRUE(grid.indicator());
    menu->actions()[1]->trigger();
    // Grid lines and automatic width are on in a new grid, so the first trigger switches them off;
    // the indicator starts off and goes on.
    EXPECT_FALSE(grid.gridLines());
    menu->actions()[3]->trigger();
    EXPECT_FALSE(grid.autoWidth());
    menu->actions()[6]->trigger();
    EXPECT_TRUE(grid.groupBoxVisible());
    menu->actions()[8]->trigger();
    EXPECT_TRUE(messages.saw(QStringLiteral("Klicken Sie einfach auf die Spaltenüberschrift")));
}

TEST_F(DataGridTest, SortIsCarriedIntoTheQuerysLastLine)
{
    // The order clause stands alone on the last line. That line is what gets exchanged, so the
    // rest of the query stays untouched.
    QString sql = QStringLiteral("select * from objekte\norder by ONR");
    EXPECT_FALSE(ApplyGridSortQuery(&grid, sql)); // nothing sorted: nothing changes
    grid.setSortKeys({{QStringLiteral("OBEZ"), true}, {QStringLiteral("ONR"), false}});
    EXPECT_TRUE(ApplyGridSortQuery(&grid, sql));
    EXPECT_EQ(sql, QStringLiteral("select * from objekte\norder by \"OBEZ\" DESC,\"ONR\""));
    // The answer tells whether the text has changed, which lets the caller skip loading the same
    // rows again.
    EXPECT_FALSE(ApplyGridSortQuery(&grid, sql)); // the same sort again: no reload
}

TEST_F(DataGridTest, AutoWidthFillsTheViewAndKeepsProportions)
{
    // Switched off first, so that the two widths are taken as the designed ones and not adjusted
    // at once.
    grid.setAutoWidth(false);
    grid.setColumnWidth(QStringLiteral("ONR"), 50);
    grid.setColumnWidth(QStringLiteral("OBEZ"), 150);
    grid.setAutoWidth(true);
    const int total = grid.columnWidth(QStringLiteral("ONR")) + grid.columnWidth(QStringLiteral("OBEZ")) +
                      grid.columnWidth(QStringLiteral("ORT")) + grid.columnWidth(QStringLiteral("BETRAG"));
    // The sum must match to the pixel: a remainder from dividing would show as a gap or bring up a
    // scroll bar.
    EXPECT_EQ(total, grid.view()->viewport()->width());
    // 150 to 50 is 3 to 1. Widths are whole pixels, so the ratio can only be met roughly.
    EXPECT_NEAR(double(grid.columnWidth(QStringLiteral("OBEZ"))) / grid.columnWidth(QStringLiteral("ONR")), 3.0, 0.1);
}

TEST_F(DataGridTest, AutoWidthKeepsEachCaptionBesideItsFilterButtonAndScrollsWhenTheyCannotAllFit)
{
    model.captions = {QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Rechnerische Garantiemiete"),
                      QStringLiteral("Betrag")};
    const QHeaderView* header = grid.view()->horizontalHeader();
    // Measures with the header's own font and style, so the check holds on any platform. The
    // caption needs its text width, the margin on both sides and 14 pixels more.
    const auto captionFits = [&](const QString& name) {
        const int c = grid.columnIndex(name);
        const int needs = header->fontMetrics().horizontalAdvance(model.captions[c]) +
                          2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 14;
        return grid.columnWidth(name) >= needs;
    };
    const auto total = [&] {
        int sum = 0;
        for (const QString& c : columns())
            sum += grid.columnWidth(c);
        return sum;
    };
    grid.setAutoWidth(false);
    for (const QString& c : {QStringLiteral("ONR"), QStringLiteral("ORT"), QStringLiteral("BETRAG")})
        grid.setColumnWidth(c, 40);
    grid.setColumnWidth(QStringLiteral("OBEZ"), 300);
    // The four captions have room at 600 pixels but not at 260, so both outcomes are covered.
    for (const int breite : {600, 260}) {
        SCOPED_TRACE(breite);
        grid.resize(breite, 300);
        grid.setAutoWidth(true);
        // Lets pending resize and layout events run, otherwise the old widths could be measured.
        QCoreApplication::processEvents();
        for (const QString& c : columns())
            EXPECT_TRUE(captionFits(c)) << c.toStdString();
        if (breite == 600) {
            // The narrow columns take their captions' room from the wide one, and all fill the view.
            EXPECT_EQ(total(), grid.view()->viewport()->width());
            EXPECT_EQ(grid.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        } else {
            // Captions are not cut even here. The columns together become wider than the view, and
            // the horizontal scroll bar is allowed again.
            EXPECT_GT(total(), grid.view()->viewport()->width());
            EXPECT_EQ(grid.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        }
        // Switched off so that the next pass fits the columns anew at its own width.
        grid.setAutoWidth(false);
    }
}

// A fitted grid gives each column the room of its texts before it shares the rest in the designed
// proportions; where the texts cannot all fit, the short ones (numbers, places) stay whole and the
// longest text gives up its room, never below its caption.
TEST_F(DataGridTest, AutoWidthKeepsShortTextsWholeAndShortensTheLongestFirst)
{
    std::vector<std::vector<QVariant>> zeilen = houseRows();
    // One name far longer than the others, so it is clear which column has to give way when room
    // is short.
    zeilen[0][1] = QStringLiteral("Wohnanlage Müllerstraße 12–16 mit Tiefgarage und Gewerbeeinheit");
    model.setRows(zeilen);
    grid.setAutoWidth(false);
    // Designed for the names: the number, the place and the amount get far less than they show.
    for (const QString& c : {QStringLiteral("ONR"), QStringLiteral("ORT"), QStringLiteral("BETRAG")})
        grid.setColumnWidth(c, 10);
    grid.setColumnWidth(QStringLiteral("OBEZ"), 500);
    const QFontMetrics fm = grid.view()->fontMetrics();
    // Asks for 4 pixels beyond the text's width in every row, since a text that just reaches the
    // border would already be shortened.
    const auto zeigtGanz = [&](const QString& name) {
        const int c = grid.columnIndex(name);
        for (int r = 0; r < grid.rows()->rowCount(); ++r)
            if (fm.horizontalAdvance(grid.rows()->index(r, c).data().toString()) + 4 > grid.columnWidth(name))
                return false;
        return true;
    };
    for (const int breite : {900, 400}) {
        SCOPED_TRACE(breite);
        grid.resize(breite, 300);
        grid.setAutoWidth(true);
        QCoreApplication::processEvents();
        for (const QString& c : {QStringLiteral("ONR"), QStringLiteral("ORT"), QStringLiteral("BETRAG")})
            EXPECT_TRUE(zeigtGanz(c)) << c.toStdString();
        // At 900 pixels every text fits; at 400 only the long name is shortened, and all fill the view.
        EXPECT_EQ(zeigtGanz(QStringLiteral("OBEZ")), breite == 900);
        int summe = 0;
        for (const QString& c : columns())
            summe += grid.columnWidth(c);
        // Unlike captions that cannot fit, a shortened text must not make the grid scroll: the sum
        // stays equal to the view in both passes.
        EXPECT_EQ(summe, grid.view()->viewport()->width());
        grid.setAutoWidth(false);
    }
}

TEST_F(DataGridTest, LayoutOfAColumnSetThatArrivesLater)
{
    // A dialog restores its layout when created and loads its rows when shown.
    TestTableModel later{{}, {}};
    DataGrid g;
    g.setModel(&later);
    GridLayout stored;
    // Name, position, width and visibility. ORT goes to the front with 90 pixels, and ONR goes to
    // the last place and is hidden.
    stored.columns = {{QStringLiteral("ORT"), 0, 90, true}, {QStringLiteral("ONR"), 3, 40, false}};
    stored.sortKeys = {{QStringLiteral("OBEZ"), false}};
    // None of the named columns exists yet, so the grid has to keep the layout until a model with
    // these columns arrives.
    g.applyLayout(stored);
    TestTableModel loaded{columns(), houseRows()};
    g.setModel(&loaded);
    // Position 0 in the header now shows column 2, which is ORT.
    EXPECT_EQ(g.view()->horizontalHeader()->logicalIndex(0), 2);
    EXPECT_FALSE(g.isColumnVisible(QStringLiteral("ONR")));
    // The stored sort is applied to the new rows as well: by name ascending, Anger comes first.
    EXPECT_EQ(g.rows()->index(0, 1).data().toString(), QStringLiteral("Anger"));
}

// --- Two program runs -------------------------------------------------------------------------------

namespace {

/// One run of the program: phase "save" arranges the grid and saves it when its dialog closes,
/// phase "restore" only creates the grid and checks what the first run left.
void gridRun(const QByteArray& phase)
{
    // Both phases build the same grid under the same object name, because the name is the key
    // under which the layout is saved and found again.
    TestTableModel model{columns(), houseRows()};
    auto grid = std::make_unique<DataGrid>();
    grid->setObjectName(QStringLiteral("cxGridDemo"));
    grid->setModel(&model);
    grid->resize(600, 300);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // Called in both phases. In the save phase the folder is still empty, so the grid keeps its
    // defaults.
    RestoreGridLayout(grid.get());
    if (phase == "save") {
        // This and the next two settings are the opposite of a new grid's state, so the restore
        // phase cannot pass by showing defaults.
        grid->setAutoWidth(false);
        grid->setIndicator(true);
        grid->setGridLines(false);
        // moveSection counts positions as shown, not column numbers; in the untouched header both
        // are the same.
        grid->view()->horizontalHeader()->moveSection(2, 0); // ORT first
        grid->setColumnWidth(QStringLiteral("OBEZ"), 210);
        grid->setColumnVisible(QStringLiteral("BETRAG"), false);
        grid->setSortKeys({{QStringLiteral("OBEZ"), true}});
        grid->groupBy(QStringLiteral("ORT"));
        SaveGridLayout(grid.get());
        return;
    }
    EXPECT_FALSE(grid->autoWidth());
    EXPECT_TRUE(grid->indicator());
    EXPECT_FALSE(grid->gridLines());
    EXPECT_EQ(grid->view()->horizontalHeader()->visualIndex(2), 0);
    EXPECT_EQ(grid->columnWidth(QStringLiteral("OBEZ")), 210);
    EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("BETRAG")));
    EXPECT_EQ(grid->groupColumns(), QStringList{QStringLiteral("ORT")});
    EXPECT_TRUE(grid->groupBoxVisible());
    // Fatal, because the next line reads the first key.
    ASSERT_EQ(grid->sortKeys().size(), 1u);
    EXPECT_TRUE(grid->sortKeys()[0].descending);
    // Aachen: Anger; Berlin: Müllerstraße before Eckhaus (names descending); Köln: Sonnenhof.
    QStringList shown;
    for (int r = 0; r < grid->rows()->rowCount(); ++r)
        shown << grid->rows()->index(r, 1).data().toString();
    // Row 0 is the group of Aachen, 1 Anger, 2 the group of Berlin, so rows 3 and 4 are the two
    // Berlin houses.
    EXPECT_EQ(shown.mid(3, 2), (QStringList{"Müllerstraße", "Eckhaus"}));
    // The grouped column comes back at its place when the grouping is switched off.
    grid->setGroupBoxVisible(false);
    EXPECT_TRUE(grid->isColumnVisible(QStringLiteral("ORT")));
}

} // namespace

TEST(DataGridRun, Phase)
{
    const QByteArray phase = qgetenv("KOVARO_GRID_RUN");
    // In an ordinary run of all tests the variable is missing, and this half of the test has
    // nothing to do.
    if (phase.isEmpty())
        GTEST_SKIP() << "one run of GridLayoutAcrossRuns";
    SettingsDir = QString::fromLocal8Bit(qgetenv("KOVARO_GRID_SETTINGS"));
    gridRun(phase);
}

TEST(GridLayoutAcrossRuns, SavedByOneRunRestoredByTheNext)
{
    QTemporaryDir settings;
    // Starts this same program as a child process, limited to the one test above, so that no state
    // in memory can pass from saving to restoring. Phase and folder travel through the
    // environment.
    const auto run = [&](const char* phase) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOVARO_GRID_RUN"), QString::fromLatin1(phase));
        env.insert(QStringLiteral("KOVARO_GRID_SETTINGS"), settings.path() + u'/');
        p.setProcessEnvironment(env);
        // Puts error output and normal output into one stream, so a failure in the child can be
        // shown here in full.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DataGridRun.Phase")});
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        // The exit code is 0 too when the child's test was skipped or the filter matched nothing;
        // only this line proves that one test really ran.
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    };
    run("save");
    const IniFile ini(settings.filePath(QStringLiteral("CXGRIDS.INI")));
    // Looked up between the runs, so that a failure tells whether saving or restoring went wrong.
    // The section names are built from the grid's object name.
    EXPECT_EQ(ini.ReadString(QStringLiteral("cxGridDemo_MYOPTIONS"), QStringLiteral("INDICATOR"), QString()),
              QStringLiteral("1"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("cxGridDemoDBTableView1")));
    run("restore");
}

TEST(DataGridColumns, FieldsWithoutACaptionAreHiddenUntilTheUserShowsThem)
{
    QTemporaryDir settings;
    SettingsDir = settings.path() + u'/';
    TestTableModel model{columns(), houseRows()};
    model.captions = {QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QString(), QString()};
    // Tells the grid that this model knows which columns have captions. Without it the empty
    // captions would not hide anything.
    model.namesCaptions = true;
    DataGrid grid;
    grid.setModel(&model);
    grid.resize(600, 300);
    grid.show();
    const QHeaderView* header = grid.view()->horizontalHeader();
    EXPECT_FALSE(header->isSectionHidden(grid.columnIndex(QStringLiteral("ONR"))));
    EXPECT_FALSE(header->isSectionHidden(grid.columnIndex(QStringLiteral("OBEZ"))));
    EXPECT_TRUE(header->isSectionHidden(grid.columnIndex(QStringLiteral("ORT"))));
    EXPECT_TRUE(header->isSectionHidden(grid.columnIndex(QStringLiteral("BETRAG"))));

    // Shown through the column chooser, a field stays in the saved layout.
    grid.setColumnVisible(QStringLiteral("ORT"), true);
    // Taken after ORT was shown by hand, so the layout holds a choice that goes against the
    // missing caption.
    const GridLayout shown = grid.layout();
    DataGrid again;
    again.setModel(&model);
    // The stored choice must win over the rule about captions for ORT, while BETRAG, never shown,
    // stays hidden.
    again.applyLayout(shown);
    EXPECT_FALSE(again.view()->horizontalHeader()->isSectionHidden(again.columnIndex(QStringLiteral("ORT"))));
    EXPECT_TRUE(again.view()->horizontalHeader()->isSectionHidden(again.columnIndex(QStringLiteral("BETRAG"))));

    // A model that does not tell which columns are captioned shows them all.
    TestTableModel plain{columns(), houseRows()};
    DataGrid all;
    all.setModel(&plain);
    for (const QString& c : columns())
        EXPECT_FALSE(all.view()->horizontalHeader()->isSectionHidden(all.columnIndex(c))) << c.toStdString();
}

TEST(DatasetTableModelAlignment, NumbersStandRightAndNumbersShownAsWordsStandLeft)
{
    MemoryDataset rows;
    rows.addField(QStringLiteral("BETRAG"), FieldType::Decimal);
    rows.addField(QStringLiteral("KNR"), FieldType::Integer);
    rows.addField(QStringLiteral("SEVKNR"), FieldType::Integer);
    rows.addField(QStringLiteral("TEXT"), FieldType::Text);
    // The handler replaces the stored number by words for display. The field's type is still
    // Integer, so the alignment cannot be chosen from the type alone.
    rows.setDisplayHandler(QStringLiteral("SEVKNR"), [](const ReportDataset&, const db::DbValue&) {
        return QStringLiteral("S.001.01 Schäfer Erben, Whg 1");
    });
    // Decimal{1050, 2} is 10.50. KNR and SEVKNR are both whole numbers and differ only in the
    // handler.
    rows.appendRow({db::Decimal{1050, 2}, 100101, 1, QStringLiteral("Miete")});
    DatasetTableModel model;
    model.load(rows);
    const auto alignment = [&](int column) {
        // The role also carries the vertical alignment; the mask leaves just the horizontal part
        // for the comparison.
        return model.data(model.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(0), Qt::AlignRight);
    EXPECT_EQ(alignment(1), Qt::AlignRight);
    EXPECT_EQ(alignment(2), Qt::AlignLeft) << model.data(model.index(0, 2)).toString().toStdString();
    EXPECT_EQ(alignment(3), Qt::AlignLeft);
}
