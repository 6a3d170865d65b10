// The unit dialog: creating a unit and cancelling it, the save checks as the user meets them,
// renaming the base accounts, walking, share entry, meter shares, payments with VAT and graduated
// rent, the unit picker, and pictures of the pages of a mixed house.
#include "unit_fixture.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/ui/bew_eig_aus_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/erh_status_dlg.h"
#include "masterdata/ui/staffel_miet_dlg.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Gives the tests typed access to the dialog's data fields, which are found by a page letter ('B'
// for resident columns, 'E' for owner columns) and the column name.
class UnitDialogTest : public UnitTest
{
protected:
    // The cast gives null when the column is not shown in a line edit, and the tests use the
    // result directly. Call it only for columns that have one; check boxes go through box.
    static QLineEdit* edit(TEStammDlg& dlg, char seite, const char* spalte)
    {
        return qobject_cast<QLineEdit*>(dlg.feld(seite, QString::fromLatin1(spalte)));
    }
    // The counterpart of edit for yes/no columns such as BLASTJA or EMAIL_JA, with the same
    // condition on the kind of widget.
    static QCheckBox* box(TEStammDlg& dlg, char seite, const char* spalte)
    {
        return qobject_cast<QCheckBox*>(dlg.feld(seite, QString::fromLatin1(spalte)));
    }
};

TEST_F(UnitDialogTest, NewUnitIsSavedWithItsRowsOrLeavesNothingOnCancel)
{
    haus(40, 0);
    mainConn().commitRetaining();
    aktuell(40, 0);
    // Starts from no current unit and a count of 0, so that the step to 1 while the dialog is open
    // and the return to 0 after the cancel can both be seen.
    Vars->Auswahl().Aendern({.einheit = 0, .anzEinheiten = 0});
    {
        // The steps are queued before the dialog opens, because NewWohnung returns only after its
        // windows are closed. They have to be in the order in which the windows appear: first the
        // number question, answered with 3, then the unit dialog.
        ModalDriver driver;
        mitNummer(driver, 3);
        driver.then<TEStammDlg>([this](TEStammDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Neue Einheit Nr. 3 im Haus ") + Vars->AktHausText);
            // The count and the current unit already include the new unit while it is still being
            // edited, so a cancel has to take back both.
            EXPECT_EQ(Vars->AnzEinheiten, 1);
            EXPECT_EQ(Vars->AktEinheit, 3);
            EXPECT_TRUE(dlg.NavigationGroup->isHidden());
            EXPECT_EQ(edit(dlg, 'B', "BSTR")->text(), QStringLiteral("Hauptstraße 40"));
            // Each of the three tables must already hold two rows for unit 3, one for the resident
            // account 100300 and one for the owner account 200300.
            for (const char* tabelle : {"KONTEN", "ANTEILE", "WZAEHLER"})
                EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 40 AND KNR IN (100300, 200300)").arg(QLatin1String(tabelle))), 2)
                    << tabelle;
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE ONR = 40 AND KNR = 100300")), 1);
            // The owner row of a new unit starts with -1 and not with NULL. The difference matters
            // on saving: with NULL the dialog of a mixed house asks for an owner.
            EXPECT_EQ(num(QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = 40 AND KNR = 200300")), -1);
            dlg.AbbruchBtnClick();
        });
        TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
        dlg.HausArt = 0;
        // Passed by reference. The second half of the test shows that the number finally chosen,
        // 3, comes back in it.
        int nummer = 1;
        EXPECT_FALSE(dlg.NewWohnung(nummer));
        // No step may be left over. If the dialog had not opened, the checks inside the step would
        // have been skipped without a failure.
        EXPECT_EQ(driver.pending(), 0);
    }
    // The rows seen while the dialog was open are gone again, in the accounts as well as in the
    // unit table.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WOHNUNG WHERE ONR = 40")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 40 AND KNR = 100300")), 0);
    EXPECT_EQ(Vars->AnzEinheiten, 0);
    EXPECT_EQ(Vars->AktEinheit, 0);

    {
        ModalDriver driver;
        // Number 3 is used once more, which works only if the cancelled attempt left none of its
        // rows behind.
        mitNummer(driver, 3);
        driver.then<TEStammDlg>([this](TEStammDlg& dlg) {
            // Sent directly to the dialog, so the key has been handled when the next line runs.
            // With an empty message list, the message after OK is the first one.
            QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
            QApplication::sendEvent(&dlg, &f6);
            EXPECT_TRUE(messages->messages().isEmpty()) << "no walking while the unit is being created";
            dlg.EBezEdit->setText(QStringLiteral("EG links"));
            dlg.OKBtnClick();
            // The remark about the shares is only a notice. The unit is still saved and NewWohnung
            // returns true.
            ASSERT_EQ(messages->messages().size(), 1);
            EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Sie haben im Register \"Anteile\"")));
        });
        TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
        dlg.HausArt = 0;
        int nummer = 1;
        EXPECT_TRUE(dlg.NewWohnung(nummer));
        EXPECT_EQ(nummer, 3);
    }
    // Drops whatever is not yet committed on this connection. If the designation is still found
    // afterwards, the dialog committed it itself.
    mainConn().rollbackRetaining();
    EXPECT_EQ(text(QStringLiteral("SELECT EBEZ FROM WOHNUNG WHERE ONR = 40 AND ENR = 3")), QStringLiteral("EG links")) << "committed";
    EXPECT_EQ(Vars->AnzEinheiten, 1);
}

