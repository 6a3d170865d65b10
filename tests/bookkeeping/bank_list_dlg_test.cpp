/*
 * Drives the bank account list, its editor, and the bank directory with its own editor against a
 * database, by setting their public fields and calling their click handlers. Results are read from
 * the grid, the labels, the dialogs' fields, the recorded messages and the tables. A test sets the
 * fields that steer a list, calls RefreshList, then a handler that works on the current row. An
 * answer is queued with messages->answer before the click that asks; a question without a queued
 * answer counts as No. Where a test has to tell a committed change from a pending one, it rolls
 * back before counting.
 */
#include "bookkeeping/ui/bank_ed_dlg.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/bank_ort_dlg.h"
#include "bookkeeping/ui/bank_ort_e_dlg.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/search_box.h"
#include "reports/u1_dm.h"
#include "support/app_fixture.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Manager 1 with house 1 (bank "Giro"), manager 2 with house 2 (bank "Fremd"), the unused bank
// "Frei" and the cash box "Kasse". The dialogs commit, so every test removes what it wrote.
class BankListDlgTest : public AppTest
{
protected:
    // The base set-up comes first because the lines after it already use Vars and mainConn(). The
    // settings are made before any dialog is built, so a dialog created in a test starts from
    // them.
    void SetUp() override
    {
        AppTest::SetUp();
        // With all houses shown, the list is limited to this manager: Giro hangs on his house,
        // Fremd on the house of manager 2.
        Vars->AktVerwalter = 1;
        // House 2 belongs to manager 2, yet the first test picks it in the house combo, so the
        // combo has to offer other managers' houses too.
        Vars->AlleObjekteZeigen = true;
        Vars->Auswahl().Aendern({.objekt = 1});
        Vars->Land = 1;
        // Rows go in from the table referred to towards the referring one: manager, house, bank,
        // link. Giro and Frei share the code 100 200 30, so a filter on the code has two hits. The
        // holder of Giro carries a quote and a percent sign for the literal search.
        for (const char* sql :
             {"INSERT INTO VERWALTER (NR, VERWNAME) VALUES (1, 'Eins')", "INSERT INTO VERWALTER (NR, VERWNAME) VALUES (2, 'Zwei')",
              "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, VERWNR) VALUES (1, 'Haus 1', 'Weg 1', 1)",
              "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, VERWNR) VALUES (2, 'Haus 2', 'Weg 2', 2)",
              "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES (11, 0, 'Giro', 'Sparkasse', '100 200 30', '4711', 'O''Neil 100%')",
              "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (12, 0, 'Fremd', 'Volksbank', '200 300 40', '815')",
              "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (13, 0, 'Frei', 'Postbank', '100 200 30', '99')",
              "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (14, 1, 'Kasse', 'Handkasse', '0', '0')",
              "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 11, 1200)", "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 12, 1200)"})
            execSql(mainConn(), QString::fromUtf8(sql));
        // Tests roll back to drop their own rows or to prove a commit; without this commit the
        // first rollback would take the seed data along.
        mainConn().commit();
    }
    // Deletes whole tables, because committed rows of the dialogs would otherwise meet the next
    // test's inserts of the same numbers.
    void TearDown() override
    {
        // The reverse of the insert order: links go before the banks and houses they name, houses
        // before their managers.
        for (const char* table : {"OBJBANKEN", "BANKEN", "BANKORT", "OBJEKTE", "VERWALTER"})
            execSql(mainConn(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
        mainConn().commit();
        AppTest::TearDown();
    }

    // Reads the short names in the order the grid shows them, so an expected list checks the
    // sorting as well as the filter. An empty grid gives an empty list.
    static QStringList kurz(const DataGrid* grid)
    {
        QStringList out;
        const int c = grid->columnIndex(QStringLiteral("KURZBEZ"));
        for (int r = 0; r < grid->rows()->rowCount(); ++r)
            out << grid->rows()->index(r, c).data().toString();
        return out;
    }
    /// Types a search as the user does: entering the box removes the placeholder.
    static void suche(TBankListDlg& dlg, const QString& text)
    {
        // The event is sent straight to the box, so it arrives at once and does not depend on the
        // dialog being shown or active. Without it the placeholder would still count as the
        // content.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(dlg.searchBox(), &in);
        dlg.searchBox()->setText(text);
        dlg.RefreshList();
    }
    // Gives the first value of the first column. The fallback text keeps a missing row apart from
    // an empty value in a failed comparison.
    static QString row(const QString& sql) { return queryColumn(mainConn(), sql).value(0, QStringLiteral("<no row>")); }
    // The temporary directory is used when the variable is not set. The pictures are written for a
    // person to look at; no test compares them.
    static QString bildOrdnerBankKonto() { return qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath()); }
};

// Steps through the filters on one dialog, so each one is put back before the next is tried.
// Otherwise the expected lists would show two filters at once.
TEST_F(BankListDlgTest, ListsByHouseKindSortCodeAndLiteralSearch)
{
    TBankListDlg dlg;
    // Entry 0 stands for all houses, so house 1 is at index 1 and house 2 at index 2. The number
    // is padded to three digits: 1 becomes 001.
    EXPECT_EQ(dlg.HausCombo->itemText(0), QStringLiteral("<alle Häuser>"));
    EXPECT_EQ(dlg.HausCombo->itemText(1), QStringLiteral("001 Haus 1, Weg 1"));
    dlg.RefreshList();
    // All houses: the manager's accounts and those of no house, not another manager's.
    EXPECT_EQ(kurz(dlg.grid()), QStringList({QStringLiteral("Frei"), QStringLiteral("Giro")}));
    EXPECT_EQ(dlg.anzahlLabel()->text(), QStringLiteral("Anzahl: 2"));
    // The list follows the combo by itself; no RefreshList stands between the change and the
    // check. Fremd appears here although it was missing under all houses.
    dlg.HausCombo->setCurrentIndex(2);
    EXPECT_EQ(kurz(dlg.grid()), QStringList{QStringLiteral("Fremd")});
    // Kasse is linked to no house, so the house choice goes back to all before the kind changes to
    // cash boxes.
    dlg.HausCombo->setCurrentIndex(0);
    dlg.ArtCombo->setCurrentIndex(1);
    EXPECT_EQ(kurz(dlg.grid()), QStringList{QStringLiteral("Kasse")});
    // Cash boxes have no sort code to show, so the column is hidden for this kind.
    EXPECT_FALSE(dlg.grid()->isColumnVisible(QStringLiteral("BLZ")));
    dlg.ArtCombo->setCurrentIndex(0);

    // These are plain fields, and the house combo is already at 0, where setting the same index
    // emits no change signal. The filter therefore takes effect with the explicit RefreshList
    // below.
    dlg.NurBLZ = true;
    dlg.FilterBLZ = QStringLiteral("100 200 30");
    dlg.HausCombo->setCurrentIndex(0);
    dlg.RefreshList();
    // The same two names as without the filter, since Frei and Giro both have 100 200 30 and Fremd
    // has another code anyway.
    EXPECT_EQ(kurz(dlg.grid()), QStringList({QStringLiteral("Frei"), QStringLiteral("Giro")}));
    dlg.NurBLZ = false;

    // The search ignores case and takes pattern characters literally. As a wildcard, "%" would
    // find Frei as well, and "_" would match any character; taken literally, "%" is found in the
    // holder "O'Neil 100%" and "_" nowhere. "post" finds Frei through its name Postbank.
    for (const auto& [text, erwartet] : std::vector<std::pair<QString, QStringList>>{
             {QStringLiteral("o'neil 100%"), {QStringLiteral("Giro")}},
             {QStringLiteral("%"), {QStringLiteral("Giro")}},
             {QStringLiteral("post"), {QStringLiteral("Frei")}},
             {QStringLiteral("_"), {}}}) {
        suche(dlg, text);
        EXPECT_EQ(kurz(dlg.grid()), erwartet) << text.toStdString();
    }
    // Neither a filter nor a search without hits may bring up a message.
    EXPECT_TRUE(messages->texts().isEmpty());
}

// The picker hands its choice back in fields: the number, the short name, a tab-separated text and
// a readable line.
TEST_F(BankListDlgTest, PickerReturnsTheChosenAccount)
{
    TBankListDlg dlg;
    // RefreshList moves to the row of BankNr. Frei sorts before Giro, so a cursor left on the
    // first row would return 13 instead of 11.
    dlg.BankNr = 11;
    dlg.RefreshList();
    dlg.AuswahlClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.BankNr, 11);
    EXPECT_EQ(dlg.KurzBez, QStringLiteral("Giro"));
    EXPECT_EQ(dlg.AuswahlText, QStringLiteral("Sparkasse\t100 200 30\t4711\tGiro"));
    EXPECT_EQ(dlg.AuswahlZeile, QStringLiteral("Sparkasse, BLZ 100 200 30, Kto. 4711, Giro"));
    EXPECT_FALSE(dlg.IstKeineBank);

