/*
 * Runs the folder dialogs, the commands that open them, the filing dialog and the document preview
 * against the test database and an ini file. The base fixture replaces the folder tree with five
 * known rows before each test, so the assertions can rely on fixed positions and folder numbers.
 * Tests of a dialog call its click methods directly. Tests of a command first queue steps in a
 * ModalDriver, because the command stays inside its dialog until a step closes it. Messages are
 * collected by the fixture and compared by their text. Some tests also save a picture of the
 * dialog, which no assertion reads.
 */
#include "documents/ui/doc_preview.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/ordner_befehle_ui.h"
#include "documents/ui/tree_dlgs.h"
#include "documents/office_converter.h"
#include "documents/tx_formats.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>

namespace kovaro::test {
namespace {

// Pictures go to the folder named in the environment, or to the temp folder when the variable is
// unset. The results of the save calls are ignored, so a folder that cannot be written loses the
// pictures but fails no test.
QString ordnerDialogBilder()
{
    return qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath());
}

// Gives every test the same tree: the main groups are 10000 and 20000, and a folder's number lies
// between its own group and the next one.
class OrdnerDialogeTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Records are deleted before folders, so that none is left pointing at a folder number
        // that is gone.
        execSql(mainConn(), QStringLiteral("DELETE FROM NACHWEIS"));
        execSql(mainConn(), QStringLiteral("DELETE FROM ARCHIV_TREE"));
        // Sorted by number these rows take the positions 0 to 4 in a dialog's own tree:
        // Schriftverkehr 0, Briefpost 1, EMail 2, Verträge 3, Wartung 4. The StartIndex values and
        // item positions in the tests count this way.
        for (const auto& [nr, bez] : QList<std::pair<int, QString>>{
                 {10000, "Schriftverkehr"}, {10001, "Briefpost"}, {10002, "EMail"}, {20000, "Verträge"}, {20001, "Wartung"}})
            execSql(mainConn(), QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (%1, '%2')").arg(nr).arg(bez));
        mainConn().commitRetaining();
    }

    /// The host's tree: "<alle>" first, then the folders.
    static void hostTree(QTreeWidget& host)
    {
        // With "<alle>" put in front, the host's positions run one ahead of the dialogs': Verträge
        // is 3 in a dialog and 4 in the host. Tests that use both trees depend on this shift.
        FillOrdnerTree(&host, LadeOrdnerBaum(mainConn(), TreeArt::Archiv));
        auto* alle = new QTreeWidgetItem;
        alle->setText(0, QStringLiteral("<alle>"));
        alle->setData(0, Qt::UserRole, 1);
        host.insertTopLevelItem(0, alle);
    }

    // Tests write settings to this file and dialogs read them from it, so a value stored by one
    // dialog object is seen by the next one built on the same path.
    static QString iniDatei() { return iniPath(ini::KovaIni); }
};

// The result code tells the two modes apart: creating a main group ends with mrYes, creating a
// folder with mrOk. A main group needs the name of its first folder as well.
TEST_F(OrdnerDialogeTest, NewDialogNeedsBothNamesAndAnswersByMode)
{
    TTree_NeuDlg dlg;
    dlg.setModus(TTree_NeuDlg::Modus::Hauptgruppe);
    dlg.show();
    auto* anlegen = dlg.findChild<QPushButton*>(QStringLiteral("AnlegenBtn"));
    // The folder name is still empty here, so the click must be refused, the focus set to the
    // empty field and the dialog left open.
    dlg.HauptgruppeEdit->setText(QStringLiteral("Neu"));
    anlegen->click();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen neuen Namen eingeben.")));
    EXPECT_EQ(dlg.focusWidget(), dlg.GruppenOrdnerEdit);
    EXPECT_TRUE(dlg.isVisible());
    // Of the 100 characters set, 80 remain, and the shortened name is then accepted.
    dlg.GruppenOrdnerEdit->setText(QString(100, u'x'));
    EXPECT_EQ(dlg.GruppenOrdnerEdit->text().size(), 80);
    anlegen->click();
    EXPECT_EQ(dlg.result(), int(mrYes));

    // This dialog is not shown: click() and the result code work without a visible window.
    TTree_NeuDlg ordner;
    ordner.setModus(TTree_NeuDlg::Modus::Ordner, QStringLiteral("Verträge"));
    ordner.OrdnerEdit->setText(QStringLiteral("Miete"));
    ordner.findChild<QPushButton*>(QStringLiteral("AnlegenBtn"))->click();
    EXPECT_EQ(ordner.result(), int(mrOk));
    EXPECT_EQ(ordner.InHauptgruppeLabel->text(), QStringLiteral("Verträge"));
}

