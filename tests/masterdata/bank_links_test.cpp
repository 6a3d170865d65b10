// Bank links of a house: the ledger-account input, linking, refusing the removal of a link in use,
// and the reserve accounts of owners' associations.
#include "house_fixture.h"

#include "foundation/tvars.h"
#include "masterdata/haus_banken.h"
#include "masterdata/ui/bank_knr_input_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Exercises the bank links of the house dialog through its buttons, and the functions behind them
// through the rows they leave in KONTEN and OBJBANKEN. The bank picker is replaced by the
// BankWaehlen callback, and the account number dialog that follows it is answered by a
// ModalDriver. Links that the dialog commits stay in the database for later tests. Tests therefore
// compare with a count taken beforehand or set up a house of their own.
class BankLinkTest : public HouseTest
{
protected:
    /// The house dialog on house 1 as showing prepares it, without showing it.
    std::unique_ptr<THStammDlg> dialog(int onr = 1)
    {
        auto dlg = std::make_unique<THStammDlg>();
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The house has
        // to be opened before Vorbereiten prepares the dialog for it.
        EXPECT_TRUE(dlg->Oeffnen(onr));
        dlg->Vorbereiten();
        return dlg;
    }
};

TEST_F(BankLinkTest, InputProposesTheNextFreeTenAndRefusesOutsideTheRange)
{
    TBankKNRInputDlg dlg;
    // The taken numbers must be set before Vorbereiten, which works out the proposal. Accounts go
    // in steps of ten: 1200 and 1210 are taken, so 1220 is next.
    dlg.Belegt = {1200, 1210};
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.KNRCBox->currentText(), QStringLiteral("1220"));
    dlg.KNRCBox->setCurrentText(QStringLiteral("1300"));
    dlg.SpeichernClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte eine Kontonummer grösser 1200 und kleiner 1299 eingeben.")});
    // A refused number leaves the dialog open, so the user can correct it; the next lines do just
    // that.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // 1299 is the last number of the range and is accepted. Konto then hands it to the caller.
    dlg.KNRCBox->setCurrentText(QStringLiteral("1299"));
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Konto, 1299);
}

