/*
 * Drives the property manager's main window through its public calls and widgets, in the ribbon
 * and the classic style, and checks what it leaves behind. The usual path is CountHaeuser to read
 * the houses, ApplyOberflaeche to build the style KlassikStil asks for, then SelectHaus, the tree
 * or a picker to choose a house and unit. The choice lands in Vars, and the tests compare Vars
 * with the window's captions, menus and lists. Dialogs and the lists page are replaced by lambdas
 * in callSites, which have to be set before the step that uses them. Sorting, period and tab
 * choices are read back from the ini file.
 */
#include "mainwindow_fixture.h"

#include "foundation/db/unit_of_work.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/startup_settings.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_host.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "support/layout_check.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace kovaro::test {

namespace {

/// The lists page as the main window's list items see it; records what they asked of it.
class FakeListenPage : public EmbeddedListenPage
{
public:
    explicit FakeListenPage(QWidget* host) : m_widget(new QWidget(host)) {}
    // The widget is also a child of the host, so two owners could delete it. Deleting it here
    // takes it out of the host's children; the page therefore has to go before its host, or this
    // delete would hit a widget that is already gone.
    ~FakeListenPage() override { delete m_widget; }
    QWidget* widget() override { return m_widget; }
    int Gruppe() const override { return 0; }
    int ListIndex() const override { return listIndex; }
    int Haus() const override { return haus; }
    void SetHaus(int onr) override { haus = onr; }
    int KontoNr() const override { return konto; }
    void SetKontoNr(int knr) override { konto = knr; }
    QList<int> BankNummern() const override { return {4, 8}; }
    void SetGesamterZeitraum(bool whole) override { gesamt = whole; }
    void SetAlleObjekte(bool all) override { alle = all; }
    void RefreshListe() override { ++refreshes; }
    void SetupListe() override {}
    void HausChanged() override { ++hausChanges; }
    void KontenklasseChanged() override {}
    void PrintListe() override {}
    void RefreshListeKeepPosition() override {}

    // Tests set this to choose which list the window believes is open: 0 leads the selection
    // button to the bank picker, 7 to the account picker, and 5 makes a change of view refill the
    // account range.
    int listIndex = 0;
    int haus = 1;
    // Starts at -1, the value the account picker is expected to receive as its preset while no
    // account has been set.
    int konto = -1;
    bool gesamt = false;
    bool alle = false;
    // Counts instead of a flag, so that a test can tell one refresh from two for a single user
    // action.
    int refreshes = 0;
    int hausChanges = 0;

private:
    QWidget* m_widget;
};

// Finds a row by its text, not its position, so the result does not depend on the sorting. House
// rows hold the three-digit number and a space, unit rows the number alone. With enr 0 the house
// row is returned and nothing is fetched; asking for a unit makes the house's units as a side
// effect, so a check that they are not made yet must ask for the house only. An unknown house or
// unit gives an invalid index.
QModelIndex treeRow(QStandardItemModel* model, int onr, int enr = 0)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* house = model->item(r);
        if (house->text() != Nr3(onr) + u' ')
            continue;
        if (enr == 0)
            return house->index();
        // As the tree does when the house is expanded.
        if (model->canFetchMore(house->index()))
            model->fetchMore(house->index());
        for (int u = 0; u < house->rowCount(); ++u)
            if (house->child(u)->text() == Nr3(enr))
                return house->child(u)->index();
    }
    return {};
}

// Gives the first item linked to the command in the classic style, or null when there is none.
// Callers use the result at once, so the id has to be one that the classic menu carries.
QAction* classicItem(TMain& m, const char* id)
{
    const QList<QAction*> items = m.commands().links(QString::fromLatin1(id), CommandPlace::Classic);
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

// Gives each test a fresh window on top of the base fixture's environment. The window is made
// after the base SetUp and destroyed before the base TearDown, so that environment is there for
// the window's whole life.
class MainFormTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
    }
    void TearDown() override
    {
        main.reset();
        // KlassikStil is a global and outlives the window. Without this reset, a test that
        // switched to the classic style would pass it on to the next one, which expects the
        // ribbon.
        KlassikStil = false;
        MainWindowTest::TearDown();
    }
    std::unique_ptr<TMain> main;
};

// Checks both directions of the link between tree and selection: SelectHaus must move the tree's
// current row, and setting the current row must change Vars and the captions. Houses 7, 2, 4 and 1
// are visited because they differ in kind and in units; house 4 has none.
TEST_F(MainFormTest, RibbonSelectsHousesAndUnitsThroughTheTree)
{
    // The counts are checked before ApplyOberflaeche is called, so they have to hold without it.
    // Four is the number of the current manager's houses, seven the number of units in them.
    EXPECT_EQ(main->CountHaeuser(), 4);
    EXPECT_EQ(main->statusEinheiten()->text(), QStringLiteral("Einheiten: 7"));
    main->ApplyOberflaeche();
    ASSERT_NE(main->stammdatenForm(), nullptr);
    EXPECT_EQ(main->RibbonPageIndex(), 0);

    main->SelectHaus(7, true, 5); // the unit passed has no effect: the lowest unit becomes current
    EXPECT_EQ(Vars->AktObjekt, 7);
    EXPECT_EQ(Vars->AktEinheit, 3);
    EXPECT_EQ(Vars->AnzEinheiten, 2);
    EXPECT_EQ(Vars->Auswahl().Kontext().hausArt(), 2);
    // The two texts are built differently from the same house: AktHausText joins number, name and
    // street, while the ribbon caption takes the number and street only.
    EXPECT_EQ(Vars->AktHausText, QStringLiteral("007  Mühlenweg Mühlenweg 7"));
    EXPECT_EQ(main->cxBarHausName()->text(), QStringLiteral("007-Mühlenweg 7"));
    EXPECT_EQ(main->cxBarWhgName()->text(), QStringLiteral("003-DG Becker / Huber"));

    QTreeView* tree = main->stammdatenForm()->tree();
    auto* model = main->stammdatenForm()->treeModel();
    EXPECT_EQ(model->rowCount(), 4); // the manager's houses only
    // The selection stands on the unit's row below the house, not on the house row, because
    // SelectHaus has already settled on unit 3.
    EXPECT_EQ(tree->currentIndex(), treeRow(model, 7, 3));

    tree->setCurrentIndex(treeRow(model, 2, 2));
    EXPECT_EQ(Vars->AktObjekt, 2);
    EXPECT_EQ(Vars->AktEinheit, 2);
    EXPECT_EQ(main->cxBarHausName()->text(), QStringLiteral("002-Am Park 2"));
    EXPECT_EQ(main->cxBarWhgName()->text(), QStringLiteral("002-Whg 2 Adler"));
    // An owners' association: no moved-out residents, the owners' entries and the WEG items shown.
    EXPECT_FALSE(classicItem(*main, "AlterBewohner1Click")->isVisible());
    EXPECT_TRUE(classicItem(*main, "AlterEigentmer1Click")->isVisible());
    // The same command carries another caption in an owners' association, so its text has to be
    // set again whenever the kind of house changes.
    EXPECT_EQ(classicItem(*main, "Mieterhhung1Click")->text(), QStringLiteral("&Erhöhung (z.B. Hausgeld)"));
    for (QAction* a : main->commands().links(QStringLiteral("SonderumlageWEG1Click"), CommandPlace::Ribbon))
        EXPECT_TRUE(a->isVisible());

    // A house without units must clear what the previous house left: the unit goes from 2 to 0,
    // the unit count to 0, and the caption says that there is no unit yet.
    tree->setCurrentIndex(treeRow(model, 4));
    EXPECT_EQ(Vars->AktObjekt, 4);
    EXPECT_EQ(Vars->AktEinheit, 0);
    EXPECT_EQ(Vars->AnzEinheiten, 0);
    EXPECT_EQ(main->cxBarWhgName()->text(), QStringLiteral("Noch keine Wohnung angelegt."));
    for (QAction* a : main->commands().links(QStringLiteral("SonderumlageWEG1Click"), CommandPlace::Ribbon))
        EXPECT_FALSE(a->isVisible()) << "a rental house hides the special levy";
    EXPECT_TRUE(classicItem(*main, "AlterBewohner1Click")->isVisible());

    tree->setCurrentIndex(treeRow(model, 1, 2));
    EXPECT_EQ(Vars->AktObjekt, 1);
    EXPECT_EQ(Vars->AktEinheit, 2);
    EXPECT_EQ(main->cxBarWhgName()->text(), QStringLiteral("002-EG rechts Schmidt"));

    // A click on any column of a row chooses that row's house and unit.
    tree->setCurrentIndex(treeRow(model, 2, 2).siblingAtColumn(3));
    EXPECT_EQ(Vars->AktObjekt, 2);
    EXPECT_EQ(Vars->AktEinheit, 2);
    // Column 1 of a house row is tried as well, because the keys have to be found from any cell of
    // the row, not only from the first one that shows the number.
    tree->setCurrentIndex(treeRow(model, 7).siblingAtColumn(1));
    EXPECT_EQ(Vars->AktObjekt, 7);
}

