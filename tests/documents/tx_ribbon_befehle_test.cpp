/*
 * Tests the ribbon of a text editor dialog by triggering its actions by name and reading the
 * result from the document, the text widget, the action states and the recorded messages. One
 * fixture builds the dialog on a template store and gives it a file dialog that returns a preset
 * path. Modal dialogs are replaced by callbacks that fill in the real dialog object and return its
 * result, and answers to questions are queued before the click that asks them. Menu states are
 * refreshed by calling the popup handler directly, since no menu is opened. One zoom test works on
 * a separate editor without the dialog.
 */
#include "documents/dokument_vorlagen.h"
#include "documents/tx_file_dialog.h"
#include "documents/ui/color_picker_controller.h"
#include "documents/ui/color_scheme_gallery.h"
#include "documents/ui/tx_editor.h"
#include "documents/ui/tx_format_dlgs.h"
#include "documents/ui/tx_seiten_dlgs.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QToolButton>

namespace kovaro::test {
namespace {

/// An open dialog that "chooses" a given file.
class GewaehlteDatei : public TxFileDialog
{
public:
    // Path the next Execute() hands out; while it is empty, Execute() reports a cancelled dialog.
    QString datei;
    bool Execute() override
    {
        FileName = datei;
        return !datei.isEmpty();
    }
};

// Shared set-up for the ribbon tests. doc() and edit() are two views of the same text: a test may
// write through the document and then select or type through the widget.
class TxRibbonTest : public AppTest
{
protected:
    // The base set-up runs first because the template store is built from dm(). The dialog then
    // takes the store by reference, and the file dialog is connected last, before a test can
    // trigger a file action.
    void SetUp() override
    {
        AppTest::SetUp();
        vorlagen = std::make_unique<TDokumentVorlagen>(dm());
        d = std::make_unique<TtxTvDlg>(*vorlagen);
        d->setOpenDialog(&datei);
    }

    TxDocument& doc() { return d->bearbeitung().Dokument; }
    TxTextEdit* edit() { return d->editor()->textEdit(); }
    void trigger(const char* name) { d->action(QString::fromLatin1(name))->trigger(); }
    // Moves the caret through a copy of the cursor. textCursor() returns a copy, so without
    // setTextCursor() the widget would keep its old position; the move also drops any selection.
    void caretAt(int pos)
    {
        QTextCursor c = edit()->textCursor();
        c.setPosition(pos);
        edit()->setTextCursor(c);
    }
    // Reads the colour bar in a picker button's icon. Pixel (8, 13) of the 16 x 16 image lies in
    // the middle column, near the bottom edge, where the bar is drawn.
    static QColor barOf(const QToolButton* b)
    {
        return b->defaultAction()->icon().pixmap(16, 16).toImage().pixelColor(8, 13);
    }

