/*
 * Drives the shared dialogs through their real widgets and checks what the user would see or get
 * back: list contents, captions, messages, results and stored settings. One fixture seeds the
 * houses, managers and units once for the suite and resets two visibility settings in Vars before
 * each test. Tests call the dialogs' handlers directly or send key events; where a call blocks in
 * a modal loop, a zero-delay timer queued beforehand plays the user. Pointers to a local dialog or
 * callback that a test installs globally are cleared again at its end.
 */
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/ant_zu_dlg.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/file_ctrls.h"
#include "foundation/ui/frei_ein_dlg.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/num_aus_dlg.h"
#include "foundation/ui/search_box.h"
#include "foundation/ui/waehr_edit_form.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kovaro;

namespace {

/// Houses 1, 2, 4 and 5 of manager 1 and house 9 of manager 2; units 1..3 in house 1.
class SharedDialogsTest : public kovaro::test::AppTest
{
protected:
    // Runs once for the suite, so the tests share these rows; a test that changed them would alter
    // the house lists and free numbers the others expect.
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        // Each string is the VALUES list of one INSERT, so a quote inside a text is doubled:
        // O''Brien''s is stored as O'Brien's.
        const char* rows[] = {
            "1, 'Müllerstraße 5', 'Müllerstraße 5', '10115 Berlin', 1",
            "2, 'WEG Sonnenhof', 'Am Hang 12', '50667 Köln', 1",
            "4, 'O''Brien''s Haus', 'Hafen 1', '20095 Hamburg', 1",
            "5, 'Rabatt 50% Haus', 'Weg 500', '80331 München', 1",
            "9, 'Eckhaus', 'Ring 3', '04109 Leipzig', 2",
        };
        for (int verwNr : {1, 2})
            test::execSql(mainConn(), QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (%1, 'Verwalter %1')").arg(verwNr));
        // fromUtf8 keeps the umlauts of the narrow literals. arg() replaces just the %1 of the
        // template, so the 50% inside a row goes in as it stands.
        for (const char* r : rows)
            test::execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, VERWNR) VALUES (%1)")
                                          .arg(QString::fromUtf8(r)));
        for (int enr = 1; enr <= 3; ++enr)
            test::execSql(mainConn(), QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, %1)").arg(enr));
        mainConn().commitRetaining();
    }

    void SetUp() override
    {
        AppTest::SetUp();
        // Set again before each test because one of them narrows the list to a single manager.
        // With true, house 9 is listed although manager 1 is current.
        Vars->AlleObjekteZeigen = true;
        Vars->AktVerwalter = 1;
    }

    // Returns the house numbers in displayed order. It relies on column 0 of the grid holding ONR
    // and reads the edit role to get the value itself, not its display text.
    static QList<int> shownHouses(const THausAuswDlg& dlg)
    {
        QList<int> out;
        const QAbstractItemModel* m = dlg.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data(Qt::EditRole).toInt();
        return out;
    }

    // Searches as a user would, with Return in the search box. The window must be active first, or
    // the focus would not reach the box. A failed ASSERT here leaves just this helper; the calling
    // test goes on.
    static void search(THausAuswDlg& dlg, const QString& text)
    {
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        dlg.searchBox()->setFocus();
        dlg.searchBox()->setText(text);
        QTest::keyClick(dlg.searchBox(), Qt::Key_Return);
    }
};

} // namespace

