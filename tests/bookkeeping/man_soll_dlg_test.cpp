// Manual target postings through their window in both modes, with the split over payment types,
// the prepared transfer order and the go-to commands; the payment-type dialog's checks; the
// progress window of batch runs.

#include "payment_fixture.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/man_soll.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/man_soll_dlg.h"
#include "bookkeeping/ui/start_up_form.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace kovaro::test {
namespace {

// Exercises the window for manual target postings, its payment-type dialog and the batch progress
// window by calling their click handlers and reading the stored rows back from the database.
// dialog() builds a window whose account picker is replaced by a hook, betraege() fills in the
// modal payment-type dialog, and sollZeilen() reads what was written. The windows also read and
// write globals that outlive them (Vars, OPTeile, BankingModus), so SetUp gives the Vars fields
// fixed values, and a test that needs others has to set them before it calls dialog().
class ManSollDlgTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the updates below only rename accounts that
        // already exist.
        PaymentTest::SetUp();
        exec(QStringLiteral("UPDATE KONTEN SET KBEZ = 'Mustermann' WHERE ONR = 1 AND KNR = 100100"));
        exec(QStringLiteral("UPDATE KONTEN SET KBEZ = 'Schmidt' WHERE ONR = 1 AND KNR = 100200"));
        exec(QStringLiteral("UPDATE KONTEN SET KBEZ = 'Berger' WHERE ONR = 1 AND KNR = 200100"));
        mainConn().commitRetaining();
        Vars->AktObjekt = 1;
        Vars->AktEinheit = 1;
        // The window proposes this day of the current month as posting date, so the first test
        // expects the 5th.
        Vars->SollTag = 5;
        Vars->GotoBefehl = 0;
    }
    void TearDown() override
    {
        exec(QStringLiteral("DELETE FROM AUFTRAG"));
        mainConn().commitRetaining();
        // OPTeile is global and keeps the slot amounts of the last payment-type dialog; without
        // the clearing they would carry over into the next test.
        OPTeile.Clear();
        PaymentTest::TearDown();
    }

    /// The dialog as it opens, with an account picker that hands back `konto`.
    static std::unique_ptr<TManSollDlg> dialog(bool gn, int vorgabe, int* konto)
    {
        auto d = std::make_unique<TManSollDlg>(gn, vorgabe);
        // The hook keeps the pointer, not the number, so a test can change its own variable and
        // call KontoClick again to pick another account. That variable must outlive the window,
        // which is why the tests declare it before the dialog.
        d->KontoWaehlen = [konto](int onr, int, int) -> std::optional<TKtoAuswDlg::TErgebnis> {
            TKtoAuswDlg::TErgebnis e;
            e.KontoNr = *konto;
            e.KontoNrStr = TVars::KontoNrToText(*konto);
            QString bez;
            Vars->GetKontoBez(onr, *konto, bez);
            e.KontoBez = bez;
            return e;
        };
        d->Vorbereiten();
        return d;
    }
    /// Enters the slot amounts in the payment-type dialog that "&Betrag eingeben" opens.
    static void betraege(TManSollDlg& d, QStringList werte, QStringList* zeilen = nullptr)
    {
        // The driver is given its step before BetragClick, because that call opens the dialog and
        // the step has to be waiting for it by then.
        ModalDriver driver;
        driver.then<TManSollBDlg>([&](TManSollBDlg& b) {
            // Hidden labels are skipped, so the list holds just the payment types offered for the
            // current account, in slot order.
            if (zeilen)
                for (int n = 1; n <= 8; ++n)
                    if (!b.ZeileLabel[size_t(n)]->isHidden())
                        *zeilen << b.ZeileLabel[size_t(n)]->text();
            // Slots count from 1 and the list from 0: werte.at(0) goes into BetragEdit[1].
            for (int n = 1; n <= werte.size(); ++n)
                b.BetragEdit[size_t(n)]->setText(werte.at(n - 1));
            // An empty list means the caller only wants to read the labels, so the dialog is
            // cancelled and no amounts are taken over.
            if (werte.isEmpty())
                b.AbbruchBtn->click();
            else
                b.OkBtn->click();
        });
        d.BetragClick();
    }
    static QStringList sollZeilen()
    {
        // In SQL a NULL operand makes the whole concatenation NULL, so a missing OPBETRAG is
        // replaced by '-' to keep the row readable.
        return column(QStringLiteral("SELECT KSOLL || ' ' || KHABEN || ' ' || BETRAG || ' ' || COALESCE(OPBETRAG, '-') || ' ' || DATUM || "
                                     "' ' || TRIM(TEXT) FROM BUCHUNG ORDER BY BNR"));
    }
};