// The rows of the houses and units list are as high as their font needs: a capital umlaut keeps
// its dots ("Ölmann" does not read "Olmann"), in the list and in the payments of "Heute".
TEST_F(MainFormTest, ACapitalUmlautKeepsItsDotsInTheLists)
{
    // Units 1 and 3 have residents whose names differ only in the dots of the first letter, so any
    // extra ink in the second cell comes from the dots. The unit between them keeps the compared
    // rows apart. The rows are written before CountHaeuser so that the window reads them.
    addHouse(5, QStringLiteral("Umlauthaus"), QStringLiteral("Ölweg 5"), 0);
    addUnit(5, 1, QStringLiteral("EG"), QStringLiteral("Olmann"), QString());
    addUnit(5, 2, QStringLiteral("OG"), QStringLiteral("Zwischen"), QString());
    addUnit(5, 3, QStringLiteral("DG"), QStringLiteral("Ölmann"), QString());
    main->CountHaeuser();
    main->ApplyOberflaeche();
    // The current row stays in house 1, so neither of the compared cells carries the marking of
    // the current row.
    main->SelectHaus(1, true);
    main->resize(1024, 768);
    main->show();
    QTreeView* tree = main->stammdatenForm()->tree();
    QStandardItemModel* model = main->stammdatenForm()->treeModel();
    tree->expand(treeRow(model, 5));
    // Expanding only schedules the layout. The events have to run before the rows have their final
    // rectangles, and once more after scrollTo, or the picture would show the old position.
    QApplication::processEvents();
    const QModelIndex ohne = treeRow(model, 5, 1).siblingAtColumn(2);
    const QModelIndex mit = treeRow(model, 5, 3).siblingAtColumn(2);
    ASSERT_EQ(mit.data().toString(), QStringLiteral("Ölmann"));
    tree->scrollTo(mit);
    QApplication::processEvents();
    // The viewport is grabbed, not the whole tree, because visualRect gives viewport coordinates;
    // with the header in the picture the measured rectangles would lie too high.
    const QImage bild = tree->viewport()->grab().toImage();
    // The ink of a cell's first letter: the Ö's two dots add to the O's.
    const auto tinte = [&](const QModelIndex& i) {
        // The measured strip is the width of an O plus 8 pixels of margin, so that the first
        // letter decides the result and the rest of the name hardly counts.
        return Tinte(bild, tree->visualRect(i), tree->fontMetrics().horizontalAdvance(u'O') + 8);
    };
    // The margin of 300 keeps small drawing differences from passing as dots: with 600 for the
    // plain letter, the other needs more than 900.
    EXPECT_GT(tinte(mit), tinte(ohne) + 300) << "the dots of the Ö are drawn: " << tinte(mit) << " " << tinte(ohne);
    main->grab().save(kovaro::test::screenshotDir() + QStringLiteral("/main_window_umlaute.png"));

    QTreeWidget* zahlungen = main->stammdatenForm()->zahlungen();
    // Created with the list as parent, the item belongs to it and is deleted with it. A row must
    // leave at least 4 pixels beyond the font's height.
    auto* zeile = new QTreeWidgetItem(zahlungen, QStringList{QStringLiteral("Ölmann")});
    EXPECT_GE(zahlungen->visualItemRect(zeile).height(), zahlungen->fontMetrics().height() + 4);
}

/// The texts of a house's unit rows, column by column.
QStringList unitRows(const QStandardItemModel* model, const QModelIndex& house)
{
    // Reads only the rows that exist and never calls fetchMore, so a house whose units are not
    // made yet gives an empty list. Empty cells stay visible between the bars: a unit without an
    // owner reads "005|OG|Klein||Wohnung|030 705|".
    QStringList rows;
    for (int u = 0; u < model->rowCount(house); ++u) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(house); ++c)
            cells << model->index(u, c, house).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// Units are added to the tree only when a house is current, expanded or asked for through
