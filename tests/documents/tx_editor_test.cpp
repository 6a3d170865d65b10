/*
 * Drives the document editor window, its dialogs and the document object behind it through
 * simulated input, then checks the window, the messages, the database rows and the files that
 * result. A typical window test stores a template or a file, builds a window with editor(),
 * registers one step per expected dialog in a ModalDriver and calls EditLetter or EditFile, which
 * return after a step has closed the window. Steps, dialog answers and message replies must
 * therefore be in place before the call that needs them. Some tests skip the window and work on
 * TxBearbeitung directly, and the field guard tests use a bare TxEditor on a document in memory.
 * The template table and the list of recently used documents are shared state, so TxEditorTest
 * empties both before each test.
 */
#include "documents/doc_save_as.h"
#include "documents/dokument_vorlagen.h"
#include "documents/office_converter.h"
#include "documents/tx_bearbeitung.h"
#include "documents/tx_blob.h"
#include "documents/tx_file_dialog.h"
#include "documents/tx_formats.h"
#include "documents/ui/doc_save_as_dlg.h"
#include "documents/ui/open_doc_dlg.h"
#include "documents/ui/tx_editor.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/ui/ribbon_bar.h"
#include "foundation/zuletzt_dokumente.h"
#include "sample_letter.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/qt_printers.h"
#include "support/recording_tx_printer.h"
#include "support/sql_helpers.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace kovaro::test {
namespace {

/// A letter of `pages` pages ("Seite n" at the top of each) with a merge field in its first line.
TxDocument editorBrief(int pages = 1)
{
    // With one page the result reads "Sehr geehrte(r) «Name», hier Seite 1", and many checks below
    // compare against exactly this text. The document holds a single field, so FieldIds() has one
    // entry.
    TxDocument doc;
    TxPart& body = doc.Body();
    QTextCursor c(&body.document());
    c.insertText(QStringLiteral("Sehr geehrte(r) "));
    body.FieldInsert(c.position(), QStringLiteral("«Name»"));
    // The cursor goes to the end again so that the following text lands behind the field, wherever
    // the field insertion left the cursor.
    c.movePosition(QTextCursor::End);
    body.InsertText(c.position(), QStringLiteral(", hier Seite 1"));
    // Page 1 is already there, so the loop starts at 2 and does not run for a one-page letter.
    // With pages = 3 it appends the blocks "Seite 2" and "Seite 3", each with a forced page break
    // before it, so the page count does not depend on fonts or paper size.
    for (int p = 2; p <= pages; ++p) {
        c.movePosition(QTextCursor::End);
        QTextBlockFormat br;
        br.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(br);
        c.insertText(QStringLiteral("Seite %1").arg(p));
    }
    return doc;
}

// Fixture for tests that need the database, the template store and a directory for files. It
// offers helpers to store a template, to build a window with a recording printer and to type into
// it.
class TxEditorTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the lines below already use dm() and mainConn().
        AppTest::SetUp();
        vorlagen = std::make_unique<TDokumentVorlagen>(dm());
        // Tests count the rows of this table, for example to prove that a refused save added none,
        // so it has to start empty.
        execSql(mainConn(), QStringLiteral("DELETE FROM DOKUMENTVORLAGEN"));
        mainConn().commitRetaining();
        // The recent list is reached through a global function and would otherwise carry entries
        // from one test into the next, which breaks the exact list comparisons.
        zuletztVerwendet().Set({});
        ASSERT_TRUE(work.isValid());
    }

    // Stores a document as a template and returns its number. The remark is derived from the name
    // ("Zusatz zu Mieterbrief"), which lets the save-as test recognise it in the copy.
    int vorlage(const QString& name, const TxDocument& doc, int folder = 10001)
    {
        DokumentVorlage v;
        v.bezeichnung = name;
        v.zusatz = QStringLiteral("Zusatz zu ") + name;
        v.treeIdx = folder;
        // The row comes first because saving the document needs the number that the insert
        // returns.
        const int nr = vorlagen->InsertDokumentVorlage(v);
        EXPECT_TRUE(vorlagen->SaveVorlagenDokument(nr, doc));
        // Without the commit the template would be visible on this connection alone.
        mainConn().commitRetaining();
        return nr;
    }

    // Reads the raw bytes of a stored document. A missing row gives "(none)", so it cannot be
    // mistaken for a row whose DATEI is empty.
    QByteArray stored(int nr)
    {
        db::Query q(mainConn(), QStringLiteral("select DATEI from DOKUMENTVORLAGEN where NR = :NR"));
        q.bind("NR", nr);
        return q.execFirst() ? q.asBytes(QStringLiteral("DATEI")) : QByteArray("(none)");
    }

    // Builds a window on the shared template store whose print jobs are recorded instead of going
    // to a real printer.
    std::unique_ptr<TtxTvDlg> editor()
    {
        auto d = std::make_unique<TtxTvDlg>(*vorlagen);
        auto printer = std::make_unique<RecordingTxPrinter>(work.path());
        // The raw pointer is taken before the move, since the window owns the printer afterwards.
        // It is valid as long as that window lives, and a further call of editor() points it at
        // the newer window's printer.
        drucker = printer.get();
        d->setDrucker(std::move(printer));
        return d;
    }

    // Sends real key events to the text widget, so the input takes the same path as a user's
    // typing and marks the document as modified. The caret goes to the end first, which means the
    // text is appended to whatever is there.
    static void type(TtxTvDlg& d, const QString& text)
    {
        QTextEdit* edit = d.editor()->textEdit();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, text);
    }

    static QString bodyText(TtxTvDlg& d) { return d.bearbeitung().Dokument.PlainText(); }

    // Editors and TxBearbeitung objects are built on a reference to this store, so it has to
    // outlive them. They are locals of the test bodies and are gone before the fixture is.
    std::unique_ptr<TDokumentVorlagen> vorlagen;
    // Not owned: it points into the window made by the latest editor() call.
    RecordingTxPrinter* drucker = nullptr;
    QTemporaryDir work;
};

// --- Letter mode -------------------------------------------------------------------------------------

