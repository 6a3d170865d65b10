/*
 * Checks the window helpers against real Qt widgets: saved form bounds, colours, moving on with
 * Enter, the style number, the open dialog, screen positions and the drawing of umlauts. The
 * bounds and style tests write an ini file in a temporary directory, call the helper and then
 * compare the widget, the returned value or the file. Several helpers are steered by globals
 * (SettingsDir, IsVista, AppStyle, OpenDialogXP), so a test that changes one must not leave it
 * behind for the next. Focus, screen position and drawing are tested on windows that are shown,
 * bounds on dialogs that stay hidden.
 */
#include "foundation/colour_style.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/look.h"
#include "support/layout_check.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kovaro;

namespace {

// gtest builds a new fixture for each test, so m_dir is a fresh, empty directory every time and no
// ini entry passes from one test to another.
class LookTest : public ::testing::Test
{
protected:
    void SetUp() override { SettingsDir = m_dir.path() + u'/'; }
    void TearDown() override
    {
        // These globals outlive the fixture. LookFollowsTheColourStyleAndNothingWithoutVista
        // changes both, and later tests would run with its style if they were not put back here.
        IsVista = true;
        AppStyle = DefaultAppStyle;
    }
    // Gives a new IniFile on the same path at each call, so a test can set up or inspect the
    // entries that RestoreFormBounds and SaveFormBounds work with.
    IniFile forms() const { return IniFile(iniPath(ini::FormsIni)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LookTest, FormBoundsKeepTheDesignedValuesThatAreMissing)
{
    IniFile ini = forms();
    ini.WriteInteger(QStringLiteral("TTestDlg"), QStringLiteral("Left"), 30);
    ini.WriteInteger(QStringLiteral("TTestDlg"), QStringLiteral("Top"), 40);
    // Width is missing and Height is -1. Both must count as not saved, so the dialog keeps its
    // designed 400x300 and only Left and Top are applied.
    ini.WriteInteger(QStringLiteral("TTestDlg"), QStringLiteral("Height"), -1);
    QDialog dlg;
    dlg.resize(400, 300);
    // The section was written as TTestDlg and is asked for in lower case, so the lookup must
    // ignore case.
    RestoreFormBounds(QStringLiteral("ttestdlg"), &dlg);
    EXPECT_EQ(dlg.size(), QSize(400, 300));
    EXPECT_EQ(dlg.pos(), QPoint(30, 40));

    dlg.resize(420, 310);
    SaveFormBounds(QStringLiteral("TTestDlg"), &dlg);
    // The expected list starts with wsMaximized and has Left and Top at the end, although those
    // two were written first, and Height=-1 is gone: saving leaves no old entry standing. The ini
    // object was opened before the save and must still see the new values.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("TTestDlg")),
              (QStringList{"wsMaximized=0", "Width=420", "Height=310", "Left=30", "Top=40"}));
    QDialog again;
    again.resize(100, 100);
    RestoreFormBounds(QStringLiteral("TTestDlg"), &again);
    EXPECT_EQ(again.size(), QSize(420, 310));
}

// Bounds saved on a larger or a second screen, or by a window whose title bar had crept above the
// screen, put the form wholly on the screen before it appears; one larger than the screen keeps its
// size (it is shrunk when shown) and its top-left corner on the screen.
TEST_F(LookTest, ABoundsSavedOffTheScreenAreMovedOntoIt)
{
    QDialog probe;
    // The available geometry leaves out areas such as a task bar. QRect::right() and bottom() are
    // the last pixels inside, so adding 100 and 50 puts the third case fully outside.
    const QRect frei = probe.screen()->availableGeometry();
    const struct
    {
        const char* fall;
        QRect gespeichert;
    } faelle[] = {{"above and left", {-300, -40, 400, 300}},
                  {"title bar above", {0, -20, 400, 300}},
                  {"below and right", {frei.right() + 100, frei.bottom() + 50, 400, 300}},
                  {"larger than the screen", {-50, 10, frei.width() + 200, frei.height() + 100}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        IniFile ini = forms();
        // Replaces the whole section, so no value of the case before can take part.
        ini.ReplaceSection(QStringLiteral("TTestDlg"), {{QStringLiteral("Left"), QString::number(f.gespeichert.x())},
                                                        {QStringLiteral("Top"), QString::number(f.gespeichert.y())},
                                                        {QStringLiteral("Width"), QString::number(f.gespeichert.width())},
                                                        {QStringLiteral("Height"), QString::number(f.gespeichert.height())}});
        QDialog dlg;
        RestoreFormBounds(QStringLiteral("TTestDlg"), &dlg);
        EXPECT_EQ(dlg.size(), f.gespeichert.size());
        // A window that fits must lie inside with its whole rectangle; for a larger one only the
        // corner can be asked for. With 1920x1040 available, the last case is 2120x1140, so passt
        // is false and just dlg.pos() is tested.
        const bool passt = f.gespeichert.width() <= frei.width() && f.gespeichert.height() <= frei.height();
        EXPECT_TRUE(passt ? frei.contains(QRect(dlg.pos(), dlg.size())) : frei.contains(dlg.pos()))
            << dlg.x() << "," << dlg.y() << " " << dlg.width() << "x" << dlg.height();
    }
}

TEST_F(LookTest, MaximizedFormSavesOnlyTheFlag)
{
    QDialog dlg;
    dlg.resize(400, 300);
    // The dialog is never shown, so this sets only the state flag that SaveFormBounds reads. The
    // 400x300 must not reach the file.
    dlg.setWindowState(Qt::WindowMaximized);
    SaveFormBounds(QStringLiteral("Main"), &dlg, true);
    IniFile ini = forms();
    // The BRUTTO/NETTO entry goes with the true passed as third argument; the save in the first
    // test, without that argument, does not write it.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Main")), (QStringList{"wsMaximized=1", "BRUTTO/NETTO=1"}));

    QDialog restored;
    restored.resize(500, 350);
    RestoreFormBounds(QStringLiteral("Main"), &restored);
    EXPECT_TRUE(restored.windowState() & Qt::WindowMaximized);
    // With the flag off, restoring must also clear the maximized state left by the previous call.
    // No size was saved, so 500x350 has to survive both calls.
    ini.WriteBool(QStringLiteral("Main"), QStringLiteral("wsMaximized"), false);
    RestoreFormBounds(QStringLiteral("Main"), &restored);
    EXPECT_FALSE(restored.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(restored.size(), QSize(500, 350));
}

TEST_F(LookTest, LookFollowsTheColourStyleAndNothingWithoutVista)
{
    AppStyle = 13;
    QDialog dlg;
    auto* edit = new QLineEdit(&dlg);
    // Taken before any call, as the reference for the run with IsVista off, which must leave the
    // palette alone.
    const QColor before = dlg.palette().color(QPalette::Window);
    IsVista = false;
    ApplyLookAndFeel(&dlg);
    EXPECT_EQ(dlg.palette().color(QPalette::Window), before);
    IsVista = true;
    ApplyLookAndFeel(&dlg);
    EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(0xDE, 0xEF, 0xE5));
    EXPECT_EQ(dlg.palette().color(QPalette::WindowText), QColor(0x2D, 0x49, 0x39));
    // The colours must reach child widgets too; the edit was created before the look was applied.
    EXPECT_EQ(edit->palette().color(QPalette::AlternateBase), QColor(0xF1, 0xF8, 0xF5));
}

TEST_F(LookTest, EnterMovesToTheNextControl)
{
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* first = new TEnterEdit(&dlg);
    auto* combo = new QComboBox(&dlg);
    auto* last = new QLineEdit(&dlg);
    layout->addWidget(first);
    layout->addWidget(combo);
    layout->addWidget(last);
    // The combo box needs the behaviour installed, while TEnterEdit brings its own. The test uses
    // Return on the first and the keypad's Enter on the second, so both key codes are covered.
    InstallEnterToNextControl(combo);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Qt reports a focus widget only for the active window, so the focus checks below would fail
    // if the test did not wait here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo);
    QTest::keyClick(combo, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), last);
    EXPECT_EQ(dlg.result(), 0); // the dialog's default button did not get the key
}

TEST_F(LookTest, AppStyleIsReadFromKovaIni)
{
    // The directory is still empty here, so 12 is the default. A stored 3 is taken as it is, while
    // 44 is out of range and falls back to 12.
    EXPECT_EQ(ReadAppStyle(), 12);
    IniFile(iniPath(ini::KovaIni)).WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("APPLICATIONSTYLE"), 3);
    EXPECT_EQ(ReadAppStyle(), 3);
    IniFile(iniPath(ini::KovaIni)).WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("APPLICATIONSTYLE"), 44);
    EXPECT_EQ(ReadAppStyle(), 12);
}

