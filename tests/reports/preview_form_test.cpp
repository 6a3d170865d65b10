// The preview window: what it offers by output mode, paging and zoom, export with the archive
// question, sending as PDF, and the question when it loses the front.
#include "reports_fixture.h"

#include "support/cups_test_server.h"
#include "support/druck_dialog.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"

#include "foundation/settings.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "reports/document_handoff.h"
#include "reports/report.h"
#include "reports/preview_export.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/qrd_neu_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace kovaro::reports::test {
namespace {

/// The documents subsystem as the preview sees it: records what it is asked to archive and send.
class FakeDocuments : public DocumentHandoff
{
public:
    // Number and path are kept as one string, so a test can compare a whole record at once: object
    // 5 and file X are stored as "5 X". The fake reports success for each call.
    bool NachweisErstellen(int onr, const QString& path) override
    {
        nachweise << QStringLiteral("%1 %2").arg(onr).arg(path);
        return true;
    }
    bool FaxAbsenderVorhanden() override { return faxSender; }
    bool SendDokument(const SendDokumentAuftrag& auftrag) override
    {
        // The hook runs inside the preview's Senden call and before the job is recorded, so a test
        // can look at the window in the middle of sending. The list grows once the hook has
        // returned.
        if (whileSending)
            whileSending();
        sent.push_back(auftrag);
        return true;
    }
    QStringList nachweise;
    std::vector<SendDokumentAuftrag> sent;
    bool faxSender = true;
    std::function<void()> whileSending;
};

class PreviewFormTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The tests expect the PDFs written for sending under this path, so they land in the
        // temporary directory that is removed with the fixture.
        NachweisPfad = documentsDir.path() + u'/';
        // What is handed over is the address of a fixture member, so TearDown has to take it back
        // before the fixture is destroyed.
        setDocumentHandoff(&documents);
        // Object 5 comes back in the archive records ("5 " plus the path) and as onr in the send
        // jobs.
        Vars->Auswahl().Aendern({.objekt = 5});
    }
    void TearDown() override
    {
        setDocumentHandoff(nullptr);
        ReportsTest::TearDown();
    }

    /// Three pages of one line each ("Seite 1" …).
    static std::shared_ptr<PageSet> threePages()
    {
        auto pages = std::make_shared<PageSet>();
        // The title carries a style suffix on purpose: sendFileBaseName strips it, so the sent
        // file is expected as "Mahnung.pdf".
        pages->title = QStringLiteral("Mahnung (Stil 2)");
        // Each line carries its own page number, so finding "Seite 3 der Vorschau" in a PDF shows
        // that the last page got there.
        for (int i = 1; i <= 3; ++i) {
            PageItem text;
            text.rect = QRectF(20, 20, 100, 6);
            text.lines = {QStringLiteral("Seite %1 der Vorschau").arg(i)};
            text.font = ReportFont{QStringLiteral("DejaVu Sans"), 12};
            text.lineHeight = 5;
            text.ascent = 4;
            pages->pages.push_back(ReportPage{{text}});
        }
        return pages;
    }
    // The form has no parent and is freed through its own closing, so tests that use this end with
    // close(). The QPointer turns null when the form is deleted, which lets a test check for that
    // instead of touching freed memory.
    QPointer<TPreviewForm> open()
    {
        auto* form = new TPreviewForm(threePages());
        form->show();
        return form;
    }

    QTemporaryDir documentsDir;
    FakeDocuments documents;
};