// One rename has to reach three places: the table row, the dialog's label and the item in the
// host's tree, which sits one position further on because of "<alle>".
TEST_F(OrdnerDialogeTest, RenameChangesTableDialogAndHostAtThePositionPlusOne)
{
    QTreeWidget host;
    hostTree(host);
    // Host order: <alle>, Schriftverkehr, Briefpost, EMail, Verträge, Wartung.
    TTree_RenameDlg dlg(mainConn(), TreeArt::Archiv, &host);
    // StartIndex has to be set before prepare(), which fills the label from it.
    dlg.StartIndex = 3; // Verträge, a main group: stays selected
    dlg.prepare();
    EXPECT_EQ(dlg.AktuellLabel->text(), QStringLiteral("Verträge"));
    // The name field is still empty, so this first click must only bring the message.
    dlg.UmbenennenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen neuen Namen eingeben.")));
    dlg.NameEdit->setText(QStringLiteral("Kontrakte"));
    dlg.UmbenennenClick();
    EXPECT_EQ(dlg.AktuellLabel->text(), QStringLiteral("Kontrakte"));
    // The field is emptied after a successful rename, which is the state the first click was
    // refused in.
    EXPECT_TRUE(dlg.NameEdit->text().isEmpty());
    // Dialog position 3 plus one for "<alle>" gives host position 4.
    EXPECT_EQ(OrdnerItemAt(&host, 4)->text(0), QStringLiteral("Kontrakte"));
    // Selecting by number also shows that the folder kept its 20000 and only the name changed.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT BEZ FROM ARCHIV_TREE WHERE NR = 20000")), QStringList{"Kontrakte"});
}

// Until a target is picked, source and target are the same folder, so moving at once is refused. A
// main group cannot stay the target: clicking one moves the choice on to the folder below it.
TEST_F(OrdnerDialogeTest, MoveDialogRefusesTheSourceAndMovesOnFromAGroup)
{
    TTree_VerschiebenDlg dlg(mainConn(), TreeArt::Archiv);
    dlg.StartIndex = 1; // Briefpost
    dlg.prepare();
    dlg.show();
    EXPECT_EQ(dlg.VonLabel->text(), QStringLiteral("Briefpost"));
    dlg.VerschiebenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("\"Von Ordner\" und \"In Ordner\" sind gleich.")));
    EXPECT_TRUE(dlg.isVisible());
    // This tree has no "<alle>", so position 3 is the group Verträge, and the choice moves on to
    // 4, Wartung.
    QTreeWidgetItem* gruppe = OrdnerItemAt(dlg.Tree, 3);
    // The signal is emitted by hand, since selecting an item from code does not send itemClicked.
    emit dlg.Tree->itemClicked(gruppe, 0);
    EXPECT_EQ(dlg.ZielIndex(), 4);
    EXPECT_EQ(dlg.LabelInArchiv->text(), QStringLiteral("Wartung"));
    dlg.resize(1024, 768);
    dlg.grab().save(ordnerDialogBilder() + QStringLiteral("/tree_verschieben_dlg.png"));
    dlg.VerschiebenClick();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
}

