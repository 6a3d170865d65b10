// "Journal Einnahmen und Ausgaben (Ist-Buchhaltung)": the totals of a house's income and expenses in
// a period, the period kinds and account ranges, and printing through the report selection.
#include "reports_fixture.h"

#include "bookkeeping/ui/journal_ein_aus_dlg.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;

/// A printer that is not ready.
class FailingPrinter : public PrintTarget
{
public:
    // Fails without looking at the pages. The caller may pass no error pointer, so the text is
    // written only when there is one.
    bool printPages(const PageSet&, QString* error) override
    {
        if (error)
            *error = QStringLiteral("Der Drucker ist nicht bereit.");
        return false;
    }
};

// Each test starts from two houses: house 1 has income and expense accounts, house 2 only an
// expense account beside its bank account. zeige() opens the dialog on one of them, and summen()
// reads the totals the way the user sees them.
class JournalEinAusDlgTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        exec("INSERT INTO BANKEN (NR, ART, KURZBEZ) VALUES (1, 0, 'Giro')");
        for (int onr : {1, 2})
            exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, ART, BSONST) VALUES "
                                "(%1, 'Haus %1', 'Weg %1', '04109 Leipzig', 'Haus', 0)")
                     .arg(onr));
        // The last value is the account class: 19 for the income account, 1 for the expense
        // accounts and 20 for the bank account. House 2 gets no account of class 19, which the
        // test of the one-sided house depends on.
        const char* konten[] = {"(1, 1200, 'Girokonto', 20)", "(1, 4000, 'Hausmeister', 1)", "(1, 4100, 'Heizung', 1)",
                                "(1, 8000, 'Mieteinnahmen', 19)", "(2, 1200, 'Girokonto', 20)", "(2, 4000, 'Hausmeister', 1)"};
        for (const char* k : konten)
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES %1").arg(QString::fromUtf8(k)));
        // Income debits the bank account 1200 and credits 8000; an expense debits its own account
        // and credits 1200. The bank number goes on the side where 1200 stands. Posting 4 lies in
        // December 2023 and so counts only when the whole period is chosen.
        post(1, 1, 1200, 8000, "2024-03-01", "119.00", "19", 1, 0, "Stellplatz");
        post(2, 1, 4000, 1200, "2024-03-10", "50.00", "0", 0, 1, "Kleinmaterial");
        post(3, 1, 4100, 1200, "2024-02-15", "107.00", "7", 0, 1, "Heizöl");
        post(4, 1, 1200, 8000, "2023-12-15", "20.00", "0", 1, 0, "Stellplatz Vorjahr");
        post(5, 2, 4000, 1200, "2024-02-20", "3000.00", "0", 0, 1, "Hausmeister");
        // The year 2024 as an entered period, stored for the lists.
        Vars->ZeitraumVon = QDate(2024, 1, 1).startOfDay();
        Vars->ZeitraumBis = QDate(2024, 12, 31).startOfDay();
        // Kind 7 is the entered period, so the dialog takes the two dates set above instead of
        // working out its own.
        Vars->WriteZeitraumArt(QStringLiteral("1"), 7);
        // The dialog stores mode and sort order when it closes. Both go back to 0 here, so a
        // choice made in one test does not decide how the dialog opens in the next.
        kovaIni().WriteInteger(QStringLiteral("JournalEinAus"), QStringLiteral("Journal"), 0);
        kovaIni().WriteInteger(QStringLiteral("JournalSort"), QStringLiteral("Sortiere"), 0);
    }
    static void exec(const QString& sql) { execSql(mainConn(), sql); }
    static void exec(const char* sql) { exec(QString::fromUtf8(sql)); }
    static void post(int bnr, int onr, int soll, int haben, const char* datum, const char* betrag, const char* mwst,
                     int bankS, int bankH, const char* text)
    {
        // Bank number 0 stands for "no bank" and has to reach the table as NULL.
        const auto orNull = [](int v) { return v ? QString::number(v) : QStringLiteral("NULL"); };
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST, "
                            "BANKNRSOLL, BANKNRHABEN, TEXT, BELEGNR) VALUES (%1, %2, %3, %2, %4, '%5', '%5', %6, %7, %8, "
                            "%9, '%10', %1)")
                 .arg(bnr)
                 .arg(onr)
                 .arg(soll)
                 .arg(haben)
                 .arg(QLatin1String(datum), QLatin1String(betrag), QLatin1String(mwst), orNull(bankS), orNull(bankH),
                      QString::fromUtf8(text)));
    }

    // The house is set before show(), since the totals are expected to be there as soon as this
    // returns. A test that needs another printer replaces the target afterwards.
    std::unique_ptr<TJournalEinAusDlg> zeige(int onr)
    {
        auto dlg = std::make_unique<TJournalEinAusDlg>();
        dlg->ONR = onr;
        dlg->setPrintTarget(&printer);
        dlg->show();
        return dlg;
    }
    // Gives nine texts in three groups: income, expenses and balance, each as net, VAT and gross.
    // Index 6 is therefore the net balance.
    static QStringList summen(const TJournalEinAusDlg& dlg)
    {
        QStringList out;
        for (const QLabel* l : dlg.SummenLabel)
            out << l->text().trimmed();
        return out;
    }
};