    // Declared before d, so it is destroyed after the dialog that was built on it.
    std::unique_ptr<TDokumentVorlagen> vorlagen;
    std::unique_ptr<TtxTvDlg> d;
    GewaehlteDatei datei;
};

TEST_F(TxRibbonTest, PickersStartAutomaticAndReportOnlyChanges)
{
    TColorPickerController* font = d->fontColorPicker();
    TColorPickerController* back = d->backColorPicker();
    EXPECT_EQ(font->Color(), kFarbeAutomatisch);
    EXPECT_EQ(back->Color(), kFarbeAutomatisch);
    EXPECT_TRUE(font->standardButton()->isChecked());
    EXPECT_TRUE(back->standardButton()->isChecked());
    // The tool buttons are found by their default action, because the test needs the icon as the
    // ribbon shows it and not only the picker's state.
    const auto buttons = d->findChildren<QToolButton*>();
    const QToolButton* fontKnopf = nullptr;
    const QToolButton* backKnopf = nullptr;
    for (const QToolButton* b : buttons) {
        if (b->defaultAction() == d->action(QStringLiteral("dxBarButtonFontColorClick")))
            fontKnopf = b;
        if (b->defaultAction() == d->action(QStringLiteral("dxBarButtonFontBKColorClick")))
            backKnopf = b;
    }
    ASSERT_TRUE(fontKnopf && backKnopf);
    // Automatic has its own bar colour in each picker: a very dark red for the font and white for
    // the background.
    EXPECT_EQ(barOf(fontKnopf), QColor(0x1A, 0, 0));
    EXPECT_EQ(barOf(backKnopf), QColor(Qt::white));

    // The picker already stands on automatic, so clicking the standard button is no change and
    // must emit nothing.
    QSignalSpy spy(font, &TColorPickerController::colorChanged);
    font->StandardClick();
    EXPECT_EQ(spy.count(), 0);
    // Colour numbers hold red in the lowest byte, so 0x0000FF is red, not blue. The second click
    // picks the colour already set, which leaves the count at 1.
    font->GalleryClick(0x0000FF);
    font->GalleryClick(0x0000FF);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(font->standardButton()->isChecked());
    EXPECT_EQ(barOf(fontKnopf), QColor(Qt::red));
    // The colour reached the text at the caret.
    EXPECT_EQ(edit()->currentCharFormat().foreground().color(), QColor(Qt::red));

    // Black for the background is black; only the standard button means automatic (white).
    back->GalleryClick(0);
    EXPECT_EQ(edit()->currentCharFormat().background().color(), QColor(Qt::black));
    back->StandardClick();
    EXPECT_EQ(edit()->currentCharFormat().background().color(), QColor(Qt::white));
}

// Checks the four groups of squares in a picker. Groups 0 to 2 have fixed sizes, while group 3
// holds the user's own colours and its heading stays hidden until there is one.
TEST_F(TxRibbonTest, GalleryGroupsAndCustomColours)
{
    TColorPickerController* p = d->fontColorPicker();
    EXPECT_EQ(p->squares(0).size(), 10u);
    EXPECT_EQ(p->squares(1).size(), 50u);
    EXPECT_EQ(p->squares(2).size(), 10u);
    EXPECT_EQ(p->squares(0)[4]->toolTip(), QStringLiteral("red"));
    EXPECT_TRUE(p->eigeneKopf()->isHidden());
    // Replaces the modal colour dialog. The same red chosen twice gives two squares, so group 3
    // does not merge duplicates.
    p->FarbDialog = [](const QColor&) { return std::optional<QColor>(QColor(Qt::red)); };
    p->MoreColorsClick();
    p->MoreColorsClick();
    EXPECT_FALSE(p->eigeneKopf()->isHidden());
    EXPECT_EQ(p->squares(3).size(), 2u);
    EXPECT_EQ(p->Color(), 0x0000FFu);
    // An empty optional means the dialog was cancelled; no square is added, and the count stays at
    // 2.
    p->FarbDialog = [](const QColor&) { return std::optional<QColor>(); };
    p->MoreColorsClick();
    EXPECT_EQ(p->squares(3).size(), 2u);
}

// Sets the font size through the box and through the two step buttons, and checks that box and
// text agree afterwards.
TEST_F(TxRibbonTest, FontSizeBoxAndSteps)
{
    QComboBox* box = d->fontSizeBox();
    doc().Body().document().setPlainText(QStringLiteral("Text"));
    // With the whole text selected, each size applies to existing characters and not just to the
    // next one typed.
    edit()->selectAll();
    // Setting the text does not stand for the user's confirmation here, so the change handler is
    // called by hand after each new value.
    box->setCurrentText(QStringLiteral("14"));
    d->dxBarComboFontSizeChange();
    EXPECT_EQ(edit()->currentCharFormat().fontPointSize(), 14);
    // A text that is no number leaves the format alone, and the box goes back to the size in
    // force, 14.
    box->setCurrentText(QStringLiteral("abc"));
    d->dxBarComboFontSizeChange();
    EXPECT_EQ(box->currentText(), QStringLiteral("14"));
    EXPECT_EQ(edit()->currentCharFormat().fontPointSize(), 14);
    // The smaller step takes off two points here: 4 becomes 2. From 3 it would reach 1, so the
    // size stays at 3.
    for (auto [von, nach] : {std::pair{3, 3}, std::pair{4, 2}}) {
        box->setCurrentText(QString::number(von));
        d->dxBarComboFontSizeChange();
        trigger("dxBarButtonSchriftKleinerClick");
        EXPECT_EQ(edit()->currentCharFormat().fontPointSize(), nach) << von;
    }
    // The loop ended at size 2, so the larger step gives 4, and the box has to follow.
    trigger("dxBarButtonSchriftGroesserClick");
    EXPECT_EQ(edit()->currentCharFormat().fontPointSize(), 4);
    EXPECT_EQ(box->currentText(), QStringLiteral("4"));
}

// Follows the header and footer flags through opening, closing and deleting. The numbers are bit
// sums: txHeader is 1, txFirstHeader is 2 and the footer adds 4.
TEST_F(TxRibbonTest, HeaderOnPageTwoAndDeletingWithTheQuestions)
{
    TxPart& body = doc().Body();
    QTextCursor c(&body.document());
    c.insertText(QStringLiteral("Seite 1"));
    QTextBlockFormat br;
    // The page break belongs to the format of the new paragraph, so "Seite 2" starts on the second
    // page without filling the first with text.
    br.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(br);
    c.insertText(QStringLiteral("Seite 2"));
    // The flags are set directly on the document, so the editor has to be told with refreshParts()
    // before its parts are used.
    doc().SetHeaderFooter(txHeader | txFirstHeader);
    d->editor()->refreshParts();
    caretAt(c.position());
    // The page decides which header opens. On page 2 it is the ordinary one; the end of this test
    // clicks on page 1 and gets the first-page header.
    ASSERT_EQ(edit()->pageOf(c.position()), 2);
    d->action(QStringLiteral("dxBarButtonKopfzeileClick"))->trigger();
    EXPECT_EQ(d->editor()->selectedPart(), txHeader);
    EXPECT_EQ(d->HeaderFooterState, txHeader);
    EXPECT_TRUE(messages->messages().isEmpty());
    // The button is a toggle: a second click while the header is being edited leads back to the
    // main text.
    d->action(QStringLiteral("dxBarButtonKopfzeileClick"))->trigger();
    EXPECT_EQ(d->editor()->selectedPart(), txMainText);

    // The document had 3 (header and first-page header); the new footer adds 4, which makes 7. The
    // next click only leaves the footer and keeps it in the document.
    trigger("dxBarButtonFusszeileClick");
    EXPECT_EQ(doc().HeaderFooter(), 7);
    trigger("dxBarButtonFusszeileClick");
    // The question is asked inside trigger(), so its answer must be queued beforehand. No leaves 7
    // as it is; yes takes the footer's 4 away, leaving 3.
    messages->answer(mrNo);
    trigger("dxBarButtonFusszeileLoeschenClick");
    EXPECT_EQ(doc().HeaderFooter(), 7);
    messages->answer(mrYes);
    trigger("dxBarButtonFusszeileLoeschenClick");
    EXPECT_EQ(doc().HeaderFooter(), 3);
    // One yes removes both kinds of header: 3 - 1 - 2 = 0.
    messages->answer(mrYes);
    trigger("dxBarButtonKopfzeileLoeschenClick");
    EXPECT_EQ(doc().HeaderFooter(), 0);
    // The footer question came twice, once for no and once for yes, while the single header
    // question covered both headers.
    const QStringList texts = messages->texts();
    EXPECT_EQ(texts.count(QStringLiteral("Fußzeile und Inhalt der Fußzeile wirklich löschen?")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("Kopfzeile und Inhalt der Kopfzeile wirklich löschen?")), 1);
    // Old messages must go first, or the check that nothing was asked would see the earlier
    // questions.
    messages->clear();
    // Nothing to delete: no question.
    trigger("dxBarButtonKopfzeileLoeschenClick");
    EXPECT_TRUE(messages->messages().isEmpty());

    // A first header on a document without any: yes gives header and first-page header.
    messages->answer(mrYes);
    caretAt(0);
    trigger("dxBarButtonKopfzeileClick");
    EXPECT_EQ(doc().HeaderFooter(), 3);
    EXPECT_EQ(d->editor()->selectedPart(), txFirstHeader);
}

// Checks the table menu for three positions: caret in a cell, selection reaching from outside into
// the table, and caret outside. Entries for a whole table need the selection to lie within one
// table.
TEST_F(TxRibbonTest, TableMenuWholeTableEntriesOnlyInsideOneTable)
{
    QTextCursor c(&doc().Body().document());
    c.insertText(QStringLiteral("vor"));
    QTextTable* t = c.insertTable(2, 2);
    const int zelle = t->cellAt(0, 0).firstPosition();
    // Looks up a menu entry by its object name. The name must match exactly, because findChild()
    // returns null for an unknown one.
    auto enabled = [&](const char* name) { return d->tabellenMenu()->findChild<QAction*>(QString::fromLatin1(name))->isEnabled(); };
    caretAt(zelle);
    // Entry states are computed in this handler, so it has to run again after each caret move
    // before they are read.
    d->dxRibbonPopupMenuTabellePopup();
    EXPECT_TRUE(enabled("TabelleLoeschen"));
    EXPECT_TRUE(enabled("ZeileUnten"));
    EXPECT_FALSE(enabled("TabelleEinfuegen"));
    QTextCursor sel = edit()->textCursor();
    // The anchor lies in "vor", in front of the table, and the other end lies inside it. The
    // selection therefore touches a table without being contained in one.
    sel.setPosition(1);
    sel.setPosition(zelle + 1, QTextCursor::KeepAnchor);
    edit()->setTextCursor(sel);
    d->dxRibbonPopupMenuTabellePopup();
    EXPECT_FALSE(enabled("TabelleLoeschen"));
    EXPECT_FALSE(enabled("TabelleGitterlinien"));
    // Outside the table the states are reversed: rows cannot be deleted, but a new table can be
    // inserted.
    caretAt(1);
    d->dxRibbonPopupMenuTabellePopup();
    EXPECT_FALSE(enabled("ZeileLoeschen"));
    EXPECT_TRUE(enabled("TabelleEinfuegen"));
}

// Inserts a web link and a file link, then clicks both. Only the web address may reach the URL
// opener; the other click has to end in a message.
TEST_F(TxRibbonTest, LinksOpenOnlyWebAddresses)
{
    QList<QUrl> geoeffnet;
    // The opener is shared through Vars, and the replacement captures a local list by reference.
    // It has to be put back before that list goes out of scope.
    auto alt = Vars->OpenUrl;
    Vars->OpenUrl = [&](const QUrl& u) {
        geoeffnet << u;
        return true;
    };
    TxPart& body = doc().Body();
    body.document().setPlainText(QStringLiteral("a "));
    for (const char* ziel : {"https://example.org", "file:///etc/passwd"}) {
        // Fills in the link dialog instead of showing it. Accepted is returned without calling
        // OkClick(), so the check made there does not run and both kinds of address get into the
        // text.
        d->LinkDialogAusfuehren = [ziel](QDialog& dlg) {
            auto& l = static_cast<TtxHyperlinkDlg&>(dlg);
            EXPECT_EQ(l.windowTitle(), QStringLiteral("Neuer Link"));
            l.TextEdit->setText(QStringLiteral("Link"));
            l.LinkEdit->setText(QString::fromLatin1(ziel));
            return int(QDialog::Accepted);
        };
        // A blank after the link, so that the next one is not inside it.
        body.InsertText(body.document().characterCount() - 1, QStringLiteral(" "));
        // characterCount() includes the closing paragraph separator, so one less is the last valid
        // caret position, behind the blank.
        caretAt(body.document().characterCount() - 1);
        d->dxBarButtonHyperlinkClick();
    }
    const std::vector<int> ids = body.FieldIds();
    ASSERT_EQ(ids.size(), 2u);
    // The first field holds the https address and is opened; the second holds the file address and
    // produces the one message.
    d->TXFieldLinkClicked(ids[0]);
    d->TXFieldLinkClicked(ids[1]);
    Vars->OpenUrl = alt;
    ASSERT_EQ(geoeffnet.size(), 1);
    EXPECT_EQ(geoeffnet[0].toString(), QStringLiteral("https://example.org"));
    EXPECT_EQ(messages->messages().size(), 1);
    QTextCursor c(&body.document());
    // A cursor's charFormat() describes the character before it. One step past the field start
    // therefore reads the first letter of the link.
    c.setPosition(body.FieldStart(ids[0]) + 1);
    EXPECT_TRUE(c.charFormat().fontUnderline());
}

// Inserts an RTF and an HTML file into the text "[]" and checks that both keep their bold words
// and lose their markup.
TEST_F(TxRibbonTest, TextFromFileKeepsRtfFormattingAndReadsHtml)
{
    QTemporaryDir dir;
    const struct
    {
        const char* name;
        const char* inhalt;
    } dateien[] = {{"brief.rtf", "{\\rtf1\\ansi {\\b Fett} normal}"}, {"seite.html", "<html><body><b>Dick</b> duenn</body></html>"}};
    doc().Body().document().setPlainText(QStringLiteral("[]"));
    for (const auto& f : dateien) {
        const QString pfad = dir.filePath(QString::fromLatin1(f.name));
        QFile out(pfad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.inhalt);
        // The file is closed before the action runs, so that buffered bytes are on disk when the
        // import reads them.
        out.close();
        datei.datei = pfad;
        // Both files go in at position 1, right after the bracket. The second one lands in front
        // of the first, which is why the HTML text is expected at the start and the RTF text at
        // the end.
        caretAt(1);
        trigger("dxBarButtonTextAusDateiClick");
    }
    const QString text = doc().PlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Dick duenn"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Fett normal]"))) << text.toStdString();
    QTextCursor c(&doc().Body().document());
    // One past the start of the word, since the format is read from the character before the
    // cursor.
    c.setPosition(text.indexOf(QStringLiteral("Fett")) + 1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    c.setPosition(text.indexOf(QStringLiteral("Dick")) + 1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

// Zoom runs from 10 to 500 percent. A step at either end changes nothing, and the button that
// shows the percentage resets to 100.
TEST_F(TxRibbonTest, ZoomLimitsAndPresets)
{
    d->SetZoom(10);
    trigger("dxBarButtonZoomOutClick");
    EXPECT_EQ(d->ZoomFactor(), 10);
    d->SetZoom(500);
    trigger("dxBarButtonZoomInClick");
    EXPECT_EQ(d->ZoomFactor(), 500);
    EXPECT_EQ(d->action(QStringLiteral("dxBarButtonZoomClick"))->text(), QStringLiteral("500%"));
    // The text widget works with a factor instead of percent, so 500 arrives there as 5.0.
    EXPECT_DOUBLE_EQ(edit()->zoom(), 5.0);
    trigger("dxBarButtonZoomClick");
    EXPECT_EQ(d->ZoomFactor(), 100);
    EXPECT_DOUBLE_EQ(edit()->zoom(), 1.0);
}

// Checks that zoom enlarges what is painted and that mouse positions are converted back to the
// unscaled layout. It measures pixels at 100, 200 and again 100 percent.
TEST_F(TxRibbonTest, ZoomMagnifiesTheTextAndClicksHitIt)
{
    // Declared before the editor, which only gets its address, so that the document lives longer
    // than the editor.
    TxDocument dokument;
    dokument.Body().document().setPlainText(QStringLiteral("Hallo Welt"));
    TxEditor ed;
    ed.setDocument(&dokument);
    ed.resize(700, 400);
    ed.show();
    TxTextEdit* te = ed.textEdit();
    // The rightmost dark pixel of the text's first lines.
    auto tinte = [&] {
        // Pending layout and paint events are handled first, so the picture shows the current
        // zoom.
        QCoreApplication::processEvents();
        const QImage bild = te->viewport()->grab().toImage();
        // Stays -1 if no dark pixel is found, which the check of the first measurement would
        // catch.
        int rechts = -1;
        for (int y = 0; y < 60 && y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (bild.pixelColor(x, y).lightness() < 100)
                    rechts = std::max(rechts, x);
        return rechts;
    };
    const int breit100 = tinte();
    ASSERT_GT(breit100, 0);
    QTextCursor w(te->document());
    // "Hallo " is six characters long, so position 6 is in front of the W. The point is moved two
    // pixels to the right of the caret line, so a click there falls on the W and still rounds to
    // 6.
    w.setPosition(6);
    const QPoint punkt = te->cursorRect(w).center() + QPoint(2, 0);

    ed.setZoom(200);
    // Doubled zoom should double the rightmost dark pixel, with room of a tenth on each side for
    // glyph rounding. With 80 at 100 percent, the result must lie between 144 and 176.
    EXPECT_GT(tinte(), breit100 * 18 / 10);
    EXPECT_LT(tinte(), breit100 * 22 / 10);
    // At 200 percent the same letter lies twice as far from the view's origin, so the doubled
    // point must hit position 6 again.
    QTest::mouseClick(te->viewport(), Qt::LeftButton, {}, punkt * 2);
    EXPECT_EQ(te->textCursor().position(), 6);
    // Half as far right in the view is half as far into the laid-out text.
    QTest::mouseClick(te->viewport(), Qt::LeftButton, {}, punkt);
    EXPECT_EQ(te->textCursor().position(), te->document()->documentLayout()->hitTest(QPointF(punkt) / 2, Qt::FuzzyHit));
    EXPECT_LT(te->textCursor().position(), 6);

    // Going back must restore the picture to the pixel; a difference would mean that the zoom
    // leaves something behind in the layout.
    ed.setZoom(100);
    EXPECT_EQ(tinte(), breit100);
    QTest::mouseClick(te->viewport(), Qt::LeftButton, {}, punkt);
    EXPECT_EQ(te->textCursor().position(), 6);
}

// Moves a numbered paragraph one level down and up again through the entries of the button's menu.
TEST_F(TxRibbonTest, NumberedLevelDownAndBackThroughTheMenu)
{
    doc().Body().document().setPlainText(QStringLiteral("Punkt"));
    caretAt(0);
    trigger("dxBarButtonNummerierungClick");
    EXPECT_TRUE(d->action(QStringLiteral("dxBarButtonNummerierungClick"))->isChecked());
    EXPECT_FALSE(d->action(QStringLiteral("dxBarButtonAufzaehlungClick"))->isChecked());
    // The starting indent is remembered and not assumed. The list is fetched from the cursor again
    // after each step, since a level change may put the paragraph into another list.
    const int einzug = edit()->textCursor().currentList()->format().indent();
    d->findChild<QAction*>(QStringLiteral("dxBarButtonNummerierungClick_Tiefer"))->trigger();
    EXPECT_EQ(edit()->textCursor().currentList()->format().indent(), einzug + 1);
    d->findChild<QAction*>(QStringLiteral("dxBarButtonNummerierungClick_Zurueck"))->trigger();
    EXPECT_EQ(edit()->textCursor().currentList()->format().indent(), einzug);
}

// Bold typing must end with the paragraph: after Return the format at the caret and the pressed
// state of the bold button both go back to normal.
TEST_F(TxRibbonTest, EnterStartsAParagraphThatIsNotBold)
{
    trigger("dxBarButtonBoldClick");
    QTest::keyClicks(edit(), QStringLiteral("Betreff"));
    EXPECT_EQ(edit()->currentCharFormat().fontWeight(), QFont::Bold);
    QTest::keyClick(edit(), Qt::Key_Return);
    // Lets events queued by Return run before the next key arrives, as they would between two real
    // key presses.
    QCoreApplication::processEvents();
    QTest::keyClicks(edit(), QStringLiteral("Text"));
    EXPECT_EQ(edit()->currentCharFormat().fontWeight(), QFont::Normal);
    EXPECT_FALSE(d->action(QStringLiteral("dxBarButtonBoldClick"))->isChecked());
}

// Answering no to the first-page question creates only the ordinary header, even though the caret
// is on page 1.
TEST_F(TxRibbonTest, FirstHeaderQuestionAnsweredNo)
{
    // No adds just txHeader, which is 1: from 0 to 1, and with a footer already there from 4 to 5.
    // The footer flag must survive.
    for (auto [vorher, nachher] : {std::pair{0, 1}, std::pair{4, 5}}) {
        doc().SetHeaderFooter(vorher);
        d->editor()->refreshParts();
        // The header button is a toggle, so each round has to begin in the main text for the click
        // to open the header.
        d->editor()->SelectPart(txMainText);
        messages->clear();
        messages->answer(mrNo);
        caretAt(0);
        trigger("dxBarButtonKopfzeileClick");
        EXPECT_EQ(doc().HeaderFooter(), nachher) << vorher;
        EXPECT_EQ(d->editor()->selectedPart(), txHeader);
        EXPECT_EQ(d->HeaderFooterState, txHeader);
        // Only the question: the note about page 2 belongs to the yes answer.
        EXPECT_EQ(messages->messages().size(), 1);
        trigger("dxBarButtonKopfzeileClick");
    }
}

// Deletes a table from its last cell and checks that the text on both sides stays.
TEST_F(TxRibbonTest, WholeTableDeletedFromTheMenu)
{
    QTextCursor c(&doc().Body().document());
    c.insertText(QStringLiteral("vor"));
    QTextTable* t = c.insertTable(2, 3);
    // Row 1, column 2 is the last cell of the 2 x 3 table, so the deletion cannot depend on the
    // caret being in the first one.
    const int zelle = t->cellAt(1, 2).firstPosition();
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("nach"));
    caretAt(zelle);
    d->dxRibbonPopupMenuTabellePopup();
    QAction* loeschen = d->tabellenMenu()->findChild<QAction*>(QStringLiteral("TabelleLoeschen"));
    ASSERT_TRUE(loeschen->isEnabled());
    loeschen->trigger();
    EXPECT_EQ(doc().Body().document().toPlainText(), QStringLiteral("vor\nnach"));
    EXPECT_EQ(edit()->textCursor().currentTable(), nullptr);
}

// Goes through the format dialogs in turn on one document: paragraph, tabs, font, list and table.
// Later parts build on the text and selection left by earlier ones, so their order matters.
TEST_F(TxRibbonTest, ParagraphTabsFontListAndTableDialogs)
{
    doc().Body().document().setPlainText(QStringLiteral("Erster\nZweiter"));
    edit()->selectAll();
    int aufrufe = 0;
    std::function<void(QDialog&)> fuellen;
    // One hook serves all dialogs and calls whatever fuellen holds at that moment, so each part
    // only assigns a new fuellen. The result comes from the dialog itself, which keeps a refused
    // OK from counting as accepted.
    d->FormatDialogAusfuehren = [&](QDialog& dlg) {
        ++aufrufe;
        fuellen(dlg);
        return dlg.result();
    };

    // Paragraph: a wrong length names the field and keeps the dialog open; then both paragraphs.
    fuellen = [&](QDialog& dlg) {
        // The cast to a reference throws if the action opened a different dialog.
        auto& a = dynamic_cast<TtxAbsatzDlg&>(dlg);
        a.EinzugLinks->setText(QStringLiteral("zwei"));
        a.OkClick();
        EXPECT_EQ(a.result(), QDialog::Rejected);
        // Lengths are typed in centimetres with a decimal comma. 1 cm is 1440 / 2.54 = 566.9
        // twips, rounded to 567; half a centimetre is about 283, compared below with a tolerance
        // of 15 twips.
        a.EinzugLinks->setText(QStringLiteral("1,0"));
        a.AbstandNach->setText(QStringLiteral("0,5"));
        a.Ausrichtung->setCurrentIndex(2);
        a.Zeilenabstand->setValue(150);
        a.OkClick();
    };
    trigger("dxBarLargeButtonAbsatzFormatClick");
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("Einzug links")));
    for (QTextBlock b = doc().Body().document().begin(); b.isValid(); b = b.next()) {
        const TxAbsatzAttribute a = AbsatzAttribute(b.blockFormat());
        EXPECT_EQ(a.einzugLinks, 567);
        EXPECT_EQ(a.ausrichtung, 2);
        EXPECT_EQ(a.zeilenabstand, 150);
        EXPECT_NEAR(a.abstandNach, 283, 15);
    }
    EXPECT_TRUE(d->action(QStringLiteral("dxBarButtonSaveClick"))->isEnabled());

    // Tabs: set two, change the kind of one, delete the other.
    fuellen = [](QDialog& dlg) {
        // Setting a tab at 5 again changes the existing one, so two entries remain. Row 0 is then
        // the one at 2,5, although it was entered later, because the list is ordered by position.
        auto& t = dynamic_cast<TtxTabulatorDlg&>(dlg);
        t.Position->setText(QStringLiteral("5"));
        t.Art->setCurrentIndex(1);
        t.SetzenClick();
        t.Position->setText(QStringLiteral("2,5"));
        t.Art->setCurrentIndex(0);
        t.SetzenClick();
        t.Position->setText(QStringLiteral("5"));
        t.Art->setCurrentIndex(2);
        t.SetzenClick();
        EXPECT_EQ(t.Liste->count(), 2);
        t.Liste->setCurrentRow(0);
        t.LoeschenClick();
        t.accept();
    };
    trigger("dxBarButtonTabulatorClick");
    const std::vector<TxTabulator> tabs = Tabulatoren(edit()->textCursor().blockFormat());
    ASSERT_EQ(tabs.size(), 1u);
    // The remaining tab is the one at 5 cm: 5 x 567 = 2835 twips, and its kind is the 2 from the
    // last change.
    EXPECT_NEAR(tabs[0].position, 2835, 15);
    EXPECT_EQ(tabs[0].art, 2);

    // Font: the dialog's choices reach the selection; cancel changes nothing.
    fuellen = [](QDialog& dlg) {
        auto& f = dynamic_cast<TtxSchriftDlg&>(dlg);
        f.Groesse->setCurrentText(QStringLiteral("18"));
        f.Kursiv->setChecked(true);
        f.Position->setCurrentIndex(1);
        f.OkClick();
    };
    trigger("SchriftartBarCaptionButtons0Click");
    QTextCursor zweiter(&doc().Body().document());
    // "Erster" and its paragraph end take positions 0 to 6, so 10 lies inside "Zweiter". This
    // shows that the font went to the whole selection and not just to its first paragraph.
    zweiter.setPosition(10);
    EXPECT_EQ(zweiter.charFormat().fontPointSize(), 18);
    EXPECT_TRUE(zweiter.charFormat().fontItalic());
    EXPECT_EQ(BaseLine(zweiter.charFormat()), 40);
    fuellen = [](QDialog& dlg) {
        auto& f = dynamic_cast<TtxSchriftDlg&>(dlg);
        // A size that is no number keeps the dialog from being accepted, so the 18 set before must
        // still be there.
        f.Groesse->setCurrentText(QStringLiteral("abc"));
        f.OkClick();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    };
    trigger("SchriftartBarCaptionButtons0Click");
    EXPECT_EQ(zweiter.charFormat().fontPointSize(), 18);

    // List: "Weitere Eigenschaften..." makes the paragraph a lower-case roman list on level 2.
    caretAt(0);
    fuellen = [](QDialog& dlg) {
        auto& l = dynamic_cast<TtxListenDlg&>(dlg);
        EXPECT_FALSE(l.Stil->isEnabled());
        // The style box is enabled only by choosing this kind, so Art has to be set before Stil.
        l.Art->setCurrentIndex(1);
        EXPECT_TRUE(l.Stil->isEnabled());
        l.Stil->setCurrentIndex(4);
        l.Ebene->setValue(2);
        l.OkClick();
    };
    d->findChild<QAction*>(QStringLiteral("dxBarButtonNummerierungClick_Weitere"))->trigger();
    const TxListAttribute liste = ListAttribute(edit()->textCursor());
    EXPECT_EQ(liste.typ, txListNumber);
    EXPECT_EQ(liste.nummerStil, 7);
    // The dialog counts levels from 1, the attribute from 0: the 2 entered above comes back as 1.
    EXPECT_EQ(liste.ebene, 1);
    EXPECT_TRUE(d->action(QStringLiteral("dxBarButtonNummerierungClick"))->isChecked());

    // Table: "Eigenschaften" is there inside one table and sets border and background.
    QTextCursor ende(&doc().Body().document());
    ende.movePosition(QTextCursor::End);
    QTextTable* t = ende.insertTable(2, 2);
    caretAt(t->cellAt(0, 0).firstPosition());
    d->dxRibbonPopupMenuTabellePopup();
    QAction* eigenschaften = d->tabellenMenu()->findChild<QAction*>(QStringLiteral("TabelleEigenschaften"));
    ASSERT_TRUE(eigenschaften->isEnabled());
    fuellen = [](QDialog& dlg) {
        auto& t = dynamic_cast<TtxTabellenDlg&>(dlg);
        t.Rahmen->setValue(1.5);
        t.FarbDialog = [](const QColor&) { return std::optional<QColor>(QColor(Qt::cyan)); };
        t.FarbeClick();
        t.OkClick();
    };
    eigenschaften->trigger();
    const TxTabellenAttribute ta = TabellenAttribute(t->format());
    // The border is stored in twentieths of the entered value: 1.5 x 20 = 30.
    EXPECT_EQ(ta.rahmen, 30);
    EXPECT_EQ(ta.hintergrund, QColor(Qt::cyan));
    // One call each for paragraph, tabs, list and table, and two for the font.
    EXPECT_EQ(aufrufe, 6);
}