// Runs the four commands with "<alle>" selected. Each must return false, show exactly its own
// message, open no dialog and leave both tables and the host's tree as they were.
TEST_F(OrdnerDialogeTest, FolderCommandsRefuseAlleAndChangeNothing)
{
    using Befehl = bool (*)(db::Connection&, TreeArt, QTreeWidget*, QWidget*);
    const QList<std::pair<Befehl, QString>> faelle{
        {ordner_befehle::NeueHauptgruppeBefehl,
         QStringLiteral("In <alle> kann kein Ordner angelegt werden. Bitte anderen Ordner auswählen.")},
        {ordner_befehle::NeuerOrdnerBefehl, QStringLiteral("In <alle> kann kein Ordner angelegt werden.")},
        {ordner_befehle::UmbenennenBefehl,
         QStringLiteral("<alle> kann nicht umbenannt werden. Wählen Sie einen anderen Ordner aus.")},
        {ordner_befehle::VerschiebenBefehl,
         QStringLiteral("Aus <alle> kann nicht verschoben werden. Bitte anderen Ordner auswählen.")},
    };
    // One filed record gives the move command something it could change by mistake.
    execSql(mainConn(), QStringLiteral("INSERT INTO NACHWEIS (NR, ARCHIV_TREE_NR, BETREFF) VALUES (1, 10001, 'x')"));
    mainConn().commitRetaining();
    const QString baumSql = QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE ORDER BY NR");
    const QString satzSql = QStringLiteral("SELECT NR || ' ' || ARCHIV_TREE_NR FROM NACHWEIS ORDER BY NR");
    // Both tables are read before the loop, and every round compares against these same lists.
    const QStringList baumVorher = queryColumn(mainConn(), baumSql);
    const QStringList saetzeVorher = queryColumn(mainConn(), satzSql);
    QTreeWidget host;
    hostTree(host);
    for (const auto& [befehl, text] : faelle) {
        SCOPED_TRACE(text.toStdString());
        // Selected anew in each round, so that no command depends on the selection the previous
        // one left.
        host.setCurrentItem(OrdnerItemAt(&host, 0)); // <alle>
        messages->clear();
        // The driver has no steps queued, so a dialog that opens in spite of the refusal shows up
        // in unexpected().
        ModalDriver driver;
        EXPECT_FALSE(befehl(mainConn(), TreeArt::Archiv, &host, nullptr));
        // Comparing the whole list, not just searching it, also rules out a second message.
        EXPECT_EQ(messages->texts(), QStringList{text});
        EXPECT_TRUE(driver.unexpected().isEmpty());
        EXPECT_EQ(queryColumn(mainConn(), baumSql), baumVorher);
        EXPECT_EQ(queryColumn(mainConn(), satzSql), saetzeVorher);
        EXPECT_EQ(OrdnerItemAt(&host, 4)->text(0), QStringLiteral("Verträge"));
    }
}

