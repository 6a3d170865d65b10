// The posting dialog on the books' house 1: account entry in both views, the picker where a typed
// account is refused, swaps and refusals of the rules, the views' keys, voucher and statement
// numbers, date limits, house changes with split parts, and the online-banking prefill.
#include "books_fixture.h"
#include "support/modal_driver.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "bookkeeping/ui/buchen_befehle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The dialog commits voucher and statement numbers: the books are committed and removed again.
class BuchenDlgTest : public BooksTest
{
protected:
    // Adds what the dialog needs to the base books: a third house that shares no bank with the
    // others, known voucher and statement numbers, and the settings the dialog starts from. The
    // closing commit also covers the rows of the base fixture, which is why TearDown has to delete
    // them by hand.
    void SetUp() override
    {
        BooksTest::SetUp();
        // House 3 keeps its money with a bank of its own.
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (3, 0, 'Haus3', 'Volksbank')"));
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, LEVBANKNR, HEIZEXTERN, HEIZEINH, VERWNR) "
                            "VALUES (3, 'Haus 3', 'Hauptstraße 3', 0, 3, 'N', 'Liter', 1)"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (3, 1200, 'Girokonto', 20, 3)"));
        exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (3, 3, 1200)"));
        // Different start values per house and bank let a test tell from the number shown which
        // record it came from: 5 for house 1, 40 for house 2, statement 7 with sheet 3 for bank 1.
        exec(QStringLiteral("UPDATE OBJEKTE SET BELNR = 5 WHERE ONR = 1"));
        exec(QStringLiteral("UPDATE OBJEKTE SET BELNR = 40 WHERE ONR = 2"));
        exec(QStringLiteral("UPDATE BANKEN SET KAUSZUGNR = 7, KAUSZUGBLATT = 3 WHERE NR = 1"));
        IniFile ini(iniPath(ini::KovaIni));
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("KauszugNr"), true);
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Datum"), false);
        // View, banking mode and selected house live outside the dialog and would carry over from
        // the test before, so they are set before a dialog is built.
        BuchAnsicht = 0;
        BankingModus = false;
        Vars->Auswahl().Aendern({.objekt = 1});
        // The picker is a global raw pointer that this fixture owns; TearDown deletes it and sets
        // it back to null.
        KtoAuswDlg = new TKtoAuswDlg;
        mainConn().commit();
    }
    // The order matters: the dialog goes before the picker it can open, and the rollback drops
    // uncommitted work before the committed rows are deleted. The base fixture is torn down last,
    // because the deletes still run over its connection.
    void TearDown() override
    {
        dlg.reset();
        delete KtoAuswDlg;
        KtoAuswDlg = nullptr;
        BankingModus = false;
        mainConn().rollback();
        // Rows that refer to others go first: postings and their details, then the house's bank
        // links and the houses, with accounts and banks at the end. Rows of OBJEKTE with number 0
        // or below stay.
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG",
                                "DELETE FROM OBJBANKEN", "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER",
                                "DELETE FROM LIEFERAN", "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BooksTest::TearDown();
    }

    // Prepares the dialog without showing it. Tests therefore ask isVisibleTo(dlg), which tells
    // whether a widget would be visible if the dialog were; isVisible() would be false throughout.
    void oeffnen()
    {
        dlg = std::make_unique<TBuchenDlg>();
        dlg->BuchenVorbereiten();
    }

    // Setting the text from code moves no focus, so the exit handler that evaluates the entry is
    // called directly, as if the user had left the field.
    void tippeSoll(const QString& text)
    {
        dlg->KtoSMaskEdit->setText(text);
        dlg->KtoSMaskEditOnExit();
    }
    // The same for the credit side. Which side is typed last matters, since a refused pair clears
    // the one just entered.
    void tippeHaben(const QString& text)
    {
        dlg->KtoHMaskEdit->setText(text);
        dlg->KtoHMaskEditExit();
    }

    // Empty until a test opens the dialog; assigning a new one destroys the old.
    std::unique_ptr<TBuchenDlg> dlg;
};

