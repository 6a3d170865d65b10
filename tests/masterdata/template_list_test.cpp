// The chart-of-accounts template list: delivered templates are protected, the user's own are
// renamed and deleted with their accounts and keys, and editing a template's accounts leaves the
// account picker on the houses' charts again.
#include "house_fixture.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "masterdata/ui/mkr_list_dlg.h"
#include "support/layout_check.h"

#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Tests the list of chart-of-accounts templates, TMKrListDlg, in its managing and its selecting
// mode. SetUp brings templates 11, 12 and 13 into a known state and prepares the dialog in
// managing mode; the tests then place the grid on a template by its number and call the click
// handlers. Modal dialogs are answered by ModalDriver, questions by the message recorder.
// Vorbereiten has to run again when the mode or the country changes.
class TemplateListTest : public HouseTest
{
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        // A test may have deleted or renamed template 12.
        exec(QStringLiteral("UPDATE OR INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (11, 'Mietshaus', 1) MATCHING (MKRNR)"));
        exec(QStringLiteral("UPDATE OR INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (12, 'Eigene Vorlage', 1) MATCHING (MKRNR)"));
        exec(QStringLiteral("UPDATE OR INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (13, 'Österreich', 2) MATCHING (MKRNR)"));
        // In STAMMKTO the column ONR holds the template number here, not a house number.
        exec(QStringLiteral("UPDATE OR INSERT INTO STAMMKTO (ONR, KNR, KBEZ, KKLASSE) VALUES (12, 4000, 'Hausmeister', 1) MATCHING (ONR, KNR)"));
        exec(QStringLiteral("UPDATE OR INSERT INTO STAMMKTO (ONR, KNR, KBEZ, KKLASSE) VALUES (11, 4000, 'Hausmeister', 1) MATCHING (ONR, KNR)"));
        // Deleted and written anew, so that template 12 has exactly one key in each table whatever
        // an earlier test left.
        exec(QStringLiteral("DELETE FROM BUSCHLU WHERE MKRNR = 12"));
        exec(QStringLiteral("DELETE FROM EUSCHLU WHERE MKRNR = 12"));
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, MKRNR, BEZ) VALUES (1, 12, 'Fläche')"));
        exec(QStringLiteral("INSERT INTO EUSCHLU (NR, MKRNR, BEZ) VALUES (50, 12, 'MEA')"));
        mainConn().commitRetaining();
        // Built after the commit, on finished data. Verwalten must be set before Vorbereiten,
        // which sets up the buttons for the mode.
        dlg = std::make_unique<TMKrListDlg>();
        dlg->Verwalten = true;
        dlg->Vorbereiten();
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base class takes down its part; left to the member's
        // own destructor it would outlive TearDown.
        dlg.reset();
        HouseTest::TearDown();
    }
    std::unique_ptr<TMKrListDlg> dlg;
};

TEST_F(TemplateListTest, DeliveredTemplatesAreProtectedOwnOnesRenamedAndDeleted)
{
    // Templates 11 and 12 have LAND 1; 13 has LAND 2 and is left out.
    EXPECT_EQ(dlg->AnzahlLabel->text(), QStringLiteral(" Anzahl: 2")) << "the templates of the country";
    EXPECT_EQ(dlg->OKBtn->text(), QStringLiteral("&Zurück"));
    // isVisibleTo asks whether the button would show if the dialog did; the dialog is not shown
    // here, so isVisible would be false in any case.
    EXPECT_FALSE(dlg->AbbruchBtn->isVisibleTo(dlg.get()));
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("MKRNR"), qlonglong(11)));
    dlg->UmbenennenClick();
    dlg->LoeschenClick();
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Der Musterkontenrahmen \"Mietshaus\" ist im Lieferumfang von %1 vorhanden und kann nicht "
                                          "umbenannt werden.")
                               .arg(programmTitel()),
                           QStringLiteral("Der Musterkontenrahmen \"Mietshaus\" ist im Lieferumfang von %1 vorhanden und kann nicht "
                                          "gelöscht werden.")
                               .arg(programmTitel())}));

    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("MKRNR"), qlonglong(12)));
    {
        ModalDriver driver;
        driver.then<QInputDialog>([](QInputDialog& d) {
            EXPECT_EQ(d.textValue(), QStringLiteral("Eigene Vorlage"));
            d.setTextValue(QStringLiteral("Gewerbehaus"));
            d.accept();
        });
        dlg->UmbenennenClick();
    }
    EXPECT_EQ(text(QStringLiteral("SELECT NAME FROM MUSTERKR WHERE MKRNR = 12")), QStringLiteral("Gewerbehaus"));
    {
        ModalDriver driver;
        // Cancelling is treated like an empty name: the message appears and the template keeps
        // "Gewerbehaus".
        driver.then<QInputDialog>([](QInputDialog& d) { d.reject(); });
        dlg->UmbenennenClick();
    }
    EXPECT_TRUE(messages->saw(QStringLiteral("Der Musterkontenrahmen konnte nicht umbenannt werden, da Sie keinen Namen eingegeben haben.")));

    messages->clear();
    messages->answer(mrYes);
    // The rename may have reloaded the list, so the row is located again. The question below then
    // has to show the new name.
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("MKRNR"), qlonglong(12)));
    dlg->LoeschenClick();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Sind Sie sicher, daß Sie den Musterkontenrahmen \"Gewerbehaus\" löschen wollen?")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM MUSTERKR WHERE MKRNR = 12")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE ONR = 12")), 0);
    // Counts cannot be negative, so a sum of 0 proves that both tables are empty for template 12.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUSCHLU WHERE MKRNR = 12")) +
                  num(QStringLiteral("SELECT COUNT(*) FROM EUSCHLU WHERE MKRNR = 12")),
              0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE ONR = 11")), 1) << "other templates keep theirs";
    EXPECT_EQ(dlg->AnzahlLabel->text(), QStringLiteral(" Anzahl: 1"));
}

