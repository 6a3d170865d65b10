/*
 * Drives the window of the template archive through its click handlers and checks the outcome in
 * its widgets, the database, the ini file and the messages shown. The fixture seeds a small folder
 * tree and builds the store, the editing object and the save-as dialog that the windows of a test
 * share. A test typically adds templates, opens a window, selects a tree node and clicks. A click
 * that opens a modal dialog blocks until the dialog closes, so the answer to it is queued before
 * the click.
 */
#include "documents/dokument_vorlagen.h"
#include "documents/office_converter.h"
#include "documents/tx_bearbeitung.h"
#include "documents/tx_file_dialog.h"
#include "documents/tx_formats.h"
#include "documents/ui/doc_save_as_dlg.h"
#include "documents/ui/open_doc_dlg.h"
#include "documents/ui/tree_dlgs.h"
#include "documents/ui/tx_seiten_ansicht.h"
#include "documents/vorlagen_archiv.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/zuletzt_dokumente.h"
#include "sample_letter.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace kovaro::test {
namespace {

/// The archive's open and save dialogs, answered by the test.
class VorlagenDateiDialog : public TxFileDialog
{
public:
    // An empty answer plays the user who cancels: FileName stays as it was and the caller gets
    // false. The answer is not used up, so a second call returns the same file until the test
    // changes it.
    bool Execute() override
    {
        // Counted before the answer is looked at, so a cancelled dialog counts as shown too.
        ++shown;
        if (answer.isEmpty())
            return false;
        FileName = answer;
        return true;
    }
    QString answer;
    int shown = 0;
};

// The windows under test work on the objects held here. archiv() gives them b, saveAs and the two
// file dialogs by reference or pointer, so a window has to end before TearDown(). The tests ensure
// this by keeping it in a local variable or a temporary.
class TemplateArchiveTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        vorlagen = std::make_unique<TDokumentVorlagen>(dm());
        execSql(mainConn(), QStringLiteral("DELETE FROM DOKUMENTVORLAGEN"));
        // The row with NR 1 stays in place, which is why the folder counts in the tests exclude it
        // with NR <> 1. The templates go first, then the folders they point to.
        execSql(mainConn(), QStringLiteral("DELETE FROM DOKUMENT_TREE WHERE NR <> 1"));
        // Folder 11000 belongs to group 10000: it is no main group of its own.
        for (const auto& [nr, bez] : QList<std::pair<int, QString>>{{10000, "Briefe"}, {10001, "Mieter"}, {11000, "Eigentümer"},
                                                                     {20000, "Verträge"}, {20003, "Wartung"}})
            execSql(mainConn(), QStringLiteral("INSERT INTO DOKUMENT_TREE (NR, BEZ) VALUES (%1, '%2')").arg(nr).arg(bez));
        // Commits the seeded rows, so that a later rollback on this connection cannot take them
        // away again.
        mainConn().commitRetaining();
        // The list of recently used templates is reached through a free function and does not
        // belong to the fixture. It is emptied here so that a test starts from a known list.
        zuletztVerwendet().Set({});
        // Each test starts with the archive's settings as on a new workstation.
        IniFile ini(iniPath(ini::KovaIni));
        VorlagenArchivEinstellungen{}.schreiben(ini);
        ini.WriteBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTEIGUMLAGE"), false);
        // Built after the ini file has been reset and handed the store by reference, so vorlagen
        // has to exist first.
        b = std::make_unique<TxBearbeitung>(*vorlagen);
        saveAs = std::make_unique<TDocSaveAsDlg>(dm());
        // Import and export files are written into this directory. A fatal failure in SetUp()
        // keeps the test body from running at all.
        ASSERT_TRUE(work.isValid());
    }

    void TearDown() override
    {
        // The dialog and the editing object go before the base class takes down what they were
        // built on.
        saveAs.reset();
        b.reset();
        AppTest::TearDown();
    }

    // Adds a template the way the program does, row first and document second, because the
    // document is saved under the number that the insert returns. The default time is the same for
    // each template, so a test that checks the order by date has to pass its own times. They go
    // into the SQL text as they are and must be valid timestamp literals.
    int vorlage(const QString& name, int folder, const QString& text = QStringLiteral("Sehr geehrte Damen und Herren"),
                const QString& wann = QStringLiteral("2026-01-01 10:00:00"))
    {
        DokumentVorlage v;
        v.bezeichnung = name;
        v.zusatz = QStringLiteral("Zusatz zu ") + name;
        v.treeIdx = folder;
        const int nr = vorlagen->InsertDokumentVorlage(v);
        TxDocument doc;
        doc.Body().document().setPlainText(text);
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns int.
        EXPECT_TRUE(vorlagen->SaveVorlagenDokument(nr, doc));
        // Set by SQL after the document is saved, so that the date in the row is the test's and
        // not one that saving may have left there.
        execSql(mainConn(), QStringLiteral("update DOKUMENTVORLAGEN set DATUMZEIT = '%1' where NR = %2").arg(wann).arg(nr));
        mainConn().commitRetaining();
        return nr;
    }

    // Opens a window whose file dialogs are answered by importDialog and exportDialog. The stored
    // settings are taken over while it is being built, so a test has to write its ini values
    // before this call.
    std::unique_ptr<TOpenDocDlg> archiv()
    {
        auto a = std::make_unique<TOpenDocDlg>(*b, *saveAs);
        a->setImportDialog(&importDialog);
        a->setExportDialog(&exportDialog);
        return a;
    }

    // Walks through the items at each depth from top to bottom, so the names come in the order
    // shown, with or without date groups. The headings of date groups carry no positive template
    // number in column 0 and are left out.
    static QStringList listenNamen(const TOpenDocDlg& a)
    {
        QStringList namen;
        for (QTreeWidgetItemIterator it(a.Liste); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() > 0)
                namen << (*it)->text(1);
        return namen;
    }

    /// Selects the tree node with that text.
    static void knoten(TOpenDocDlg& a, const QString& text)
    {
        // The text must be unique in the whole tree, roots and folders together. A failed ASSERT
        // here leaves just this helper, not the calling test, which would go on with the node
        // selected before.
        const QList<QTreeWidgetItem*> items = a.Tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << qPrintable(text);
        a.Tree->setCurrentItem(items.first());
    }

    int anzahl(const QString& sql) { return queryInt(mainConn(), sql); }

    // Declared before b and saveAs because members are destroyed in reverse order: the store that
    // b refers to outlives it.
    std::unique_ptr<TDokumentVorlagen> vorlagen;
    std::unique_ptr<TxBearbeitung> b;
    std::unique_ptr<TDocSaveAsDlg> saveAs;
    VorlagenDateiDialog importDialog;
    VorlagenDateiDialog exportDialog;
    QTemporaryDir work;
};