// The cases run in turn on one dialog, so each also shows that the entry before it leaves nothing
// behind.
TEST_F(BuchenDlgTest, TypedAccountsInTheSimpleView)
{
    oeffnen();
    ASSERT_EQ(dlg->Ansicht(), 0);
    EXPECT_EQ(dlg->AktBank(), 1);
    struct Fall
    {
        const char* text;
        QString feld;
        bool ausgabe;
        int soll, haben;
    };
    // In the simple view one account is typed and the bank's ledger account 1200 fills the other
    // side. An expense puts the typed account in debit (4000 against 1200), an income puts it in
    // credit (1200 against 8000). A -1 in soll marks the entry that must open the picker and end
    // with no account on either side.
    const Fall faelle[] = {
        {"4000", QStringLiteral("4000"), true, 4000, 1200},
        {"40 0", QStringLiteral("4000"), true, 4000, 1200},       // a blank counts as a zero
        {"b.001.00", QStringLiteral("B.001.00"), false, 1200, 100100},
        {"E.001.00", QString(), false, -1, -1},                   // an owner in a rental house: the picker
        {"8000", QStringLiteral("8000"), false, 1200, 8000},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        bool picker = false;
        {
            // The driver answers the picker, which would otherwise block the test. It is told to
            // expect one just in the -1 case, so a picker in another case shows up in
            // unexpected().
            ModalDriver driver;
            if (f.soll < 0)
                driver.then<TKtoAuswDlg>([&](TKtoAuswDlg& p) {
                    picker = true;
                    p.reject();
                });
            tippeSoll(QString::fromLatin1(f.text));
            EXPECT_TRUE(driver.unexpected().isEmpty());
        }
        // Checked apart from the handler, because a picker that never opens would leave its lambda
        // unrun and raise no failure by itself.
        EXPECT_EQ(picker, f.soll < 0);
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dlg->KtoSMaskEdit->text(), f.feld);
        EXPECT_EQ(dlg->AusgRButton->isChecked(), f.ausgabe);
        EXPECT_EQ(dlg->Eingabe().Soll.Knr, f.soll);
        EXPECT_EQ(dlg->Eingabe().Haben.Knr, f.haben);
    }
    // The account's name and balance beside the field.
    tippeSoll(QStringLiteral("4000"));
    EXPECT_EQ(dlg->KtoSNameLabel->text(), QStringLiteral("Hausmeister"));
    // The currency sign comes from Vars->GeldSymbol, set by the base fixture.
    EXPECT_EQ(dlg->KtoSSaldoLabel->text(), QStringLiteral("0,00 €"));
}

