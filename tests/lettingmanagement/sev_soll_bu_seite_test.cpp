// The tab "Sollstellungen buchen": the bank choice, posting one row through the change dialog, a
// collector through its window, a batch with its message, deleting, the printed list and the
// statement and contract buttons.
#include "sev_soll_buchen_fixture.h"

#include "foundation/ui/data_grid.h"
#include "lettingmanagement/ui/sev_ausw_dlg.h"
#include "lettingmanagement/ui/sev_daten_dlg.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_kauszug_dlg.h"
#include "lettingmanagement/ui/sev_sammler_dlg.h"
#include "lettingmanagement/ui/sev_soll_bu_seite.h"
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"
#include "reports/page_renderer.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace kovaro::test {
namespace {

// Opens the letting window on the posting tab over five known ledger rows. Bank 1 lists three
// entries, because rows 30 and 31 share collector 900 and count as one; bank 2 lists row 40 alone.
// The member seite only points to the page of fenster, so it is usable once SetUp has run to its
// end.
class SevSollBuSeiteTest : public SevSollBuchenFixture
{
protected:
    void SetUp() override
    {
        SevSollBuchenFixture::SetUp();
        // The base fixture brings ledger rows of its own. They go first, so that the list counts
        // and sums in these tests depend on the five rows below alone.
        sql(QStringLiteral("delete from SEVMIETEN"));
        zeile(20, 1, 300101, 60, 1, QStringLiteral("500.00"), 0, QStringLiteral("2024-03-05"), -1, 7, QStringLiteral("Miete März"));
        zeile(21, 1, 300101, 50, 1, QStringLiteral("40.00"), 0, QStringLiteral("2024-03-06"), -1, 8, QStringLiteral("Verwaltung März"));
        // Rows 30 and 31 form the outgoing collector: the same LBNR 900, status 2 and expense
        // accounts, together 10.00 + 20.00 = 30.00.
        zeile(30, 1, 300101, 53, 1, QStringLiteral("10.00"), 2, QStringLiteral("2024-03-01"), 900, 5, QStringLiteral("a"));
        zeile(31, 1, 300101, 54, 1, QStringLiteral("20.00"), 2, QStringLiteral("2024-03-02"), 900, 6, QStringLiteral("b"));
        zeile(40, 1, 300101, 60, 2, QStringLiteral("70.00"), 0, QStringLiteral("2024-03-07"), -1, 9, QStringLiteral("Miete Bank 2"));
        // The tests call rollbackRetaining to find out what was really committed. Without this
        // commit that rollback could take the starting rows away as well.
        mainConn().commitRetaining();
        Vars->AktObjekt = 1;
        ASSERT_TRUE(fenster.Vorbereiten());
        fenster.SeiteWaehlen(1);
        fenster.VerarbeitungsTabWaehlen(2);
        seite = fenster.sollBuSeite();
        ASSERT_NE(seite, nullptr);
        seite->SollBuBankArtCBox->setCurrentIndex(1); // per account
        // This date differs from the date of every row above, so a posting dated 2024-03-20 proves
        // that the page's date was used and not the row's.
        seite->SollBuDatumMaskEdit->setText(QStringLiteral("20.03.2024"));
    }
    TSEVDlg fenster;
    TSEVSollBuSeite* seite = nullptr;
};

// Walks one page through a cancelled posting, a single row, a collector, a refused bank and a
// refused date. The steps build on each other: the list shrinks from 3 to 2 to 1, and the later
// row positions hold only if the earlier postings worked.
TEST_F(SevSollBuSeiteTest, BanksListAndOneRowIsPostedThroughTheChangeDialog)
{
    EXPECT_TRUE(fenster.VerarbeitungTabs->isTabEnabled(2));
    EXPECT_EQ(seite->SollBuBankCBox->count(), 2);
    EXPECT_TRUE(seite->SollBuBankCBox->itemText(0).startsWith(QStringLiteral("SEV1 - Sparkasse KölnBonn, Konto 1234567")));
    ASSERT_EQ(seite->anzahl(), 3); // two single rows and the collector of bank 1
    EXPECT_TRUE(seite->KontoauszugBtn->isEnabled());
    EXPECT_TRUE(textsFit(&fenster, QStringLiteral("sev_sollstellungen_buchen")));

    // Cancelled: nothing is posted.
    {
        ModalDriver driver;
        // The handler is queued before the call because BookSollstellung runs the dialog modally
        // and does not return until it is closed.
        driver.then<TSEVSollBuchenDlg>([](TSEVSollBuchenDlg& d) { d.reject(); });
        EXPECT_FALSE(seite->BookSollstellung());
    }
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 0);
    // The dialog's date and text go into the posting; the list moves to the next row.
    {
        ModalDriver driver;
        driver.then<TSEVSollBuchenDlg>([](TSEVSollBuchenDlg& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Sollstellung buchen"));
            EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Buchen"));
            // The dialog proposes the page's date. The handler then changes it to the 21st, so
            // that the posting shows which of the two dates wins.
            EXPECT_EQ(d.DatumEdit->text(), QStringLiteral("20.03.2024"));
            d.TextEdit->setText(QStringLiteral("Miete März 2024"));
            d.DatumEdit->setText(QStringLiteral("21.03.2024"));
            d.OKClick();
        });
        ASSERT_TRUE(seite->BookSollstellung());
        // An empty list means that no dialog came up besides the queued one.
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    // Drops whatever is still uncommitted on the main connection, so the posting read next must
    // have been committed by BookSollstellung itself.
    mainConn().rollbackRetaining();
    // Account 60 is income, so the bank's ledger account 1200 stands on the debit side: 1200/60.
    // Date and text are those typed into the dialog, not the row's 2024-03-05 and "Miete März".
    EXPECT_EQ(spalte(QStringLiteral("select KSOLL || '/' || KHABEN || ' ' || DATUM || ' ' || TEXT from BUCHUNG")),
              QStringList{QStringLiteral("1200/60 2024-03-21 Miete März 2024")});
    EXPECT_EQ(seite->anzahl(), 2);
    EXPECT_SEV_BOOKS_RIGHT();

    // The collector: shown for booking, posted whole with the page's date.
    EXPECT_EQ(seite->aktuelleBnr(), 21); // the row after the posted one
    // With row 20 gone, source row 0 is row 21 and source row 1 is the collector.
    seite->grid()->setCurrentSourceRow(1);
    ASSERT_EQ(seite->aktuelleBnr(), 31); // the collector's row carries its last member
    {
        ModalDriver driver;
        driver.then<TSEVSammlerDlg>([](TSEVSammlerDlg& d) {
            EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Buchen"));
            d.OKBtn->click();
        });
        ASSERT_TRUE(seite->BookSollstellung());
    }
    // The collector's total is stored with its sign: -(10.00 + 20.00) = -30. Its window changes no
    // date, so the page's 20 March applies.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SLEVBUCH where LBNR=900 and BETRAG=-30 and DATUM='2024-03-20'")), 1);
    EXPECT_EQ(seite->anzahl(), 1);
    EXPECT_EQ(seite->aktuelleBnr(), 21); // the posted row was the last: back to the one before
    EXPECT_SEV_BOOKS_RIGHT();

    // Bank 2 chosen stays chosen after its only row is posted.
    seite->SollBuBankCBox->setCurrentIndex(1);
    // Index 1 of the bank box is bank 2, whose list holds nothing but row 40.
    ASSERT_EQ(seite->aktuelleBnr(), 40);
    {
        ModalDriver driver;
        driver.then<TSEVSollBuchenDlg>([](TSEVSollBuchenDlg& d) { d.OKClick(); });
        // Clearing first makes sure that the text found below comes from this attempt and not from
        // an earlier message.
        messages->clear();
        EXPECT_FALSE(seite->BookSollstellung()); // bank 2 has no ledger account in house 1
        EXPECT_TRUE(messages->saw(QStringLiteral("kein Buchungskonto"))) << messages->texts().join(u'|').toStdString();
    }
    // The refused posting leaves the row open at status 0, and the bank box must not jump back to
    // the first bank.
    EXPECT_EQ(zahl(QStringLiteral("select STATUS from SEVMIETEN where BNR = 40")), 0);
    EXPECT_TRUE(seite->SollBuBankCBox->currentText().startsWith(QStringLiteral("SEV2")));

    // The posting date is checked.
    messages->clear();
    // A real calendar date that lies too far back. The check itself and the posting that depends
    // on it must both refuse it, so no dialog handler is queued here.
    seite->SollBuDatumMaskEdit->setText(QStringLiteral("01.01.1880"));
    EXPECT_FALSE(seite->CheckDatumEdit());
    EXPECT_FALSE(seite->BookSollstellung());
    EXPECT_TRUE(messages->saw(QStringLiteral("ist kein gültiges Datum"))) << messages->texts().join(u'|').toStdString();
}

// A posting that fails takes the change its dialog wrote back with it: the row stays as it was.
TEST_F(SevSollBuSeiteTest, AFailedPostingLeavesTheRowAsItWas)
{
    seite->SollBuBankCBox->setCurrentIndex(1);
    ASSERT_EQ(seite->aktuelleBnr(), 40);
    {
        ModalDriver driver;
        driver.then<TSEVSollBuchenDlg>([](TSEVSollBuchenDlg& d) {
            // OKClick writes the edited text to the row before the posting is tried. The changed
            // text is what would remain visible if only the posting were undone.
            d.TextEdit->setText(QStringLiteral("Miete Bank 2 geändert"));
            d.OKClick();
        });
        EXPECT_FALSE(seite->BookSollstellung()); // bank 2 has no ledger account in house 1
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    EXPECT_TRUE(messages->saw(QStringLiteral("kein Buchungskonto"))) << messages->texts().join(u'|').toStdString();
    // Text, date and status are compared in one string with the values SetUp inserted; the edit
    // must have gone together with the failed posting.
    EXPECT_EQ(spalte(QStringLiteral("select TEXT || ':' || DATUM || ':' || STATUS from SEVMIETEN where BNR = 40")),
              QStringList{QStringLiteral("Miete Bank 2:2024-03-07:0")});
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 0);
}

// Prints the list first, while all three entries of bank 1 are still open, and then posts them as
// a batch. In the other order the printout would no longer show them.
TEST_F(SevSollBuSeiteTest, ABatchPostsEveryRowAndTheListPrints)
{
    QString typ, gedruckt;
    QTemporaryDir dir;
    // Takes the place of the window's report output: it renders the layout to a PDF and reads its
    // text back. The lambda holds references to locals of this test, so printing may be triggered
    // only while the test body runs.
    fenster.BerichtDrucken = [&](const QString& t, const reports::BerichtKopf& kopf) {
        typ = t;
        QFile datei(QStringLiteral(":/data/reports/layouts/905.qr2"));
        // ASSERT inside the lambda leaves just the lambda. The test goes on, gedruckt stays empty
        // and the text checks below fail too.
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        // The header data has to be in place before prepare, which builds the pages from it.
        fenster.AbrReportDesignerDialog().kopf = kopf;
        QString fehler;
        const auto seiten = fenster.AbrReportDesignerDialog().prepare(QString::fromUtf8(datei.readAll()), &fehler);
        ASSERT_TRUE(seiten) << fehler.toStdString();
        // Setting KOVARO_LAYOUT_OUT keeps the PDF for viewing; otherwise it lies in the temporary
        // directory and vanishes with it.
        const QString ziel = qEnvironmentVariable("KOVARO_LAYOUT_OUT", dir.path()) + QStringLiteral("/905.pdf");
        ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, ziel, &fehler)) << fehler.toStdString();
        gedruckt = pdfText(ziel);
    };
    seite->SollBuPrintClick();
    EXPECT_EQ(typ, QStringLiteral("SEVSollBuPrint"));
    // The collector prints as one line, hence "Anzahl: 3". The sum counts expenses as negative:
    // 500.00 - 40.00 - 30.00 = 430,00.
    for (const char* s : {"Anzeigen pro Konto: SEV1 - Sparkasse KölnBonn", "Miete März", "Verwaltung März", "Sammler (Überweisungen: 2)",
                          "S.001.01", "Anzahl: 3", "430,00"})
        EXPECT_TRUE(gedruckt.contains(QString::fromUtf8(s))) << s << "\n" << gedruckt.toStdString();

    // Declined: nothing; then the three rows of bank 1, the collector counting once.
    seite->SollBuStapelClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Möchten Sie den Stapel mit 3 Sollstellung(en) jetzt buchen?")));
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 0);
    messages->clear();
    // The answer must be queued before the click, since the question is asked and answered within
    // it.
    messages->answer(mrYes);
    seite->SollBuStapelClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Es wurden 3 Sollstellungen gebucht!")));
    EXPECT_EQ(seite->NotebookSollBuDatumStatus->currentIndex(), 0);
    mainConn().rollbackRetaining();
    // The message speaks of 3 entries but there are 4 postings: rows 20 and 21 give one each, the
    // collector one for each of its two members.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG where DATUM = '2024-03-20'")), 4);
    // Status 10 marks a posted row. Both collector members must carry it too, not just the one
    // shown in the list.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where SEVBANKNR = 1 and STATUS <> 10")), 0);
    EXPECT_SEV_BOOKS_RIGHT();
    // Bank 2 is left and now the only bank.
    EXPECT_EQ(seite->SollBuBankCBox->count(), 1);
    EXPECT_EQ(seite->anzahl(), 1);
}