TEST_F(LookTest, OpenDialogReturnsTheFileAndTheFilterIndex)
{
    // The file must exist on disk, since a dialog for opening refuses a name it cannot find.
    QFile f(m_dir.filePath(QStringLiteral("Kovaro2009_1.001")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Descriptions and patterns alternate, separated by a bar. Each pair must become one Qt name
    // filter with the pattern in brackets, as checked in the callback.
    OpenDialogXP.Filter = QStringLiteral("Kovaro 2009 Datensicherung|Kovaro2009*.001|Alle Dateien|*");
    OpenDialogXP.InitialDir = m_dir.path();
    // ExecOpenDialog blocks until the dialog closes. The timer is therefore started first and
    // fires inside the dialog's own event loop, where the callback finds the dialog, checks it and
    // accepts it.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->nameFilters().first(), QStringLiteral("Kovaro 2009 Datensicherung (Kovaro2009*.001)"));
        EXPECT_EQ(dlg->selectedNameFilter(), dlg->nameFilters().at(1));
        dlg->selectFile(f.fileName());
        // accept() is protected in QFileDialog but public in QDialog, hence the cast; the virtual
        // call still runs the file dialog's version.
        static_cast<QDialog*>(dlg)->accept();
    });
    QString file;
    // The index counts from 1: 2 preselects nameFilters().at(1), and the same count comes back
    // after accepting.
    int index = 2;
    ASSERT_TRUE(ExecOpenDialog(file, index));
    EXPECT_EQ(file, f.fileName());
    EXPECT_EQ(index, 2);
    OpenDialogXP = {};
}