    // Changing the kind reloads the list, and Kasse is its one row. Its stored code and account
    // are both '0'; the text carries blanks in their place, with the tabs kept so that the columns
    // stay in position.
    dlg.ArtCombo->setCurrentIndex(1);
    dlg.AuswahlClick();
    EXPECT_EQ(dlg.AuswahlText, QStringLiteral("Handkasse\t             \t             \tKasse"));
    EXPECT_TRUE(dlg.IstKeineBank);

    // Nothing matches this text, so the next choice has no current row and has to replace the
    // number of the earlier one by -1.
    suche(dlg, QStringLiteral("nichts"));
    dlg.AuswahlClick();
    EXPECT_EQ(dlg.BankNr, -1) << "an empty list chooses none";

    // A management list closes with its button; editing an empty list is refused.
    dlg.AuswahlBtn->setText(QStringLiteral("&Zurück"));
    // The list is still empty from the search above. Comparing the complete message list also
    // shows that the three choices before it were silent.
    dlg.AendernClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")});
}

// A refusal comes after the question: the user confirms first, then the links and postings are
// checked, and the account stays if one is found.
TEST_F(BankListDlgTest, DeletingAsksAndRefusesLinkedOrPostedAccounts)
{
    TBankListDlg dlg;
    dlg.BankNr = 11;
    dlg.RefreshList();
    // Has to be queued before the click, because LoeschenClick asks and goes on within the same
    // call.
    messages->answer(mrYes);
    dlg.LoeschenClick();
    EXPECT_EQ(messages->texts(),
              QStringList({QStringLiteral("Ausgewähltes Bestandskonto \"Sparkasse\" wirklich löschen?"),
                           QStringLiteral("Das Bestandskonto kann nicht gelöscht werden, da es für mindestens ein Objekt (siehe Register "
                                          "Listen -> Bereich Buchhaltung -> Finanzstatus) ausgewählt wurde.")}));
    // Giro is linked to house 1 in OBJBANKEN, so the row survives the Yes.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM BANKEN WHERE NR = 11")), QStringLiteral("1"));

    // An account with postings stays.
    execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4000, 'Kosten', 1)"));
    // The posting below names the accounts 4000 and 1200 of house 1, so both exist before it is
    // inserted.
    execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (1, 1200, 'Giro', 20, 11)"));
    // The posting names bank 13, which no house uses. With the link ruled out, the refusal can
    // come from the posting alone.
    execSql(mainConn(), QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, BANKNRHABEN) "
                                       "VALUES (1, 1, 1, 4000, 1200, '2024-01-02', '2024-01-02', 10, 13)"));
    messages->clear();
    dlg.BankNr = 13;
    dlg.RefreshList();
    messages->answer(mrYes);
    dlg.LoeschenClick();
    // Entry 0 is the question, entry 1 the refusal. value() gives an empty string when there is no
    // second message, so the test fails without reading past the end.
    EXPECT_EQ(messages->texts().value(1),
              QStringLiteral("Das Bestandskonto kann nicht gelöscht werden, da es für mindestens ein bestehendes Haus (Register "
                             "Listen -> Bereich Buchhaltung -> Finanzstatus) ausgewählt oder noch Buchungen vorhanden sind."));
    // The two accounts and the posting were not committed. Dropping them makes Frei deletable for
    // the steps below.
    mainConn().rollback();

    dlg.RefreshList();
    dlg.LoeschenClick(); // answered No
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM BANKEN WHERE NR = 13")), QStringLiteral("1"));
    // The same click as before, now with a Yes waiting. Nothing holds Frei any more, so this one
    // deletes.
    messages->answer(mrYes);
    dlg.LoeschenClick();
    // A deletion that was still pending would come back here and the count would be 1. Reading 0
    // shows that LoeschenClick committed it.
    mainConn().rollback();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM BANKEN WHERE NR = 13")), QStringLiteral("0")) << "committed";
    // The list was reloaded by the deletion itself; the test does not call RefreshList after it.
    EXPECT_EQ(kurz(dlg.grid()), QStringList{QStringLiteral("Giro")});
}