TEST_F(TxEditorTest, EditLetterOpensAFoundTemplateAndRefusesAMissingOne)
{
    const int nr = vorlage(QStringLiteral("Mieterbrief"), editorBrief(), 30002);
    auto d = editor();
    {
        // The block ends this driver before the second one below is created, so each judges its
        // own part of the test.
        ModalDriver driver;
        // The step is registered before EditLetter because that call does not return while the
        // window is open. The step must also close the window, or the call would wait on.
        driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Dokument <Mieterbrief>"));
            EXPECT_EQ(bodyText(dlg), QStringLiteral("Sehr geehrte(r) «Name», hier Seite 1"));
            EXPECT_FALSE(dlg.action(QStringLiteral("dxBarButtonSaveClick"))->isEnabled());
            EXPECT_FALSE(dlg.bearbeitung().Modified);
            dlg.close();
        });
        EXPECT_EQ(d->EditLetter(1, 2, nr, -1, -1, 200201, 100201), 0);
        // Nothing pending means the step really ran. Without this check a window that was not
        // shown would let the test pass with its expectations skipped.
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    }
    // The last two arguments of EditLetter arrive as the recipient's eigKnr and bewKnr, in this
    // order.
    EXPECT_EQ(d->empfaenger().eigKnr, 200201);
    EXPECT_EQ(d->empfaenger().bewKnr, 100201);
    EXPECT_EQ(zuletztVerwendet().Nummern(), QStringList{ZuletztVerwendet::Nummer(nr)});
    EXPECT_TRUE(messages->messages().isEmpty());

    // A template that is gone: the message, and the window is not shown.
    ModalDriver none;
    auto d2 = editor();
    // No template was stored under 4711. The return value is 0 here as well as after a successful
    // edit, so it is the message that tells the two cases apart.
    EXPECT_EQ(d2->EditLetter(1, 2, 4711, -1, -1, -1, -1), 0);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Dokument wurde gelöscht und kann nicht geladen werden.")});
    EXPECT_TRUE(none.unexpected().isEmpty());
}

TEST_F(TxEditorTest, WithoutATemplateTheArchiveChoosesOneOrANewDocument)
{
    const int nr = vorlage(QStringLiteral("Mieterbrief"), editorBrief());
    // A template number of -1 makes EditLetter show the archive before the editor, so the archive
    // step is registered first.
    auto d = editor();
    ModalDriver driver;
    driver.then<TOpenDocDlg>([&](TOpenDocDlg& archiv) {
        EXPECT_EQ(archiv.aktuelleNr(), nr);
        archiv.OeffnenClick();
    });
    driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Dokument <Mieterbrief>"));
        // "Öffnen" in the editor shows the archive again: "Neu" empties the document.
        driver.then<TOpenDocDlg>([](TOpenDocDlg& archiv) { archiv.NeuClick(); });
        // The step for the second archive was added from inside the running editor step, because
        // this trigger opens it on top of the editor. The trigger returns once the archive is
        // closed, so the checks below already see the emptied document.
        dlg.action(QStringLiteral("dxBarButtonOpenClick"))->trigger();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Dokument <Neu>"));
        EXPECT_EQ(bodyText(dlg), QString());
        dlg.close();
    });
    d->EditLetter(1, 2, -1, -1, -1, -1, -1);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
}

TEST_F(TxEditorTest, EditingAndSavingWritesTheDocumentAndItsTime)
{
    const int nr = vorlage(QStringLiteral("Mieterbrief"), editorBrief());
    // An old date is planted so that a save which leaves DATUMZEIT alone would show up in the
    // comparisons further down.
    execSql(mainConn(), QStringLiteral("update DOKUMENTVORLAGEN set DATUMZEIT = '2001-01-01 10:00:00' where NR = %1").arg(nr));
    mainConn().commitRetaining();
    // One second of slack, in case the stored time is less precise than the clock: a save at
    // 10:00:05.400 stored as 10:00:05 still passes.
    const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
    auto d = editor();
    ModalDriver driver;
    driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        type(dlg, QStringLiteral(" und mehr"));
        EXPECT_TRUE(dlg.bearbeitung().Modified);
        QAction* save = dlg.action(QStringLiteral("dxBarButtonSaveClick"));
        EXPECT_TRUE(save->isEnabled());
        save->trigger();
        EXPECT_FALSE(dlg.bearbeitung().Modified);
        EXPECT_FALSE(save->isEnabled());
        // Compares the stored bytes with a fresh serialisation of the open document, so the row
        // holds exactly what the window shows.
        EXPECT_EQ(stored(nr), SaveTxToBlob(dlg.bearbeitung().Dokument));
        dlg.close();
    });
    d->EditLetter(1, 2, nr, -1, -1, -1, -1);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();

    const std::optional<DokumentVorlage> row = vorlagen->Vorlage(nr);
    ASSERT_TRUE(row);
    EXPECT_GE(row->datumZeit, vorher);
    TxDocument back;
    ASSERT_TRUE(vorlagen->LoadVorlagenDokument(nr, back));
    EXPECT_EQ(back.PlainText(), QStringLiteral("Sehr geehrte(r) «Name», hier Seite 1 und mehr"));
    // The plain text would look the same if the field had turned into ordinary characters, so the
    // field itself is counted too.
    EXPECT_EQ(back.Body().FieldIds().size(), 1u);
    // Committed: another workstation reads it.
    auto other = database().connectAgain();
    // A second connection sees committed data alone. The limit of 2002 lies between the planted
    // date of 2001 and the time of the save, so a count of 1 proves that the new time was
    // committed.
    EXPECT_EQ(queryInt(*other, QStringLiteral("select count(*) from DOKUMENTVORLAGEN where NR = %1 and DATUMZEIT > '2002-01-01'")
                                   .arg(nr)),
              1);
}

TEST_F(TxEditorTest, SaveAsMakesACopyWithANewNumber)
{
    const int nr = vorlage(QStringLiteral("Mieterbrief"), editorBrief(), 30002);
    auto d = editor();
    // Filled inside the step by reference. That is sound because the steps run during EditLetter,
    // while this local is still alive.
    int kopie = 0;
    ModalDriver driver;
    driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        type(dlg, QStringLiteral("!"));
        // The trigger runs the first TDocSaveAsDlg step registered below. Once it returns, the
        // window has already switched to the copy: title, number and name are those of the new
        // template.
        dlg.action(QStringLiteral("dxBarButtonSaveAsClick"))->trigger();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Dokument <Kopie von Mieterbrief>"));
        kopie = dlg.bearbeitung().VorlageNr;
        EXPECT_FALSE(dlg.bearbeitung().Modified);
        // Cancelling the dialog keeps the name.
        dlg.action(QStringLiteral("dxBarButtonSaveAsVorlageClick"))->trigger();
        EXPECT_EQ(dlg.bearbeitung().DocName, QStringLiteral("Kopie von Mieterbrief"));
        dlg.close();
    });
    driver.then<TDocSaveAsDlg>([&](TDocSaveAsDlg& s) {
        EXPECT_EQ(s.Bezeichnung->text(), QStringLiteral("Kopie von Mieterbrief"));
        EXPECT_EQ(s.Zusatz->text(), QStringLiteral("Zusatz zu Mieterbrief"));
        EXPECT_EQ(s.OrdnerBox->currentText(), QStringLiteral("Kündigung")); // folder 30002, preset
        s.SpeichernClick();
    });
    driver.then<TDocSaveAsDlg>([&](TDocSaveAsDlg& s) {
        // The proposal puts "Kopie von " in front of the current name, and the open document is by
        // now the copy, hence the doubled prefix.
        EXPECT_EQ(s.Bezeichnung->text(), QStringLiteral("Kopie von Kopie von Mieterbrief"));
        s.reject();
    });
    d->EditLetter(1, 2, nr, -1, -1, -1, -1);
    EXPECT_EQ(driver.pending(), 0);

    // The copy was inserted later and gets a higher number. It also proves that kopie was set at
    // all, since it started at 0.
    EXPECT_GT(kopie, nr);
    const std::optional<DokumentVorlage> row = vorlagen->Vorlage(kopie);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->bezeichnung, QStringLiteral("Kopie von Mieterbrief"));
    EXPECT_EQ(row->zusatz, QStringLiteral("Zusatz zu Mieterbrief"));
    EXPECT_EQ(row->treeIdx, 30002);
    EXPECT_TRUE(row->datumZeit.isValid());
    TxDocument copy;
    ASSERT_TRUE(vorlagen->LoadVorlagenDokument(kopie, copy));
    EXPECT_EQ(copy.PlainText(), QStringLiteral("Sehr geehrte(r) «Name», hier Seite 1!"));
    // The original stays as it was.
    TxDocument original;
    ASSERT_TRUE(vorlagen->LoadVorlagenDokument(nr, original));
    EXPECT_EQ(original.PlainText(), QStringLiteral("Sehr geehrte(r) «Name», hier Seite 1"));
    // The newest entry comes first: opening the template entered "Mieterbrief", then saving the
    // copy put its name in front.
    EXPECT_EQ(zuletztVerwendet().Namen(), (QStringList{QStringLiteral("Kopie von Mieterbrief"), QStringLiteral("Mieterbrief")}));
}