TEST_F(UnitDialogTest, ChecksStopSavingOnTheirPage)
{
    haus(41, 2);
    einheit(41, 1, QString());
    // An empty designation and a missing owner are two faults present from the start. The dialog
    // reports one fault at a time, so the owner is only complained about once the designation and
    // the e-mail address are right.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = NULL WHERE ONR = 41"));
    mainConn().commitRetaining();
    aktuell(41, 2);
    const bool ok = bearbeiten(1, 2, [this](TEStammDlg& dlg) {
        // One attempt to save: vorher repairs the previous fault and makes the next one, anfang is
        // the beginning of the expected message, and seite and innen are the outer tab and the
        // inner page the dialog must jump to.
        struct Schritt
        {
            std::function<void()> vorher;
            const char* anfang;
            int seite, innen;
        };
        // The steps build on each other and cannot be reordered, because each relies on the fields
        // repaired by the ones before it.
        const Schritt schritte[] = {
            {[] {}, "Bitte das Feld \"Bezeichnung\" der Einheit eingeben.", 0, 0},
            {[&] {
                 dlg.EBezEdit->setText(QStringLiteral("Laden"));
                 box(dlg, 'B', "EMAIL_JA")->setChecked(true);
                 edit(dlg, 'B', "BEMAIL")->setText(QStringLiteral("laden.de"));
                 // Leaves the resident page on purpose. The expected tab 0 then proves that the
                 // dialog jumped back to the faulty field.
                 dlg.PageControlStammDlg->setCurrentIndex(2);
             },
             "E-Mail senden erlaubt.", 0, 0},
            {[&] { edit(dlg, 'B', "BEMAIL")->setText(QStringLiteral("info@laden.de")); }, "Bitte den Eigentümer der Einheit auswählen.", 1, 0},
            {[&] {
                 // Written straight into the dataset instead of picking an owner. With -1 the
                 // owner check passes, and the direct debit without bank details is the next
                 // fault.
                 Main_DM->EigentuemerIBDataSet.setInt(QStringLiteral("EIGNR"), -1);
                 box(dlg, 'E', "ELASTJA")->setChecked(true);
             },
             "Sie haben \"Lastschriftermächtigung\" für den Eigentümer angeklickt, aber keinen", 1, 1},
            {[&] {
                 // The owner's debit is switched off before the resident's is switched on,
                 // otherwise the owner's message would come first again. A bank name alone is not
                 // enough for a direct debit.
                 box(dlg, 'E', "ELASTJA")->setChecked(false);
                 box(dlg, 'B', "BLASTJA")->setChecked(true);
                 edit(dlg, 'B', "BBANK")->setText(QStringLiteral("Sparkasse"));
             },
             "Sie haben \"Lastschriftermächtigung\" für diesen Bewohner", 0, 2},
            {[&] {
                 box(dlg, 'B', "BLASTJA")->setChecked(false);
                 dlg.GewerbeCBox->setChecked(true);
                 // Index -1 means that no VAT rate is selected, which is refused for a commercial
                 // unit.
                 dlg.BMwstCBox->setCurrentIndex(-1);
             },
             "Gewerbliche Einheit wurde angeklickt. Bitte Mwst. für Miete auswählen.", 0, 1},
        };
        for (const Schritt& s : schritte) {
            SCOPED_TRACE(s.anfang);
            // Cleared before each attempt, so that the first recorded message belongs to this
            // step.
            messages->clear();
            s.vorher();
            dlg.OKBtnClick();
            ASSERT_FALSE(messages->messages().isEmpty());
            EXPECT_TRUE(messages->texts().first().startsWith(QString::fromUtf8(s.anfang))) << messages->texts().first().toStdString();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.PageControlStammDlg->currentIndex(), s.seite);
            // Only the owner tab has its inner pages in EigNotebook; the other expected tab is the
            // resident's.
            EXPECT_EQ((s.seite == 1 ? dlg.EigNotebook : dlg.BewNotebook)->currentIndex(), s.innen);
        }
        messages->clear();
        // Choosing the first VAT entry repairs the last fault, so this save goes through without a
        // message and closes the dialog.
        dlg.BMwstCBox->setCurrentIndex(0);
        dlg.OKBtnClick();
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_TRUE(ok);
    // Joins three columns to check them at once: the address, "J" for VAT shown and rate 1, which
    // is the first entry of the list. In SQL a NULL in one of them would make the whole result
    // NULL.
    EXPECT_EQ(text(QStringLiteral("SELECT BEMAIL || BMWSTAUSW || BMWSTSATZ FROM BEWOHNER WHERE ONR = 41 AND KNR = 100100")),
              QStringLiteral("info@laden.deJ1"));
}

TEST_F(UnitDialogTest, AnEnteredResidentOrAChangedDesignationRenamesTheBaseAccounts)
{
    haus(42, 2);
    einheit(42, 1, QStringLiteral("EG"));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (942, 'Schmidt', 'Karl')"));
    // The owner is linked by SQL, past the dialog, so the owner account keeps its text "Unbelegt"
    // until a save renames it.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 942 WHERE ONR = 42"));
    mainConn().commitRetaining();
    aktuell(42, 2);
    // Gives both account names in one string, resident before owner, because the inner query sorts
    // by account number and 100100 comes before 200100.
    const QString kbez = QStringLiteral("SELECT LIST(KBEZ, '|') FROM (SELECT KBEZ FROM KONTEN WHERE ONR = 42 AND KNR IN (100100, 200100) ORDER BY KNR)");
    EXPECT_TRUE(bearbeiten(1, 2, [](TEStammDlg& dlg) {
        edit(dlg, 'B', "BNAME")->setText(QStringLiteral("Meier"));
        edit(dlg, 'B', "BVNAME")->setText(QStringLiteral("Eva"));
        dlg.OKBtnClick();
    }));
    // The resident's account takes the entered name at once; the owner did not change.
    EXPECT_EQ(text(kbez), QStringLiteral("Meier, Eva EG|Unbelegt"));
    // The designation is part of both account names, so changing it renames both. The owner
    // account now also takes the name of the owner linked by SQL before.
    EXPECT_TRUE(bearbeiten(1, 2, [](TEStammDlg& dlg) {
        dlg.EBezEdit->setText(QStringLiteral("EG links"));
        dlg.OKBtnClick();
    }));
    EXPECT_EQ(text(kbez), QStringLiteral("Meier, Eva EG links|Schmidt, Karl EG links"));
    // A firm without first name.
    EXPECT_TRUE(bearbeiten(1, 2, [](TEStammDlg& dlg) {
        edit(dlg, 'B', "BNAME")->setText(QStringLiteral("Hausbau GmbH"));
        // With an empty first name the comma has to go too: "Hausbau GmbH EG links", not "Hausbau
        // GmbH,  EG links".
        edit(dlg, 'B', "BVNAME")->clear();
        dlg.OKBtnClick();
    }));
    EXPECT_EQ(text(kbez), QStringLiteral("Hausbau GmbH EG links|Schmidt, Karl EG links"));
}

TEST_F(UnitDialogTest, AResidentEnteredOnANewUnitNamesItsAccount)
{
    haus(71, 0);
    mainConn().commitRetaining();
    aktuell(71, 0);
    Vars->Auswahl().Aendern({.einheit = 0, .anzEinheiten = 0});
    ModalDriver driver;
    mitNummer(driver, 1);
    // The account row is created before the name is typed, as the test of the new unit shows, so
    // saving has to rename an existing row.
    driver.then<TEStammDlg>([](TEStammDlg& dlg) {
        dlg.EBezEdit->setText(QStringLiteral("EG"));
        edit(dlg, 'B', "BNAME")->setText(QStringLiteral("Meier"));
        edit(dlg, 'B', "BVNAME")->setText(QStringLiteral("Eva"));
        dlg.OKBtnClick();
    });
    TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
    dlg.HausArt = 0;
    int nummer = 1;
    EXPECT_TRUE(dlg.NewWohnung(nummer));
    EXPECT_EQ(driver.pending(), 0);
    // Unit 1 has the resident account 100100. Its name is made of surname, first name and
    // designation, as it is for a unit edited later.
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 71 AND KNR = 100100")), QStringLiteral("Meier, Eva EG"));
}

// With telephony on, saving a unit of a mixed house tells the caller lookup the numbers of the
// resident and of the owner's address-book entry (mobile, business, private).
TEST_F(UnitDialogTest, SavingKeepsTheNumbersOfResidentAndOwnerForTheCallerLookup)
{
    haus(49, 2);
    einheit(49, 1, QStringLiteral("EG"));
    // The numbers have different separators and one is empty, to show how they are reduced to
    // digits: "0171-555" becomes 171555, "030 / 1234" becomes 301234 and the empty one becomes 0.
    // The leading zero is lost because the result is a number.
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ETEL1, ETEL2, EHANDY) "
                        "VALUES (944, 'Schmidt', 'Karl', '030 / 1234', '', '0171-555')"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 944 WHERE ONR = 49"));
    mainConn().commitRetaining();
    aktuell(49, 2);
    // The setting is shared by the whole program, so its former value is kept and put back after
    // the dialog.
    const bool vorher = Vars->TapiTelefonie;
    Vars->TapiTelefonie = true;
    EXPECT_TRUE(bearbeiten(1, 2, [](TEStammDlg& dlg) {
        edit(dlg, 'B', "BNAME")->setText(QStringLiteral("Meier"));
        edit(dlg, 'B', "BTEL")->setText(QStringLiteral("089 77"));
        dlg.OKBtnClick();
    }));
    Vars->TapiTelefonie = vorher;
    EXPECT_EQ(text(QStringLiteral("SELECT CAST(TEL1 AS BIGINT) || '|' || CAST(TEL2 AS BIGINT) || '|' || CAST(TEL3 AS BIGINT) "
                                  "FROM TAPITEL WHERE EID = 944")),
              QStringLiteral("171555|0|301234"));
    // The resident's entry is found through the ID of the resident row, the owner's above through
    // the owner number. The number typed into BTEL is stored as the third one: "089 77" gives
    // 8977.
    EXPECT_EQ(text(QStringLiteral("SELECT CAST(T.TEL3 AS BIGINT) FROM TAPITEL T JOIN BEWOHNER B ON B.ID = T.BID "
                                  "WHERE B.ONR = 49 AND B.KNR = 100100")),
              QStringLiteral("8977"));
}

