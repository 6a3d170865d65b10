// The open-item page of the posting dialog, headless: the list with its search and total, the bank
// lock against a second workstation, delete and cut-down through the button, the special-property
// refusal and a manual payment, and the batch through its dialog.

#include "payment_fixture.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include "bookkeeping/bank_sperre.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/ba_soll_einz_dlg.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/stap_bu_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace kovaro::test {
namespace {

// Drives the posting dialog's open-item page without a user: items are written through the payment
// fixture, the dialog is opened on them, and widgets, captured messages and database rows are then
// checked. SetUp installs the report data module behind a global pointer, and the tests call
// oeffnen() only once their items are committed, because the list is read straight afterwards. The
// bank lock lives in the table KOVALOCK, so the page, a second connection and plain SQL all see
// the same state. Modal steps are answered either by a ModalDriver prepared before the click or by
// the StapelDialog hook, which receives the batch dialog.
class OpSeiteDlgTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
        // The global only borrows the object; u1 owns it. TearDown therefore clears the global
        // before it frees u1, so the pointer never dangles between tests.
        U1_DM = u1.get();
        BankingModus = false;
        Vars->Auswahl().Aendern({.objekt = 1});
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT still leaves its dialog open, so it is closed here.
        // The dialog goes first, while the data module and U1_DM still exist; by declaration order
        // alone u1 would be destroyed before dlg.
        if (dlg)
            dlg->reject();
        dlg.reset();
        U1_DM = nullptr;
        u1.reset();
        // Uncommitted work of the test is dropped first, so that the commit below carries nothing
        // but the three deletes. They remove the lock, the contract and the owner 801 that tests
        // of this class may have left in the database.
        mainConn().rollback();
        exec(QStringLiteral("DELETE FROM KOVALOCK"));
        exec(QStringLiteral("DELETE FROM SEVERTRAG"));
        exec(QStringLiteral("DELETE FROM EIGADR WHERE EIGNR = 801"));
        mainConn().commit();
        PaymentTest::TearDown();
    }
    void oeffnen()
    {
        dlg = std::make_unique<TBuchenDlg>();
        // The mode is set before BuchenVorbereiten(), so that the preparation already runs in
        // open-item mode.
        dlg->OPModus = true;
        dlg->BuchenVorbereiten();
        dlg->resize(1024, 768);
        dlg->show();
    }
    int zeilen() const { return dlg->cxGridSollstellungenBuchen->model()->rowCount(); }
    // Returns the displayed text of a cell. Column 3 holds the item text; callers trim it before
    // comparing.
    QString zelle(int row, int col) const
    {
        return dlg->cxGridSollstellungenBuchen->model()->index(row, col).data().toString();
    }
    // Fills one search field and runs the search. The other fields keep their contents, so a test
    // that wants a single criterion has to clear the earlier one itself.
    void suche(QLineEdit* feld, const QString& text)
    {
        feld->setText(text);
        dlg->SuchenBtn->click();
    }
    /// Makes the row with this text current.
    void waehle(const QString& text)
    {
        // The loop doesn't stop at a hit, so with equal texts the last row wins. Without a hit the
        // current row stays as it was and nothing is reported.
        for (int r = 0; r < zeilen(); ++r)
            if (zelle(r, 3).trimmed() == text)
                dlg->cxGridSollstellungenBuchen->setCurrentIndex(dlg->cxGridSollstellungenBuchen->model()->index(r, 0));
    }
    // Screenshots go to the directory in KOVARO_SCREENSHOTS, or to the temp directory if the
    // variable is not set.
    static QString bildOrdner() { return qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath()); }

    std::unique_ptr<TBuchenDlg> dlg;
    std::unique_ptr<TU1_DM> u1;
};

