// The contract statement: which rows a range shows, the balance carried forward and the totals, a
// changed row reaching its posting, deleting posted rows and collectors with their postings, and the
// window with its printout.
#include "sev_soll_buchen_fixture.h"

#include "bookkeeping/ui/slev_zeig_form.h"
#include "foundation/db/query.h"
#include "foundation/ui/data_grid.h"
#include "lettingmanagement/sev_kauszug.h"
#include "lettingmanagement/ui/sev_ausw_dlg.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_kauszug_dlg.h"
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"
#include "reports/page_renderer.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace kovaro::test {
namespace {

// Runs the contract statement against real ledger rows, first at the level of its queries and then
// through its windows. Each test writes rows into an emptied SEVMIETEN, commits them, opens the
// statement for contract 300101 of house 1, and compares the listed rows, balances, postings or
// printed text with amounts worked out by hand. The rows reach the window through the one dataset
// in U1_DM, so a test has to open the statement before it reads them. Where a window blocks until
// it is closed, a driver with its steps is set up before the call that opens it.
class SevKontoauszugTest : public SevSollBuchenFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the delete after it also takes away any ledger rows
        // it leaves, so a test counts only its own.
        SevSollBuchenFixture::SetUp();
        sql(QStringLiteral("delete from SEVMIETEN"));
        // Committed, so that a rollback later in a test cannot bring the deleted rows back.
        mainConn().commitRetaining();
    }
    /// A ledger row of contract 1/300101 on bank 1 with its posting date (NULL for "").
    static void auszugZeile(int bnr, int knr, const QString& betrag, int status, const QString& buchDatum, int lbnr = -1,
                            const QString& text = QStringLiteral("Zeile"))
    {
        // %7 stands without quotes in the statement, so the value brings its own and NULL can go
        // in as a bare word. JAHRMONAT 202403 and BELEGNR 3 are the same for all rows, the
        // February ones included; what places a row in time here is BUCHDATUM.
        sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, TEXT, STATUS, DATUM, BUCHDATUM, "
                           "JAHRMONAT, LBNR, BELEGNR) values (%1, 1, 300101, %2, 1, %3, '%4', %5, '%6', %7, 202403, %8, 3)")
                .arg(bnr)
                .arg(knr)
                .arg(betrag, text)
                .arg(status)
                .arg(buchDatum.isEmpty() ? QStringLiteral("2024-03-01") : buchDatum,
                     buchDatum.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + buchDatum + QLatin1Char('\''),
                     lbnr < 0 ? QStringLiteral("null") : QString::number(lbnr)));
    }
    /// March 2024 and the months before it.
    static void monate()
    {
        // The February rows feed only the carried-forward balance for March: 300.00 on 60 less
        // 40.00 on 50 makes the expected 260,00. Row 3 on 62 has status 1 and is left out; with it
        // the balance would be 280,00.
        auszugZeile(1, 60, QStringLiteral("300.00"), 0, QStringLiteral("2024-02-01"));
        auszugZeile(2, 50, QStringLiteral("40.00"), 10, QStringLiteral("2024-02-02"));
        auszugZeile(3, 62, QStringLiteral("20.00"), 1, QStringLiteral("2024-02-03"));
        // Of the March rows 10 to 13 and 15 are listed. Income is 500.00 + 80.00 + 30.00 = 610,00,
        // the 30.00 coming from the negative expense on 54; expenses are 200.00 + 50.00 = 250,00,
        // the 50.00 coming from the negative credit on 60.
        auszugZeile(10, 60, QStringLiteral("500.00"), 0, QStringLiteral("2024-03-05"));
        auszugZeile(11, 60, QStringLiteral("-50.00"), 10, QStringLiteral("2024-03-06"));
        auszugZeile(12, 51, QStringLiteral("200.00"), 10, QStringLiteral("2024-03-10"));
        auszugZeile(13, 54, QStringLiteral("-30.00"), 10, QStringLiteral("2024-03-11"));
        // An expense with status 2 counts as unposted although it has a BUCHDATUM, so it must be
        // missing from the list; counted, it would raise expenses to 350,00.
        auszugZeile(14, 52, QStringLiteral("100.00"), 2, QStringLiteral("2024-03-12"));
        auszugZeile(15, 61, QStringLiteral("80.00"), 10, QStringLiteral("2024-03-13"));
        // A row with amount zero is not listed, although its status is the same as that of the
        // posted rows around it.
        auszugZeile(16, 63, QStringLiteral("0.00"), 10, QStringLiteral("2024-03-14"));
        mainConn().commitRetaining();
    }
    // Reads the BNR of each row in dataset order, so a comparison checks the sorting as well as
    // the selection. It moves the dataset's current row and leaves it on the last one.
    static QStringList gezeigt()
    {
        QStringList bnr;
        QueryDataset& ds = U1_DM->SEVKAuszugIBDataSet;
        for (int r = 0; r < ds.rowCount(); ++r) {
            ds.setCurrentRow(r);
            bnr << QString::number(db::toInt(ds.fieldValue(QStringLiteral("BNR"))));
        }
        return bnr;
    }
};