// Two filled slots, 500 and 100, show as 600,00 in the window but are stored as two rows on 60000
// and 60010. Ergebnis() returns the number that groups them, the SPLITNR of the query further
// down.
TEST_F(ManSollDlgTest, NormalModeWritesOneRowPerPaymentType)
{
    int konto = 100100;
    auto d = dialog(false, 100100, &konto);
    EXPECT_EQ(d->KontoLabel->text(), QStringLiteral("B.001.00 Mustermann"));
    EXPECT_EQ(d->TextEdit->text(), QStringLiteral("Miete Mustermann"));
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(d->DatumEdit->date(), QDate(heute.year(), heute.month(), 5));
    EXPECT_FALSE(d->BetragBtn->isHidden());
    EXPECT_TRUE(d->GnBetragEdit->isHidden());
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("man_soll_dlg")));

    betraege(*d, {QStringLiteral("500"), QStringLiteral("100")});
    EXPECT_EQ(d->SummeLabel->text(), QStringLiteral("600,00 "));
    EXPECT_FALSE(d->UeberweisungBtn->isEnabled());
    d->DatumEdit->setDate(QDate(2024, 3, 5));
    d->SollstellenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sollstellung erstellt. Wollen Sie eine weitere manuelle Sollstellung eingeben?")});
    // The question about a further posting has not been given mrYes here, so the window closes as
    // accepted. PreparedTransferBelongsToTheFirstPostingOnly answers yes and sees it stay open.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_GT(d->Ergebnis(), 0);
    // One row per payment type under a split head.
    EXPECT_EQ(teile(d->Ergebnis()), (QStringList{"60000:500.00", "60010:100.00"}));
    // DISTINCT makes the comparison cover both rows at once: a single result line means that they
    // share account, date and text.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT KSOLL || ' ' || DATUM || ' ' || TRIM(TEXT) FROM BUCHUNG WHERE SPLITNR = %1")
                         .arg(d->Ergebnis())),
              QStringList{QStringLiteral("100100 2024-03-05 Miete Mustermann")});
    EXPECT_BOOKS_RIGHT();
}

TEST_F(ManSollDlgTest, CreditOrArrearsIsOneRowOnTheStatementAccount)
{
    // Zero names no day, and the proposal becomes the first of the month. It has to be set before
    // dialog(), which prepares the date.
    Vars->SollTag = 0;
    int konto = 100100;
    auto d = dialog(true, 100100, &konto);
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(d->DatumEdit->date(), QDate(heute.year(), heute.month(), 1));
    EXPECT_EQ(d->TextEdit->text(), QStringLiteral("G/N Mustermann"));
    EXPECT_TRUE(d->BetragBtn->isHidden());
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("man_soll_dlg_gn")));

    d->GnBetragEdit->setText(QStringLiteral("-80"));
    // setText does not move the focus, so the handler for leaving the field is called by hand. It
    // is what switches the transfer button: -80 is a credit and enables it, 120 is a back-payment
    // and disables it.
    d->GnBetragVerlassen();
    EXPECT_TRUE(d->UeberweisungBtn->isEnabled());
    d->GnBetragEdit->setText(QStringLiteral("120"));
    d->GnBetragVerlassen();
    EXPECT_FALSE(d->UeberweisungBtn->isEnabled());
    d->DatumEdit->setDate(QDate(2024, 3, 1));
    d->SollstellenClick();
    // BETRAG and OPBETRAG are both 120.00, so the new posting is still open in full.
    EXPECT_EQ(sollZeilen(), QStringList{QStringLiteral("100100 60090 120.00 120.00 2024-03-01 G/N Mustermann")});
    EXPECT_BOOKS_RIGHT();
}