TEST_F(TemplateListTest, EditingATemplateLeavesThePickerOnTheHousesCharts)
{
    TKtoAuswDlg picker;
    // The template list reaches the picker through this global pointer, so it is set to the local
    // object here and cleared at the end, before that object is gone.
    KtoAuswDlg = &picker;
    picker.setWindowTitle(QStringLiteral("Konten"));
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("MKRNR"), qlonglong(12)));
    ModalDriver driver;
    driver.then<TKtoAuswDlg>([](TKtoAuswDlg& p) {
        EXPECT_TRUE(p.VorlagenModus);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Musterkontenrahmen Eigene Vorlage"));
        EXPECT_EQ(p.AuswahlBtn->text(), QStringLiteral("&Zurück"));
        // Both modes share the data set in DM_2 and differ in its SQL: STAMMKTO for a template,
        // KONTEN for a house. The checks after BearbeitenClick make sure that the template's SQL
        // does not stay behind.
        EXPECT_TRUE(DM_2->KontenIBDataSet.sql().contains(QStringLiteral("STAMMKTO")));
        p.reject();
    });
    dlg->BearbeitenClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_FALSE(picker.VorlagenModus);
    EXPECT_EQ(picker.AuswahlBtn->text(), QStringLiteral("&Auswahl"));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Konten"));
    picker.Haus = 1;
    picker.Vorbereiten(2);
    EXPECT_TRUE(DM_2->KontenIBDataSet.sql().contains(QStringLiteral("from KONTEN")));
    EXPECT_FALSE(DM_2->KontenIBDataSet.sql().contains(QStringLiteral("STAMMKTO")));
    KtoAuswDlg = nullptr;
}

TEST_F(TemplateListTest, SelectionModeReturnsTheTemplateOrMinusOne)
{
    dlg->Verwalten = false;
    dlg->Vorbereiten();
    EXPECT_FALSE(dlg->UmbenennenBtn->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->OKBtn->text(), QStringLiteral("&Auswahl"));
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("MKRNR"), qlonglong(11)));
    dlg->OKClick();
    EXPECT_EQ(dlg->MKRNR, 11);
    // SetUp has no template with LAND 3, so the list is empty and OK must replace the 11 of the
    // last choice with -1. Vars outlives the dialog, hence the country is put back at the end.
    Vars->Land = 3;
    dlg->Vorbereiten();
    dlg->OKClick();
    EXPECT_EQ(dlg->MKRNR, -1);
    Vars->Land = 1;
}

// Each template is a row of 40 pixels: the template picture, then its name.
TEST_F(TemplateListTest, RowsShowThePictureBeforeTheName)
{
    QTableView* view = dlg->grid()->view();
    ASSERT_GT(view->model()->rowCount(), 0);
    const int symbol = dlg->grid()->columnIndex(QStringLiteral("SYMBOL"));
    const int name = dlg->grid()->columnIndex(QStringLiteral("NAME"));
    ASSERT_GE(symbol, 0);
    EXPECT_LT(view->horizontalHeader()->visualIndex(symbol), view->horizontalHeader()->visualIndex(name));
    EXPECT_FALSE(view->isColumnHidden(symbol));
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        EXPECT_EQ(view->rowHeight(r), 40);
        EXPECT_FALSE(view->model()->index(r, symbol).data(Qt::DecorationRole).value<QIcon>().isNull());
        // The picture cell must carry no text, or it would be drawn beside the icon.
        EXPECT_TRUE(view->model()->index(r, symbol).data().toString().isEmpty());
        EXPECT_FALSE(view->model()->index(r, name).data().toString().isEmpty());
    }
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("mkr_list_dlg")));
}

TEST_F(TemplateListTest, UpgradeGivesAnOlderDatabaseTheDeleteTrigger)
{
    // An open list or a cached prepared statement could keep the tables in use and make Firebird
    // refuse the DROP, so both go first.
    dlg.reset();
    conn().detach(); // the suite's own second attachment would count as another workstation
    mainConn().clearStatementCache();
    mainConn().executeImmediate(QStringLiteral("DROP TRIGGER MUSTERKR_AD"));
    mainConn().executeImmediate(QStringLiteral("DROP TABLE STRUKTURSTAND"));
    // Firebird completes the DROPs at commit, so the upgrade finds the older schema only after
    // this.
    mainConn().commit();
    dm().UpgradeSchemaA();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'MUSTERKR_AD'")), 1);
    // The row is deleted by plain SQL, without the dialog, so it is the restored trigger that has
    // to remove the accounts.
    exec(QStringLiteral("DELETE FROM MUSTERKR WHERE MKRNR = 12"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE ONR = 12")), 0);
}

} // namespace
} // namespace kovaro::test