TEST_F(SevKontoauszugTest, RangesShowTheirRowsWithCarriedForwardAndTotals)
{
    monate();
    const QList<int> alle = sev::kauszugKonten(sev::KAuszugKlasse::Alle);
    // Positions 0 to 4 are the expense accounts 50 to 54, positions 5 to 9 the income accounts 60
    // to 64. A change to the order of that list shifts every case below.
    struct Fall
    {
        int von, bis;          // list positions in "Alle"
        const char* zeilen;
        const char* vortrag, *einnahmen, *ausgaben;
    } faelle[] = {
        // Every sub-account: unposted rent credits count, unposted expenses do not; a negative rent
        // credit is an expense, a negative expense an income.
        {0, 9, "10 11 12 13 15", "260,00", "610,00", "250,00"},
        {5, 5, "10 11", "300,00", "500,00", "50,00"},
        {0, 4, "12 13", "-40,00", "30,00", "200,00"},
        // "bis" before "von": the rows of "von" alone, no items for the carried-forward balance.
        {6, 2, "15", "0,00", "80,00", "0,00"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1..%2").arg(alle[f.von]).arg(alle[f.bis]).toStdString());
        // Opening replaces the rows of the shared dataset, so the list and the totals that follow
        // belong to this case alone.
        sev::oeffneKontoauszug(U1_DM->SEVKAuszugIBDataSet, 1, 300101, sev::kauszugBereich(alle[f.von], alle[f.bis]),
                               QDate(2024, 3, 1), QDate(2024, 3, 31));
        EXPECT_EQ(gezeigt().join(u' '), QString::fromLatin1(f.zeilen));
        const sev::KAuszugSummen s = sev::kauszugSummen(U1_DM->SEVKAuszugIBDataSet);
        // The balance is queried separately and takes a list of accounts, not a range. For {5, 5}
        // the length is 1, account 60 alone; for {6, 2} it would be -3, and the floor of 0 gives
        // an empty list and so a balance of zero. A length of -1 would make mid return the whole
        // rest of the list.
        const Money vortrag = sev::saldoVortrag(mainConn(), 1, 300101, alle.mid(f.von, std::max(0, f.bis - f.von + 1)), QDate(2024, 3, 1));
        EXPECT_EQ(vortrag, Money::parse(QString::fromLatin1(f.vortrag)));
        EXPECT_EQ(s.einnahmen, Money::parse(QString::fromLatin1(f.einnahmen)));
        EXPECT_EQ(s.ausgaben, Money::parse(QString::fromLatin1(f.ausgaben)));
    }
    EXPECT_EQ(sev::kauszugKontenEintraege(sev::KAuszugKlasse::Einnahmen).size(), 5);
    EXPECT_TRUE(sev::kauszugKontenEintraege(sev::KAuszugKlasse::Ausgaben).first().startsWith(QStringLiteral("50  ")));
}

TEST_F(SevKontoauszugTest, TheWindowShowsTotalsAndPrintsWithoutCarryForward)
{
    monate();
    TSEVDlg fenster;
    ASSERT_TRUE(fenster.Vorbereiten());
    TSEVKAuszugDlg dlg(fenster.auswDlg(), &fenster);
    QString typ, gedruckt;
    // Starts as true so that the later check for false proves the value came from the print call.
    bool mitVortrag = true;
    QTemporaryDir dir;
    // Stands in for the window's own printing: it lays out the report with the window's heading,
    // writes a PDF and reads its text back. An ASSERT in here leaves only the lambda, and the test
    // goes on with an empty text.
    dlg.BerichtDrucken = [&](const QString& t, const reports::BerichtKopf& kopf, bool mit) {
        typ = t;
        mitVortrag = mit;
        QFile datei(QStringLiteral(":/data/reports/layouts/906.qr2"));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        fenster.berichtDesigner().mitSaldovortrag = mit;
        fenster.AbrReportDesignerDialog().kopf = kopf;
        QString fehler;
        const auto seiten = fenster.AbrReportDesignerDialog().prepare(QString::fromUtf8(datei.readAll()), &fehler);
        // Set back before the result is checked, so a failed layout does not leave the report
        // component without its carried-forward balance.
        fenster.berichtDesigner().mitSaldovortrag = true;
        ASSERT_TRUE(seiten) << fehler.toStdString();
        // With KOVARO_LAYOUT_OUT set, the PDF lands in that directory and outlives the test;
        // otherwise it goes with the temporary directory.
        const QString ziel = qEnvironmentVariable("KOVARO_LAYOUT_OUT", dir.path()) + QStringLiteral("/906.pdf");
        ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, ziel, &fehler)) << fehler.toStdString();
        gedruckt = pdfText(ziel);
    };
    dlg.ONR = 1;
    dlg.SEVKNR = 300101;
    dlg.Vorbereiten();
    dlg.VonEdit->setDate(QDate(2024, 3, 1));
    dlg.BisEdit->setDate(QDate(2024, 3, 31));
    // Typing dates by hand moves the period box to entry 7, which the printout later names
    // "Eingegebenes Datum".
    EXPECT_EQ(dlg.ZeitCBox->currentIndex(), 7);
    EXPECT_EQ(dlg.anzahl(), 5);
    EXPECT_EQ(dlg.VortragLabel->text(), QStringLiteral("260,00 €"));
    // 260,00 carried forward + 610,00 income - 250,00 expenses.
    EXPECT_EQ(dlg.SaldoLabel->text(), QStringLiteral("620,00 €"));
    EXPECT_TRUE(dlg.VertragLabel->text().startsWith(QStringLiteral("S.001.01")));
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("sev_kontoauszug")));
    // Its columns fill the grid: none under a scroll bar that has gone, no gap beside the last one.
    const DataGrid* grid = dlg.findChild<DataGrid*>(QStringLiteral("cxGridKAuszug"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->view()->horizontalHeader()->length(), grid->view()->viewport()->width());

    // The check box takes the 260,00 out of the balance, leaving 610,00 - 250,00 = 360,00, and
    // must not touch the list of rows.
    dlg.KeinVortragCheck->setChecked(true);
    EXPECT_EQ(dlg.Vortrag(), Money());
    EXPECT_EQ(dlg.SaldoLabel->text(), QStringLiteral("360,00 €"));
    EXPECT_EQ(dlg.anzahl(), 5);
    dlg.DruckenClick();
    EXPECT_EQ(typ, QStringLiteral("TSEVKAuszugDlg"));
    EXPECT_FALSE(mitVortrag);
    for (const char* s : {"Kontoauszug für S.001.01", "Zeitraum: Eingegebenes Datum von 01.03.2024 bis 31.03.2024",
                          "Von Konto 50", "610,00 €", "250,00 €", "360,00 €", "Neuer Saldo:", "Anzahl Buchungen: 5"})
        EXPECT_TRUE(gedruckt.contains(QString::fromUtf8(s))) << s << "\n" << gedruckt.toStdString();
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("Saldovortrag:"))) << gedruckt.toStdString();

    // Entry 1 narrows both account boxes to the income accounts 60 to 64. Rows 10, 11 and 15
    // remain; row 11 stays although its negative amount counts as an expense.
    dlg.KlasseCBox->setCurrentIndex(1);
    EXPECT_EQ(dlg.VonKontoCBox->currentText().left(2), QStringLiteral("60"));
    EXPECT_EQ(dlg.BisKontoCBox->currentText().left(2), QStringLiteral("64"));
    EXPECT_EQ(dlg.anzahl(), 3);

    // Another contract through the chooser: house 2's contract has no rows.
    {
        ModalDriver driver;
        // SEVKNR stays the same and only ONR changes: a contract is known by both numbers
        // together.
        driver.then<TSEVAuswDlg>([](TSEVAuswDlg& a) {
            a.ONR = 2;
            a.SEVKNR = 300101;
            a.accept();
        });
        EXPECT_TRUE(dlg.VertragWechseln());
    }
    EXPECT_EQ(dlg.ONR, 2);
    EXPECT_EQ(dlg.anzahl(), 0);
    // Cleared first, so that the message found below comes from this click on an empty list.
    messages->clear();
    dlg.LoeschenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
}