TEST_F(TemplateArchiveTest, TreeListSearchAndPreview)
{
    // The templates are added in another order than their dates, March, May, April, so the list
    // below can come out right only if it is sorted by date and not by number.
    const int mieter = vorlage(QStringLiteral("Mieterbrief"), 10001, QStringLiteral("Mieterhöhung"), QStringLiteral("2026-03-01 09:00:00"));
    vorlage(QStringLiteral("Einladung"), 11000, QStringLiteral("Versammlung"), QStringLiteral("2026-05-01 09:00:00"));
    vorlage(QStringLiteral("Wartungsvertrag"), 20003, QStringLiteral("Heizung"), QStringLiteral("2026-04-01 09:00:00"));
    auto a = archiv();

    // "<alle>" first, the groups with their folders by name, "<zuletzt verwendet>" last.
    ASSERT_EQ(a->Tree->topLevelItemCount(), 4);
    // The four top nodes are "<alle>", "Briefe", "Verträge" and "<zuletzt verwendet>". The folders
    // sit one level below their groups.
    EXPECT_EQ(a->Tree->topLevelItem(0)->text(0), QStringLiteral("<alle>"));
    QTreeWidgetItem* briefe = a->Tree->topLevelItem(1);
    EXPECT_EQ(briefe->text(0), QStringLiteral("Briefe"));
    ASSERT_EQ(briefe->childCount(), 2);
    // By number, "Mieter" with 10001 would come before "Eigentümer" with 11000. The order by name
    // turns this round.
    EXPECT_EQ(briefe->child(0)->text(0), QStringLiteral("Eigentümer"));
    EXPECT_EQ(briefe->child(0)->data(0, Qt::UserRole).toInt(), 11000);
    EXPECT_EQ(a->Tree->topLevelItem(3)->text(0), QStringLiteral("<zuletzt verwendet>"));

    // Every template, newest first, the newest in the preview.
    EXPECT_EQ(listenNamen(*a), (QStringList{QStringLiteral("Einladung"), QStringLiteral("Wartungsvertrag"), QStringLiteral("Mieterbrief")}));
    EXPECT_EQ(a->OrdnerBox->title(), QStringLiteral("Ordner <alle>"));
    // Needed for the check of SucheBeenden further down as well: Qt reports a child widget as
    // visible only when its window is shown.
    a->show();
    EXPECT_GE(a->Vorschau->seiten(), 1);

    // A main group stands for its first folder.
    knoten(*a, QStringLiteral("Briefe"));
    // "Briefe" itself has number 10000, yet the window answers with 11000, the first of its
    // folders by name. The list and the title follow that folder, so just "Einladung" remains.
    EXPECT_EQ(a->knotenNr(), 11000);
    EXPECT_EQ(listenNamen(*a), QStringList{QStringLiteral("Einladung")});
    EXPECT_EQ(a->OrdnerBox->title(), QStringLiteral("Ordner Eigentümer"));

    // A search covers every folder, whichever is selected; names and notes, any case.
    QFocusEvent hinein(QEvent::FocusIn);
    // The event is sent directly because real keyboard focus depends on the window system the test
    // runs under. Entering the field has to remove the prompt, or the user would type behind it.
    QApplication::sendEvent(a->Suche, &hinein);
    EXPECT_TRUE(a->Suche->text().isEmpty());
    a->Suche->setText(QStringLiteral("MIET"));
    // The selected folder is still 11000, which holds only "Einladung". The hit lies in folder
    // 10001, so it shows that the search leaves the folder aside.
    a->SucheStartenClick();
    EXPECT_EQ(listenNamen(*a), QStringList{QStringLiteral("Mieterbrief")});
    EXPECT_TRUE(a->SucheBeenden->isVisible());
    a->SucheBeendenClick();
    EXPECT_EQ(a->Suche->text(), TDokumentVorlagen::VorlagenSuchPrompt);
    // Ending the search brings back the list of the folder that was selected before it.
    EXPECT_EQ(listenNamen(*a), QStringList{QStringLiteral("Einladung")});

    // An empty folder: nothing to preview or open.
    knoten(*a, QStringLiteral("Mieter"));
    ASSERT_EQ(a->aktuelleNr(), mieter);
    // Moves the template behind the window's back, which leaves folder 10001 empty. The window
    // cannot know of it, hence the explicit ListeFuellen() below.
    execSql(mainConn(), QStringLiteral("update DOKUMENTVORLAGEN set TREE_IDX = 20003 where NR = %1").arg(mieter));
    mainConn().commitRetaining();
    a->ListeFuellen();
    EXPECT_EQ(a->Vorschau->text(), QStringLiteral("Kein Dokument in der Liste. Vorschau nicht möglich."));
    // Without a current template the click gives a message and leaves the window open, instead of
    // closing it with nothing chosen.
    a->OeffnenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral(
                                     "Noch kein Dokument in diesem Ordner angelegt. Ordner wechseln oder \"Neu\" klicken.")});
    EXPECT_TRUE(a->isVisible());

    // "Öffnen" hands the template to the editor; the editor's folder is the selected node's.
    knoten(*a, QStringLiteral("Wartung"));
    // Folder 20003 now holds two templates, and "Wartungsvertrag" of April is newer than this one
    // of March. The template to open is therefore selected by its number.
    ASSERT_TRUE(a->waehleVorlage(mieter));
    // Auswahl() runs the same window modally and returns only when it is closed. So the window is
    // hidden first, and the click that ends it is queued in the driver beforehand.
    a->hide();
    ModalDriver driver;
    driver.then<TOpenDocDlg>([](TOpenDocDlg& dlg) { dlg.OeffnenClick(); });
    EXPECT_EQ(a->Auswahl(), 1);
    EXPECT_EQ(b->VorlageNr, mieter);
    EXPECT_EQ(b->Ordner, 20003);
}

