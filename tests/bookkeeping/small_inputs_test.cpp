// The small posting inputs: running voucher number, value date, one amount, one part of a split
// posting and the household-services shares of a cost posting.

#include "books_fixture.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/ui/bel_nr_dlg.h"
#include "bookkeeping/ui/hd_betrag_edit_dlg.h"
#include "bookkeeping/ui/input_betrag_dlg.h"
#include "bookkeeping/ui/onl_split_ed_dlg.h"
#include "bookkeeping/ui/w_datum_dlg.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace kovaro::test {
namespace {

// Drives the small posting dialogs through their public widgets and handlers instead of a modal
// loop, then compares labels, messages, the result code and the stored rows. A test fills the
// dialog's input fields, calls Vorbereiten, puts text into the edits, calls the leave or save
// handler and reads the outcome back. Messages collect in the shared recorder until it is cleared,
// so the expected lists also prove the order of the checks. The household-services tests build on
// the same fixture and add a prepared dialog plus two global text lists.
class SmallInputsTest : public BooksTest
{
protected:
    /// The voucher number is committed where it is stored, so every test leaves the database empty.
    void TearDown() override
    {
        // Drops whatever a test left open first, so the deletes start from committed data; the
        // commit after them is what makes the cleanup last for the next test.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BUSCHLU", "DELETE FROM EUSCHLU", "DELETE FROM BUCHUNG", "DELETE FROM OBJEKTE WHERE ONR > 0",
                                "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BooksTest::TearDown();
    }
    // Sets only the text of the edit, as typing would, without SetValue. The handler called next
    // must therefore read the amount from the text itself.
    static void tippe(TNumberEdit* e, const QString& text) { e->setText(text); }
};

TEST_F(SmallInputsTest, VoucherNumberIsStoredRoundedForTheBoundHouse)
{
    exec(QStringLiteral("UPDATE OBJEKTE SET BELNR = 1234 WHERE ONR = 1"));
    TBelNrDlg dlg;
    // An assertion that ends the test: Vorbereiten returns false for a house it cannot bind, as 77
    // shows below, and the remaining checks would then run on an unprepared dialog.
    ASSERT_TRUE(dlg.Vorbereiten(1));
    EXPECT_EQ(dlg.StatusLabel->text(), QStringLiteral(" Für Haus 1-> Haus 1"));
    EXPECT_EQ(dlg.BelNrEdit->text(), QStringLiteral("1.234"));
    // Voucher numbers are whole, so 12,6 must be rounded to 13 and not cut to 12. The member and
    // the stored column are both checked, because the caller reads one and the next posting the
    // other.
    tippe(dlg.BelNrEdit, QStringLiteral("12,6"));
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.BelNr, 13);
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 13);
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 2")), 1) << "only the bound house";
    EXPECT_FALSE(dlg.Vorbereiten(77));
}

TEST_F(SmallInputsTest, ValueDateAgainstTheOperatingCostPeriod)
{
    // The period is all of 2023 while the value date starts in March 2024. Opening with a date
    // outside the period raises no message, since the list compared further down holds only the
    // one for the invalid date.
    exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2023-01-01', BKBIS = '2023-12-31' WHERE ONR = 1"));
    TWDatumDlg dlg;
    dlg.Haus = 1;
    dlg.BuchungsDatum = QStringLiteral("15.03.2024");
    dlg.WDatum = QDate(2024, 3, 15);
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.ZeitraumLabel->text(), QStringLiteral("01.01.2023 bis 31.12.2023"));
    EXPECT_EQ(dlg.BuchungsDatumLabel->text(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(dlg.WDatumEdit->text(), QStringLiteral("15.03.2024"));

    // Well formed but not a calendar date. The refusal must leave WDatum at its old value, so a
    // caller that reads it after a failed save still has 15.03.2024.
    dlg.WDatumEdit->setText(QStringLiteral("31.02.2023"));
    dlg.SpeichernClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte geben Sie ein gültiges Datum ein.")});
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.WDatum, QDate(2024, 3, 15));
    // The last day of the period is accepted, and only this successful save moves the text into
    // WDatum.
    dlg.WDatumEdit->setText(QStringLiteral("31.12.2023"));
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.WDatum, QDate(2023, 12, 31));
}