TEST_F(TxEditorTest, ClosingAsksAndKeepsTheWindowWhenTheWantedSaveDidNotHappen)
{
    auto d = editor();
    // The hook takes the place of the archive dialog that a template number of -1 would open. It
    // leaves an empty, unnamed document, so no step for TOpenDocDlg is needed.
    d->VorlagenArchiv = [](TxBearbeitung& b) {
        b.Neu();
        return 6;
    };
    ModalDriver driver;
    driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        type(dlg, QStringLiteral("Entwurf"));
        // Yes, save; the save-as dialog is cancelled: the window stays with its document.
        messages->answer(mrYes);
        // The close asks whether to save, and Yes leads to the save-as dialog because the document
        // has no name yet. That dialog is rejected by its step below, so nothing was saved and the
        // close has to be refused, or the text would be lost.
        dlg.close();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.bearbeitung().Modified);
        EXPECT_EQ(bodyText(dlg), QStringLiteral("Entwurf"));
        EXPECT_TRUE(dlg.action(QStringLiteral("dxBarButtonSaveClick"))->isEnabled());
        // No: it closes without saving.
        messages->answer(mrNo);
        dlg.close();
        EXPECT_FALSE(dlg.isVisible());
    });
    driver.then<TDocSaveAsDlg>([](TDocSaveAsDlg& s) {
        EXPECT_EQ(s.Bezeichnung->text(), QStringLiteral("unbenannt"));
        s.reject();
    });
    d->EditLetter(1, 2, -1, -1, -1, -1, -1);
    EXPECT_EQ(driver.pending(), 0);
    // The question comes once for each of the two close attempts.
    EXPECT_EQ(messages->texts().count(QStringLiteral("Änderungen in <unbenannt> speichern?")), 2);
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("select count(*) from DOKUMENTVORLAGEN")), 0);
}

TEST_F(TxEditorTest, CheckSaveOfANamedDocument)
{
    const int nr = vorlage(QStringLiteral("Mieterbrief"), editorBrief());
    const QByteArray before = stored(nr);
    // The window is left out here: TxBearbeitung holds the document, its Modified flag and the
    // save logic by itself.
    TxBearbeitung b(*vorlagen);
    ASSERT_TRUE(b.LadeVorlage(nr));
    EXPECT_TRUE(b.CheckSave()); // unchanged: no question
    EXPECT_TRUE(messages->messages().isEmpty());

    b.Dokument.Body().InsertText(0, QStringLiteral("Neu: "));
    // The text goes straight into the document part and not through an editor, so the flag is set
    // by hand. CheckSave goes by this flag.
    b.Modified = true;
    messages->answer(mrNo);
    EXPECT_TRUE(b.CheckSave()); // "No" lets it go unsaved
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Änderungen in Mieterbrief speichern?")});
    EXPECT_EQ(stored(nr), before);

    // The earlier No left Modified set, so the same change is asked about again and can now be
    // saved.
    messages->answer(mrYes);
    EXPECT_TRUE(b.CheckSave());
    EXPECT_FALSE(b.Modified);
    EXPECT_EQ(stored(nr), SaveTxToBlob(b.Dokument));

    // A save that fails keeps the document changed, and closing is refused.
    b.Dokument.Body().InsertText(0, QStringLiteral("Noch: "));
    b.Modified = true;
    // The row is deleted behind the open document's back, so the coming save finds no row to write
    // to and fails.
    execSql(mainConn(), QStringLiteral("DELETE FROM DOKUMENTVORLAGEN WHERE NR = %1").arg(nr));
    messages->clear();
    messages->answer(mrYes);
    // False tells the caller to keep the document. Here it happens although the answer was Yes,
    // because the save itself failed.
    EXPECT_FALSE(b.CheckSave());
    EXPECT_TRUE(b.Modified);
    EXPECT_TRUE(messages->saw(QStringLiteral("Das Dokument wurde nicht gespeichert")));
}