TEST_F(BankLinkTest, LinksABankAndACashBoxAndRefusesATakenAccount)
{
    auto dlg = dialog();
    THStammDlg::BankWahl wahl{2, false, QStringLiteral("Tagesgeld"), QStringLiteral("Volksbank, Kto. 815")};
    // Captures wahl by reference, so assigning a new value to it further down changes what the
    // next click picks. wahl must therefore outlive every click.
    dlg->BankWaehlen = [&wahl] { return std::optional(wahl); };
    {
        // Each click gets a driver of its own, so the dialogs expected for one step cannot be
        // mixed up with those of another.
        ModalDriver driver;
        driver.then<TBankKNRInputDlg>([](TBankKNRInputDlg& d) {
            EXPECT_EQ(d.BankLabel->text(), QStringLiteral("Volksbank, Kto. 815"));
            EXPECT_EQ(d.KNRCBox->currentText(), QStringLiteral("1210")) << "1200 is taken by the first bank";
            d.SpeichernClick();
        });
        dlg->HinzufuegenClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    // Joins the columns into one string so that a single comparison covers the new account: number
    // 1210, name, class 20, EA 4 and bank 2.
    EXPECT_EQ(text(QStringLiteral("SELECT KNR || ' ' || KBEZ || ' ' || KKLASSE || ' ' || EA || ' ' || BANKNR FROM KONTEN WHERE ONR = 1 "
                                  "AND BANKNR = 2")),
              QStringLiteral("1210 Bank 20 4 2"));
    EXPECT_EQ(num(QStringLiteral("SELECT KNR FROM OBJBANKEN WHERE ONR = 1 AND BANKNR = 2")), 1210);
    EXPECT_EQ(dlg->LastschriftCBox->count(), 2);
    EXPECT_EQ(dlg->BankGrid->rowCount(), 2);

    // The same asset account again: nothing is asked and nothing added.
    {
        // Nothing is queued here, so the number dialog would be recorded as unexpected if it
        // opened.
        ModalDriver driver;
        dlg->HinzufuegenClick();
        EXPECT_TRUE(driver.unexpected().isEmpty());
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJBANKEN WHERE ONR = 1")), 2);

    // A cash box typed as a bank account is refused by the range; the account exists already.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 1050, 'Alte Kasse', 20)"));
    // The second field marks a cash box. It moves the allowed range from the 1200s to the 1000s.
    wahl = {3, true, QStringLiteral("Handkasse"), QStringLiteral("Kasse")};
    {
        ModalDriver driver;
        driver.then<TBankKNRInputDlg>([this](TBankKNRInputDlg& d) {
            EXPECT_EQ(d.KNRCBox->currentText(), QStringLiteral("1000"));
            // 1200 is valid for a bank but not for a cash box. The refusal keeps the dialog open,
            // so the same callback can go on to try 1050.
            d.KNRCBox->setCurrentText(QStringLiteral("1200"));
            d.SpeichernClick();
            EXPECT_TRUE(messages->saw(QStringLiteral("grösser 1000 und kleiner 1099")));
            // 1050 lies in the range, but KONTEN already has that account. It has no bank link, so
            // the conflict is with the account and not with another bank.
            d.KNRCBox->setCurrentText(QStringLiteral("1050"));
            d.SpeichernClick();
        });
        dlg->HinzufuegenClick();
    }
    EXPECT_TRUE(messages->saw(QStringLiteral("Konto 1050 ist bereits vorhanden. Bitte eine andere Kontonummer eingeben.")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJBANKEN WHERE ONR = 1 AND BANKNR = 3")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 1 AND KNR = 1050")), QStringLiteral("Alte Kasse"))
        << "the failed link takes back only its own rows";
}

// Adding a bank first hands the bank picker the manager and the invoice data of the house shown,
// as they stand in the dialog; a cancelled choice adds nothing.
TEST_F(BankLinkTest, AddingTakesTheManagerAndTheInvoiceDataShown)
{
    // Both updates have to run before the dialog is opened, since it loads the house and its
    // manager from these rows.
    exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 1 WHERE ONR = 1"));
    exec(QStringLiteral("UPDATE VERWALTER SET VERWFIRMA = 'Hausverwaltung Nord', VERWSTR = 'Ring 1', VERWORT = '20095 Hamburg' "
                        "WHERE NR = 1"));
    auto dlg = dialog();
    // House 1 may carry links from other tests, so the count is taken here and not assumed.
    const int64_t verknuepft = num(QStringLiteral("SELECT COUNT(*) FROM OBJBANKEN WHERE ONR = 1"));
    // An empty optional is the picker's way of saying that the user cancelled.
    dlg->BankWaehlen = [] { return std::optional<THStammDlg::BankWahl>(); };
    // Filled with a stale value, so the checks below can pass only if the click overwrites it.
    Vars->VerwName = Vars->VerwFirma = Vars->UstId = Vars->RechNrStr = QStringLiteral("alt");
    Vars->RechNr = 0;
    // Typed into the fields but not saved. The values can reach Vars only from the dialog itself,
    // not from the database.
    dlg->edit(QStringLiteral("USTID"))->setText(QStringLiteral("DE 123456789"));
    dlg->edit(QStringLiteral("RECHNRSTR"))->setText(QStringLiteral("RE-"));
    dlg->findChild<QLineEdit*>(QStringLiteral("RECHNR"))->setText(QStringLiteral("41"));
    dlg->HinzufuegenClick();
    EXPECT_EQ(Vars->VerwName, QStringLiteral("Verwalter"));
    EXPECT_EQ(Vars->VerwFirma, QStringLiteral("Hausverwaltung Nord"));
    EXPECT_EQ(Vars->VerwOrt, QStringLiteral("20095 Hamburg"));
    EXPECT_EQ(Vars->UstId, QStringLiteral("DE 123456789"));
    EXPECT_EQ(Vars->RechNrStr, QStringLiteral("RE-"));
    EXPECT_EQ(Vars->RechNr, 41);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJBANKEN WHERE ONR = 1")), verknuepft) << "a cancelled choice adds nothing";
}

TEST_F(BankLinkTest, RemovalIsRefusedWhilePostingsUseTheLink)
{
    // A house of its own: the test before committed a link of house 1.
    haus(4, 0);
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (4, 1220, 'Bank', 20, 2)"));
    // A second link that no posting uses, next to the one on 1200 that the house already has.
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (4, 2, 1220)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (4, 4000, 'Hausmeister', 1)"));
    // Credits account 1200, which is enough to put that link in use.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG) VALUES (1, 4, 4000, 4, 1200, 100)"));
    auto dlg = dialog(4);
    ASSERT_EQ(dlg->BankGrid->rowCount(), 2);
    // Banks come before cash boxes; among the banks the order is open.
    const int gebucht = dlg->BankGrid->item(0, 4)->text() == u"1200" ? 0 : 1;
    // EntfernenClick works on the current row, so the row has to be selected first.
    dlg->BankGrid->setCurrentCell(gebucht, 0);
    dlg->EntfernenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Dieses Bankkonto kann nicht entfernt werden, da noch "
                                                            "Buchungen/Sollstellungen auf dem Konto vorhanden sind.")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJBANKEN WHERE ONR = 4")), 2);

    // The other of the two rows: 1 - 0 = 1 and 1 - 1 = 0. The index still holds because the
    // refusal left the table as it was.
    dlg->BankGrid->setCurrentCell(1 - gebucht, 0);
    dlg->EntfernenClick();
    // The one message is still the earlier refusal; removing an unused link adds no question and
    // no notice.
    EXPECT_EQ(messages->messages().size(), 1) << "removed without asking";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 4 AND KNR = 1220")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJBANKEN WHERE ONR = 4 AND BANKNR = 2")), 0);
    EXPECT_EQ(dlg->BankGrid->rowCount(), 1);
}