TEST_F(SmallInputsTest, AmountNotNegativeAcceptsZero)
{
    // One flag, ok, stands for two expectations: the dialog is accepted and no message appears, or
    // it stays open and one does. The pair with -5,00 shows that the refusal comes from
    // nichtNegativ and not from the number format.
    const struct
    {
        const char* name;
        const char* eingabe;
        bool nichtNegativ;
        bool ok;
    } faelle[] = {
        {"negative refused", "-5,00", true, false},
        {"zero accepted", "0", true, true},
        {"positive accepted", "1.234,50", true, true},
        {"negative allowed without the flag", "-5,00", false, true},
    };
    for (const auto& f : faelle) {
        // The recorder outlives each pass, so without clearing it the message of the first case
        // would make the accepted ones fail.
        messages->clear();
        TInputBetragDlg dlg;
        dlg.Vorbereiten(10, f.nichtNegativ);
        EXPECT_EQ(dlg.BetragEdit->text(), QStringLiteral("10,00")) << f.name;
        tippe(dlg.BetragEdit, QString::fromLatin1(f.eingabe));
        dlg.SpeichernClick();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, f.ok) << f.name;
        EXPECT_EQ(messages->texts().isEmpty(), f.ok) << f.name;
        if (!f.ok) {
            // value(0) yields an empty string on an empty list, so an absent message shows up as a
            // failed comparison instead of an index out of range.
            EXPECT_EQ(messages->texts().value(0), QStringLiteral("Geben Sie bitte einen Betrag größer gleich Null ein.")) << f.name;
        }
    }
}