TEST_F(JournalEinAusDlgTest, TotalsNetVatAndGross)
{
    auto dlg = zeige(1);
    EXPECT_EQ(dlg->ZeitCBox->currentIndex(), 7);
    EXPECT_TRUE(dlg->BeideRadio->isChecked());
    EXPECT_EQ(dlg->LabelHaus->text(), QStringLiteral("Haus 001->Haus 1 Weg 1, 04109 Leipzig"));
    // House 1 has one income account, 8000, and two expense accounts, 4000 and 4100, so the last
    // entry of the expense range has index 1.
    EXPECT_EQ(dlg->EVonKontoCBox->count(), 1);
    EXPECT_EQ(dlg->ABisKontoCBox->currentIndex(), 1) << "the to-account is the last one";
    // 119,00 at 19 % counts 100,00 net; 107,00 at 7 % counts 100,00; 50,00 without rate counts in full.
    EXPECT_EQ(summen(*dlg), (QStringList{"100,00 €", "19,00 €", "119,00 €", "150,00 €", "7,00 €", "157,00 €",
                                         "-50,00 €", "12,00 €", "-38,00 €"}));
    // The first argument picks the group, 0 for income and 1 for expenses, and the second the
    // column, 0 for net and 2 for gross.
    EXPECT_EQ(dlg->Summe(0, 0), Money::fromCents(10000));
    // The net balance is 100,00 - 150,00 = -50,00 and is red; the VAT balance next to it is 19,00
    // - 7,00 = 12,00 and is not. Colour follows the sign of each label, not that of the group.
    EXPECT_TRUE(dlg->SummenLabel[6]->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(dlg->SummenLabel[7]->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(dlg->SummenLabel[0]->styleSheet().contains(QStringLiteral("red"))) << "only balances are coloured";
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_TRUE(kovaro::test::textsFit(dlg.get(), QStringLiteral("journal_ein_aus_dlg")));
}

TEST_F(JournalEinAusDlgTest, AHouseWithExpenseAccountsOnlyOpensWithExpenses)
{
    auto dlg = zeige(2);
    // The stored mode is 0, which opened house 1 with both sides. The missing income accounts
    // override it here.
    EXPECT_TRUE(dlg->AusgabenRadio->isChecked());
    EXPECT_EQ(dlg->BerichtTyp(), QStringLiteral("TJournalEinoderAusDlg"));
    EXPECT_EQ(dlg->Summe(1, 2), Money::fromCents(300000));
    EXPECT_EQ(dlg->Summe(0, 2), Money());
    // Asking for income alone switches back to the side the house has.
    dlg->EinnahmenRadio->setChecked(true);
    EXPECT_TRUE(dlg->AusgabenRadio->isChecked());
    EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(JournalEinAusDlgTest, ATypedDateIsAnEnteredPeriod)
{
    // Starts from a kind other than 7, otherwise the switch to the entered period could not be
    // seen.
    Vars->WriteZeitraumArt(QStringLiteral("1"), 1);
    auto dlg = zeige(1);
    EXPECT_EQ(dlg->ZeitCBox->currentIndex(), 1);
    dlg->VonMEdit->setDate(QDate(2024, 3, 1));
    dlg->BisMEdit->setDate(QDate(2024, 3, 31));
    EXPECT_EQ(dlg->ZeitCBox->currentIndex(), 7);
    EXPECT_EQ(Vars->ZeitraumVon, QDate(2024, 3, 1).startOfDay());
    EXPECT_EQ(Vars->ZeitraumBis, QDate(2024, 3, 31).startOfDay());
    // Of house 1's postings only numbers 1 and 2 fall in March, 119,00 of income and 50,00 of
    // expenses.
    EXPECT_EQ(dlg->Summe(0, 2), Money::fromCents(11900));
    EXPECT_EQ(dlg->Summe(1, 2), Money::fromCents(5000)) << "February's heating oil is outside";

    // Closing stores the kind for the lists, mode and sort for the next time.
    dlg->KontenRadio->setChecked(true);
    EXPECT_FALSE(dlg->SortCBox->isVisible());
    // Rejecting the dialog stores its settings too; the second dialog below finds kind, mode and
    // dates as they were left.
    dlg->reject();
    EXPECT_EQ(Vars->ReadZeitraumArt(QStringLiteral("1")), 7);
    auto wieder = zeige(1);
    EXPECT_TRUE(wieder->KontenRadio->isChecked());
    EXPECT_EQ(wieder->Summe(0, 2), Money::fromCents(11900));
}

TEST_F(JournalEinAusDlgTest, AToAccountBeforeItsFromAccountIsRefused)
{
    auto dlg = zeige(1);
    dlg->AVonKontoCBox->setCurrentIndex(1);
    // The range runs from the second account to the second until this line, which is still valid.
    // Only this step reverses it, so exactly one message is expected.
    dlg->ABisKontoCBox->setCurrentIndex(0);
    EXPECT_EQ(messages->texts(),
              (QStringList{"Ausgabekonto bis kleiner als Ausgabekonto von. Ausdruck nicht möglich."}));
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(JournalEinAusDlgTest, TheWholePeriodPrintsWithItsLabels)
{
    storeShippedLayouts();
    TQRDPrWasDlg auswahl;
    // The dialog reaches the report selection through this global pointer, which refers to a local
    // object here and must be cleared before that object goes.
    QRDPrWasDlg = &auswahl;
    auto dlg = zeige(1);
    // Kind 8 is the whole period. The date fields are hidden because they no longer limit
    // anything, and income rises from 119,00 to 119,00 + 20,00 = 139,00.
    dlg->SetZeitraumArt(8);
    EXPECT_TRUE(dlg->VonMEdit->isHidden());
    EXPECT_EQ(dlg->Summe(0, 2), Money::fromCents(13900)) << "December 2023 counts as well";
    ModalDriver driver;
    // The step is queued before WeiterClick(), because that call does not return until the modal
    // selection has been closed.
    driver.then([&](QDialog&) {
        EXPECT_EQ(auswahl.Typ, QStringLiteral("TJournalEinAusDlg"));
        auswahl.DruckenClick();
    });
    dlg->WeiterClick();
    // Cleared before the first ASSERT, which could leave the test early and keep a pointer to a
    // destroyed dialog.
    QRDPrWasDlg = nullptr;
    EXPECT_EQ(auswahl.Kopf().zeitraum, QStringLiteral("Gesamter Zeitraum"));
    EXPECT_EQ(auswahl.Kopf().erg[0], QStringLiteral("Einnahme Konto: ") + dlg->EVonKontoCBox->currentText() +
                               QStringLiteral(" bis ") + dlg->EBisKontoCBox->currentText());
    ASSERT_EQ(printer.printed.size(), 1u);
    const QStringList lines = allLines(printer.printed[0]);
    // Over the whole period net income is 100,00 + 20,00 = 120,00 and gross 139,00. Less expenses
    // of 157,00 the gross balance is -18,00, compared with -38,00 for 2024 alone.
    for (const char* text : {"Gesamter Zeitraum", "Journal Haus 001->Haus 1 Weg 1, 04109 Leipzig", "Stellplatz Vorjahr",
                             "Heizöl", "120,00 €", "139,00 €", "-18,00 €"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(text))) << text << "\n" << lines.join(u'\n').toStdString();
}

TEST_F(JournalEinAusDlgTest, APrintFailureIsShownAndTheDialogStays)
{
    storeShippedLayouts();
    TQRDPrWasDlg auswahl;
    QRDPrWasDlg = &auswahl;
    FailingPrinter kaputt;
    auto dlg = zeige(1);
    // Replaces the recording printer that zeige() has set.
    dlg->setPrintTarget(&kaputt);
    ModalDriver driver;
    driver.then([&](QDialog&) { auswahl.DruckenClick(); });
    dlg->WeiterClick();
    QRDPrWasDlg = nullptr;
    // Exactly one message: the failure must not be reported by both the selection and the journal
    // dialog.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages()[0].kind, mtError);
    EXPECT_TRUE(messages->messages()[0].text.contains(QStringLiteral("Der Drucker ist nicht bereit.")));
    EXPECT_TRUE(dlg->isVisible());
}

} // namespace
} // namespace kovaro::reports::test