TEST_F(PreviewFormTest, OffersWhatTheOutputModeAllows)
{
    const struct
    {
        const char* label;
        bool abrDialog;
        bool nurVorschau;
        int ausgabe;
        bool print, email, fax, combo, exportButton;
    } cases[] = {
        {"1 print", false, false, AusgabeDrucken, true, true, true, true, true},
        {"2 e-mail", false, false, AusgabeEMail, false, true, false, true, false},
        {"3 fax", false, false, AusgabeFax, false, false, true, true, false},
        {"4 statement output dialog", true, false, AusgabeEMail, true, false, false, false, true},
        {"5 choose-only run", false, true, AusgabeDrucken, false, false, false, false, true},
    };
    // Both flags are written for each row, so no row inherits one from the row before. Row 4 shows
    // that the open statement dialog outweighs the output mode: it passes e-mail, yet printing and
    // export are offered and sending is not.
    for (const auto& c : cases) {
        Vars->AbrDialogOffen = c.abrDialog;
        Vars->NurVorschau = c.nurVorschau;
        TPreviewForm form(threePages(), c.ausgabe);
        // The form is not shown here, so isVisible() would be false for each button. isHidden()
        // tells whether the button itself was hidden, which is what the output mode decides.
        EXPECT_EQ(!form.BtnPrintOptions->isHidden(), c.print) << c.label;
        EXPECT_EQ(!form.BtnPrint->isHidden(), c.print) << c.label;
        EXPECT_EQ(!form.dxBarLargeButtonEMail->isHidden(), c.email) << c.label;
        EXPECT_EQ(!form.dxBarLargeButtonFax->isHidden(), c.fax) << c.label;
        EXPECT_EQ(!form.dxBarComboEmpfaenger->isHidden(), c.combo) << c.label;
        EXPECT_EQ(!form.BtnExport->isHidden(), c.exportButton) << c.label;
    }
    // While the statement choice dialog is open its dispatch sends, as the output dialog's does.
    Vars->AbrDialogOffen = false;
    // The last row leaves this flag set, and with it the print buttons are hidden, which would
    // spoil the BtnPrint check below.
    Vars->NurVorschau = false;
    Vars->AbrAuswOffen = true;
    TPreviewForm form(threePages(), AusgabeEMail);
    EXPECT_TRUE(form.dxBarLargeButtonEMail->isHidden());
    EXPECT_TRUE(form.dxBarLargeButtonFax->isHidden());
    EXPECT_TRUE(form.dxBarComboEmpfaenger->isHidden());
    EXPECT_FALSE(form.BtnPrint->isHidden());
    Vars->AbrAuswOffen = false;
}

TEST_F(PreviewFormTest, PagingAndZoom)
{
    QPointer<TPreviewForm> form = open();
    // A fixed start, as the zoom moves in steps of 20: one click in gives 120, then two clicks out
    // give 100 and 80.
    form->setZoom(100);
    form->BtnZoomIn->click();
    EXPECT_EQ(form->zoom(), 120);
    EXPECT_EQ(form->statusZoomText(), QStringLiteral("120%"));
    form->BtnZoomOut->click();
    form->BtnZoomOut->click();
    EXPECT_EQ(form->statusZoomText(), QStringLiteral("80%"));
    form->Btn100Prozent->click();
    EXPECT_EQ(form->zoom(), 100);
    form->BtnFensterAnpassen->click();
    EXPECT_LT(form->zoom(), 100) << "a whole A4 page fits a screen only smaller";

    form->BtnLastPage->click();
    EXPECT_EQ(form->statusPageText(), QStringLiteral("Seite 3 von 3"));
    // On the last page the next button has no effect: the page stays at 3 and does not wrap round
    // to 1. The step back then leads to page 2.
    form->BtnNextPage->click();
    EXPECT_EQ(form->page(), 3);
    form->BtnPrevPage->click();
    EXPECT_EQ(form->statusPageText(), QStringLiteral("Seite 2 von 3"));
    form->BtnFirstPage->click();
    EXPECT_EQ(form->page(), 1);
    form->close();
}