// fetchMore. The test follows house 1 from no rows to two, through a rebuild of the tree and back
// to two.
TEST_F(MainFormTest, TheTreeMakesAHousesUnitsWhenTheyAreFirstWanted)
{
    // A unit row without its resident account is no unit of the tree: house 4 keeps no expander.
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) VALUES (4, 1, 'Ohne Konto', 100100, 200100)"));
    exec(QStringLiteral("DELETE FROM BEWOHNER WHERE ONR = 4"));
    // The count comes after the two statements, because the window has to read the houses with
    // unit 1 of house 4 already lacking its account.
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SelectHaus(7, true);
    QTreeView* tree = main->stammdatenForm()->tree();
    QStandardItemModel* model = main->stammdatenForm()->treeModel();
    const QModelIndex haus1 = treeRow(model, 1);
    const QModelIndex haus4 = treeRow(model, 4);
    EXPECT_EQ(unitRows(model, treeRow(model, 7)), (QStringList{QStringLiteral("003|DG|Becker|Huber|Wohnung|030 703|040 703"),
                                                               QStringLiteral("005|OG|Klein||Wohnung|030 705|")}))
        << "the current house is shown with its units";
    // No child rows while hasChildren is true is the state in which the tree still has to fetch.
    // The expander depends on the second answer, so without it the user could never open the
    // house.
    EXPECT_EQ(model->rowCount(haus1), 0);
    EXPECT_TRUE(model->hasChildren(haus1)) << "a house whose units are not made yet still has its expander";
    EXPECT_FALSE(model->hasChildren(haus4)) << "a house without units has none";

    tree->expand(haus1);
    EXPECT_EQ(unitRows(model, haus1), (QStringList{QStringLiteral("001|EG links|Mustermann||Wohnung|030 101|"),
                                                   QStringLiteral("002|EG rechts|Schmidt||Wohnung|030 102|")}));
    // Expanding again must find the units already made. If they were fetched a second time, the
    // house would show four rows instead of two.
    tree->collapse(haus1);
    tree->expand(haus1);
    EXPECT_EQ(model->rowCount(haus1), 2) << "made once";

    // A unit of a house not expanded yet, chosen elsewhere, is the tree's current row.
    main->SelectHaus(2, true);
    EXPECT_EQ(tree->currentIndex(), treeRow(model, 2, 1));
    EXPECT_EQ(model->rowCount(treeRow(model, 1)), 0) << "the rebuilt tree makes only the current house's units";

    // "Alle aufklappen" shows every house's units; the keys stay on the unit rows.
    main->stammdatenForm()->ExpandAll(true);
    // The house is looked up again because selecting house 2 has rebuilt the tree. A plain
    // QModelIndex does not follow such a change, so haus1 must not be used from there on.
    const QModelIndex haus1Neu = treeRow(model, 1);
    EXPECT_TRUE(tree->isExpanded(haus1Neu));
    ASSERT_EQ(model->rowCount(haus1Neu), 2);
    // Row 1, column 2 is the resident's cell of the second unit. Choosing it must still give house
    // 1, unit 2, although the cell itself shows neither number.
    tree->setCurrentIndex(model->index(1, 2, haus1Neu));
    EXPECT_EQ(Vars->AktObjekt, 1);
    EXPECT_EQ(Vars->AktEinheit, 2);
}

TEST_F(MainFormTest, EveryManagerSeesEveryHouseWhenTheSettingSaysSo)
{
    // Set before CountHaeuser, which reads the houses by this setting. House 9 is the one that
    // joins the four of the current manager, and it must be selectable like the others.
    Vars->AlleObjekteZeigen = true;
    EXPECT_EQ(main->CountHaeuser(), 5);
    main->ApplyOberflaeche();
    main->SelectHaus(9, true);
    EXPECT_EQ(Vars->AktObjekt, 9);
    EXPECT_EQ(main->stammdatenForm()->treeModel()->rowCount(), 5);
}

// Ctrl+A means two things: select all in a text field, and a command of the window elsewhere. The
// same key is sent to a line edit and to a button, and the counter shows which of the two meanings
// won.
TEST_F(MainFormTest, TheEditingKeysOfAFocusedTextFieldComeBeforeTheWindowsCtrlKeys)
{
    main->CountHaeuser();
    main->SelectHaus(1, true);
    int sollstellungen = 0;
    main->commands().setHandler(QStringLiteral("AutomatischeSollstellungClick"), [&] { ++sollstellungen; });
    main->show();
    // Keyboard focus and window shortcuts work only in the active window, so without this the
    // setFocus calls would not take effect and the command would not be reached from the button.
    QApplication::setActiveWindow(main.get());
    auto* feld = new QLineEdit(QStringLiteral("Schulze"), main.get());
    feld->show();
    feld->setFocus();
    QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
    // Both checks are needed: the selected text shows that the field handled the key, and the
    // counter at 0 shows that the window's command did not run as well.
    EXPECT_EQ(feld->selectedText(), QStringLiteral("Schulze"));
    EXPECT_EQ(sollstellungen, 0);

    // Outside a text field Ctrl+A is the automatic target posting.
    auto* knopf = new QPushButton(QStringLiteral("Knopf"), main.get());
    knopf->show();
    knopf->setFocus();
    QTest::keyClick(knopf, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(sollstellungen, 1);
}

// In the classic style there is no ribbon page and no tree, so the page index is -1 and the form
// is null. Houses and units are chosen in two combo boxes, and the test calls their popup handlers
// itself, in the order a user would cause them.
TEST_F(MainFormTest, ClassicPickersSelectHousesAndUnits)
{
    KlassikStil = true;
    main->CountHaeuser();
    main->ApplyOberflaeche();
    EXPECT_EQ(main->RibbonPageIndex(), -1);
    EXPECT_EQ(main->stammdatenForm(), nullptr);
    EXPECT_EQ(main->HausMainEdit()->text(), QStringLiteral("001  Sonnenhof, Lindenstraße 1, 12345 Musterstadt"));
    EXPECT_EQ(main->WhgMainEdit()->text(), QStringLiteral("001  EG links,  Mustermann"));

    // Changes the unit in the shared selection only, without telling the window. This sets up a
    // difference that shows whether SelectHaus reads the house again or returns early.
    Vars->Auswahl().Aendern({.einheit = 2});
    main->SelectHaus(1, false);
    EXPECT_EQ(Vars->AktEinheit, 2) << "the same house without Force changes nothing";
    main->SelectHaus(1, true);
    EXPECT_EQ(Vars->AktEinheit, 1) << "Force rereads the house and takes its lowest unit";

    main->HausCPBoxInitPopup();
    QComboBox* houses = main->HausCPBox();
    ASSERT_EQ(houses->count(), 4);
    // The entries carry the house number as data, so the lookup works in any sorting. The popup
    // has to be filled first, or findData would have nothing to find.
    houses->setCurrentIndex(houses->findData(7));
    main->HausCPBoxEditValueChanged();
    main->HausCPBoxCloseUp();
    EXPECT_EQ(Vars->AktObjekt, 7);
    EXPECT_EQ(Vars->AktEinheit, 3);
    EXPECT_EQ(Vars->Auswahl().Kontext().hausArt(), 2);
    EXPECT_EQ(main->HausMainEdit()->text(), QStringLiteral("007  Mühlenweg, Mühlenweg 7, 12345 Musterstadt"));
    EXPECT_EQ(main->WhgMainEdit()->text(), QStringLiteral("003  DG,  Becker / Huber"));

    main->SetHausSortierung(1);
    EXPECT_EQ(IniFile(iniPath(ini::KovaIni)).ReadInteger(QStringLiteral("SORTMAIN"), QStringLiteral("OSORT"), -1), 1);
    // The new order shows once the popup is filled again. House 4 moves to the top, while the
    // current entry is still house 7, since it is kept by number and not by position.
    main->HausCPBoxInitPopup();
    EXPECT_EQ(houses->itemData(0).toInt(), 4); // "Leerbau" first by name
    EXPECT_EQ(houses->currentData().toInt(), 7);

    main->SelectHaus(2, true);
    EXPECT_FALSE(classicItem(*main, "AlterBewohner1Click")->isVisible());
    main->SetEinheitSortierung(2);
    main->EinhCPBoxInitPopup();
    QComboBox* units = main->EinhCPBox();
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->itemText(0), QStringLiteral("002  Whg 2,  Adler")); // by owner name in an owners' association
    units->setCurrentIndex(0);
    // For the unit, EditValueChanged alone takes the choice; no closing of the popup is needed.
    // Index 0 is unit 2 here because the list is sorted by owner, which tells this choice from
    // unit 1, the lowest number.
    main->EinhCPBoxEditValueChanged();
    EXPECT_EQ(Vars->AktEinheit, 2);
    EXPECT_EQ(main->WhgMainEdit()->text(), QStringLiteral("002  Whg 2,  Adler"));
}