TEST_F(ManSollDlgTest, RefusalsOfPostingAndTransfer)
{
    int konto = 100100;
    auto d = dialog(true, 0, &konto);
    struct Fall
    {
        const char* name;
        bool konto;
        const char* betrag;
        bool ueberweisung;
        QString meldung;
    };
    // The order of the cases matters. The first two need a window without an account; the third
    // picks one, and it stays chosen for the rest.
    const std::vector<Fall> faelle = {
        {"posting without account", false, "10", false, QStringLiteral("Bitte klicken Sie den Schalter \"K\" und wählen Sie ein Konto aus.")},
        {"transfer without account", false, "-10", true,
         QStringLiteral("Bitte klicken Sie zuerst den Schalter \"K\" und wählen Sie ein Konto aus.")},
        {"posting without amount", true, "0", false, QStringLiteral("Bitte geben Sie einen Betrag ein.")},
        {"transfer without amount", true, "0", true, QStringLiteral("Bitte geben Sie einen Betrag ein.")},
        {"transfer of a back-payment", true, "10", true,
         QStringLiteral("Eine Überweisung kann nur für ein Guthaben (-Betrag) erstellt werden.")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        messages->clear();
        // A negative Konto means that none is chosen yet, so the picker runs once for the whole
        // table.
        if (f.konto && d->Kern().Konto < 0)
            d->KontoClick();
        d->GnBetragEdit->setText(QString::fromLatin1(f.betrag));
        if (f.ueberweisung)
            d->UeberweisungClick();
        else
            d->SollstellenClick();
        EXPECT_EQ(messages->texts(), QStringList{f.meldung});
        EXPECT_NE(d->result(), QDialog::Accepted);
    }
    // Without a transfer dialog of its own nothing is stored and no order is remembered.
    d->GnBetragEdit->setText(QStringLiteral("-10"));
    d->UeberweisungClick();
    // -1 stands for no remembered order; a number here would be attached to the next posting.
    EXPECT_EQ(d->Kern().Auftrag, -1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0);
    EXPECT_EQ(sollZeilen(), QStringList());
}

TEST_F(ManSollDlgTest, PreparedTransferBelongsToTheFirstPostingOnly)
{
    exec(QStringLiteral("UPDATE BEWOHNER SET BKONTO = '1234', BBLZ = '300 400 50', BBANK = 'Sparkasse' WHERE ONR = 1 AND KNR = 100100"));
    int konto = 100100;
    auto d = dialog(true, 100100, &konto);
    UeberweisungsVorgabe vorlage;
    // Takes the place of the transfer dialog: it keeps the proposal for the checks below, stores
    // an order and returns its number, which the window remembers until it posts.
    d->Ueberweisung = [&vorlage](const UeberweisungsVorgabe& v) {
        vorlage = v;
        exec(QStringLiteral("INSERT INTO AUFTRAG (ANR, AART, ONR, KNR, BETRAG, VZWECK1) VALUES (4711, 1, %1, %2, %3, 'x')")
                 .arg(v.Onr)
                 .arg(v.Knr)
                 .arg(v.Betrag.toDecimal().toString()));
        return 4711;
    };
    d->GnBetragEdit->setText(QStringLiteral("-80"));
    d->UeberweisungClick();
    EXPECT_EQ(d->Kern().Auftrag, 4711);
    // The sign is turned on the way into the order: the credit of -80 is proposed as a transfer of
    // 80,00. The payee's bank details come from the resident's row updated above.
    EXPECT_EQ((QStringList{vorlage.Empf, vorlage.EmpfKonto, vorlage.EmpfBlz, vorlage.EmpfBank, vorlage.Betrag.toString(), vorlage.VZweck1,
                           QString::number(vorlage.BankNr)}),
              (QStringList{"Mustermann", "1234", "300 400 50", "Sparkasse", "80,00", "G/N Mustermann", "1"}));

    // Yes to a further posting keeps the window open and empties it. Account and order fall back
    // to -1; if the order number survived, the second posting would claim order 4711 as well.
    messages->answer(mrYes);
    d->SollstellenClick();
    const int erste = d->Ergebnis();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Kern().Auftrag, -1);
    EXPECT_EQ(d->Kern().Konto, -1);
    EXPECT_EQ(d->KontoLabel->text(), QString());
    EXPECT_EQ(d->GnBetragEdit->text(), QString());
    EXPECT_FALSE(d->UeberweisungBtn->isEnabled());

    konto = 100200;
    d->KontoClick();
    d->GnBetragEdit->setText(QStringLiteral("-30"));
    d->SollstellenClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_NE(d->Ergebnis(), erste);
    // The order still points at the first posting after the second one has been written.
    EXPECT_EQ(column(QStringLiteral("SELECT ANR || ' ' || OP FROM AUFTRAG")), QStringList{QStringLiteral("4711 %1").arg(erste)});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE KHABEN = 60090")), 2);
}