TEST_F(PreviewFormTest, ExportToPdfAsksForTheArchiveRecord)
{
    QPointer<TPreviewForm> form = open();
    const QString file = documentsDir.filePath(QStringLiteral("Vorschau.pdf"));
    // The answer has to be queued before the export, because the question is asked inside
    // ExportTo.
    messages->answer(mrYes);
    EXPECT_TRUE(form->ExportTo(file));
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Möchten Sie einen Dokumentennachweis für das Dokument Vorschau.pdf erstellen?")});
    EXPECT_EQ(documents.nachweise, QStringList{QStringLiteral("5 ") + file});
    EXPECT_TRUE(pdfText(file).contains(QStringLiteral("Seite 3 der Vorschau")));

    // No: nothing is archived. Previews that switched the question off ask nothing.
    messages->clear();
    // No Yes is queued for this export. The question is still asked once, but the count of records
    // stays at the 1 from the first export, while ExportTo reports success because the file itself
    // was written.
    EXPECT_TRUE(form->ExportTo(documentsDir.filePath(QStringLiteral("Zweite.pdf"))));
    EXPECT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(documents.nachweise.size(), 1);
    form->OhneNachweis = true;
    messages->clear();
    EXPECT_TRUE(form->ExportTo(documentsDir.filePath(QStringLiteral("Dritte.pdf"))));
    EXPECT_TRUE(messages->messages().isEmpty());
    form->close();
}

TEST_F(PreviewFormTest, ExportByExtension)
{
    QPointer<TPreviewForm> form = open();
    form->OhneNachweis = true;
    // The native page file, with or without its extension.
    for (const char* name : {"Seiten.qrp", "Seiten"}) {
        const QString file = documentsDir.filePath(QLatin1String(name));
        ASSERT_TRUE(form->ExportTo(file)) << name;
        PageSet loaded;
        ASSERT_TRUE(PageSet::load(file, loaded)) << name;
        EXPECT_EQ(loaded.pageCount(), 3);
    }

    // An extension without a filter: the user is told, nothing is written and no archive record offered.
    form->OhneNachweis = false;
    const QString xls = documentsDir.filePath(QStringLiteral("Liste.xls"));
    EXPECT_FALSE(form->ExportTo(xls));
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Für die Dateiendung \"xls\" gibt es keinen Exportfilter. Es wurde keine Datei geschrieben.")});
    EXPECT_FALSE(QFileInfo::exists(xls));
    EXPECT_TRUE(documents.nachweise.isEmpty());
    form->close();
}

TEST_F(PreviewFormTest, WithoutTheDocumentsSubsystemNothingPretendsToBeArchivedOrSent)
{
    setDocumentHandoff(nullptr);
    QPointer<TPreviewForm> form = open();
    // Yes is needed to get past the question to the step that requires the subsystem. With No the
    // export would end before it.
    messages->answer(mrYes);
    EXPECT_TRUE(form->ExportTo(documentsDir.filePath(QStringLiteral("Ohne.pdf"))));
    EXPECT_TRUE(messages->saw(QStringLiteral("Der Dokumentennachweis kann nicht erstellt werden")));
    messages->clear();
    // The refusal has to come before the PDF is written. "Mahnung.pdf" is the name this send would
    // have used, so its absence shows that no stray file is left behind.
    form->Senden(AusgabeEMail);
    EXPECT_TRUE(messages->saw(QStringLiteral("Senden ist nicht möglich")));
    EXPECT_FALSE(QFileInfo::exists(documentsDir.filePath(QStringLiteral("Mahnung.pdf"))));
    form->close();
}

