// The scheduled-payment editor driven headless: its checks in their order, the transfer question,
// single payments, series and splits with their household-services shares as ZTERMIN and HDBUCH
// hold them afterwards, and a save that fails half-way. Also the generator and the small dialogs.

#include "payment_fixture.h"

#include "bookkeeping/ui/hd_betrag_edit_dlg.h"
#include "bookkeeping/ui/onl_split_ed_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "payments/ui/dat_betr_dlg.h"
#include "payments/ui/hk_ausw_form.h"
#include "payments/ui/input_betrag_vzweck_dlg.h"
#include "payments/ui/zt_edit_dlg.h"
#include "payments/ui/zt_gen_form.h"
#include "payments/zt_termine.h"
#include "reports/u1_dm.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <deque>

namespace kovaro::test {
namespace {

/// A part the scripted split-part editor enters.
struct ZTTeil
{
    // Compared with the number in the first three characters of a house entry, so 1 selects "001
    // ...".
    int haus;
    int konto;
    const char* name;
    // Read with Money::parse before it goes into the amount field.
    const char* betrag;
};

// Replaces each window the editor would open with a callback, so the dialog code runs without
// anyone at the screen. Account choices and split parts are queued in wahlen and teile, and each
// click that opens such a window takes one entry. Message boxes go through messages, which records
// their texts and hands out the answers queued beforehand. A test therefore queues its input
// first, then calls the click handler, then reads the tables.
class ZTEditTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        Vars->AktVerwalter = 1;
        Vars->AlleObjekteZeigen = false;
        Vars->LiefObj = false;
        // Makes 4000 an allocatable account, which the §35a shares require. Account 4200 below is
        // created without KKSTNR and serves as the counterexample.
        exec(QStringLiteral("UPDATE KONTEN SET KKSTNR = 1 WHERE ONR = 1 AND KNR = 4000"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4200, 'Gartenpflege', 1)"));
        exec(QStringLiteral("UPDATE LIEFERAN SET KONTOINH = 'Meier GmbH', KONTO = '123456', BLZ = '370 400 44', "
                            "BANK = 'Commerzbank' WHERE KNR = 1"));
        mainConn().commitRetaining();
        m_u1 = std::make_unique<TU1_DM>(dm());
        // The global pointer borrows the module owned by m_u1, so it is valid between SetUp and
        // TearDown.
        U1_DM = m_u1.get();
    }
    void TearDown() override
    {
        // Cleared before the module is destroyed so that the global never points at a deleted
        // object.
        U1_DM = nullptr;
        m_u1.reset();
        // Drops whatever a failed or unfinished test left in the transaction, so that the commit
        // below stores just the deletions.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM ZTERMIN", "DELETE FROM LIEFONRKNR"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    // Builds what the account window would return. KontoText joins number and name, for example
    // "4000 Hausmeister", and ends up in KONTOSTR. An rlpos of -1 is an ordinary account, a
    // different value marks a reserve account.
    static TKtoAuswDlg::TErgebnis konto(int knr, const char* name, int rlpos = -1)
    {
        TKtoAuswDlg::TErgebnis e;
        e.KontoNr = knr;
        e.KontoBez = QString::fromUtf8(name);
        e.KontoText = TVars::KontoNrToText(knr) + u' ' + e.KontoBez;
        e.RLPos = rlpos;
        return e;
    }

    /// The editor on payment `ztnr` (-1 new) of house 1, its windows scripted.
    std::unique_ptr<TZTEditDlg> editor(int ztnr = -1)
    {
        // Number, house and callbacks have to be in place before Vorbereiten(), which loads the
        // payment and can already need them. The callbacks refer to the fixture and its queues, so
        // the dialog must not outlive the test.
        auto d = std::make_unique<TZTEditDlg>();
        d->Ztnr = ztnr;
        d->Haus = 1;
        d->KontoWaehlen = [this](int, int, int, int) -> std::optional<std::pair<TKtoAuswDlg::TErgebnis, bool>> {
            // An empty queue behaves like a cancelled window, so a forgotten entry shows up as a
            // missing account and not as a crash.
            if (wahlen.empty())
                return std::nullopt;
            const TKtoAuswDlg::TErgebnis e = wahlen.front();
            wahlen.pop_front();
            return std::pair{e, false};
        };
        d->SplitTeilZeigen = [this](TOnlSplitEdDlg& s) {
            if (teile.empty())
                return false;
            const ZTTeil t = teile.front();
            teile.pop_front();
            // If no entry matches, the preselected house stays.
            for (int i = 0; i < s.HausCBox->count(); ++i)
                if (s.HausCBox->itemText(i).left(3).toInt() == t.haus)
                    s.HausCBox->setCurrentIndex(i);
            s.SetKonto(t.konto, QString::fromUtf8(t.name));
            s.TextCBox->setEditText(QStringLiteral("Teil ") + QString::fromUtf8(t.name));
            s.BetragEdit->SetValue(Money::parse(QString::fromLatin1(t.betrag)).toDouble());
            s.SpeichernClick();
            // The part dialog runs its own checks in SpeichernClick, so a part it refuses is not
            // reported as accepted.
            return s.result() == QDialog::Accepted;
        };
        d->HDZeigen = [this](THDBetragEditDlg& h) {
            // Field 3 is the one stored with ART = 3. Amount and total get the same value, and the
            // shares dialog's own save handler is not involved.
            h.BetragEdit[3]->SetValue(hd3);
            h.TextCBox[3]->setEditText(QStringLiteral("Gartenarbeit"));
            h.Betrag3GesEdit->SetValue(hd3);
            return true;
        };
        d->GeneratorZeigen = [this](TZTGenForm& g) {
            // The fixed day must be set before Vorbereiten() so that the dates do not depend on
            // when the tests run.
            g.Heute = QDate(2026, 5, 10);
            g.Vorbereiten();
            // Index 14 is the 15th. The month list starts at index 0, hence serienMonat - 1.
            g.TagCBox->setCurrentIndex(14);
            g.MonatCBox->setCurrentIndex(serienMonat - 1);
            g.JahrCBox->setCurrentText(QStringLiteral("2026"));
            g.NumberEdit2->SetValue(250);
            // Has to be queued before the click, since Add1ButtonClick asks whether to generate
            // from today. Yes drops the dates before 10.05.2026.
            messages->answer(mrYes);
            g.Add1ButtonClick();
            g.OKBtnClick();
            return g.result() == QDialog::Accepted;
        };
        EXPECT_TRUE(d->Vorbereiten());
        return d;
    }

    /// Account 4000, amount and text of a single payment on 31.03.2026.
    void einfach(TZTEditDlg& d, double betrag = 100, int knr = 4000, const char* name = "Hausmeister")
    {
        // The click takes the account from the queue, so it must be pushed first.
        wahlen.push_back(konto(knr, name));
        d.KontoSpeedButtonClick();
        d.NumberEdit1->SetValue(betrag);
        d.DateTimePicker1->setDate(QDate(2026, 3, 31));
        d.BTextCBox->setEditText(QStringLiteral("Hausmeister März"));
        // Stands in for leaving the field, which setting the text from code does not do. It also
        // matters for the transfer, as the stored VZWECK1 equals this text although no test enters
        // it.
        d.BTextCBoxExit();
    }

    /// A split over the scripted parts with the amount field as total.
    void split(TZTEditDlg& d, double gesamt, std::initializer_list<ZTTeil> parts)
    {
        // The total goes in before the first part, because the editor refuses to add parts without
        // one.
        d.NumberEdit1->SetValue(gesamt);
        d.DateTimePicker1->setDate(QDate(2026, 3, 31));
        d.SplitUmschalten(true);
        for (const ZTTeil& t : parts) {
            teile.push_back(t);
            d.SplitAddBitBtnClick();
        }
    }

    /// The rows as "house/account amount due S", S: '-' single, '=' split head, '+' split part.
    static QStringList zeilen()
    {
        // A split head carries its own number in SPLITNR, the other parts carry the head's.
        // Payments due on the same day are ordered by number, so the head comes before its parts.
        return column(QStringLiteral("SELECT HAUS || '/' || KONTO || ' ' || BETRAG || ' ' || FAELLIG || ' ' || "
                                     "IIF(SPLITNR IS NULL, '-', IIF(SPLITNR = ZTNR, '=', '+')) FROM ZTERMIN ORDER BY FAELLIG, ZTNR"));
    }
    /// The shares as "due art amount group", the group relative to the first payment (-1 none).
    static QStringList anteile()
    {
        // Payment numbers differ from run to run, so the group is shown as its distance from the
        // smallest one. 0 means the group is named after the first payment. A NULL group makes the
        // subtraction NULL, which COALESCE turns into -1.
        return column(QStringLiteral("SELECT Z.FAELLIG || ' ' || H.ART || ' ' || H.BETRAG || ' ' || "
                                     "COALESCE(H.GROUPNR - (SELECT MIN(ZTNR) FROM ZTERMIN), -1) FROM HDBUCH H JOIN ZTERMIN Z "
                                     "ON Z.ZTNR = H.ZTNR ORDER BY Z.FAELLIG, Z.ZTNR, H.ART"));
    }
    QString letzteMeldung() const { return messages->texts().isEmpty() ? QString() : messages->texts().last(); }

    // Consumed from the front, one entry for each opened account window.
    std::deque<TKtoAuswDlg::TErgebnis> wahlen;
    std::deque<ZTTeil> teile;
    // Amount the scripted shares window enters in field 3.
    double hd3 = 40;
    // Position in the generator's month list, counted from 1. With quarterly payments 2 means
    // February, May, August and November.
    int serienMonat = 2;
    std::unique_ptr<TU1_DM> m_u1;
};

TEST_F(ZTEditTest, ANewSinglePaymentStartsWithTheOnlyCreditorAndIsStoredWithItsColumns)
{
    auto d = editor();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Neuer Zahlungstermin"));
    // The fixture has a single creditor, so the editor fills it in without a choice being made.
    EXPECT_EQ(d->LiefLabel->text(), QStringLiteral("70001 Heizöl Meier"));
    EXPECT_EQ(d->FuerLabel->text(), QStringLiteral("Lieferant:"));
    EXPECT_TRUE(d->Edit1->text().isEmpty()) << "the preset payee's transfer data are not read";
    EXPECT_EQ(d->BMwstCBox->currentText(), QStringLiteral("19,00"));
    einfach(*d);
    // No answer is queued for the transfer question. The save goes through and SOLLUEB is stored
    // as N.
    d->OKBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages->saw(QStringLiteral("Möchten Sie bei Fälligkeit des Zahlungstermins eine Überweisung erzeugen?")));
    EXPECT_EQ(column(QStringLiteral("SELECT HAUS || '|' || KONTO || '|' || KONTOSTR || '|' || GKONTO || '|' || GKONTOSTR || '|' || "
                                    "LIEFNR || '|' || UART || '|' || COALESCE(RLAKNR, '-') || '|' || BETRAG || '|' || FAELLIG || '|' "
                                    "|| MWST || '|' || SOLLUEB || '|' || VZWECK1 || '|' || COALESCE(VZWECK2, '-') || '|' || "
                                    "IIF(ERZEUGT IS NULL, '-', 'x') || '|' || COALESCE(SPLITNR, '-') || '|' || TEXT FROM ZTERMIN")),
              QStringList{QStringLiteral("1|4000|4000 Hausmeister|1|70001 Heizöl Meier|70001|2|-|100.00|2026-03-31|19.00|N|"
                                         "Hausmeister März|-|-|-|Hausmeister März")});
    EXPECT_EQ(num(QStringLiteral("SELECT ZTNR FROM ZTERMIN")), d->Gespeichert);
}

TEST_F(ZTEditTest, SavingChecksInTheirOrderAndWritesNothingBefore)
{
    auto d = editor();
    // Expects a save to be refused: the last message must match, the page holding the missing
    // input must be in front and no row may exist. Since each step repairs just the fault reported
    // before it, the sequence of calls proves the order of the checks.
    const auto speichern = [&](const char* erwartet, int seite) {
        messages->clear();
        d->OKBtnClick();
        EXPECT_EQ(letzteMeldung(), QString::fromUtf8(erwartet));
        EXPECT_EQ(d->cxPageControl1->currentIndex(), seite) << erwartet;
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN")), 0);
    };
    d->HausCBoxChange(); // the same house chosen again: account and payee are gone
    EXPECT_EQ(d->LiefLabel->text(), QStringLiteral("Kein Lieferant ausgewählt..."));
    speichern("Geben Sie bitte einen Betrag ungleich Null ein.", 1);
    d->NumberEdit1->SetValue(100);
    speichern("Bitte wählen Sie \"Lieferant:\" aus.", 0);
    // Must come before the payee is chosen, because the bank data are copied into the transfer
    // fields at that moment. The missing bank code is what makes the transfer check further down
    // fail.
    exec(QStringLiteral("UPDATE LIEFERAN SET BLZ = NULL WHERE KNR = 1"));
    wahlen.push_back(konto(70001, "Heizöl Meier"));
    d->LiefSpeedButtonClick();
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("Meier GmbH"));
    speichern("Bitte wählen Sie ein Konto aus.", 0);
    // Split mode replaces the check for an account with one for at least one part. Switching it
    // off again returns to the single payment, which still needs its account.
    d->SplitUmschalten(true);
    speichern("Geben Sie mindestens einen Split ein (Schalter \"+\" klicken).", 0);
    d->SplitUmschalten(false);
    wahlen.push_back(konto(4000, "Hausmeister"));
    d->KontoSpeedButtonClick();
    d->UebCheckBox->setChecked(true);
    speichern("Sie möchten bei Fälligkeit eine Überweisung erzeugen. Bitte geben Sie die Empfängerdaten vollständig ein.", 2);
    // Without a transfer the incomplete payee data no longer matter, so the check moves on to the
    // booking text.
    d->UebCheckBox->setChecked(false);
    speichern("Geben Sie bitte einen Buchungstext ein.", 0);
    d->BTextCBox->setEditText(QStringLiteral("Hausmeister"));
    d->OKBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(ZTEditTest, TheTransferQuestionAndTheTransferData)
{
    auto d = editor();
    einfach(*d);
    // Yes ticks the box and keeps the editor open; the preset payee has no transfer data yet.
    messages->answer(mrYes);
    d->OKBtnClick();
    EXPECT_TRUE(d->UebCheckBox->isChecked());
    EXPECT_EQ(letzteMeldung(), QStringLiteral("\"Bei Fälligkeit Überweisung erzeugen\" wurde markiert. Bitte Daten der Überweisung "
                                              "überprüfen (Register Überweisung) und erneut speichern."));
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The box is ticked now, so the transfer fields are required. They are still empty, as the
    // preset payee did not fill them.
    d->OKBtnClick();
    EXPECT_EQ(d->cxPageControl1->currentIndex(), 2) << "holder, account and bank code are required";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN")), 0);

    // Chosen again, the payee brings its bank data; the bank name may be empty.
    exec(QStringLiteral("UPDATE LIEFERAN SET BANK = NULL WHERE KNR = 1"));
    wahlen.push_back(konto(70001, "Heizöl Meier"));
    d->LiefSpeedButtonClick();
    EXPECT_EQ((QStringList{d->Edit1->text(), d->Edit2->text(), d->Edit3->text(), d->Edit4->text()}),
              (QStringList{"Meier GmbH", "123456", "370 400 44", ""}));
    // Forgets the earlier messages, otherwise the check for an empty list would see those of the
    // first two attempts.
    messages->clear();
    d->OKBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages->texts().isEmpty()) << "no question once the box is ticked";
    EXPECT_EQ(text(QStringLiteral("SELECT SOLLUEB FROM ZTERMIN")), QStringLiteral("J"));
}