// Covers a manager without houses. The selection falls to 0, SelectHaus must accept that 0, the
// tree shows a placeholder row instead of staying empty, and commands that need a house do not
// reach their handlers.
TEST_F(MainFormTest, WithoutHousesBothStylesSaySoAndCommandsRefuse)
{
    Vars->AktVerwalter = 3;
    EXPECT_EQ(main->CountHaeuser(), 0);
    EXPECT_EQ(Vars->AktObjekt, 0);
    main->ApplyOberflaeche();
    main->SelectHaus(Vars->AktObjekt, true);
    EXPECT_EQ(main->cxBarHausName()->text(), QStringLiteral("Noch kein Haus angelegt."));
    EXPECT_EQ(main->cxBarWhgName()->text(), QStringLiteral("Noch keine Wohnung angelegt."));
    EXPECT_EQ(main->stammdatenForm()->treeModel()->item(0)->text(), QStringLiteral("< Keine Daten >"));

    bool ran = false;
    main->commands().setHandler(QStringLiteral("KontenClick"), [&] { ran = true; });
    main->commands().setHandler(QStringLiteral("HStammdatenClick"), [&] { ran = true; });
    // Both commands are refused, but only the first one reports it, so exactly one message is
    // expected after two calls. The shared flag would turn true if either handler ran.
    main->commands().trigger(QStringLiteral("KontenClick"));
    main->commands().trigger(QStringLiteral("HStammdatenClick")); // refuses without a word
    EXPECT_FALSE(ran);
    EXPECT_EQ(messages->texts(), QStringList({"Noch kein Haus angelegt."}));

    KlassikStil = true;
    main->ApplyOberflaeche();
    EXPECT_EQ(main->HausMainEdit()->text(), QStringLiteral("Noch kein Haus angelegt."));
    EXPECT_EQ(main->WhgMainEdit()->text(), QStringLiteral("Noch keine Wohnung angelegt."));
}

// A command can have several items, and each must lead to the one handler set for its id. The two
// commands have four items together, so triggering each once must give four runs.
TEST_F(MainFormTest, EveryLinkedItemRunsTheSameHandler)
{
    main->CountHaeuser();
    main->SelectHaus(1, true);
    int runs = 0;
    main->commands().setHandler(QStringLiteral("BEinAusClick"), [&] { ++runs; });
    main->commands().setHandler(QStringLiteral("dxBarButtonQuickBuchenClick"), [&] { ++runs; });
    QList<QAction*> items = main->commands().links(QStringLiteral("BEinAusClick"), CommandPlace::Ribbon) +
                            main->commands().links(QStringLiteral("BEinAusClick"), CommandPlace::Classic);
    items += main->commands().links(QStringLiteral("dxBarButtonQuickBuchenClick"), CommandPlace::Ribbon);
    ASSERT_EQ(items.size(), 4); // ribbon, quick-access bar, classic menu, icon bar
    for (QAction* a : items)
        a->trigger();
    EXPECT_EQ(runs, 4);

    // Only the active style's shortcuts are live: Ctrl+H is the house data in the classic menu and
    // "Haus wechseln" on the ribbon.
    main->ApplyOberflaeche();
    // Both commands want Ctrl+H. Qt runs neither of two actions that share a shortcut in the same
    // window, so ApplyOberflaeche has to take the key from one command when it gives it to the
    // other.
    EXPECT_TRUE(main->commands().action(QStringLiteral("HStammdatenClick"))->shortcut().isEmpty());
    EXPECT_EQ(main->commands().action(QStringLiteral("dxBarButtonAbrHausWechselnClick"))->shortcut(), QKeySequence("Ctrl+H"));
    KlassikStil = true;
    main->ApplyOberflaeche();
    EXPECT_EQ(main->commands().action(QStringLiteral("HStammdatenClick"))->shortcut(), QKeySequence("Ctrl+H"));
    EXPECT_TRUE(main->commands().action(QStringLiteral("dxBarButtonAbrHausWechselnClick"))->shortcut().isEmpty());

    // Commands whose dialogs are not connected yet say so.
    messages->clear();
    main->commands().trigger(QStringLiteral("Kontakte1Click"));
    EXPECT_EQ(messages->messages().size(), 1);
}