TEST_F(PreviewFormTest, SendingWritesAPdfUnderTheLayoutsNameAndNeverOverwrites)
{
    QPointer<TPreviewForm> form = open();
    // Entry index 2 of the combo box arrives in the job as recipient group 3, so the group is not
    // the plain index.
    form->dxBarComboEmpfaenger->setCurrentIndex(2); // "Kontakt"
    form->Senden(AusgabeEMail);
    ASSERT_EQ(documents.sent.size(), 1u);
    const SendDokumentAuftrag first = documents.sent[0]; // a copy: later sends grow the list
    EXPECT_EQ(first.pfad, documentsDir.filePath(QStringLiteral("Mahnung.pdf")));
    EXPECT_EQ(first.ausgabe, AusgabeEMail);
    EXPECT_EQ(first.empfaengerGruppe, 3);
    EXPECT_EQ(first.onr, 5);
    EXPECT_EQ(first.enr, 1);
    EXPECT_EQ(first.kontaktKnr, -1);
    EXPECT_EQ(form->ausgabe(), AusgabeEMail) << "the preview keeps the way it sent by";
    EXPECT_TRUE(pdfText(first.pfad).contains(QStringLiteral("Seite 1 der Vorschau")));

    // The same name again: a new file beside the first, which stays as it was.
    const QDateTime written = QFileInfo(first.pfad).lastModified();
    form->Senden(AusgabeFax);
    ASSERT_EQ(documents.sent.size(), 2u);
    EXPECT_EQ(documents.sent[1].pfad, documentsDir.filePath(QStringLiteral("Mahnung (2).pdf")));
    EXPECT_EQ(QFileInfo(first.pfad).lastModified(), written);

    // The window cannot be closed while the recipient dialogs run.
    documents.whileSending = [&] {
        form->close();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->Sendet);
    };
    // This third send takes the name "Mahnung (3).pdf", which is why the refused fax below is
    // checked against "Mahnung (4).pdf".
    form->Senden(AusgabeEMail);
    EXPECT_FALSE(form->Sendet);
    // The hook refers to the local variable form, but documents lives on after the test body, so
    // the hook must not stay behind. It would also run again on a later send.
    documents.whileSending = nullptr;

    // Fax without a configured fax server: the message, and nothing is written.
    documents.faxSender = false;
    form->Senden(AusgabeFax);
    EXPECT_TRUE(messages->saw(
        QStringLiteral("Faxen nicht möglich. In den Verwalter-Stammdaten wurde noch kein Fax-Server konfiguriert.")));
    EXPECT_EQ(documents.sent.size(), 3u);
    EXPECT_FALSE(QFileInfo::exists(documentsDir.filePath(QStringLiteral("Mahnung (4).pdf"))));
    form->close();
}

TEST_F(PreviewFormTest, SendFileNames)
{
    EXPECT_EQ(sendFileBaseName(QStringLiteral("Mahnung (Stil 2)")), QStringLiteral("Mahnung"));
    // Suffixes are not stripped without limit: of the three here, one "(Stil 1)" remains in the
    // name.
    EXPECT_EQ(sendFileBaseName(QStringLiteral("Liste (Stil 1) (Stil 2) (Stil 1)")), QStringLiteral("Liste (Stil 1)"));
    // Slash, colon and the closing dot are dropped without a substitute, so "12/2024:" becomes
    // "122024". If nothing is left, as in the next case, the name falls back to "unbenannt".
    EXPECT_EQ(sendFileBaseName(QStringLiteral("Abrechnung 12/2024: Haus 5.")), QStringLiteral("Abrechnung 122024 Haus 5"));
    EXPECT_EQ(sendFileBaseName(QStringLiteral("*/:?.")), QStringLiteral("unbenannt"));
    // The directory holds no such file yet, so the plain name is free and gets no number in
    // brackets.
    EXPECT_EQ(uniquePdfPath(documentsDir.path(), QStringLiteral("unbenannt")), documentsDir.filePath(QStringLiteral("unbenannt.pdf")));
}

TEST_F(PreviewFormTest, FromAModalDialogItIsTheNextModalWindowInFrontAndUsableUntilClosed)
{
    QWidget hauptfenster;
    hauptfenster.show();
    hauptfenster.activateWindow();
    // Declared after its parent, so it is destroyed first and leaves the parent's child list. In
    // the other order the parent would delete an object that lives on the stack.
    QDialog auswahl(&hauptfenster); // the report selection, modal over the main window
    auswahl.setModal(true);
    // Opened with show() and not exec(), which would block here. The dialog still counts as the
    // active modal widget while the test goes on.
    auswahl.show();
    auswahl.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &auswahl);

    // Looked at while it is open: the caller waits in Zeigen until the user closes it.
    bool gesehen = false;
    // This must be queued before Zeigen is called, because Zeigen returns only after the preview
    // is closed. The checks run inside the event loop it waits in.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TPreviewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr) << "the preview is the modal window in front";
        // A failed ASSERT leaves just the lambda, not the test. The flag is set after it, so the
        // check behind Zeigen notices if the preview was not found in front.
        gesehen = true;
        EXPECT_EQ(form->parentWidget(), &auswahl) << "owned by the dialog that asked, above it";
        EXPECT_TRUE(form->isWindow());
        EXPECT_TRUE(form->isVisible());
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), form) << "the active window";
        EXPECT_EQ(form->page(), 1);
        EXPECT_EQ(form->statusPageText(), QStringLiteral("Seite 1 von 3"));
        // Usable at once: paging works while the selection still waits behind it.
        form->BtnNextPage->click();
        EXPECT_EQ(form->page(), 2);
        // This click ends the wait in Zeigen; without it the test would hang there.
        form->BtnOK->click(); // "Zurück"
    });
    // With a modal dialog open, the preview is already closed when the call returns, so there is
    // no form to hand back. Without such a dialog the call returns the open form, as the next test
    // shows.
    EXPECT_EQ(TPreviewForm::Zeigen(threePages(), AusgabeDrucken), nullptr);
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(QApplication::activeModalWidget(), &auswahl) << "back to the selection once the preview closed";
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
}

