// Saving new postings through the posting dialog: plain postings, new open items and their
// collecting bank, payments of chosen items, direct payments by payment kinds, split postings over
// two houses with their household-services shares, the reserves question, the recent-postings
// history and its popup. After each save the posting store, the split tables and the stored
// balances and open amounts are checked against independent sums.
#include "payment_fixture.h"
#include "support/modal_driver.h"

#include "bookkeeping/buchen_speichern.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/hd_betrag_edit_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/onl_split_ed_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "bookkeeping/ui/ba_soll_einz_dlg.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "mainwindow/ui/buchungs_liste.h"
#include "reports/u1_dm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Fixture for tests that drive the posting dialog without a user: SetUp prepares accounts,
// settings and globals, oeffnen or oeffnenOP builds a fresh dialog, and the small helpers fill its
// fields. Setting a field from code does not fire what leaving it would, so the helpers call the
// exit handlers themselves. Results are then read back with SQL through letzte and zeile, so a
// check sees the stored rows and not the dialog's own state.
class BuchenSpeichernTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the updates below change accounts 4000 and 840, which
        // are not inserted here.
        PaymentTest::SetUp();
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4200, 'Gartenpflege', 1)"));
        // There is no house filter here, so account 4000 gets the value in every house that has
        // it, while the next statement touches account 840 of house 1 only. 840 is the account the
        // reserves test posts to.
        exec(QStringLiteral("UPDATE KONTEN SET KKSTNR = 1 WHERE KNR = 4000"));
        exec(QStringLiteral("UPDATE KONTEN SET RLPOS = 1 WHERE ONR = 1 AND KNR = 840"));
        // Commits the prepared rows while keeping the transaction usable for the statements that
        // follow.
        mainConn().commitRetaining();
        IniFile ini(iniPath(ini::KovaIni));
        for (const char* key : {"KauszugNr", "Buch-Datum", "BuchWarnDatum", "ClearBuchMask"})
            ini.WriteBool(QStringLiteral("Voreinstellungen"), QString::fromLatin1(key), false);
        // The only switch turned on; the tests that count voucher numbers run with it.
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
        // The history file would otherwise carry postings of an earlier test into this one. A
        // missing file merely makes remove return false, which does not matter here.
        QFile::remove(iniPath(ini::Letzte20Ini));
        // These globals outlive a test, so each is put back here. TheHistoryKeepsTheNewestTwenty,
        // for example, ends with Letzte20EinHaus set to false.
        BuchAnsicht = 0;
        BankingModus = false;
        Letzte20EinHaus = true;
        Vars->Auswahl().Aendern({.objekt = 1});
        // A raw global owned by this fixture; TearDown deletes it and sets it back to null.
        KtoAuswDlg = new TKtoAuswDlg;
        u1 = std::make_unique<TU1_DM>(dm());
        // U1_DM only borrows the object that u1 owns, so TearDown must clear it before u1 is
        // reset.
        U1_DM = u1.get();
    }
    void TearDown() override
    {
        // The dialog goes first, while the globals and the data it was built on still exist. The
        // base class is torn down last for the same reason.
        dlg.reset();
        U1_DM = nullptr;
        u1.reset();
        delete KtoAuswDlg;
        KtoAuswDlg = nullptr;
        PaymentTest::TearDown();
    }

    void oeffnen(int ansicht)
    {
        // The assignment builds the new dialog before the previous one is destroyed, so for a
        // moment both exist when a test opens a second one.
        dlg = std::make_unique<TBuchenDlg>();
        dlg->BuchenVorbereiten();
        // View 0 has one account field plus the choice of income or expense; view 1 is double
        // entry with a debit and a credit field.
        dlg->SetAnsicht(ansicht);
        dlg->DatumBuchEdit->setText(kHeute.toString(QStringLiteral("dd.MM.yyyy")));
        // setText alone does not validate the date. The exit handler does, and it must accept the
        // fixed day before a test goes on.
        ASSERT_TRUE(dlg->DatumBuchEditExit());
    }
    /// The dialog as the command "Sollstellungen buchen" opens it: straight on the open-item page.
    void oeffnenOP()
    {
        dlg = std::make_unique<TBuchenDlg>();
        // Set ahead of BuchenVorbereiten, so that the preparation already runs in open-item mode.
        dlg->OPModus = true;
        dlg->BuchenVorbereiten();
        dlg->resize(1024, 768);
        dlg->show();
    }
    /// Pays the open item with this text on the open-item page, the payment dialog confirmed as prepared.
    void zahleAufOPSeite(const QString& opText)
    {
        // Column 3 holds the item text, compared after trimming. The loop does not stop at a hit,
        // so the last match wins, and without a match the current row stays as it was. Tests
        // therefore give their items distinct texts.
        QAbstractItemModel* m = dlg->cxGridSollstellungenBuchen->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 3).data().toString().trimmed() == opText)
                dlg->cxGridSollstellungenBuchen->setCurrentIndex(m->index(r, 0));
        // The driver has to be armed before the click, because the click opens a modal dialog and
        // comes back only once that is closed. pending() being 0 afterwards proves that the dialog
        // really appeared.
        ModalDriver driver;
        driver.then<TBASollEinzDlg>([](TBASollEinzDlg& d) { d.OkClick(); });
        dlg->BitBtnEinzeln->click();
        EXPECT_EQ(driver.pending(), 0) << opText.toStdString();
    }
    /// Pays the open item with this text from the entry page (an income on the resident's account).
    void zahleAufEingabeSeite(const char* konto, const char* betrag, const QString& opText)
    {
        dlg->EinRButton->setChecked(true);
        soll(QString::fromLatin1(konto));
        // Kind 5 is the payment of a resident's open items; the rows searched below are offered
        // for it.
        ASSERT_EQ(dlg->Eingabe().Art, 5);
        dlg->BTextCBox->setEditText(QStringLiteral("Zahlung"));
        for (int r = 0; r < dlg->OPListe->rowCount(); ++r)
            if (dlg->OPListe->item(r, 1)->text() == opText) {
                // The row is chosen before the amount is typed, so the typed figure is the last
                // word on what gets paid.
                EXPECT_TRUE(dlg->OPZeileWaehlen(r));
            }
        dlg->BetragNumberEdit->setText(QString::fromLatin1(betrag));
        dlg->BetragExit();
        dlg->OKBtnClick();
    }
    /// The postings written after `bnr`, newest first.
    static QList<int> neuNach(int bnr)
    {
        QList<int> l;
        // Rows with amount 0 are left out, since they move no money; the target rows of an
        // overpayment are of that sort. Posting numbers rise, so descending order means newest
        // first.
        db::Query q(mainConn(), QStringLiteral("SELECT BNR FROM BUCHUNG WHERE BNR > :BNR AND BETRAG <> 0 ORDER BY BNR DESC"));
        q.bind("BNR", bnr);
        for (q.exec(); q.next();)
            l << int(q.asInt(QStringLiteral("BNR")));
        return l;
    }
    static QList<int> bnrs(const DatasetTableModel& model)
    {
        // Keeps the order of the model's rows, so the result can be compared directly with
        // neuNach, order included.
        QList<int> l;
        for (int r = 0; r < model.rowCount(); ++r)
            l << int(db::toInt(model.value(r, QStringLiteral("BNR"))));
        return l;
    }
    void soll(const QString& text)
    {
        // In view 0 this is the only account field, whichever side the account ends up on: with
        // the income button checked, 8000 entered here is stored as "1 1200/1 8000", on the credit
        // side.
        dlg->KtoSMaskEdit->setText(text);
        dlg->KtoSMaskEditOnExit();
    }
    void haben(const QString& text)
    {
        // Needed in view 1 only; in view 0 the dialog supplies the bank as the other side.
        dlg->KtoHMaskEdit->setText(text);
        dlg->KtoHMaskEditExit();
    }
    void textUndBetrag(const char* text, const char* betrag)
    {
        // The text may contain umlauts and is read as UTF-8. The amount is given in German
        // notation such as "1.000,00" and is taken over when BetragExit runs.
        dlg->BTextCBox->setEditText(QString::fromUtf8(text));
        dlg->BetragNumberEdit->setText(QString::fromLatin1(betrag));
        dlg->BetragExit();
    }
    /// One more part through the editor; the driver sees the reused editor hidden in between.
    void neuerTeil()
    {
        dlg->SplitAddBitBtnClick();
        // qWait keeps the event loop running during the pause, which a plain sleep would not do.
        QTest::qWait(50);
    }
    // Numbers rise with each insert, so the maximum is the row written last. Where one save writes
    // a target posting and its payment, this is the payment.
    int letzte() { return int(num(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG"))); }
    static QString zeile(int bnr)
    {
        // Gives for example "1 4000/1 1200 120.00 B10 L0": debit house and account, credit house
        // and account, amount, voucher number, collecting bank. Without COALESCE a single null
        // would turn the whole concatenated string into null, so L0 also stands for a posting with
        // no bank.
        return text(QStringLiteral("SELECT ONRSOLL || ' ' || KSOLL || '/' || ONRHABEN || ' ' || KHABEN || ' ' || BETRAG || "
                                   "' B' || COALESCE(BELEGNR, 0) || ' L' || COALESCE(LASTBANK, 0) FROM BUCHUNG WHERE BNR = %1")
                        .arg(bnr));
    }

    std::unique_ptr<TBuchenDlg> dlg;
    std::unique_ptr<TU1_DM> u1;
};

// The three cases share one database and are not independent: each dialog picks up the voucher
// number the one before left behind, hence B10, B11 and B12. Reordering or removing a case changes
// the expected rows.
TEST_F(BuchenSpeichernTest, PlainPostingsInBothViews)
{
    struct Fall
    {
        const char* name;
        int ansicht;
        const char* soll;
        const char* haben;
        bool einnahme;
        QString erwartet;
    };
    const Fall faelle[] = {
        {"expense from the bank", 0, "4000", nullptr, false, QStringLiteral("1 4000/1 1200 120.00 B10 L0")},
        {"income into the bank", 0, "8000", nullptr, true, QStringLiteral("1 1200/1 8000 120.00 B11 L0")},
        {"double entry", 1, "4000", "1200", false, QStringLiteral("1 4000/1 1200 120.00 B12 L0")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        oeffnen(f.ansicht);
        if (f.einnahme)
            dlg->EinRButton->setChecked(true);
        soll(QString::fromLatin1(f.soll));
        // The single-entry cases carry a null here, because their credit side is not entered.
        if (f.haben)
            haben(QString::fromLatin1(f.haben));
        textUndBetrag("Rechnung", "120,00");
        dlg->OKBtnClick();
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(zeile(letzte()), f.erwartet);
        // value(0) gives 0 for an empty list, so a missing history entry fails the comparison
        // instead of reading out of range.
        EXPECT_EQ(dlg->Letzte().Haus.value(0), letzte());
        EXPECT_EQ(dlg->AktBuchModel->rowCount(), 1);
        // The voucher number rises, the accounts are cleared for the next posting.
        EXPECT_EQ(dlg->BelegNrNumberEdit->text().toInt(), dlg->Beleg().wert());
        EXPECT_TRUE(dlg->KtoSMaskEdit->text().isEmpty());
        // Kind 1 is the state with no account recognised, so the form is ready for the next
        // posting.
        EXPECT_EQ(dlg->Eingabe().Art, 1);
        dlg->accept();
    }
    EXPECT_BOOKS_RIGHT();
    // The column holds the next number to give out, not the last one used: 10, 11 and 12 are
    // taken, so 13 is stored.
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 13);
}

TEST_F(BuchenSpeichernTest, NewOpenItemsTakeTheirCollectingBank)
{
    // The owners collect through the second bank; the supplier's item takes the first asset account.
    exec(QStringLiteral("UPDATE OBJEKTE SET LEVBANKNR2 = 2 WHERE ONR = 1"));
    mainConn().commitRetaining();
    struct Fall
    {
        const char* name;
        const char* soll;
        const char* haben;
        int lastBank;
    };
    const Fall faelle[] = {
        {"resident", "B.001.00", "60000", 1},
        {"owner", "E.001.00", "60100", 2},
    };
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    mainConn().commitRetaining();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        oeffnen(1);
        // The answer is queued before the accounts are entered, so it is ready when the note comes
        // up.
        if (f.soll[0] == 'B' || f.soll[0] == 'E')
            messages->answer(mrYes); // the note on target postings entered by hand
        soll(QString::fromLatin1(f.soll));
        haben(QString::fromLatin1(f.haben));
        // Kind 7 is a new open item; it must be recognised from the two accounts alone, before a
        // text or an amount is there.
        ASSERT_EQ(dlg->Eingabe().Art, 7);
        textUndBetrag("Rechnung 4711", "80,00");
        // Drops the note already answered, so that only messages raised by the save remain.
        messages->clear();
        dlg->OKBtnClick();
        const int bnr = letzte();
        EXPECT_EQ(num(QStringLiteral("SELECT LASTBANK FROM BUCHUNG WHERE BNR = %1").arg(bnr)), f.lastBank);
        // A new open item is its own head: its OPNR equals its BNR, and payments refer to it by
        // that number.
        EXPECT_EQ(num(QStringLiteral("SELECT OPNR FROM BUCHUNG WHERE BNR = %1").arg(bnr)), bnr);
        dlg->accept();
    }
    EXPECT_BOOKS_RIGHT();

    // The ordering bank chosen for the transfer order wins; without the transfer-order dialog the
    // item is posted and the user told that no order was made.
    oeffnen(1);
    soll(QStringLiteral("4000"));
    haben(QStringLiteral("70001"));
    textUndBetrag("Rechnung 4712", "55,00");
    // isHidden is asked rather than isVisible because oeffnen does not show the dialog. Children
    // of a window that is not shown are never visible, while isHidden reports whether the widget
    // itself was hidden.
    ASSERT_FALSE(dlg->UeberweisungCheck->isHidden());
    // The bank numbers run parallel to the entries of the combo box, so the position of bank 2 in
    // the list is its index there.
    dlg->UebBankCBox->setCurrentIndex(dlg->BankNummern().indexOf(2));
    dlg->UeberweisungCheck->setChecked(true);
    messages->clear();
    dlg->OKBtnClick();
    // Bank 2 comes from the combo box choice, and it is stored although no transfer order is made.
    EXPECT_EQ(num(QStringLiteral("SELECT LASTBANK FROM BUCHUNG WHERE BNR = %1").arg(letzte())), 2);
    EXPECT_TRUE(messages->saw(QStringLiteral("Ohne Überweisung gebucht.")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(BuchenSpeichernTest, PaysAChosenItemAndRefusesWhatItCannotPay)
{
    const int einzeln = ziel(1, 100100, "500,00");
    // One item of 400,00 made of two parts, 300,00 and 100,00. It belongs to account 100200, which
    // the field takes as B.002.00; the single item on 100100 is B.001.00.
    const int geteilt = split(1, 100200, {"300,00", "100,00"});
    mainConn().commitRetaining();

    // Each attempt runs in a new dialog, so nothing typed in a refused attempt reaches the next
    // one. Messages are cleared just before saving, so the checks see only what the save reported.
    const auto bezahle = [&](const char* konto, const char* betrag, const char* opText) {
        oeffnen(0);
        dlg->EinRButton->setChecked(true);
        soll(QString::fromLatin1(konto));
        EXPECT_EQ(dlg->Eingabe().Art, 5);
        dlg->BTextCBox->setEditText(QStringLiteral("Zahlung"));
        // Stays -1 when no row has the text, which the check after the loop reports.
        int row = -1;
        for (int r = 0; r < dlg->OPListe->rowCount(); ++r)
            if (dlg->OPListe->item(r, 1)->text() == QString::fromUtf8(opText))
                row = r;
        EXPECT_GE(row, 0);
        EXPECT_TRUE(dlg->OPZeileWaehlen(row));
        dlg->BetragNumberEdit->setText(QString::fromLatin1(betrag));
        dlg->BetragExit();
        messages->clear();
        dlg->OKBtnClick();
    };

    // A split item must be paid exactly.
    bezahle("B.002.00", "450,00", "Miete");
    EXPECT_TRUE(messages->saw(QStringLiteral("Der Zahlungsbetrag ist ungleich dem OP-Betrag (OP Split)")));
    // 450,00 against an item of 400,00 must be refused before anything is written, so there is no
    // bank posting for this item.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE OPNR = %1 AND KSOLL = 1200").arg(geteilt)), 0);
    dlg->accept();

    bezahle("B.002.00", "400,00", "Miete");
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    const int zahlung = letzte();
    // The exact amount is spread over the payment kinds just as the item was split, and the item's
    // open amount falls to 0.00.
    EXPECT_EQ(buchzahl(zahlung), QStringList({QStringLiteral("60000:300.00"), QStringLiteral("60010:100.00")}));
    EXPECT_EQ(splitOp(geteilt), QStringLiteral("0.00"));
    EXPECT_EQ(dlg->Letzte().Haus.value(0), zahlung);
    dlg->accept();

    bezahle("B.001.00", "500,00", "Miete");
    EXPECT_EQ(op(einzeln), QStringLiteral("0.00"));
    // B11 shows that the refused attempt used up no voucher number: the payment of 400,00 took 10
    // and this one follows directly.
    EXPECT_EQ(zeile(letzte()), QStringLiteral("1 1200/1 100100 500.00 B11 L0"));
    EXPECT_BOOKS_RIGHT();
}

// There is no open item to pay here. The payment dialog asks how the 200,00 divide over the
// payment kinds, and the save writes a target posting and then the payment against it.
TEST_F(BuchenSpeichernTest, DirectPaymentsByPaymentKinds)
{
    struct Fall
    {
        const char* name;
        int knr;
        bool ueberzahlung;
        bool gn;
        QStringList teile;   ///< the new target posting's rows as "account:amount:open"
        QStringList buchzahl;
    };
    // A regular payment creates target rows of 150.00 and 50.00 that are settled at once, so
    // nothing stays open. An overpayment creates rows with amount 0.00 and open amounts of -150.00
    // and -50.00, a credit for later. The third case puts the full 200.00 on 60190 and records no
    // division by payment kind.
    const Fall faelle[] = {
        {"regular payment", 100100, false, false,
         {QStringLiteral("60000:150.00:0.00"), QStringLiteral("60010:50.00:0.00")},
         {QStringLiteral("60000:150.00"), QStringLiteral("60010:50.00")}},
        {"overpayment", 100200, true, false,
         {QStringLiteral("60000:0.00:-150.00"), QStringLiteral("60010:0.00:-50.00")},
         {QStringLiteral("60000:150.00"), QStringLiteral("60010:50.00")}},
        {"credit or back-payment", 200100, false, true, {QStringLiteral("60190:200.00:0.00")}, {}},
    };
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    mainConn().commitRetaining();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        oeffnen(0);
        dlg->EinRButton->setChecked(true);
        // Turns the number into the text form the account field expects.
        soll(KontoEingabe::NrZuText(f.knr));
        textUndBetrag("Eingang", "200,00");
        ModalDriver driver;
        driver.then<TManSollBDlg>([&](TManSollBDlg& d) {
            EXPECT_EQ(d.OkBtn->text(), QStringLiteral("&Buchen"));
            EXPECT_FALSE(d.GnCheck->isHidden());
            if (f.gn) {
                d.GnCheck->setChecked(true);
            } else {
                // Fields 1 and 2 are the kinds 60000 and 60010, as the expected rows show.
                // Together they make up the 200,00 of the payment.
                d.BetragEdit[1]->setText(QStringLiteral("150,00"));
                d.BetragEdit[2]->setText(QStringLiteral("50,00"));
                (f.ueberzahlung ? d.UeberzahlungRadio : d.RegulaerRadio)->setChecked(true);
            }
            d.OkClick();
        });
        messages->clear();
        dlg->OKBtnClick();
        // No dialog other than the queued one may appear during the save.
        EXPECT_TRUE(driver.unexpected().isEmpty());
        EXPECT_EQ(driver.pending(), 0);
        const int zahlung = letzte();
        const int op = int(num(QStringLiteral("SELECT OPNR FROM BUCHUNG WHERE BNR = %1").arg(zahlung)));
        // The payment carries the same OPNR as the target rows, so it is excluded by its own
        // number and only the target rows remain.
        EXPECT_EQ(column(QStringLiteral("SELECT KHABEN || ':' || BETRAG || ':' || OPBETRAG FROM BUCHUNG WHERE OPNR = %1 AND BNR <> %2 "
                                        "ORDER BY KHABEN")
                             .arg(op)
                             .arg(zahlung)),
                  f.teile);
        EXPECT_EQ(buchzahl(zahlung), f.buchzahl);
        // Only the first four parts separated by blanks are compared, up to the amount; voucher
        // number and bank are cut off.
        EXPECT_EQ(zeile(zahlung).section(u' ', 0, 3), QStringLiteral("1 1200/1 %1 200.00").arg(f.knr));
        EXPECT_EQ(dlg->Letzte().Haus.value(0), zahlung);
        dlg->accept();
    }
    EXPECT_BOOKS_RIGHT();
}

// The save writes a target posting first and the payment second. Making the second insert fail
// shows that the first is rolled back with it.
TEST_F(BuchenSpeichernTest, AFailedPaymentLeavesNoTargetPosting)
{
    exec(QStringLiteral("CREATE EXCEPTION TEST_ZAHLUNG 'Zahlung abgewiesen'"));
    // The exception is committed before the trigger that refers to it is created.
    mainConn().commitRetaining();
    // The condition matches only the payment, bank 1200 to account 100100, so the target posting
    // before it still goes through. A trigger rejecting every insert would not test the rollback.
    exec(QStringLiteral("CREATE TRIGGER TEST_KEINE_ZAHLUNG FOR BUCHUNG BEFORE INSERT AS BEGIN "
                        "IF (NEW.KHABEN = 100100 AND NEW.KSOLL = 1200) THEN EXCEPTION TEST_ZAHLUNG; END"));
    mainConn().commitRetaining();
    oeffnen(0);
    dlg->EinRButton->setChecked(true);
    soll(QStringLiteral("B.001.00"));
    textUndBetrag("Eingang", "200,00");
    {
        ModalDriver driver;
        driver.then<TManSollBDlg>([](TManSollBDlg& d) { d.OkClick(); });
        dlg->OKBtnClick();
    }
    // The trigger depends on the exception, so it has to be dropped first.
    exec(QStringLiteral("DROP TRIGGER TEST_KEINE_ZAHLUNG"));
    exec(QStringLiteral("DROP EXCEPTION TEST_ZAHLUNG"));
    mainConn().commitRetaining();
    EXPECT_TRUE(messages->saw(QStringLiteral("Zahlung abgewiesen")));
    // The test creates no postings of its own, so the whole table must be empty and no filter is
    // needed.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPLITBUCH")), 0);
    // The split mode is shared state in the data module; left on after a failure it would affect
    // the next posting.
    EXPECT_EQ(dm2().SplitModus, 0);
    // The entry stays for another try.
    EXPECT_EQ(dlg->KtoSMaskEdit->text(), QStringLiteral("B.001.00"));
    EXPECT_BOOKS_RIGHT();
}

/// The part editor filled as the user would: house, account, amount, voucher number.
void teil(TOnlSplitEdDlg& d, int onr, int knr, const char* name, double betrag, int beleg)
{
    // The entries begin with the house number padded to three digits, so house 2 is found by
    // "002". If no entry matches, the selection stays unchanged.
    for (int i = 0; i < d.HausCBox->count(); ++i)
        if (d.HausCBox->itemText(i).startsWith(QStringLiteral("%1").arg(onr, 3, 10, QLatin1Char('0'))))
            d.HausCBox->setCurrentIndex(i);
    d.SetKonto(knr, QString::fromUtf8(name));
    d.BetragEdit->SetValue(betrag);
    d.BelNrEdit->setValue(beleg);
    // Closes the editor when the part is accepted. A refused part leaves it open, so this function
    // can be called again on the same editor.
    d.SpeichernClick();
}

TEST_F(BuchenSpeichernTest, SplitOverTwoHousesWithVoucherNumbersAndShares)
{
    // House 2 books the shared bank on a ledger account of its own.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (2, 1201, 'Girokonto', 20, 1)"));
    exec(QStringLiteral("UPDATE OBJBANKEN SET KNR = 1201 WHERE ONR = 2"));
    exec(QStringLiteral("UPDATE KONTEN SET BANKNR = NULL, KKLASSE = 27 WHERE ONR = 2 AND KNR = 1200"));
    // With KOVARO_BILD set the dialog is saved as a picture before "&Buchen", with a posting in the history.
    const bool bild = qEnvironmentVariableIsSet("KOVARO_BILD");
    if (bild) {
        // Needed only for the picture, so that amounts in the history are shown formatted.
        dm2().SetMoneyDisplayFormats();
        LetzteBuchungen::Speichern(1, {post(1, 4000, 1, 1200, 20, "75,00")});
    }
    mainConn().commitRetaining();
    oeffnen(0);
    dlg->show();
    soll(QStringLiteral("4000"));
    textUndBetrag("Hausmeister und Garten", "300,00");
    // The shares are entered for the account in the field.
    {
        // The block limits this driver to the one dialog; the drivers for the part editor are set
        // up separately below.
        ModalDriver driver;
        driver.then<THDBetragEditDlg>([](THDBetragEditDlg& d) {
            EXPECT_TRUE(d.KontoText.startsWith(QStringLiteral("4000")));
            // The index of the field is stored as ART: these entries become the HDBUCH row "3
            // 60.00 100.00 10.00", which is share, total and material.
            d.BetragEdit[3]->SetValue(60);
            d.TextCBox[3]->setEditText(QStringLiteral("Treppenhausreinigung"));
            d.Betrag3GesEdit->SetValue(100);
            d.Betrag3MaterialEdit->SetValue(10);
            d.OKClick();
        });
        dlg->HDBitBtnClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    ASSERT_TRUE(dlg->HDEingegeben());
    ASSERT_FALSE(dlg->SplitCheck->isHidden());
    dlg->SplitCheck->setChecked(true);
    // setChecked emits no clicked signal, so the click handler is called by hand.
    dlg->SplitCheckBoxClick();
    // While parts are collected the total is locked, since the parts have to add up to it.
    EXPECT_FALSE(dlg->BetragNumberEdit->isEnabled());
    {
        ModalDriver driver;
        // The queued steps are used up in order, one for each call of neuerTeil. 100 + 50 + 150
        // gives the 300,00 entered above, so nothing is left to add.
        driver.then<TOnlSplitEdDlg>([](TOnlSplitEdDlg& d) { teil(d, 1, 4000, "Hausmeister", 100, 10); });
        driver.then<TOnlSplitEdDlg>([](TOnlSplitEdDlg& d) { teil(d, 1, 4200, "Gartenpflege", 50, 10); });
        driver.then<TOnlSplitEdDlg>([](TOnlSplitEdDlg& d) { teil(d, 2, 4000, "Hausmeister", 150, 20); });
        for (int i = 0; i < 3; ++i)
            neuerTeil();
        EXPECT_EQ(driver.pending(), 0);
    }
    ASSERT_EQ(dlg->SplitGrid->rowCount(), 3);
    EXPECT_EQ(dlg->SplitGrid->item(2, 0)->text(), QStringLiteral("002"));
    EXPECT_EQ(dlg->SplitSummeLabel->text(), QStringLiteral("Summe: 300,00 € Noch hinzufügen: 0,00 €"));
    if (bild)
        dlg->grab().save(qEnvironmentVariable("KOVARO_BILD"));
    messages->clear();
    dlg->OKBtnClick();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();

    // All parts carry the text of the entry and not the account names from the editor, so the text
    // finds them. Ordering by BNR gives the order in which they were entered.
    const QStringList teile = column(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE KHABEN IN (1200, 1201) AND TEXT = 'Hausmeister und "
                                                    "Garten' ORDER BY BNR"));
    ASSERT_EQ(teile.size(), 3);
    EXPECT_EQ(zeile(teile[0].toInt()), QStringLiteral("1 4000/1 1200 100.00 B10 L0"));
    EXPECT_EQ(zeile(teile[1].toInt()), QStringLiteral("1 4200/1 1200 50.00 B10 L0"));
    // The bank is the same; house 2 books it on its own ledger account.
    EXPECT_EQ(zeile(teile[2].toInt()), QStringLiteral("2 4000/2 1201 150.00 B20 L0"));
    EXPECT_EQ(num(QStringLiteral("SELECT BANKNRHABEN FROM BUCHUNG WHERE BNR = %1").arg(teile[2])), 1);
    // House 1 moved on past its last part's voucher when the parts went to house 2.
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 11);
    // The shares go to the first part on the account they were entered for.
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || ART || ' ' || BETRAG || ' ' || BETRAG_GES || ' ' || BETRAG_MATERIAL "
                                    "|| ' ' || TEXT FROM HDBUCH")),
              QStringList{teile[0] + QStringLiteral(" 3 60.00 100.00 10.00 Treppenhausreinigung")});
    EXPECT_EQ(dlg->SplitGrid->rowCount(), 0);
    EXPECT_FALSE(dlg->SplitCheck->isChecked());
    EXPECT_TRUE(dlg->BetragNumberEdit->isEnabled());
    EXPECT_FALSE(dlg->HDEingegeben());
    EXPECT_EQ(dm2().SplitModus, 0);
    // The history has the newest posting first, so the parts appear in reverse order.
    EXPECT_EQ(dlg->Letzte().Alle.mid(0, 3), QList<int>({teile[2].toInt(), teile[1].toInt(), teile[0].toInt()}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(BuchenSpeichernTest, SharesOfAPostingAreReplaced)
{
    const int bnr = post(1, 4000, 1, 1200, 20, "100,00");
    HDAnteile a;
    // The values are amount, text, total and material. Row 1 has only an amount, row 4 all of
    // them, so both shapes pass through writing and reading.
    a.Zeile[1] = {m("30,00"), QStringLiteral("Minijob"), m("0"), m("0")};
    a.Zeile[4] = {m("20,00"), QStringLiteral("Maler"), m("50,00"), m("5,00")};
    WriteHDBuch(mainConn(), bnr, a);
    const HDAnteile gelesen = LeseHDAnteile(mainConn(), bnr);
    EXPECT_EQ(gelesen.Zeile[1].Text, QStringLiteral("Minijob"));
    EXPECT_EQ(gelesen.Zeile[4].Gesamt, m("50,00"));
    EXPECT_EQ(gelesen.Zeile[4].Material, m("5,00"));
    // All four amounts 0: no row, and the old ones are gone.
    WriteHDBuch(mainConn(), bnr, HDAnteile{});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH")), 0);
}

TEST_F(BuchenSpeichernTest, ASecondPartOnAPaymentKindIsRefused)
{
    oeffnen(1);
    messages->answer(mrYes);
    soll(QStringLiteral("B.001.00"));
    haben(QStringLiteral("60000"));
    textUndBetrag("Miete März", "400,00");
    ASSERT_FALSE(dlg->SplitCheck->isHidden());
    dlg->SplitCheck->setChecked(true);
    dlg->SplitCheckBoxClick();
    ModalDriver driver;
    // Voucher number 0 is given for each part here; the two parts belong to one open item.
    driver.then<TOnlSplitEdDlg>([](TOnlSplitEdDlg& d) { teil(d, 1, 60000, "Miete", 300, 0); });
    // The editor stays open on the refused part; the user picks another payment kind.
    driver.then<TOnlSplitEdDlg>([&](TOnlSplitEdDlg& d) {
        teil(d, 1, 60000, "Miete", 100, 0);
        EXPECT_TRUE(d.isVisible());
        // Compares the whole list, so the refusal must appear exactly once and nothing else with
        // it.
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Diese Zahlungsart ist im Split bereits vorhanden.")});
        teil(d, 1, 60010, "Betriebskosten", 100, 0);
    });
    // Must come before the first part is entered, as the second step compares the complete message
    // list.
    messages->clear();
    neuerTeil();
    neuerTeil();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty());
    // Three parts were submitted and one refused, so two are kept: 300 and 100, which make the
    // 400,00 of the entry.
    ASSERT_EQ(dlg->SplitTeile().size(), 2);
    messages->clear();
    dlg->OKBtnClick();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    // The lowest number is the head of the split item, since the table was empty before the save.
    const int op = int(num(QStringLiteral("SELECT MIN(BNR) FROM BUCHUNG")));
    EXPECT_EQ(teile(op), QStringList({QStringLiteral("60000:300.00"), QStringLiteral("60010:100.00")}));
    EXPECT_EQ(splitOp(op), QStringLiteral("400.00"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(BuchenSpeichernTest, TheReservesQuestionAnsweredBothWays)
{
    // Opens a new dialog for each answer, so an entry left over from "Nein" does not affect the
    // next round. It clears the messages last; the answer is queued by the caller afterwards.
    const auto eingeben = [&] {
        oeffnen(1);
        soll(QStringLiteral("840"));
        haben(QStringLiteral("1200"));
        textUndBetrag("Zuführung", "1.000,00");
        messages->clear();
    };
    const QString hinweis = QStringLiteral("werden Rücklagekonten im Assistenten für Rücklagen gebucht/umgebucht");

    // "Nein": the hint, nothing is posted, the entry stays.
    eingeben();
    messages->answer(mrNo);
    dlg->OKBtnClick();
    EXPECT_TRUE(messages->saw(hinweis));
    EXPECT_EQ(dlg->KtoSMaskEdit->text(), QStringLiteral("840"));
    dlg->accept();

    // "Ja" with the wizard: it writes; its posting joins the history and its voucher number counts on.
    eingeben();
    // Starts at a value no account has, so the later comparison also fails if the wizard is never
    // called.
    int vorgabeKnr = -1;
    dlg->RuecklagenAssistent = [&](TBuchenDlg&, const RuecklagenVorgabe& v) -> std::optional<RuecklagenErgebnis> {
        vorgabeKnr = v.Knr;
        EXPECT_EQ(v.Vorwahl, RuecklagenVorgabe::Seite::Keine);
        return RuecklagenErgebnis{33, post(1, 840, 27, 1200, 20, "1000,00"), QStringLiteral("Zuführung"), 840};
    };
    messages->answer(mrYes);
    dlg->OKBtnClick();
    EXPECT_FALSE(messages->saw(hinweis));
    EXPECT_EQ(vorgabeKnr, 840);
    EXPECT_EQ(dlg->Beleg().wert(), 34);
    EXPECT_EQ(dlg->Letzte().Haus.value(0), letzte());
    EXPECT_TRUE(dlg->KtoSMaskEdit->text().isEmpty());
    dlg->accept();

    // "Ja" when the wizard posts nothing: the hint again.
    eingeben();
    // The wizard was assigned to the previous dialog object; this new one gets none from the test,
    // so "Ja" leads to the hint.
    messages->answer(mrYes);
    dlg->OKBtnClick();
    EXPECT_TRUE(messages->saw(hinweis));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 1);
}

TEST_F(BuchenSpeichernTest, TheHistoryKeepsTheNewestTwenty)
{
    // Filled from the front, so alte[0] is the newest posting and alte[19] the oldest, the order
    // in which the history is kept.
    QList<int> alte;
    for (int i = 0; i < 20; ++i)
        alte.prepend(post(1, 4000, 1, 1200, 20, "1,00"));
    mainConn().commitRetaining();
    LetzteBuchungen::Speichern(1, alte);
    // Number 0 stands for the list over all houses, which is kept beside the list of house 1.
    LetzteBuchungen::Speichern(0, alte);
    oeffnen(0);
    dlg->show();
    EXPECT_EQ(dlg->AktBuchModel->rowCount(), 20);
    EXPECT_EQ(dlg->AktBuchModel->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Konto"));
    soll(QStringLiteral("4000"));
    textUndBetrag("Die einundzwanzigste", "2,00");
    dlg->OKBtnClick();
    const int neu = letzte();
    ASSERT_EQ(dlg->AktBuchModel->rowCount(), 20);
    EXPECT_EQ(db::toInt(dlg->AktBuchModel->value(0, QStringLiteral("BNR"))), neu);
    // The new posting takes row 0 and pushes alte[0] to alte[18] down to rows 1 to 19; alte[19]
    // drops out.
    EXPECT_EQ(db::toInt(dlg->AktBuchModel->value(19, QStringLiteral("BNR"))), alte[18]);
    // The other page's filter button follows; the double view relabels the columns.
    dlg->AlleHausSpeedButton->click();
    EXPECT_TRUE(dlg->AlleHaus2SpeedButton->isChecked());
    EXPECT_FALSE(Letzte20EinHaus);
    dlg->SetAnsicht(1);
    EXPECT_EQ(dlg->AktBuchModel->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Konto (S)"));
    EXPECT_EQ(dlg->AktBuchModel->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Konto (H)"));
    dlg->accept();

    IniFile ini(iniPath(ini::Letzte20Ini));
    // The section is the house number and the key the position, counted from 1. So key 20 holds
    // what row 19 of the table shows.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("1"), QStringLiteral("1"), -1), neu);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("1"), QStringLiteral("20"), -1), alte[18]);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("0"), QStringLiteral("1"), -1), neu);
}

TEST_F(BuchenSpeichernTest, ChangeAndDeleteFromTheHistory)
{
    // A collective direct debit shows as one "SLE" row and opens its viewer.
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, ONR, BANKNR, DATUM, TEXT, BELEGNR, BETRAG) "
                        "VALUES (900, 1, 1, '2024-03-01', 'Lastschrift März', 7, 500)"));
    const int teilDesSammlers = post(1, 1200, 20, 100100, 60, "500,00");
    // LBNR ties the posting to the collective entry 900. Through it the history shows the
    // collective row instead of the single posting.
    exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 900 WHERE BNR = %1").arg(teilDesSammlers));
    const int einfach = post(1, 4000, 1, 1200, 20, "80,00");
    mainConn().commitRetaining();
    // Stored before the dialog opens, which reads the history while it is being prepared.
    LetzteBuchungen::Speichern(1, {teilDesSammlers, einfach});
    oeffnen(0);
    dlg->show();
    ASSERT_EQ(dlg->AktBuchModel->rowCount(), 2);
    EXPECT_EQ(db::toString(dlg->AktBuchModel->value(0, QStringLiteral("BEMERKUNG"))).trimmed(), QStringLiteral("SLE"));
    {
        ModalDriver driver;
        bool gezeigt = false;
        driver.then<TSLEVZeigForm>([&](TSLEVZeigForm& f) {
            gezeigt = f.Lbnr == 900;
            f.AbbruchBtn->click();
        });
        // Both commands act on the current row of the grid, so the row is selected before each
        // call.
        dlg->AktBuchDBGrid->setCurrentIndex(dlg->AktBuchModel->index(0, 1));
        dlg->BuchungAendernClick();
        EXPECT_TRUE(gezeigt);
    }
    // Viewing a collective debit is no change, so no action is handed to the caller and the dialog
    // stays open.
    EXPECT_EQ(BuchenAktion, 0);
    EXPECT_TRUE(dlg->isVisible());

    // Any other row closes the dialog for the caller's change mode.
    dlg->AktBuchDBGrid->setCurrentIndex(dlg->AktBuchModel->index(1, 1));
    dlg->BuchungAendernClick();
    EXPECT_EQ(BuchenAktion, BuchenAktionAendern);
    // The dialog does not make the change itself; it leaves the action and the posting number
    // behind for its caller.
    EXPECT_EQ(dlg->AenderungsBnr, einfach);
    EXPECT_FALSE(dlg->isVisible());
    // SetUp does not reset this global, so the test has to do it.
    BuchenAktion = 0;

    // Deleting asks first; the row leaves the history.
    dlg->show();
    dlg->AktBuchDBGrid->setCurrentIndex(dlg->AktBuchModel->index(1, 1));
    messages->answer(mrYes);
    dlg->BuchungLoeschenClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BNR = %1").arg(einfach)), 0);
    EXPECT_EQ(dlg->AktBuchModel->rowCount(), 1);
    dlg->accept();
}

// Three payments of open items (two on the open-item page, one from the entry page) and a free
// posting: the dialog's history shows all four, and so does the bookkeeping page's period
// "Letzten 20 Buchungen" in both views, also after a restart.
TEST_F(BuchenSpeichernTest, PaymentsAndAFreePostingReachBothListsOfTheLastPostings)
{
    ziel(1, 100100, "100,00", "A Miete");
    ziel(1, 100200, "50,00", "B Miete");
    ziel(1, 100100, "30,00", "C Nebenkosten");
    mainConn().commitRetaining();
    // Taken after the three open items are created, so neuNach later finds only what the dialog
    // wrote.
    const int vorher = letzte();

    oeffnenOP();
    zahleAufOPSeite(QStringLiteral("A Miete"));
    zahleAufOPSeite(QStringLiteral("B Miete"));
    EXPECT_EQ(dlg->AktBuchModel->rowCount(), 2) << "the payments of the open-item page are in the history";
    dlg->TabClick(0);
    zahleAufEingabeSeite("B.001.00", "30,00", QStringLiteral("C Nebenkosten"));
    soll(QStringLiteral("4000"));
    textUndBetrag("Rechnung", "20,00");
    dlg->OKBtnClick();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    const QList<int> neu = neuNach(vorher);
    // Three payments and the free posting; the target postings made by ziel are older than vorher.
    ASSERT_EQ(neu.size(), 4);
    EXPECT_EQ(bnrs(*dlg->AktBuchModel), neu);
    dlg->accept();

    for (const bool neustart : {false, true}) {
        SCOPED_TRACE(neustart ? "after a restart" : "after closing the dialog");
        // Emptying the copy in memory imitates a restart: the list can then come only from what
        // was stored on disk.
        if (neustart)
            Vars->Letzte20.fill(-1);
        for (const int ansicht : {0, 1}) {
            TBuchungsListe liste(true, QStringLiteral("TestGrid"));
            // A fixed day replaces the real date, so the result does not depend on when the test
            // runs.
            liste.heute = [] { return kHeute; };
            liste.Neuladen({ansicht, 0, true}, 1);
            EXPECT_EQ(liste.zeilen(), 4) << "view " << ansicht;
        }
    }
    EXPECT_BOOKS_RIGHT();
}

// The voucher number runs on over payments and free postings, whichever page they are entered on.
TEST_F(BuchenSpeichernTest, AVoucherNumberIsNotProposedTwice)
{
    // Starts the count at 1, so the expected voucher numbers are simply the order of the postings.
    exec(QStringLiteral("UPDATE OBJEKTE SET BELNR = 1 WHERE ONR = 1"));
    ziel(1, 100100, "100,00", "A Miete");
    ziel(1, 100200, "50,00", "B Miete");
    ziel(1, 100100, "30,00", "C Nebenkosten");
    mainConn().commitRetaining();
    const auto belegDer = [](int bnr) { return int(num(QStringLiteral("SELECT BELEGNR FROM BUCHUNG WHERE BNR = %1").arg(bnr))); };

    // Two payments on the open-item page, then a free posting on the entry page.
    oeffnenOP();
    zahleAufOPSeite(QStringLiteral("A Miete"));
    EXPECT_EQ(belegDer(letzte()), 1);
    zahleAufOPSeite(QStringLiteral("B Miete"));
    EXPECT_EQ(belegDer(letzte()), 2);
    dlg->TabClick(0);
    EXPECT_EQ(dlg->BelegNrNumberEdit->text(), QStringLiteral("3"));
    // Leaving the field with the proposed number unchanged must not count as a new number: the
    // posting below still gets 3.
    dlg->BelegNrExit(); // the user tabs through the field
    soll(QStringLiteral("4000"));
    textUndBetrag("Rechnung", "20,00");
    dlg->OKBtnClick();
    EXPECT_EQ(belegDer(letzte()), 3);

    // A payment from the entry page after a free posting counts on from the dialog's number.
    zahleAufEingabeSeite("B.001.00", "30,00", QStringLiteral("C Nebenkosten"));
    EXPECT_EQ(belegDer(letzte()), 4);
    EXPECT_EQ(dlg->BelegNrNumberEdit->text(), QStringLiteral("5"));
    dlg->accept();
    // After vouchers 1 to 4 the next free number is stored when the dialog is accepted.
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 5);
}

// The VAT choice offers each rate that is set once; the places of the unused rates (0) stay out.
TEST_F(BuchenSpeichernTest, TheVatChoiceOffersEachRateOnce)
{
    // The rates are global, so the old ones are kept and put back at the end. An ASSERT in this
    // body would return early and skip that, leaving the test rates to later tests.
    const std::array<double, 9> vorher = Vars->MwstSatz;
    Vars->MwstSatz = {0, 0, 0.19, 0.07, 0, 0, 0, 0, 0};
    oeffnen(0);
    QStringList angeboten;
    const auto* liste = qobject_cast<QListView*>(dlg->BMwstCBox->view());
    // Unused places stay in the combo box as hidden rows of its list, so count() includes them and
    // only the view tells which are offered.
    for (int i = 0; i < dlg->BMwstCBox->count(); ++i)
        if (!liste->isRowHidden(i))
            angeboten << dlg->BMwstCBox->itemText(i);
    EXPECT_EQ(angeboten, QStringList({QStringLiteral("0,00"), QStringLiteral("19,00"), QStringLiteral("7,00")}));
    // Each item keeps its rate's place: the 7 % rate is the third.
    dlg->BMwstCBox->setCurrentIndex(2);
    // The combo box starts at place 1 of the rates: index 2 plus 1 is place 3, which holds 0.07.
    // Removing the unused entries instead of hiding them would shift these places.
    EXPECT_DOUBLE_EQ(Vars->MwstSatz[size_t(dlg->BMwstCBox->currentIndex() + 1)], 0.07);
    dlg->accept();
    Vars->MwstSatz = vorher;
}

} // namespace
} // namespace kovaro::test