// Three commands run in a row against three queued steps: a new main group with its first folder,
// a new folder, and a dialog left with the back button. The steps are used up in the order they
// were queued, so the order of the calls below must match.
TEST_F(OrdnerDialogeTest, NewCommandsCreateAGroupAndAFolderInTheSelectedGroup)
{
    QTreeWidget host;
    hostTree(host);
    host.setCurrentItem(OrdnerItemAt(&host, 5)); // Wartung, in Verträge
    ModalDriver driver;
    driver
        .then<TTree_NeuDlg>([](TTree_NeuDlg& d) {
            EXPECT_TRUE(d.HauptgruppeEdit->isVisibleTo(&d));
            EXPECT_FALSE(d.OrdnerEdit->isVisibleTo(&d));
            // Host position 5 less one for "<alle>" gives 4, Wartung in the dialog's counting.
            EXPECT_EQ(d.StartIndex, 4);
            d.HauptgruppeEdit->setText(QStringLiteral("Objekte"));
            d.GruppenOrdnerEdit->setText(QStringLiteral("Pläne"));
            d.grab().save(ordnerDialogBilder() + QStringLiteral("/tree_neu_gruppe_dlg.png"));
            d.findChild<QPushButton*>(QStringLiteral("AnlegenBtn"))->click();
        })
        .then<TTree_NeuDlg>([](TTree_NeuDlg& d) {
            // The selected item is the folder Wartung, yet the new folder goes into its group. The
            // label also shows that creating "Objekte" before did not move the choice to the new
            // group.
            EXPECT_EQ(d.InHauptgruppeLabel->text(), QStringLiteral("Verträge"));
            d.OrdnerEdit->setText(QStringLiteral("Miete"));
            d.grab().save(ordnerDialogBilder() + QStringLiteral("/tree_neu_ordner_dlg.png"));
            d.findChild<QPushButton*>(QStringLiteral("AnlegenBtn"))->click();
        })
        .then<TTree_NeuDlg>([](TTree_NeuDlg& d) {
            // Leaving with the back button makes the command return false and adds no row.
            d.findChild<QPushButton*>(QStringLiteral("ZurueckBtn"))->click();
        });
    EXPECT_TRUE(ordner_befehle::NeueHauptgruppeBefehl(mainConn(), TreeArt::Archiv, &host));
    EXPECT_TRUE(ordner_befehle::NeuerOrdnerBefehl(mainConn(), TreeArt::Archiv, &host));
    EXPECT_FALSE(ordner_befehle::NeuerOrdnerBefehl(mainConn(), TreeArt::Archiv, &host));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty());
    // Neither success nor cancelling brings a message here, unlike the move command, which reports
    // what it did.
    EXPECT_TRUE(messages->texts().isEmpty());
    // A new folder takes the next number in its group, 20001 to 20002. A new group starts at the
    // next ten thousand, 20000 to 30000, and its first folder follows as 30001.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE WHERE NR > 20000 ORDER BY NR")),
              (QStringList{"20001 Wartung", "20002 Miete", "30000 Objekte", "30001 Pläne"}));
}

// The dialog supplies the target, and the command then refiles every record of the source folder
// and names both folders in its message.
TEST_F(OrdnerDialogeTest, MoveCommandFilesTheRecordsIntoThePickedFolderAndReports)
{
    // Two records, so that moving just the first one would be noticed.
    for (int nr : {1, 2})
        execSql(mainConn(), QStringLiteral("INSERT INTO NACHWEIS (NR, ARCHIV_TREE_NR, BETREFF) VALUES (%1, 10001, 'x')").arg(nr));
    mainConn().commitRetaining();
    QTreeWidget host;
    hostTree(host);
    host.setCurrentItem(OrdnerItemAt(&host, 2)); // Briefpost
    ModalDriver driver;
    driver.then<TTree_VerschiebenDlg>([](TTree_VerschiebenDlg& d) {
        EXPECT_EQ(d.VonLabel->text(), QStringLiteral("Briefpost"));
        QTreeWidgetItem* wartung = OrdnerItemAt(d.Tree, 4);
        // Both calls are needed: the first sets the current item, the second sends the click
        // signal that setCurrentItem does not.
        d.Tree->setCurrentItem(wartung);
        emit d.Tree->itemClicked(wartung, 0);
        d.VerschiebenClick();
    });
    EXPECT_TRUE(ordner_befehle::VerschiebenBefehl(mainConn(), TreeArt::Archiv, &host));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT ARCHIV_TREE_NR FROM NACHWEIS ORDER BY NR")),
              (QStringList{"20001", "20001"}));
    EXPECT_EQ(messages->texts(),
              QStringList{"Die Dokumente/Nachweise aus Ordner Briefpost wurden in den Ordner Wartung verschoben."});
}