TEST_F(TemplateArchiveTest, SettingsAndDateGroupsSurviveTheWindow)
{
    const QDate heute = QDate::currentDate();
    // The ISO form separates date and time with a T, as in 2026-01-01T08:00:00. Replacing it with
    // a blank gives the form the other timestamps here have.
    vorlage(QStringLiteral("Heute"), 10001, {}, QDateTime(heute, QTime(8, 0)).toString(Qt::ISODate).replace(u'T', u' '));
    vorlage(QStringLiteral("Alt"), 10001, {}, QStringLiteral("2001-01-01 08:00:00"));
    IniFile ini(iniPath(ini::KovaIni));
    // The stored value is a position counted from 0 through the expanded tree, not a folder
    // number: 0 "<alle>", 1 "Briefe", 2 "Eigentümer", 3 "Mieter", 4 "Verträge", 5 "Wartung".
    ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("DOKUMENT_TREE_IDX"), 3); // "Mieter"
    ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("OPENDOC_ZOOM"), 30);    // outside 40…400
    ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("OPENDOC_DATEGROUP"), true);
    ini.WriteBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTEIGUMLAGE"), true);
    {
        auto a = archiv();
        EXPECT_EQ(a->knotenNr(), 10001);
        // The stored 30 is not moved to the nearest limit, 40, but replaced by 100.
        EXPECT_EQ(a->einstellungen().zoom, 100);
        // b was built in SetUp() while the stored flag was still false. The new value can have
        // reached it only through the opening of the window.
        EXPECT_FALSE(b->MahnUmlageEig);
        EXPECT_TRUE(b->MahnUmlageBew);
        // With date groups switched on, the top level of the list holds the headings and the
        // templates lie beneath them.
        ASSERT_EQ(a->Liste->topLevelItemCount(), 2);
        EXPECT_EQ(a->Liste->topLevelItem(0)->text(1), QStringLiteral("Geändert am: Heute"));
        EXPECT_EQ(a->Liste->topLevelItem(1)->text(1), QStringLiteral("Geändert am: Älter"));
        a->ZoomGroesserClick();
        knoten(*a, QStringLiteral("Wartung"));
    }
    // The window is gone at this point, so what is checked from here on has outlived it, in b and
    // in the ini file.
    EXPECT_EQ(b->Ordner, 20003);
    const IniFile danach(iniPath(ini::KovaIni));
    // One step up from the corrected 100 gives 110. A step from the stored 30 would have ended
    // elsewhere.
    EXPECT_EQ(danach.ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("OPENDOC_ZOOM"), 0), 110);
    // "Wartung" is at position 5 when counted as above.
    EXPECT_EQ(danach.ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("DOKUMENT_TREE_IDX"), 0), 5);
    // A stored position beyond the tree selects "<alle>".
    ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("DOKUMENT_TREE_IDX"), 99);
    EXPECT_EQ(archiv()->knotenNr(), kVorlagenAlle);

    // Zoom steps stay within 10…500 %.
    EXPECT_EQ(VorlagenZoomGroesser(490), 500);
    // At a limit the step has no effect: 500 stays 500 and 10 stays 10.
    EXPECT_EQ(VorlagenZoomGroesser(500), 500);
    EXPECT_EQ(VorlagenZoomKleiner(20), 10);
    EXPECT_EQ(VorlagenZoomKleiner(10), 10);
}