// The steps build on each other in one dialog: a plain pair, a pair that gets swapped, a pair that
// is refused, then the way back to the simple view.
TEST_F(BuchenDlgTest, TypedAccountsInTheDoubleViewWithSwapsAndRefusals)
{
    oeffnen();
    QTest::keyClick(dlg.get(), Qt::Key_F6);
    ASSERT_EQ(dlg->Ansicht(), 1);
    EXPECT_EQ(dlg->KtoSLabel->text(), QStringLiteral("Konto (S):"));
    EXPECT_EQ(dlg->KtoSBtn->text(), QStringLiteral("&S"));
    // Here both accounts are typed, so the credit field takes the place of the bank list.
    EXPECT_TRUE(dlg->KtoHMaskEdit->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->BankCBox->isVisibleTo(dlg.get()));

    // The opening-balance account is taken with its balance up to the far future.
    post(1, 1200, 20, 98000, 30, "250,00");
    tippeSoll(QStringLiteral("4000"));
    tippeHaben(QStringLiteral("98000"));
    EXPECT_EQ(dlg->Eingabe().Haben.Knr, 98000);
    // Credited with 250.00: shown negative, in red.
    EXPECT_EQ(dlg->KtoHSaldoLabel->text(), KontoEingabe::SaldoText(98000, m("-250,00"), QStringLiteral("€")));
    EXPECT_TRUE(dlg->KtoHSaldoLabel->text().startsWith(QLatin1Char('-')));
    EXPECT_TRUE(dlg->KtoHSaldoLabel->styleSheet().contains(QLatin1String("red")));
    EXPECT_TRUE(messages->messages().isEmpty());

    // A supplier against a cost account is swapped with its message.
    tippeSoll(QStringLiteral("70001"));
    // The pair is judged once both sides are filled, so the swap comes with the second entry and
    // the supplier just typed in debit moves to credit.
    tippeHaben(QStringLiteral("4000"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Konto (S) und Konto (H) werden getauscht.")));
    EXPECT_EQ(dlg->Eingabe().Soll.Knr, 4000);
    EXPECT_EQ(dlg->Eingabe().Haben.Knr, 70001);
    EXPECT_EQ(dlg->KtoSMaskEdit->text(), QStringLiteral("4000"));
    EXPECT_EQ(dlg->KtoHMaskEdit->text(), QStringLiteral("70001"));
    // Costs against a supplier are a new open item, kind 7, the same kind the tests pass to post()
    // for open items.
    EXPECT_EQ(dlg->Eingabe().Art, 7);
    EXPECT_EQ(dlg->NotebookRO->currentIndex(), 0);
    EXPECT_EQ(dlg->ArtStatusLabel->text(), QStringLiteral("Verbindlichkeit"));

    // Two residents are refused: the credit side just typed is cleared.
    messages->clear();
    // The credit side still holds 70001 from the swap. It is emptied first, or the resident typed
    // next would be paired with the supplier before the second resident is entered.
    tippeHaben(QString());
    tippeSoll(QStringLiteral("b.001.00"));
    tippeHaben(QStringLiteral("b.002.00"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Diese Buchung ist nicht zulässig. Bitte Konto (S) oder Konto (H) ändern.")));
    EXPECT_EQ(dlg->Eingabe().Soll.Knr, 100100);
    // -1 stands for a side without an account.
    EXPECT_EQ(dlg->Eingabe().Haben.Knr, -1);
    EXPECT_EQ(dlg->KtoHMaskEdit->text(), QString());

    // F5 returns to the simple view with its captions; both sides are cleared.
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    EXPECT_EQ(dlg->Ansicht(), 0);
    EXPECT_EQ(dlg->KtoSLabel->text(), QStringLiteral("Konto:"));
    EXPECT_EQ(dlg->KtoSBtn->text(), QStringLiteral("&K"));
    EXPECT_EQ(dlg->Eingabe().Soll.Knr, -1);
    EXPECT_TRUE(dlg->AusgRButton->isChecked());
}

// Follows the numbers from loading through stepping to storing. The last values set before closing
// are the ones looked for in the database.
TEST_F(BuchenDlgTest, VoucherAndStatementNumbers)
{
    oeffnen();
    EXPECT_EQ(dlg->BelegNrNumberEdit->text(), QStringLiteral("5"));
    // Stepping stops at 1: one step down from 1 stays there, one step up gives 2.
    dlg->BelegNrNumberEdit->setText(QStringLiteral("1"));
    dlg->BelegNrStep(-1);
    EXPECT_EQ(dlg->BelegNrNumberEdit->text(), QStringLiteral("1"));
    dlg->BelegNrStep(1);
    EXPECT_EQ(dlg->Beleg().wert(), 2);
    // An emptied field is accepted and counts as 0, although stepping down never gets below 1.
    dlg->BelegNrNumberEdit->clear();
    dlg->BelegNrExit();
    EXPECT_EQ(dlg->Beleg().wert(), 0);

    // Statement number and sheet of the bank; a step of the number starts a new sheet.
    EXPECT_TRUE(dlg->KAuszugPanel->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->KAuszugNrEdit->text(), QStringLiteral("7"));
    EXPECT_EQ(dlg->BlattEdit->text(), QStringLiteral("3"));
    // The sheet is moved from 3 to 4 first, so that the 1 after the next statement step can come
    // from nothing but the reset.
    dlg->BlattStep(1);
    EXPECT_EQ(dlg->BlattEdit->text(), QStringLiteral("4"));
    dlg->KAuszugNrStep(1);
    EXPECT_EQ(dlg->KAuszugNrEdit->text(), QStringLiteral("8"));
    EXPECT_EQ(dlg->BlattEdit->text(), QStringLiteral("1"));
    dlg->KAuszugNrEdit->setText(QStringLiteral("1"));
    dlg->KAuszugNrStep(-1);
    EXPECT_EQ(dlg->KAuszugNrEdit->text(), QStringLiteral("1"));
    dlg->BlattStep(-1);
    EXPECT_EQ(dlg->BlattEdit->text(), QStringLiteral("1"));
    // Moves the sheet to 2, so that the stored pair reads 1/2 and exchanged columns would be
    // noticed.
    dlg->BlattStep(1);

    // Closing writes the voucher number, the statement numbers, the date and the view back.
    dlg->BelegNrNumberEdit->setText(QStringLiteral("12"));
    // The number typed is taken over on leaving the field, so the exit handler has to run before
    // the dialog closes.
    dlg->BelegNrExit();
    // Closing goes through reject(), and the numbers are stored on this way too although no
    // posting was made.
    dlg->reject();
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 12);
    EXPECT_EQ(text(QStringLiteral("SELECT KAUSZUGNR || '/' || KAUSZUGBLATT FROM BANKEN WHERE NR = 1")), QStringLiteral("1/2"));
    IniFile ini(iniPath(ini::KovaIni));
    // The real date, not kHeute: the test never enters a date, so the dialog still holds the one
    // it opened with.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("Letzt Datum"), QString()),
              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Buchen"), QStringLiteral("BuchenEinfach"), -1), 0);
}

// Both ends of the range are tried from either side: 02.01.1882 and 02.01.2100 are the first and
// last days accepted. A real date outside the range is named in its message, while text that is no
// calendar date, such as 31.02.2024 or an empty mask, gets the message about the form.
TEST_F(BuchenDlgTest, DateLimits)
{
    oeffnen();
    struct Fall
    {
        const char* text;
        bool ok;
        QString meldung;
    };
    const QString form = QStringLiteral("Bitte geben Sie ein gültiges Datum in der Form \"TT.MM.JJJJ\" ein.");
    const Fall faelle[] = {
        {"01.01.1882", false, QStringLiteral("Das Datum 01.01.1882 ist kein gültiges Datum. Bitte ein gültiges Datum eingeben.")},
        {"02.01.1882", true, QString()},
        {"02.01.2100", true, QString()},
        {"03.01.2100", false, QStringLiteral("Das Datum 03.01.2100 ist kein gültiges Datum. Bitte ein gültiges Datum eingeben.")},
        {"31.02.2024", false, form},
        {"  .  .    ", false, form},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        messages->clear();
        dlg->DatumBuchEdit->setText(QString::fromLatin1(f.text));
        EXPECT_EQ(dlg->DatumBuchEditExit(), f.ok);
        // The whole list is compared, so a valid date must raise no message and an invalid one
        // exactly one.
        EXPECT_EQ(messages->texts(), f.ok ? QStringList() : QStringList{f.meldung});
        if (f.ok) {
            EXPECT_EQ(dlg->BuchDatum().toString(QStringLiteral("dd.MM.yyyy")), QString::fromLatin1(f.text));
            EXPECT_EQ(dlg->WertDatum(), dlg->BuchDatum()); // a valid date is the value date too
        }
    }
    // The day steps stop at the range's ends.
    dlg->DatumBuchEdit->setText(QStringLiteral("02.01.2100"));
    // At the upper end a step forward leaves the date as it is and the step back still works,
    // giving 01.01.2100.
    dlg->DatumStep(1);
    EXPECT_EQ(dlg->DatumBuchEdit->text(), QStringLiteral("02.01.2100"));
    dlg->DatumStep(-1);
    EXPECT_EQ(dlg->DatumBuchEdit->text(), QStringLiteral("01.01.2100"));
}

// With split parts a new house must share a bank with the current one. Houses 1 and 2 share bank
// 1, while house 3 has bank 3 alone, so it is the one refused.
TEST_F(BuchenDlgTest, HouseChangeWithSplitPartsAndVoucherNumbers)
{
    oeffnen();
    const auto index = [](int onr) { return onr - 1; }; // the combo lists houses 1, 2, 3
    ASSERT_EQ(dlg->HausListCBox->count(), 3);
    // Both views refuse the house, each for its own reason: the simple view names the selected
    // bank, the double view the missing common account for the later payment.
    for (int ansicht : {0, 1}) {
        SCOPED_TRACE(ansicht);
        dlg->SetAnsicht(ansicht);
        dlg->SplitCheck->setChecked(true);
        messages->clear();
        dlg->HausListCBox->setCurrentIndex(index(3));
        const QString erwartet = ansicht == 0
            ? QStringLiteral("Haus 3 kann nicht ausgewählt werden, da dieses Haus nicht der ausgewählten Bank zugeordnet ist.\r"
                             "Folgende Häuser können ausgewählt werden: 1, 2")
            : QStringLiteral("Haus 3 kann nicht ausgewählt werden, da kein gemeinsames Bankkonto für die spätere Zahlung "
                             "vorhanden. \rFolgende Häuser können ausgewählt werden: 1, 2");
        // Exactly one message is expected, so putting the list back to house 1 must not set off a
        // second check.
        EXPECT_EQ(messages->texts(), QStringList{erwartet});
        EXPECT_EQ(dlg->HausListCBox->currentIndex(), index(1));
        EXPECT_EQ(dlg->Haus(), 1);
    }

    // A house sharing the bank is taken: the old house's voucher number is stored first.
    dlg->BelegNrNumberEdit->setText(QStringLiteral("9"));
    dlg->BelegNrExit();
    messages->clear();
    // The split box is still ticked from the loop, so this shows that the shared bank is what lets
    // house 2 through.
    dlg->HausListCBox->setCurrentIndex(index(2));
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(dlg->Haus(), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 9);
    // 40 is the number SetUp gave house 2; the 9 stays with house 1.
    EXPECT_EQ(dlg->BelegNrNumberEdit->text(), QStringLiteral("40"));

    // Without split parts any house is taken, with its own bank.
    dlg->SplitCheck->setChecked(false);
    // The same house that was refused above is accepted now, and the bank list shrinks to its
    // single bank.
    dlg->HausListCBox->setCurrentIndex(index(3));
    EXPECT_EQ(dlg->Haus(), 3);
    EXPECT_EQ(dlg->AktBank(), 3);
    EXPECT_EQ(dlg->BankNummern(), QList<int>{3});
}

// Three open items of one resident cover the three outcomes: a part of a collector is refused, a
// plain item is taken, and a second item on top of it is refused.
TEST_F(BuchenDlgTest, OpenItemsOfAPaymentAreChosenOneAtATime)
{
    // post() fills these through the writer; the first two are then used as BNR to rename the
    // postings.
    int op1 = -1, op2 = -1, op3 = -1;
    post(1, 100100, 60, 8000, 19, "100,00", 7, &op1);
    post(1, 100100, 60, 8000, 19, "80,00", 7, &op2);
    exec(QStringLiteral("UPDATE BUCHUNG SET TEXT = 'Miete' WHERE BNR = %1").arg(op1));
    // The prefix "[S]" in the text is what sets this item apart from its neighbours apart from the
    // amount. The third item keeps the text "Buchung" from post().
    exec(QStringLiteral("UPDATE BUCHUNG SET TEXT = '[S] Sammler' WHERE BNR = %1").arg(op2));
    post(1, 100100, 60, 8000, 19, "30,00", 7, &op3);
    oeffnen();
    // The income side is chosen before the account is typed, so that the resident's entry is taken
    // as a payment received, kind 5, and the page with the open items comes up.
    dlg->EinRButton->setChecked(true);
    tippeSoll(QStringLiteral("b.001.00"));
    ASSERT_EQ(dlg->Eingabe().Art, 5);
    ASSERT_EQ(dlg->NotebookRU->currentIndex(), 2);
    ASSERT_EQ(dlg->OPListe->rowCount(), 3);
    // The rows are found by their text, so the test does not depend on how the list is sorted.
    int miete = -1, sammler = -1, dritte = -1;
    for (int r = 0; r < 3; ++r) {
        const QString t = dlg->OPListe->item(r, 1)->text();
        (t == QLatin1String("Miete") ? miete : t.startsWith(QLatin1String("[S]")) ? sammler : dritte) = r;
    }
    messages->clear();
    // Nothing is selected yet, so the refusal comes from the collector and not from a second
    // choice.
    EXPECT_FALSE(dlg->OPZeileWaehlen(sammler));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Dieser OP ist Teil eines DTA-Sammlers und kann hier nicht gebucht "
                                                            "werden.\nWechseln Sie zu \"Sollstellungen (OP) buchen\" und "
                                                            "buchen Sie den Sammler.")});

    // The chosen item sets amount and text; the payment of a resident's item is positive.
    EXPECT_TRUE(dlg->OPZeileWaehlen(miete));
    EXPECT_EQ(dlg->BetragNumberEdit->text(), QStringLiteral("100,00"));
    EXPECT_EQ(dlg->BTextCBox->currentText(), QStringLiteral("Miete"));
    EXPECT_EQ(dlg->OPAusgewaehltLabel->text(), QStringLiteral("100,00"));
    // The amount is taken from the item in full, so nothing of it remains: 100,00 chosen, 0,00
    // left.
    EXPECT_EQ(dlg->OPRestLabel->text(), QStringLiteral("0,00"));

    messages->clear();
    // The first item is still selected here. The refusal also drops that selection, so the user
    // starts over with an empty one.
    EXPECT_FALSE(dlg->OPZeileWaehlen(dritte));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Wenn Sie mehrere OP im Stapel buchen möchten, dann wechseln Sie "
                                                            "bitte zu \"Sollstellung (OP) buchen.\"")});
    EXPECT_TRUE(dlg->OPListe->selectionModel()->selectedRows().isEmpty());
}