// Checks three things: restoring stored choices, the order of the input checks, and writing the
// choices back. Subject is checked before folder.
TEST_F(OrdnerDialogeTest, FilingDialogChecksSubjectAndFolderAndKeepsItsChoices)
{
    // Index 9 lies beyond the four entries of the folder box, so the dialog must fall back to
    // entry 0 instead of showing nothing.
    IniFile(iniDatei()).WriteInteger(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("NWEXP_IDX"), 9);
    IniFile(iniDatei()).WriteString(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("NWEXP_BEARB"), QStringLiteral("Berta"));
    {
        TNachweisExpDlg dlg(mainConn(), {QStringLiteral("Anton"), QStringLiteral("Berta")}, iniDatei());
        EXPECT_EQ(dlg.OrdnerCombo->currentIndex(), 0); // beyond the list: the first entry
        EXPECT_EQ(dlg.OrdnerCombo->itemText(0), QStringLiteral("< bitte auswählen>"));
        // The prompt plus the folders Briefpost, EMail and Wartung make 4. The two main groups are
        // not offered, as nothing is filed directly in them.
        EXPECT_EQ(dlg.OrdnerCombo->count(), 4);
        EXPECT_EQ(dlg.BearbeiterCombo->currentText(), QStringLiteral("Berta"));
        // 20 December 2026 is a Sunday, and the label must follow the date as soon as it changes.
        dlg.DatumEdit->setDate(QDate(2026, 12, 20));
        EXPECT_EQ(dlg.WochentagLabel->text(), QStringLiteral("So"));

        ModalDriver driver;
        // A single step covers all three clicks, because the refused ones leave the dialog open.
        // At the first click both subject and folder are missing, but only the subject is
        // reported.
        driver
            .then<TNachweisExpDlg>([&](TNachweisExpDlg& d) {
                d.BetreffEdit->clear();
                d.WeiterClick();
                d.BetreffEdit->setText(QStringLiteral("Mieterhöhung"));
                d.WeiterClick();
                d.FormatCombo->setCurrentIndex(2);
                d.OrdnerCombo->setCurrentIndex(d.OrdnerCombo->findText(QStringLiteral("Wartung")));
                d.WeiterClick();
            });
        EXPECT_TRUE(dlg.Execute(QStringLiteral("Betreff"), QStringLiteral("Notiz"), 12));
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(messages->texts(), (QStringList{"Bitte Betreff eingeben.", "Bitte einen Ordner auswählen."}));
        // The 12 in the headline is the number of recipients passed to Execute. It has nothing to
        // do with the 12 expected for DateiFormat below, which comes from entry 2 of the format
        // box.
        EXPECT_EQ(dlg.UeberschriftLabel->text(), QStringLiteral("Nachweis für 12 ausgewählte Empfänger automatisch erzeugen"));
        // OrdnerNr holds the folder's number from the table, not its position in the box.
        EXPECT_EQ(dlg.OrdnerNr, 20001);
        EXPECT_EQ(dlg.DateiFormat, 12);
        EXPECT_EQ(dlg.FormatText(), QStringLiteral(".PDF"));
        EXPECT_EQ(dlg.Bemerkung(), QStringLiteral("Notiz"));
        EXPECT_FALSE(dlg.Veroeffentlichen());
        dlg.resize(1024, 768);
        dlg.grab().save(ordnerDialogBilder() + QStringLiteral("/nachweis_exp_dlg.png"));
    }
    // Read after the dialog is destroyed. Wartung is entry 3 behind the prompt, Briefpost and
    // EMail, and it has replaced the 9 stored at the start.
    EXPECT_EQ(IniFile(iniDatei()).ReadInteger(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("NWEXP_IDX"), -1), 3);
}

