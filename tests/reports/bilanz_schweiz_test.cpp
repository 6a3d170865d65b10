// "Bilanz": the balances of the balance-sheet accounts at a date for one house or every house, the
// two sums, the account kept on a date change, editing an account in its own house, and printing.
#include "reports_fixture.h"

#include "bookkeeping/ui/bilanz_schweiz_dlg.h"
#include "bookkeeping/ui/kto_ed_form.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "reports/bericht_kopf.h"
#include "reports/page_renderer.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;

// A small set of books for two houses with a supplier kept under house 0. zeige() opens the dialog
// at a date. The helpers read u1->BilanzIBQuery, the query behind the grid, and move its current
// row as they do so.
class BilanzTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        for (int onr : {1, 2})
            exec(QStringLiteral("UPDATE OR INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, ART) VALUES "
                                "(%1, 'Haus %1', 'Weg %1', '8001 Zürich', 'Haus') MATCHING (ONR)")
                     .arg(onr));
        // House, account, name, class, report group, balance-sheet kind.
        const char* konten[] = {"(1, 1200, 'Girokonto', 20, 4, 'Umlaufvermögen')",
                                "(1, 2800, 'Darlehen', 27, 3, 'Fremdkapital')",
                                "(1, 100100, 'Anna Muster', 60, 6, NULL)",
                                "(1, 4000, 'Hauswart', 1, 1, NULL)",
                                "(1, 8000, 'Mietzins', 19, 2, NULL)",
                                "(2, 1200, 'Postkonto', 20, 4, 'Umlaufvermögen')",
                                "(2, 4000, 'Hauswart', 1, 1, NULL)",
                                "(0, 70001, 'Maler Huber AG', 71, 7, NULL)"};
        for (const char* k : konten)
            exec(QStringLiteral("UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, EA, BKART) VALUES %1 "
                                "MATCHING (ONR, KNR)")
                     .arg(QString::fromUtf8(k)));
        // The first account is debited, the second credited. For house 1 at 30 June this gives
        // 1200 a balance of 1000 + 500 = 1500, 2800 a credit of 1000 and 100100 a debit of 300.
        // Supplier 70001 is credited 200 by house 1 and 150 by house 2. Accounts 4000 and 8000 are
        // not listed in the balance sheet.
        post(1, 1, 1200, 1, 2800, "2024-01-10", "1000.00", "NULL", "Darlehen");
        post(2, 1, 4000, 0, 70001, "2024-03-01", "200.00", "200.00", "Rechnung Maler");
        post(3, 1, 100100, 1, 8000, "2024-05-01", "300.00", "300.00", "Mietzins Mai");
        post(4, 1, 1200, 1, 8000, "2024-06-30", "500.00", "NULL", "Bareinzahlung");
        post(5, 2, 4000, 0, 70001, "2024-02-01", "150.00", "150.00", "Rechnung Maler");
        post(6, 2, 1200, 2, 4000, "2024-07-01", "700.00", "NULL", "Rückerstattung");
        // The status line appends this symbol to both sums.
        Vars->GeldSymbol = QStringLiteral("CHF");
        Vars->Auswahl().Aendern({.objekt = 1});
    }
    static void exec(const QString& sql) { execSql(mainConn(), sql); }
    static void post(int bnr, int onrS, int soll, int onrH, int haben, const char* datum, const char* betrag,
                     const char* op, const char* text)
    {
        // %6 fills both date columns and %1 serves as posting and voucher number. The open amount
        // goes in without quotes, so the text NULL becomes an SQL null. MATCHING makes a posting
        // with a number already in use replace the old one.
        exec(QStringLiteral("UPDATE OR INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, "
                            "OPBETRAG, MWST, TEXT, BELEGNR) VALUES (%1, %2, %3, %4, %5, '%6', '%6', %7, %8, 0, '%9', %1) "
                            "MATCHING (BNR)")
                 .arg(bnr)
                 .arg(onrS)
                 .arg(soll)
                 .arg(onrH)
                 .arg(haben)
                 .arg(QLatin1String(datum), QLatin1String(betrag), QLatin1String(op), QString::fromUtf8(text)));
    }

    std::unique_ptr<TBilanzSchweizDlg> zeige(const QDate& datum)
    {
        auto dlg = std::make_unique<TBilanzSchweizDlg>();
        dlg->show();
        // Set on the dialog already shown, the way a user changes it, so the list has to be read
        // anew for this date.
        dlg->DatumMEdit->setDate(datum);
        return dlg;
    }
    /// House and account of the grid's current row.
    std::pair<int, int> aktuell(const TBilanzSchweizDlg& dlg)
    {
        QueryDataset& rows = u1->BilanzIBQuery;
        // The query stays on this row afterwards, so a caller can read further fields of the same
        // account directly.
        rows.setCurrentRow(dlg.aktuelleZeile());
        return {int(db::toInt(rows.fieldValue(QStringLiteral("ONR")))),
                int(db::toInt(rows.fieldValue(QStringLiteral("KNR"))))};
    }
    // Finds a row by house and account, because the same account number occurs in both houses.
    // Gives -1 if there is none.
    int zeileVon(int onr, int knr)
    {
        QueryDataset& rows = u1->BilanzIBQuery;
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            if (db::toInt(rows.fieldValue(QStringLiteral("ONR"))) == onr && db::toInt(rows.fieldValue(QStringLiteral("KNR"))) == knr)
                return i;
        }
        return -1;
    }
    QMap<int, QString> staende()
    {
        QMap<int, QString> out;
        QueryDataset& rows = u1->BilanzIBQuery;
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            // House times 1000000 plus account makes one key, as account numbers here have at most
            // six digits: house 1, account 1200 is 1001200, and the supplier of house 0 stays
            // 70001. The map sorts by key, so the order of the rows is not checked.
            out[int(db::toInt(rows.fieldValue(QStringLiteral("ONR")))) * 1000000 +
                int(db::toInt(rows.fieldValue(QStringLiteral("KNR"))))] =
                db::toString(rows.fieldValue(QStringLiteral("KLASSE"))) + u' ' +
                db::toDecimal(rows.fieldValue(QStringLiteral("STAND"))).toString();
        }
        return out;
    }
};