TEST_F(ZTEditTest, AnExistingPaymentMayBeSavedWithAmountZero)
{
    // The row has no KONTOSTR, yet the label below must read "4000 Hausmeister", so the name has
    // to come from the account itself.
    exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, KONTO, GKONTO, LIEFNR, UART, FAELLIG, MWST, SOLLUEB) "
                        "VALUES (500, 1, 'Wartung', 80, 4000, 1, 70001, 2, '2026-04-01', 7, 'N')"));
    mainConn().commitRetaining();
    auto d = editor(500);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Zahlungstermin bearbeiten"));
    EXPECT_EQ(d->KontoLabel->text(), QStringLiteral("4000 Hausmeister"));
    EXPECT_EQ(d->BMwstCBox->currentText(), QStringLiteral("7,00"));
    // A stored payment cannot be turned into a series, that choice is offered for new ones.
    EXPECT_TRUE(d->findChild<QGroupBox*>(QStringLiteral("SerieGruppe"))->isHidden());
    // The same amount is refused for a new payment, see the first check in
    // SavingChecksInTheirOrderAndWritesNothingBefore.
    d->NumberEdit1->SetValue(0);
    d->OKBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    EXPECT_EQ(zeilen(), QStringList{QStringLiteral("1/4000 0.00 2026-04-01 -")});
    // A single payment is updated in place and keeps its number, unlike a resaved split.
    EXPECT_EQ(d->Gespeichert, 500);
}