// A changed text, amount and date of a posted expense reach its posting; the books stay in step.
TEST_F(SevKontoauszugTest, AChangedRowChangesItsPosting)
{
    zeile(20, 1, 300101, 50, 1, QStringLiteral("100.00"), 0, QStringLiteral("2024-03-05"), -1, 7, QStringLiteral("Verwaltung"));
    mainConn().commitRetaining();
    // Posts the row before the window opens; without a posting the change below would have nothing
    // to carry over.
    sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(20), k);
    EXPECT_SEV_BOOKS_RIGHT();
    TSEVDlg fenster;
    ASSERT_TRUE(fenster.Vorbereiten());
    TSEVKAuszugDlg dlg(fenster.auswDlg(), &fenster);
    dlg.ONR = 1;
    dlg.SEVKNR = 300101;
    dlg.Vorbereiten();
    dlg.ZeitCBox->setCurrentIndex(8);
    ASSERT_TRUE(dlg.ZeileWaehlen(20));
    {
        ModalDriver driver;
        // The step is queued before AendernClick, which returns only after the dialog has closed.
        // The entries use German notation: 120,00 and 22.03.2024 must arrive in the database as
        // 120.00 and 2024-03-22.
        driver.then<TSEVSollBuchenDlg>([](TSEVSollBuchenDlg& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Buchung ändern"));
            d.TextEdit->setText(QStringLiteral("Verwaltung neu"));
            d.BetragEdit->setText(QStringLiteral("120,00"));
            d.DatumEdit->setText(QStringLiteral("22.03.2024"));
            d.BelegEdit->setText(QStringLiteral("9"));
            d.OKClick();
        });
        dlg.AendernClick();
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    mainConn().rollbackRetaining(); // what was committed stays
    // Goes from the row to its posting through BUCHNR, so a posting that is no longer linked gives
    // an empty list. One result row also shows that the posting was not doubled, and WDATUM has to
    // follow DATUM.
    EXPECT_EQ(spalte(QStringLiteral("select b.TEXT || ':' || b.BETRAG || ':' || b.DATUM || ':' || b.WDATUM || ':' || b.BELEGNR "
                                    "from BUCHUNG b join SEVMIETEN s on s.BUCHNR = b.BNR where s.BNR = 20")),
              QStringList{QStringLiteral("Verwaltung neu:120.00:2024-03-22:2024-03-22:9")});
    EXPECT_SEV_BOOKS_RIGHT();
}

