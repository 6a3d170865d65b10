/*
 * Tests the dialogs beside the editor on their own: link, table insertion, page setup and print
 * preview. Each test fills the fields or calls the click handlers directly, then checks the
 * dialog's result, the recorded messages and the document or editor it was given. Lengths are in
 * centimetres, set once by the fixture. Printing goes to a recording printer, so sheets can be
 * read back as text and a failure can be switched on.
 */
#include "documents/dlg_units.h"
#include "documents/seiten_einrichtung.h"
#include "documents/tx_document.h"
#include "documents/ui/tx_preview_dlg.h"
#include "documents/ui/tx_seiten_dlgs.h"
#include "foundation/messages.h"
#include "support/app_fixture.h"
#include "support/recording_tx_printer.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>

namespace kovaro::test {
namespace {

/// A document of `pages` pages, "Seite n" on each.
TxDocument seitenDokument(int pages)
{
    // Page 1 needs no break, so the loop adds one paragraph with a break before it for each
    // further page: 3 gives two breaks. Values below 2 still give one page.
    TxDocument doc;
    QTextCursor c(&doc.Body().document());
    c.insertText(QStringLiteral("Seite 1"));
    for (int p = 2; p <= pages; ++p) {
        QTextBlockFormat br;
        br.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(br);
        c.insertText(QStringLiteral("Seite %1").arg(p));
    }
    return doc;
}

class EditorSideDialogsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The unit is a global setting, and expected texts such as "21,00" hold only in
        // centimetres.
        SetDlgEinheit(dlgUnitCm);
    }
};

TEST_F(EditorSideDialogsTest, LinkNeedsATextAndAWebAddress)
{
    // Each case pairs an input with the verdict. Accepted input has to pass without a message,
    // refused input needs one.
    const struct
    {
        const char* text;
        const char* link;
        bool ok;
    } faelle[] = {
        {"Hausverwaltung", "www.a", true},          // five characters, "www." in any case
        {"Hausverwaltung", "WWW.beispiel.de", true},
        {"Hausverwaltung", "https://www.beispiel.de", false}, // a scheme instead
        {"Hausverwaltung", "www", false},            // three characters
        {"Hausverwaltung", "www.", false},           // four characters
        {"", "www.beispiel.de", false},
    };
    for (const auto& f : faelle) {
        // A new dialog for each case, so that a result of Accepted cannot carry over to the next
        // one.
        TtxHyperlinkDlg dlg;
        dlg.show();
        dlg.TextEdit->setText(QString::fromUtf8(f.text));
        dlg.LinkEdit->setText(QString::fromUtf8(f.link));
        messages->clear();
        dlg.OkClick();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, f.ok) << f.link;
        EXPECT_EQ(messages->messages().isEmpty(), f.ok) << f.link;
    }
    EXPECT_EQ(TxLinkFehler({}, QStringLiteral("www.x.de")), QStringLiteral("Bitte einen Text eingeben."));
    EXPECT_EQ(TxLinkFehler(QStringLiteral("x"), QStringLiteral("x")),
              QStringLiteral("Bitte einen gültigen Link eingeben (www.beispiel.de)."));
}

TEST_F(EditorSideDialogsTest, InsertTableTakesTheEnteredSize)
{
    QTextEdit editor;
    TtxInsertTabDlg dlg(&editor);
    EXPECT_EQ(dlg.Spalten->currentText(), QStringLiteral("2"));
    EXPECT_EQ(dlg.Spalten->count(), 12);
    EXPECT_EQ(dlg.Zeilen->count(), 100);
    dlg.Spalten->setCurrentText(QStringLiteral("3"));
    dlg.Zeilen->setCurrentText(QStringLiteral("4"));
    dlg.OkClick();
    QTextCursor c(editor.document());
    // The table was inserted into an empty document, which keeps an empty paragraph in front of
    // it. One step to the right leads from there into the first cell.
    c.movePosition(QTextCursor::NextCharacter);
    const QTextTable* t = c.currentTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(t->rows(), 4);

    // A count that is no number is reported; nothing is inserted.
    QTextEdit leer;
    TtxInsertTabDlg falsch(&leer);
    // The boxes can be edited, so text outside their lists gets in and must be checked on OK.
    falsch.Zeilen->setCurrentText(QStringLiteral("viele"));
    falsch.OkClick();
    EXPECT_EQ(messages->messages().size(), 1);
    EXPECT_FALSE(QTextCursor(leer.document()).currentTable());
}