TEST_F(PreviewFormTest, WithoutAModalDialogItOpensInFrontOfItsWindowAndStaysOpen)
{
    QWidget hauptfenster;
    hauptfenster.show();
    hauptfenster.activateWindow();
    QCoreApplication::processEvents();
    QList<QWidget*> vorne;
    const auto frueher = TPreviewForm::NachVorne();
    TPreviewForm::NachVorne() = [&vorne, frueher](QWidget* w) {
        vorne << w;
        frueher(w);
    };
    QPointer<TPreviewForm> form = TPreviewForm::Zeigen(threePages(), AusgabeDrucken);
    TPreviewForm::NachVorne() = frueher;
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->parentWidget(), &hauptfenster);
    EXPECT_FALSE(form->isModal());
    // Comparing the whole list proves that the form was brought forward exactly once and no other
    // window was.
    EXPECT_EQ(vorne, QList<QWidget*>{form.data()});
    form->Schliesst = true;
    form->close();
}

TEST_F(PreviewFormTest, OnlyMinimisingAsksBeforeClosing)
{
    QPointer<TPreviewForm> form = open();
    form->activateWindow();
    QCoreApplication::processEvents();

    // Another window of the program taking the front is no reason to ask.
    QWidget other;
    other.show();
    other.activateWindow();
    // A question could also come late, from a queued event, so events are processed for the full
    // 300 ms before its absence means anything.
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    ASSERT_FALSE(form.isNull());

    // Minimising asks; No keeps it open and shown.
    form->showMinimized();
    // Here the loop ends as soon as the question appears; the two seconds are an upper limit and
    // not a fixed wait.
    deadline = QDeadlineTimer(2000);
    while (messages->messages().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Das Deaktivieren/Minimieren der Vorschau schließt das Vorschaufenster. Fortfahren?")});
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->windowState() & Qt::WindowMinimized) << "No restores it";

    // The second round calls the handler directly and does not minimise again. The Yes must be
    // queued first, since the question is asked inside the call.
    messages->answer(mrYes);
    form->FormDeactivate();
    // A deletion put off with deleteLater waits for a deferred delete event, which is delivered
    // here by force. Without this the pointer could still be set although the form has been
    // closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "Yes closes and frees it";
}

} // namespace
} // namespace kovaro::reports::test

