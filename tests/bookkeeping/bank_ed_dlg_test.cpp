/*
 * Tests the editors for bank accounts and cash boxes and for the bank directory without opening
 * their windows: BeginNew or BeginEdit fills the fields, the test changes them, and Speichern
 * checks and writes. A failed check returns false and leaves the dialog usable, so one dialog can
 * be taken through several refusals before it saves. Messages collect in the presenter, and
 * results are read back from the database.
 */
#include "bookkeeping/ui/bank_ed_dlg.h"
#include "bookkeeping/ui/bank_ort_e_dlg.h"

#include "foundation/tvars.h"
#include "foundation/ui/enter_edit.h"
#include "support/app_fixture.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The editor commits, so every test removes what it wrote.
class BankEdDlgTest : public AppTest
{
protected:
    // The manager's data must be in place before a dialog is started, since a new entry takes its
    // holder and street from there. The account 'Giro' is the existing row that the tests edit or
    // collide with.
    void SetUp() override
    {
        AppTest::SetUp();
        Vars->VerwName = QStringLiteral("Anna Verwalter");
        Vars->VerwFirma = QStringLiteral("GmbH");
        Vars->VerwStr = QStringLiteral("Amtsweg 1");
        Vars->VerwOrt = QStringLiteral("12345 Musterstadt");
        execSql(mainConn(), QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) "
                                           "VALUES (100, 0, 'Giro', 'Sparkasse', '10020030', '4711')"));
        mainConn().commit();
    }
    // Both tables are emptied completely and committed, since a rollback would not undo what was
    // committed. This has to happen before the base class tears down.
    void TearDown() override
    {
        execSql(mainConn(), QStringLiteral("DELETE FROM BANKEN"));
        execSql(mainConn(), QStringLiteral("DELETE FROM BANKORT"));
        mainConn().commit();
        AppTest::TearDown();
    }
    // Returns the first value of the first row. The marker tells a missing row from an empty
    // value.
    QString row(const QString& sql) { return queryColumn(mainConn(), sql).value(0, QStringLiteral("<no row>")); }
};

TEST_F(BankEdDlgTest, NewCashBoxWithShortNameOnly)
{
    TBankEdDlg dlg;
    dlg.BeginNew(1);
    EXPECT_EQ(dlg.RahmenTitel(), QStringLiteral("Kasse"));
    EXPECT_EQ(dlg.Inhaber->text(), QStringLiteral("Anna Verwalter GmbH"));
    dlg.KurzBez->setText(QStringLiteral("Kasse"));
    dlg.Bezeichnung->setText(QStringLiteral("Handkasse"));
    ASSERT_TRUE(dlg.Speichern());
    EXPECT_TRUE(messages->texts().isEmpty());
    // In SQL one NULL makes the whole joined text NULL, so this also proves that the fields left
    // empty were saved with values: 0 for sort code and account. A cash box gets account 1600, a
    // bank account 1800 in the next test.
    EXPECT_EQ(row(QStringLiteral("SELECT BLZ || '|' || KONTO || '|' || DATEVKNR || '|' || KSTAND || '|' || STR FROM BANKEN "
                                 "WHERE KURZBEZ = 'Kasse'")),
              QStringLiteral("0|0|1600|0.00|Amtsweg 1"));
}

TEST_F(BankEdDlgTest, ChecksComeInOrderAndKeepTheDialogOpen)
{
    TBankEdDlg dlg;
    int gezeigt = -1;
    // Returning false means that no bank was chosen, so saving stops there. gezeigt starts at -1
    // to tell a call with kind 0 from no call.
    dlg.BankListeWaehlen = [&](int art, QString&, QString&) {
        gezeigt = art;
        return false;
    };
    dlg.BeginNew(0);
    EXPECT_FALSE(dlg.Speichern());
    // 'Giro' is already taken, but that is reported only at the fourth attempt: the checks for a
    // missing short name, account number and bank name come before the one for duplicates.
    dlg.KurzBez->setText(QStringLiteral("Giro"));
    EXPECT_FALSE(dlg.Speichern());
    dlg.Konto->setText(QStringLiteral("999"));
    EXPECT_FALSE(dlg.Speichern());
    EXPECT_EQ(gezeigt, 0) << "a missing name opens the bank directory";
    dlg.Bezeichnung->setText(QStringLiteral("Volksbank"));
    EXPECT_FALSE(dlg.Speichern());
    EXPECT_EQ(messages->texts().join(u'|'), QStringLiteral("Bitte geben Sie eine Kurzbezeichnung ein.|Bitte geben Sie eine Konto-Nr. ein.|"
                                                           "Bitte wählen Sie zuerst aus dem anschließenden Fenster eine Bank aus.|"
                                                           "Keine eindeutige Kurzbezeichnung.\nDiese Kurzbezeichnung ist bereits vorhanden, "
                                                           "bitte geben Sie eine neue eindeutige Kurzbezeichnung an."));
    // A short name with a quote is compared as it is.
    dlg.KurzBez->setText(QStringLiteral("Gi'ro"));
    EXPECT_TRUE(dlg.Speichern());
    EXPECT_EQ(row(QStringLiteral("SELECT DATEVKNR FROM BANKEN WHERE KURZBEZ = 'Gi''ro'")), QStringLiteral("1800"));
}