TEST_F(BilanzTest, APostingOnTheChosenDateCounts)
{
    // Posting 4 carries exactly this date and must be included.
    auto dlg = zeige(QDate(2024, 6, 30));
    EXPECT_EQ(dlg->HausListCBox->itemText(0), QStringLiteral("<Alle Häuser>"));
    EXPECT_EQ(dlg->ONR, 1);
    // The supplier counts house 1's invoice only and comes with house 0.
    EXPECT_EQ(staende(), (QMap<int, QString>{{1001200, "Aktiven 1500.00"},
                                             {1002800, "Passiven 1000.00"},
                                             {1100100, "Aktiven 300.00"},
                                             {70001, "Passiven 200.00"}}));
    // 1500 on the bank account and 300 owed on 100100 make 1800.00, given here in cents.
    EXPECT_EQ(dlg->Summen().aktiven, Money::fromCents(180000));
    EXPECT_EQ(dlg->StatusLabel->text(),
              QStringLiteral("Summe Aktiven: 1.800,00 CHF   Summe Passiven: 1.200,00 CHF      "));
    // One day earlier the 500.00 of posting 4 drop out, leaving 1300.00. The other side stays at
    // 1200.00, because the posting's second account, 8000, is not part of the balance sheet.
    dlg->DatumMEdit->setDate(QDate(2024, 6, 29));
    EXPECT_EQ(dlg->Summen().aktiven, Money::fromCents(130000));
    EXPECT_EQ(dlg->Summen().passiven, Money::fromCents(120000));
    EXPECT_TRUE(kovaro::test::textsFit(dlg.get(), QStringLiteral("bilanz_schweiz_dlg")));
}

TEST_F(BilanzTest, TheAccountIsKeptOnADateChange)
{
    auto dlg = zeige(QDate(2024, 6, 30));
    EXPECT_EQ(dlg->aktuelleZeile(), 0);
    // Moves off row 0 first. Otherwise a list that simply jumped back to its start would pass as
    // well.
    dlg->setAktuelleZeile(zeileVon(1, 2800));
    dlg->DatumMEdit->setDate(QDate(2024, 12, 31));
    EXPECT_EQ(aktuell(*dlg), std::make_pair(1, 2800));
    // Another house starts on the first row.
    dlg->HausListCBox->setCurrentIndex(dlg->HausListCBox->findText(QStringLiteral("002"), Qt::MatchStartsWith));
    EXPECT_EQ(dlg->ONR, 2);
    EXPECT_EQ(dlg->aktuelleZeile(), 0);
}

