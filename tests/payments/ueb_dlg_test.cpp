// The transfer-order dialog driven headless: the field rules of each mode, the payee from a person
// or a supplier with its links, the ordering party of the bank-code list, and the orders that the
// manual target posting and the posting dialog hand over.
#include "ueberweisung_fixture.h"

#include "bookkeeping/buchen_speichern.h"
#include "bookkeeping/man_soll.h"
#include "foundation/main_dm.h"
#include "payments/ueb_liste.h"
#include "payments/ui/ueb_dlg.h"
#include "support/layout_check.h"
#include "support/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kovaro::test {
namespace {

// Runs TUebDlg through its Zeigen hook, which NewTransfer and EditTransfer call where the window
// would be shown. A test passes the typing as a function, and the stored order is then read back
// from AUFTRAG with zeile, so input and database are checked together.
class UebDlgTest : public UeberweisungTest
{
protected:
    /// A dialog whose showing runs `eingabe` and then "&Speichern".
    static std::unique_ptr<TUebDlg> dialog(UebModus modus, std::function<void(TUebDlg&)> eingabe = {})
    {
        auto d = std::make_unique<TUebDlg>(modus);
        // Preselects ordering account 1, which appears as the first field of zeile. The bank code
        // test sets it back to 0.
        d->UebBankNr = 1;
        // The function is captured by value, because the hook runs long after dialog() has
        // returned.
        d->Zeigen = [eingabe](TUebDlg& dlg) {
            // Without a function the order is saved just as it was loaded.
            if (eingabe)
                eingabe(dlg);
            // Saving sets the dialog result. If it is refused the result is not Accepted, and
            // NewTransfer returns false to the test.
            dlg.SpeichernClick();
            return dlg.result();
        };
        return d;
    }
    static QString zeile(int anr)
    {
        // In SQL a NULL operand makes the whole concatenation NULL, so columns that may be empty
        // go through COALESCE. Those with '-' tell NULL from an empty text; payee and ordering
        // party do not make that difference.
        return text(QStringLiteral("SELECT COALESCE(BANKNR, '-') || '|' || COALESCE(EMPF, '') || '|' || COALESCE(EMPFBLZ, '') || '|' || "
                                   "COALESCE(AGEBER, '') || '|' || COALESCE(AGEBERKONTO, '') || '|' || BETRAG || '|' || "
                                   "COALESCE(ONR, '-') || '/' || COALESCE(KNR, '-') || '|' || COALESCE(OP, '-') || '|' || DRUCKEN "
                                   "|| '|' || WSYMBOL || '|' || AART FROM AUFTRAG WHERE ANR = %1")
                        .arg(anr));
    }
};

// In form mode an amount alone is enough. Three dialogs follow each other: ticked, unticked, and
// the unticked order opened again.
TEST_F(UebDlgTest, PrintedFormsNeedNoPayeeAndMayLeaveTheOrderingPartyEmpty)
{
    auto d = dialog(UebModus::Formular, [](TUebDlg& dlg) { dlg.BetragEdit->setText(QStringLiteral("12,50")); });
    // Before the window is shown isVisible() is false for any child, so isHidden() decides: it is
    // true just for a widget that was hidden on purpose.
    EXPECT_TRUE(d->AuftraggeberCheck->isVisible() || !d->AuftraggeberCheck->isHidden());
    EXPECT_TRUE(d->NewTransfer());
    EXPECT_EQ(d->AuftraggeberLabel->text(), QStringLiteral("Hausverwaltung Groß, Sparkasse Leipzig, Konto 1234567"));
    // Read from the left: account 1, no payee, no bank code, the ordering party with its account,
    // 12.50, no house or account, no open item, then print flag, currency and kind.
    EXPECT_EQ(zeile(d->Anr()), QStringLiteral("1|||Hausverwaltung Groß|1234567|12.50|-/-|-|J|€|1"));
    EXPECT_EQ(messages->texts(), QStringList());

    // Unticked, the form is printed without an ordering party.
    auto ohne = dialog(UebModus::Formular, [](TUebDlg& dlg) {
        dlg.AuftraggeberCheck->setChecked(false);
        dlg.BetragEdit->setText(QStringLiteral("1"));
    });
    EXPECT_TRUE(ohne->NewTransfer());
    EXPECT_EQ(ohne->AuftraggeberLabel->text(), QString());
    // The order still belongs to account 1; unticking empties the name and account number of the
    // ordering party, not the link to the bank.
    EXPECT_EQ(zeile(ohne->Anr()), QStringLiteral("1|||||1.00|-/-|-|J|€|1"));
    // Edited again, the box follows the stored order.
    auto wieder = dialog(UebModus::Formular);
    EXPECT_TRUE(wieder->EditTransfer(ohne->Anr()));
    // The state of the box is not stored as such; it is derived from the order, whose ordering
    // party is empty.
    EXPECT_FALSE(wieder->AuftraggeberCheck->isChecked());
}

// Two messages share the work: a missing payee and an amount of zero count as incomplete, a
// negative amount has a text of its own. The form with no payee and -5 gets the second one, as
// payees are optional there.
TEST_F(UebDlgTest, IncompleteAndNegativeOrdersAreRefused)
{
    const QString unvollstaendig = QStringLiteral("Die Überweisung ist unvollständig. Bitte füllen Sie die Felder Empfänger, BLZ, "
                                                  "Konto-Nr., Kreditinstitut und Betrag vollständig aus.");
    const QString negativ = QStringLiteral("Der Betrag einer Überweisung muss größer als 0 sein.");
    const struct
    {
        const char* name;
        UebModus modus;
        const char* empf;
        const char* betrag;
        QString meldung;
    } faelle[] = {
        {"form, negative", UebModus::Formular, "", "-5", negativ},
        {"per account, no payee", UebModus::DtausKonto, "", "5", unvollstaendig},
        {"per account, zero", UebModus::DtausKonto, "Meier", "0", unvollstaendig},
        {"per account, negative", UebModus::DtausKonto, "Meier", "-5", negativ},
        {"QIF, negative", UebModus::Qif, "Meier", "-0,01", negativ},
        {"bank code, negative", UebModus::DtausBlz, "Meier", "-5", negativ},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        messages->clear();
        // Capturing f by reference is fine because the dialog is used up within the same pass of
        // the loop.
        auto d = dialog(f.modus, [&f](TUebDlg& dlg) {
            dlg.EmpfEdit->setText(QString::fromUtf8(f.empf));
            // An empty name leaves the other payee fields empty too; with a name they are filled
            // completely, so the amount is the sole reason for the refusal.
            if (*f.empf) {
                dlg.EmpfKontoEdit->setText(QStringLiteral("4711"));
                dlg.EmpfBlzEdit->setText(QStringLiteral("37040044"));
                dlg.EmpfBankEdit->setText(QStringLiteral("Sparkasse"));
            }
            dlg.BetragEdit->setText(QString::fromUtf8(f.betrag));
        });
        // The bank code mode takes its ordering account from this list. It is set for the other
        // modes as well, which keeps one path for all cases.
        d->SetBlzBanken(UebBankenZurBlz(mainConn(), QStringLiteral("860 555 92")));
        EXPECT_FALSE(d->NewTransfer());
        EXPECT_EQ(messages->texts(), QStringList{f.meldung});
        EXPECT_EQ(d->Anr(), -1);
    }
    // Counts after the loop, so it covers the six cases together: no refused order left a row
    // behind.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0);

    // The order prepared by a caller is refused the same way; the caller learns -1.
    UeberweisungsVorgabe v;
    v.Empf = QStringLiteral("Meier");
    v.EmpfBank = QStringLiteral("Sparkasse");
    v.EmpfBlz = QStringLiteral("37040044");
    v.EmpfKonto = QStringLiteral("4711");
    v.Betrag = Money::fromCents(-100);
    messages->clear();
    // This overload takes a prepared order and returns its number instead of a bool, hence -1
    // rather than false.
    EXPECT_EQ(dialog(UebModus::Vorgabe)->NewTransfer(v), -1);
    EXPECT_EQ(messages->texts(), QStringList{negativ});
}

// Starts from an order over 50,00 that settles open item 77. First the payee is chosen anew, then
// the amount is edited, and the OP field shows whether the link to the open item survives.
TEST_F(UebDlgTest, PayeeFromAResidentWithoutHolderAndAChangedAmountDropsTheOpenItem)
{
    // The missing holder forces the name to come from the resident's record, and the blanks around
    // the account number show whether it is trimmed.
    exec(QStringLiteral("UPDATE BEWOHNER SET BKONTOINH = NULL, BKONTO = ' 987654 ', BBLZ = '50010517', BBANK = 'Volksbank' "
                        "WHERE ONR = 1 AND KNR = 100100"));
    const int anr = auftrag(1, "Alt", "1", "1", 5000, "Guthaben", "", 0, 0, 77);
    auto d = dialog(UebModus::DtausKonto);
    int gefragt = 0;
    // Replaces the account selection and counts its calls; the answer is house 1 with account
    // 100100.
    d->KontoWaehlen = [&gefragt](int, int) {
        ++gefragt;
        return std::optional(std::pair{1, 100100});
    };
    // Overrides the hook set by dialog(), as the payee has to be picked before saving.
    d->Zeigen = [](TUebDlg& dlg) {
        dlg.BEClick();
        dlg.SpeichernClick();
        return dlg.result();
    };
    EXPECT_TRUE(d->EditTransfer(anr));
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(d->EmpfEdit->text(), QStringLiteral("Mustermann Max"));
    // Stored as 50010517, shown in groups of three, three and two digits.
    EXPECT_EQ(d->EmpfBlzEdit->text(), QStringLiteral("500 105 17"));
    EXPECT_TRUE(d->ZuordnungLabel->text().startsWith(QStringLiteral("Haus 001 - "))) << d->ZuordnungLabel->text().toStdString();
    EXPECT_EQ(zeile(anr), QStringLiteral("1|Mustermann Max|500 105 17|Hausverwaltung Groß|1234567|50.00|1/100100|-|J|€|1"))
        << "a payee picked anew settles no particular open item";

    // Leaving the amount unchanged keeps the open item; changing it drops it.
    exec(QStringLiteral("UPDATE AUFTRAG SET OP = 77 WHERE ANR = %1").arg(anr));
    // The first pass saves the same 50,00, the second changes it to 60. The loop makes no check
    // between them; the row after it must have lost the item and hold 60.00.
    for (const char* betrag : {"50,00", "60"}) {
        SCOPED_TRACE(betrag);
        auto e = dialog(UebModus::DtausKonto, [betrag](TUebDlg& dlg) {
            // Leaves the field once before typing, so that leaving it unchanged is seen not to
            // count as a change of the amount.
            dlg.BetragExit();
            dlg.BetragEdit->setText(QString::fromLatin1(betrag));
            dlg.BetragExit();
        });
        EXPECT_TRUE(e->EditTransfer(anr));
    }
    EXPECT_EQ(zeile(anr), QStringLiteral("1|Mustermann Max|500 105 17|Hausverwaltung Groß|1234567|60.00|1/100100|-|J|€|1"));
    // Puts the item back for the counter-check: the field is left with the 60,00 it already has,
    // and 77 must still be there.
    exec(QStringLiteral("UPDATE AUFTRAG SET OP = 77 WHERE ANR = %1").arg(anr));
    EXPECT_TRUE(dialog(UebModus::DtausKonto, [](TUebDlg& dlg) { dlg.BetragExit(); })->EditTransfer(anr));
    EXPECT_EQ(num(QStringLiteral("SELECT OP FROM AUFTRAG WHERE ANR = %1").arg(anr)), 77);
}

// The number of links decides where house and account come from: exactly one is taken over
// directly, none or several bring a message and the selection.
TEST_F(UebDlgTest, SupplierWithNoneOneAndTwoLinks)
{
    exec(QStringLiteral("UPDATE LIEFERAN SET KONTOINH = NULL, VORNAME = NULL, BANK = 'Postbank', KONTO = '555', "
                        "BLZ = '10010010' WHERE KNR = 1"));
    const struct
    {
        const char* name;
        QList<std::pair<int, int>> links;
        const char* meldung; ///< start of the message, empty for none
        const char* zuordnung;
    } faelle[] = {
        {"none", {}, "Dem ausgewählten Lieferanten ist noch kein Konto zugeordnet.", "2/4000"},
        {"one", {{1, 4100}}, "", "1/4100"},
        {"two", {{1, 4000}, {1, 4100}}, "Dem ausgewählten Lieferanten sind mehrere Konten zugeordnet.", "2/4000"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Clears the links of the previous case; the supplier is the same in all three.
        exec(QStringLiteral("DELETE FROM LIEFONRKNR"));
        for (const auto& [onr, knr] : f.links)
            exec(QStringLiteral("INSERT INTO LIEFONRKNR (LNR, ONR, KNR) VALUES (1, %1, %2)").arg(onr).arg(knr));
        messages->clear();
        int kontaktDialog = 0;
        auto d = dialog(UebModus::DtausKonto, [](TUebDlg& dlg) {
            dlg.LieferantClick();
            dlg.BetragEdit->setText(QStringLiteral("99"));
        });
        d->LieferantWaehlen = [] { return std::optional(1); };
        // Answers 2/4000, a pair that occurs in no link of the table. If it ends up in the order,
        // it came from this selection and not from LIEFONRKNR.
        d->LieferantKontoWaehlen = [&kontaktDialog](int lnr) {
            EXPECT_EQ(lnr, 1);
            ++kontaktDialog;
            return std::optional(std::pair{2, 4000});
        };
        ASSERT_TRUE(d->NewTransfer()) << messages->texts().join(u'|').toStdString();
        // The first character of the expected message is zero when the text is empty, so the
        // selection must open exactly when a message is expected.
        EXPECT_EQ(kontaktDialog, *f.meldung ? 1 : 0);
        if (*f.meldung) {
            ASSERT_EQ(messages->texts().size(), 1);
            EXPECT_TRUE(messages->texts().first().startsWith(QString::fromUtf8(f.meldung)));
            EXPECT_TRUE(messages->texts().first().endsWith(
                QStringLiteral("Hinweis: Diese Zuordnung wird beim Buchen der Überweisung im Bankingmodul benötigt.")));
        } else {
            EXPECT_EQ(messages->texts(), QStringList());
        }
        // Holder and first name are NULL, so the payee is the plain supplier name. House and
        // account follow the case: 1/4100 from the single link, 2/4000 from the selection.
        EXPECT_EQ(text(QStringLiteral("SELECT EMPF || '|' || EMPFKONTO || '|' || EMPFBANK || '|' || ONR || '/' || KNR FROM AUFTRAG "
                                      "WHERE ANR = %1")
                           .arg(d->Anr())),
                  QStringLiteral("Heizöl Meier|555|Postbank|") + QString::fromLatin1(f.zuordnung));
    }
}

// Two accounts share the bank code. A new order gets the first, an edited one can be moved to the
// second, and a further edit has to find the second again.
TEST_F(UebDlgTest, PerBankCodeANewOrderTakesTheFirstAccountOfTheCode)
{
    auto d = dialog(UebModus::DtausBlz, [](TUebDlg& dlg) {
        dlg.EmpfEdit->setText(QStringLiteral("Stadtwerke"));
        dlg.EmpfKontoEdit->setText(QStringLiteral("1234"));
        dlg.EmpfBlzEdit->setText(QStringLiteral("10020030"));
        dlg.EmpfBankEdit->setText(QStringLiteral("Bank"));
        dlg.BetragEdit->setText(QStringLiteral("1.000,00"));
    });
    // Takes back the account preset by dialog(), so that the choice can come from the bank code
    // list alone.
    d->UebBankNr = 0;
    d->SetBlzBanken(UebBankenZurBlz(mainConn(), QStringLiteral("860 555 92")));
    ASSERT_EQ(d->BankCBox->count(), 2);
    EXPECT_EQ(d->BankCBox->itemText(1), QStringLiteral("Rücklage, Konto 7654321, BLZ 860 555 92, Sparkasse Leipzig, WEG Lindenhof"));
    EXPECT_TRUE(d->NewTransfer());
    // The bank code is typed without blanks and stored grouped, and 1.000,00 becomes 1000.00.
    // Account 1 is the first entry of the list.
    EXPECT_EQ(zeile(d->Anr()), QStringLiteral("1|Stadtwerke|100 200 30|Hausverwaltung Groß|1234567|1000.00|-/-|-|J|€|1"));

    // The other account of the code, chosen in the box, orders the edited transfer.
    const int anr = d->Anr();
    // QComboBox emits activated when the user picks an entry, not when code sets the index, so the
    // signal is raised by hand with index 1.
    auto e = dialog(UebModus::DtausBlz, [](TUebDlg& dlg) { Q_EMIT dlg.BankCBox->activated(1); });
    e->SetBlzBanken(UebBankenZurBlz(mainConn(), QStringLiteral("860 555 92")));
    EXPECT_TRUE(e->EditTransfer(anr));
    EXPECT_EQ(e->AuftraggeberLabel->text(), QStringLiteral("WEG Lindenhof, Sparkasse Leipzig, Konto 7654321"));
    // Account number, name and bank link of the ordering party change together; payee and amount
    // stay.
    EXPECT_EQ(zeile(anr), QStringLiteral("2|Stadtwerke|100 200 30|WEG Lindenhof|7654321|1000.00|-/-|-|J|€|1"));
    // Edited again, it starts on its own account.
    auto f = dialog(UebModus::DtausBlz);
    f->SetBlzBanken(UebBankenZurBlz(mainConn(), QStringLiteral("860 555 92")));
    EXPECT_TRUE(f->EditTransfer(anr));
    // Index 1 rather than the first entry: for an edited order the stored account wins over the
    // default for new ones.
    EXPECT_EQ(f->BankCBox->currentIndex(), 1);
}

// Both callers go through the same dialog function, and in both the ordering bank is fixed
// beforehand: by the house in the first case, by an argument in the second.
TEST_F(UebDlgTest, OrdersHandedOverByTheManualTargetPostingAndThePostingDialogKeepTheirOrderingBank)
{
    exec(QStringLiteral("UPDATE BEWOHNER SET BKONTOINH = 'Max Mustermann', BKONTO = '987654', BBLZ = '50010517', "
                        "BBANK = 'Volksbank' WHERE ONR = 1 AND KNR = 100100"));
    // House 1 gets bank 2 here, so bank 1 in the second half cannot have come from the house.
    exec(QStringLiteral("UPDATE OBJEKTE SET LEVBANKNR = 2 WHERE ONR = 1"));
    // Serves as the callback of the target posting and is called directly for the posting dialog.
    // It checks that a prepared order can be neither reassigned nor changed in its amount, then
    // saves it and returns its number.
    const auto vorgabeDialog = [](const UeberweisungsVorgabe& v) {
        TUebDlg ueb(UebModus::Vorgabe);
        ueb.Zeigen = [](TUebDlg& dlg) {
            EXPECT_TRUE(dlg.BetragEdit->isReadOnly());
            EXPECT_TRUE(dlg.BEBtn->isHidden());
            EXPECT_TRUE(dlg.LieferantBtn->isHidden());
            EXPECT_TRUE(dlg.ZuordnungGroup->isHidden());
            dlg.SpeichernClick();
            return dlg.result();
        };
        return ueb.NewTransfer(v);
    };

    // The manual target posting: a credit of the resident, from the house's direct-debit bank.
    ManuelleSollstellung soll(mainConn(), dm2(), *Vars);
    // Fixes house, account and date of the posting; the transfer below is made for this resident.
    soll.Vorbereiten(1, 100100, QDate(2024, 3, 15));
    // A credit is negative, -8000 cents, while an order must be positive: the sign is turned on
    // the way and 80.00 is stored.
    ASSERT_TRUE(soll.UeberweisungErstellen(Money::fromCents(-8000), *Main_DM, vorgabeDialog));
    EXPECT_GT(soll.Auftrag, 0);
    // Compares the first eight fields and leaves out print flag, currency and kind. Bank 2 is the
    // direct-debit bank set above.
    EXPECT_EQ(zeile(soll.Auftrag).section(u'|', 0, 7),
              QStringLiteral("2|Max Mustermann|500 105 17|WEG Lindenhof|7654321|80.00|1/100100|-"));

    // The posting dialog: a supplier's new open item with the bank chosen for the transfer.
    exec(QStringLiteral("UPDATE LIEFERAN SET KONTOINH = 'Meier GmbH', BANK = 'Postbank', KONTO = '555', BLZ = '10010010' WHERE KNR = 1"));
    // The last two arguments are found again in the stored order as open item 321 and bank 1;
    // -5500 cents become 55.00.
    const UeberweisungsVorgabe v = UeberweisungVorbereiten(1, 4000, 70001, 71, Money::fromCents(-5500), QStringLiteral("Rechnung 4712"), 321, 1);
    const int anr = vorgabeDialog(v);
    ASSERT_GT(anr, 0);
    EXPECT_EQ(zeile(anr), QStringLiteral("1|Meier GmbH|100 100 10|Hausverwaltung Groß|1234567|55.00|1/4000|321|J|€|1"));
    EXPECT_EQ(text(QStringLiteral("SELECT VZWECK1 FROM AUFTRAG WHERE ANR = %1").arg(anr)), QStringLiteral("Rechnung 4712"));
}

// A purpose line of the bank file holds 27 characters: while the text is typed the window counts
// them beside each line, says when a line is full, and takes no further key; Backspace always works.
// What is stored is what the window showed.
TEST_F(UebDlgTest, EachPurposeLineCountsItsCharactersAndSaysWhenItIsFull)
{
    int gespeichert = -1;
    auto d = dialog(UebModus::DtausKonto, [&](TUebDlg& dlg) {
        dlg.EmpfEdit->setText(QStringLiteral("Stadtwerke Musterstadt"));
        dlg.EmpfKontoEdit->setText(QStringLiteral("1234567"));
        dlg.EmpfBlzEdit->setText(QStringLiteral("860 555 92"));
        dlg.EmpfBankEdit->setText(QStringLiteral("Sparkasse"));
        dlg.BetragEdit->setText(QStringLiteral("86,50"));
        // The purpose is an editable combo box, so the keys go to the line edit inside it.
        QLineEdit* zeile1 = dlg.VZweck1CBox->lineEdit();
        // The counters are found by object name, which is the name of the combo box followed by
        // "Zaehler".
        auto* zaehler1 = dlg.findChild<QLabel*>(QStringLiteral("VZweck1CBoxZaehler"));
        auto* zaehler2 = dlg.findChild<QLabel*>(QStringLiteral("VZweck2CBoxZaehler"));
        // A failing ASSERT leaves this function only; the hook would still press save afterwards.
        ASSERT_TRUE(zaehler1 && zaehler2);
        EXPECT_EQ(zaehler2->text(), QStringLiteral("0 / 27"));
        // Key events take the way of real typing, so the length limit and the counter react to
        // each character: 8 + 1 + 5 = 14.
        QTest::keyClicks(zeile1, QStringLiteral("Abschlag Strom"));
        EXPECT_EQ(zaehler1->text(), QStringLiteral("14 / 27"));
        QTest::keyClicks(zeile1, QStringLiteral(" Dezember 2026 Haus 7"));
        // Of the 21 further characters 13 still fit, 14 + 13 = 27, and the text breaks off within
        // the year.
        EXPECT_EQ(zeile1->text(), QStringLiteral("Abschlag Strom Dezember 202"));
        EXPECT_EQ(zaehler1->text(), QStringLiteral("27 / 27 – voll"));
        EXPECT_TRUE(zeile1->toolTip().contains(QStringLiteral("höchstens 27 Zeichen")));
        QTest::keyClick(zeile1, Qt::Key_Backspace);
        EXPECT_EQ(zaehler1->text(), QStringLiteral("26 / 27"));
        // Checked while the line is filled and the counter is showing, not on an empty window.
        EXPECT_TRUE(textsFit(&dlg, QStringLiteral("ueberweisung_zweck_zaehler")));
    });
    ASSERT_TRUE(d->NewTransfer());
    gespeichert = d->Anr();
    // After Backspace 26 characters were left in the window, and the same 26 are stored.
    EXPECT_EQ(text(QStringLiteral("SELECT VZWECK1 FROM AUFTRAG WHERE ANR = %1").arg(gespeichert)),
              QStringLiteral("Abschlag Strom Dezember 20"));
}

TEST_F(UebDlgTest, WindowAtTheSmallScreen)
{
    for (UebModus modus : {UebModus::Formular, UebModus::DtausBlz}) {
        auto d = dialog(modus);
        d->SetBlzBanken(UebBankenZurBlz(mainConn(), QStringLiteral("860 555 92")));
        // Fills the window with an empty order without going through NewTransfer, so the hook does
        // not run and nothing is saved.
        d->Laden(UebAuftrag{});
        EXPECT_TRUE(textsFit(d.get(), modus == UebModus::Formular ? QStringLiteral("ueberweisung_formular")
                                                                   : QStringLiteral("ueberweisung_blz")));
    }
}

} // namespace
} // namespace kovaro::test
