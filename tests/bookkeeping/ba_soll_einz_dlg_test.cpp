// The payment dialog driven through its window: a payment equal to the open amount, deviating
// payments split by priority, a refused overpayment, the offset selection, opposite signs and the
// owner's other units, each checked in the posting store after OK; and its two companions.

#include "payment_fixture.h"

#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/ui/ba_soll_einz_dlg.h"
#include "bookkeeping/ui/frag_uez_split_dlg.h"
#include "bookkeeping/ui/z_prior_dlg.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace kovaro::test {
namespace {

// The payment tests create an open item with ziel or split, queue the user's actions in a
// ModalDriver and then call buchen. That call returns only once the dialog has closed, so the
// steps must be queued before it; they run while the window is open, and the store is read
// afterwards. Mode 1 books a payment, mode 2 offsets a credit against debts.
class BASollEinzDlgTest : public PaymentTest
{
protected:
    /// Books open item `bnr` in `mode` through the dialog; the driver's steps act on it.
    bool buchen(int bnr, int mode, TBASollEinzDlg& dlg)
    {
        SollManuellEingaben e;
        e.Bank = 1;
        e.Zahlungsdatum = kHeute;
        // The booking asks for the amounts through this callback. It holds the dialog by
        // reference, so the caller's dlg has to outlive the call. After a cancelled dialog buchen
        // returns false.
        e.Zahlungseingang = [&dlg](PaymentReceipt& pr) { return dlg.Ausfuehren(pr); };
        return BookSollManuell(*ctx, row(bnr), mode, e);
    }
    // setText moves no focus and emits no editingFinished, so a test that enters an amount calls
    // SlotVerlassen or ZahlungVerlassen itself before it reads the totals.
    static void setze(TNumberEdit* edit, const char* text)
    {
        edit->setText(QString::fromLatin1(text));
    }
};

TEST_F(BASollEinzDlgTest, PaymentEqualToTheOpenAmount)
{
    const int item = ziel(1, 100100, "100");
    TBASollEinzDlg dlg;
    ModalDriver driver;
    driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zahlung buchen"));
        EXPECT_TRUE(d.TitelLabel->text().startsWith(QStringLiteral("Haus 001, Konto "))) << d.TitelLabel->text().toStdString();
        EXPECT_EQ(d.OkBtn->text(), QStringLiteral("&Buchen"));
        // Page 0 shows the parts of one item, page 1 the list of items, page 2 the offset. A
        // payment in mode 1 leaves the offset page hidden; mode 2 hides page 0 instead.
        EXPECT_TRUE(d.Seiten->isTabVisible(0));
        EXPECT_TRUE(d.Seiten->isTabVisible(1));
        EXPECT_FALSE(d.Seiten->isTabVisible(2));
        // The page is set by hand because the dialog remembers the one used for the last payment,
        // so the starting page depends on what ran before.
        d.Seiten->setCurrentIndex(0);
        // The slots count from 1, so the single part of this item stands in slot 1.
        EXPECT_EQ(d.ArtLabel[1]->text(), QStringLiteral("60000 Miete"));
        EXPECT_EQ(d.RestSummeLabel->text(), QStringLiteral("0,00"));
        EXPECT_TRUE(d.UeberzahlungLabel->isHidden());
        EXPECT_FALSE(d.PrioritaetBtn->isHidden());
        EXPECT_EQ(checkWindow(&d, QStringLiteral("ba_soll_einz_einzeln")), QStringList());
        // No amount is entered: the dialog proposes the open 100 itself, which is why the rest
        // already reads 0,00 and OK settles the item.
        d.OkBtn->click();
    });
    ASSERT_TRUE(buchen(item, 1, dlg));
    EXPECT_EQ(messages->texts(), QStringList());
    EXPECT_EQ(zahlungen(item), QStringList{QStringLiteral("5-100.00 Miete")});
    EXPECT_EQ(op(item), QStringLiteral("0.00"));
    EXPECT_BOOKS_RIGHT();
}