// Follows the period box, its date fields and the house box of the lists tab to the page they
// control. The box positions used are 0 for the current month, 1 for the current year, 7 for dates
// typed by hand and 8 for the whole period.
TEST_F(MainFormTest, PeriodItemsOfTheListsTab)
{
    FakeListenPage* page = nullptr;
    // The hook must be in place before tab 2 is opened, because the page is made then. The lambda
    // also keeps the pointer for the test, which only looks at the page and stops using it before
    // the tab is left.
    main->callSites.CreateListenPage = [&](QWidget* host) { return page = new FakeListenPage(host); };
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SetRibbonTab(2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main->RibbonPageIndex(), 2);
    EXPECT_EQ(main->stammdatenForm(), nullptr) << "leaving the tab frees its page";
    EXPECT_EQ(main->ZeitCBox()->currentIndex(), 1); // no stored kind: the current year

    // The whole period is passed to the page as a flag. The start field is hidden, yet Vars still
    // gets a real start date, 1 January 1753, so the range is never without one.
    main->ZeitCBox()->setCurrentIndex(8);
    EXPECT_TRUE(page->gesamt);
    EXPECT_TRUE(main->cxBardtVon()->isHidden());
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(1753, 1, 1));
    EXPECT_EQ(page->refreshes, 1);

    main->ZeitCBox()->setCurrentIndex(0);
    EXPECT_FALSE(main->cxBardtVon()->isHidden());
    EXPECT_EQ(main->cxBardtVon()->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // The change of kind just before may have refreshed too, so the next step is measured against
    // this value and not against a fixed number.
    const int before = page->refreshes;
    main->cxBardtBis()->setDate(QDate(2030, 6, 30)); // typed by hand
    // Typing a date switches the box from 0 to 7, so one entry changes two widgets. The date goes
    // both into the current period and into the stored free one, and the page may still be
    // refreshed only once.
    EXPECT_EQ(main->ZeitCBox()->currentIndex(), 7);
    EXPECT_EQ(Vars->ZeitraumBis.date(), QDate(2030, 6, 30));
    EXPECT_EQ(Vars->FreiBis.date(), QDate(2030, 6, 30));
    EXPECT_EQ(page->refreshes, before + 1) << "one refresh, not two";

    main->ListenAlleObjekte()->setChecked(true);
    EXPECT_TRUE(page->alle);
    // The entries begin with the three-digit house number, so the prefix finds house 7 wherever
    // the sorting has put it.
    const int index = main->ListenHausAuswahl()->findText(QStringLiteral("007"), Qt::MatchStartsWith);
    ASSERT_GE(index, 0);
    main->ListenHausAuswahl()->setCurrentIndex(index);
    EXPECT_EQ(page->haus, 7);
    EXPECT_EQ(page->hausChanges, 1);

    // Leaving the tab stores the chosen kind, here the 7 set by the typed date, and brings back
    // the page with the tree.
    main->SetRibbonTab(0);
    EXPECT_EQ(IniFile(iniPath(ini::KovaIni)).ReadInteger(QStringLiteral("Zeit_Auswahl"), QStringLiteral("1"), -1), 7);
    EXPECT_NE(main->stammdatenForm(), nullptr);
}

// One button opens different pickers depending on the open list. The bank picker is called twice,
// once with an answer the page does not know, and then the account picker once.
TEST_F(MainFormTest, ListSelectionGoesThroughTheAccountAndBankPickers)
{
    FakeListenPage* page = nullptr;
    main->callSites.CreateListenPage = [&](QWidget* host) { return page = new FakeListenPage(host); };
    std::optional<int> chosenBank = 99;
    main->callSites.BankAuswaehlen = [&](int preset) {
        // The preset is the number at the bank box's position: index 0 stands for 4 in the page's
        // list {4, 8}. It is 4 on the second call too, which shows that the refused bank 99 left
        // the box unchanged.
        EXPECT_EQ(preset, 4);
        return chosenBank;
    };
    main->callSites.KontoAuswaehlen = [&](int onr, int knr, int art) {
        EXPECT_EQ(onr, 1);
        EXPECT_EQ(knr, -1);
        EXPECT_EQ(art, 9);
        return std::optional<int>(4000);
    };
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SetRibbonTab(2);
    ASSERT_NE(page, nullptr);
    QComboBox* bank = main->ListenBank();
    // The entries are put in by hand in the order of BankNummern, since box and list are matched
    // by position. Choosing bank 8 therefore has to move the box to index 1.
    bank->addItems({QStringLiteral("Giro"), QStringLiteral("Rücklage")});
    bank->setCurrentIndex(0);

    main->dxBarButtonListenAuswahlClick();
    EXPECT_EQ(messages->texts(),
              QStringList({"Die ausgewählte Bank ist noch keinem Haus zugeordnet und kann nicht eingestellt werden."}));
    chosenBank = 8;
    main->dxBarButtonListenAuswahlClick();
    EXPECT_EQ(bank->currentIndex(), 1);

    // List 7 asks for an account instead of a bank. The box now stands on bank 8, so a stray call
    // of the bank picker would fail its check for preset 4.
    page->listIndex = 7;
    main->dxBarButtonListenAuswahlClick();
    EXPECT_EQ(page->konto, 4000);
}

TEST_F(MainFormTest, TodaysPageListsPaymentsAndAppointmentsInDateGroups)
{
    const QDate heute = QDate::currentDate();
    // All dates are counted from today, so the rows fall into the same groups on whatever day the
    // test runs: -3 into the last 14 days, 2 into the next 14, 0 into today.
    auto sqlDate = [&](int days) { return heute.addDays(days).toString(QStringLiteral("yyyy-MM-dd")); };
    exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, GKONTOSTR, BETRAG, FAELLIG) VALUES (1, 1, 'Versicherung', "
                        "'1200 Giro', 1234.5, '%1')").arg(sqlDate(-3)));
    exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, FAELLIG) VALUES (2, 7, 'Wartung', 80, '%1')").arg(sqlDate(2)));
    exec(QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, WOTAG, BETREFF, ERLEDIGT) VALUES (1, '%1', '10:00', 'Mo', "
                        "'Begehung', 'N')").arg(sqlDate(0)));
    // The currency sign is set before the page loads, because the amounts become text then: 1234.5
    // turns into "1.234,50 sFr", with a point for the thousands and two decimals.
    Vars->GeldSymbol = QStringLiteral("sFr");
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SelectHaus(1, true);
    TStammdatenForm* form = main->stammdatenForm();
    form->ShowPage(TStammdatenForm::Heute);
    EXPECT_EQ(form->PageIndex(), TStammdatenForm::Heute);

    QTreeWidget* zahlungen = form->zahlungen();
    ASSERT_EQ(zahlungen->topLevelItemCount(), 2);
    EXPECT_EQ(zahlungen->topLevelItem(0)->text(0), QStringLiteral("In den letzten 14 Tagen"));
    EXPECT_EQ(zahlungen->topLevelItem(1)->text(0), QStringLiteral("In den nächsten 14 Tagen"));
    QTreeWidgetItem* first = zahlungen->topLevelItem(0)->child(0);
    EXPECT_EQ(first->text(2), QStringLiteral("Versicherung"));
    EXPECT_EQ(first->text(3), QStringLiteral("Haus 1"));
    EXPECT_EQ(first->text(4), QStringLiteral("1.234,50 sFr"));

    QTreeWidget* termine = form->termine();
    ASSERT_EQ(termine->topLevelItemCount(), 1);
    EXPECT_EQ(termine->topLevelItem(0)->text(0), QStringLiteral("Heute"));
    EXPECT_EQ(termine->topLevelItem(0)->child(0)->text(3), QStringLiteral("Begehung"));
    EXPECT_EQ(form->auszugLabel()->text(), QStringLiteral("0 Wohnungswechsel"));
    EXPECT_EQ(form->staffelLabel()->text(), QStringLiteral("0 Staffelmieterhöhungen"));

    exec("DELETE FROM ZTERMIN");
    // The rows were deleted by a bare statement, not through a unit of work, so the page is loaded
    // again by hand. The list must then hold a single line saying that there are no payments.
    form->LoadHeute(heute);
    ASSERT_EQ(zahlungen->topLevelItemCount(), 1);
    EXPECT_EQ(zahlungen->topLevelItem(0)->text(0), QStringLiteral("Keine Zahlungen"));
    EXPECT_TRUE(zahlungen->topLevelItem(0)->isFirstColumnSpanned()) << "not cut to the date column";

    // While the search panel is open, the page must not change. The click has to leave the tree
    // page in place and tell the user to end the search first.
    main->SuchePanelOffen = true;
    form->ShowPage(TStammdatenForm::ObjekteUndWohnungen);
    form->TermineClick();
    EXPECT_EQ(form->PageIndex(), TStammdatenForm::ObjekteUndWohnungen);
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte zuerst die Suche beenden.")));
}