TEST_F(BankLinkTest, ReserveAccountsFollowTheKindAndAnExisting840KeepsItsName)
{
    haus(2, 0, QStringLiteral("Zweites Haus"));
    exec(QStringLiteral("INSERT INTO RUECKPOS (ONR, NAME) VALUES (2, 'Zweite Position')"));
    // The database assigns the position's number, so it is read back and built into the expected
    // texts.
    const int64_t pos = num(QStringLiteral("SELECT MIN(NR) FROM RUECKPOS WHERE ONR = 2"));
    const QString konten = QStringLiteral("SELECT KNR || ' ' || KBEZ || ' ' || RLPOS FROM KONTEN WHERE ONR = %1 AND KNR IN (840, 30000, "
                                          "30100) ORDER BY KNR");
    // Kind 0 needs no reserve accounts, so the call must create none.
    CreateRuecklagenKonten(mainConn(), 2, 0, QStringLiteral("Zweites Haus"));
    EXPECT_TRUE(column(konten.arg(2)).isEmpty());
    // Kind 1 creates all three accounts and ties each to the house's existing reserve position
    // through RLPOS.
    CreateRuecklagenKonten(mainConn(), 2, 1, QStringLiteral("Zweites Haus"));
    const QStringList drei{QStringLiteral("840 Rücklagen Zweites Haus %1").arg(pos), QStringLiteral("30000 Zuführung Rücklagen %1").arg(pos),
                           QStringLiteral("30100 Entnahme Rücklagen %1").arg(pos)};
    EXPECT_EQ(column(konten.arg(2)), drei);
    EXPECT_EQ(text(QStringLiteral("SELECT KUSCHLNR1 || ' ' || KUSCHLPROZ1 || ' ' || KKSTNR FROM KONTEN WHERE ONR = 2 AND KNR = 30100")),
              QStringLiteral("52 10000 1"));
    CreateRuecklagenKonten(mainConn(), 2, 0, QStringLiteral("Zweites Haus"));
    EXPECT_EQ(column(konten.arg(2)), drei) << "switching back leaves them";

    haus(3, 0, QStringLiteral("Drittes Haus"));
    // An 840 with its own name and KKSTNR 2, but without a reserve position, exists before the
    // call.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KKSTNR) VALUES (3, 840, 'Instandhaltung', 27, 2)"));
    CreateRuecklagenKonten(mainConn(), 3, 2, QStringLiteral("Drittes Haus"));
    // Read only after the call, since this test inserts no reserve position for house 3 itself.
    const int64_t pos3 = num(QStringLiteral("SELECT MIN(NR) FROM RUECKPOS WHERE ONR = 3"));
    // The query sorts by KNR, so 840 comes first. value(0) gives an empty string instead of
    // failing when there are no rows. The account keeps its name and gains only the position.
    EXPECT_EQ(column(konten.arg(3)).value(0), QStringLiteral("840 Instandhaltung %1").arg(pos3));
    EXPECT_EQ(num(QStringLiteral("SELECT KKSTNR FROM KONTEN WHERE ONR = 3 AND KNR = 840")), 2);
    // The other two accounts are added next to the existing 840, which is not duplicated.
    EXPECT_EQ(column(konten.arg(3)).size(), 3);
}

} // namespace
} // namespace kovaro::test