TEST_F(OpSeiteDlgTest, ListSearchTotalAndColours)
{
    ziel(1, 100100, "100", "Miete Januar");
    ziel(1, 100200, "50", "50% Rabatt");
    ziel(2, 100100, "75", "O'Neil Miete");
    int rechnung = -1;
    const int invoice = post(1, 4000, 1, 70001, 71, "119", 7, &rechnung);
    // Ties the invoice to bank 1, the bank the page opens with, and gives it the text by which the
    // colour check below recognises it.
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 1, TEXT = 'Heizöl' WHERE BNR = %1").arg(invoice));
    mainConn().commitRetaining();
    oeffnen();

    ASSERT_EQ(dlg->SollBank(), 1);
    EXPECT_EQ(dlg->GesperrteBank(), 1);
    EXPECT_EQ(zeilen(), 4);
    // 100 + 50 + 75 from the three debtor items, less 119 for the invoice, gives 106.
    EXPECT_EQ(dlg->SumSollLabel->text(), QStringLiteral("106,00 €")) << "debtors add, the creditor subtracts";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK WHERE SATZ = 1")), 1);
    // Comparing the two conditions checks both directions: the invoice row must be red in column
    // 5, and no other row may be.
    for (int r = 0; r < zeilen(); ++r) {
        const bool rot = dlg->cxGridSollstellungenBuchen->model()->index(r, 5).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
        EXPECT_EQ(rot, zelle(r, 3).trimmed() == u"Heizöl") << zelle(r, 3).toStdString();
    }
    ASSERT_TRUE(textsFit(dlg.get(), QStringLiteral("op_seite")));
    dlg->grab().save(bildOrdner() + QStringLiteral("/op_seite.png"));
    EXPECT_TRUE(textsFitSmallest(dlg.get(), QStringLiteral("op_seite_klein"), true));

    // A percent sign is searched as a plain character. Taken as an SQL wildcard it would match all
    // four rows instead of the one with "50% Rabatt".
    suche(dlg->SuchTextEdit, QStringLiteral("%"));
    EXPECT_EQ(zeilen(), 1);
    EXPECT_EQ(zelle(0, 3).trimmed(), QStringLiteral("50% Rabatt"));
    // Covers two things at once: the apostrophe must not break the query, and lower case must find
    // "O'Neil".
    suche(dlg->SuchTextEdit, QStringLiteral("o'neil"));
    EXPECT_EQ(zeilen(), 1);
    EXPECT_EQ(dlg->SumSollLabel->text(), QStringLiteral("75,00 €"));

    // A house that is no number: the message, and the list keeps its state.
    dlg->SuchTextEdit->clear();
    suche(dlg->SuchHausEdit, QStringLiteral("x1"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Der eingegebene Zahlenwert ist ungültig. Bitte Eingabe berichtigen")));
    // The text field is empty by now, so a search that ignored the bad house number would have
    // brought back four rows. One row shows that no new search ran.
    EXPECT_EQ(zeilen(), 1);

    // "x1" is still in the house field here, yet the button shows all four rows. The second click
    // finds the full list already on show and only reports that.
    dlg->AlleZeigenBtn->click();
    EXPECT_EQ(zeilen(), 4) << "the search fields are ignored";
    dlg->AlleZeigenBtn->click();
    EXPECT_TRUE(messages->saw(QStringLiteral("Alle Sollstellungen für das ausgewählte Bankkonto werden bereits angezeigt.")));

    // The form is right but February has no 31st, so this tests the calendar check and not just
    // the pattern.
    dlg->SuchDatumEdit->setText(QStringLiteral("31.02.25"));
    EXPECT_FALSE(dlg->SuchDatumExit());
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte geben Sie ein gültiges Datum in der Form \"TT.MM.JJ\" ein.")));

    // Leaving the page releases the bank.
    dlg->TabClick(0);
    EXPECT_EQ(dlg->GesperrteBank(), -1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK")), 0);
}