class BuchenBankingTest : public BuchenDlgTest
{
protected:
    /// Plays the banking module: a turnover on bank 1 (ledger account 1200 of house 1) with its account.
    void umsatz(const char* sh, int knr, const char* betrag)
    {
        // The mode is set before the dialog is built, and the turnover is filled in before
        // BuchenVorbereiten(), which turns it into the prefilled fields.
        BankingModus = true;
        dlg = std::make_unique<TBuchenDlg>();
        dlg->OnlineBankNr = 1;
        dlg->OnlineBankKnr = 1200;
        dlg->OnlineUmsatz.Datum = kHeute;
        dlg->OnlineUmsatz.Betrag = m(betrag);
        // The amount is passed without a sign; the direction is in this letter alone, "H" for
        // money received and "S" for money paid.
        dlg->OnlineUmsatz.SH = QString::fromLatin1(sh);
        dlg->OnlineUmsatz.Knr = knr;
        dlg->OnlineUmsatz.NameKunde = QStringLiteral("Max Mustermann");
        dlg->OnlineUmsatz.VZweck1 = QStringLiteral("Miete März");
        dlg->BuchenVorbereiten();
    }
};

// The second half goes on with the dialog of the last case, a resident paid back with -120,00.
TEST_F(BuchenBankingTest, PrefillSetsSignAndChoiceFromTheTurnover)
{
    struct Fall
    {
        const char* sh;
        int knr;
        bool ausgabe;
        QString betrag;
    };
    // The account decides the side and the turnover the sign: plus where both point the same way,
    // minus where they differ. 120,00 received on cost account 4000 stays on the expense side and
    // becomes -120,00.
    const Fall faelle[] = {
        {"H", 8000, false, QStringLiteral("120,00")},    // income received
        {"H", 4000, true, QStringLiteral("-120,00")},    // a refund of costs
        {"S", 4000, true, QStringLiteral("120,00")},     // costs paid
        {"S", 100100, false, QStringLiteral("-120,00")}, // a resident paid back
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.sh << " " << f.knr);
        umsatz(f.sh, f.knr, "120,00");
        EXPECT_EQ(dlg->AusgRButton->isChecked(), f.ausgabe);
        EXPECT_EQ(dlg->BetragNumberEdit->text(), f.betrag);
        EXPECT_EQ(dlg->KtoSMaskEdit->text(), KontoEingabe::NrZuText(f.knr));
        EXPECT_EQ(dlg->AktBank(), 1);
        // The turnover belongs to one bank, so no other can be chosen.
        EXPECT_EQ(dlg->BankCBox->count(), 1);
        EXPECT_TRUE(messages->messages().isEmpty());
    }

    // The banking layout: one view, F5/F6 inert, no split, date and amount locked.
    EXPECT_EQ(dlg->BuchEinfDoppCBox->count(), 1);
    // In the normal dialog this key switches to the double view; here the view must stay 0.
    QTest::keyClick(dlg.get(), Qt::Key_F6);
    EXPECT_EQ(dlg->Ansicht(), 0);
    EXPECT_FALSE(dlg->SplitCheck->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->DatumBuchEdit->isReadOnly());
    EXPECT_TRUE(dlg->BetragNumberEdit->isReadOnly());
    EXPECT_FALSE(dlg->TabSet1->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->NotebookHistory->currentIndex(), 1);

    // Choosing the other side turns the sign against the turnover's direction.
    dlg->AusgRButton->setChecked(true);
    EXPECT_EQ(dlg->BetragNumberEdit->text(), QStringLiteral("120,00"));
    dlg->EinRButton->setChecked(true);
    EXPECT_EQ(dlg->BetragNumberEdit->text(), QStringLiteral("-120,00"));

    // The picker names the house by its number alone.
    QString titel;
    ModalDriver driver;
    // Registered before the click, because the click does not return until the picker has been
    // closed. The title is copied out while the picker is open and compared afterwards.
    driver.then<TKtoAuswDlg>([&](TKtoAuswDlg& p) {
        titel = p.windowTitle();
        p.reject();
    });
    dlg->KtoSBtn->click();
    EXPECT_EQ(titel, QStringLiteral("Konten Haus 001"));
}