// Filing a record whose file the caller makes (the single reserves statements): the format row
// goes with its caption, no "Dateiformat:" stands beside nothing.
TEST_F(OrdnerDialogeTest, FilingWithoutAFormatShowsNoFormatCaption)
{
    TNachweisExpDlg dlg(mainConn(), {QStringLiteral("Anton")}, iniDatei());
    // Finds the caption by its text among the dialog's labels. isVisibleTo() answers for a dialog
    // that was never shown, where isVisible() would be false for everything.
    const auto beschriftet = [&dlg] {
        for (const QLabel* l : dlg.findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Dateiformat:") && l->isVisibleTo(&dlg))
                return true;
        return false;
    };
    EXPECT_TRUE(beschriftet());
    dlg.setFormatSichtbar(false);
    EXPECT_FALSE(beschriftet());
    EXPECT_FALSE(dlg.FormatCombo->isVisibleTo(&dlg));
    dlg.setFormatSichtbar(true);
    EXPECT_TRUE(beschriftet());
}

// Adds a temporary folder for sample files. Each test gets its own fixture object, so the files of
// one test are not there for the next, and the folder is removed with the object.
class DocPreviewTest : public OrdnerDialogeTest
{
protected:
    QTemporaryDir dir;

    // The file is closed when f goes out of scope, so the content is on disk before the caller
    // loads the returned path.
    QString datei(const QString& name, const QByteArray& inhalt)
    {
        const QString pfad = dir.filePath(name);
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(inhalt);
        return pfad;
    }

    QString pdf()
    {
        const QString pfad = dir.filePath(QStringLiteral("abrechnung.pdf"));
        QPdfWriter w(pfad);
        // The painter is declared after the writer and so is destroyed first, which ends the page.
        // The PDF is complete only when this method has returned.
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        p.drawText(QRect(0, 0, w.width(), 2000), Qt::AlignCenter, QStringLiteral("Hausgeldabrechnung 2026"));
        return pfad;
    }
};

// Covers the width and place of the preview, the position the caller gets back on closing, and the
// zoom kept in the ini file.
TEST_F(DocPreviewTest, StandsBesideItsCallerAndPutsItBack)
{
    // The room beside a caller 700 wide is 570, which is widened to 900, while 650 below is kept.
    // The right edge stays at 1280 (380 + 900, 630 + 650), and the height is 1024 less 60.
    EXPECT_EQ(VorschauGeometrie(QRect(0, 0, 1280, 1024), 1280 - 700 - 10), QRect(380, 0, 900, 964));
    EXPECT_EQ(VorschauGeometrie(QRect(0, 0, 1280, 1024), 650), QRect(630, 0, 650, 964));

    QDialog caller;
    caller.setGeometry(10, 40, 700, 500);
    caller.show();
    TDocPreview preview(iniDatei());
    preview.Datei = datei(QStringLiteral("notiz.txt"), "Hallo");
    preview.Breite = 570;
    // The two numbers are where the caller is put when the preview closes, so it ends at (200, 60)
    // and not at its first place (10, 40).
    preview.ShowNextTo(&caller, 200, 60);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.geometry().width(), 900);
    preview.setZoom(150);
    preview.close();
    EXPECT_EQ(caller.pos(), QPoint(200, 60));
    EXPECT_EQ(IniFile(iniDatei()).ReadInteger(QStringLiteral("TDOVPREVIEW"), QStringLiteral("TXZOOM"), 0), 150);
    // A new object has to pick up the 150 that closing the first one wrote.
    TDocPreview wieder(iniDatei());
    EXPECT_EQ(wieder.zoom(), 150);
    // At 15 and 495 a further step returns the value unchanged.
    EXPECT_EQ(VorschauZoomKleiner(15), 15);
    EXPECT_EQ(VorschauZoomGroesser(495), 495);
}