TEST_F(SmallInputsTest, SplitPartRunningSumsChecksAndAccount)
{
    TOnlSplitEdDlg dlg;
    dlg.Neu = false;
    dlg.Haus = 1;
    dlg.BankNr = 1;
    // Starting point for the sums: 500 in total, 300 already split, and those 300 include the 100
    // this part had so far.
    dlg.GesamtBetrag = 500;
    dlg.SummeTeile = 300;
    // The old amount has to be in the edit before Vorbereiten, because the dialog must take it out
    // of the running sum later: 300 - 100 + 150 = 350, which leaves 500 - 350 = 150. Adding
    // without subtracting would give 450.
    dlg.BetragEdit->SetValue(100);
    dlg.BetragEdit->setText(QStringLiteral("100,00"));
    dlg.SetKonto(4000, QStringLiteral("Hausmeister"));
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Splitbuchung bearbeiten"));
    EXPECT_EQ(dlg.HausCBox->count(), 2);
    EXPECT_EQ(dlg.GewaehlterHaus(), 1);
    EXPECT_TRUE(dlg.HausCBox->isEnabled());
    EXPECT_EQ(dlg.GesamtLabel->text(), QStringLiteral("500,00"));
    EXPECT_EQ(dlg.BisherLabel->text(), QStringLiteral("300,00"));
    tippe(dlg.BetragEdit, QStringLiteral("150"));
    dlg.BetragVerlassen();
    EXPECT_EQ(dlg.BisherLabel->text(), QStringLiteral("350,00")) << "the part's new amount counts once";
    EXPECT_EQ(dlg.VerbleibenLabel->text(), QStringLiteral("150,00"));

    // Stepping down from 0 stays at 0, so the spin box cannot produce a negative voucher number.
    dlg.BelNrEdit->setValue(0);
    dlg.BelNrEdit->stepDown();
    EXPECT_EQ(dlg.BelNrEdit->value(), 0);

    // Checks in order: amount, text, account.
    tippe(dlg.BetragEdit, QStringLiteral("0"));
    dlg.SpeichernClick();
    // The amount is valid now but the text is still empty, so the second save stops at the text
    // check.
    tippe(dlg.BetragEdit, QStringLiteral("150"));
    dlg.SpeichernClick();
    dlg.TextCBox->setEditText(QStringLiteral("Reparatur"));
    // Changing the index runs the dialog's handler at once. The account set for house 1 is gone
    // before the next line, which is what lets the following save reach the account check.
    dlg.HausCBox->setCurrentIndex(1);
    EXPECT_EQ(dlg.KontoNr, 0) << "another house clears the account";
    EXPECT_EQ(dlg.KontoNameLabel->text(), QStringLiteral("Bitte ein Konto auswählen."));
    dlg.SpeichernClick();
    // Exactly three messages for three saves: each attempt stops at its first failed check and
    // does not report the later ones.
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Bitte einen Betrag eingeben."), QStringLiteral("Bitte einen Text eingeben."),
                                              QStringLiteral("Bitte ein Konto auswählen.")}));
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));

    // Starts at -1 so that a picker that was not called differs from one called with a house. The
    // expected 2 is the house now selected, not the 1 the dialog was prepared with.
    int gefragtHaus = -1;
    TKtoAuswDlg::TErgebnis ruecklage;
    ruecklage.KontoNr = 840;
    ruecklage.RLPos = 0;
    // Captures ruecklage by reference, so changing its fields between the two clicks changes the
    // picker's answer. With RLPos 0 the choice is refused and KontoNr stays 0; with RLPos -1
    // account 4000 is taken over.
    dlg.KontoWaehlen = [&](int onr, int, int, int) {
        gefragtHaus = onr;
        return std::optional<TKtoAuswDlg::TErgebnis>(ruecklage);
    };
    messages->clear();
    dlg.KontoClick();
    EXPECT_EQ(gefragtHaus, 2);
    EXPECT_TRUE(messages->saw(QStringLiteral("Ein Rücklagenkonto kann nicht als Konto für eine Splitbuchung gewählt werden.")));
    EXPECT_EQ(dlg.KontoNr, 0);
    ruecklage.KontoNr = 4000;
    ruecklage.RLPos = -1;
    ruecklage.KontoBez = QStringLiteral("Hausmeister");
    dlg.KontoClick();
    EXPECT_EQ(dlg.KontoEdit->text(), QStringLiteral("4000"));
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));

    // Neu is left at its default, which gives the title for a new part. The 300 do not contain
    // this part yet, so its 50 are simply added: 300 + 50 = 350.
    TOnlSplitEdDlg neu;
    neu.Haus = 1;
    neu.BankNr = 1;
    neu.KontoArt = 10;
    neu.OhneBelNr = true;
    neu.GesamtBetrag = 500;
    neu.SummeTeile = 300;
    neu.Vorbereiten();
    tippe(neu.BetragEdit, QStringLiteral("50"));
    neu.BetragVerlassen();
    EXPECT_EQ(neu.windowTitle(), QStringLiteral("Neue Splitbuchung"));
    EXPECT_EQ(neu.BisherLabel->text(), QStringLiteral("350,00"));
    EXPECT_FALSE(neu.HausCBox->isEnabled());
    // isHidden tells an explicitly hidden field apart; isVisible would be false for every child
    // here, because the dialog is not shown.
    EXPECT_TRUE(neu.BelNrEdit->isHidden());

    // The result depends on both arguments: 20 as the first one gives 1 together with 71 but 4
    // together with 19.
    EXPECT_EQ(TOnlSplitEdDlg::KontoArtFuer(1, 20), 1);
    EXPECT_EQ(TOnlSplitEdDlg::KontoArtFuer(20, 71), 1);
    EXPECT_EQ(TOnlSplitEdDlg::KontoArtFuer(60, 10), 10);
    EXPECT_EQ(TOnlSplitEdDlg::KontoArtFuer(20, 19), 4);
}

class HDBetragTest : public SmallInputsTest
{
protected:
    void SetUp() override
    {
        SmallInputsTest::SetUp();
        // The suggestion lists are global and replaced before the dialog is built. Every test thus
        // starts with the same entries, even after one that added to them.
        Vars->HdTaetigkeiten = std::make_unique<QStringList>(QStringList{QStringLiteral("Reinigung")});
        Vars->HdDienstleistungen = std::make_unique<QStringList>(QStringList{QStringLiteral("Gartenpflege"), QStringLiteral("Winterdienst")});
        dlg = std::make_unique<THDBetragEditDlg>();
        dlg->Haus = 1;
        dlg->Knr = 4000;
        dlg->KontoText = QStringLiteral("4000 Hausmeister");
        dlg->Betrag = 500;
        dlg->BetragText = QStringLiteral("500,00 €");
        dlg->CheckBoxAK3->setChecked(true);
        dlg->BMwstCBox3->setCurrentIndex(0); // 19 %
    }
    void TearDown() override
    {
        // The dialog goes first, while the database and the global variables it works with still
        // exist.
        dlg.reset();
        SmallInputsTest::TearDown();
    }
    QString betrag(TNumberEdit* e) const { return e->text(); }
    std::unique_ptr<THDBetragEditDlg> dlg;
};