// One picker instance goes through preset, search, refused choice, end of search and accepted
// choice, so each step starts from the state the previous one left.
TEST_F(SharedDialogsTest, HausPickerSearchesLiterallyAndEndsTheSearch)
{
    THausAuswDlg dlg;
    // Set before show(), so that the picker opens with the row of house 4 as the current one.
    dlg.AktONR = 4;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(shownHouses(dlg), (QList<int>{1, 2, 4, 5, 9}));
    EXPECT_EQ(dlg.countLabel()->text(), QStringLiteral(" Anzahl: 5"));
    EXPECT_EQ(dlg.grid()->currentValue(QStringLiteral("ONR")).toInt(), 4);
    EXPECT_TRUE(dlg.searchBox()->showsPlaceholder());

    // The key goes to the dialog, not to the box: F4 has to move the focus, empty the box of its
    // placeholder and bring up the hint and the button that ends the search.
    QTest::keyClick(&dlg, Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), dlg.searchBox());
    EXPECT_TRUE(dlg.searchBox()->text().isEmpty());
    EXPECT_FALSE(dlg.hintLabel()->isHidden());
    EXPECT_FALSE(dlg.endSearchButton()->isHidden());

    // The percent sign must count as a character. As a wildcard it would also let in house 2,
    // through the 50 in "50667 Köln".
    search(dlg, QStringLiteral("50%"));
    EXPECT_EQ(shownHouses(dlg), QList<int>{5}); // not "Weg 500"
    // The apostrophes must reach the query as data, and lower case must find "O'Brien's Haus".
    search(dlg, QStringLiteral("o'brien's"));
    EXPECT_EQ(shownHouses(dlg), QList<int>{4});
    // Matches "50667 Köln", so the town is searched too and ignoring case has to cover umlauts.
    search(dlg, QStringLiteral("KÖLN"));
    EXPECT_EQ(shownHouses(dlg), QList<int>{2});
    search(dlg, QStringLiteral("'; delete from objekte; --"));
    EXPECT_TRUE(shownHouses(dlg).isEmpty());
    EXPECT_EQ(dlg.countLabel()->text(), QStringLiteral(" Anzahl: 0"));

    // Nothing to choose: the shared text, and the picker stays open.
    dlg.AuswahlBtnClick();
    // ASSERT rather than EXPECT, because the next lines read element 0.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages()[0].style, MessageRequest::Style::TaskDialog);
    EXPECT_EQ(messages->texts()[0], QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));
    EXPECT_TRUE(dlg.isVisible());

    dlg.endSearchButton()->click();
    EXPECT_TRUE(dlg.searchBox()->showsPlaceholder());
    EXPECT_TRUE(dlg.hintLabel()->isHidden());
    EXPECT_EQ(shownHouses(dlg).size(), 5);
    // Counts in the table itself, not in the grid: the SQL text typed as a search term above has
    // removed nothing.
    EXPECT_EQ(test::queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR <> 0")), 5);

    // Accepting takes the current row, so house 9 has to be made current before the button handler
    // copies its number to AktONR.
    ASSERT_TRUE(dlg.grid()->locate(QStringLiteral("ONR"), QVariant::fromValue(qlonglong(9))));
    dlg.AuswahlBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.AktONR, 9);
}

TEST_F(SharedDialogsTest, HausPickerShowsOnlyTheManagersHousesWhenSoSet)
{
    Vars->AlleObjekteZeigen = false;
    Vars->AktVerwalter = 2;
    THausAuswDlg dlg;
    dlg.show();
    EXPECT_EQ(shownHouses(dlg), QList<int>{9});
    dlg.hide();
    // Changed while the dialog is hidden; the next show() and search must go by the new manager,
    // not by the list loaded before.
    Vars->AktVerwalter = 1;
    dlg.NurWEG = false;
    dlg.show();
    // The manager condition must hold together with each searched column. House 9 would match by
    // its number and by "04109 Leipzig", yet it belongs to manager 2.
    search(dlg, QStringLiteral("9"));
    EXPECT_EQ(shownHouses(dlg), QList<int>{4}); // "20095 Hamburg"; house 9 is another manager's, also by number
}

TEST_F(SharedDialogsTest, PickHausForComboSelectsTheChosenHouse)
{
    THausAuswDlg dlg;
    // PickHausForCombo works on this global picker, so it must point to a live dialog before the
    // call.
    HausAuswDlg = &dlg;
    QComboBox combo;
    combo.addItems({QStringLiteral("<alle>"), QStringLiteral("001  Müllerstraße 5"), QStringLiteral("004  O'Brien's Haus")});
    combo.setCurrentIndex(1);
    int presetOnr = 0;
    // Fires once the modal loop inside PickHausForCombo runs. It has to be queued before that
    // call, which does not return until the dialog closes. The preset is read first, since
    // locate() moves the current row: combo entry "001  Müllerstraße 5" gives 1.
    QTimer::singleShot(0, &dlg, [&] {
        presetOnr = dlg.grid()->currentValue(QStringLiteral("ONR")).toInt();
        dlg.grid()->locate(QStringLiteral("ONR"), QVariant::fromValue(qlonglong(4)));
        dlg.AuswahlBtnClick();
    });
    EXPECT_TRUE(PickHausForCombo(&combo));
    EXPECT_EQ(presetOnr, 1);
    EXPECT_EQ(combo.currentIndex(), 2);

    // A chosen house the list does not hold: false, the list stays.
    QTimer::singleShot(0, &dlg, [&] {
        // House 5 is in the grid, but the combo holds just 001 and 004.
        dlg.grid()->locate(QStringLiteral("ONR"), QVariant::fromValue(qlonglong(5)));
        dlg.AuswahlBtnClick();
    });
    EXPECT_FALSE(PickHausForCombo(&combo));
    EXPECT_EQ(combo.currentIndex(), 2);
    // Cancelling gives false as well, like a house that is not in the combo.
    QTimer::singleShot(0, &dlg, &QDialog::reject);
    EXPECT_FALSE(PickHausForCombo(&combo));
    // The dialog is a local variable, so the global pointer must not outlive it.
    HausAuswDlg = nullptr;
}