TEST_F(ManSollDlgTest, TextIsRebuiltUntilTheUserTypes)
{
    int konto = 100200;
    auto d = dialog(false, 100100, &konto);
    d->KontoClick();
    EXPECT_EQ(d->TextEdit->text(), QStringLiteral("Miete Schmidt"));
    // Real key strokes are needed: in Qt setText does not emit textEdited, so a text set by the
    // program would not count as typed by the user. From here on a new account changes the label
    // but leaves the text alone.
    QTest::keyClicks(d->TextEdit, QStringLiteral(" April"));
    konto = 100100;
    d->KontoClick();
    EXPECT_EQ(d->KontoLabel->text(), QStringLiteral("B.001.00 Mustermann"));
    EXPECT_EQ(d->TextEdit->text(), QStringLiteral("Miete Schmidt April"));
}

TEST_F(ManSollDlgTest, OwnerAccountReloadsThePaymentTypes)
{
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    int konto = 100100;
    auto d = dialog(false, 100100, &konto);
    QStringList zeilen;
    betraege(*d, {}, &zeilen);
    EXPECT_EQ(zeilen, (QStringList{"Miete", "Betriebskosten", "Heizkosten"}));

    konto = 200100;
    d->KontoClick();
    EXPECT_EQ(d->TextEdit->text(), QStringLiteral("Hausgeld Berger"));
    // Changing the account only marks the payment types as outdated; the new ones are there when
    // BetragClick opens the dialog the next time.
    EXPECT_TRUE(d->BDlg->NeuLaden);
    zeilen.clear();
    betraege(*d, {QStringLiteral("250"), QStringLiteral("50")}, &zeilen);
    EXPECT_EQ(zeilen, (QStringList{"Hausgeld", "Rücklage"}));
    d->SollstellenClick();
    // The same slots 1 and 2 now post to 60100 and 60110, where a resident's account uses 60000
    // and 60010.
    EXPECT_EQ(teile(d->Ergebnis()), (QStringList{"60100:250.00", "60110:50.00"}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(ManSollDlgTest, GoToCommandsHandTheAccountToTheMainWindow)
{
    int konto = 100200;
    auto d = dialog(false, 0, &konto);
    d->KontoClick();
    const QList<QAction*> eintraege = d->Popup->actions();
    // Asserted rather than expected, since at(1) below would go out of range on a shorter menu.
    ASSERT_EQ(eintraege.size(), 6);
    EXPECT_EQ(eintraege.at(1)->text(), QStringLiteral("&Kontoauszug"));
    eintraege.at(1)->trigger();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // SetUp put GotoBefehl to 0, so the 2 comes from the menu entry. The window does not jump
    // itself: it closes and leaves command and account in Vars.
    EXPECT_EQ(Vars->GotoBefehl, 2);
    EXPECT_EQ(Vars->GotoKNR, 100200);
    EXPECT_EQ(d->Enr, 2);

    struct Fall
    {
        int konto, hausArt, einheit;
        std::pair<int, int> ziel;
    };
    // A chosen account wins over the unit: 200300 gives unit 3 although unit 1 is passed. With -1
    // the account is built from house type and unit, so type 1 with unit 2 gives 200200 and type 2
    // with unit 4 gives 100400.
    for (const Fall& f : {Fall{200300, 0, 1, {200300, 3}}, Fall{-1, 1, 2, {200200, 2}}, Fall{-1, 2, 4, {100400, 4}}})
        EXPECT_EQ(ManuelleSollstellung::GotoZiel(f.konto, f.hausArt, f.einheit), f.ziel) << f.konto << ' ' << f.hausArt;
}

TEST(SollDatum, DayOfTheCurrentMonth)
{
    EXPECT_EQ(ManuelleSollstellung::SollDatum(0, QDate(2024, 2, 15)), QDate(2024, 2, 1));
    EXPECT_EQ(ManuelleSollstellung::SollDatum(3, QDate(2024, 2, 15)), QDate(2024, 2, 3));
    // A day beyond the end of the month is cut to its last day: 31 becomes 29 in February of the
    // leap year 2024.
    EXPECT_EQ(ManuelleSollstellung::SollDatum(31, QDate(2024, 2, 15)), QDate(2024, 2, 29));
}

TEST_F(ManSollDlgTest, PaymentTypeDialogChecksItsSum)
{
    // These two amounts are what AktuellClick later puts into slots 1 and 2.
    exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 400, Z2 = 100 WHERE ONR = 1 AND KNR = 100100"));
    TManSollBDlg b;
    b.Haus = 1;
    b.Konto = 100100;
    b.Vorbereiten();
    EXPECT_EQ(b.SummeLabel->text(), QStringLiteral("0,00 €"));
    b.OkClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte einen Betrag eingeben.")});
    EXPECT_NE(b.result(), QDialog::Accepted);
    // The same empty dialog that was refused a moment ago is accepted once the caller allows a sum
    // of zero.
    b.NullErlaubt = true;
    b.OkClick();
    EXPECT_EQ(b.result(), QDialog::Accepted);

    messages->clear();
    b.BetragEdit[2]->setText(QStringLiteral("abc"));
    b.BetragVerlassen(2);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Der eingegebene Zahlenwert ist ungültig. Bitte Eingabe berichtigen")});

    messages->clear();
    // Taking over the current payments also replaces the invalid "abc" left in slot 2.
    b.AktuellClick();
    EXPECT_EQ((QStringList{b.BetragEdit[1]->text(), b.BetragEdit[2]->text(), b.SummeLabel->text()}),
              (QStringList{"400,00", "100,00", "500,00 €"}));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Aktuelle Zahlungen wurden vorbelegt.")});
    EXPECT_TRUE(textsFit(&b, QStringLiteral("man_soll_b_dlg")));

    // A turnover in online banking: the sum must match it, unless the caller skips the check.
    messages->clear();
    BankingModus = true;
    b.OnlineBetrag = m("450");
    // The earlier OK left the result at accepted, so it is reset; otherwise the refusal of 500
    // against a turnover of 450 could not be seen.
    b.setResult(QDialog::Rejected);
    b.OkClick();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Sie buchen einen Online-Umsatz. Die Summe der eingegebenen Zahlungen muss 450,00 € sein.")});
    EXPECT_NE(b.result(), QDialog::Accepted);
    b.OhneOnlinePruefung = true;
    b.OkClick();
    // Global flag: it is switched off before the checks so that later dialogs do not run in
    // banking mode.
    BankingModus = false;
    EXPECT_EQ(b.result(), QDialog::Accepted);
    EXPECT_EQ(OPTeile[1].Zahlung, m("400"));
    EXPECT_EQ(b.Summe, m("500"));

    // "Guthaben/Nachzahlung": one amount on the residents' side.
    b.GnCheck->setChecked(true);
    EXPECT_EQ(b.ZeileLabel[1]->text(), QStringLiteral("Betrag:"));
    EXPECT_TRUE(b.ZeileLabel[2]->isHidden());
    EXPECT_TRUE(b.AktuellBtn->isHidden());
    // Unchecking has to bring back the labels and rows of the payment types, not just the hidden
    // state.
    b.GnCheck->setChecked(false);
    EXPECT_EQ(b.ZeileLabel[1]->text(), QStringLiteral("Miete"));
    EXPECT_FALSE(b.ZeileLabel[2]->isHidden());
}

TEST_F(ManSollDlgTest, ProgressWindowOfBatchRuns)
{
    TStartUpForm f;
    ProgressReporter& p = f;
    // The step is a fraction, 33.33 percent. The bar shows 33 after one step and 100 after three,
    // so the sum is kept unrounded; adding whole 33s would end at 99.
    p.setStep(100.0 / 3);
    // The line break divides the text: the part before it goes to the counter label, the part
    // after it to the row label.
    p.setText(QStringLiteral("1 von 3\nH-001 B.001.00 100,00"));
    p.StepIt();
    EXPECT_EQ(f.ZaehlerLabel->text(), QStringLiteral("1 von 3"));
    EXPECT_EQ(f.ZeileLabel->text(), QStringLiteral("H-001 B.001.00 100,00"));
    EXPECT_EQ(f.GesamtBar->value(), 33);
    p.StepIt();
    p.StepIt();
    EXPECT_EQ(f.GesamtBar->value(), 100);
    f.SchrittSammler = 50;
    f.StepSammler();
    EXPECT_EQ(f.SammlerBar->value(), 50);
    EXPECT_TRUE(textsFit(&f, QStringLiteral("start_up_form")));
}

} // namespace
} // namespace kovaro::test