// A posted row goes with its posting, a collector with all its rows and postings; a rent credit
// asks itself; "No" keeps everything.
TEST_F(SevKontoauszugTest, DeletingRowsTakesTheirPostings)
{
    zeile(20, 1, 300101, 50, 1, QStringLiteral("100.00"), 0, QStringLiteral("2024-03-05"), -1, 7);
    // Rows 30 and 31 share LBNR 900 and so form one collector; row 20 stands alone and row 40 is a
    // rent credit.
    zeile(30, 1, 300101, 53, 1, QStringLiteral("10.00"), 2, QStringLiteral("2024-03-01"), 900, 5);
    zeile(31, 1, 300101, 54, 1, QStringLiteral("20.00"), 2, QStringLiteral("2024-03-02"), 900, 6);
    zeile(40, 1, 300101, 60, 1, QStringLiteral("500.00"), 0, QStringLiteral("2024-03-02"));
    // Row 40 does not go through BucheListenZeile below, so its posting date is set by hand.
    sql(QStringLiteral("update SEVMIETEN set BUCHDATUM = DATUM where BNR = 40"));
    mainConn().commitRetaining();
    sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(20), k);
    for (const auto& z : sev::sevSollBuListe(mainConn(), QStringLiteral(" "), 1, 900))
        sev::BucheListenZeile(mainConn(), *DM_2, z, k);
    // One posting for row 20 and one each for collector rows 30 and 31; row 40 has none.
    ASSERT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 3);
    // Answers yes to the collector question, which is asked through this hook and not through the
    // message answers used for the other rows.
    DM_2->SammlerLoeschenFrage = [](int) { return true; };

    TSEVDlg fenster;
    ASSERT_TRUE(fenster.Vorbereiten());
    TSEVKAuszugDlg dlg(fenster.auswDlg(), &fenster);
    dlg.ONR = 1;
    dlg.SEVKNR = 300101;
    dlg.Vorbereiten();
    dlg.ZeitCBox->setCurrentIndex(8);
    ASSERT_EQ(dlg.anzahl(), 4);

    ASSERT_TRUE(dlg.ZeileWaehlen(20));
    dlg.LoeschenClick(); // the bookkeeping asks; the default answer keeps it
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where BNR = 20")), 1);
    messages->answer(mrYes);
    dlg.LoeschenClick();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where BNR = 20")), 0);
    EXPECT_SEV_BOOKS_RIGHT();

    // One row of the collector is enough: deleting 31 must take 30 along.
    ASSERT_TRUE(dlg.ZeileWaehlen(31));
    {
        ModalDriver driver; // a collector row is shown, not changed
        driver.then<TSLEVZeigForm>([](TSLEVZeigForm& f) {
            EXPECT_EQ(f.Lbnr, 900);
            f.ZurueckClick();
        });
        dlg.AendernClick();
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    // Relies on row 31 still being selected after the collector was shown.
    dlg.LoeschenClick();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where LBNR = 900")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SLEVBUCH where LBNR = 900")), 0);

    ASSERT_TRUE(dlg.ZeileWaehlen(40));
    messages->clear();
    messages->answer(mrYes);
    dlg.LoeschenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral(" wirklich löschen?")));
    // A delete that was not committed would be undone here and its rows would turn up again in the
    // counts.
    mainConn().rollbackRetaining();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 0);
    EXPECT_EQ(dlg.anzahl(), 0);
    EXPECT_SEV_BOOKS_RIGHT();
    // DM_2 is not created by this test, so the ready-made yes is taken out again before other code
    // uses it.
    DM_2->SammlerLoeschenFrage = nullptr;
}