// Replaces a word that also occurs inside a field. Plain occurrences change, while the field keeps
// its text and can still be read by its id.
TEST_F(TxRibbonTest, FindAndReplaceKeepFieldsWhole)
{
    TxPart& body = doc().Body();
    QTextCursor c(&body.document());
    c.insertText(QStringLiteral("Herr Muster, Muster "));
    // The field is inserted at the end and holds the search word itself, so a replacement that
    // ignored field borders would be noticed. An id of 0 would mean that no field was created.
    const int feld = body.FieldInsert(c.position(), QStringLiteral("Muster"));
    ASSERT_NE(feld, 0);
    caretAt(0);
    d->FormatDialogAusfuehren = [&](QDialog& dlg) {
        auto& s = dynamic_cast<TtxSuchenDlg&>(dlg);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Ersetzen"));
        s.SuchText->setText(QStringLiteral("Muster"));
        s.ErsatzText->setText(QStringLiteral("Beispiel"));
        EXPECT_TRUE(s.WeitersuchenClick());
        // "Herr " is five characters long, so the first hit starts at 5.
        EXPECT_EQ(edit()->textCursor().selectionStart(), 5);
        s.ErsetzenClick();
        // Replaced, and the next one is selected.
        EXPECT_EQ(edit()->textCursor().selectedText(), QStringLiteral("Muster"));
        // One plain occurrence is left after the single replacement, so the message reports one
        // place; the match within the field is not counted.
        s.AlleErsetzenClick();
        return int(QDialog::Rejected);
    };
    trigger("dxBarButtonErsetzenClick");
    EXPECT_EQ(body.PlainText(), QStringLiteral("Herr Beispiel, Beispiel Muster"));
    EXPECT_EQ(body.FieldText(feld), QStringLiteral("Muster"));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Eine Stelle wurde ersetzt."));

    d->FormatDialogAusfuehren = [&](QDialog& dlg) {
        auto& s = dynamic_cast<TtxSuchenDlg&>(dlg);
        // Searching uses the same dialog class with its replace controls hidden. isHidden() is
        // asked because it also works for a dialog that was never shown, where isVisible() would
        // be false for everything.
        EXPECT_TRUE(s.ErsatzText->isHidden());
        EXPECT_TRUE(s.AlleKnopf->isHidden());
        s.SuchText->setText(QStringLiteral("Mieter"));
        EXPECT_FALSE(s.WeitersuchenClick());
        return int(QDialog::Rejected);
    };
    trigger("dxBarButtonSuchenClick");
    EXPECT_EQ(messages->texts().last(), QStringLiteral("\"Mieter\" wurde nicht gefunden."));
}