TEST_F(HDBetragTest, NetLabourGetsVatOnceAndTheRestIsMaterial)
{
    dlg->Vorbereiten();
    EXPECT_EQ(dlg->BMwstCBox3->currentText(), QStringLiteral("19,00"));
    // Net entry traced: 100 * 1.19 = 119 labour, the total is the posting amount of 500, and 500 -
    // 119 = 381 remains as material.
    tippe(dlg->BetragEdit[3], QStringLiteral("100"));
    dlg->ArbeitVerlassen(3);
    EXPECT_EQ(betrag(dlg->BetragEdit[3]), QStringLiteral("119,00"));
    EXPECT_EQ(betrag(dlg->Betrag3GesEdit), QStringLiteral("500,00"));
    EXPECT_EQ(betrag(dlg->Betrag3MaterialEdit), QStringLiteral("381,00"));
    dlg->ArbeitVerlassen(3);
    EXPECT_EQ(betrag(dlg->BetragEdit[3]), QStringLiteral("119,00")) << "leaving again adds nothing";
    // The heading of a line with an amount turns white while that of an untouched line keeps
    // another colour, so the background marks the lines in use.
    EXPECT_EQ(dlg->Ueberschrift[3]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_NE(dlg->Ueberschrift[1]->palette().color(QPalette::Window), QColor(Qt::white));

    // Labour equal to the posting amount (line 4, gross entry): no material costs.
    tippe(dlg->BetragEdit[4], QStringLiteral("500"));
    dlg->ArbeitVerlassen(4);
    EXPECT_EQ(betrag(dlg->Betrag4MaterialEdit), QString()) << "0 shows empty";
    EXPECT_EQ(dlg->Betrag4MaterialEdit->Value(), 0.0);
    EXPECT_EQ(betrag(dlg->Betrag4GesEdit), QStringLiteral("500,00"));
}

TEST_F(HDBetragTest, StoredSharesAreNotTaxedAgainAndCancelRestoresThem)
{
    // Value and text are set before Vorbereiten, which makes 119 a stored gross share. Leaving the
    // field must not add VAT again, which would give 141,61.
    dlg->BetragEdit[3]->SetValue(119);
    dlg->BetragEdit[3]->setText(QStringLiteral("119,00"));
    dlg->TextCBox[3]->setEditText(QStringLiteral("Gartenpflege"));
    dlg->Vorbereiten();
    dlg->ArbeitVerlassen(3);
    EXPECT_EQ(betrag(dlg->BetragEdit[3]), QStringLiteral("119,00"));

    tippe(dlg->BetragEdit[3], QStringLiteral("200"));
    dlg->ArbeitVerlassen(3);
    dlg->TextCBox[4]->setEditText(QStringLiteral("Dachrinne"));
    dlg->TextVerlassen(4);
    EXPECT_GE(dlg->TextCBox[3]->findText(QStringLiteral("Dachrinne")), 0) << "the pair shares the list";
    // Cancelling restores the amount from before the changes but keeps the word that was learned,
    // sorted into its list. The other list stays as it was.
    dlg->reject();
    EXPECT_EQ(dlg->BetragEdit[3]->Value(), 119.0);
    EXPECT_EQ(*Vars->HdDienstleistungen, (QStringList{QStringLiteral("Dachrinne"), QStringLiteral("Gartenpflege"), QStringLiteral("Winterdienst")}));
    EXPECT_EQ(*Vars->HdTaetigkeiten, QStringList{QStringLiteral("Reinigung")});
}

TEST_F(HDBetragTest, OkChecksInTheirOrder)
{
    dlg->Vorbereiten();
    tippe(dlg->BetragEdit[1], QStringLiteral("50"));
    tippe(dlg->BetragEdit[4], QStringLiteral("300"));
    // The amounts are typed without calling ArbeitVerlassen, which would work out the material
    // share itself. Here 300 + 250 = 550 has to stand against a total of 500 for the last check to
    // trigger.
    tippe(dlg->Betrag4MaterialEdit, QStringLiteral("250"));
    tippe(dlg->Betrag4GesEdit, QStringLiteral("500"));
    dlg->OKClick();
    dlg->TextCBox[1]->setEditText(QStringLiteral("Reinigung"));
    dlg->OKClick();
    dlg->TextCBox[4]->setEditText(QStringLiteral("Dach"));
    dlg->OKClick();
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Bitte eine Tätigkeit eingeben."), QStringLiteral("Bitte Art der Leistung eingeben."),
                           QStringLiteral("Der Gesamtbetrag ist kleiner als die Summe aus Material- und Arbeitskosten. Bitte ändern.")}));
    EXPECT_NE(dlg->result(), int(QDialog::Accepted));
    // 300 + 200 equals the total of 500, and equality is accepted; only a sum above the total is
    // refused.
    tippe(dlg->Betrag4MaterialEdit, QStringLiteral("200"));
    dlg->OKClick();
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
}