// Both cases start from 70 rent and 30 operating costs, 100 in all. With 80 the rent is filled
// first and the remaining 10 go to the costs, leaving 20 open there. With 120 both parts are
// covered and the excess of 20 is added to the rent: 90 and 30, so the rent ends at -20. Only the
// overpayment brings up a message, and it is booked all the same.
TEST_F(BASollEinzDlgTest, DeviatingPaymentsSplitByPriority)
{
    struct Fall
    {
        const char* name;
        const char* zahlung;
        QStringList felder;  // the edits after the split
        QStringList gezahlt; // the payment's BUCHZAHL rows
        QStringList offen;   // the parts' open amounts afterwards
        QStringList meldungen;
    };
    const std::vector<Fall> faelle = {
        {"underpayment: rent first", "80", {"70,00", "10,00"}, {"60000:70.00", "60010:10.00"}, {"60000:0.00", "60010:20.00"}, {}},
        {"overpayment: the priority-1 slot takes the excess",
         "120",
         {"90,00", "30,00"},
         {"60000:90.00", "60010:30.00"},
         {"60000:-20.00", "60010:0.00"},
         {QStringLiteral("Die Überzahlung von 20,00 wird wie folgt gebucht:\n\n60000 Miete: 20,00")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The cases share one fixture, so messages of the case before would otherwise be counted
        // here. Each case also books a fresh item, and the checks read that item alone.
        messages->clear();
        const int item = split(1, 100200, {"70", "30"});
        TBASollEinzDlg dlg;
        ModalDriver driver;
        // Two dialogs are nested here. The click on PrioritaetBtn opens TZPriorDlg and returns
        // only when that is closed, so the second step runs in the middle of the first, and the
        // slots already hold the split when they are compared.
        driver.then<TBASollEinzDlg>([&f](TBASollEinzDlg& d) {
                  d.Seiten->setCurrentIndex(0);
                  // A failed ASSERT inside a step leaves only the lambda, not the test.
                  ASSERT_FALSE(d.PrioritaetBtn->isHidden());
                  d.PrioritaetBtn->click();
                  EXPECT_EQ((QStringList{d.SlotEdit[1]->text(), d.SlotEdit[2]->text()}), f.felder);
                  d.OkBtn->click();
              })
            .then<TZPriorDlg>([&f](TZPriorDlg& p) {
                EXPECT_EQ(p.ZahlungEdit->text(), QStringLiteral("100,00"));
                EXPECT_EQ(p.SollLabel->text(), QStringLiteral("100,00"));
                p.ZahlungEdit->setText(QString::fromLatin1(f.zahlung));
                p.AufteilenBtn->click();
            });
        ASSERT_TRUE(buchen(item, 1, dlg));
        // The payment carries the item's number in OPNR but has no open amount of its own; the
        // NULL test keeps the item itself out of the result.
        const int zahlung = int(num(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL").arg(item)));
        EXPECT_EQ(buchzahl(zahlung), f.gezahlt);
        EXPECT_EQ(teile(item), f.offen);
        EXPECT_EQ(messages->texts(), f.meldungen);
        EXPECT_BOOKS_RIGHT();
    }
}

// An overpayment is accepted only if no part stays below its due amount. Here 100 and 20 are
// entered against 70 and 30: the total is 20 too high, yet the second part is still 10 short, so
// OK is refused.
TEST_F(BASollEinzDlgTest, OverpaymentBelowADueAmountIsRefused)
{
    const int item = split(1, 100200, {"70", "30"});
    mainConn().commitRetaining(); // a cancelled payment rolls back what is not committed
    TBASollEinzDlg dlg;
    ModalDriver driver;
    driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) {
        d.Seiten->setCurrentIndex(0);
        setze(d.SlotEdit[1], "100");
        setze(d.SlotEdit[2], "20");
        d.SlotVerlassen();
        EXPECT_FALSE(d.UeberzahlungLabel->isHidden());
        // The rest is due minus paid: 100 - 120 = -20 overall, and 30 - 20 = 10 for the second
        // slot.
        EXPECT_EQ(d.RestSummeLabel->text(), QStringLiteral("-20,00"));
        EXPECT_EQ(d.RestLabel[2]->text(), QStringLiteral("10,00"));
        d.OkBtn->click();
        // The refusal must leave the window open for a correction. The cancel that follows ends
        // the modal call, so that buchen can return.
        EXPECT_TRUE(d.isVisible());
        d.AbbruchBtn->click();
    });
    EXPECT_FALSE(buchen(item, 1, dlg));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sie buchen eine Überzahlung. Buchung nicht möglich.\n\nSoll 60010 Betriebskosten: "
                                                            "30,00\n\nBez. 60010 Betriebskosten: 20,00\n\nBetrag für 60010 "
                                                            "Betriebskosten muss "
                                                            "mindestens gleich 30,00 sein.")});
    EXPECT_EQ(zahlungen(item), QStringList());
    EXPECT_EQ(teile(item), (QStringList{"60000:70.00", "60010:30.00"}));
}