TEST_F(TemplateArchiveTest, TheListsColumnsKeepTheWidthsAndOrderTheUserGaveThem)
{
    {
        auto a = archiv();
        QHeaderView* kopf = a->Liste->header();
        EXPECT_TRUE(kopf->sectionsMovable());
        // Sections are addressed by their logical number, which stays with the column wherever the
        // user drags it. Column 2 gets a width that is unlikely to be a default.
        kopf->resizeSection(2, 133);
        // moveSection() takes visual positions, so the logical column 3 is translated first.
        // Moving it to position 1 pushes column 1 to position 2, which is what the second window
        // is checked for.
        kopf->moveSection(kopf->visualIndex(3), 1); // "Geändert am" before "Bezeichnung"
    }
    auto wieder = archiv();
    QHeaderView* kopf = wieder->Liste->header();
    EXPECT_EQ(kopf->sectionSize(2), 133);
    EXPECT_EQ(kopf->visualIndex(3), 1);
    EXPECT_EQ(kopf->visualIndex(1), 2);
    // The findings are joined into one text and compared with the empty one, so a failure prints
    // what the layout check found.
    EXPECT_EQ(checkWindow(wieder.get(), QStringLiteral("vorlagen_spalten_wieder")).join(u'\n').toStdString(), "");
}