TEST_F(MainFormTest, TodaysPageFollowsWhatUnitsOfWorkCommitWhileItIsShown)
{
    const QString heute = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Writes one payment due today as a unit of work: the insert lies between its creation and
    // commit, and house 7 is named as changed so that listeners can hear of it. The number must
    // differ on each call.
    auto zahlungstermin = [&](int nr) {
        db::UnitOfWork einheit(conn());
        exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, FAELLIG) VALUES (%1, 7, 'Wartung', 80, '%2')")
                 .arg(nr)
                 .arg(heute));
        einheit.hausGeaendert(7);
        einheit.commit();
    };
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SelectHaus(1, true);
    TStammdatenForm* form = main->stammdatenForm();
    form->ShowPage(TStammdatenForm::Heute);
    QTreeWidget* zahlungen = form->zahlungen();
    ASSERT_EQ(zahlungen->topLevelItem(0)->text(0), QStringLiteral("Keine Zahlungen"));

    zahlungstermin(1);
    EXPECT_EQ(zahlungen->topLevelItem(0)->text(0), QStringLiteral("Keine Zahlungen")) << "not inside the writing step";
    // The reload is delivered through the event loop, not from within commit. Until the events
    // run, the page shows its old content, which the check before this line relies on.
    QCoreApplication::processEvents();
    ASSERT_EQ(zahlungen->topLevelItemCount(), 1);
    EXPECT_EQ(zahlungen->topLevelItem(0)->childCount(), 1) << "a change of another house than the current one counts too";

    form->ShowPage(TStammdatenForm::ObjekteUndWohnungen);
    zahlungstermin(2);
    QCoreApplication::processEvents();
    // The list is empty here, not left with the earlier payment: with the tree in front, the
    // second commit must not cause a load of the hidden page.
    EXPECT_EQ(zahlungen->topLevelItemCount(), 0) << "the page is not loaded while the tree is shown";
}

// Builds the tree's context menu for a resident of a rental house and checks captions, disabled
// entries and the arguments one entry passes on. The recorded text reads group/list, house,
// account and bank, so "0/7 1 100100 -1" is list 7 for house 1 and account 100100 without a bank.
TEST_F(MainFormTest, ContextMenuOfTheTreeFollowsTheHouseKind)
{
    QStringList shown;
    main->callSites.ShowListenDialog = [&](int gruppe, int index, int haus, int konto, int bank) {
        shown << QStringLiteral("%1/%2 %3 %4 %5").arg(gruppe).arg(index).arg(haus).arg(konto).arg(bank);
    };
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SelectHaus(1, true);
    // The caller owns the menu, so it is deleted at the end of the test, before TearDown destroys
    // the window.
    std::unique_ptr<QMenu> menu(main->stammdatenForm()->BuildContextMenu());
    QStringList texts;
    QList<QAction*> enabled;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) {
            texts << a->text();
            if (a->isEnabled())
                enabled << a;
        }
    EXPECT_EQ(texts.mid(0, 6), QStringList({"Stammdaten Objekt 001-Lindenstraße 1", "Stammdaten Wohnung 001-EG links Mustermann",
                                            "Kontoauszug B.001.00 Mustermann", "Zahlungsübersicht B.001.00 Mustermann",
                                            "Kontoauszug Eigentümer", "Zahlungsübersicht Eigentümer"}));
    EXPECT_EQ(enabled.size(), texts.size() - 2); // only the owners' entries are disabled in a rental house
    // Positions here count the separators, unlike those in texts: the entry at texts[3] is at
    // index 4 because one separator stands before it.
    menu->actions()[4]->trigger(); // "Zahlungsübersicht" of the resident (after a separator)
    EXPECT_EQ(shown, QStringList({"0/7 1 100100 -1"}));
}

} // namespace kovaro::test

namespace kovaro::test {

TEST_F(MainFormTest, PickerOrdersAndTreeExpansionOutliveTheWindow)
{
    main->SetHausSortierung(3);
    main->SetEinheitSortierung(2);
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SelectHaus(1, true);
    main->stammdatenForm()->ExpandAll(true);
    main->SetRibbonTab(4); // leaving the tab destroys the page, which keeps its expansion
    EXPECT_EQ(main->stammdatenForm(), nullptr);
    EXPECT_TRUE(IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("VOREINSTELLUNEN"), QStringLiteral("OEXPANDED"), false));

    // A second window is made while the first is still alive, so whatever it restores must have
    // been written when the choice was made and not when the window closed.
    TMain other;
    other.RestoreWindowSettings();
    EXPECT_EQ(other.HausSortierung(), 3);
    EXPECT_EQ(other.EinheitSortierung(), 2);
    // The sort menu's entries are in the order of the sort values, so value 3 ticks entry 3. Entry
    // 0 must lose its tick, as only one order can apply.
    EXPECT_TRUE(other.hausSortMenu()->actions()[3]->isChecked());
    EXPECT_FALSE(other.hausSortMenu()->actions()[0]->isChecked());
}

TEST_F(MainFormTest, ViewChoiceRefillsTheAccountsOfTheOpenItemsList)
{
    FakeListenPage* page = nullptr;
    main->callSites.CreateListenPage = [&](QWidget* host) { return page = new FakeListenPage(host); };
    exec("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4000, 'Hausmeister', 1)");
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SetRibbonTab(2);
    ASSERT_NE(page, nullptr);
    // List 3 comes first as the counter-example: the page is refreshed, but the account boxes stay
    // empty. Going to view 1 and then back to 0 also makes both steps real changes; setting a
    // combo box to the index it already has sends no signal.
    page->listIndex = 3;
    main->ListenAnsicht()->setCurrentIndex(1);
    EXPECT_EQ(page->refreshes, 1);
    EXPECT_EQ(main->ListenKontoVon()->count(), 0) << "outside the open-items list the view only refreshes";

    page->listIndex = 5;
    main->ListenAnsicht()->setCurrentIndex(0); // simple bookkeeping: the accounts of the page's house
    EXPECT_EQ(page->refreshes, 2);
    ASSERT_GT(main->ListenKontoVon()->count(), 0);
    // After the fill the range covers everything: the lower box stands on the first account, the
    // upper one on the last.
    EXPECT_EQ(main->ListenKontoVon()->currentIndex(), 0);
    EXPECT_EQ(main->ListenKontoBis()->currentIndex(), main->ListenKontoBis()->count() - 1);
}

} // namespace kovaro::test