// One click leads through two pickers. The handlers are queued in the order the pickers must
// appear, first the cost account, then the supplier.
TEST_F(BuchenDlgTest, SupplierAssistantWalksThroughBothAccounts)
{
    oeffnen();
    ModalDriver driver;
    QList<int> arten;
    driver.then<TKtoAuswDlg>([&](TKtoAuswDlg& p) {
        arten << p.AuswahlArt;
        // A failed ASSERT leaves just this lambda, not the test, and AuswahlClick() is then not
        // reached.
        ASSERT_TRUE(p.grid()->locate(QStringLiteral("KNR"), QVariant::fromValue(qlonglong(4000))));
        p.AuswahlClick();
    });
    driver.then<TKtoAuswDlg>([&](TKtoAuswDlg& p) {
        arten << p.AuswahlArt;
        ASSERT_TRUE(p.grid()->locate(QStringLiteral("KNR"), QVariant::fromValue(qlonglong(70001))));
        p.AuswahlClick();
    });
    dlg->OPLieferantBtn->click();
    // Nothing pending means that both pickers really opened.
    EXPECT_EQ(driver.pending(), 0);
    // The two values show that each picker was opened with its own selection kind, 1 for the costs
    // and 14 for the suppliers.
    EXPECT_EQ(arten, (QList<int>{1, 14}));
    // The dialog opened in the simple view; the assistant itself switches to the double one, where
    // both accounts can be entered.
    EXPECT_EQ(dlg->Ansicht(), 1);
    EXPECT_EQ(dlg->Eingabe().Soll.Knr, 4000);
    EXPECT_EQ(dlg->Eingabe().Haben.Knr, 70001);
    EXPECT_EQ(dlg->Eingabe().Art, 7);
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Wählen Sie bitte jetzt das Kostenkonto aus. Konto (S)."),
                           QStringLiteral("Wählen Sie bitte jetzt den Lieferanten aus. Konto (H)."),
                           QStringLiteral("Vervollständigen Sie jetzt noch den Buchungstext und Rechnungsbetrag und buchen Sie "
                                          "den OP.")}));
}