TEST_F(ZTEditTest, APaymentHeldByAnotherWorkstationIsNotOpenedAndCancelGivesItBack)
{
    exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, KONTO, LIEFNR, UART, FAELLIG) "
                        "VALUES (500, 1, 'Wartung', 80, 4000, 70001, 2, '2026-04-01')"));
    mainConn().commitRetaining();
    auto other = database().connectAgain();
    // Changes nothing but takes the lock on the row, which is held until this connection ends its
    // transaction.
    execSql(*other, QStringLiteral("UPDATE ZTERMIN SET TEXT = TEXT WHERE ZTNR = 500"));
    TZTEditDlg gesperrt;
    gesperrt.Ztnr = 500;
    EXPECT_FALSE(gesperrt.Vorbereiten());
    EXPECT_TRUE(messages->saw(Vars->MsgInBearbeitung));
    other->rollback();

    // The editor holds the payment while it is open; "&Abbruch" gives it back.
    auto d = editor(500);
    EXPECT_THROW(execSql(*other, QStringLiteral("UPDATE ZTERMIN SET TEXT = 'x' WHERE ZTNR = 500")), db::DbError);
    // Ends the transaction of the refused update, so that the next attempt starts fresh.
    other->rollback();
    d->CancelBtnClick();
    // Succeeds just if the cancel really released the row, otherwise it would throw as the update
    // above did.
    execSql(*other, QStringLiteral("UPDATE ZTERMIN SET TEXT = 'anders' WHERE ZTNR = 500"));
    other->commit();
    EXPECT_EQ(text(QStringLiteral("SELECT TEXT FROM ZTERMIN WHERE ZTNR = 500")), QStringLiteral("anders"));
}