namespace kovaro::test {

// The settlement tab has its own house box, which works on the same selection as the tree. The
// page is refreshed once when the tab opens and once when another house is chosen there, hence 1
// and then 2.
TEST_F(MainFormTest, SettlementTabFollowsTheHouseOfItsCombo)
{
    int refreshes = 0;
    main->callSites.RefreshAbrechnungPage = [&] { ++refreshes; };
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SelectHaus(1, true);
    main->SetRibbonTab(3);
    EXPECT_EQ(main->RibbonPageIndex(), 3);
    EXPECT_EQ(refreshes, 1);
    // isHidden is used because the window is never shown in this test. isVisible would be false
    // for every widget, while isHidden tells whether this group was hidden on purpose.
    EXPECT_TRUE(main->ribbon()->group(3, QStringLiteral("WEG"))->isHidden()) << "a rental house has no WEG group";
    QComboBox* combo = main->dxComboHausBoxAbr();
    EXPECT_TRUE(combo->currentText().startsWith(QStringLiteral("001")));

    combo->setCurrentIndex(combo->findText(QStringLiteral("002"), Qt::MatchStartsWith));
    EXPECT_EQ(Vars->AktObjekt, 2);
    EXPECT_EQ(Vars->Auswahl().Kontext().hausArt(), 1);
    EXPECT_EQ(refreshes, 2);
    main->SetRibbonTab(0);
    EXPECT_EQ(main->cxBarHausName()->text(), QStringLiteral("002-Am Park 2")) << "the tree follows the house chosen there";
    // The text is the unit's number, not the house's: a house row would begin with 002 here, so
    // 001 shows that the row below the house is current.
    EXPECT_EQ(main->stammdatenForm()->tree()->currentIndex().data().toString(), QStringLiteral("001")); // its first unit
    main->SetRibbonTab(3);
    EXPECT_FALSE(main->ribbon()->group(3, QStringLiteral("WEG"))->isHidden());
}

} // namespace kovaro::test

namespace kovaro::test {

// A new unit is written to the database behind the window's back. ReloadListen has to read it and
// make it current in one step, keeping house 7, and it must do so in both styles.
TEST_F(MainFormTest, ReloadedListsShowANewUnitAndKeepTheSelection)
{
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SelectHaus(7, true);
    addUnit(7, 9, QStringLiteral("Keller"), QStringLiteral("Neu"), QString());
    main->ReloadListen(9);
    EXPECT_EQ(Vars->AktObjekt, 7);
    EXPECT_EQ(Vars->AktEinheit, 9);
    EXPECT_EQ(main->cxBarWhgName()->text(), QStringLiteral("009-Keller Neu"));
    EXPECT_EQ(main->stammdatenForm()->tree()->currentIndex().data().toString(), QStringLiteral("009"));

    KlassikStil = true;
    main->ApplyOberflaeche();
    main->ReloadListen(5);
    EXPECT_EQ(Vars->AktEinheit, 5);
    // A unit without an owner differs by style: the classic text fills the gap with "Unbelegt",
    // whereas the ribbon caption checked above simply leaves the owner out.
    EXPECT_EQ(main->WhgMainEdit()->text(), QStringLiteral("005  OG,  Klein / Unbelegt"));
}

// The start-up drives the window through its host: the remembered ribbon tab, the appointments
// start page, the manager's name and the tab written back at exit.
TEST_F(MainFormTest, StartupHostRestoresAndSavesTheWindow)
{
    Vars->Auswahl().Aendern({.objekt = 1});
    TMainStartupHost host(*main);
    EXPECT_EQ(host.mainWidget(), main.get());
    // The remembered tab is written before the restore, as it would be found at a start after an
    // earlier session.
    kovaIni().WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("MainActiveTAB"), 3);

    StartupSettings settings;
    settings.hauptfenstermax = true;
    host.RestoreWindowSettings(settings);
    EXPECT_EQ(main->ribbon()->currentTab(), 3);

    settings.terminfenster = true;
    // The tab is moved away from the stored 3 first. Otherwise a restore that wrongly used the
    // stored tab could not be told from one that ignored it.
    main->ribbon()->setCurrentTab(0);
    host.RestoreWindowSettings(settings); // the appointments view ignores the remembered tab
    EXPECT_EQ(main->ribbon()->currentTab(), 0);
    // The calls follow the order of a start: read the houses, choose one, apply the settings, then
    // show the page. The start page must not disturb the selection, so house 1 is checked
    // afterwards.
    host.CountHaeuser();
    host.SelectHaus(1, 1, true);
    host.ApplyLoadedSettings();
    host.ShowStartPage(true);
    ASSERT_NE(main->stammdatenForm(), nullptr);
    EXPECT_EQ(main->stammdatenForm()->PageIndex(), int(TStammdatenForm::Heute));
    EXPECT_EQ(Vars->AktObjekt, 1);

    host.ShowVerwalter(QStringLiteral("Neumann"));
    const QList<QAction*> verwalter = main->commands().links(QStringLiteral("VerwalterClick"), CommandPlace::Ribbon);
    ASSERT_FALSE(verwalter.isEmpty());
    EXPECT_EQ(verwalter.first()->text(), QStringLiteral("Neumann"));

    main->ribbon()->setCurrentTab(2);
    host.SaveWindowSettings();
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("MainActiveTAB"), -1), 2);

    // The country's commands follow the loaded settings at every start, not only when changed.
    for (const int land : {3, 1}) {
        Vars->Land = land;
        host.ApplyLoadedSettings();
        int besr = 0, lastschriften = 0;
        for (const CommandPlace place : {CommandPlace::Ribbon, CommandPlace::Classic}) {
            // Each item adds 1 when visible and takes 1 away when hidden, so the sign tells which
            // way the items went: for country 3 the first sum must be positive and the second
            // negative, for country 1 the reverse. A sum of 0 would mean no items or an even
            // split.
            for (QAction* a : main->commands().items(QStringLiteral("menu:BESR"), place))
                besr += a->isVisible() ? 1 : -1;
            for (QAction* a : main->commands().items(QStringLiteral("menu:Lastschriften"), place))
                lastschriften += a->isVisible() ? 1 : -1;
        }
        // Every item of a kind is shown, or every one hidden.
        EXPECT_EQ(besr > 0, land == 3) << land;
        EXPECT_EQ(lastschriften > 0, land != 3) << land;
        EXPECT_NE(besr, 0);
        EXPECT_NE(lastschriften, 0);
    }
    Vars->Land = 1;
}

} // namespace kovaro::test