TEST_F(UnitDialogTest, WalkingStopsAtTheEndsAndSavesOnTheWay)
{
    haus(43, 0);
    einheit(43, 1, QStringLiteral("EG"));
    einheit(43, 2, QStringLiteral("OG"));
    mainConn().commitRetaining();
    aktuell(43, 0);
    // Opens on unit 2, the last of the house, so the first step forward already meets the end: a
    // message appears and the same unit stays on screen.
    bearbeiten(2, 0, [this](TEStammDlg& dlg) {
        dlg.MoveWohnung(1);
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Letzter Datensatz wird angezeigt.")});
        EXPECT_EQ(dlg.EinheitNrLabel->text(), QStringLiteral("002"));
        dlg.EBezEdit->setText(QStringLiteral("OG rechts"));
        // F5 goes one unit back. The changed designation is still unsaved at this point, so the
        // walk itself has to save it.
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &f5);
        EXPECT_EQ(dlg.EinheitNr, 1);
        EXPECT_EQ(dlg.EinheitNrLabel->text(), QStringLiteral("001"));
        EXPECT_EQ(dlg.EBezEdit->text(), QStringLiteral("EG"));
        // The account has to move along with the unit, from 100200 to 100100, or later changes
        // would go to the resident of the unit just left.
        EXPECT_EQ(dlg.BewKNR, 100100);
        messages->clear();
        dlg.MoveWohnung(-1);
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Erster Datensatz wird angezeigt.")});
    });
    // Takes back what is uncommitted, so the new designation can only be found if the walk wrote
    // it for good.
    mainConn().rollbackRetaining();
    EXPECT_EQ(text(QStringLiteral("SELECT EBEZ FROM WOHNUNG WHERE ONR = 43 AND ENR = 2")), QStringLiteral("OG rechts"))
        << "the walk committed";
}