TEST_F(OpSeiteDlgTest, ABankTakenByAnotherWorkstation)
{
    ziel(1, 100100, "100");
    mainConn().commitRetaining();
    // The lock has to be taken over a connection of its own to act as another workstation.
    auto zweite = database().connectAgain();
    BankSperre andere(*zweite);
    ASSERT_TRUE(andere.Sperren(1));

    oeffnen();
    EXPECT_EQ(zeilen(), 0);
    EXPECT_EQ(dlg->GesperrteBank(), -1);
    EXPECT_EQ(dlg->SollLeerLabel->text(), QStringLiteral("Ein anderer Benutzer bucht diese Bank!"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Ein anderer Benutzer bucht gerade das von Ihnen ausgewählte Bankkonto. Wechseln Sie das "
                                             "Bankkonto oder warten Sie, bis der andere Benutzer fertig gebucht hat.")));
    EXPECT_EQ(dlg->SumSollLabel->text(), QStringLiteral("0,00 €"));

    // The other one leaves its page; the next choice of the bank shows the list.
    andere.Freigeben(1);
    // The combo box signals only a change of index. Choosing bank 1 again directly would do
    // nothing, so the test moves to a neighbouring entry and back; the check on 0 keeps that
    // neighbour in range.
    const int bank1 = dlg->OPBankCBox->currentIndex();
    dlg->OPBankCBox->setCurrentIndex(bank1 == 0 ? 1 : 0);
    dlg->OPBankCBox->setCurrentIndex(bank1);
    EXPECT_EQ(dlg->GesperrteBank(), 1);
    EXPECT_EQ(zeilen(), 1);
    // The roles are now reversed: the page holds bank 1, so the other connection is refused.
    EXPECT_FALSE(andere.Sperren(1));
    zweite->detach();
}

TEST_F(OpSeiteDlgTest, DeleteCutDownContractAndManualPayment)
{
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME) VALUES (801, 'Vermieter')"));
    // The contract ties owner 801 to account 200100 for a period wide enough to cover any posting
    // date used here.
    exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, HGWEG) "
                        "VALUES (1, 300101, 200100, 801, '1753-01-01', '5000-12-31', 0)"));
    const int teilweise = ziel(1, 100100, "100", "A teilweise");
    int konto = -1;
    SammlerZaehler s{0, 1};
    (void)PayOpenItem(*ctx, row(teilweise), 1, 2, s, QStringLiteral("Miete"), m("40"), kHeute, konto);
    ziel(1, 200100, "300", "B Hausgeld");
    const int frei = ziel(1, 100200, "50", "C Miete");
    mainConn().commitRetaining();
    oeffnen();
    ASSERT_EQ(zeilen(), 3);

    // The partly paid item is cut down without a question.
    dlg->cxGridSollstellungenBuchen->setCurrentIndex(dlg->cxGridSollstellungenBuchen->model()->index(0, 0));
    dlg->SollDelBitBtn->click();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    // Cutting down keeps the record: the amount falls from 100 to the 40 already paid and the open
    // part from 60 to 0. The item thereby leaves the list, which shrinks from three rows to two.
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG || ' ' || OPBETRAG FROM BUCHUNG WHERE BNR = %1").arg(teilweise)), QStringLiteral("40.00 0.00"));
    ASSERT_EQ(zeilen(), 2);
    EXPECT_EQ(zelle(dlg->cxGridSollstellungenBuchen->currentIndex().row(), 3).trimmed(), QStringLiteral("C Miete"))
        << "the list moves on to the next row (resident 100200 before owner 200100)";

    // The other item is paid through the payment dialog, confirmed as prepared.
    waehle(QStringLiteral("C Miete"));
    // The handler must be in place before the click, because the click returns only after the
    // modal payment dialog has closed. No handler pending afterwards proves that the dialog really
    // appeared.
    ModalDriver driver;
    driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) { d.OkClick(); });
    dlg->BitBtnEinzeln->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
    EXPECT_EQ(op(frei), QStringLiteral("0.00"));
    EXPECT_EQ(zeilen(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), QStringLiteral("11")) << "the voucher number moved on";
    EXPECT_BOOKS_RIGHT();
}