namespace kovaro::test {

// An item is usable only if its command has something to run and the menu rules allow it. The test
// moves a command through both conditions and then looks at the list commands, whose window is
// supplied through callSites.
TEST_F(MainFormTest, CommandsWithoutTheirWindowAreDisabledInBothMenusUntilAHandlerComes)
{
    main->ApplyOberflaeche();
    main->show();
    const QString id = QStringLiteral("HNeuClick"); // "Haus neu anlegen": no window yet
    QList<QAction*> items = main->commands().links(id, CommandPlace::Ribbon) + main->commands().links(id, CommandPlace::Classic);
    ASSERT_FALSE(items.isEmpty());
    for (QAction* a : items) {
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        EXPECT_EQ(a->toolTip(), QStringLiteral("Noch nicht verfügbar"));
    }

    // Run from elsewhere, it says what is the matter, not that another user edits the record.
    messages->clear();
    main->commands().trigger(id);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Noch nicht verfügbar.")});

    int runs = 0;
    // setHandler updates the existing items by itself, so the same actions collected above must be
    // enabled at once and lose the tooltip, without a call of updateAvailability.
    main->commands().setHandler(id, [&] { ++runs; });
    for (QAction* a : items) {
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        EXPECT_NE(a->toolTip(), QStringLiteral("Noch nicht verfügbar"));
    }
    items.first()->trigger();
    EXPECT_EQ(runs, 1);

    // The menu rules still disable an available command where they say so.
    const QString unit = QStringLiteral("WLschenClick");
    main->commands().setHandler(unit, [] {});
    main->commands().applyStates({MenuItemState{unit, true, false, QString()}}, CommandPlace::Ribbon);
    for (QAction* a : main->commands().links(unit, CommandPlace::Ribbon))
        EXPECT_FALSE(a->isEnabled());
    // Availability is worked out again although nothing has changed. The handler alone would
    // enable the items, so the state set by the rules has to be remembered and combined with it.
    main->commands().updateAvailability();
    for (QAction* a : main->commands().links(unit, CommandPlace::Ribbon))
        EXPECT_FALSE(a->isEnabled()) << "the rules' state survives a new look at the availability";

    // A list command has its handler, but the lists window is connected from outside.
    const QString liste = QString::fromLatin1(ListenBefehle().front().id);
    EXPECT_FALSE(main->commands().isAvailable(liste));
    main->callSites.ShowListenDialog = [](int, int, int, int, int) {};
    // Filling a call site is a plain assignment that the commands cannot notice, so the
    // availability has to be worked out again explicitly. setHandler needs no such call.
    main->commands().updateAvailability();
    EXPECT_TRUE(main->commands().isAvailable(liste));
    for (QAction* a : main->commands().links(liste, CommandPlace::Classic))
        EXPECT_TRUE(a->isEnabled());
}

// No CreateListenPage is set here, so the tab opens without a page behind it. The period box and
// its dates must still be filled from the stored kind, which is why that is written before the tab
// is opened.
TEST_F(MainFormTest, TheListsTabShowsTheRememberedPeriodEvenWithoutItsListsPage)
{
    Vars->WriteZeitraumArt(QStringLiteral("1"), 0); // "Aktueller Monat"
    main->CountHaeuser();
    main->ApplyOberflaeche();
    main->SetRibbonTab(2);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(main->ZeitCBox()->currentIndex(), 0);
    EXPECT_EQ(main->cxBardtVon()->date(), QDate(today.year(), today.month(), 1));
    // The end is the real last day of the month: in February 2028 the range runs from the 1st to
    // the 29th.
    EXPECT_EQ(main->cxBardtBis()->date(), QDate(today.year(), today.month(), today.daysInMonth()));
    main->ZeitCBox()->setCurrentIndex(3); // "Vorjahr"
    EXPECT_EQ(main->cxBardtVon()->date(), QDate(today.year() - 1, 1, 1));
    EXPECT_EQ(main->cxBardtBis()->date(), QDate(today.year() - 1, 12, 31));
    // Both date items have their caption on the ribbon.
    const QWidget* von = main->cxBardtVon();
    const auto* box = von->parentWidget();
    ASSERT_NE(box, nullptr);
    // A label counts only if it reads "von" and also has the date field as its buddy, so a caption
    // of the same text that belongs to another field in the box is not accepted.
    bool captioned = false;
    for (const QLabel* l : box->findChildren<QLabel*>())
        captioned |= l->text() == QStringLiteral("von") && l->buddy() == von;
    EXPECT_TRUE(captioned);
}

} // namespace kovaro::test

namespace kovaro::test {

// Uses no window, since wrapCaption works on the text alone. A single & marks the access key and
// is dropped, && becomes a visible &. The break goes where the lines are most even: "Haus neu" and
// "anlegen" have 8 and 7 characters, while a break after the first word would give 4 and 11.
TEST(RibbonCaptions, LongCaptionsOfLargeButtonsBreakBetweenWords)
{
    EXPECT_EQ(RibbonGroup::wrapCaption(QStringLiteral("&Automatische Sollstellung")), QStringLiteral("Automatische\nSollstellung"));
    EXPECT_EQ(RibbonGroup::wrapCaption(QStringLiteral("Haus neu anlegen")), QStringLiteral("Haus neu\nanlegen"));
    EXPECT_EQ(RibbonGroup::wrapCaption(QStringLiteral("Lastschriften")), QStringLiteral("Lastschriften")) << "one word";
    EXPECT_EQ(RibbonGroup::wrapCaption(QStringLiteral("Daten")), QStringLiteral("Daten"));
    EXPECT_EQ(RibbonGroup::wrapCaption(QStringLiteral("Ein && Aus")), QStringLiteral("Ein & Aus")) << "short";
}

TEST_F(MainFormTest, AWindowOfItsOwnSizeShowsEveryRibbonTabWithoutScrolling)
{
    main->CountHaeuser();
    main->ApplyOberflaeche();
    // The minimum size is lifted first, or it could keep the window larger than its size hint and
    // hide a ribbon that does not fit.
    main->setMinimumSize(0, 0);
    main->resize(main->sizeHint());
    main->show();
    for (int tab = 0; tab < main->ribbon()->tabCount(); ++tab) {
        main->ribbon()->setCurrentTab(tab);
        // The new tab is laid out when the events run; before that, the scroll bars would still
        // show the state of the previous one.
        QApplication::processEvents();
        for (const QScrollArea* area : main->ribbon()->findChildren<QScrollArea*>()) {
            // The areas of the tabs not in front are hidden and are passed over. The window must
            // have been shown for this, because in a hidden window no area would be visible and
            // nothing would be checked.
            if (area->isVisible()) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << "tab " << tab;
            }
        }
    }
}

} // namespace kovaro::test