TEST_F(TemplateArchiveTest, TheRecentlyUsedListFollowsOpeningDeletingAndRenaming)
{
    std::vector<int> nrs;
    // Eleven templates, one more than the list keeps, so loading them in turn pushes "Brief 1" out
    // and leaves "Brief 2" as the oldest.
    for (int i = 1; i <= 11; ++i)
        nrs.push_back(vorlage(QStringLiteral("Brief %1").arg(i), 10001));
    for (int nr : nrs)
        ASSERT_TRUE(b->LadeVorlage(nr));
    // The last ten, newest first; opening a listed one again moves it up without growing the list.
    ASSERT_EQ(zuletztVerwendet().Eintraege().size(), 10);
    EXPECT_EQ(zuletztVerwendet().Namen().first(), QStringLiteral("Brief 11"));
    EXPECT_EQ(zuletztVerwendet().Namen().last(), QStringLiteral("Brief 2"));
    // nrs[4] is "Brief 5", since the vector counts from 0 and the names from 1.
    ASSERT_TRUE(b->LadeVorlage(nrs[4]));
    EXPECT_EQ(zuletztVerwendet().Eintraege().size(), 10);
    EXPECT_EQ(zuletztVerwendet().Namen().first(), QStringLiteral("Brief 5"));

    auto a = archiv();
    knoten(*a, QStringLiteral("<zuletzt verwendet>"));
    QStringList erwartet = zuletztVerwendet().Namen();
    // These templates share one date, so the order expected here comes from the recently used list
    // itself: "Brief 5" first, then "Brief 11" down to "Brief 2".
    EXPECT_EQ(listenNamen(*a), erwartet);

    // The numbers have fewer than six digits: the list holds them with leading zeros.
    ASSERT_LT(nrs[4], 100000);
    ASSERT_TRUE(a->waehleVorlage(nrs[4]));
    ModalDriver driver;
    driver.then<TDocSaveAsDlg>([](TDocSaveAsDlg& dlg) {
        EXPECT_EQ(dlg.Bezeichnung->text(), QStringLiteral("Brief 5"));
        dlg.Bezeichnung->setText(QStringLiteral("Mahnung"));
        dlg.SpeichernClick();
    });
    a->EigenschaftenClick();
    // Shows that the dialog really appeared. Otherwise the expectations inside the handler would
    // never run and the test could pass without them.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(vorlagen->Vorlage(nrs[4])->bezeichnung, QStringLiteral("Mahnung"));
    EXPECT_EQ(zuletztVerwendet().Namen().first(), QStringLiteral("Mahnung"));
    // Padded to six digits: a number such as 42 is held as 000042. Code that compares entries as
    // text has to pad in the same way.
    EXPECT_EQ(zuletztVerwendet().Nummern().first(), QStringLiteral("%1").arg(nrs[4], 6, 10, QLatin1Char('0')));

    ASSERT_TRUE(a->waehleVorlage(nrs[4]));
    // The same click is tried with both answers. After "no" the row must still exist, so the
    // deletion below is due to the "yes".
    messages->answer(mrNo);
    a->LoeschenClick();
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Dokumentvorlage Mahnung wirklich löschen?"));
    EXPECT_TRUE(vorlagen->Vorlage(nrs[4]).has_value());
    messages->answer(mrYes);
    a->LoeschenClick();
    EXPECT_FALSE(vorlagen->Vorlage(nrs[4]).has_value());
    EXPECT_EQ(zuletztVerwendet().IndexOf(nrs[4]), -1);
    // The deleted entry leaves a gap, from ten to nine. "Brief 1", pushed out earlier, does not
    // come back.
    EXPECT_EQ(zuletztVerwendet().Eintraege().size(), 9);
    EXPECT_FALSE(listenNamen(*a).contains(QStringLiteral("Mahnung")));
}