TEST_F(ZTEditTest, ASeriesGroupsItsSharesFromThreeDates)
{
    struct Case
    {
        int monat;
        QStringList zeilen;
        QStringList anteile;
    };
    // Today is 10.05.2026 and the day is the 15th. Month 2 gives February, May, August and
    // November, and February is past, so three dates remain. Month 1 gives January, April, July
    // and October, of which two remain. Three dates get a common group named after the first
    // payment, two get none.
    const Case cases[] = {
        {2,
         {"1/4000 250.00 2026-05-15 -", "1/4000 250.00 2026-08-15 -", "1/4000 250.00 2026-11-15 -"},
         {"2026-05-15 3 40.00 0", "2026-08-15 3 40.00 0", "2026-11-15 3 40.00 0"}},
        {1, {"1/4000 250.00 2026-07-15 -", "1/4000 250.00 2026-10-15 -"}, {"2026-07-15 3 40.00 -1", "2026-10-15 3 40.00 -1"}},
    };
    for (const Case& c : cases) {
        serienMonat = c.monat;
        auto d = editor();
        // The amount may stay 0 here because the generator supplies 250 for each date.
        einfach(*d, 0);
        d->NeuZBitBtnClick();
        EXPECT_TRUE(d->SerieRadio->isChecked());
        // Comes after the series was generated, so the shares have an amount to refer to.
        d->BitBtn35aClick();
        d->OKBtnClick();
        EXPECT_EQ(d->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
        EXPECT_EQ(zeilen(), c.zeilen);
        EXPECT_EQ(anteile(), c.anteile);
        EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT LIEFKNR FROM HDBUCH")), QStringList{"70001"});
        // The next case measures its groups from the smallest payment number, so the rows of this
        // one have to go first.
        exec(QStringLiteral("DELETE FROM ZTERMIN"));
        mainConn().commitRetaining();
    }
}

TEST_F(ZTEditTest, TheTransitAccountIsStoredWithHouseZero)
{
    serienMonat = 2;
    auto d = editor();
    // The editor stands on house 1, yet each row for account 99990 must be stored with house 0.
    einfach(*d, 0, 99990, "Durchlaufende Posten");
    d->NeuZBitBtnClick();
    d->OKBtnClick();
    EXPECT_EQ(zeilen(), (QStringList{"0/99990 250.00 2026-05-15 -", "0/99990 250.00 2026-08-15 -", "0/99990 250.00 2026-11-15 -"}));
    exec(QStringLiteral("DELETE FROM ZTERMIN"));
    mainConn().commitRetaining();

    auto s = editor();
    // Just the part on 99990 moves to house 0. It still belongs to the split whose head is stored
    // under house 1.
    split(*s, 100, {{1, 4000, "Hausmeister", "60"}, {1, 99990, "Durchlaufende Posten", "40"}});
    s->OKBtnClick();
    EXPECT_EQ(s->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    EXPECT_EQ(zeilen(), (QStringList{"1/4000 60.00 2026-03-31 =", "0/99990 40.00 2026-03-31 +"}));
}

TEST_F(ZTEditTest, SplitPartsAddUpAndOnePartIsASinglePayment)
{
    auto d = editor();
    // The part of 60 does not cover the total of 100, which the editor accepts while parts are
    // being added and refuses on saving.
    split(*d, 100, {{1, 4000, "Hausmeister", "60"}});
    EXPECT_EQ(d->cxGridBuchenSplit->rowCount(), 1);
    EXPECT_EQ(d->cxGridBuchenSplit->item(0, 4)->text(), QStringLiteral("19,00%"));
    d->OKBtnClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Zahlungstermin kann nicht gespeichert werden. Der Gesamtbetrag (100,00) muss gleich "
                                              "der Summe der Splitbeträge (60,00) sein."));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN")), 0);
    d->NumberEdit1->SetValue(60);
    d->OKBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    // One part that covers the whole total needs no split, so SPLITNR stays empty.
    EXPECT_EQ(zeilen(), QStringList{QStringLiteral("1/4000 60.00 2026-03-31 -")});
    // Text, account and VAT come from the part, as the editor's own account and text fields were
    // never filled.
    EXPECT_EQ(text(QStringLiteral("SELECT TEXT || '|' || KONTOSTR || '|' || MWST FROM ZTERMIN")),
              QStringLiteral("Teil Hausmeister|4000 Hausmeister|19.00"));
}

