// The payment overview of one account that dunning letters and letters print per addressee.
#include "reports_fixture.h"

#include "foundation/tvars.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "bookkeeping/ui/zahlungsuebersicht_druck.h"
#include "bookkeeping/zahlungsuebersicht.h"
#include "reports/konto_saldo.h"

#include <QToolButton>

namespace kovaro::reports::test {
namespace {

// Checks the payment overview of single accounts in house 5 at three points: the prepared result
// with its header texts, the rows in ZahlUebersichtIBQuery, and the printed pages. The fixture
// creates the house and its residents before each test, since the names, amounts and dates
// expected below belong to them. The query sits in the shared data module u1 and shows the latest
// preparation, so rows have to be read before the next account is prepared. The printing test goes
// through the layout dialog and expects the query closed afterwards.
class ZahlungsuebersichtTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        createHouseWithResidents();
    }
    // Steps the query's current row forward, so the cursor is left on the last row. An empty query
    // gives an empty list.
    QStringList texts()
    {
        QStringList out;
        QueryDataset& rows = u1->ZahlUebersichtIBQuery;
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            out << db::toString(rows.fieldValue(QStringLiteral("TEXT"))).trimmed();
        }
        return out;
    }
};

TEST_F(ZahlungsuebersichtTest, AnAccountThatOwesListsItsCurrentDebt)
{
    const QDate heute(2024, 4, 30);
    // With 0 days the start is worked out from the account, so the result begins on 1 March
    // although heute is passed as the start.
    const Zahlungsuebersicht z = PrepareZahlungsuebersicht(*u1, 5, 100100, 0, heute, heute);
    // Settled after the February payment, in debt again since the March rent.
    EXPECT_EQ(z.start, QDate(2024, 3, 1));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Miete März"), QStringLiteral("Miete April")}));
    EXPECT_EQ(z.kopf.zeitraum, QStringLiteral("Zeitraum: 01.03.2024 bis 31.12.2024"));
    EXPECT_EQ(z.kopf.erg[0], QStringLiteral("Zahlungsübersicht Anna Müller"));
    EXPECT_EQ(z.kopf.haus, QStringLiteral("Haus: Haus 005->Lindenhof Lindenstraße 12, 04109 Leipzig"));
    EXPECT_EQ(z.kopf.erg[1], QStringLiteral("0,00 €"));
    // The 550.00 paid in February cover the 50.00 left from January and the February rent of
    // 500.00. That leaves 0.00 to carry forward, and March and April make 1,000.00 on the debit
    // side.
    EXPECT_EQ(z.kopf.erg[2], QStringLiteral("1.000,00 S€"));
    // The global period start keeps the date passed in; the earlier start is found in z.start
    // alone.
    EXPECT_EQ(Vars->ZeitraumVon.date(), heute);
}

TEST_F(ZahlungsuebersichtTest, SettledAndCreditAccountsListNothing)
{
    const QDate heute(2024, 4, 30);
    // Declared outside the loop because the header checks after it read the result of the last
    // account, 100300.
    Zahlungsuebersicht z;
    for (const int knr : {100200, 100300}) {
        z = PrepareZahlungsuebersicht(*u1, 5, knr, 0, heute, heute);
        EXPECT_TRUE(u1->ZahlUebersichtIBQuery.isEmpty()) << knr;
    }
    // The credit of 100.00 shows as carried forward and as closing balance on the credit side.
    EXPECT_EQ(z.kopf.erg[1], QStringLiteral("100,00 €"));
    EXPECT_EQ(z.kopf.erg[2], QStringLiteral("100,00 H€"));
    // Credit is positive and debt negative here. The date in the year 4000 lies beyond the
    // postings, so the balance takes them all in.
    EXPECT_EQ(ZahlungsSaldoAlt(5, 100300, QDate(4000, 1, 1)), Money::fromCents(10000));
    EXPECT_EQ(ZahlungsSaldoAlt(5, 100100, QDate(4000, 1, 1)), Money::fromCents(-100000));
}

TEST_F(ZahlungsuebersichtTest, AGivenNumberOfDays)
{
    const QDate heute(2024, 4, 30);
    const Zahlungsuebersicht z = PrepareZahlungsuebersicht(*u1, 5, 100100, 90, QDate(2024, 2, 1), heute);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Miete Februar"), QStringLiteral("Zahlung Februar"),
                                    QStringLiteral("Miete März"), QStringLiteral("Miete April")}));
    // 50.00 still open from January, then 1,500.00 due and 550.00 paid.
    EXPECT_EQ(z.saldoVortrag, Money::fromCents(-5000));
    // The carried amount prints without sign or side: -5000 cents become "50,00 €", while erg[2]
    // adds S or H.
    EXPECT_EQ(z.kopf.erg[1], QStringLiteral("50,00 €"));
    EXPECT_EQ(z.kopf.erg[2], QStringLiteral("1.000,00 S€"));
    // 90 days with 1 February counted are 29 + 31 + 30, which ends on 30 April.
    EXPECT_EQ(z.kopf.zeitraum, QStringLiteral("Zeitraum: 01.02.2024 bis 30.04.2024"));
}

TEST_F(ZahlungsuebersichtTest, PrintedPerAddresseeWithTheChosenLayout)
{
    storeShippedLayouts();
    TQRDPrWasDlg dlg;
    dlg.setPrintTarget(&printer);
    // As the dunning run prepares it: kind, caption, no preview, caller mode.
    dlg.SetBerichtTyp(QStringLiteral("TKZUeberDlg"));
    dlg.setWindowTitle(QStringLiteral("Zahlungsübersicht zum Mahnbrief"));
    dlg.BitBtnVorschau->setEnabled(false);
    dlg.AufruferModus = true;
    ModalDriver driver;
    // Queued before ShowModal(), which does not return until the dialog has closed.
    driver.then([&](QDialog&) { dlg.DruckenClick(); });
    ASSERT_EQ(dlg.ShowModal(), mrYes);
    EXPECT_TRUE(printer.printed.empty()) << "with the preview button disabled nothing prints yet";

    ASSERT_TRUE(PrintZahlungsuebersicht(dlg, 5, 100100, 0, QDate::currentDate()));
    ASSERT_TRUE(PrintZahlungsuebersicht(dlg, 5, 100200, 0, QDate::currentDate()));
    ASSERT_EQ(printer.printed.size(), 2u);
    const QStringList owes = allLines(printer.printed[0]);
    for (const char* text : {"Hausmann Immobilienverwaltung GmbH", "Zahlungsübersicht Anna Müller", "Miete März",
                             "Miete April", "01.03.2024", "1.000,00 S€", "Neuer Saldo:", "Seite 1 von 1"})
        EXPECT_TRUE(owes.contains(QString::fromUtf8(text))) << text;
    const QStringList settled = allLines(printer.printed[1]);
    EXPECT_TRUE(settled.contains(QStringLiteral("Zahlungsübersicht Bernd Schulz")));
    // Joined into one string because contains() on the list compares whole entries and would miss
    // "Miete" inside "Miete März".
    EXPECT_FALSE(settled.join(u'|').contains(QStringLiteral("Miete"))) << "no rows for a settled account";
    EXPECT_FALSE(u1->ZahlUebersichtIBQuery.isOpen());
}

} // namespace
} // namespace kovaro::reports::test