TEST_F(TxEditorTest, RecentlyUsedEntries)
{
    std::vector<int> nrs;
    // Eleven templates are one more than the recent list holds. Odd numbers go to folder 10001 and
    // even ones to 30004.
    for (int i = 1; i <= 11; ++i)
        nrs.push_back(vorlage(QStringLiteral("Vorlage %1").arg(i), editorBrief(), i % 2 ? 10001 : 30004));
    TxBearbeitung b(*vorlagen);
    for (int nr : nrs)
        ASSERT_TRUE(b.LadeVorlage(nr));
    // Each load enters its template at the top, so after eleven loads the list runs from "Vorlage
    // 11" down to "Vorlage 2", and "Vorlage 1" has dropped out.
    QStringList wanted;
    for (int i = 11; i >= 2; --i)
        wanted << QStringLiteral("Vorlage %1").arg(i);
    EXPECT_EQ(zuletztVerwendet().Namen(), wanted);
    // nrs counts from 0 and the names from 1, so nrs[10] is "Vorlage 11".
    EXPECT_EQ(zuletztVerwendet().Nummern().first(), ZuletztVerwendet::Nummer(nrs[10]));
    EXPECT_EQ(zuletztVerwendet().Nummern().first().size(), 6);
    // Opening a listed one again moves it to the top without growing the list.
    ASSERT_TRUE(b.LadeVorlage(nrs[4]));
    // "Vorlage 5" moved up from the middle, so the order is now 5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
    EXPECT_EQ(zuletztVerwendet().Namen().size(), 10);
    EXPECT_EQ(zuletztVerwendet().Namen().first(), QStringLiteral("Vorlage 5"));
    EXPECT_EQ(zuletztVerwendet().Namen().count(QStringLiteral("Vorlage 5")), 1);

    // The list is written and read back as six-digit numbers.
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
    // The key TX_ZULETZT1 gets the first, most recent entry. Reading back has to give equal
    // entries in the same order.
    ZuletztDokumente::schreiben(ini, true, zuletztVerwendet().Eintraege());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("TX_ZULETZT1"), {}),
              ZuletztVerwendet::Nummer(nrs[4]));
    EXPECT_EQ(ZuletztDokumente::lesen(ini, true), zuletztVerwendet().Eintraege());

    // Inside the editor: an entry opens its template; a deleted one says so and loads nothing.
    auto d = editor();
    ModalDriver driver;
    driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        // EditLetter has just opened "Vorlage 1", which went to the top and pushed out "Vorlage
        // 2". The order is now 1, 5, 11, 10, 9, 8, 7, 6, 4, 3.
        ASSERT_EQ(dlg.ribbon()->recentDocumentItems().size(), 10);
        EXPECT_TRUE(dlg.ribbon()->recentDocumentItems()[0]->text().endsWith(QStringLiteral("Vorlage 1")));
        dlg.ribbon()->recentDocumentItems()[3]->trigger(); // "Vorlage 10"
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Dokumentvorlage Vorlage 10"));
        // The item's text has a prefix before the name. section(u' ', 1) drops everything up to
        // the first space and leaves "Vorlage 10".
        EXPECT_EQ(dlg.ribbon()->recentDocumentItems()[0]->text().section(u' ', 1), QStringLiteral("Vorlage 10"));
        // nrs[8] is "Vorlage 9". The row goes, but the list entry stays, which is the situation of
        // a template deleted elsewhere.
        execSql(mainConn(), QStringLiteral("DELETE FROM DOKUMENTVORLAGEN WHERE NR = %1").arg(nrs[8]));
        // The index is looked up because opening "Vorlage 10" has just reordered the list: 10, 1,
        // 5, 11, 9 puts "Vorlage 9" at index 4.
        const int index = zuletztVerwendet().IndexOf(nrs[8]);
        ASSERT_GE(index, 0);
        dlg.ApplicationMenuExtraPaneItemClick(index);
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral(
                                         "Dokument Vorlage 9 wurde verschoben oder gelöscht und kann nicht geladen werden.")});
        // The failed load leaves the open document as it was.
        EXPECT_EQ(dlg.bearbeitung().DocName, QStringLiteral("Vorlage 10"));
        dlg.close();
    });
    d->EditLetter(1, 2, nrs[0], -1, -1, -1, -1);
    EXPECT_EQ(driver.pending(), 0);
}

TEST_F(TxEditorTest, SaveAsDialogRefusesBadNamesAndAMissingFolder)
{
    TDocSaveAsDlg s(dm());
    // Folder and name are set before show(), and the checks after it find both in the widgets. The
    // proposed name loses its ".txm" ending alone, so the inner full stop of "Brief.alt" stays.
    s.Ordner = 20003;
    s.DocName = QStringLiteral("Brief.alt.txm");
    s.show();
    EXPECT_EQ(s.Bezeichnung->text(), QStringLiteral("Brief.alt"));
    EXPECT_EQ(s.OrdnerBox->currentText(), QStringLiteral("Verwaltervertrag"));
    QStringList namen;
    for (int i = 0; i < s.OrdnerBox->count(); ++i)
        namen << s.OrdnerBox->itemText(i);
    EXPECT_FALSE(namen.contains(QStringLiteral("Schriftverkehr"))); // main groups are no folders
    EXPECT_TRUE(namen.contains(QStringLiteral("Mietvertrag")));
    // The picture goes to the directory in KOVARO_SCREENSHOTS, or to the temporary directory if
    // that variable is not set.
    EXPECT_TRUE(s.grab().save(qEnvironmentVariable("KOVARO_SCREENSHOTS", work.path()) + QStringLiteral("/doc_save_as.png")));

    // One text serves for every forbidden character, including those it does not list itself.
    const QString zeichen = QStringLiteral("Die Zeichen: \n\n\\ / : * \" < > | .\n\nsind unerlaubte Zeichen für einen "
                                           "Dateinamen. Bitte ändern.");
    // Each row spoils one input and leaves the other valid, so the message can be traced to a
    // single cause. ordner = false stands for no folder chosen.
    const struct
    {
        const char* name;
        QString bezeichnung;
        bool ordner;
        QString message;
    } cases[] = {
        {"a full stop", QStringLiteral("Brief.alt"), true, zeichen},
        {"a question mark, not listed in the message", QStringLiteral("Brief?"), true, zeichen},
        {"a control character", QStringLiteral("Brief\tneu"), true, zeichen},
        {"no name", QString(), true, QStringLiteral("Bitte eine Bezeichnung eingeben.")},
        {"no folder", QStringLiteral("Brief"), false, QStringLiteral("Bitte einen Ordner auswählen.")},
    };
    for (const auto& c : cases) {
        messages->clear();
        // Index 0 picks the first folder, and -1 clears the selection of the combo box.
        s.OrdnerBox->setCurrentIndex(c.ordner ? 0 : -1);
        s.Bezeichnung->setText(c.bezeichnung);
        s.SpeichernClick();
        EXPECT_EQ(messages->texts(), QStringList{c.message}) << c.name;
        // A refusal must leave the dialog open, so the name can be corrected. The next round
        // relies on this, as it uses the same dialog.
        EXPECT_TRUE(s.isVisible()) << c.name;
    }
    messages->clear();
    s.OrdnerBox->setCurrentIndex(s.OrdnerBox->findText(QStringLiteral("Abmahnung")));
    s.Bezeichnung->setText(QStringLiteral("Brief neu"));
    s.SpeichernClick();
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(s.result(), QDialog::Accepted);
    // Accepting appends ".txm" to the name in the input field and takes the folder's number from
    // the chosen entry. StripExtension undoes the ending and leaves a name without one unchanged.
    EXPECT_EQ(s.Bezeichnung->text(), QStringLiteral("Brief neu.txm"));
    EXPECT_EQ(s.Ordner, 30001);
    EXPECT_EQ(TDocSaveAsDlg::StripExtension(QStringLiteral("Brief neu.txm")), QStringLiteral("Brief neu"));
    EXPECT_EQ(TDocSaveAsDlg::StripExtension(QStringLiteral("Brief")), QStringLiteral("Brief"));
}

// --- Printing --------------------------------------------------------------------------------------