TEST_F(ZTEditTest, ANinthPartIsRefused)
{
    auto d = editor();
    messages->clear();
    // No total has been entered, so adding a part must lead to the amount page without opening the
    // part window.
    d->SplitUmschalten(true);
    d->SplitAddBitBtnClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Geben Sie bitte zuerst den Gesamtbetrag ein, der gesplittet werden soll."));
    EXPECT_EQ(d->cxPageControl1->currentIndex(), 1);
    // With an empty list this just enters the total and the date and switches split mode on.
    split(*d, 90, {});
    // Eight parts of 10 make 80 of the 90, so the ninth would still fit the total. Its refusal can
    // come from nothing but the limit on the number of parts.
    for (int i = 0; i < 8; ++i) {
        teile.push_back({1, 4000, "Hausmeister", "10"});
        d->SplitAddBitBtnClick();
    }
    EXPECT_EQ(d->cxGridBuchenSplit->rowCount(), 8);
    teile.push_back({1, 4000, "Hausmeister", "10"});
    d->SplitAddBitBtnClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Es dürfen nicht mehr als 8 Splitbuchungen angegeben werden."));
    EXPECT_EQ(d->cxGridBuchenSplit->rowCount(), 8);
}

TEST_F(ZTEditTest, ASeriesWithDifferentAmountsCannotBeSplit)
{
    serienMonat = 2;
    auto d = editor();
    d->NeuZBitBtnClick();
    // Changes one of the generated payments from 250 to 300. The rows then differ, and there is no
    // common total left to divide.
    d->DatBetrZeigen = [](TDatBetrDlg& b) {
        b.NumberEdit1->SetValue(300);
        b.SpeichernClick();
        return b.result() == QDialog::Accepted;
    };
    d->EdBitBtnClick();
    EXPECT_EQ(d->cxGridZtEdit->item(0, 1)->text(), QStringLiteral("300,00"));
    d->SplitUmschalten(true);
    teile.push_back({1, 4000, "Hausmeister", "10"});
    d->SplitAddBitBtnClick();
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Der Gesamtbetrag kann nicht gesplittet werden.")));
    // The part waiting in the queue must not have reached the grid.
    EXPECT_EQ(d->cxGridBuchenSplit->rowCount(), 0);
}