namespace kovaro::reports::test {
namespace {

TEST_F(PreviewFormTest, NoTextOfThePreviewIsCut)
{
    TPreviewForm form(threePages());
    EXPECT_TRUE(kovaro::test::textsFit(&form, QStringLiteral("texts_preview")));
}

TEST_F(PreviewFormTest, NoTextOfTheReportSelectionIsCut)
{
    TQRDPrWasDlg dlg;
    EXPECT_TRUE(kovaro::test::textsFit(&dlg, QStringLiteral("texts_report_selection")));
    TQRDNeuDlg neu;
    EXPECT_TRUE(kovaro::test::textsFit(&neu, QStringLiteral("texts_report_new")));
}


TEST_F(PreviewFormTest, EveryButtonShowsItsCaptionOnASmallScreen)
{
    TPreviewForm form(threePages());
    form.show();
    form.resize(1024, 768);
    EXPECT_TRUE(kovaro::test::textsFit(&form, QStringLiteral("preview_1024")));
    // The helper above works on the form itself, so it is shown and sized again to make sure that
    // the measurements below hold for 1024 by 768.
    form.show();
    form.resize(1024, 768);
    // Pending layout work is done here; before that the buttons may still have their old positions
    // and sizes.
    QCoreApplication::processEvents();
    const QList<QToolButton*> knoepfe = form.findChildren<QToolButton*>();
    // The exact count also guards the loop, which would pass without checking anything if no
    // button were found. It has to be raised when the window gets another tool button.
    ASSERT_EQ(knoepfe.size(), 15);
    for (const QToolButton* b : knoepfe) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(b->isVisible());
        EXPECT_NE(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << "a caption beside or under its icon";
        // Positions are mapped into the form's coordinates, because buttons in different
        // containers could not be compared by their own geometry.
        const QRect r(b->mapTo(&form, QPoint(0, 0)), b->size());
        EXPECT_TRUE(form.rect().contains(r)) << "inside the 1024-pixel window";
        EXPECT_GE(b->width(), b->sizeHint().width()) << "not squeezed";
        for (const QToolButton* anderer : knoepfe) {
            if (anderer != b) {
                EXPECT_FALSE(r.intersects(QRect(anderer->mapTo(&form, QPoint(0, 0)), anderer->size())))
                    << "overlaps " << anderer->text().toStdString();
            }
        }
    }
    form.hide();
}

// The two "Drucken" buttons carry a printer each, told apart by the set-up's cogwheel, and neither
// shows the export's icon; their hints are those of the window's description.
TEST_F(PreviewFormTest, TheTwoPrintButtonsShowPrintersThatTellThemApart)
{
    TPreviewForm form(threePages());
    // QIcon has no comparison by content, so both icons are drawn at the same size and compared
    // pixel by pixel.
    const auto bild = [](const QToolButton* b) { return b->icon().pixmap(QSize(24, 24)).toImage(); };
    EXPECT_EQ(form.BtnPrintOptions->text(), QStringLiteral("Drucken"));
    EXPECT_EQ(form.BtnPrint->text(), QStringLiteral("Drucken"));
    EXPECT_EQ(form.BtnPrintOptions->toolTip(), QStringLiteral("Sofort drucken auf den Standarddrucker"));
    EXPECT_EQ(form.BtnPrint->toolTip(), QStringLiteral("Drucker einrichten"));
    EXPECT_FALSE(form.BtnPrintOptions->icon().isNull());
    EXPECT_NE(bild(form.BtnPrintOptions), bild(form.BtnPrint));
    for (const QToolButton* b : {form.BtnPrintOptions, form.BtnPrint}) {
        EXPECT_NE(bild(b), bild(form.BtnExport));
        EXPECT_NE(bild(b), bild(form.BtnOK));
    }
    // Two icons of 24 pixels with a margin of 2 and a gap of 4: the second starts at 2 + 24 + 4 =
    // 30 and the width is 30 + 24 + 2 = 56. Saved at four times the size, the picture is for
    // looking at; no check depends on it.
    QImage zusammen(56, 28, QImage::Format_ARGB32);
    zusammen.fill(Qt::white);
    QPainter p(&zusammen);
    p.drawImage(QPoint(2, 2), bild(form.BtnPrintOptions));
    p.drawImage(QPoint(30, 2), bild(form.BtnPrint));
    // The painter has to be finished before the image it draws on is scaled and saved.
    p.end();
    zusammen.scaled(224, 112).save(kovaro::test::screenshotDir() + QStringLiteral("/vorschau_druckknoepfe.png"));
}

// "Drucken" with the printer set-up prints on the queue chosen there, and the next "Drucken" at once
// goes to that queue too, not to the default printer.
TEST_F(PreviewFormTest, ThePrinterSetUpChoosesWhereTheNextPrintGoes)
{
    using kovaro::test::CupsTestServer;
    QString fehler;
    // This queue is made the default and the second one is not, so a job that ignores the choice
    // in the set-up would turn up here.
    const QString standard = CupsTestServer::neueWarteschlange(QStringLiteral("Standard"), true, &fehler);
    ASSERT_FALSE(standard.isEmpty()) << fehler.toStdString();
    const QString gewaehlt = CupsTestServer::neueWarteschlange(QStringLiteral("Einrichten"), false, &fehler);
    ASSERT_FALSE(gewaehlt.isEmpty()) << fehler.toStdString();

    QPointer<TPreviewForm> form = open();
    {
        // The driver must be ready before the click, because the click does not return while the
        // print dialog is open. Its scope ends before the second print, which is expected to open
        // no dialog.
        kovaro::test::ModalDriver fahrer;
        fahrer.then<QPrintDialog>([&](QPrintDialog& d) { kovaro::test::druckDialogAufDrucker(d, gewaehlt); });
        form->BtnPrint->click();
        EXPECT_EQ(fahrer.pending(), 0) << "the print set-up opened";
        EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    }
    form->BtnPrintOptions->click();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    // The number passed is one less than the jobs then expected: 1 for two jobs here, 0 for one
    // job in the next test.
    const QStringList jobs = CupsTestServer::warteAufAuftraege(gewaehlt, 1);
    ASSERT_EQ(jobs.size(), 2);
    for (const QString& job : jobs)
        EXPECT_TRUE(kovaro::test::pdfText(job).contains(QStringLiteral("Seite 3 der Vorschau"))) << job.toStdString();
    EXPECT_TRUE(CupsTestServer::auftraege(standard).isEmpty()) << "nothing on the default printer";
    form->Schliesst = true;
    form->close();
}

// A run of letters reads alike in the preview's export and on the printer: the pages of each letter
// are numbered by themselves, a two-page letter between one-page letters reads 1 and 2 of 2.
TEST_F(PreviewFormTest, TheExportAndThePrintNumberThePagesOfEachLetter)
{
    using kovaro::test::CupsTestServer;
    QString fehler;
    const QString queue = CupsTestServer::neueWarteschlange(QStringLiteral("Briefe"), true, &fehler);
    ASSERT_FALSE(queue.isEmpty()) << fehler.toStdString();
    MemoryDataset briefe;
    // A page has about 261 mm for its rows (297 less 20 for margins and 16 for page header and
    // footer). After the 20 mm letter header that is 30 rows of 8 mm, so 40 rows need two pages,
    // while A and C fit on one each.
    fillLetterRows(briefe, 40);
    DatasetRegistry registry;
    // The name must be the one the layout's detail band and expressions use. The registry gets a
    // pointer, so the rows are declared before it and outlive the report.
    registry.add(QStringLiteral("Briefe"), &briefe);
    Report report(letterLayout(), registry);
    QPointer<TPreviewForm> form = new TPreviewForm(report.prepare());
    form->show();
    form->OhneNachweis = true;
    const QString datei = documentsDir.filePath(QStringLiteral("Briefe.pdf"));
    ASSERT_TRUE(form->ExportTo(datei));
    form->BtnPrintOptions->click();
    const QStringList auftraege = CupsTestServer::warteAufAuftraege(queue, 0);
    ASSERT_EQ(auftraege.size(), 1);
    // Collects the footers in the order they occur in the PDF's text, so one list comparison
    // covers both the numbering and the page order.
    const auto fuesse = [](const QString& pdf) {
        QStringList f;
        static const QRegularExpression seite(QStringLiteral("Seite \\d+ von \\d+"));
        for (auto it = seite.globalMatch(pdfText(pdf)); it.hasNext();)
            f << it.next().captured();
        return f;
    };
    // One entry for each page: A, both pages of B, then C. Numbering across the whole run would
    // read "Seite 1 von 4" to "Seite 4 von 4" instead.
    const QStringList erwartet{QStringLiteral("Seite 1 von 1"), QStringLiteral("Seite 1 von 2"), QStringLiteral("Seite 2 von 2"),
                               QStringLiteral("Seite 1 von 1")};
    EXPECT_EQ(fuesse(datei), erwartet);
    EXPECT_EQ(fuesse(auftraege[0]), erwartet);
    form->Schliesst = true;
    form->close();
}

} // namespace
} // namespace kovaro::reports::test