// The debts are 100, 80 and 20 against a credit of 150. The automatic choice stops as soon as the
// credit is covered: 100 + 80 = 180, so two of the three rows are selected and 180 - 150 = 30
// remain open.
TEST_F(BASollEinzDlgTest, OffsetSelectsUntilTheCreditIsCovered)
{
    const int credit = ziel(1, 100100, "-150");
    const int a = ziel(1, 100100, "100");
    const int b = ziel(1, 100100, "80");
    const int c = ziel(1, 100100, "20");
    TBASollEinzDlg dlg;
    ModalDriver driver;
    driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Verrechnen"));
        EXPECT_EQ(d.OkBtn->text(), QStringLiteral("&Verrechnen"));
        EXPECT_EQ(d.Seiten->currentIndex(), 2);
        EXPECT_FALSE(d.Seiten->isTabVisible(0));
        EXPECT_EQ(d.Kopf->currentIndex(), 1);
        ASSERT_EQ(d.VerrechnenGrid->rowCount(), 3);
        EXPECT_EQ(d.VerrechnenGrid->selectionModel()->selectedRows().size(), 2);
        EXPECT_EQ(d.GuthabenLabel->text(), QStringLiteral("-150,00"));
        EXPECT_EQ(d.SollstellungenLabel->text(), QStringLiteral("180,00"));
        EXPECT_EQ(d.VerrechnenRestLabel->text(), QStringLiteral("30,00"));
        EXPECT_EQ(checkWindow(&d, QStringLiteral("ba_soll_einz_verrechnen")), QStringList());
        d.OkBtn->click();
    });
    ASSERT_TRUE(buchen(credit, 2, dlg));
    EXPECT_EQ(op(credit), QStringLiteral("0.00"));
    EXPECT_EQ(op(c), QStringLiteral("20.00"));
    // The two chosen debts share the remaining 30. The test checks only their sum and so leaves
    // open which of them keeps it; the unselected item c must stay at 20.
    EXPECT_EQ(text(QStringLiteral("SELECT SUM(OPBETRAG) FROM BUCHUNG WHERE BNR IN (%1, %2)").arg(a).arg(b)), QStringLiteral("30.00"));
    EXPECT_BOOKS_RIGHT();
}

// The rows the user chose on the offset page are kept when the focus leaves the list; the
// automatic choice is made once, when the page is filled.
TEST_F(BASollEinzDlgTest, OffsetKeepsTheRowsTheUserChose)
{
    const int credit = ziel(1, 100100, "-150");
    ziel(1, 100100, "100");
    const int b = ziel(1, 100100, "80");
    ziel(1, 100100, "20");
    TBASollEinzDlg dlg;
    ModalDriver driver;
    driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) {
        // Rows 0 and 2 give 100 + 20 = 120, which is 30 less than the credit. The automatic choice
        // would never stop there, so a second run of it would show.
        d.WaehleZeilen({0, 2});
        EXPECT_EQ(d.SollstellungenLabel->text(), QStringLiteral("120,00"));
        EXPECT_EQ(d.VerrechnenRestLabel->text(), QStringLiteral("-30,00"));
        // The event is sent directly as well as moving the focus to the button, so the list's
        // focus handling is reached even if the window is not active.
        QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(d.VerrechnenGrid, &raus);
        d.OkBtn->setFocus();
        EXPECT_EQ(d.VerrechnenGrid->selectionModel()->selectedRows().size(), 2);
        // The count alone would prove nothing, because the automatic choice also has two rows, 0
        // and 1. Row 2 tells the user's choice from it.
        EXPECT_TRUE(d.VerrechnenGrid->selectionModel()->isRowSelected(2, QModelIndex()));
        EXPECT_EQ(d.VerrechnenRestLabel->text(), QStringLiteral("-30,00"));
        d.OkBtn->click();
    });
    ASSERT_TRUE(buchen(credit, 2, dlg));
    // Only 120 of the 150 are used up, so the credit itself stays open with -30 and the unchosen
    // 80 is untouched.
    EXPECT_EQ(op(credit), QStringLiteral("-30.00"));
    EXPECT_EQ(op(b), QStringLiteral("80.00"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(BASollEinzDlgTest, SeveralItemsRefuseOppositeSigns)
{
    const int item = ziel(1, 100100, "100");
    // Committed so that the item survives the rollback of the cancelled payment and can still be
    // read at the end.
    mainConn().commitRetaining();
    TBASollEinzDlg dlg;
    ModalDriver driver;
    driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) {
        d.Seiten->setCurrentIndex(1);
        EXPECT_EQ(d.Seiten->tabText(1), QStringLiteral("Sollstellungen (1 OP)"));
        // The caption follows the sign of what is left: 100 - 150 = -50 is an overpayment, while
        // 100 - (-50) = 150 remains open. The negative payment is refused only at OK, because its
        // sign is opposite to that of the item.
        setze(d.ZahlungEdit, "150");
        d.ZahlungVerlassen();
        EXPECT_EQ(d.VerbleibenCaption->text(), QStringLiteral("Überzahlung:"));
        EXPECT_EQ(d.VerbleibenLabel->text(), QStringLiteral("-50,00"));
        setze(d.ZahlungEdit, "-50");
        d.ZahlungVerlassen();
        EXPECT_EQ(d.VerbleibenCaption->text(), QStringLiteral("Verbleiben:"));
        d.OkBtn->click();
        EXPECT_TRUE(d.isVisible());
        d.AbbruchBtn->click();
    });
    EXPECT_FALSE(buchen(item, 1, dlg));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Buchung nicht möglich. Bitte Vorzeichen der Zahlung korrigieren.")});
    EXPECT_EQ(zahlungen(item), QStringList());
    EXPECT_EQ(op(item), QStringLiteral("100.00"));
}