TEST_F(HDBetragTest, AllocationLineNamesTheKeyUnitOrWarnsOfANotAllocableAccount)
{
    // KBEW 'J' selects the residents' key. KVERTEILUNG 'J' changes only the wording to residents,
    // and only with hausArt 1; the unit still comes from the owners' key, hence MEA in the third
    // case.
    const struct
    {
        const char* name;
        const char* kbew;
        const char* kverteilung;
        int hausArt;
        const char* erwartet;
    } faelle[] = {
        {"owners' key 5", "N", "N", 0, "Umlage auf Eigentümer (nach MEA)"},
        {"residents' key 5", "J", "N", 0, "Umlage auf Bewohner (nach m²)"},
        {"association allocating to residents", "N", "J", 1, "Umlage auf Bewohner (nach MEA)"},
        {"rental house ignores the association flag", "N", "J", 0, "Umlage auf Eigentümer (nach MEA)"},
    };
    // Key number 5 exists in both tables with different units, so the unit in the text reveals
    // which table was read.
    exec(QStringLiteral("INSERT INTO EUSCHLU (NR, ONR, BEZ, EINHEIT) VALUES (5, 1, 'Miteigentum', 'MEA')"));
    exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, EINHEIT) VALUES (5, 1, 'Wohnfläche', 'm²')"));
    for (const auto& f : faelle) {
        exec(QStringLiteral("UPDATE KONTEN SET KUSCHLNR1 = 5, KKSTNR = 1, KBEW = '%1', KVERTEILUNG = '%2' WHERE ONR = 1 AND KNR = 4000")
                 .arg(QLatin1String(f.kbew), QLatin1String(f.kverteilung)));
        EXPECT_EQ(LeseHDKontoInfo(mainConn(), 1, 4000, f.hausArt).Umlagezeile, QString::fromUtf8(f.erwartet)) << f.name;
    }
    // The account still carries the values of the last pass, so the dialog has to arrive at the
    // same line as that case, without a hint.
    dlg->Vorbereiten();
    EXPECT_EQ(dlg->Label1->text(), QStringLiteral("Umlage auf Eigentümer (nach MEA)"));
    EXPECT_TRUE(messages->texts().isEmpty());

    // With KKSTNR 3 the account counts as not allocable. Preparing the same dialog again must read
    // the account anew, drop the unit from the line and give the hint.
    exec(QStringLiteral("UPDATE KONTEN SET KKSTNR = 3, BHEIZ = 'N', IHEIZK = -1 WHERE ONR = 1 AND KNR = 4000"));
    dlg->Vorbereiten();
    EXPECT_EQ(dlg->Label1->text(), QStringLiteral("Umlage auf Eigentümer"));
    EXPECT_EQ(messages->texts().value(0),
              QStringLiteral("Hinweis: Konto \"4000 Hausmeister\" ist unter Haus-Kontenrahmen-Konten auf nicht umlagefähig gestellt. "
                             "Der hier gebuchte Betrag kann in der Bescheinigung für die einzelnen Bewohner/Eigentümer nicht "
                             "ausgewiesen werden."));
}

} // namespace
} // namespace kovaro::test
