// Returned direct debits: the fee expense, the fee as a fixed amount or in the new target posting,
// the negative target posting paid out of the bank at once and the new target posting, checked
// against the store, the stored balances and the open amounts.

#include "payment_fixture.h"

#include "support/modal_driver.h"

#include "bookkeeping/ruecklast.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/rueck_last_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Posts returned direct debits for house 1 and compares the resulting rows with expected text.
// Some tests build a request with vorgabe and hand it to BucheRuecklastschrift, while the dialog
// test takes a filled-in TRueckLastDlg from dialog() and clicks through it. SetUp commits the fee
// account both ways depend on, and the small query helpers read back the target postings, the
// account's fee share and the house total. The posting tests finish with the check of the books,
// so a posting that looks right but leaves a stored balance wrong still fails.
class RuecklastTest : public PaymentTest
{
protected:
    // The base fixture has to run first, because the rows added here belong to house 1, which it
    // creates.
    void SetUp() override
    {
        PaymentTest::SetUp();
        // The fee account of both sides, on allocation key 5.
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KUSCHLNR1) VALUES (1, 4200, 'Rücklastschriftgebühren', 1, 5)"));
        // The two columns serve the two sides: accounts like 100100 find their fee account through
        // BKTORUECKLAS, accounts like 200100 through EKTORUECKLAS. Both point to 4200 here.
        exec(QStringLiteral("UPDATE OBJEKTE SET BKTORUECKLAS = 4200, EKTORUECKLAS = 4200 WHERE ONR = 1"));
        // Committed so that the fee account outlives a later rollback. The dialog test needs this,
        // as it posts again after a failed attempt has been undone.
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        // Open work goes first, since a transaction still holding BUCHUNG could block the DROP
        // statements below.
        mainConn().rollback();
        // Cached prepared statements may keep the table in use, which can also make the database
        // refuse the schema change.
        mainConn().clearStatementCache();
        // The trigger raises the exception and so depends on it; dropped in the other order, the
        // exception would be refused while the trigger still exists.
        for (const char* ddl : {"DROP TRIGGER KOVARO_TEST_RLFEHLER", "DROP EXCEPTION KOVARO_TEST_FEHLER"}) {
            try {
                exec(QString::fromLatin1(ddl));
                // A commit per statement keeps a successful drop even when the other one fails.
                mainConn().commit();
            } catch (const std::exception&) {
                // Failing is the normal case, because just one test creates these objects. The
                // rollback leaves the connection usable for the next statement and for the base
                // TearDown.
                mainConn().rollback();
            }
        }
        PaymentTest::TearDown();
    }

    /// The dialog as the posting dialog opens it, with the resident chosen and 400 + 100 returned.
    std::unique_ptr<TRueckLastDlg> dialog()
    {
        auto d = std::make_unique<TRueckLastDlg>();
        d->Haus = 1;
        d->HausText = QStringLiteral("001 Haus 1, Hauptstraße 1");
        d->BankNr = 1;
        d->BankKnr = 1200;
        d->BankText = QStringLiteral("Giro");
        d->Datum = kHeute;
        // House, bank and date are set before this call so that the preparation can work with
        // them.
        d->Vorbereiten();
        d->SetKonto(100100, QStringLiteral("B.001.00 Mustermann"));
        // Set after the account, so this fixed text stands whatever the account choice may have
        // put into the field. The error trigger in the dialog test matches on it.
        d->TextEdit->setText(QStringLiteral("Miete 03.24 Mustermann"));
        d->GebuehrEdit->SetValue(3);
        // The handler must be queued before FrageClick, which opens the amount dialog modally and
        // does not return until that dialog is closed.
        ModalDriver driver;
        driver.then<TManSollBDlg>([](TManSollBDlg& m) {
            // Slots 1 and 2 get 400 and 100. With the fee of 3 set above, the dialog's total
            // becomes 503.
            m.BetragEdit[1]->setText(QStringLiteral("400"));
            m.BetragEdit[2]->setText(QStringLiteral("100"));
            m.OkClick();
        });
        d->FrageClick();
        return d;
    }

    // Builds a request without the dialog. Amounts are passed as text and converted by m(); the
    // shares fill the slots in the order given, so {"400", "100"} becomes Slots[1] = 400 and
    // Slots[2] = 100.
    Ruecklastschrift vorgabe(int knr, const char* gebuehr, std::initializer_list<const char*> anteile)
    {
        Ruecklastschrift r;
        r.Onr = 1;
        r.BankNr = 1;
        r.BankKnr = 1200;
        r.Knr = knr;
        r.KontoLabel = QStringLiteral("%1 Mustermann").arg(knr);
        // Dereferenced without a check, so the house must have a fee account for this side when
        // vorgabe is called. The account's allocation key is read here too, so a test that changes
        // the key must do so beforehand.
        r.Gebuehrenkonto = *LeseGebuehrenKonto(mainConn(), 1, knr);
        r.Gebuehr = m(gebuehr);
        r.Festbetrag = true;
        // Slots are counted from 1, like the amount fields of the dialog; index 0 keeps its
        // default.
        int n = 1;
        for (const char* s : anteile)
            r.Slots[size_t(n++)] = m(s);
        r.SollDatum = r.GebuehrDatum = kHeute;
        r.Text = QStringLiteral("Miete 03.24 Mustermann");
        r.BelegNr = 17;
        return r;
    }

    /// The target postings of the account as "text: amount/open" in the order written.
    static QStringList sollstellungen(int knr)
    {
        // The open amount marks a target posting; rows where it is NULL stay out of the list.
        // Sorting by BNR gives the order of writing, which the expected lists rely on.
        return column(QStringLiteral("SELECT TEXT || ': ' || KHABEN || ' ' || BETRAG || '/' || OPBETRAG FROM BUCHUNG "
                                     "WHERE KSOLL = %1 AND OPBETRAG IS NOT NULL ORDER BY BNR")
                          .arg(knr));
    }
    // S5 is the account's share on key 5, the key SetUp gives the fee account.
    static QString anteil(int knr) { return text(QStringLiteral("SELECT S5 FROM ANTEILE WHERE ONR = 1 AND KNR = %1").arg(knr)); }
    // The house total of the same key. It has to move together with the share in ANTEILE.
    static QString hausAnteil() { return text(QStringLiteral("SELECT GA5 FROM OBJEKTE WHERE ONR = 1")); }
};