TEST_F(TxEditorTest, PrintingCopiesAndPageRangesInOneJob)
{
    const int nr = vorlage(QStringLiteral("Rundschreiben"), editorBrief(3));
    auto d = editor();
    {
        ModalDriver driver;
        driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
            // Two copies of the three pages: six sheets in one job, each page on a sheet of its own.
            drucker->antwort = RecordingTxPrinter::DialogAnswer{1, 3, 2};
            // The printer dialog and the question both come up inside the next call, so both
            // answers are set beforehand. The three numbers of DialogAnswer act as first page,
            // last page and copies.
            messages->answer(mrYes);
            dlg.dxBarButtonPrintMenuClick();
            EXPECT_EQ(drucker->dialogSeiten, 3);
            EXPECT_EQ(messages->texts().value(0), QStringLiteral("Eingestellte Druckereinstellungen gelten auch für den "
                                                                 "\"Seriendruck\".\n\nWollen Sie das Dokument nun drucken?"));
            ASSERT_EQ(drucker->jobs.size(), 1u);
            EXPECT_EQ(drucker->jobs[0].titel, QStringLiteral("Rundschreiben"));
            QStringList sheets = drucker->sheets(0);
            ASSERT_EQ(sheets.size(), 6);
            for (int i = 0; i < 6; ++i) {
                // The copies are collated: sheets 0 to 2 carry pages 1, 2, 3 and sheets 3 to 5
                // again 1, 2, 3. For i = 4 this gives 4 % 3 + 1 = 2.
                const int page = i % 3 + 1;
                EXPECT_TRUE(sheets[i].contains(QStringLiteral("Seite %1").arg(page))) << i << sheets[i].toStdString();
            }

            // A page range; the settings also hold for the next plain print and for a run's letter.
            drucker->antwort = RecordingTxPrinter::DialogAnswer{2, 3, 1};
            messages->answer(mrYes);
            dlg.dxBarButtonPrintMenuClick();
            sheets = drucker->sheets(1);
            ASSERT_EQ(sheets.size(), 2);
            EXPECT_TRUE(sheets[0].contains(QStringLiteral("Seite 2")));
            EXPECT_TRUE(sheets[1].contains(QStringLiteral("Seite 3")));
            // A letter of a run prints without a dialog and takes over the range 2 to 3 chosen
            // just before, hence two sheets. Its position goes into the job title as "(2 von 5)".
            EXPECT_TRUE(dlg.DruckeEmpfaenger(2, false, 5));
            EXPECT_EQ(drucker->jobs[2].titel, QStringLiteral("Rundschreiben(2 von 5)"));
            EXPECT_EQ(drucker->sheets(2).size(), 2);

            // Cancelling the dialog or answering No prints nothing.
            drucker->antwort.reset();
            // Without an answer the recording printer's dialog counts as cancelled.
            dlg.dxBarButtonPrintMenuClick();
            drucker->antwort = RecordingTxPrinter::DialogAnswer{1, 3, 1};
            messages->answer(mrNo);
            dlg.dxBarButtonPrintMenuClick();
            // Three jobs are the two menu prints and the run's letter. Neither the cancelled
            // dialog nor the No added one.
            EXPECT_EQ(drucker->jobs.size(), 3u);
            dlg.close();
        });
        d->EditLetter(1, 2, nr, -1, -1, -1, -1);
        EXPECT_EQ(driver.pending(), 0);
    }

    // Shown again, the window prints every page once.
    ModalDriver again;
    again.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        dlg.action(QStringLiteral("dxBarButtonPrintClick"))->trigger();
        // Window and printer are the same objects as before, so the job list goes on and this is
        // the fourth job, index 3.
        EXPECT_EQ(drucker->sheets(3).size(), 3);
        dlg.close();
    });
    d->EditLetter(1, 2, nr, -1, -1, -1, -1);
    EXPECT_EQ(again.pending(), 0);
}

TEST_F(TxEditorTest, PrinterErrorIsReported)
{
    const int nr = vorlage(QStringLiteral("Rundschreiben"), editorBrief(2));
    auto d = editor();
    ModalDriver driver;
    driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        // From here on the recording printer fails when a job is to begin.
        drucker->defekt = true;
        EXPECT_FALSE(dlg.DruckeEmpfaenger(1, false, 2)); // a run's letter: false, the run reports it
        EXPECT_TRUE(messages->messages().isEmpty());
        drucker->antwort = RecordingTxPrinter::DialogAnswer{1, 2, 1};
        messages->answer(mrYes);
        dlg.dxBarButtonPrintMenuClick();
        // Index 0 is the question whether to print now, so the error comes at index 1. The letter
        // printed before it added no message.
        EXPECT_EQ(messages->texts().value(1), QStringLiteral("Fehler beim Drucken von Rundschreiben\n\nDer Drucker \"Testdrucker\" kann "
                                                             "den Auftrag nicht beginnen."));
        EXPECT_EQ(messages->messages().value(1).kind, int(mtError));
        drucker->keinDrucker = true;
        // The plain print button asks nothing first, so its error follows directly at index 2.
        dlg.dxBarButtonPrintClick();
        EXPECT_TRUE(messages->texts().value(2).startsWith(QStringLiteral("Fehler beim Drucken von Rundschreiben\n\nEs ist kein Drucker "
                                                                         "eingerichtet.")));
        dlg.close();
    });
    d->EditLetter(1, 2, nr, -1, -1, -1, -1);
    EXPECT_EQ(driver.pending(), 0);
}

/// The export's save dialog, answered by the test.
class TxEditorExportDialog : public TxFileDialog
{
public:
    // Stands in for the user. An empty answer cancels the dialog, any other becomes the chosen
    // file name.
    bool Execute() override
    {
        // Recorded before the answer is looked at, so the proposal of a cancelled dialog is on the
        // list too. An entry looks like "Mieterbrief|3": proposed name, then filter index.
        asked << QStringLiteral("%1|%2").arg(FileName).arg(FilterIndex);
        if (answer.isEmpty())
            return false;
        FileName = answer;
        return true;
    }
    QStringList asked;
    QString answer;
};

TEST_F(TxEditorTest, ExportsWriteTheOpenDocument)
{
    const int nr = vorlage(QStringLiteral("Mieterbrief"), editorBrief());
    // Declared before the window, which is given a pointer to it, so that it is destroyed after
    // the window.
    TxEditorExportDialog dialog;
    auto d = editor();
    d->setExportDialog(&dialog);
    ModalDriver driver;
    driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        type(dlg, QStringLiteral(" (neu)"));
        dialog.answer = work.filePath(QStringLiteral("export.rtf"));
        dlg.action(QStringLiteral("dxBarButtonRTFExportClick"))->trigger();
        dialog.answer = work.filePath(QStringLiteral("export.pdf"));
        dlg.action(QStringLiteral("dxBarButtonExportClick"))->trigger();
        dialog.answer.clear();
        dlg.action(QStringLiteral("dxBarButtonDOCXExportClick"))->trigger(); // cancelled
        // An export is not a save: the typed text still counts as unsaved, so closing asks and
        // needs a reply.
        messages->answer(mrNo);
        dlg.close();
    });
    d->EditLetter(1, 2, nr, -1, -1, -1, -1);
    EXPECT_EQ(driver.pending(), 0);
    // The template's name is proposed with the filter of the type.
    EXPECT_EQ(dialog.asked, (QStringList{QStringLiteral("Mieterbrief|3"), QStringLiteral("Mieterbrief|5"),
                                         QStringLiteral("Mieterbrief|4")}));
    // The exported files are read back and must contain the typed text. This shows that the open
    // document was written, not the stored template.
    EXPECT_TRUE(ReadTxFile(work.filePath(QStringLiteral("export.rtf")), txRtf).PlainText().endsWith(QStringLiteral("(neu)")));
    EXPECT_TRUE(pdfText(work.filePath(QStringLiteral("export.pdf"))).contains(QStringLiteral("hier Seite 1 (neu)")));
    EXPECT_TRUE(messages->saw(QStringLiteral("exportiert")));
}