// Runs the dialog loop through three rounds: a normal one that asks for a change, the change
// itself, and the normal one again. The view chosen in the first round has to be back in the
// third.
TEST_F(BuchenDlgTest, AChangeRequestReopensTheDialogInTheViewItWasIn)
{
    // Costs of 100 paid from bank 1, so the bank is passed on the credit side and left at -1 on
    // the debit side. The returned number is the posting to be changed.
    const int bnr = post(1, 4000, 1, 1200, 20, "100", 1, nullptr, -1, 1);
    mainConn().commit();
    dlg = std::make_unique<TBuchenDlg>();
    // Starts as true, so that the check at the end also fails if the second round never takes
    // place.
    bool tabImAendern = true;
    int geoeffnet = 0;
    ModalDriver driver;
    driver.then<TBuchenDlg>([&](TBuchenDlg& d) {
        ++geoeffnet;
        d.SetAnsicht(1);
        d.AenderungsBnr = bnr;
        // The request is set before the dialog closes, because the loop looks at it once the
        // dialog has returned.
        BuchenAktion = BuchenAktionAendern;
        d.reject();
        QTest::qWait(50); // the driver sees the dialog hidden before the loop shows it again
    });
    driver.then<TBuchenDlg>([&](TBuchenDlg& d) {
        // The change layout: the open-item page is refused while a posting is changed.
        d.TabClick(1);
        tabImAendern = d.Notebook1->currentIndex() == 1;
        // Cancelling leaves the change and not the dialog as a whole, so a third round follows.
        d.AbbruchBtn->click();
        QTest::qWait(50);
    });
    driver.then<TBuchenDlg>([&](TBuchenDlg& d) {
        ++geoeffnet;
        EXPECT_EQ(d.Ansicht(), 1);
        EXPECT_FALSE(d.AenderungsModus());
        EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Buchen"));
        // With no request set this time, closing ends the loop.
        d.reject();
    });
    // Does not return until the third round is closed, so the results are compared after it.
    BuchenDialogAusfuehren(*dlg, false);
    // Counts the two normal rounds; the change round in between does not add to it.
    EXPECT_EQ(geoeffnet, 2);
    EXPECT_EQ(BuchenAktion, 0);
    EXPECT_FALSE(tabImAendern);
    EXPECT_TRUE(messages->saw(QStringLiteral("Sollstellung (OP) buchen nicht möglich. Sie sind im Modus \"Buchung ändern\".")));
}