TEST_F(TemplateArchiveTest, PropertiesKeepTheTemplatesFolderAndRefuseFileNameCharacters)
{
    const int nr = vorlage(QStringLiteral("Wartungsvertrag"), 20003);
    auto a = archiv(); // "<alle>" selected
    ASSERT_EQ(a->aktuelleNr(), nr);
    QStringList gesehen;
    ModalDriver driver;
    driver.then<TDocSaveAsDlg>([&](TDocSaveAsDlg& dlg) {
        // The window stands on "<alle>", which is no folder a template can lie in. The dialog has
        // to offer the template's own folder, or saving would move it.
        EXPECT_EQ(dlg.OrdnerBox->currentText(), QStringLiteral("Wartung"));
        for (const char* name : {"Vertrag.2", "Vertrag?"}) {
            // Cleared on each pass, so that gesehen gains just the messages of this attempt. Two
            // entries at the end mean one message for each name.
            messages->clear();
            dlg.Bezeichnung->setText(QString::fromUtf8(name));
            dlg.SpeichernClick();
            gesehen << messages->texts();
        }
        EXPECT_TRUE(dlg.isVisible());
        // A refused name keeps the dialog open, so the handler has to close it itself. Otherwise
        // EigenschaftenClick() would not return.
        dlg.reject();
    });
    a->EigenschaftenClick();
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(gesehen.size(), 2);
    EXPECT_EQ(gesehen[0], gesehen[1]);
    EXPECT_TRUE(gesehen[0].endsWith(QStringLiteral("sind unerlaubte Zeichen für einen Dateinamen. Bitte ändern.")));
    // The text is the same for both names and does not contain the question mark, although that
    // character is refused too.
    EXPECT_FALSE(gesehen[0].contains(u'?'));
    EXPECT_EQ(vorlagen->Vorlage(nr)->treeIdx, 20003);
}

TEST_F(TemplateArchiveTest, ImportTakesTheFiveFormatsAndRefusesOthers)
{
    auto a = archiv();
    knoten(*a, QStringLiteral("Mieter"));
    a->resize(1024, 768);
    a->show();
    // This file is never created, so the refusal cannot depend on its content.
    importDialog.answer = work.filePath(QStringLiteral("notiz.odt"));
    a->ImportierenClick();
    EXPECT_EQ(messages->texts(), QStringList{work.filePath(QStringLiteral("notiz.odt")) +
                                             QStringLiteral(" kann nicht als Dokumentvorlage importiert werden.")});
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from DOKUMENTVORLAGEN")), 0);

    const QString txt = work.filePath(QStringLiteral("rundschreiben.txt"));
    {
        // The inner block closes the file at its end, so the text is on disk before the import
        // reads it.
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Liebe Bewohner");
    }
    importDialog.answer = txt;
    ModalDriver driver;
    driver.then<TDocSaveAsDlg>([](TDocSaveAsDlg& dlg) {
        // The dialog suggests the file name without its extension as the name, and the folder
        // selected in the tree as the place.
        EXPECT_EQ(dlg.Bezeichnung->text(), QStringLiteral("rundschreiben"));
        EXPECT_EQ(dlg.OrdnerBox->currentText(), QStringLiteral("Mieter"));
        dlg.SpeichernClick();
    });
    a->ImportierenClick();
    EXPECT_EQ(driver.pending(), 0);
    // After the import the new template is the current one in the list, so its number can be taken
    // from there.
    const int nr = a->aktuelleNr();
    ASSERT_GT(nr, 0);
    EXPECT_EQ(vorlagen->Vorlage(nr)->bezeichnung, QStringLiteral("rundschreiben"));
    EXPECT_EQ(vorlagen->Vorlage(nr)->treeIdx, 10001);
    TxDocument doc;
    ASSERT_TRUE(vorlagen->LoadVorlagenDokument(nr, doc));
    EXPECT_EQ(doc.PlainText(), QStringLiteral("Liebe Bewohner"));
    EXPECT_GE(a->Vorschau->seiten(), 1); // the preview works on
    // The extension counts in any mix of capitals. The result 0 stands for a file that cannot be
    // imported.
    EXPECT_EQ(VorlageImportTyp(QStringLiteral("a.DocX")), int(txDocx));
    EXPECT_EQ(VorlageImportTyp(QStringLiteral("a.txm")), int(txOwnFormat));
    EXPECT_EQ(VorlageImportTyp(QStringLiteral("a.pdf")), 0);

    // The window as the user sees it, with its preview.
    a->grab().save(QDir(qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath())).filePath(QStringLiteral("vorlagen_archiv.png")));
}