// Checks the list of colour schemes and its preview images, and that choosing a scheme gives both
// pickers new squares.
TEST_F(TxRibbonTest, SchemeListDefaultInForceAndAnotherRefillsBothPickers)
{
    auto* schemata = d->findChild<TColorSchemeGallery*>(QStringLiteral("rgiColorTheme"));
    ASSERT_NE(schemata, nullptr);
    ASSERT_EQ(schemata->count(), 6);
    const QStringList namen = {QStringLiteral("Default"), QStringLiteral("Theme1"), QStringLiteral("Theme2"),
                               QStringLiteral("Theme3"), QStringLiteral("Theme4"), QStringLiteral("Theme5")};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(schemata->name(i), namen[i]);
    const int s = d->fontColorPicker()->itemSize();
    // The strip shows eight squares side by side with a gap of one pixel between neighbours, which
    // makes seven gaps.
    EXPECT_EQ(schemata->strip(0).size(), QSize(8 * s + 7, s));
    EXPECT_EQ(schemata->selected(), 0);
    // "Default": colour 3 is $D2B48C (tan) top left, colour 6 $FF0000 (blue) bottom right.
    EXPECT_EQ(schemata->glyph().toImage().pixelColor(4, 4), QColor(0x8C, 0xB4, 0xD2));
    // Blue is the highest byte of a colour number, so $FF0000 comes out as QColor(0, 0, 0xFF).
    EXPECT_EQ(schemata->largeGlyph().toImage().pixelColor(24, 24), QColor(0, 0, 0xFF));

    schemata->Select(1);
    for (TColorPickerController* p : {d->fontColorPicker(), d->backColorPicker()}) {
        ASSERT_EQ(p->squares(0).size(), 10u);
        // 0x7D491F is red 1F, green 49 and blue 7D. The tooltip shows that the squares were filled
        // anew from the chosen scheme.
        EXPECT_EQ(p->squares(0)[2]->toolTip(), FarbName(0x7D491F));
        EXPECT_EQ(p->squares(1).size(), 50u);
    }
}

} // namespace
} // namespace kovaro::test