// Follows a page setup from Letter to the first paper in the list, through wrong entries, to OK.
// The OK button is kept up to date while typing, and the document gets the new size in the end.
TEST_F(EditorSideDialogsTest, PageSetupShowsAndWritesTheUnitsAndChecksTheValues)
{
    TxDocument doc;
    // Twips, 1440 to the inch: 8.5 x 1440 = 12240 and 11 x 1440 = 15840.
    doc.PageWidth = 12240; // Letter from an earlier setup
    doc.PageHeight = 15840;
    int papier = 3;
    TtxPageSetupDlg dlg(doc, papier);
    EXPECT_EQ(dlg.Papier->currentText(), QStringLiteral("Letter"));
    dlg.PapierChange(0); // "A4"
    dlg.Papier->setCurrentIndex(0);
    EXPECT_EQ(dlg.Breite->text(), QStringLiteral("21,00"));
    EXPECT_EQ(dlg.Hoehe->text(), QStringLiteral("29,69"));
    dlg.PapierChange(5); // "User Defined" leaves them
    EXPECT_EQ(dlg.Breite->text(), QStringLiteral("21,00"));
    EXPECT_TRUE(dlg.OkButton->isEnabled());

    // Too wide, no margin, a margin beyond the paper, no number: "OK" is off.
    for (const auto& [feld, text] : QList<std::pair<QLineEdit*, QString>>{{dlg.Breite, Twips2DlgString(16384)},
                                                                           {dlg.Links, QStringLiteral("0")},
                                                                           {dlg.Oben, QStringLiteral("30,00")},
                                                                           {dlg.Rechts, QStringLiteral("x")}}) {
        // The valid text is put back after each wrong one, so each entry alone must switch the
        // button off, and the button must recover.
        const QString vorher = feld->text();
        feld->setText(text);
        EXPECT_FALSE(dlg.OkButton->isEnabled()) << qPrintable(text);
        feld->setText(vorher);
        EXPECT_TRUE(dlg.OkButton->isEnabled()) << qPrintable(text);
    }
    // The last two values are width and height. A width of 16383 is the largest accepted, and one
    // more is refused.
    EXPECT_TRUE(TxSeitenWerteGueltig(1, 1, 1, 1, 16383, 32767));
    EXPECT_FALSE(TxSeitenWerteGueltig(1, 1, 1, 1, 16384, 16837));

    dlg.OkClick();
    // The size is computed from the texts shown, at 567 twips to the centimetre: 21,00 gives 11907
    // and 29,69 gives 16834.
    EXPECT_EQ(doc.PageWidth, 11907);
    EXPECT_EQ(doc.PageHeight, 16834);
    EXPECT_EQ(papier, 0);
}

// Takes the preview through one page, two pages, the zoom modes, printing and closing. The print
// zoom is lent by reference: the preview changes it while painting and must restore it when it
// closes.
TEST_F(EditorSideDialogsTest, PrintPreviewPagesZoomsPrintsAndGivesThePrintZoomBack)
{
    QTemporaryDir work;
    RecordingTxPrinter drucker(work.path());
    const TxDocument eine = seitenDokument(1);
    // An unusual value, so that both the change and the restoring can be seen.
    int printZoom = 77;
    {
        TTxPreviewDlg dlg;
        dlg.Vorbereiten(eine, printZoom, &drucker);
        EXPECT_FALSE(dlg.TwoPagesBtn->isEnabled());
        EXPECT_FALSE(dlg.NextBtn->isEnabled());
        EXPECT_FALSE(dlg.PreviousBtn->isEnabled());
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Druckvorschau - Seite 1 von 1"));
    }

    const TxDocument drei = seitenDokument(3);
    TTxPreviewDlg dlg;
    dlg.resize(1024, 768);
    dlg.Vorbereiten(drei, printZoom, &drucker);
    // The grab that follows paints the dialog at once, so the print zoom has already been changed
    // when it is checked.
    dlg.show();
    (void)dlg.grab();
    EXPECT_NE(printZoom, 77); // the preview paints through the print zoom
    EXPECT_TRUE(dlg.TwoPagesBtn->isEnabled());
    dlg.TwoPagesClick();
    EXPECT_TRUE(dlg.zweiSeiten());
    EXPECT_EQ(dlg.TwoPagesBtn->text(), QStringLiteral("&Eine Seite"));
    EXPECT_TRUE(dlg.NextBtn->isEnabled());
    // With two pages in view, Next moves on by one page, from 1 and 2 to 2 and 3, which is the end
    // of this document.
    dlg.NextClick();
    EXPECT_FALSE(dlg.NextBtn->isEnabled()); // pages 2 and 3 shown
    EXPECT_TRUE(dlg.flaeche(1)->isVisible());
    dlg.grab().save(QDir(qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath())).filePath(QStringLiteral("druckvorschau.png")));

    // Zooming in leaves the two-page view and locks its button.
    dlg.ZoomInClick();
    EXPECT_EQ(dlg.zoomModus(), 1);
    EXPECT_FALSE(dlg.zweiSeiten());
    EXPECT_FALSE(dlg.TwoPagesBtn->isEnabled());
    // A click on the page steps the zoom mode: false goes up from 1 to 2, the highest, and true
    // goes back down to 1.
    dlg.SeiteGeklickt(QPoint(10, 10), false);
    EXPECT_EQ(dlg.zoomModus(), 2);
    EXPECT_FALSE(dlg.ZoomInBtn->isEnabled());
    dlg.SeiteGeklickt(QPoint(10, 10), true);
    EXPECT_EQ(dlg.zoomModus(), 1);
    EXPECT_EQ(dlg.CalculatePrintZoom(QSize(5, 5)), 0); // too small to paint

    // Two copies of pages 1 to 2: four sheets, 1, 2, 1, 2.
    drucker.antwort = RecordingTxPrinter::DialogAnswer{1, 2, 2};
    dlg.PrintClick();
    ASSERT_EQ(drucker.jobs.size(), 1u);
    EXPECT_EQ(drucker.dialogSeiten, 3);
    const QStringList sheets = drucker.sheets(0);
    // Copies come out collated, so i % 2 + 1 gives the expected page: sheets 0 to 3 hold pages 1,
    // 2, 1, 2.
    ASSERT_EQ(sheets.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sheets[i].contains(QStringLiteral("Seite %1").arg(i % 2 + 1))) << i;
    // From here on the recording printer fails, and the preview has to report it.
    drucker.defekt = true;
    dlg.PrintClick();
    // A preview told no name speaks of the document, never of its own window.
    EXPECT_TRUE(messages->saw(QStringLiteral("Fehler beim Drucken von Dokument")));
    EXPECT_FALSE(messages->saw(QStringLiteral("Druckvorschau - Seite")));

    dlg.done(QDialog::Rejected);
    EXPECT_EQ(printZoom, 77);
}

} // namespace
} // namespace kovaro::test