TEST_F(TemplateArchiveTest, WordFilesComeInAndGoOutThroughOneConverterStartEach)
{
    if (!OfficeConverter::Available())
        GTEST_SKIP() << "no LibreOffice";
    const QString rtf = work.filePath(QStringLiteral("vorlage.rtf"));
    WriteTxFile(sampleLetter(), rtf, txRtf);
    const QString docx = work.filePath(QStringLiteral("brief.docx"));
    // An RTF file under Word's name: the converter reads it by its content.
    ASSERT_TRUE(QFile::copy(rtf, docx));
    auto a = archiv();
    knoten(*a, QStringLiteral("Mieter"));
    importDialog.answer = docx;
    // The counter runs on across imports and exports, so just the difference from here is
    // compared. One import, with the preview that follows it, may start the converter once.
    int starts = OfficeConverter::Starts();
    ModalDriver driver;
    driver.then<TDocSaveAsDlg>([](TDocSaveAsDlg& dlg) { dlg.SpeichernClick(); });
    a->ImportierenClick();
    EXPECT_EQ(OfficeConverter::Starts(), starts + 1);
    const int nr = a->aktuelleNr();
    ASSERT_GT(nr, 0);

    exportDialog.answer = work.filePath(QStringLiteral("export.docx"));
    starts = OfficeConverter::Starts();
    a->ExportierenClick();
    EXPECT_EQ(OfficeConverter::Starts(), starts + 1);
    QFile out(exportDialog.answer);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // These four bytes open a ZIP archive, the container of a docx file. RTF text merely saved
    // under that name would begin with a brace.
    EXPECT_EQ(out.read(4), QByteArray("PK\x03\x04", 4));
}

TEST_F(TemplateArchiveTest, FolderCommandsRefuseTheRootsAndKeepOneFolder)
{
    auto a = archiv();
    for (const char* wurzel : {"<alle>", "<zuletzt verwendet>"}) {
        knoten(*a, QString::fromUtf8(wurzel));
        // The messages are compared as a complete list in the order of the four clicks, so those
        // from the root before must be gone.
        messages->clear();
        a->UmbenennenClick();
        a->NeuerOrdnerClick();
        a->OrdnerLoeschenClick();
        a->VerschiebenClick();
        EXPECT_EQ(messages->texts(), (QStringList{VorlagenUmbenennenAbgelehnt(), VorlagenNeuerOrdnerAbgelehnt(),
                                                  VorlagenLoeschenAbgelehnt(), VorlagenVerschiebenAbgelehnt()}))
            << wurzel;
    }
    // Five is the number of folders seeded in SetUp(): the refused commands neither added nor
    // removed one.
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from DOKUMENT_TREE where NR <> 1")), 5);

    // The last folder of one of several groups takes its group along, with its templates.
    vorlage(QStringLiteral("Wartungsvertrag"), 20003);
    knoten(*a, QStringLiteral("Wartung"));
    messages->clear();
    messages->answer(mrYes);
    a->OrdnerLoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("1 Dokument(e) in Wartung vorhanden\r\rDiese werden gelöscht!\r\r"
                                                            "Sind Sie sicher, dass Sie Wartung löschen wollen?")});
    // "Wartung" was the only folder of "Verträge", so the group 20000 goes together with the
    // folder 20003.
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from DOKUMENT_TREE where NR in (20000, 20003)")), 0);
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from DOKUMENTVORLAGEN")), 0);
    EXPECT_TRUE(a->Tree->findItems(QStringLiteral("Verträge"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

    // Down to the only folder: it stays.
    knoten(*a, QStringLiteral("Mieter"));
    // "Briefe" still has "Eigentümer", so this deletion is allowed. After it, one group with one
    // folder is left, and the next attempt must be refused.
    a->OrdnerLoeschenClick();
    knoten(*a, QStringLiteral("Eigentümer"));
    messages->clear();
    a->OrdnerLoeschenClick();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Mindestens eine Hauptgruppe mit einem Ordner ist erforderlich. Löschen nicht möglich.")});
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from DOKUMENT_TREE where NR = 11000")), 1);
}

} // namespace
} // namespace kovaro::test