TEST_F(BASollEinzDlgTest, OwnersOtherUnitsOnlyWithTheBoxAndInTheBanksHouses)
{
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME) VALUES (501, 'Berger')"));
    // The update names no house, so account 200100 gets the same owner wherever it exists. That is
    // what ties the items in houses 1 and 2 together.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 501 WHERE KNR = 200100"));
    const int eigenes = ziel(1, 200100, "100");
    const int anderes = ziel(2, 200100, "60");
    mainConn().commitRetaining();

    // House 2 not served by the bank: its item stays out even with the box ticked.
    exec(QStringLiteral("DELETE FROM OBJBANKEN WHERE ONR = 2"));
    mainConn().commitRetaining(); // a cancelled payment rolls back what is not committed
    {
        TBASollEinzDlg dlg;
        ModalDriver driver;
        driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) {
            d.AlleWohnungenCheck->setChecked(true);
            EXPECT_EQ(d.ListeGrid->rowCount(), 1);
            d.AbbruchBtn->click();
        });
        EXPECT_FALSE(buchen(eigenes, 1, dlg));
    }
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 1, 1200)"));
    mainConn().commitRetaining();

    {
        TBASollEinzDlg dlg;
        ModalDriver driver;
        driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) {
            EXPECT_FALSE(d.AlleWohnungenCheck->isHidden());
            d.Seiten->setCurrentIndex(1);
            // Both states are set explicitly, since the box is remembered between payments and may
            // come up ticked.
            d.AlleWohnungenCheck->setChecked(false);
            EXPECT_EQ(d.ListeGrid->rowCount(), 1);
            d.AlleWohnungenCheck->setChecked(true);
            ASSERT_EQ(d.ListeGrid->rowCount(), 2);
            EXPECT_EQ(d.Seiten->tabText(1), QStringLiteral("Sollstellungen (2 OP)"));
            d.WaehleZeilen({0, 1});
            // The payment covers both selected items exactly, 100 + 60 = 160, so nothing remains
            // and both must end at 0.00.
            setze(d.ZahlungEdit, "160");
            d.ZahlungVerlassen();
            EXPECT_EQ(d.ListeOPLabel->text(), QStringLiteral("160,00"));
            EXPECT_EQ(d.VerbleibenLabel->text(), QStringLiteral("0,00"));
            EXPECT_EQ(checkWindow(&d, QStringLiteral("ba_soll_einz_mehrere")), QStringList());
            d.OkBtn->click();
        });
        ASSERT_TRUE(buchen(eigenes, 1, dlg));
    }
    EXPECT_EQ(op(eigenes), QStringLiteral("0.00"));
    EXPECT_EQ(op(anderes), QStringLiteral("0.00"));
    EXPECT_BOOKS_RIGHT();
    // The box and the page are kept for the next payment.
    const IniFile ini = kovaIni();
    // The defaults false and -1 differ from the expected values, so a key that was never written
    // fails the check too.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("SOLLBU"), QStringLiteral("KEIGALLE"), false));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SOLLBU"), QStringLiteral("PAGEINDEX"), -1), 1);
    // The owner was committed, so no rollback removes it. The units are detached first, then the
    // address they pointed to is deleted.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = -1 WHERE EIGNR = 501"));
    exec(QStringLiteral("DELETE FROM EIGADR WHERE EIGNR = 501"));
    mainConn().commitRetaining();
}

// This companion is run on its own, without a booking.
TEST_F(BASollEinzDlgTest, OverpaymentTargetOfSeveralItems)
{
    TFragUEZSplitDlg dlg;
    ModalDriver driver;
    driver.then<TFragUEZSplitDlg>([](TFragUEZSplitDlg& d) {
        EXPECT_EQ(d.BetragLabel->text(), QStringLiteral("12,50"));
        ASSERT_EQ(d.ZielCBox->count(), 2);
        EXPECT_EQ(d.ZielCBox->currentIndex(), 0);
        d.ZielCBox->setCurrentIndex(1);
        EXPECT_EQ(checkWindow(&d, QStringLiteral("frag_uez_split")), QStringList());
        d.BuchenBtn->click();
    });
    // The answer is the number paired with the chosen text, not its place in the box: index 1 is
    // the second pair and returns 3.
    EXPECT_EQ(dlg.Frage({{1, QStringLiteral("Miete")}, {3, QStringLiteral("Heizkosten")}}, m("12,50")), 3);
}

} // namespace
} // namespace kovaro::test