// The editor runs through a hook instead of on the screen, so the test can fill it in and save
// without a modal window.
TEST_F(BankListDlgTest, NewAccountThroughTheEditorIsPositionedOn)
{
    TBankListDlg dlg;
    // The hook gets the editor that NeuClick has prepared and returns whether it saved, which is
    // what the list goes by when it reloads and looks for the new account.
    dlg.EditorZeigen = [](TBankEdDlg& editor) {
        editor.KurzBez->setText(QStringLiteral("Neu"));
        editor.Bezeichnung->setText(QStringLiteral("Direktbank"));
        editor.Konto->setText(QStringLiteral("123"));
        return editor.Speichern();
    };
    dlg.RefreshList();
    dlg.NeuClick();
    // Neu sorts after Frei and Giro, so a cursor left on the first row would show Frei.
    EXPECT_EQ(dlg.grid()->currentValue(QStringLiteral("KURZBEZ")).toString(), QStringLiteral("Neu"));
    // The test enters no such number: 1800 is filled in for a new bank account.
    EXPECT_EQ(row(QStringLiteral("SELECT DATEVKNR FROM BANKEN WHERE KURZBEZ = 'Neu'")), QStringLiteral("1800"));
}

TEST_F(BankListDlgTest, DirectoryListsChoosesAndCommitsUnlessTheCallerKeepsTheTransaction)
{
    for (const char* sql : {"INSERT INTO BANKORT (BANK, BLZ, KURZBEZ, ART) VALUES ('Sparkasse', '100 200 30', 'SPK', 0)",
                            "INSERT INTO BANKORT (BANK, BLZ, ART) VALUES ('Volksbank', '200 300 40', 0)",
                            "INSERT INTO BANKORT (BANK, ART) VALUES ('Handkasse', 1)"})
        execSql(mainConn(), QString::fromUtf8(sql));
    // Committed first, so that the rollbacks below can undo nothing but the deletions made by the
    // dialog.
    mainConn().commit();

    TBankOrtDlg dlg;
    // The directory is positioned by name where the account list uses a number. Sparkasse sorts
    // first, so standing on Volksbank shows that the name was looked up.
    dlg.Bank = QStringLiteral("Volksbank");
    dlg.RefreshList();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Liste der Bankenbezeichnungen und BLZ"));
    // Handkasse has kind 1 and is not counted among the banks.
    EXPECT_EQ(dlg.anzahlLabel()->text(), QStringLiteral("Anzahl: 2"));
    EXPECT_EQ(dlg.grid()->currentValue(QStringLiteral("BANK")).toString(), QStringLiteral("Volksbank"));
    // Moves off the preset row, so the fields checked below have to come from the chosen row and
    // not from what was put in.
    dlg.grid()->locate(QStringLiteral("BANK"), QStringLiteral("Sparkasse"));
    dlg.AuswahlClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Bank + u'|' + dlg.BLZ + u'|' + dlg.KurzBez, QStringLiteral("Sparkasse|100 200 30|SPK"));

    // Deleting asks; with OhneCommit closing leaves the transaction to the caller.
    dlg.OhneCommit = true;
    messages->answer(mrYes);
    dlg.LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Möchten Sie den Eintrag Sparkasse wirklich löschen?")});
    dlg.reject();
    // With OhneCommit the deletion is still pending after the dialog has closed, so the caller's
    // rollback brings Sparkasse back and both banks count again.
    mainConn().rollback();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM BANKORT WHERE ART = 0")), QStringLiteral("2"));
    dlg.OhneCommit = false;
    // The rollback went past the dialog, so its list is loaded again before the next deletion.
    dlg.RefreshList();
    messages->answer(mrYes);
    dlg.LoeschenClick();
    dlg.reject();
    // This time the deletion was committed by the time the dialog was closed, and the rollback has
    // nothing to restore: one bank is left of two.
    mainConn().rollback();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM BANKORT WHERE ART = 0")), QStringLiteral("1"));

    TBankOrtDlg kassen;
    // Art is set before the first RefreshList, because title, columns and rows depend on it.
    kassen.Art = 1;
    // The editor has to take over the kind of the list; an entry saved with kind 0 would turn up
    // among the banks instead.
    kassen.EditorZeigen = [](TBankOrtEDlg& editor) {
        EXPECT_EQ(editor.Art, 1);
        editor.Bank->setText(QStringLiteral("Portokasse"));
        return editor.Speichern();
    };
    kassen.RefreshList();
    EXPECT_EQ(kassen.windowTitle(), QStringLiteral("Liste der Kassen"));
    EXPECT_FALSE(kassen.grid()->isColumnVisible(QStringLiteral("BLZ")));
    kassen.NeuClick();
    EXPECT_EQ(kassen.grid()->currentValue(QStringLiteral("BANK")).toString(), QStringLiteral("Portokasse"));
    // Handkasse from the start of the test and the new Portokasse.
    EXPECT_EQ(kassen.anzahlLabel()->text(), QStringLiteral("Anzahl: 2"));
}