TEST_F(OpSeiteDlgTest, OwnerUnderContractIsRefusedOnThePage)
{
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME) VALUES (801, 'Vermieter')"));
    exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, HGWEG) "
                        "VALUES (1, 300101, 200100, 801, '1753-01-01', '5000-12-31', 0)"));
    const int vertrag = ziel(1, 200100, "300", "B Hausgeld");
    mainConn().commitRetaining();
    oeffnen();
    // The owner under a letting contract cannot pay here (a payment dialog would be closed and noted).
    ModalDriver keinDialog;
    waehle(QStringLiteral("B Hausgeld"));
    // waehle() stays silent when it finds nothing, so the row is checked first; otherwise the
    // refusal could belong to another item.
    ASSERT_EQ(zelle(dlg->cxGridSollstellungenBuchen->currentIndex().row(), 3).trimmed(), QStringLiteral("B Hausgeld"));
    dlg->BitBtnEinzeln->click();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts().first().split(u'\n').size(), 6);
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Der Eigentümer dieser Wohnung hat einen SE-Vertrag.")));
    EXPECT_EQ(op(vertrag), QStringLiteral("300.00"));
    EXPECT_TRUE(keinDialog.unexpected().isEmpty()) << keinDialog.unexpected().join(u' ').toStdString();

}

TEST_F(OpSeiteDlgTest, BatchThroughItsDialog)
{
    ziel(1, 100100, "100", "Miete Haus 1");
    ziel(2, 100100, "75", "Miete Haus 2");
    ziel(2, 200100, "20", "Hausgeld");
    mainConn().commitRetaining();
    oeffnen();
    ASSERT_EQ(zeilen(), 3);

    // Starts as false and is set only inside the hook, so the later check also fails if the hook
    // was never called.
    bool leerGemeldet = false;
    // The page calls this hook with the prepared batch dialog and goes on with the returned
    // result. The lambda therefore plays the user, and its checks run in the middle of
    // SollAlleBitBtnClick().
    dlg->StapelDialog = [&](TStapBuDlg& s) {
        EXPECT_FALSE(s.BelegNrSichtbar()) << "items of two houses";
        EXPECT_EQ(s.StapelListe->count(), 3);
        EXPECT_EQ(s.SummeLabel->text(), QStringLiteral("195,00 €"));
        s.resize(1024, 768);
        s.show();
        EXPECT_TRUE(textsFit(&s, QStringLiteral("stapel")));
        s.grab().save(bildOrdner() + QStringLiteral("/stapel_bu_dlg.png"));
        // Everything out: the run is refused; the last one back in.
        s.MoveAll(s.StapelListe, s.ObenListe);
        s.StapelBuchenClick();
        leerGemeldet = messages->saw(QStringLiteral("Der Buchungsstapel ist leer. Bitte Einträge einfügen."));
        // The upper list holds 100, 75 and 20 in that order. Entries 2 and 0 go back into the
        // batch, which makes 120 and leaves "Miete Haus 2" with 75 as the one item still open
        // after the run.
        s.ObenListe->item(2)->setSelected(true);
        s.ObenListe->item(0)->setSelected(true);
        s.MoveSelected(s.ObenListe, s.StapelListe);
        EXPECT_EQ(s.StapelSumme(), m("120"));
        s.StapelBuchenClick();
        return s.result();
    };
    dlg->SollAlleBitBtnClick();
    EXPECT_TRUE(leerGemeldet);
    EXPECT_TRUE(messages->saw(QStringLiteral("Es wurden 2 von 2 Sollstellungen (OP) gebucht.")));
    EXPECT_FALSE(dlg->StapelLaeuft);
    EXPECT_EQ(zeilen(), 1);
    EXPECT_EQ(zelle(0, 3).trimmed(), QStringLiteral("Miete Haus 2"));

    // A batch delete asks first.
    dlg->StapelDialog = [&](TStapBuDlg& s) {
        // The answer is stored before the click, since the question is asked and answered within
        // it.
        messages->answer(mrYes);
        s.StapelLoeschenClick();
        return s.result();
    };
    // Drops the messages of the first run, so that the check below can only see the second one.
    messages->clear();
    dlg->SollAlleBitBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Wollen Sie den Stapel wirklich löschen?")));
    EXPECT_EQ(zeilen(), 0);
    EXPECT_BOOKS_RIGHT();
}

} // namespace
} // namespace kovaro::test