TEST_F(BilanzTest, EveryHousePassesZeroAndEditsTheRowsOwnHouse)
{
    // The date of posting 6, so the 700.00 of house 2 are just included.
    auto dlg = zeige(QDate(2024, 7, 1));
    dlg->HausListCBox->setCurrentIndex(0);
    // Here every house is 0, the number the supplier is stored under, so the supplier's row is
    // expected in this view too.
    EXPECT_EQ(dlg->ONR, 0);
    EXPECT_EQ(staende().value(2001200), QStringLiteral("Aktiven 700.00"));
    // 200.00 from house 1 and 150.00 from house 2, where the view of house 1 alone showed 200.00.
    EXPECT_EQ(staende().value(70001), QStringLiteral("Passiven 350.00")) << "every house's invoices";
    // 1500 and 300 from house 1 plus 700 from house 2.
    EXPECT_EQ(dlg->Summen().aktiven, Money::fromCents(250000));

    dlg->setAktuelleZeile(zeileVon(2, 1200));
    // Before 1 July this account has no posting. Its row must still be listed, or the selection
    // could not stay on it.
    dlg->DatumMEdit->setDate(QDate(2024, 6, 30));
    ASSERT_EQ(aktuell(*dlg), std::make_pair(2, 1200));
    // A value no house has, so it also shows if the editor was never opened.
    int editiert = -1;
    // Takes the place of showing the editor: it gets the filled form, works it directly and
    // returns whether it was saved, so no modal dialog blocks the test.
    dlg->EditorZeigen = [&](TKtoEdForm& editor) {
        editiert = int(db::toInt(editor.Zeile().value(QStringLiteral("ONR"))));
        EXPECT_EQ(db::toString(editor.Zeile().value(QStringLiteral("KBEZ"))), QStringLiteral("Postkonto"));
        EXPECT_FALSE(editor.AktivRadio->isEnabled());
        EXPECT_FALSE(editor.PassivRadio->isEnabled());
        EXPECT_TRUE(editor.DatevEdit->isHidden());
        EXPECT_FALSE(editor.TextEdit[1]->isEnabled());
        editor.BezEdit->setText(QStringLiteral("Postkonto Zürich"));
        editor.SpeichernClick();
        return editor.result() == QDialog::Accepted;
    };
    dlg->BearbeitenClick();
    // The house must come from the row. The fixture chose house 1, and house 1 has an account 1200
    // of its own that could be edited by mistake.
    EXPECT_EQ(editiert, 2);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'\n').toStdString();
    EXPECT_EQ(aktuell(*dlg), std::make_pair(2, 1200)) << "the list is read again on the same account";
    // Relies on aktuell() in the line above, which left the query on the edited row.
    EXPECT_EQ(db::toString(u1->BilanzIBQuery.fieldValue(QStringLiteral("BEZEICHNUNG"))), QStringLiteral("Postkonto Zürich"));
}

TEST_F(BilanzTest, PrintedInDirectMode)
{
    storeShippedLayouts();
    TQRDPrWasDlg auswahl;
    // The print dialog itself holds the print target here, so it must be set before its print
    // button is pressed.
    auswahl.setPrintTarget(&printer);
    QRDPrWasDlg = &auswahl;
    auto dlg = zeige(QDate(2024, 6, 30));
    ModalDriver driver;
    // Queued before DruckenClick(), which does not return until the print dialog is closed.
    driver.then([&](QDialog&) {
        EXPECT_EQ(auswahl.Typ, QStringLiteral("BilanzSchwDlg"));
        auswahl.DruckenClick();
    });
    dlg->DruckenClick();
    // The global pointer must not outlast the local dialog, so it is cleared before the first
    // assertion that can end the test.
    QRDPrWasDlg = nullptr;
    EXPECT_EQ(auswahl.Kopf().haus, dlg->HausListCBox->currentText());
    ASSERT_EQ(printer.printed.size(), 1u);

    QTemporaryDir out;
    const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
    const QString pdf = (keep.isEmpty() ? out.path() : keep) + QStringLiteral("/681.pdf");
    QString error;
    ASSERT_TRUE(PageRenderer::writePdf(printer.printed[0], pdf, &error)) << error.toStdString();
    const QString text = kovaro::test::pdfText(pdf);
    // The printed amounts and sums are those the dialog shows for 30 June, down to the currency
    // symbol.
    for (const char* expected : {"Bilanz", "001 Haus 1, Weg 1", "Konto", "Bezeichnung", "Klasse", "Stand", "Girokonto",
                                 "Umlaufvermögen", "Aktiven", "Passiven", "Maler Huber AG", "1.500,00",
                                 "Summe Aktiven: 1.800,00 CHF", "Summe Passiven: 1.200,00 CHF", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
} // namespace kovaro::reports::test