TEST_F(RuecklastTest, FeeChargedAsFixedAmountAndInTheNewTargetPosting)
{
    const Ruecklastschrift r = vorgabe(100100, "3", {"400", "100"});
    const RuecklastErgebnis e = BucheRuecklastschrift(*ctx, r);

    // The fee is an expense paid out of the bank: 4200 against 1200, with the voucher number 17
    // from the request.
    EXPECT_EQ(text(QStringLiteral("SELECT KSOLL || '/' || KHABEN || ' ' || BETRAG || ' ' || BANKNRHABEN || ' ' || BELEGNR || ' ' || TEXT "
                                  "FROM BUCHUNG WHERE BNR = %1")
                       .arg(e.GebuehrBnr)),
              QStringLiteral("4200/1200 3.00 1 17 Rücklastschriftgebühr 100100 Mustermann"));
    // Charging the fixed amount raises the account's share and the house total by the same 3.
    EXPECT_EQ(anteil(100100), QStringLiteral("3.0000"));
    EXPECT_EQ(hausAnteil(), QStringLiteral("3.0000"));
    // The returned 400 and 100 appear as negative postings with nothing left open. The new ones
    // are fully open, and the fee is added to the second slot: 100 + 3 = 103.
    EXPECT_EQ(sollstellungen(100100),
              (QStringList{QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60000 -400.00/0.00"),
                           QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60010 -100.00/0.00"),
                           QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60000 400.00/400.00"),
                           QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60010 103.00/103.00")}));
    // The return went out of the bank: -500 on the bank's side.
    EXPECT_EQ(text(QStringLiteral("SELECT KSOLL || ' ' || BETRAG || ' ' || BANKNRSOLL FROM BUCHUNG WHERE BNR = %1").arg(e.ZahlungBnr)),
              QStringLiteral("1200 -500.00 1"));
    EXPECT_TRUE(e.Meldung.isEmpty());
    // The order of the lines matters as well as their wording. The new target posting is 400 + 100
    // + 3 = 503, whereas the return itself stays at 500.
    EXPECT_EQ(e.Bericht,
              (QStringList{QStringLiteral("Rücklastschriftgebühr 3,00 € auf Konto \"4200 Rücklastschriftgebühren\" als Ausgabe gebucht."),
                           QStringLiteral("Rücklastschriftgebühr 3,00 € als Festbetrag für \"100100 Mustermann\" belastet"),
                           QStringLiteral("Rücklastschrift -500,00 € für \"100100 Mustermann\" gebucht."),
                           QStringLiteral("Erneute Sollstellung über 503,00 €"),
                           QStringLiteral("für \"100100 Mustermann\" durchgeführt.")}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(RuecklastTest, SidesThatMayNotBeChargedGetASeparateFeeTargetPosting)
{
    Ruecklastschrift r = vorgabe(100100, "3", {"400", "100"});
    // With this setting the fee may not be charged through the key, so the share must stay at zero
    // and the resident pays through a target posting instead.
    r.Einstellungen.NichtBewUmlage = true;
    const RuecklastErgebnis e = BucheRuecklastschrift(*ctx, r);
    EXPECT_GT(e.GebuehrBnr, 0);
    EXPECT_EQ(anteil(100100), QStringLiteral("0.0000"));
    const QStringList soll = sollstellungen(100100);
    // Stops the test before the list is cut, so a missing posting shows up as a wrong count.
    ASSERT_EQ(soll.size(), 5);
    // The two negative postings at the front are skipped. The second slot keeps its 100, and the
    // fee stands alone on 60090 rather than being added to make 103.
    EXPECT_EQ(soll.mid(2), (QStringList{QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60000 400.00/400.00"),
                                        QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60010 100.00/100.00"),
                                        QStringLiteral("Gebühr Rücklastschrift Miete 03.24 Mustermann: 60090 3.00/3.00")}));
    EXPECT_TRUE(e.Bericht.contains(QStringLiteral("Sollstellung über Rücklastschriftgebühr 3,00 €")));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(RuecklastTest, WithoutFeeOnlyTheReturnAndTheNewTargetPosting)
{
    Ruecklastschrift r = vorgabe(100100, "0", {"400"});
    r.AutoSollstellen = false;
    r.Festbetrag = false;
    const RuecklastErgebnis e = BucheRuecklastschrift(*ctx, r);
    // -1 is the number reported when no fee expense was posted.
    EXPECT_EQ(e.GebuehrBnr, -1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE KSOLL = 4200")), 0);
    EXPECT_EQ(sollstellungen(100100), (QStringList{QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60000 -400.00/0.00"),
                                                   QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60000 400.00/400.00")}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(RuecklastTest, AHouseWithoutPrepaymentKindCannotTakeTheFee)
{
    // Removes the prepayment kinds of classes 11 and 12 from the house, which leaves the fee
    // without a kind to be posted under.
    exec(QStringLiteral("DELETE FROM VORAUSZ WHERE ONR = 1 AND KKLASSE IN (11, 12)"));
    const Ruecklastschrift r = vorgabe(100100, "3", {"400"});
    const RuecklastErgebnis e = BucheRuecklastschrift(*ctx, r);
    EXPECT_EQ(e.Meldung, QStringLiteral("Sie haben keine Vorauszahlungsart vom Typ Betriebskosten definiert (siehe Haus-Daten-Zahlungen). "
                                        "Die Rücklastschriftgebühr kann deshalb nicht gebucht werden."));
    // The message concerns the fee alone: the 400 are still demanded again, without the 3 added.
    EXPECT_EQ(sollstellungen(100100).last(), QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60000 400.00/400.00"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(RuecklastTest, AFeeAccountWithoutAFixedAmountKeyWarnsInTheReport)
{
    // Both key values must end in the same warning. The second round posts on top of the first,
    // and the books are checked once after both.
    for (int schluessel : {0, 99}) {
        SCOPED_TRACE(schluessel);
        // Has to come before vorgabe, which copies the key into the request.
        exec(QStringLiteral("UPDATE KONTEN SET KUSCHLNR1 = %1 WHERE ONR = 1 AND KNR = 4200").arg(schluessel));
        const Ruecklastschrift r = vorgabe(100100, "3", {"400"});
        const RuecklastErgebnis e = BucheRuecklastschrift(*ctx, r);
        EXPECT_EQ(anteil(100100), QStringLiteral("0.0000"));
        // Guards the access to index 1 below.
        ASSERT_GE(e.Bericht.size(), 2);
        // The warning stands where the successful case reports the fixed amount, directly after
        // the line about the expense.
        EXPECT_EQ(e.Bericht[1], QStringLiteral("!! Rücklastschriftgebühr 3,00 € konnte nicht als Festbetrag für \"100100 Mustermann\" "
                                               "belastet werden. Bitte wählen Sie einen Umlageschlüssel für das Konto 4200 "
                                               "Rücklastschriftgebühren aus (Register Verwaltung -> Gruppe Haus -> Schalter Konten -> "
                                               "Konto bearbeiten -> Umlageschlüssel wählen!)."));
    }
    EXPECT_BOOKS_RIGHT();
}

TEST_F(RuecklastTest, OwnersAndArrearsTakeTheFeeInTheFirstSlotOrAsASecondPosting)
{
    // Kind 2 is a house with both residents and owners, so owner account 200100 can be used.
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    Ruecklastschrift eigentuemer = vorgabe(200100, "2,5", {"300"});
    BucheRuecklastschrift(*ctx, eigentuemer);
    // An owner's fee goes into the first slot: 300 + 2.50 = 302.50 in one posting.
    EXPECT_EQ(sollstellungen(200100).last(), QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60100 302.50/302.50"));

    // Arrears use no slots; their amount is passed in NachzahlungBetrag.
    Ruecklastschrift nachzahlung = vorgabe(100200, "3", {});
    nachzahlung.Nachzahlung = true;
    nachzahlung.NachzahlungBetrag = m("120");
    BucheRuecklastschrift(*ctx, nachzahlung);
    // The 120 are demanded again unchanged on 60090, and the fee of 3 follows as a posting of its
    // own on 60010.
    EXPECT_EQ(sollstellungen(100200),
              (QStringList{QStringLiteral("Rücklastschrift Miete 03.24 Mustermann: 60090 -120.00/0.00"),
                           QStringLiteral("Miete 03.24 Mustermann: 60090 120.00/120.00"),
                           QStringLiteral("RL-Gebühr Rücklastschrift Miete 03.24 Mustermann: 60010 3.00/3.00")}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(RuecklastTest, TheDialogChecksThenPostsAsOneUnitOfWork)
{
    {
        TRueckLastDlg leer;
        leer.Haus = 1;
        leer.Datum = kHeute;
        leer.Vorbereiten();
        // Without an account both buttons must stop with a message, each with its own wording.
        leer.FrageClick();
        leer.BuchenClick();
        EXPECT_EQ(messages->texts(),
                  (QStringList{QStringLiteral("Wählen Sie bitte zuerst das Konto des Bewohners/Eigentümers aus (Schalter \"K\" klicken)."),
                               QStringLiteral("Wählen Sie bitte das Konto des Bewohners/Eigentümers aus (Schalter \"K\").")}));
        messages->clear();
    }
    std::unique_ptr<TRueckLastDlg> d = dialog();
    EXPECT_EQ(d->GebKontoLabel->text(), QStringLiteral("4200 Rücklastschriftgebühren"));
    EXPECT_EQ(d->SummeLabel->text(), QStringLiteral("503,00 €"));
    // Charging is allowed and the fee is set automatically: the option is shown as a fixed text.
    EXPECT_FALSE(d->FestbetragLabel->isHidden());
    EXPECT_TRUE(d->FestbetragCheck->isHidden());
    // setChecked does not emit Qt's clicked signal, so the handler is called by hand after each
    // change.
    d->AutoSollCheck->setChecked(false);
    d->AutoSollClick();
    EXPECT_FALSE(d->FestbetragCheck->isHidden());
    d->AutoSollCheck->setChecked(true);
    d->AutoSollClick();

    // An error after the fee posting leaves nothing behind and reports no success.
    exec(QStringLiteral("CREATE EXCEPTION KOVARO_TEST_FEHLER 'Testfehler'"));
    // The text of the fee expense starts with "Rücklastschriftgebühr" and passes; the return
    // starts with "Rücklastschrift Miete" and fails. The error thus strikes when part of the work
    // is already written.
    exec(QStringLiteral("CREATE TRIGGER KOVARO_TEST_RLFEHLER FOR BUCHUNG BEFORE INSERT POSITION 99 AS "
                        "BEGIN IF (NEW.TEXT STARTING WITH 'Rücklastschrift Miete') THEN EXCEPTION KOVARO_TEST_FEHLER; END"));
    // Firebird makes schema changes effective at commit.
    mainConn().commit();
    d->BuchenClick();
    EXPECT_NE(d->result(), QDialog::Accepted);
    // Zero rows shows that the fee expense was undone along with the posting that failed.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 0);
    EXPECT_EQ(anteil(100100), QStringLiteral("0.0000"));
    EXPECT_EQ(hausAnteil(), QStringLiteral("0.0000"));
    EXPECT_FALSE(messages->saw(QStringLiteral("durchgeführt")));
    exec(QStringLiteral("DROP TRIGGER KOVARO_TEST_RLFEHLER"));
    mainConn().commit();

    messages->clear();
    // The same dialog posts again with its input kept, so a failed attempt must not spoil its
    // state.
    d->BuchenClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].endsWith(QStringLiteral("\n\nfür \"B.001.00 Mustermann\" durchgeführt.")));
    EXPECT_GT(d->ZahlungBnr, 0);
    EXPECT_EQ(anteil(100100), QStringLiteral("3.0000"));
    EXPECT_BOOKS_RIGHT();
}

// Renders the dialog for a look (run with --gtest_also_run_disabled_tests).
TEST_F(RuecklastTest, DISABLED_Screenshot)
{
    std::unique_ptr<TRueckLastDlg> d = dialog();
    d->resize(560, 470);
    d->show();
    // Saves to the folder named by KOVARO_SCREENSHOTS, or to the temporary folder when that is not
    // set.
    d->grab().save(qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath()) + QStringLiteral("/rueck_last_dlg.png"));
}

TEST_F(RuecklastTest, FeeAccountLookupAndProposedText)
{
    EXPECT_EQ(LeseGebuehrenKonto(mainConn(), 1, 100100)->Label, QStringLiteral("4200 Rücklastschriftgebühren"));
    EXPECT_EQ(LeseGebuehrenKonto(mainConn(), 1, 100100)->Uschl, 5);
    // Clears the owner side alone; the lookup must then return nothing for 200100.
    exec(QStringLiteral("UPDATE OBJEKTE SET EKTORUECKLAS = NULL WHERE ONR = 1"));
    EXPECT_FALSE(LeseGebuehrenKonto(mainConn(), 1, 200100));
    // House 2 was never given a fee account.
    EXPECT_FALSE(LeseGebuehrenKonto(mainConn(), 2, 100100));
    // The text takes month and year from the date and drops the unit code before the name: 5 March
    // 2024 gives "03.24". Resident accounts get "Miete", owner accounts "Hausgeld".
    EXPECT_EQ(RuecklastText(100100, QDate(2024, 3, 5), QStringLiteral("B.001.00 Mustermann, Max")),
              QStringLiteral("Miete 03.24 Mustermann, Max"));
    EXPECT_EQ(RuecklastText(200100, QDate(2024, 11, 5), QStringLiteral("E.001.00 Meier")), QStringLiteral("Hausgeld 11.24 Meier"));
}

} // namespace
} // namespace kovaro::test
