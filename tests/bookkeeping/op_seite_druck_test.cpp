// The shipped layouts of the open-item list and of a batch, printed to PDF and read back.

#include "payment_fixture.h"
#include "support/druck_befehl.h"
#include "support/pdf_text.h"

#include "bookkeeping/soll_liste.h"
#include "bookkeeping/stapel.h"
#include "bookkeeping/ui/stap_bu_dlg.h"
#include "reports/bericht_kopf.h"
#include "reports/page_renderer.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Prints the open-item list and the posting batch with the shipped layouts and checks the text
// read back from the PDF. Each test commits its items and opens the list of bank 1 through
// listeOeffnen(), which leaves the shared dataset open and also returns the rows as batch items.
// The batch tests hand these items to TStapBuDlg, move one out and expect it to be missing on
// paper. One of them fills the report head itself and prints through the dialog's engine; the last
// goes the whole way from the print button.
class OpSeiteDruckTest : public PaymentTest
{
protected:
    /// The list of bank 1 opened as the page opens it, as batch items.
    QList<StapelPosten> listeOeffnen()
    {
        SollListeFehler f = SollListeFehler::Keiner;
        QueryDataset& ds = dm2().SollBuchIBQuery;
        // An empty filter and two null dates put no restriction on the list beyond bank 1.
        OeffneSollListe(ds, *BaueSollListe(SollListeFilter{}, f), 1, QDate(), QDate());
        QList<StapelPosten> liste;
        for (int i = 0; i < ds.rowCount(); ++i) {
            // SollListeZeile() reads the row the dataset stands on, so the cursor has to move
            // before each call. The call also fills the item's total through the pointer.
            ds.setCurrentRow(i);
            StapelPosten p;
            p.row = SollListeZeile(ds, &p.gesamt);
            liste << p;
        }
        // The loop leaves the cursor on the last row; it is put back to the start for whoever
        // reads the dataset next.
        ds.first();
        return liste;
    }
    // Loads a layout from the program's resources, lets the given engine prepare the pages, writes
    // them to a PDF and returns the text of that PDF. The engine must already have its head filled
    // and its data open.
    QString drucken(reports::ReportEngine& engine, const QString& layout)
    {
        QFile file(QStringLiteral(":/data/reports/layouts/") + layout);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << layout.toStdString();
        QString error;
        const std::shared_ptr<reports::PageSet> pages = engine.prepare(QString::fromUtf8(file.readAll()), &error);
        EXPECT_TRUE(pages) << error.toStdString();
        // Without pages there is nothing to write. The empty text also makes the caller's checks
        // for expected words fail, but a check that a word is absent would pass on it.
        if (!pages)
            return QString();
        // With KOVARO_LAYOUT_OUT set, the PDFs stay in that directory to be looked at, for example
        // as 565.qr2.pdf. Otherwise they go to the temporary directory, which is removed with the
        // fixture.
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        const QString pdf = (keep.isEmpty() ? dir.path() : keep) + u'/' + layout + QStringLiteral(".pdf");
        EXPECT_TRUE(reports::PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
        return pdfText(pdf);
    }
    QTemporaryDir dir;
};

TEST_F(OpSeiteDruckTest, ListOfOpenItems)
{
    ziel(1, 100100, "100", "Miete Januar");
    ziel(2, 100100, "1234,5", "Miete Februar");
    mainConn().commitRetaining();
    (void)listeOeffnen();
    reports::BerichtKopf kopf;
    kopf.erg[0] = QStringLiteral("Liste der Sollstellungen (Gesamter Zeitraum)");
    kopf.erg[1] = QStringLiteral("Giro Sparkasse");
    const QString text = shippedLayoutText(QStringLiteral("560.qr2"), dir.path(), kopf);
    // The total is 100 + 1234.50 = 1334.50. The amounts are expected in German notation, with a
    // point for thousands and a comma for decimals.
    for (const char* erwartet : {"Liste der Sollstellungen (Gesamter Zeitraum)", "Giro Sparkasse", "Miete Januar", "Miete Februar",
                                 "1.234,50", "1.334,50", "Anzahl: 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

TEST_F(OpSeiteDruckTest, BatchPrintsOnlyItsItems)
{
    ziel(1, 100100, "100", "Im Stapel");
    ziel(1, 100200, "50", "Bleibt oben");
    ziel(2, 100100, "75", "Auch im Stapel");
    mainConn().commitRetaining();
    TStapBuDlg s;
    s.Setup(listeOeffnen(), QStringLiteral("Diesen Stapel buchen auf Giro"), QStringLiteral("1.000,00 €"), m("1000"));
    ASSERT_EQ(s.StapelListe->count(), 3);
    // Sets or clears the selection of every entry by its text, so only "Bleibt oben" is moved out
    // of the batch, whatever its position.
    for (int i = 0; i < s.StapelListe->count(); ++i)
        s.StapelListe->item(i)->setSelected(s.StapelListe->item(i)->text().contains(QStringLiteral("Bleibt oben")));
    s.MoveSelected(s.StapelListe, s.ObenListe);
    ASSERT_EQ(s.StapelListe->count(), 2);
    // This is a reference into the dialog's engine, so the values set here reach the print. They
    // are set by hand because this test doesn't use the print button, and only after the move, so
    // that the labels already show the smaller batch.
    reports::BerichtKopf& kopf = s.Designer().kopf;
    kopf.haus = QStringLiteral("Diesen Stapel buchen auf Giro am 01.03.2025");
    kopf.erg[0] = s.SummeLabel->text();
    kopf.erg[1] = s.KontostandLabel->text();
    kopf.erg[2] = s.NeuKontostandLabel->text();

    const QString band = drucken(s.Designer(), QStringLiteral("565.qr2"));
    // The batch is 100 + 75 = 175; added to the balance of 1000 it gives 1175.
    for (const char* erwartet : {"Diesen Stapel buchen auf Giro am 01.03.2025", "Im Stapel", "Auch im Stapel", "175,00", "1.175,00"})
        EXPECT_TRUE(band.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << band.toStdString();
    // The item is still open and was in the list that filled the dialog, so its absence shows that
    // the print follows the batch and not the whole list.
    EXPECT_FALSE(band.contains(QStringLiteral("Bleibt oben"))) << band.toStdString();

    // The second layout uses the same engine and head, so both prints describe the same batch.
    const QString daten = drucken(s.Designer(), QStringLiteral("566.qr2"));
    EXPECT_TRUE(daten.contains(QStringLiteral("B.001.00"))) << daten.toStdString();
    EXPECT_TRUE(daten.contains(QStringLiteral("Auch im Stapel"))) << daten.toStdString();
    EXPECT_FALSE(daten.contains(QStringLiteral("Bleibt oben"))) << daten.toStdString();
    EXPECT_TRUE(daten.contains(QStringLiteral("1.175,00"))) << daten.toStdString();
}


// "Drucken" of "Stapel buchen" as a user meets it: the report selection of the batch layouts, the
// print dialog's PDF file; only the batch's items are on paper.
TEST_F(OpSeiteDruckTest, TheBatchPrintsThroughTheReportSelectionAndThePrintDialog)
{
    ziel(1, 100100, "100", "Im Stapel");
    ziel(1, 100200, "50", "Bleibt oben");
    ziel(2, 100100, "75", "Auch im Stapel");
    mainConn().commitRetaining();
    DruckBefehl druck({QStringLiteral("TStapBuDlg")});
    TStapBuDlg s;
    s.Setup(listeOeffnen(), QStringLiteral("Diesen Stapel buchen auf Giro"), QStringLiteral("1.000,00 €"), m("1000"));
    for (int i = 0; i < s.StapelListe->count(); ++i)
        s.StapelListe->item(i)->setSelected(s.StapelListe->item(i)->text().contains(QStringLiteral("Bleibt oben")));
    s.MoveSelected(s.StapelListe, s.ObenListe);
    s.show();
    ModalDriver fahrer;
    // The click is passed as a function because it blocks while modal dialogs are open; the driver
    // has to be ready before it runs.
    const Druckergebnis e = druck.drucke(fahrer, [&] { s.PrintBtn->click(); }, dir.filePath(QStringLiteral("stapel.pdf")));
    // Nothing left open and nothing unexpected means that the planned dialogs all came, and no
    // others.
    EXPECT_EQ(e.offen, 0);
    EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
    // Setup() was given the heading without "am", so that word shows the dialog itself completed
    // the head. The text after it is left out of the check.
    for (const char* erwartet : {"Diesen Stapel buchen auf Giro am", "Im Stapel", "Auch im Stapel", "1.175,00"})
        EXPECT_TRUE(e.text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << e.text.toStdString();
    EXPECT_FALSE(e.text.contains(QStringLiteral("Bleibt oben"))) << e.text.toStdString();
    // The dialog was shown without a modal loop, so the test closes it itself before it goes out
    // of scope.
    s.reject();
}

} // namespace
} // namespace kovaro::test