TEST_F(UnitDialogTest, ShareEntryMeterSharesAndHouseTotals)
{
    haus(44, 0);
    einheit(44, 1, QStringLiteral("EG"));
    schluessel(44, 1, 1, QStringLiteral("Wohnfläche"));
    // The last value selects the meters by bits: 1 is the first and 4 the third, shown as "Z1+Z3"
    // in the grid.
    schluessel(44, 5, 4, QStringLiteral("Wasser"), 1 | 4);
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 20, S5 = 3 WHERE ONR = 44 AND KNR = 100100"));
    // The readings give (25 - 10) + (7 - 5) = 17, which has to replace the stored share of 3.
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 10, ZENDE1 = 25, ZANF3 = 5, ZENDE3 = 7 WHERE ONR = 44 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE OBJEKTE SET GA1 = 50 WHERE ONR = 44"));
    mainConn().commitRetaining();
    aktuell(44, 0);
    EXPECT_TRUE(bearbeiten(1, 0, [this](TEStammDlg& dlg) {
        // Shares typed by hand and shares computed from meters are in separate grids, so each has
        // one row here.
        QTableWidget* oben = dlg.BAnteileStringGrid;
        ASSERT_EQ(oben->rowCount(), 1);
        EXPECT_EQ(oben->item(0, 0)->text(), QStringLiteral("01"));
        EXPECT_EQ(oben->item(0, 5)->text(), QStringLiteral("Ant."));
        ASSERT_EQ(dlg.BFestAntStringGrid->rowCount(), 1);
        EXPECT_EQ(dlg.BFestAntStringGrid->item(0, 2)->text(), QStringLiteral("    17,0000"));
        EXPECT_EQ(dlg.BFestAntStringGrid->item(0, 5)->text(), QStringLiteral("Z1+Z3"));
        // The computed share is already in the database although nothing has been saved in the
        // dialog.
        EXPECT_EQ(text(QStringLiteral("SELECT S5 FROM ANTEILE WHERE ONR = 44 AND KNR = 100100")), QStringLiteral("17.0000"));

        // Setting the text runs the grid's change handling at once: the number is formatted with
        // four decimals, stored, and the house total follows the difference, 50 - 20 + 12.5 =
        // 42.5.
        oben->item(0, 2)->setText(QStringLiteral("12,5"));
        EXPECT_EQ(oben->item(0, 2)->text(), QStringLiteral("    12,5000"));
        EXPECT_EQ(oben->item(0, 3)->text(), QStringLiteral("    42,5000"));
        EXPECT_EQ(text(QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = 44 AND KNR = 100100")), QStringLiteral("12.5000"));

        oben->item(0, 2)->setText(QStringLiteral("zwölf"));
        EXPECT_TRUE(messages->texts().isEmpty()) << "no message inside the cell's data change";
        // The message waits for the event loop, so it appears only after this call. The cell,
        // however, has already been corrected.
        QCoreApplication::processEvents();
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral("zwölf ist keine gültige Zahl. Bitte Zahl in der Form \"123,45\" eingeben.")});
        // An invalid entry counts as 0, which is stored too. The total loses the former share:
        // 42.5 - 12.5 = 30.
        EXPECT_EQ(oben->item(0, 2)->text(), QStringLiteral("     0,0000"));
        EXPECT_EQ(oben->item(0, 3)->text(), QStringLiteral("    30,0000"));
        EXPECT_EQ(text(QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = 44 AND KNR = 100100")), QStringLiteral("0.0000"));
        // The grid shows 30, but the house row still holds 50. A typed share is stored at once,
        // the house total only at the end.
        EXPECT_DOUBLE_EQ(ga(44, 1), 50) << "written when the dialog closes";
        dlg.EBezEdit->setText(QStringLiteral("EG"));
        dlg.OKBtnClick();
    }));
    EXPECT_DOUBLE_EQ(ga(44, 1), 30);
}

TEST_F(UnitDialogTest, ASharePostedBeforeCancelIsSavedWithTheHouseTotalAndHoldsNoRow)
{
    haus(73, 0);
    einheit(73, 1, QStringLiteral("EG"));
    schluessel(73, 1, 1, QStringLiteral("Wohnfläche"));
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 20 WHERE ONR = 73 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE OBJEKTE SET GA1 = 50 WHERE ONR = 73"));
    mainConn().commitRetaining();
    aktuell(73, 0);
    // A share is posted as it is typed; "Abbruch" takes back only what is still being typed.
    EXPECT_FALSE(bearbeiten(1, 0, [](TEStammDlg& dlg) { dlg.BAnteileStringGrid->item(0, 2)->setText(QStringLiteral("12,5")); }));
    // Another workstation sees the share and the house total, and may change the house: nothing the
    // window wrote waits in this program's transaction for some later save.
    auto andere = database().connectAgain();
    EXPECT_EQ(queryColumn(*andere, QStringLiteral("SELECT S1 FROM ANTEILE WHERE ONR = 73 AND KNR = 100100")),
              QStringList{QStringLiteral("12.5000")});
    // 50 - 20 + 12.5 = 42.5, the same sum as when the dialog is closed with OK.
    EXPECT_EQ(queryColumn(*andere, QStringLiteral("SELECT GA1 FROM OBJEKTE WHERE ONR = 73")), QStringList{QStringLiteral("42.5000")});
    // If the dialog had left an uncommitted change on the house row, this update would meet its
    // lock and fail.
    EXPECT_NO_THROW(execSql(*andere, QStringLiteral("UPDATE OBJEKTE SET OBEZ = 'Haus 73' WHERE ONR = 73")));
    // The new house name was only a trial and is dropped again.
    andere->rollbackRetaining();
}

TEST_F(UnitDialogTest, ARecomputedMeterShareAdjustsTheHouseTotal)
{
    haus(72, 0);
    einheit(72, 1, QStringLiteral("EG"));
    schluessel(72, 5, 4, QStringLiteral("Wasser"), 1);
    // The stored share 3 is stale: the meter now gives 15. The house total still counts the 3.
    exec(QStringLiteral("UPDATE ANTEILE SET S5 = 3 WHERE ONR = 72 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 10, ZENDE1 = 25 WHERE ONR = 72 AND KNR = 100100"));
    // Only the first meter counts here: 25 - 10 = 15. The house total has to give up the old share
    // and take the new one, 10 - 3 + 15 = 22. Adding 15 alone would give 25 and count this unit
    // twice.
    exec(QStringLiteral("UPDATE OBJEKTE SET GA5 = 10 WHERE ONR = 72"));
    mainConn().commitRetaining();
    aktuell(72, 0);
    EXPECT_TRUE(bearbeiten(1, 0, [](TEStammDlg& dlg) {
        ASSERT_EQ(dlg.BFestAntStringGrid->rowCount(), 1);
        EXPECT_EQ(dlg.BFestAntStringGrid->item(0, 2)->text(), QStringLiteral("    15,0000"));
        EXPECT_EQ(dlg.BFestAntStringGrid->item(0, 3)->text(), QStringLiteral("    22,0000"));
        // Nothing is typed, so the corrected total must be written because of the recomputation
        // alone.
        dlg.OKBtnClick();
    }));
    EXPECT_DOUBLE_EQ(ga(72, 5), 22);
}

TEST_F(UnitDialogTest, PaymentsTotalsVatAndGraduatedRent)
{
    haus(45, 0);
    einheit(45, 1, QStringLiteral("Laden"));
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (45, 'Betriebskosten', 11, 1, 1, 2, 60010)"));
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (45, 'Heizung', 12, 2, 1, 3, 60020)"));
    exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 119, Z2 = 59.5, Z3 = 30, BMWSTAUSW = 'J', BMWSTSATZ = 1 WHERE ONR = 45 AND KNR = 100100"));
    mainConn().commitRetaining();
    aktuell(45, 0);
    bearbeiten(1, 0, [](TEStammDlg& dlg) {
        EXPECT_EQ(dlg.BZahlCaption[1]->text(), QStringLiteral("Miete"));
        EXPECT_EQ(dlg.BZahlIntervall[1]->text(), QStringLiteral("12x"));
        EXPECT_EQ(dlg.BZahlIntervall[3]->text(), QStringLiteral("4x"));
        EXPECT_TRUE(dlg.BZahlEdit[4]->isHidden());
        // 119 + 59.50 = 178.50 is the monthly sum; the 30 are due four times a year.
        EXPECT_EQ(dlg.ZSummeLabel->text(), QStringLiteral("178,50 €")) << "the quarterly heating does not count";
        EXPECT_FALSE(dlg.MwstPanel->isHidden());
        EXPECT_EQ(dlg.MwstTabelle[0][0]->text(), QStringLiteral("100,00 €"));
        EXPECT_EQ(dlg.MwstTabelle[0][1]->text(), QStringLiteral("19,00 €"));
        EXPECT_EQ(dlg.MwstTabelle[1][0]->text(), QStringLiteral("50,00 €"));
        // The VAT table counts from 0 and its last row holds the totals. Unlike the monthly sum it
        // includes the heating: 119 + 59.50 + 30 = 208.50.
        EXPECT_EQ(dlg.MwstTabelle[3][2]->text(), QStringLiteral("208,50 €"));

        dlg.BZahlEdit[1]->setText(QStringLiteral("238,00"));
        // Qt does not send editingFinished when a text is set by code, so the signal is sent by
        // hand. The VAT table then follows: 238 / 1.19 = 200.
        emit dlg.BZahlEdit[1]->editingFinished();
        EXPECT_EQ(dlg.MwstTabelle[0][0]->text(), QStringLiteral("200,00 €"));

        // With graduated rent the amount comes from the steps, so the field is locked. As none has
        // been entered, it shows 0,00 instead of the old rent.
        dlg.StaffelCBox->setChecked(true);
        EXPECT_FALSE(dlg.BZahlEdit[1]->isEnabled());
        EXPECT_FALSE(dlg.StaffelMieteBtn->isHidden());
        EXPECT_EQ(dlg.BZahlEdit[1]->text(), QStringLiteral("0,00")) << "no step has started";
        dlg.StaffelCBox->setChecked(false);
        EXPECT_TRUE(dlg.BZahlEdit[1]->isEnabled());
    });
}

TEST_F(UnitDialogTest, GraduatedRentDialogRefusesIncompleteStepsAndSetsTheRent)
{
    haus(46, 0);
    einheit(46, 1, QStringLiteral("EG"));
    mainConn().commitRetaining();
    RecordDataset& b = Main_DM->BewohnerIBDataSet;
    // Both dialogs work on this shared dataset, so it has to stand on the resident's row before
    // they are created, and the test stops here if it does not.
    ASSERT_TRUE(b.open({46, 100100}));
    {
        TErhStatusDlg erhoehung(b);
        EXPECT_TRUE(textsFitSmallest(&erhoehung, QStringLiteral("small_erh_status"), true));
    }
    TStaffelMietDlg dlg(b);
    EXPECT_TRUE(textsFitSmallest(&dlg, QStringLiteral("small_staffel_miet"), true));
    dlg.show();
    // All dates are counted from today, so which step applies does not depend on the day the test
    // runs.
    const QDate heute = QDate::currentDate();
    dlg.BetragEdit[1]->setText(QStringLiteral("500,00"));
    dlg.DatumEdit[1]->setText(heute.addMonths(-2).toString(QStringLiteral("dd.MM.yyyy")));
    // Step 3 gets a date but no amount, which makes it incomplete. Step 2 is completely empty at
    // this time and is not complained about.
    dlg.DatumEdit[3]->setText(heute.addMonths(2).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_FALSE(dlg.CheckEingaben());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte Staffel 3 komplett eingeben.")});
    dlg.close();
    EXPECT_TRUE(dlg.isVisible()) << "closing the window runs the checks too";
    dlg.BetragEdit[3]->setText(QStringLiteral("550,00"));
    // Step 2 starts a year ago, earlier than step 1, so the steps are not in order of date. The
    // rent is taken from the latest start that has passed: step 1 with 500 from two months ago,
    // neither step 2 with 450 nor the future step 3.
    dlg.BetragEdit[2]->setText(QStringLiteral("450,00"));
    dlg.DatumEdit[2]->setText(heute.addYears(-1).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_TRUE(dlg.CheckEingaben());
    EXPECT_EQ(b.decimal(QStringLiteral("Z1")).toString(), QStringLiteral("500.00")) << "the step that applies today";
    EXPECT_EQ(b.decimal(QStringLiteral("MIETE3")).toString(), QStringLiteral("550.00"));
    // The dataset is shared through Main_DM, so it is closed again for the tests that follow.
    b.close();
}

TEST_F(UnitDialogTest, PickerSearchesLiterallyAndReturnsTheAccount)
{
    haus(47, 0);
    einheit(47, 1, QStringLiteral("EG"));
    einheit(47, 2, QStringLiteral("OG"));
    // The doubled quote is SQL's way of writing one quote. Together with the percent sign in the
    // other name it gives the search two characters that have a special meaning in SQL.
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'O''Brien', BVNAME = 'Sean' WHERE ONR = 47 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = '50% Meier', BVNAME = 'Eva' WHERE ONR = 47 AND KNR = 100200"));
    mainConn().commitRetaining();
    aktuell(47, 0);
    TBewEigAusDlg dlg;
    dlg.Haus = 47;
    // Set before loading, so that LoadListe can place the cursor on it. Account 100200 is the
    // second row, index 1.
    dlg.Konto = 100200;
    dlg.LoadListe();
    EXPECT_EQ(dlg.AnzahlLabel->text(), QStringLiteral(" Anzahl: 2"));
    EXPECT_EQ(dlg.Grid->currentRow(), 1) << "the caller's account is current";
    // Finds O'Brien: the quote is searched as an ordinary character, and the small b matches the
    // capital B.
    dlg.Suchen(QStringLiteral("'b"));
    ASSERT_EQ(dlg.zeilen().size(), 1);
    EXPECT_FALSE(dlg.SucheBeendenBtn->isHidden());
    // The percent sign has to be found as a character and not act as a wildcard, which leaves only
    // "50% Meier".
    dlg.Suchen(QStringLiteral("0%"));
    ASSERT_EQ(dlg.zeilen().size(), 1);
    EXPECT_EQ(dlg.Grid->item(0, 1)->text(), QStringLiteral("50% Meier Eva"));
    dlg.AuswahlClick();
    EXPECT_EQ(dlg.Konto, 100200);
    dlg.Suchen(QStringLiteral("x%y"));
    EXPECT_EQ(dlg.AnzahlLabel->text(), QStringLiteral(" Anzahl: 0"));
    // With no row to choose, the picker shows a message instead of returning an account.
    dlg.AuswahlClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")});
    dlg.SucheBeenden();
    EXPECT_EQ(dlg.zeilen().size(), 2);
}

TEST_F(UnitDialogTest, PagesShowOnlyThePeopleOfTheHouseKind)
{
    struct Fall
    {
        int art;
        QStringList reiter;
    };
    const Fall faelle[] = {
        {0, {QStringLiteral("&Bewohner"), QStringLiteral("Wohnung")}},
        {1, {QStringLiteral("&Eigentümer"), QStringLiteral("Wohnung")}},
        {2, {QStringLiteral("&Bewohner"), QStringLiteral("&Eigentümer"), QStringLiteral("Wohnung")}},
    };
    for (const Fall& fall : faelle) {
        // Each house kind gets its own house, 60 to 62, so the rows of one round do not get in the
        // way of the next.
        const int onr = 60 + fall.art;
        haus(onr, fall.art);
        einheit(onr, 1, QStringLiteral("EG"));
        mainConn().commitRetaining();
        aktuell(onr, fall.art);
        bearbeiten(1, fall.art, [&](TEStammDlg& dlg) {
            QApplication::processEvents();
            QStringList reiter;
            for (int i = 0; i < dlg.PageControlStammDlg->count(); ++i)
                if (dlg.PageControlStammDlg->isTabVisible(i))
                    reiter << dlg.PageControlStammDlg->tabText(i);
            EXPECT_EQ(reiter, fall.reiter) << "house kind " << fall.art;
            // The dialog must not open on a tab that the user cannot use.
            EXPECT_TRUE(dlg.PageControlStammDlg->isTabEnabled(dlg.PageControlStammDlg->currentIndex()));
        });
    }
}

TEST_F(UnitDialogTest, PicturesOfTheTabsOfAMixedHouse)
{
    haus(48, 2);
    einheit(48, 1, QStringLiteral("EG links"));
    schluessel(48, 1, 1, QStringLiteral("Wohnfläche"));
    schluessel(48, 5, 4, QStringLiteral("Kaltwasser"), 1 | 4);
    schluessel(48, 50, 1, QStringLiteral("MEA"));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (948, 'Schmidt', 'Karl')"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 948 WHERE ONR = 48"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Meier', BVNAME = 'Eva', Z1 = 650, Z2 = 120 WHERE ONR = 48 AND KNR = 100100"));
    mainConn().commitRetaining();
    aktuell(48, 2);
    // The dialog remembers its last page here. Setting it to the resident page gives the test a
    // known start.
    Vars->EStammSeite = 0;
    const QString ordner = bilderOrdner();
    bearbeiten(1, 2, [&](TEStammDlg& dlg) {
        // A fixed size keeps the pictures comparable and decides whether a text is cut off.
        dlg.resize(1024, 768);
        QApplication::processEvents();
        EXPECT_EQ(dlg.PageControlStammDlg->tabText(0), QStringLiteral("&Bewohner"));
        EXPECT_EQ(dlg.PageControlStammDlg->tabText(1), QStringLiteral("&Eigentümer"));
        // The label shows the first name first, while the account names use the form "Schmidt,
        // Karl".
        EXPECT_EQ(dlg.EigAdresseLabel->text(), QStringLiteral("Karl Schmidt"));
        const auto bild = [&](const QString& name) {
            // The page has to be laid out and drawn before it is grabbed, and the check for cut
            // texts needs the final sizes too.
            QApplication::processEvents();
            EXPECT_TRUE(dlg.grab().save(QStringLiteral("%1/einheit_%2.png").arg(ordner, name)));
            const QStringList abgeschnitten = cutTexts(&dlg);
            EXPECT_TRUE(abgeschnitten.isEmpty()) << name.toStdString() << ": " << abgeschnitten.join(u'|').toStdString();
        };
        for (int i = 0; i < dlg.BewNotebook->count(); ++i) {
            // The outer tab is set before the inner page, so that the page to be drawn is really
            // visible. The two loops below do the same for the owner and the unit.
            dlg.PageControlStammDlg->setCurrentIndex(0);
            dlg.BewNotebook->setCurrentIndex(i);
            bild(QStringLiteral("bewohner_%1").arg(i));
        }
        for (int i = 0; i < dlg.EigNotebook->count(); ++i) {
            dlg.PageControlStammDlg->setCurrentIndex(1);
            dlg.EigNotebook->setCurrentIndex(i);
            bild(QStringLiteral("eigentuemer_%1").arg(i));
        }
        for (int i = 0; i < dlg.WohnungNotebook->count(); ++i) {
            dlg.PageControlStammDlg->setCurrentIndex(2);
            dlg.WohnungNotebook->setCurrentIndex(i);
            bild(QStringLiteral("wohnung_%1").arg(i));
        }
    });
    EXPECT_EQ(Vars->EStammSeite, 0) << "the unit tab is remembered as the resident page";
}

} // namespace
} // namespace kovaro::test