TEST_F(BankListDlgTest, DirectoryEditorMasksTheSortCodeAndOffersTheBankName)
{
    // Leaves one known code in the table, so the lookup can find this name and no other.
    execSql(mainConn(), QStringLiteral("delete from ONLBBLZ"));
    execSql(mainConn(), QStringLiteral("insert into ONLBBLZ (BLZ, BANK) values (37050198, 'Sparkasse KölnBonn')"));
    TU1_DM u1(dm());
    // The code lookup goes through this global. It points to a local object here, so it is cleared
    // again at the end of the test.
    U1_DM = &u1;

    TBankOrtEDlg dlg;
    dlg.BeginNew(0);
    dlg.Blz->setText(QStringLiteral("37050198"));
    // Eight digits are grouped by three, three and two: 37050198 becomes 370 501 98. Setting the
    // text from code is masked as well.
    EXPECT_EQ(dlg.Blz->text(), QStringLiteral("370 501 98"));
    // Stands for leaving the code field. An empty name is filled without a question; a name
    // already entered is replaced after a Yes.
    dlg.BlzVerlassen();
    EXPECT_EQ(dlg.Bank->text(), QStringLiteral("Sparkasse KölnBonn")) << "an empty name takes the found one";
    dlg.Bank->setText(QStringLiteral("Meine Sparkasse"));
    dlg.BlzVerlassen(); // answered No
    EXPECT_EQ(dlg.Bank->text(), QStringLiteral("Meine Sparkasse"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Neue Bezeichnung 'Sparkasse KölnBonn' aus BLZ-Datenbank übernehmen?")});
    ASSERT_TRUE(dlg.Speichern());
    // The code is stored with its blanks, as the field shows it.
    EXPECT_EQ(row(QStringLiteral("SELECT BLZ FROM BANKORT WHERE BANK = 'Meine Sparkasse'")), QStringLiteral("370 501 98"));

    // Set before the editor is built. SetUp puts the country back to 1 for the next test.
    Vars->Land = 2;
    TBankOrtEDlg at;
    at.BeginNew(0);
    at.Blz->setText(QStringLiteral("12000"));
    EXPECT_EQ(at.Blz->text(), QStringLiteral("12000")) << "no mask outside Germany";
    U1_DM = nullptr;
}

// A new installation's directory of banks shows the shipped bank codes beside its own entries (an
// own entry of a code stands for it); every code reads "000 000 00".
TEST_F(BankListDlgTest, TheShippedBankCodesAreInTheDirectory)
{
    execSql(mainConn(), QStringLiteral("DELETE FROM ONLBBLZ"));
    // 10020030 is the same code as the own entry '100 200 30', once as a number and once as text.
    // 1010010 has seven digits because a number column keeps no leading zero.
    for (const char* sql : {"INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (37050198, 'Sparkasse KölnBonn')",
                            "INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (10020030, 'Berliner Bank')",
                            "INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (1010010, 'Postbank Ndl Berlin')",
                            "INSERT INTO BANKORT (BANK, BLZ, KURZBEZ, ART) VALUES ('Meine Bank', '100 200 30', 'MB', 0)",
                            "INSERT INTO BANKORT (BANK, ART) VALUES ('Handkasse', 1)"})
        execSql(mainConn(), QString::fromUtf8(sql));
    mainConn().commit();

    TBankOrtDlg dlg;
    // A shipped entry can be preselected by name in the same way as an own one.
    dlg.Bank = QStringLiteral("Sparkasse KölnBonn");
    dlg.RefreshList();
    // Counted are Meine Bank, Sparkasse KölnBonn and Postbank Ndl Berlin. Berliner Bank gives way
    // to Meine Bank, which has the same code, and Handkasse is no bank.
    EXPECT_EQ(dlg.anzahlLabel()->text(), QStringLiteral("Anzahl: 3"));
    EXPECT_EQ(dlg.grid()->currentValue(QStringLiteral("BLZ")).toString(), QStringLiteral("370 501 98"));
    ASSERT_TRUE(dlg.grid()->locate(QStringLiteral("BANK"), QStringLiteral("Postbank Ndl Berlin")));
    // 1010010 is filled up to eight digits, 01010010, before it is grouped into 010 100 10.
    EXPECT_EQ(dlg.grid()->currentValue(QStringLiteral("BLZ")).toString(), QStringLiteral("010 100 10"));
    EXPECT_FALSE(dlg.grid()->locate(QStringLiteral("BANK"), QStringLiteral("Berliner Bank"))) << "the own entry of the code";
    dlg.resize(1024, 768);
    dlg.show();
    dlg.grab().save(bildOrdnerBankKonto() + QStringLiteral("/bank_ort_dlg.png"));

    // A shipped code is chosen like an own entry, and stays when the user tries to delete it.
    messages->clear();
    // No question comes before the refusal, so no answer is queued and one message is expected.
    dlg.LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die Einträge der Bankleitzahlendatei können nicht gelöscht werden.")});
    dlg.grid()->locate(QStringLiteral("BANK"), QStringLiteral("Postbank Ndl Berlin"));
    dlg.AuswahlClick();
    EXPECT_EQ(dlg.Bank + u'|' + dlg.BLZ, QStringLiteral("Postbank Ndl Berlin|010 100 10"));

    TBankOrtDlg kassen;
    kassen.Art = 1;
    kassen.RefreshList();
    EXPECT_EQ(kassen.anzahlLabel()->text(), QStringLiteral("Anzahl: 1")) << "the codes are banks only";

    // The bank-account dialog: a code typed in fills the name, and the account is saved at once.
    TU1_DM u1(dm());
    U1_DM = &u1;
    TBankEdDlg konto;
    konto.BeginNew(0);
    konto.resize(1024, 768);
    konto.show();
    konto.KurzBez->setText(QStringLiteral("Giro KB"));
    konto.Konto->setText(QStringLiteral("4711"));
    konto.Blz->setText(QStringLiteral("37050198"));
    EXPECT_EQ(konto.Blz->text(), QStringLiteral("370 501 98"));
    // Setting the text does not emit editingFinished, and the name lookup hangs on that signal, so
    // it is sent by hand.
    Q_EMIT konto.Blz->editingFinished(); // leaving the code
    EXPECT_EQ(konto.Bezeichnung->text(), QStringLiteral("Sparkasse KölnBonn"));
    konto.grab().save(bildOrdnerBankKonto() + QStringLiteral("/bank_ed_dlg.png"));
    // With the name emptied again, saving has to find it by the code once more, and without a
    // message.
    konto.Bezeichnung->clear();
    messages->clear();
    // The messages are printed on failure because they tell why saving was refused.
    EXPECT_TRUE(konto.Speichern()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(row(QStringLiteral("SELECT BEZEICHNUNG || '|' || BLZ FROM BANKEN WHERE KURZBEZ = 'Giro KB'")),
              QStringLiteral("Sparkasse KölnBonn|370 501 98"));
    U1_DM = nullptr;
    // TearDown does not empty this table, so it is done here; the commit in TearDown makes it
    // permanent.
    execSql(mainConn(), QStringLiteral("DELETE FROM ONLBBLZ"));
}

// A new house's bank account as a user makes it: a titled dialog, the name typed or found by the
// typed code (the directory's own entries first), a directory chosen from without losing the typed
// code, and a directory that is searched by name or code.
TEST_F(BankListDlgTest, ANewBankAccountIsFoundByItsTypedCode)
{
    execSql(mainConn(), QStringLiteral("DELETE FROM ONLBBLZ"));
    // Four banks with nothing in common in their codes: two shipped, one own entry with a code and
    // one own entry without.
    for (const char* sql : {"INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (37050198, 'Sparkasse KölnBonn')",
                            "INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (86055592, 'Sparkasse Leipzig')",
                            "INSERT INTO BANKORT (BANK, BLZ, KURZBEZ, ART) VALUES ('Meine Bank', '100 200 30', 'MB', 0)",
                            "INSERT INTO BANKORT (BANK, ART) VALUES ('Bank ohne BLZ', 0)"})
        execSql(mainConn(), QString::fromUtf8(sql));
    mainConn().commit();

    TBankEdDlg konto;
    QString vorgabe;
    QString wahlBank, wahlBlz;
    // Stands in for the directory window. The choice is captured by reference, so assigning
    // wahlBank and wahlBlz later decides what the next click on the list button returns.
    konto.BankListeWaehlen = [&](int, QString& bank, QString& blz) {
        // Taken before blz is overwritten below, since the same parameter carries the typed code
        // in and the chosen code out.
        vorgabe = blz;
        bank = wahlBank;
        blz = wahlBlz;
        return true;
    };
    konto.BeginNew(0);
    konto.resize(1024, 768);
    konto.show();
    // Mouse and key events are simulated below, and the field needs an active window to hold the
    // focus.
    QApplication::setActiveWindow(&konto);
    EXPECT_EQ(konto.windowTitle(), QStringLiteral("Neues Bankkonto"));
    EXPECT_FALSE(konto.Bezeichnung->isReadOnly());

    // Clicked into the middle of the empty code, the digits still fill it from the front.
    QTest::mouseClick(konto.Blz, Qt::LeftButton, {}, konto.Blz->rect().center());
    QTest::keyClicks(konto.Blz, QStringLiteral("10020030"));
    EXPECT_EQ(konto.Blz->text(), QStringLiteral("100 200 30"));
    Q_EMIT konto.Blz->editingFinished();
    EXPECT_EQ(konto.Bezeichnung->text(), QStringLiteral("Meine Bank")) << "the directory's own entry of the code";
    // The name already reads Meine Bank, so another bank's name replaces it after a question; the
    // Yes is queued for that.
    konto.Blz->setText(QStringLiteral("86055592"));
    messages->answer(mrYes);
    Q_EMIT konto.Blz->editingFinished();
    EXPECT_EQ(konto.Bezeichnung->text(), QStringLiteral("Sparkasse Leipzig")) << "a shipped code, taken on request";
    konto.grab().save(bildOrdnerBankKonto() + QStringLiteral("/bank_ed_neu.png"));

    QPushButton* liste = nullptr;
    // The button is found by its label, mnemonic included. A changed label ends the test at the
    // assertion below and not in a null pointer.
    for (QPushButton* b : konto.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Liste"))
            liste = b;
    ASSERT_TRUE(liste);
    // A chosen bank without a code, or with the typed one, keeps the typed code without a word.
    messages->clear();
    wahlBank = QStringLiteral("Bank ohne BLZ");
    wahlBlz = QString();
    liste->click();
    EXPECT_EQ(vorgabe, QStringLiteral("860 555 92")) << "the directory opens on the typed code";
    EXPECT_EQ(QString(konto.Bezeichnung->text() + u'|' + konto.Blz->text()), QStringLiteral("Bank ohne BLZ|860 555 92"));
    EXPECT_TRUE(messages->texts().isEmpty());
    // Another code replaces the typed one only when the user says so.
    wahlBank = QStringLiteral("Sparkasse KölnBonn");
    wahlBlz = QStringLiteral("370 501 98");
    // The name is taken over in any case; the question concerns the code alone, so after a No the
    // new name stands beside the old code.
    liste->click(); // answered No
    EXPECT_EQ(QString(konto.Bezeichnung->text() + u'|' + konto.Blz->text()), QStringLiteral("Sparkasse KölnBonn|860 555 92"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("BLZ '370 501 98' der gewählten Bank übernehmen?")});
    messages->answer(mrYes);
    liste->click();
    EXPECT_EQ(konto.Blz->text(), QStringLiteral("370 501 98"));
    konto.hide();

    // Without a name, saving asks for a bank, not for a bank account.
    TBankEdDlg leer;
    // Returning false means that the user closed the directory without choosing. Saving then fails
    // after the one message that announced the window.
    leer.BankListeWaehlen = [](int, QString&, QString&) { return false; };
    leer.BeginNew(0);
    leer.KurzBez->setText(QStringLiteral("Neu"));
    leer.Konto->setText(QStringLiteral("1"));
    messages->clear();
    EXPECT_FALSE(leer.Speichern());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte wählen Sie zuerst aus dem anschließenden Fenster eine Bank aus.")});
    // Account 11 comes from SetUp. The same editor object changes from new to edit, and its title
    // follows.
    leer.BeginEdit(11);
    EXPECT_EQ(leer.windowTitle(), QStringLiteral("Bankkonto bearbeiten"));

    // The directory's search keeps the banks whose name or code holds the text.
    TBankOrtDlg dlg;
    dlg.resize(1024, 768);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // The list is filled by showing the dialog; RefreshList is not called here. Both shipped banks
    // and both own entries are counted.
    EXPECT_EQ(dlg.anzahlLabel()->text(), QStringLiteral("Anzahl: 4"));
    // A QString, not the string builder of its parts: those are gone once the lambda returns.
    const auto suche = [&](const QString& text) -> QString {
        dlg.suche()->setFocus();
        // Selecting the old text lets the typed characters replace it; otherwise each search would
        // be appended to the one before.
        dlg.suche()->selectAll();
        QTest::keyClicks(dlg.suche(), text);
        QTest::keyClick(dlg.suche(), Qt::Key_Return);
        return dlg.anzahlLabel()->text() + u' ' + dlg.grid()->currentValue(QStringLiteral("BANK")).toString();
    };
    EXPECT_EQ(suche(QStringLiteral("bonn")), QStringLiteral("Anzahl: 1 Sparkasse KölnBonn"));
    // The code is found by its bare digits although the list shows 860 555 92, and the next search
    // finds one by its beginning with the blank in it.
    EXPECT_EQ(suche(QStringLiteral("86055592")), QStringLiteral("Anzahl: 1 Sparkasse Leipzig"));
    EXPECT_EQ(suche(QStringLiteral("100 200")), QStringLiteral("Anzahl: 1 Meine Bank"));
    // Case does not matter. KölnBonn and Leipzig both match, and the cursor stands on the first of
    // them.
    EXPECT_EQ(suche(QStringLiteral("SPARKASSE")), QStringLiteral("Anzahl: 2 Sparkasse KölnBonn"));
    dlg.grab().save(bildOrdnerBankKonto() + QStringLiteral("/bank_ort_suche.png"));
    execSql(mainConn(), QStringLiteral("DELETE FROM ONLBBLZ"));
}

} // namespace
} // namespace kovaro::test