// The statement as a user prints it from the letting window: "Drucken" in the statement window,
// "Drucken" in the report selection, the print dialog's PDF file. It prints with the letting
// window's report component, which has no printer of its own.
TEST_F(SevKontoauszugTest, TheStatementPrintsThroughTheReportSelectionAndThePrintDialog)
{
    monate();
    TSEVDlg fenster;
    ASSERT_TRUE(fenster.Vorbereiten());
    // The name is the report type that the statement window passes on when it prints.
    DruckBefehl druck({QStringLiteral("TSEVKAuszugDlg")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/sevdruckXXXXXX"));
    ModalDriver fahrer;
    // The click runs the whole print, including the dialogs it opens, before reject closes the
    // statement window. No BerichtDrucken is set here, so printing takes its normal way.
    fahrer.then<TSEVKAuszugDlg>([](TSEVKAuszugDlg& d) {
        d.VonEdit->setDate(QDate(2024, 3, 1));
        d.BisEdit->setDate(QDate(2024, 3, 31));
        d.DruckenBtn->click();
        d.reject();
    });
    // The call opens the statement window while the driver works through it and the print dialogs;
    // the result holds the text of the PDF. The amounts match those of the window test because
    // both use the same rows and dates.
    const Druckergebnis e = druck.drucke(fahrer, [&] { fenster.ShowKontoauszug(1, 300101); }, ordner.filePath(QStringLiteral("auszug.pdf")));
    EXPECT_EQ(e.offen, 0);
    EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
    for (const char* s : {"Kontoauszug für S.001.01", "01.03.2024 bis 31.03.2024", "610,00 €", "Anzahl Buchungen: 5"})
        EXPECT_TRUE(e.text.contains(QString::fromUtf8(s))) << s << "\n" << e.text.toStdString() << messages->texts().join(u'|').toStdString();
}

} // namespace
} // namespace kovaro::test