TEST_F(ZTEditTest, ResavingASplitKeepsItsSharesAndAFailedSaveLeavesEverythingAsItWas)
{
    auto d = editor();
    split(*d, 100, {{1, 4000, "Hausmeister", "60"}, {1, 4200, "Gartenpflege", "40"}});
    d->BitBtn35aClick();
    d->OKBtnClick();
    ASSERT_EQ(d->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    // Gespeichert is the number of the split head, which the shares refer to.
    const int kopf = d->Gespeichert;
    const QStringList vorher = zeilen();
    EXPECT_EQ(vorher, (QStringList{"1/4000 60.00 2026-03-31 =", "1/4200 40.00 2026-03-31 +"}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH WHERE ZTNR = %1 AND ART = 3 AND BETRAG = 40").arg(kopf)), 1);
    // Keeps the row numbers as well, so that shares deleted and written again would be noticed
    // even with equal contents.
    const QStringList hdVorher = column(QStringLiteral("SELECT NR || ' ' || ZTNR FROM HDBUCH"));

    // A failure while saving rolls the whole save back; the editor stays open with its data.
    auto e = editor(kopf);
    ASSERT_EQ(e->cxGridBuchenSplit->rowCount(), 2);
    // Nothing stores the total, the editor adds it up from the parts: 60 + 40.
    EXPECT_EQ(e->NumberEdit1->Value(), 100);
    // Throws after the save has done its work but before it is committed, the point at which an
    // incomplete rollback would leave traces.
    e->VorCommit = [] { throw db::DbError(QStringLiteral("Erzwungener Fehler")); };
    e->OKBtnClick();
    EXPECT_NE(e->result(), QDialog::Accepted);
    EXPECT_TRUE(messages->saw(QStringLiteral("Erzwungener Fehler")));
    EXPECT_EQ(zeilen(), vorher);
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ' ' || ZTNR FROM HDBUCH")), hdVorher);
    EXPECT_EQ(e->cxGridBuchenSplit->rowCount(), 2);

    // Saved again without touching the shares: new rows, the shares go with the new head.
    e->VorCommit = nullptr;
    e->OKBtnClick();
    ASSERT_EQ(e->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    // Saving a split writes new rows under a new head number. The old head must be gone and the
    // shares must follow, or they would refer to a payment that no longer exists.
    EXPECT_NE(e->Gespeichert, kopf);
    EXPECT_EQ(zeilen(), vorher);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN WHERE ZTNR = %1").arg(kopf)), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT ZTNR || ' ' || ART || ' ' || BETRAG || ' ' || LIEFKNR FROM HDBUCH")),
              QStringList{QStringLiteral("%1 3 40.00 70001").arg(e->Gespeichert)});

    // A former split head saved without split keeps its number; its other parts go.
    auto f = editor(e->Gespeichert);
    f->SplitUmschalten(false);
    // The single payment needs an account and text of its own, the parts do not pass theirs on.
    wahlen.push_back(konto(4000, "Hausmeister"));
    f->KontoSpeedButtonClick();
    f->BTextCBox->setEditText(QStringLiteral("Hausmeister"));
    f->OKBtnClick();
    ASSERT_EQ(f->result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
    EXPECT_EQ(f->Gespeichert, e->Gespeichert);
    // The former total of 100 becomes the amount of the single payment, and its share row stays
    // attached to the kept number.
    EXPECT_EQ(zeilen(), QStringList{QStringLiteral("1/4000 100.00 2026-03-31 -")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH WHERE ZTNR = %1").arg(f->Gespeichert)), 1);
}

TEST_F(ZTEditTest, SharesOnlyForAllocatableAccountsAndWithAnAmount)
{
    auto d = editor();
    d->BitBtn35aClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Bitte zuerst ein Konto im Register \"Zahlungstermin für...\" auswählen."));
    // Account 4200 has no KKSTNR and is therefore refused before the missing amount is noticed.
    // With 4000 the check goes one step further and asks for the amount.
    wahlen.push_back(konto(4200, "Gartenpflege"));
    d->KontoSpeedButtonClick();
    d->BitBtn35aClick();
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Anteile §35a können nur für umlagefähige Konten eingegeben werden!")));
    wahlen.push_back(konto(4000, "Hausmeister"));
    d->KontoSpeedButtonClick();
    d->BitBtn35aClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Bitte zuerst einen Betrag eingeben."));
}

TEST_F(ZTEditTest, AReserveAccountMakesTheReservesThePayee)
{
    auto d = editor();
    // The reserve position 3 in place of the default -1 is what switches the editor over. The
    // account itself is the same 4000 as elsewhere.
    wahlen.push_back(konto(4000, "Hausmeister", 3));
    d->KontoSpeedButtonClick();
    EXPECT_EQ(d->FuerLabel->text(), QStringLiteral("Rücklagen:"));
    EXPECT_EQ(d->LiefLabel->text(), QStringLiteral("Kein Konto ausgewählt..."));
    EXPECT_TRUE(d->cxCheckBoxSplitNoSplit->isHidden());
    EXPECT_FALSE(d->BitBtn35a->isEnabled());
    // The window choosing the receiving investment account is not connected yet.
    EXPECT_FALSE(d->UebBitBtn->isEnabled());
    EXPECT_EQ(d->UebBitBtn->toolTip(), QStringLiteral("Noch nicht verfügbar"));
    // The amount is still checked first for a reserve account, before the missing payee.
    messages->clear();
    d->OKBtnClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Geben Sie bitte einen Betrag ungleich Null ein."));
}

TEST_F(ZTEditTest, ThePagesAtTheirSize)
{
    auto d = editor();
    einfach(*d);
    // Texts can be cut off on a page that is not in front as well, so each of the three is shown
    // and measured, and the split view separately.
    for (int seite = 0; seite < 3; ++seite) {
        d->cxPageControl1->setCurrentIndex(seite);
        EXPECT_TRUE(textsFit(d.get(), QStringLiteral("zt_edit_seite%1").arg(seite + 1)));
    }
    d->SplitUmschalten(true);
    d->cxPageControl1->setCurrentIndex(0);
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("zt_edit_split")));
    EXPECT_LE(d->width(), kSmallScreenWidth);
    EXPECT_LE(d->height(), kSmallScreenHeight);
}