// --- File mode ---------------------------------------------------------------------------------------

TEST_F(TxEditorTest, FileModeWritesEachTypeBackAsItself)
{
    for (const char* ext : {"txt", "rtf", "txm"}) {
        const QString path = work.filePath(QStringLiteral("brief.%1").arg(QLatin1String(ext)));
        // The stream type follows from the path's extension. The same type serves to write the
        // file and to read it back, so a save in another format would be noticed.
        const int typ = TxStreamTypeOfExtension(path);
        WriteTxFile(editorBrief(), path, typ);
        auto d = editor();
        ModalDriver driver;
        driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Datei brief.%1 bearbeiten").arg(QLatin1String(ext)));
            // With a file open, the actions for a new document and for the archive are disabled.
            EXPECT_FALSE(dlg.action(QStringLiteral("dxBarButtonNewClick"))->isEnabled());
            EXPECT_FALSE(dlg.action(QStringLiteral("dxBarButtonOpenClick"))->isEnabled());
            type(dlg, QStringLiteral(" bearbeitet"));
            messages->answer(mrYes);
            dlg.close();
        });
        EXPECT_TRUE(d->EditFile(path));
        EXPECT_EQ(driver.pending(), 0) << ext;
        // The question names the full path, while the window title shows just the file name.
        EXPECT_EQ(messages->texts().value(0), QStringLiteral("Änderungen in %1 speichern?").arg(path)) << ext;
        EXPECT_TRUE(ReadTxFile(path, typ).PlainText().contains(QStringLiteral("hier Seite 1 bearbeitet"))) << ext;
        // Cleared so that value(0) of the next round is that round's own question.
        messages->clear();
    }
    // The own format keeps the field.
    EXPECT_EQ(ReadTxFile(work.filePath(QStringLiteral("brief.txm")), txOwnFormat).Body().FieldIds().size(), 1u);
    // Editing files leaves the template table untouched.
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("select count(*) from DOKUMENTVORLAGEN")), 0);
}

TEST_F(TxEditorTest, FileModeRefusesOtherTypesAndWordWithoutTheConverter)
{
    // The extension is in capitals, so the type check has to work regardless of case. The message
    // repeats the name as it is spelled here.
    const QString htm = work.filePath(QStringLiteral("Seite.HTM"));
    WriteTxFile(editorBrief(), htm, txHtml);
    // The file's bytes are kept for the last comparison, which proves that a refused file was not
    // written to.
    const QByteArray vorher = [&] {
        QFile f(htm);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // No dialog is expected in this test, and this driver would list any that appears.
    ModalDriver none;
    {
        auto d = editor();
        EXPECT_FALSE(d->EditFile(htm));
    }
    // Asserted rather than expected, because first() below needs a non-empty list.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Seite.HTM kann hier nicht bearbeitet werden")));

    // An empty program path makes the converter count as not installed, whatever the machine has.
    OfficeConverter::SetProgramLocator([] { return QString(); });
    const int starts = OfficeConverter::Starts();
    for (const char* ext : {"doc", "docx"}) {
        messages->clear();
        const QString path = work.filePath(QStringLiteral("brief.%1").arg(QLatin1String(ext)));
        // Creates an empty file, which is enough here because the refusal does not depend on the
        // content. The temporary QFile closes it at the end of the statement.
        QFile(path).open(QIODevice::WriteOnly);
        auto d = editor();
        EXPECT_FALSE(d->EditFile(path));
        // The message names the type in capitals, "DOC" or "DOCX".
        EXPECT_EQ(messages->texts(), QStringList{OfficeConverter::MissingMessage(QString::fromLatin1(ext).toUpper())}) << ext;
    }
    // The locator is set for the whole process. Left in place, it would hide the converter from
    // later tests.
    OfficeConverter::SetProgramLocator({});
    EXPECT_EQ(OfficeConverter::Starts(), starts);
    EXPECT_TRUE(none.unexpected().isEmpty());
    QFile f(htm);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), vorher);

    // A failed write is reported and keeps the document changed: a folder took the file's place.
    const QString txt = work.filePath(QStringLiteral("brief.txt"));
    WriteTxFile(editorBrief(), txt, txPlainText);
    TxBearbeitung b(*vorlagen);
    ASSERT_TRUE(b.LadeDatei(txt));
    // The file is replaced by a directory of the same name, which cannot be opened for writing, so
    // the save fails on any platform.
    ASSERT_TRUE(QFile::remove(txt));
    ASSERT_TRUE(QDir().mkpath(txt));
    b.Modified = true;
    messages->clear();
    EXPECT_FALSE(b.SaveDokument(true));
    EXPECT_TRUE(b.Modified);
    EXPECT_EQ(messages->messages().size(), 1);
}

TEST_F(TxEditorTest, FileModeRefusesToSaveOverAFileChangedSinceItWasOpened)
{
    const QString txt = work.filePath(QStringLiteral("aushang.txt"));
    WriteTxFile(editorBrief(), txt, txPlainText);
    TxBearbeitung b(*vorlagen);
    ASSERT_TRUE(b.LadeDatei(txt));
    // Saved twice here: the editor's own saves never stand in each other's way.
    for (const char* text : {"Eins: ", "Zwei: "}) {
        // Each text goes in at position 0, so the later one stands in front: "Zwei: Eins: Sehr
        // geehrte(r) ...".
        b.Dokument.Body().InsertText(0, QString::fromUtf8(text));
        b.Modified = true;
        // The second round is the important one. It succeeds only if the first save also updated
        // what the editor remembers about the file's state.
        ASSERT_TRUE(b.SaveDokument(true)) << messages->texts().join(u'|').toStdString();
    }
    // Another workstation writes the file; saving here now is refused, the text stays.
    {
        QFile f(txt);
        // Written past the TxBearbeitung object, with a different length and content, so the file
        // no longer matches the state it knows.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Von dort");
    }
    b.Dokument.Body().InsertText(0, QStringLiteral("Hier: "));
    b.Modified = true;
    messages->clear();
    EXPECT_FALSE(b.SaveDokument(true));
    EXPECT_EQ(messages->texts(), QStringList{DateiGeaendertMeldung(txt)});
    EXPECT_TRUE(b.Modified);
    EXPECT_TRUE(b.Dokument.PlainText().startsWith(QStringLiteral("Hier: Zwei: Eins: ")));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The other side's text is still in the file, so the refusal came before anything was written.
    EXPECT_EQ(f.readAll(), QByteArray("Von dort"));
}