TEST_F(LookTest, ControlScreenPosIsTheTopLeftCornerOnScreen)
{
    QDialog dlg;
    auto* button = new QPushButton(QStringLiteral("x"), &dlg);
    button->move(30, 20);
    dlg.move(100, 200);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The button's position is relative to the dialog's client area. The expected point is mapped
    // through the dialog because a window frame can shift that area away from (100, 200).
    EXPECT_EQ(ControlScreenPos(button), dlg.mapToGlobal(QPoint(30, 20)));
}


// A resident whose name begins with "Ö" does not read as one with "O": in a row of each kind of list
// the program shows (grid, list box, tree) and in a label, with the program's own style and look.
TEST_F(LookTest, ACapitalUmlautKeepsItsDotsInEveryKindOfList)
{
    // The first row stands for the current one, drawn as chosen; the two names follow it on rows of
    // the same colour.
    const QStringList namen = {QStringLiteral("Anfang"), QStringLiteral("Olmann"), QStringLiteral("Zwischen"),
                               QStringLiteral("Ölmann")};
    QDialog fenster;
    auto* box = new QVBoxLayout(&fenster);
    auto* modell = new QStandardItemModel(&fenster);
    for (const QString& n : namen)
        modell->appendRow(new QStandardItem(n));
    auto* grid = new DataGrid(&fenster);
    grid->setModel(modell);
    auto* liste = new QListWidget(&fenster);
    liste->addItems(namen);
    auto* baum = new QTreeWidget(&fenster);
    baum->setHeaderHidden(true);
    for (const QString& n : namen)
        new QTreeWidgetItem(baum, {n});
    auto* ohne = new QLabel(namen[1], &fenster);
    auto* mit = new QLabel(namen[3], &fenster);
    for (QWidget* w : std::initializer_list<QWidget*>{grid, liste, baum, ohne, mit})
        box->addWidget(w);
    ApplyLookAndFeel(&fenster);
    fenster.resize(320, 600);
    fenster.show();
    // Lets the layout and the first paint happen; before that the row rectangles read below would
    // not be final.
    QApplication::processEvents();

    // Measures rows 1 (Olmann) and 3 (Ölmann) in one image of the viewport. The width handed on is
    // that of one O plus 8 pixels, because the names differ only in their first letter.
    const auto zeilen = [](QAbstractItemView* view) {
        const QImage bild = view->viewport()->grab().toImage();
        const int breite = view->fontMetrics().horizontalAdvance(u'O') + 8;
        return std::pair{test::Tinte(bild, view->visualRect(view->model()->index(1, 0)), breite),
                         test::Tinte(bild, view->visualRect(view->model()->index(3, 0)), breite)};
    };
    const auto beschriftung = [&] {
        const int breite = ohne->fontMetrics().horizontalAdvance(u'O') + 8;
        return std::pair{test::Tinte(ohne->grab().toImage(), ohne->rect(), breite), test::Tinte(mit->grab().toImage(), mit->rect(), breite)};
    };
    const struct
    {
        const char* art;
        std::pair<int, int> tinte;
    } faelle[] = {{"grid", zeilen(grid->view())}, {"list box", zeilen(liste)}, {"tree", zeilen(baum)}, {"label", beschriftung()}};
    // The margin of 300 keeps small differences in drawing from passing as dots: with 900 for the
    // O, the Ö needs at least 1201.
    for (const auto& f : faelle)
        EXPECT_GT(f.tinte.second, f.tinte.first + 300) << f.art << ": the dots of the Ö are drawn: " << f.tinte.second << " "
                                                        << f.tinte.first;
    fenster.grab().save(kovaro::test::screenshotDir() + QStringLiteral("/umlaute_listen.png"));
}