// The short name is left unchanged, so the check for duplicates must not count the edited row
// itself.
TEST_F(BankEdDlgTest, EditingKeepsItsOwnShortName)
{
    TBankEdDlg dlg;
    dlg.BeginEdit(100);
    EXPECT_EQ(dlg.Konto->text(), QStringLiteral("4711"));
    dlg.Inhaber->setText(QStringLiteral("WEG Hauptstraße"));
    EXPECT_TRUE(dlg.Speichern());
    EXPECT_EQ(row(QStringLiteral("SELECT INHABER FROM BANKEN WHERE NR = 100")), QStringLiteral("WEG Hauptstraße"));
}

// A cash box is not asked for an account number, so the missing name is the first complaint after
// the short name. No directory callback is set here, and saving still ends with false.
TEST_F(BankEdDlgTest, CashBoxMessageSaysEine)
{
    TBankEdDlg dlg;
    dlg.BeginNew(1);
    dlg.KurzBez->setText(QStringLiteral("K2"));
    EXPECT_FALSE(dlg.Speichern());
    EXPECT_EQ(messages->texts(), QStringList({QStringLiteral("Bitte wählen Sie zuerst aus dem anschließenden Fenster eine Kasse aus.")}));
}

TEST_F(BankEdDlgTest, DirectoryEntryRefusesAKnownSortCodeOnlyWhenNew)
{
    execSql(mainConn(), QStringLiteral("INSERT INTO BANKORT (BANK, BLZ, ART) VALUES ('Sparkasse', '100 200 30', 0)"));
    execSql(mainConn(), QStringLiteral("INSERT INTO BANKORT (BANK, BLZ, ART) VALUES ('Volksbank', '200 300 40', 0)"));
    TBankOrtEDlg dlg;
    dlg.BeginNew(0);
    EXPECT_FALSE(dlg.Speichern());
    dlg.Bank->setText(QStringLiteral("Postbank"));
    EXPECT_FALSE(dlg.Speichern());
    // Entered without spaces but stored as '100 200 30', so the comparison has to ignore the
    // grouping.
    dlg.Blz->setText(QStringLiteral("10020030"));
    EXPECT_FALSE(dlg.Speichern());
    EXPECT_EQ(messages->texts(),
              QStringList({QStringLiteral("Bitte geben Sie das Kreditinstitut ein."), QStringLiteral("Bitte geben Sie eine BLZ ein."),
                           QStringLiteral("Die BLZ ist im System schon vorhanden und muss nicht mehr angelegt werden.\n"
                                          "Bitte wählen Sie diese, oder geben Sie eine andere ein.")}));
    dlg.Blz->setText(QStringLiteral("30040050"));
    EXPECT_TRUE(dlg.Speichern());

    TBankOrtEDlg edit;
    edit.BeginEdit(QStringLiteral("Volksbank"));
    edit.Blz->setText(QStringLiteral("10020030"));
    EXPECT_TRUE(edit.Speichern()) << "an existing entry may take a known sort code";
    // Finding two rows also shows that the code entered without spaces was saved in the grouped
    // form.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM BANKORT WHERE BLZ = '100 200 30'")), QStringLiteral("2"));

    TBankOrtEDlg kasse;
    kasse.BeginNew(1);
    kasse.Bank->setText(QStringLiteral("Handkasse"));
    EXPECT_TRUE(kasse.Speichern()) << "a cash box needs no sort code";
}

} // namespace
} // namespace kovaro::test