TEST_F(TxEditorTest, FileModeWritesWordFilesBackAsWordFiles)
{
    // Reading and writing Word files needs LibreOffice, so the test is skipped on machines without
    // it.
    if (!OfficeConverter::Available())
        GTEST_SKIP() << "no LibreOffice";
    // The files start as RTF under Word's names (the converter reads them by their content), so
    // that only the editor's own reading and writing start the converter.
    QStringList paths;
    for (const char* ext : {"doc", "docx"}) {
        const QString path = work.filePath(QStringLiteral("brief.%1").arg(QLatin1String(ext)));
        WriteTxFile(editorBrief(), work.filePath(QStringLiteral("vorlage.rtf")), txRtf);
        ASSERT_TRUE(QFile::copy(work.filePath(QStringLiteral("vorlage.rtf")), path));
        QFile::remove(work.filePath(QStringLiteral("vorlage.rtf")));
        TxBearbeitung b(*vorlagen);
        ASSERT_TRUE(b.LadeDatei(path)) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(b.Dokument.PlainText(), QStringLiteral("Sehr geehrte(r) «Name», hier Seite 1"));
        // Qt counts the closing paragraph mark in characterCount(), so one less is the position at
        // the very end of the text.
        b.Dokument.Body().InsertText(b.Dokument.Body().document().characterCount() - 1, QStringLiteral(" (%1)").arg(QLatin1String(ext)));
        b.Modified = true;
        // Taken before the save, because afterwards these bytes are expected in the "(Original)"
        // copy and no longer under the file's own name.
        const QByteArray original = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        messages->clear();
        ASSERT_TRUE(b.SaveDokument(true)) << messages->texts().join(u'|').toStdString();
        EXPECT_FALSE(b.Modified);
        // What the editor cannot hold is not lost: the original lies beside it, and the user is told once.
        const QString kopie = work.filePath(QStringLiteral("brief (Original).%1").arg(QLatin1String(ext)));
        QFile behalten(kopie);
        ASSERT_TRUE(behalten.open(QIODevice::ReadOnly)) << ext;
        EXPECT_EQ(behalten.readAll(), original);
        // One message for the whole save. Its end names the copy, so the user knows where the
        // original is.
        ASSERT_EQ(messages->texts().size(), 1);
        EXPECT_TRUE(messages->texts().first().endsWith(QStringLiteral("daneben als brief (Original).%1.").arg(QLatin1String(ext))));
        paths << path;
    }
    // "brief (Original).doc" exists by now, so the next free name gets a number. An earlier
    // original is not overwritten.
    EXPECT_EQ(TxOriginalKopieName(paths[0]), work.filePath(QStringLiteral("brief (Original 2).doc")));
    // Word's own formats now: an OLE compound file and a zip package.
    auto head = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
    };
    EXPECT_EQ(head(paths[0]), QByteArray("\xD0\xCF\x11\xE0", 4));
    EXPECT_EQ(head(paths[1]), QByteArray("PK\x03\x04", 4));
    // Saving has started the converter already, so the count is taken anew just before the read.
    const int starts = OfficeConverter::Starts();
    const std::vector<TxDocument> back = ReadTxFiles(paths);
    // Both files are converted in a single start, not one start per file. The results come back in
    // the order of the paths.
    EXPECT_EQ(OfficeConverter::Starts(), starts + 1);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].PlainText().contains(QStringLiteral("hier Seite 1 (doc)")));
    EXPECT_TRUE(back[1].PlainText().contains(QStringLiteral("hier Seite 1 (docx)")));
}

// --- Field guard ---------------------------------------------------------------------------------------

class TxFieldGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc = editorBrief();
        editor.setDocument(&doc);
        editor.resize(800, 400);
        editor.show();
        id = doc.Body().FieldIds().at(0);
        // In the fresh letter the field covers positions 16 to 22: 16 characters of "Sehr
        // geehrte(r) " and then the 6 of "«Name»". end is the position just behind it. Both
        // numbers are snapshots and go stale once text is inserted before them, so later steps ask
        // the part again.
        start = doc.Body().FieldStart(id);
        end = doc.Body().FieldEnd(id);
        edit = editor.textEdit();
        edit->setFocus();
    }
    // Puts the caret at pos. With a second position the selection starts at pos and the caret ends
    // up at anchorTo, while a negative value means no selection.
    void place(int pos, int anchorTo = -1)
    {
        QTextCursor c(edit->document());
        c.setPosition(pos);
        if (anchorTo >= 0)
            c.setPosition(anchorTo, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
    QString text() const { return doc.PlainText(); }

    // Declared before the editor, which keeps a pointer to it, so the editor is destroyed first.
    TxDocument doc;
    TxEditor editor;
    TxTextEdit* edit = nullptr;
    int id = 0, start = 0, end = 0;
    const QString original = QStringLiteral("Sehr geehrte(r) «Name», hier Seite 1");
};

TEST_F(TxFieldGuardTest, ChangesToPartOfAFieldAreRefused)
{
    QSignalSpy refused(edit, &TxTextEdit::refused);
    // Typing inside a field; the caret may stand there.
    place(start + 2);
    QTest::keyClicks(edit, QStringLiteral("xy"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(text(), original);
    // A refused key leaves the caret where it was, too.
    EXPECT_EQ(edit->textCursor().position(), start + 2);
    // Deleting across a field's edge, with Backspace and Delete.
    place(start - 2, start + 2);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // This selection starts inside the field and ends two characters behind it. The refused Delete
    // keeps it, so the cut on Ctrl+X is tried on the same selection.
    place(start + 3, end + 2);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(text(), original);
    // Pasting over part of it or into it.
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    place(start - 1, start + 1);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    place(start + 1);
    // The direct call covers pasting that does not come from the keyboard, such as from a menu.
    edit->paste();
    EXPECT_EQ(text(), original);
    // An input method's text inside it.
    place(start + 1);
    // Input methods deliver text in an event of their own and not as key presses, so the guard has
    // to catch this path separately.
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("ü"));
    QApplication::sendEvent(edit, &ime);
    EXPECT_EQ(text(), original);
    // One signal per refused action: x, y and Return make 3, Backspace, Delete and cut bring it to
    // 6, the two pastes to 8 and the input method to 9.
    EXPECT_EQ(refused.count(), 9);
    EXPECT_EQ(doc.Body().FieldText(id), QStringLiteral("«Name»"));
}

TEST_F(TxFieldGuardTest, TextBesideAFieldStaysOutOfItAndAFieldGoesWhole)
{
    // Typing right behind and right before the field does not join it.
    place(end);
    QTest::keyClicks(edit, QStringLiteral("!"));
    // start still holds, because the "!" went in behind the field.
    place(start);
    QTest::keyClicks(edit, QStringLiteral("Frau "));
    EXPECT_EQ(text(), QStringLiteral("Sehr geehrte(r) Frau «Name»!, hier Seite 1"));
    EXPECT_EQ(doc.Body().FieldText(id), QStringLiteral("«Name»"));
    // Pasting beside it, too.
    QApplication::clipboard()->setText(QStringLiteral("+"));
    // The end is asked for again: the five characters of "Frau " moved the field from 16 to 21, so
    // the saved value would now point into it.
    place(doc.Body().FieldEnd(id));
    edit->paste();
    EXPECT_EQ(doc.Body().FieldText(id), QStringLiteral("«Name»"));

    // Backspace behind the field selects it first; the next one removes it whole.
    place(doc.Body().FieldEnd(id));
    QTest::keyClick(edit, Qt::Key_Backspace);
    // The first Backspace changes no text. It turns the field into the selection, which shows the
    // user what the next one will remove.
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("«Name»"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(doc.Body().FieldExists(id));
    // The "+" pasted behind the field and the "!" typed earlier both stay, which shows that
    // neither had become part of the field.
    EXPECT_EQ(text(), QStringLiteral("Sehr geehrte(r) Frau +!, hier Seite 1"));

    // A selection over a whole field with text around it goes at once.
    TxPart& body = doc.Body();
    const int neu = body.FieldInsert(5, QStringLiteral("«Anrede»"));
    // The field starts at 5 and is 8 characters long, so the selection runs from 4 to 14 and takes
    // one character on each side. Since the field lies wholly inside it, no step of selecting
    // first is needed.
    place(body.FieldStart(neu) - 1, body.FieldEnd(neu) + 1);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_FALSE(body.FieldExists(neu));
}

TEST_F(TxFieldGuardTest, StatusBarPartsAndPages)
{
    TxDocument letter = sampleLetter();
    QSignalSpy activated(&editor, &TxEditor::partActivated);
    QSignalSpy deactivated(&editor, &TxEditor::partDeactivated);
    QSignalSpy changed(&editor, &TxEditor::changed);
    editor.setDocument(&letter);
    // Showing another document is not a change by the user and must not be reported as one.
    EXPECT_EQ(changed.count(), 0);
    // The page breaks where the printed letter does: before "Zahlungsplan".
    ASSERT_EQ(editor.textEdit()->pageCount(), 2);
    QTextBlock zahlungsplan = letter.Body().document().begin();
    // Walks the blocks up to the heading. If it is not there, the loop ends on an invalid block,
    // which the assertion below catches.
    while (zahlungsplan.isValid() && zahlungsplan.text() != QStringLiteral("Zahlungsplan"))
        zahlungsplan = zahlungsplan.next();
    ASSERT_TRUE(zahlungsplan.isValid());
    EXPECT_DOUBLE_EQ(editor.textEdit()->pageBreaks()[0],
                     letter.Body().document().documentLayout()->blockBoundingRect(zahlungsplan).top());
    QTextCursor c(zahlungsplan);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    editor.textEdit()->setTextCursor(c);
    // Columns count from 1, so three steps to the right give column 4. Lines count per page: the
    // heading is the first line of page 2.
    EXPECT_EQ(editor.statusTexts(), (QStringList{QStringLiteral("Seite 2/2"), QStringLiteral("Zeile 1"), QStringLiteral("Spalte 4")}));
    editor.textEdit()->moveCursor(QTextCursor::End);
    EXPECT_EQ(editor.statusTexts().value(0), QStringLiteral("Seite 2/2"));
    editor.textEdit()->moveCursor(QTextCursor::Start);
    EXPECT_EQ(editor.statusTexts(), (QStringList{QStringLiteral("Seite 1/2"), QStringLiteral("Zeile 1"), QStringLiteral("Spalte 1")}));

    EXPECT_TRUE(editor.SelectPart(txHeader));
    EXPECT_EQ(editor.textEdit()->part(), letter.Part(txHeader));
    EXPECT_EQ(activated.count(), 1);
    QTest::keyClicks(editor.textEdit(), QStringLiteral("Hallo "));
    EXPECT_TRUE(letter.Part(txHeader)->PlainText().startsWith(QStringLiteral("Hallo ")));
    // Six key presses, including the space, give six signals.
    EXPECT_EQ(changed.count(), 6);
    EXPECT_TRUE(editor.SelectPart(txMainText));
    EXPECT_EQ(deactivated.count(), 1);
    EXPECT_EQ(editor.textEdit()->part(), &letter.Body());

    TxDocument plain = editorBrief();
    editor.setDocument(&plain);
    // Selecting a part the document does not have returns false and leaves the main text selected.
    EXPECT_FALSE(editor.SelectPart(txFooter)); // no footer
    EXPECT_EQ(editor.selectedPart(), int(txMainText));
    // letter and plain are locals of this test, while the editor belongs to the fixture and lives
    // longer. Handing back the fixture's document keeps the editor from holding a pointer to a
    // destroyed one.
    editor.setDocument(&doc);
}

// --- Screenshots -------------------------------------------------------------------------------------

TEST_F(TxEditorTest, ScreenshotsOfALetterAndOfItsHeader)
{
    const int nr = vorlage(QStringLiteral("Mieterbrief Sonnenhof"), sampleLetter());
    const QString folder = qEnvironmentVariable("KOVARO_SCREENSHOTS", work.path());
    auto d = editor();
    ModalDriver driver;
    driver.then<TtxTvDlg>([&](TtxTvDlg& dlg) {
        // Window state and minimum size are reset first, since either could keep the resize below
        // from giving exactly 1024 by 768.
        dlg.setWindowState(Qt::WindowNoState);
        dlg.setMinimumSize(0, 0);
        dlg.resize(1024, 768);
        dlg.action(QStringLiteral("dxBarButtonLinealEinAusClick"))->setChecked(true);
        // Waiting runs the event loop, so layout and painting are done before the picture is
        // taken.
        QTest::qWait(50);
        dlg.editor()->textEdit()->moveCursor(QTextCursor::Down);
        EXPECT_TRUE(dlg.grab().save(folder + QStringLiteral("/tx_editor_brief.png")));
        // The second picture shows the same window with the header as the active part.
        EXPECT_TRUE(dlg.editor()->SelectPart(txHeader));
        dlg.editor()->textEdit()->moveCursor(QTextCursor::End);
        QTest::qWait(50);
        EXPECT_TRUE(dlg.grab().save(folder + QStringLiteral("/tx_editor_kopfzeile.png")));
        EXPECT_TRUE(dlg.editor()->statusBar()->isVisible());
        dlg.close();
    });
    d->EditLetter(1, 2, nr, -1, -1, -1, -1);
    EXPECT_EQ(driver.pending(), 0);
}

} // namespace
} // namespace kovaro::test