// --- Generator and small dialogs ------------------------------------------------------------------------

class ZTSmallDialogTest : public ZTEditTest
{
};

TEST_F(ZTSmallDialogTest, TheGeneratorAppendsOnEveryClickAndKeepsItsRows)
{
    TZTGenForm g;
    // Set before Vorbereiten() so that the generated dates are fixed.
    g.Heute = QDate(2026, 5, 10);
    g.Vorbereiten();
    EXPECT_EQ(g.ZComboBox->currentText(), QStringLiteral("Quartalsweise"));
    // A quarterly series repeats every three months, so three starting months cover all cases.
    // Monthly needs no month at all and yearly offers all twelve.
    EXPECT_EQ(g.MonatCBox->count(), 3);
    EXPECT_EQ(g.JahrCBox->count(), 50);
    EXPECT_FALSE(g.EdBitBtn->isEnabled());
    g.ZComboBox->setCurrentIndex(ztMonatlich);
    EXPECT_TRUE(g.MonatCBox->isHidden());
    g.ZComboBox->setCurrentIndex(ztJahr);
    EXPECT_EQ(g.MonatCBox->count(), 12);

    g.Add1ButtonClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Bitte geben Sie einen Betrag ungleich Null ein."));
    EXPECT_EQ(g.cxGridZtGen->rowCount(), 0);
    g.OKBtnClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Bitte generieren Sie mindestens einen Zahlungstermin (Schalter Hinzufügen)."));
    EXPECT_NE(g.result(), QDialog::Accepted);

    g.MonatCBox->setCurrentIndex(11);
    g.NumberEdit2->SetValue(1234.5);
    // After 10.05.2026 the yearly series has one date left in the year, 01.12.2026. Each click
    // adds it again, so two equal rows are expected and duplicates are not removed.
    for (int klick = 0; klick < 2; ++klick) {
        messages->answer(mrYes);
        g.Add1ButtonClick();
    }
    EXPECT_TRUE(messages->saw(QStringLiteral("Zahlungstermine ab heute generieren?")));
    ASSERT_EQ(g.cxGridZtGen->rowCount(), 2);
    EXPECT_EQ(g.cxGridZtGen->item(1, 0)->text() + u' ' + g.cxGridZtGen->item(1, 1)->text(), QStringLiteral("01.12.2026 1.234,50"));
    EXPECT_TRUE(g.EdBitBtn->isEnabled());

    // A row corrected in the date/amount dialog, which refuses a date that does not exist.
    g.DatBetrZeigen = [this](TDatBetrDlg& b) {
        EXPECT_EQ(b.DatumEdit->text(), QStringLiteral("01.12.2026"));
        // November has 30 days. The dialog must refuse the date and stay open, so that the
        // corrected one can be saved in the same run.
        b.DatumEdit->setText(QStringLiteral("31.11.2026"));
        b.SpeichernClick();
        EXPECT_EQ(letzteMeldung(), QStringLiteral("Das Datum ist ungültig. Bitte berichtigen."));
        b.DatumEdit->setText(QStringLiteral("30.11.2026"));
        b.SpeichernClick();
        return b.result() == QDialog::Accepted;
    };
    g.cxGridZtGen->setCurrentCell(0, 0);
    g.EdBitBtnClick();
    EXPECT_EQ(g.Termine().first().Faellig, QDate(2026, 11, 30));
    EXPECT_EQ(g.Termine().first().Betrag, Money::fromCents(123450));

    // Deleting: marked rows; with fewer than two rows the list is emptied.
    g.cxGridZtGen->clearSelection();
    g.cxGridZtGen->selectRow(1);
    g.DelBitBtnClick();
    EXPECT_EQ(g.cxGridZtGen->rowCount(), 1);
    // Nothing is marked now and one row is left, so the click empties the list without a
    // selection.
    g.cxGridZtGen->clearSelection();
    g.DelBitBtnClick();
    EXPECT_EQ(g.cxGridZtGen->rowCount(), 0);
    EXPECT_FALSE(g.DelBitBtn->isEnabled());
    g.DelBitBtnClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));

    g.ZComboBox->setCurrentIndex(ztQuartal);
    g.NumberEdit2->SetValue(250);
    // No keeps the dates before today as well, so the quarterly series has its full four dates in
    // the year.
    messages->answer(mrNo);
    g.Add1ButtonClick();
    EXPECT_EQ(g.cxGridZtGen->rowCount(), 4);
    EXPECT_TRUE(textsFit(&g, QStringLiteral("zt_gen_form")));
    TDatBetrDlg b;
    b.Setzen(QDate(2026, 3, 1), 12.5);
    EXPECT_TRUE(textsFit(&b, QStringLiteral("dat_betr_dlg")));
}