TEST_F(SharedDialogsTest, NumberChooserOffersFreeNumbers)
{
    Vars->VerwName = QStringLiteral("Meier");
    Vars->LoginName = QStringLiteral("HM");
    TNumAusDlg dlg;
    // True offers house numbers. 1, 2, 4, 5 and 9 are taken, so the free ones start with 3 and
    // then 6.
    dlg.Prepare(true, 0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Neues Haus für Verwalter Meier <HM>"));
    EXPECT_EQ(dlg.captionLabel()->text(), QStringLiteral("Eine neue Hausnummer auswählen"));
    EXPECT_EQ(dlg.comboBox()->currentText(), QStringLiteral("003"));
    EXPECT_EQ(dlg.comboBox()->itemText(1), QStringLiteral("006"));
    EXPECT_EQ(dlg.comboBox()->itemText(dlg.comboBox()->count() - 1), QStringLiteral("996"));

    // Unit numbers are looked up within the selected house. House 1 has units 1 to 3, so the list
    // starts at 004 and index 2 is 006.
    Vars->Auswahl().Aendern({.objekt = 1});
    int nummer = 0;
    bool ok = false;
    QTimer::singleShot(0, &dlg, [&] {
        dlg.comboBox()->setCurrentIndex(2);
        dlg.OKBtnClick();
    });
    dlg.Execute(false, nummer, ok);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Neue Wohnung anlegen"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(nummer, 6); // 004, 005, 006
    // ok is still true from the first run, so this also shows that cancelling sets it to false.
    QTimer::singleShot(0, &dlg, &QDialog::reject);
    dlg.Execute(false, nummer, ok);
    EXPECT_FALSE(ok);

    // No free number: OK is refused.
    dlg.comboBox()->clear();
    // Called without a modal loop; the result is still the rejection from the run above and must
    // not turn into Accepted.
    dlg.OKBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("keine freie Nummer")));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(SharedDialogsTest, ProgressWindowShowsRoundedSteps)
{
    TLaufBForm form;
    form.Label1->setText(QStringLiteral("DATEV-Export läuft..."));
    form.Position = 0;
    // The fraction has to be kept between steps: 33.3, 66.7 and 100 show as 33, 67 and 100.
    // Cutting off would show 66 in the middle, and rounding the step itself would end at 99.
    form.Schritt = 100.0 / 3;
    form.show();
    QList<int> shown;
    for (int i = 0; i < 3; ++i) {
        form.StepIt();
        shown << form.Gauge1->value();
    }
    EXPECT_EQ(shown, (QList<int>{33, 67, 100}));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Bitte warten..."));
}