// Loads one sample per kind into the same preview, so each load must also replace what the one
// before left. Page 0 is for text documents, 1 for pictures and PDF, 2 for HTML, and 3 for files
// that are offered for opening instead of shown.
TEST_F(DocPreviewTest, EachKindOfFileHasItsPage)
{
    TDocPreview preview(iniDatei());
    preview.resize(1024, 768);
    auto zeige = [&](const QString& pfad) {
        preview.Datei = pfad;
        preview.ladeDatei();
        return preview.Seiten->currentIndex();
    };

    EXPECT_EQ(zeige(pdf()), 1);
    EXPECT_FALSE(preview.BildSeite->pixmap().isNull());
    EXPECT_TRUE(preview.windowTitle().startsWith(QStringLiteral("Vorschau - ")));
    preview.grab().save(ordnerDialogBilder() + QStringLiteral("/doc_preview_pdf.png"));

    EXPECT_EQ(zeige(datei(QStringLiteral("brief.txt"), "Sehr geehrte Frau Muster,\n\nanbei die Abrechnung.\n")), 0);
    // Plain text is drawn as a picture of a page, so the label holds a pixmap and not the text
    // itself.
    EXPECT_FALSE(preview.TextSeite->pixmap().isNull());
    preview.grab().save(ordnerDialogBilder() + QStringLiteral("/doc_preview_brief.png"));

    QImage bild(40, 30, QImage::Format_RGB32);
    bild.fill(Qt::red);
    bild.save(dir.filePath(QStringLiteral("foto.png")));
    EXPECT_EQ(zeige(dir.filePath(QStringLiteral("foto.png"))), 1);
    // A small picture keeps its size of 40 by 30 and is not stretched to the window of 1024 by
    // 768.
    EXPECT_EQ(preview.BildSeite->pixmap().size(), QSize(40, 30));

    // The host name ends in .invalid, which is reserved and never resolves, so the test needs no
    // network.
    EXPECT_EQ(zeige(datei(QStringLiteral("seite.html"), "<html><body><p>Hallo</p><script>alert(1)</script>"
                                                        "<img src=\"http://example.invalid/x.png\"></body></html>")),
              2);
    EXPECT_TRUE(preview.HtmlSeite->toPlainText().contains(QStringLiteral("Hallo")));

    // Two bytes are no readable spreadsheet, yet page 3 with an enabled open button is expected
    // all the same.
    EXPECT_EQ(zeige(datei(QStringLiteral("tabelle.ods"), "PK")), 3);
    EXPECT_TRUE(preview.OeffnenBtn->isEnabled());
    const QString programm = datei(QStringLiteral("setup.exe"), "MZ");
    // QFile does not create files as executable, so the right is added by hand. The sample then
    // has both the name and the permission of a program, and its open button must be disabled.
    QFile::setPermissions(programm, QFile::permissions(programm) | QFile::ExeOwner);
    EXPECT_EQ(zeige(programm), 3);
    EXPECT_FALSE(preview.OeffnenBtn->isEnabled());

    // Nothing has been marked in the preview, so copying must answer with the hint.
    preview.KopierenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte zuerst mit der Maus einen Text aus der Dokumentvorschau markieren.")));
}

TEST_F(DocPreviewTest, DocWithoutConverterShowsTheConvertersMessage)
{
    // The locator is shared by the whole class, not held by one object. An empty path stands for
    // an installation without the conversion program.
    OfficeConverter::SetProgramLocator([] { return QString(); });
    TDocPreview preview(iniDatei());
    preview.Datei = datei(QStringLiteral("alt.doc"), QByteArray("\xD0\xCF\x11\xE0", 4));
    preview.ladeDatei();
    // Put back right after loading, since the replacement would otherwise still apply to later
    // tests.
    OfficeConverter::SetProgramLocator({});
    EXPECT_EQ(preview.Seiten->currentIndex(), 0);
    // The missing pixmap tells the message, shown as plain label text, from a drawn page on the
    // same page 0.
    EXPECT_TRUE(preview.TextSeite->pixmap().isNull());
    EXPECT_EQ(preview.TextSeite->text(), OfficeConverter::MissingMessage(QStringLiteral("DOC")));
}

} // namespace
} // namespace kovaro::test