TEST_F(ZTSmallDialogTest, NewAmountAndPurpose)
{
    TInputBetragVZweckDlg d;
    double betrag = 12;
    // Execute() blocks in its own event loop. The timer fires inside that loop, enters the amount
    // and closes the dialog, otherwise the call would never return.
    QTimer::singleShot(0, &d, [&d] {
        EXPECT_EQ(d.NumberEdit1->Value(), 12);
        d.NumberEdit1->SetValue(7.5);
        d.reject();
    });
    EXPECT_FALSE(d.Execute(betrag, 0));
    // The amount is passed by reference and is overwritten even when the result is false, so
    // callers must look at the result before using it.
    EXPECT_EQ(betrag, 7.5) << "Cancel still hands back the amount";

    // Thirty typed characters are cut to the field's 27. One backspace then leaves 26, which shows
    // that the surplus was dropped and not kept out of sight.
    QTest::keyClicks(d.edVZweck1, QString(30, u'x'));
    EXPECT_EQ(d.edVZweck1->text().size(), 27);
    QTest::keyClick(d.edVZweck1, Qt::Key_Backspace);
    EXPECT_EQ(d.edVZweck1->text().size(), 26);

    d.Vorbereiten(0, 1);
    d.OKBtnClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Bitte mindestens eine zu ändernde Position anklicken."));
    d.BetragCheckBox->setChecked(true);
    // A negative amount is refused here, while zero would be allowed, unlike in the payment
    // editor.
    d.NumberEdit1->SetValue(-3);
    d.OKBtnClick();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Geben Sie bitte einen Betrag größer gleich Null ein."));
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.NumberEdit1->SetValue(3);
    d.OKBtnClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(textsFit(&d, QStringLiteral("input_betrag_vzweck")));
}

TEST_F(ZTSmallDialogTest, HouseAndAccountChoice)
{
    THKAuswForm f;
    f.Haus = -1;
    f.Konto = -1;
    f.Vorbereiten();
    EXPECT_TRUE(f.RadioButton1->isChecked());
    EXPECT_EQ(f.HausCBox->currentText(), QStringLiteral("001 Haus 1, Hauptstraße 1"));
    EXPECT_FALSE(f.KtoCBox->isEnabled());
    EXPECT_GT(f.KtoCBox->count(), 0) << "the accounts of the first house are listed, disabled";
    // Choosing a single account has no effect while RadioButton1 is still set: without a house
    // there is no account, and both results stay -1.
    f.RadioButton4->setChecked(true);
    f.OKBtnClick();
    EXPECT_EQ(f.Haus, -1);
    EXPECT_EQ(f.Konto, -1);

    THKAuswForm g;
    g.Haus = 1;
    g.Konto = 4200;
    g.Vorbereiten();
    // A preset house and account must select the matching buttons by themselves. The list shows
    // account numbers with five digits, so 4200 appears as 04200.
    EXPECT_TRUE(g.RadioButton2->isChecked());
    EXPECT_TRUE(g.RadioButton4->isChecked());
    EXPECT_EQ(g.KtoCBox->currentText(), QStringLiteral("04200 Gartenpflege"));
    g.OKBtnClick();
    EXPECT_EQ(g.Haus, 1);
    EXPECT_EQ(g.Konto, 4200);
    g.HausCBox->setCurrentIndex(1);
    // Called directly so that the account list follows the new house. It must stay enabled, as the
    // single account is still selected.
    g.HausGewaehlt();
    EXPECT_TRUE(g.KtoCBox->isEnabled());
    EXPECT_TRUE(textsFit(&g, QStringLiteral("hk_ausw_form")));
}

} // namespace
} // namespace kovaro::test