// Renders the dialog's views and state-panel pages for a look (run with --gtest_also_run_disabled_tests).
TEST_F(BuchenDlgTest, DISABLED_Screenshots)
{
    const QString ordner = qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath());
    oeffnen();
    dlg->resize(1024, 768);
    // Unlike in the other tests the dialog is really shown, so the pictures have the layout a user
    // sees.
    dlg->show();
    dlg->grab().save(ordner + QStringLiteral("/buchen_einfach.png"));
    dlg->SetAnsicht(1);
    dlg->grab().save(ordner + QStringLiteral("/buchen_doppelt.png"));
    tippeSoll(QStringLiteral("4000"));
    tippeHaben(QStringLiteral("70001"));
    dlg->grab().save(ordner + QStringLiteral("/buchen_neuer_op.png"));
    int op = -1;
    // Gives the resident an open item first, so that the payment page photographed next has a row
    // to show.
    post(1, 100100, 60, 8000, 19, "100,00", 7, &op);
    dlg->SetAnsicht(0);
    dlg->EinRButton->setChecked(true);
    tippeSoll(QStringLiteral("b.001.00"));
    dlg->grab().save(ordner + QStringLiteral("/buchen_zahlung.png"));
    dlg->hide();
    // The normal dialog is destroyed before the mode changes, so it never sees the banking mode.
    dlg.reset();
    BankingModus = true;
    dlg = std::make_unique<TBuchenDlg>();
    dlg->OnlineBankNr = 1;
    dlg->OnlineBankKnr = 1200;
    // Filled by position, so the values must follow the order in which the turnover's members are
    // declared.
    dlg->OnlineUmsatz = {kHeute, m("120,00"), QStringLiteral("H"), 8000, 19, QStringLiteral("Max Mustermann"),
                         QStringLiteral("GUTSCHRIFT"), QStringLiteral("Nebenkosten")};
    dlg->BuchenVorbereiten();
    dlg->resize(1024, 768);
    dlg->show();
    dlg->grab().save(ordner + QStringLiteral("/buchen_banking.png"));
    dlg->hide();
}

} // namespace
} // namespace kovaro::test