// Works on one list throughout: row 20 is edited and then deleted, which leaves row 21 and the
// collector for the statement button. The last part moves to another page of the window.
TEST_F(SevSollBuSeiteTest, ChangingDeletingAndTheStatementButtons)
{
    // A single row is changed and kept; nothing is posted. A collector is only shown.
    ASSERT_EQ(seite->aktuelleBnr(), 20);
    {
        ModalDriver driver;
        driver.then<TSEVSollBuchenDlg>([](TSEVSollBuchenDlg& d) {
            // The same dialog class serves posting and changing; title and button caption tell the
            // two uses apart.
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Sollstellung ändern"));
            EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Speichern"));
            d.TextEdit->setText(QStringLiteral("Miete März geändert"));
            d.OKClick();
        });
        seite->SollstellungAendernClick();
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    // As after a posting, the rollback shows that the edit was committed. Status 0 and the empty
    // BUCHUNG table show that saving did not post.
    mainConn().rollbackRetaining();
    EXPECT_EQ(spalte(QStringLiteral("select TEXT || ':' || STATUS from SEVMIETEN where BNR = 20")),
              QStringList{QStringLiteral("Miete März geändert:0")});
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 0);
    EXPECT_EQ(seite->aktuelleBnr(), 20);
    // Source row 2 is the collector, behind the single rows 20 and 21.
    seite->grid()->setCurrentSourceRow(2);
    {
        ModalDriver driver;
        driver.then<TSEVSammlerDlg>([](TSEVSammlerDlg& d) {
            EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Zurück"));
            EXPECT_FALSE(d.HinweisLabel->isHidden());
            d.OKBtn->click();
        });
        seite->SollstellungAendernClick();
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    seite->grid()->setCurrentSourceRow(0);
    // Without a queued answer the deletion is declined, so the row must still be there.
    seite->SollDelClick(); // "No"
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where BNR = 20")), 1);
    messages->clear();
    messages->answer(mrYes);
    seite->SollDelClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("SEV-Konto:  1-S.001.01")));
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where BNR = 20")), 0);
    EXPECT_EQ(seite->anzahl(), 2);

    // The statement of the row's contract opens directly; the collector row asks for the contract.
    {
        ModalDriver driver;
        // After the deletion row 21 is current. It belongs to one contract, so the statement opens
        // for 300101 with no question in between.
        driver.then<TSEVKAuszugDlg>([](TSEVKAuszugDlg& d) {
            EXPECT_EQ(d.SEVKNR, 300101);
            d.accept();
        });
        seite->KontoauszugBtn->click();
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    ASSERT_TRUE(fenster.sollBuSeite()->grid() != nullptr);
    // Finds the collector without relying on its position: two entries are left, and the one that
    // is not row 21 must be it.
    for (int r = 0; r < seite->anzahl(); ++r) {
        seite->grid()->setCurrentSourceRow(r);
        if (seite->aktuelleBnr() != 21)
            break;
    }
    {
        ModalDriver driver;
        // Rejecting the contract choice must end the action. A statement opened all the same would
        // be reported by unexpected().
        driver.then<TSEVAuswDlg>([](TSEVAuswDlg& a) { a.reject(); });
        seite->KontoauszugBtn->click();
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    // The contract data dialog's button opens the statement of its contract.
    fenster.SeiteWaehlen(0);
    {
        ModalDriver driver;
        // The two handlers nest. This one clicks the statement button, the second handler closes
        // the statement that opens, and only then does control return here to cancel the data
        // dialog.
        driver.then<TSEVDatenDlg>([](TSEVDatenDlg& d) {
            EXPECT_TRUE(d.KontoauszugBtn->isEnabled());
            d.KontoauszugBtn->click();
            d.AbbruchClick();
        });
        driver.then<TSEVKAuszugDlg>([](TSEVKAuszugDlg& d) {
            EXPECT_EQ(d.ONR, 1);
            d.accept();
        });
        fenster.BearbeitenClick();
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
}

} // namespace
} // namespace kovaro::test