TEST_F(SharedDialogsTest, CurrencyEntryNeedsBothCurrencies)
{
    TWaehrEditForm form;
    // The first field is checked before the second, and each refusal leaves the dialog unaccepted
    // until both are filled.
    form.OKBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie bitte eine Währung ein.")));
    form.EnterEdit1->setText(QStringLiteral("EUR"));
    form.OKBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie bitte eine frühere Währung ein.")));
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.EnterEdit2->setText(QStringLiteral("DM"));
    form.OKBtnClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(SharedDialogsTest, ShareKeysForOwnersAndTheirChoice)
{
    // A static callback that supplies the text for a key number. It must be set before Activate(),
    // which fills the boxes, and is cleared at the end because it is shared by all instances.
    TAntZuDlg::SchluesselBez = [](int slot) { return QStringLiteral("Schlüssel %1").arg(slot); };
    TAntZuDlg dlg;
    dlg.Bewohner = false;
    dlg.Activate();
    QComboBox* first = dlg.ComboBoxes[0];
    // With Bewohner false the boxes offer keys 50 to 99, which makes 50 entries; with true they
    // offer 1 to 49, which makes 49.
    EXPECT_EQ(first->count(), 50);
    EXPECT_EQ(first->itemText(0), QStringLiteral("50 - Schlüssel 50"));
    EXPECT_EQ(first->itemText(49), QStringLiteral("99 - Schlüssel 99"));
    // Without a stored choice, each box starts at the entry of its own index.
    EXPECT_EQ(dlg.ComboBoxes[4]->currentIndex(), 4);
    dlg.findChild<QToolButton*>(QStringLiteral("ClearButton2"))->click();
    dlg.ComboBoxes[2]->setCurrentIndex(10);
    dlg.OKBtnClick();
    // Opened after OKBtnClick(), which writes the choices. The ini keys count from 1: the cleared
    // second box is stored as -1 under "2", and ComboBoxes[2] as index 10 under "3".
    const IniFile ini(iniPath(ini::KovaIni));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("EAntZu"), QStringLiteral("2"), 0), -1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("EAntZu"), QStringLiteral("3"), 0), 10);

    // The same boxes are refilled, so the pointer in first stays valid. The index 10 saved for the
    // other group must not show up here.
    dlg.Bewohner = true;
    dlg.Activate();
    EXPECT_EQ(first->itemText(0), QStringLiteral("01 - Schlüssel 1"));
    EXPECT_EQ(first->count(), 49);
    EXPECT_EQ(dlg.ComboBoxes[2]->currentIndex(), 2); // [BAntZu] untouched: defaults
    TAntZuDlg::SchluesselBez = nullptr;
}

TEST_F(SharedDialogsTest, FieldNameHasAtMost18Characters)
{
    TFreiEinDlg dlg;
    // The text has 24 characters and is cut, not refused: 16 up to and including the last space,
    // plus "Fe", make 18.
    dlg.EnterEdit1->setText(QStringLiteral("Ein sehr langer Feldname"));
    EXPECT_EQ(dlg.EnterEdit1->text(), QStringLiteral("Ein sehr langer Fe"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Name des Feldes ändern"));
}

TEST_F(SharedDialogsTest, FileChooserFiltersAndBuildsTheFileName)
{
    QTemporaryDir folder;
    for (const char* name : {"brief.doc", "ALT.DOC", "liste.txt"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A subfolder beside the files: it must not appear among the listed files and is entered by
    // name further down.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("unter")));
    TFileCtrls dlg;
    dlg.SetFolder(folder.path());
    // Reads the list afresh on each call, below the current root index, which changes with the
    // folder. Sorting makes the comparison independent of the order in the model.
    const auto files = [&] {
        QStringList out;
        const QModelIndex root = dlg.FileListBox->rootIndex();
        for (int r = 0; r < dlg.FileListBox->model()->rowCount(root); ++r)
            out << dlg.FileListBox->model()->index(r, 0, root).data().toString();
        out.sort();
        return out;
    };
    // The list may fill only after control returns to the event loop, so the test polls for up to
    // 5 seconds instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return files().size() == 2; }, 5000)) << files().join(u',').toStdString();
    EXPECT_EQ(files(), (QStringList{"ALT.DOC", "brief.doc"})); // masks ignore case
    EXPECT_EQ(dlg.FileEdit->text(), QStringLiteral("*.doc"));

    dlg.FilterComboBox1->setCurrentIndex(3); // Textdateien
    EXPECT_TRUE(QTest::qWaitFor([&] { return files() == QStringList{"liste.txt"}; }, 5000));
    // A typed name that is a folder makes FileEditApply() change into it instead of taking it as a
    // file.
    dlg.FileEdit->setText(QStringLiteral("unter"));
    dlg.FileEditApply();
    EXPECT_EQ(dlg.Folder(), QDir(folder.path()).filePath(QStringLiteral("unter")));
    dlg.SetFolder(folder.path());
    // FileName() joins the current folder and the typed text, with no FileEditApply() needed
    // before it.
    dlg.FileEdit->setText(QStringLiteral("brief.doc"));
    EXPECT_EQ(dlg.FileName(), QDir(folder.path()).filePath(QStringLiteral("brief.doc")));
}
