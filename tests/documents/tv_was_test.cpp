// Letters with the external word processor: the document choice, the recipients and the data
// source, the archive records, the recently used documents and the program start; and the dunning
// run of the letters with its fees, payment overviews and dunning state.
#include "documents/externe_textverarbeitung.h"
#include "documents/serien_versand.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/tv_ordner_box.h"
#include "documents/ui/tv_was_dlg.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/zuletzt_dokumente.h"
#include "payments/ui/mahn_geb_status_dlg.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/shipped_layouts.h"
#include "support/sql_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace kovaro::test {
namespace {

/// Writes `name` into `ordner` with the modification time `zeit`.
void tvDokumentAnlegen(const QString& ordner, const QString& name, const QDateTime& zeit)
{
    QFile f(QDir(ordner).filePath(name));
    // A failed ASSERT leaves only this helper and not the calling test, which goes on with the
    // file missing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The time can only be set on an open file. It is set after the content has been written and
    // closed, because a later write would replace it with the current time.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
}

// --- The core ---------------------------------------------------------------------------------------

TEST(ExterneTextverarbeitung, DocumentsOfAFolderNewestFirstWithTheirTime)
{
    QTemporaryDir dir;
    // All file times are counted from this fixed moment, so the expected texts can be written out:
    // ten days before 1 March 2026 is 19 February.
    const QDateTime t(QDate(2026, 3, 1), QTime(14, 5));
    tvDokumentAnlegen(dir.path(), QStringLiteral("alt.doc"), t.addDays(-10));
    tvDokumentAnlegen(dir.path(), QStringLiteral("neu.docx"), t);
    tvDokumentAnlegen(dir.path(), QStringLiteral("vorlage.dot"), t.addDays(-1));
    tvDokumentAnlegen(dir.path(), QStringLiteral(".versteckt.doc"), t.addDays(-2));
    // The text file and the .dotx template are the newest files in the folder, so either would
    // come first if it were not filtered out. The hidden .doc file, in contrast, belongs in the
    // list.
    tvDokumentAnlegen(dir.path(), QStringLiteral("notiz.txt"), t.addDays(1));
    tvDokumentAnlegen(dir.path(), QStringLiteral("vorlage.dotx"), t.addDays(1));
    QStringList namen;
    for (const TvDokument& d : TvDokumenteLesen(dir.path()))
        namen << d.name + u'|' + TvAenderungsText(d.geaendert);
    EXPECT_EQ(namen, (QStringList{QStringLiteral("neu.docx|2026-03-01 14:05"), QStringLiteral("vorlage.dot|2026-02-28 14:05"),
                                  QStringLiteral(".versteckt.doc|2026-02-27 14:05"), QStringLiteral("alt.doc|2026-02-19 14:05")}));
    // A missing folder and an empty path both give an empty list. The empty path needs its own
    // check because QDir takes it for the current directory.
    EXPECT_TRUE(TvDokumenteLesen(dir.filePath(QStringLiteral("fehlt"))).isEmpty());
    EXPECT_TRUE(TvDokumenteLesen(QString()).isEmpty());
}

TEST(ExterneTextverarbeitung, ProgramFolderAndStartFailures)
{
    // The default is the parent of the given folder: the last part, here Daten/, is cut off and
    // the closing slash stays.
    EXPECT_EQ(TvStandardOrdner(QStringLiteral("/home/eva/Dokumente/Kovaro/Daten/")), QStringLiteral("/home/eva/Dokumente/Kovaro/"));
    EXPECT_EQ(TvStandardOrdner(QStringLiteral("/srv/einstellungen/")), QStringLiteral("/srv/"));
    // A configured program wins over the one that was found, and blanks around its path are
    // removed.
    EXPECT_EQ(TvProgramm(QStringLiteral(" /opt/tv/bin/writer "), QStringLiteral("/usr/bin/libreoffice")), QStringLiteral("/opt/tv/bin/writer"));
    EXPECT_EQ(TvProgramm(QString(), QStringLiteral("/usr/bin/libreoffice")), QStringLiteral("/usr/bin/libreoffice"));
    // Without a document there is no argument at all, not an empty one. A path with blanks or
    // quotation marks stays a single argument and is not quoted.
    EXPECT_EQ(TvArgumente(QString()), QStringList());
    EXPECT_EQ(TvArgumente(QStringLiteral("/a b/c\"d.doc")), QStringList{QStringLiteral("/a b/c\"d.doc")});

    QTemporaryDir dir;
    // An existing file without the right to execute it, which separates the message "not
    // executable" from "not found".
    QFile nichtAusfuehrbar(dir.filePath(QStringLiteral("writer")));
    ASSERT_TRUE(nichtAusfuehrbar.open(QIODevice::WriteOnly));
    nichtAusfuehrbar.close();
    EXPECT_TRUE(ProgrammStartFehler(QString()).startsWith(QStringLiteral("Es ist keine Textverarbeitung eingestellt")));
    EXPECT_EQ(ProgrammStartFehler(QStringLiteral("C:\\Programme\\Office\\WINWORD.EXE")),
              QStringLiteral("Das Programm \"C:\\Programme\\Office\\WINWORD.EXE\" wurde nicht gefunden"));
    EXPECT_EQ(ProgrammStartFehler(nichtAusfuehrbar.fileName()), QStringLiteral("\"%1\" ist kein ausführbares Programm").arg(nichtAusfuehrbar.fileName()));
    // A bare name is searched on the PATH, and an empty result means that nothing stands in the
    // way of the start.
    EXPECT_EQ(ProgrammStartFehler(QStringLiteral("sh")), QString());
    EXPECT_EQ(TvStartFehlerText(QStringLiteral("Grund")),
              QStringLiteral("Fehler: Grund. Textverarbeitung konnte nicht gestartet werden. Bitte überprüfen Sie den Pfad zur "
                             "Textverarbeitung im Register Verwaltung -> Gruppe Voreinstellungen -> Schalter Einstellungen -> "
                             "Textverarbeitung."));
}

TEST(ExterneTextverarbeitung, AChosenDocumentMovesToTheTopWithItsPath)
{
    ZuletztVerwendet liste;
    liste.Set({{0, QStringLiteral("/d/a.doc"), QStringLiteral("a.doc")},
               {0, QStringLiteral("/d/b.doc"), QStringLiteral("b.doc")},
               {0, QStringLiteral("/d/c.doc"), QStringLiteral("c.doc")},
               {0, QStringLiteral("/d/d.doc"), QStringLiteral("d.doc")}});
    // The entry is found by its file name and not by its path: c.doc moves from third place to
    // first and takes over /neu/c.doc. The old path is gone and the list keeps its four entries.
    ZuletztDateiVorne(liste, QStringLiteral("/neu/c.doc"), QStringLiteral("c.doc"));
    const QList<ZuletztDokument> erwartet{{0, QStringLiteral("/neu/c.doc"), QStringLiteral("c.doc")},
                                          {0, QStringLiteral("/d/a.doc"), QStringLiteral("a.doc")},
                                          {0, QStringLiteral("/d/b.doc"), QStringLiteral("b.doc")},
                                          {0, QStringLiteral("/d/d.doc"), QStringLiteral("d.doc")}};
    EXPECT_EQ(liste.Eintraege(), erwartet);
    // A name that is not yet in the list is added at the top, which makes five entries.
    ZuletztDateiVorne(liste, QStringLiteral("/d/e.doc"), QStringLiteral("e.doc"));
    EXPECT_EQ(liste.Namen().first(), QStringLiteral("e.doc"));
    EXPECT_EQ(liste.Eintraege().size(), 5);
}

// --- The dialog and the letter ---------------------------------------------------------------------

/// What the word processor was started with.
struct TvStart
{
    QString programm;
    QStringList argumente;
};

/// House 1 (rental, fee accounts 60020 residents with key 3, 60030 owners) with Müller (unit 1)
/// and Berger (unit 2); house 2 (rental) with Zweit (unit 1), fee accounts set by the tests that
/// need them. Owner addresses Schmidt, Weber, Huber; contacts Bau and Dach.
class TvWasTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The master data is inserted only if house 1 is missing, so it can serve several tests on
        // one database. Rows that tests change do not belong in this block but in the next one,
        // which runs before each test.
        if (queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 1"), 0) == 0) {
            // The order matters: residents are only updated, so their rows have to exist once the
            // units are in. An update that finds no row would report no error and leave the names
            // unset.
            for (const char* sql : {
                     "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, BKTOMAHN, EKTOMAHN) VALUES (1, 'Mietshaus', 'Gartenweg 5', 0, 60020, 60030)",
                     "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (2, 'Zweithaus', 'Ringstr. 1', 0)",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 1, 100100, 200100, 'EG')",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 2, 100200, 200200, 'OG')",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (2, 1, 100100, 200100, 'EG')",
                     "UPDATE BEWOHNER SET BVNAME = 'Max', BNAME = 'Müller' WHERE ONR = 1 AND KNR = 100100",
                     "UPDATE BEWOHNER SET BVNAME = 'Bea', BNAME = 'Berger' WHERE ONR = 1 AND KNR = 100200",
                     "UPDATE BEWOHNER SET BNAME = 'Zweit' WHERE ONR = 2 AND KNR = 100100",
                     "INSERT INTO KONTEN (ONR, KNR, KBEZ, KUSCHLNR1) VALUES (1, 60020, 'Mahngebühren', 3)",
                     "INSERT INTO KONTEN (ONR, KNR, KBEZ) VALUES (1, 60030, 'Mahngebühren E')",
                     "INSERT INTO EIGADR (EIGNR, ENAME) VALUES (901, 'Schmidt')",
                     "INSERT INTO EIGADR (EIGNR, ENAME) VALUES (902, 'Weber')",
                     "INSERT INTO EIGADR (EIGNR, ENAME) VALUES (903, 'Huber')",
                     "INSERT INTO LIEFERAN (KNR, NAME) VALUES (12, 'Bau')",
                     "INSERT INTO LIEFERAN (KNR, NAME) VALUES (13, 'Dach')",
                 })
                execSql(mainConn(), QString::fromUtf8(sql));
        }
        // Takes back what the tests change: archive records, posted fees, the fee account of house
        // 2, the resident's share S3, and level and date of dunning. Afterwards the accounts stand
        // at level 1 without a date, which the expected values build on.
        for (const char* sql : {"DELETE FROM NACHWEIS", "DELETE FROM ARCHIV_TREE",
                                "INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10001, 'Post')",
                                "DELETE FROM BUCHUNG WHERE TEXT STARTING WITH 'Mahngebühr'",
                                "UPDATE OBJEKTE SET BKTOMAHN = NULL WHERE ONR = 2",
                                "UPDATE OR INSERT INTO ANTEILE (ONR, KNR, S3) VALUES (1, 100100, 0) MATCHING (ONR, KNR)",
                                "UPDATE KONTEN SET KMAHNSTUFE = 1, MAHNDATUM = NULL WHERE KNR IN (100100, 100200, 200100)"})
            execSql(mainConn(), QString::fromUtf8(sql));
        // The settings file outlasts a single test. The two RLMAHNGEBUEHR keys are therefore
        // deleted here, because one test sets them and they would hide an option of the fee dialog
        // in later runs.
        IniFile ini(iniPath(ini::KovaIni));
        ini.WriteString(QStringLiteral("START"), QStringLiteral("EXTTVPFAD"), ordner.path());
        ini.WriteBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), false);
        ini.DeleteKey(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTBEWUMLAGE"));
        ini.DeleteKey(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTEIGUMLAGE"));
        // Tests tell by the existence of this file whether a data source was written, so one left
        // from an earlier test would falsify the result.
        QFile::remove(serienbrief());
        zuletztVerwendet().Set({});
        starts.clear();
        // Records the start instead of running a program; the returned value plays a successful or
        // a failed start.
        TextverarbeitungStarter() = [this](const QString& programm, const QStringList& argumente) {
            starts.push_back({programm, argumente});
            return startGelingt;
        };
        // Each level has its own fee, so the posted amount shows which level was charged.
        Vars->MahnGeb1 = 5;
        Vars->MahnGeb2 = 7;
        Vars->MahnGeb3 = 9;
        Vars->MahnenAb = 0;
        anWen = std::make_unique<TAnWenDlg>();
        anWen->Werte.EmpfaengerGruppe = 1;
    }

    void TearDown() override
    {
        anWen.reset();
        // The starter holds a pointer to this fixture and is reachable from outside it, so it has
        // to be removed before the fixture is destroyed.
        TextverarbeitungStarter() = nullptr;
        AppTest::TearDown();
    }

    static QString serienbrief() { return SettingsDir + QStringLiteral("serienbr.doc"); }

    /// The letter as a caller starts it: house 1, unit 1 and its accounts.
    void brief(const QString& programm = QStringLiteral("/opt/tv/writer"), const QString& dokument = {},
               bool datenFertig = false)
    {
        TTVWasDlg dlg(anWen.get());
        // These two members decide which dialogs appear: a given document skips the document
        // choice, and a finished data source skips the recipients.
        dlg.Dokument = dokument;
        dlg.DatenquelleFertig = datenFertig;
        // The dialogs run inside this call, so a test has to queue its answers with the driver
        // before it calls brief().
        dlg.StartLetter(programm, 1, 1, 100100, 200100, -1, -1);
        // The document must be used up by the call; if it stayed, the next letter would skip the
        // document choice.
        EXPECT_TRUE(dlg.Dokument.isEmpty());
    }

    /// Moves `zeilen` (all when empty) to the chosen side, asks for archive records when `nachweis`
    /// and confirms.
    static void empfaenger(ModalDriver& driver, const QStringList& zeilen = {}, bool nachweis = false)
    {
        // The step runs later, when the dialog opens, so it keeps its own copies of the arguments.
        driver.then<TAnWenDlg>([zeilen, nachweis](TAnWenDlg& a) {
            EXPECT_EQ(a.OKBtn->text(), QStringLiteral("&Auswahl"));
            if (zeilen.isEmpty()) {
                a.BIncAllBtn->click();
            } else {
                a.BDstList->clear();
                // The lines go straight into the chosen list, past the list on offer. The text
                // alone names the recipient: "H001 B.002.00 Berger" stands for house 1 and the
                // resident of unit 2, account 100200.
                a.BDstList->addItems(zeilen);
            }
            EXPECT_EQ(a.PanelNachweis->isVisible(), true) << "the external word processor offers archive records";
            a.CheckBoxNachweis->setChecked(nachweis);
            a.OKBtnClick();
        });
        // The dialog for the archive records follows only when the box is ticked. Queued without
        // need, this step would remain and show up in driver.pending().
        if (nachweis)
            driver.then<TNachweisExpDlg>([](TNachweisExpDlg& n) {
                // Index 1 is the folder 10001 "Post", the only one that SetUp creates.
                n.OrdnerCombo->setCurrentIndex(1);
                n.BetreffEdit->setText(QStringLiteral("Einladung"));
                n.WeiterClick();
            });
    }

    QStringList nachweise(const QString& spalten) const
    {
        return queryColumn(mainConn(), QStringLiteral("SELECT %1 FROM NACHWEIS ORDER BY NR").arg(spalten));
    }

    QTemporaryDir ordner;
    std::vector<TvStart> starts;
    // Set to false, it makes the replaced starter report a failure, and the message to the user
    // can be checked.
    bool startGelingt = true;
    std::unique_ptr<TAnWenDlg> anWen;
};

TEST_F(TvWasTest, AnEmptyFolderStartsTheProgramWithoutDocumentOrRecipients)
{
    // The document lies in a hidden subfolder: it must not count for the folder above, but has to
    // appear once the subfolder itself is entered.
    const QString unterordner = ordner.filePath(QStringLiteral(".Vorlagen"));
    ASSERT_TRUE(QDir().mkpath(unterordner));
    tvDokumentAnlegen(unterordner, QStringLiteral("Brief.doc"), QDateTime::currentDateTime());
    ModalDriver driver;
    driver.then<TTVWasDlg>([&](TTVWasDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Textverarbeitung starten"));
        EXPECT_EQ(d.cxLabelDoc->text(), QStringLiteral("Dokument öffnen: <kein Dokument>"));
        EXPECT_EQ(d.StatusLabel->text(), QStringLiteral("Dokumente: 0"));
        EXPECT_TRUE(d.LabelKeineDokumente->isVisible());
        EXPECT_TRUE(d.RadioButtonSeriendruck->isChecked());
        // Another folder typed into the folder box lists its documents.
        const auto wechseln = [&d](const QString& ordner) {
            // Setting the text alone does not count as input; the signal emitted next stands for
            // the Enter key.
            d.cxShellComboBox1->lineEdit()->setText(ordner);
            Q_EMIT d.cxShellComboBox1->lineEdit()->returnPressed();
        };
        wechseln(unterordner);
        EXPECT_EQ(d.StatusLabel->text(), QStringLiteral("Dokumente: 1"));
        EXPECT_EQ(d.cxLabelDoc->text(), QStringLiteral("Dokument öffnen: Brief.doc"));
        wechseln(ordner.path());
        EXPECT_EQ(d.StatusLabel->text(), QStringLiteral("Dokumente: 0"));
        // Without a serial letter no recipients are asked for, so no further step is queued.
        d.RadioButtonKeinSeriendruck->setChecked(true);
        d.WeiterBtn->trigger();
    });
    brief();
    // Used in pairs throughout: nothing pending means that each queued dialog appeared, and
    // nothing unexpected means that no other one did.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].programm, QStringLiteral("/opt/tv/writer"));
    EXPECT_TRUE(starts[0].argumente.isEmpty());
    EXPECT_FALSE(QFile::exists(serienbrief())) << "no data source without a serial letter";
    EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(TvWasTest, TheNewestDocumentWithTheRecipientsDataSourceAndArchiveRecords)
{
    const QDateTime t = QDateTime::currentDateTime().addDays(-1);
    tvDokumentAnlegen(ordner.path(), QStringLiteral("Brief alt.doc"), t.addDays(-3));
    tvDokumentAnlegen(ordner.path(), QStringLiteral("Einladung.docx"), t);
    // The third entry has the name of the document chosen below but another path. After the letter
    // it has to be first with the new path and must not appear twice.
    zuletztVerwendet().Set({{0, QStringLiteral("/x/a.doc"), QStringLiteral("a.doc")},
                            {0, QStringLiteral("/x/b.doc"), QStringLiteral("b.doc")},
                            {0, QStringLiteral("/alt/Einladung.docx"), QStringLiteral("Einladung.docx")}});
    ModalDriver driver;
    driver.then<TTVWasDlg>([](TTVWasDlg& d) {
        EXPECT_EQ(d.StatusLabel->text(), QStringLiteral("Dokumente: 2"));
        EXPECT_FALSE(d.LabelKeineDokumente->isVisible());
        EXPECT_EQ(d.cxGridDokumentvorlage->topLevelItem(0)->text(1), QStringLiteral("Einladung.docx"));
        EXPECT_EQ(d.cxLabelDoc->text(), QStringLiteral("Dokument öffnen: Einladung.docx"));
        // Goes to the second document and back to show that the label follows the selection,
        // before the newest one is opened.
        d.cxGridDokumentvorlage->setCurrentItem(d.cxGridDokumentvorlage->topLevelItem(1));
        EXPECT_EQ(d.cxLabelDoc->text(), QStringLiteral("Dokument öffnen: Brief alt.doc"));
        d.cxGridDokumentvorlage->setCurrentItem(d.cxGridDokumentvorlage->topLevelItem(0));
        d.WeiterClick();
    });
    empfaenger(driver, {}, true);
    brief();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();

    const QString pfad = QDir(ordner.path()).filePath(QStringLiteral("Einladung.docx"));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].argumente, QStringList{pfad});
    EXPECT_TRUE(QFile::exists(serienbrief()));
    // Both residents of house 1 get a record and Zweit in house 2 gets none, because the letter
    // was started for house 1. The document column stays empty, which COALESCE shows as "-".
    EXPECT_EQ(nachweise(QStringLiteral("OBJEKT || '|' || KNR || '|' || ARCHIV_TREE_NR || '|' || BETREFF || '|' || "
                                       "COALESCE(DOKUMENT, '-') || '|' || DATUM")),
              (QStringList{QStringLiteral("1|100100|10001|Einladung|-|") + QDate::currentDate().toString(Qt::ISODate),
                           QStringLiteral("1|100200|10001|Einladung|-|") + QDate::currentDate().toString(Qt::ISODate)}));
    // The chosen document comes first; the others keep their names and paths in step.
    const QList<ZuletztDokument> erwartet{{0, pfad, QStringLiteral("Einladung.docx")},
                                          {0, QStringLiteral("/x/a.doc"), QStringLiteral("a.doc")},
                                          {0, QStringLiteral("/x/b.doc"), QStringLiteral("b.doc")}};
    EXPECT_EQ(zuletztVerwendet().Eintraege(), erwartet);
    EXPECT_EQ(IniFile(iniPath(ini::KovaIni)).ReadString(QStringLiteral("START"), QStringLiteral("EXTTVPFAD"), QString()),
              ordner.path());
}

TEST_F(TvWasTest, ArchiveRecordsOfOwnerAddressesAndContactsCarryTheirNumbersInListOrder)
{
    // Group 5 stores its numbers in EIG, group 3 in LIEF. Neither expected sequence rises by
    // number, so records sorted by number would fail the test.
    const struct
    {
        int gruppe;
        const char* spalte;
        QStringList erwartet;
    } faelle[] = {
        {5, "EIG", {QStringLiteral("903"), QStringLiteral("901"), QStringLiteral("902")}},
        {3, "LIEF", {QStringLiteral("13"), QStringLiteral("12")}},
    };
    for (const auto& f : faelle) {
        execSql(mainConn(), QStringLiteral("DELETE FROM NACHWEIS"));
        // A fresh dialog for each case, so that neither the group nor the chosen lines of the
        // previous case carry over.
        anWen = std::make_unique<TAnWenDlg>();
        anWen->Werte.EmpfaengerGruppe = f.gruppe;
        ModalDriver driver;
        driver.then<TTVWasDlg>([](TTVWasDlg& d) { d.WeiterClick(); });
        driver.then<TAnWenDlg>([&f](TAnWenDlg& a) {
            // The list offers them by name; the user chooses them in the order expected.
            for (const QString& nr : f.erwartet) {
                for (int i = 0; i < a.BSrcList->count(); ++i)
                    if (SerienEintragNummer(a.BSrcList->item(i)->text()) == nr.toInt()) {
                        // Only one line is selected for each click. Taking several at once would
                        // leave their order to the list and not to the test.
                        a.BSrcList->clearSelection();
                        a.BSrcList->item(i)->setSelected(true);
                        a.BIncludeBtn->click();
                        break;
                    }
            }
            a.CheckBoxNachweis->setChecked(true);
            a.OKBtnClick();
        });
        driver.then<TNachweisExpDlg>([](TNachweisExpDlg& n) {
            n.BetreffEdit->setText(QStringLiteral("Rundschreiben"));
            n.WeiterClick();
        });
        brief();
        EXPECT_EQ(driver.pending(), 0) << f.gruppe;
        EXPECT_EQ(nachweise(QString::fromLatin1(f.spalte)), f.erwartet) << f.gruppe;
        // Addresses and contacts belong to no house, so account and house stay empty in each
        // record; the expected list has one "-1|-1" for each number.
        EXPECT_EQ(nachweise(QStringLiteral("COALESCE(KNR, -1) || '|' || COALESCE(OBJEKT, -1)")),
                  QStringList(f.erwartet.size(), QStringLiteral("-1|-1")))
            << f.gruppe;
    }
}

TEST_F(TvWasTest, ARecentDocumentOrAPreparedDataSourceSkipsWhatIsNotNeeded)
{
    // A recently used document: no document choice, the recipients, then the start.
    {
        ModalDriver driver;
        empfaenger(driver, {QStringLiteral("H001 B.001.00 Müller")});
        brief(QStringLiteral("/opt/tv/writer"), QStringLiteral("/briefe/Mieterhöhung.doc"));
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].argumente, QStringList{QStringLiteral("/briefe/Mieterhöhung.doc")});
        EXPECT_TRUE(QFile::exists(serienbrief()));
    }
    // Cancelling the recipients starts nothing.
    {
        ModalDriver driver;
        driver.then<TAnWenDlg>([](TAnWenDlg& a) { a.CancelBtn->trigger(); });
        brief(QStringLiteral("/opt/tv/writer"), QStringLiteral("/briefe/Mieterhöhung.doc"));
        EXPECT_EQ(driver.pending(), 0);
        // `starts` is not emptied between the blocks, so an unchanged count shows that this block
        // started nothing.
        EXPECT_EQ(starts.size(), 1u);
    }
    // The caller wrote the data source: the document choice only.
    {
        tvDokumentAnlegen(ordner.path(), QStringLiteral("Kontakte.doc"), QDateTime::currentDateTime());
        ModalDriver driver;
        driver.then<TTVWasDlg>([](TTVWasDlg& d) { d.WeiterClick(); });
        brief(QStringLiteral("/opt/tv/writer"), {}, true);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[1].argumente, QStringList{QDir(ordner.path()).filePath(QStringLiteral("Kontakte.doc"))});
    }
    // Cancelling the document choice does nothing at all.
    {
        ModalDriver driver;
        driver.then<TTVWasDlg>([](TTVWasDlg& d) { d.AbbruchBtn->trigger(); });
        brief();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(starts.size(), 2u);
    }
    // A data source that cannot be written starts nothing.
    {
        QFile::remove(serienbrief());
        // A folder with the name of the data source makes writing the file fail, whatever rights
        // the user has.
        ASSERT_TRUE(QDir().mkpath(serienbrief()));
        // The guard has to remove the folder itself: SetUp deletes the data source with
        // QFile::remove, which does not delete folders, and the later tests would fail.
        const auto weg = qScopeGuard([] { QDir().rmdir(serienbrief()); });
        ModalDriver driver;
        empfaenger(driver, {QStringLiteral("H001 B.001.00 Müller")});
        brief(QStringLiteral("/opt/tv/writer"), QStringLiteral("/briefe/Mieterhöhung.doc"));
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(starts.size(), 2u);
        ASSERT_EQ(messages->texts().size(), 1);
        EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("serienbr.doc konnte nicht erstellt werden")));
    }
}

TEST_F(TvWasTest, TheProgramIsTheConfiguredOneOrTheOneOnThePathAndAFailedStartSaysWhy)
{
    // A path naming the other vendor's word processor is started like any program, and its failure shown.
    startGelingt = false;
    {
        ModalDriver driver;
        driver.then<TTVWasDlg>([](TTVWasDlg& d) {
            d.RadioButtonKeinSeriendruck->setChecked(true);
            d.WeiterClick();
        });
        brief(QStringLiteral("C:\\Programme\\Office\\WINWORD.EXE"));
    }
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].programm, QStringLiteral("C:\\Programme\\Office\\WINWORD.EXE"));
    ASSERT_EQ(messages->texts().size(), 1);
    // The starter reports only that it failed. The reason in the text comes from looking at the
    // program path afterwards, which finds no such file.
    EXPECT_EQ(messages->texts()[0],
              TvStartFehlerText(QStringLiteral("Das Programm \"C:\\Programme\\Office\\WINWORD.EXE\" wurde nicht gefunden")));
    // Empties the list so that the single message counted at the end can only come from the runs
    // without a configured program.
    messages->clear();
    startGelingt = true;

    // Without a configured program the one on the PATH, and without one there the message.
    QTemporaryDir bin;
    const QString lo = bin.filePath(QStringLiteral("libreoffice"));
    {
        QFile f(lo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // Without the right to execute it, the file would not count as a program in the search.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QTemporaryDir leer;
    const QByteArray alterPfad = qgetenv("PATH");
    // PATH applies to the whole process. The guard puts it back even when an ASSERT leaves the
    // test early.
    const auto zurueck = qScopeGuard([&] { qputenv("PATH", alterPfad); });
    // The first pass finds the program and starts it, the second searches an empty folder and
    // shows a message. Together with the start above this makes two starts and one message.
    for (const bool gefunden : {true, false}) {
        qputenv("PATH", (gefunden ? bin.path() : leer.path()).toLocal8Bit());
        ModalDriver driver;
        driver.then<TTVWasDlg>([](TTVWasDlg& d) {
            d.RadioButtonKeinSeriendruck->setChecked(true);
            d.WeiterClick();
        });
        brief(QString());
        EXPECT_EQ(driver.pending(), 0);
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].programm, lo);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Fehler: Es ist keine Textverarbeitung eingestellt")));
}

TEST_F(TvWasTest, TheDialogAt1024x768)
{
    const QDateTime t(QDate(2026, 2, 14), QTime(9, 30));
    for (int i = 0; i < 6; ++i)
        tvDokumentAnlegen(ordner.path(), QStringLiteral("Mieterhöhung Gartenweg 5 Wohnung %1.docx").arg(i + 1), t.addDays(-i));
    TTVWasDlg dlg(anWen.get());
    dlg.resize(1024, 768);
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("tv_was_dlg")));
    // An empty folder shows the grid's own text.
    dlg.cxShellComboBox1->setOrdner(QDir(ordner.path()).filePath(QStringLiteral("fehlt")));
    dlg.LoadDokumente();
    // The dialog has to be shown before the check, since isVisible() is false for a child as long
    // as its window is hidden.
    dlg.show();
    EXPECT_TRUE(dlg.LabelKeineDokumente->isVisible());
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("tv_was_dlg_leer")));
}

// --- The dunning run --------------------------------------------------------------------------------

class MahnBriefeTest : public TvWasTest
{
protected:
    void SetUp() override
    {
        TvWasTest::SetUp();
        // A test that replaces `anWen` has to set mode and level again, because they belong to the
        // dialog and not to the fixture.
        anWen->MahnModus = true;
        anWen->Mahnstufe = 1;
    }

    /// The dunning run for `zeilen` at `stufe` with the fee choice `gebuehren` (on the fee dialog).
    bool lauf(const QStringList& zeilen, int stufe, const std::function<void(TMahnGebStatusDlg&)>& gebuehren,
              bool uebersicht = false)
    {
        // The steps are queued in the order in which the run opens its dialogs: recipients, then
        // the payment overview if wanted, then the fees. A different order would leave steps
        // pending.
        ModalDriver driver;
        driver.then<TAnWenDlg>([zeilen, stufe, uebersicht](TAnWenDlg& a) {
            (stufe == 1 ? a.Mahn1RButton : stufe == 2 ? a.Mahn2RButton : a.Mahn3RButton)->setChecked(true);
            a.KauszugCheckBox->setChecked(uebersicht);
            a.MahnTageCBox->setCurrentIndex(0);
            a.BDstList->clear();
            a.BDstList->addItems(zeilen);
            a.OKBtnClick();
        });
        if (uebersicht)
            driver.then<TQRDPrWasDlg>([](TQRDPrWasDlg& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Zahlungsübersicht zum Mahnbrief"));
                EXPECT_FALSE(d.BitBtnVorschau->isEnabled());
                d.DruckenClick();
            });
        // `gebuehren` has to close the dialog itself, by OK or by cancelling; otherwise the modal
        // call would not return.
        driver.then<TMahnGebStatusDlg>([gebuehren](TMahnGebStatusDlg& d) { gebuehren(d); });
        // False means that the run ended early, for instance because the fee dialog was cancelled
        // or a house has no fee account.
        const bool ok = anWen->ExecuteBriefe();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        return ok;
    }

    static std::function<void(TMahnGebStatusDlg&)> gebuehr(bool soll, bool fest)
    {
        return [soll, fest](TMahnGebStatusDlg& d) {
            // The second button charges a fee, the first one none. `soll` then posts it to the
            // recipient's account, `fest` adds it to the share; the two work independently of each
            // other.
            d.RadioButton2->setChecked(true);
            d.SollCheckBox->setChecked(soll);
            d.FestbCheckBox->setChecked(fest);
            d.OKBtnClick();
        };
    }

    QStringList stand(const QString& bedingung) const
    {
        // Gives house, account, level and dunning date in one text, with "-" for an account that
        // was not dunned yet. The level is the one the account has reached, so after a run of
        // level 1 that raised it, it is 2.
        return queryColumn(mainConn(), QStringLiteral("SELECT ONR || '|' || KNR || '|' || KMAHNSTUFE || '|' || COALESCE(MAHNDATUM, '-') "
                                                      "FROM KONTEN WHERE %1 ORDER BY ONR, KNR")
                                           .arg(bedingung));
    }
    QStringList gebuehren() const
    {
        // The text of a posting is "Mahngebühr" and the recipient's line. SetUp deletes the
        // postings by the same beginning, so both have to change together.
        return queryColumn(mainConn(), QStringLiteral("SELECT ONRSOLL || '|' || KSOLL || '|' || BETRAG || '|' || TEXT FROM BUCHUNG "
                                                      "WHERE SPLITNR IS NULL AND TEXT STARTING WITH 'Mahngebühr' ORDER BY BNR"));
    }
};

TEST_F(MahnBriefeTest, AHouseWithoutFeeAccountEndsTheRunAndLeavesLevelsAndDates)
{
    const QStringList vorher = stand(QStringLiteral("KNR IN (100100, 100200)"));
    // House 1 has a fee account and house 2 has none. One missing account is enough to stop the
    // fees of the whole run, so Müller in house 1 is not charged either.
    EXPECT_FALSE(lauf({QStringLiteral("H001 B.001.00 Müller"), QStringLiteral("H002 B.001.00 Zweit")}, 1, gebuehr(true, false)));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("dem Objekt 2 ein Konto für Mahngebühren")));
    EXPECT_TRUE(gebuehren().isEmpty());
    EXPECT_EQ(stand(QStringLiteral("KNR IN (100100, 100200)")), vorher);
    // The data source is written before the fees are asked for, so it stays even though the run
    // failed.
    EXPECT_TRUE(QFile::exists(serienbrief()));

    // Cancelling the fee dialog likewise.
    messages->clear();
    anWen = std::make_unique<TAnWenDlg>();
    anWen->Werte.EmpfaengerGruppe = 1;
    anWen->MahnModus = true;
    anWen->Mahnstufe = 1;
    EXPECT_FALSE(lauf({QStringLiteral("H001 B.001.00 Müller")}, 1, [](TMahnGebStatusDlg& d) { d.reject(); }));
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(stand(QStringLiteral("KNR IN (100100, 100200)")), vorher);
}

TEST_F(MahnBriefeTest, FeesOverviewsAndTheLevelRaisedInEachHouse)
{
    execSql(mainConn(), QStringLiteral("UPDATE OBJEKTE SET BKTOMAHN = 60020 WHERE ONR = 2"));
    // SetUp takes back only the reference in OBJEKTE, so this account may already exist from an
    // earlier run. UPDATE OR INSERT works in both cases.
    execSql(mainConn(), QStringLiteral("UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ) VALUES (2, 60020, 'Mahngebühren') MATCHING (ONR, KNR)"));
    ASSERT_TRUE(GelieferteLayoutsAblegen(Main_DM->IBDatabaseBerichte, QStringLiteral("TKZUeberDlg")));
    TU1_DM u1(dm());
    U1_DM = &u1;
    // The global pointer refers to a local object. The guard is declared after `u1` and is
    // therefore destroyed before it, so the pointer is reset while the object still exists.
    const auto ohneU1 = qScopeGuard([] { U1_DM = nullptr; });
    ZaehlDrucker drucker;
    anWen->zahlungsuebersichtDlg().setPrintTarget(&drucker);
    // Answers the question about raising the level. It has to be given beforehand, because the
    // question comes up inside the run.
    messages->answer(mrYes);
    const QStringList zeilen{QStringLiteral("H001 B.001.00 Müller"), QStringLiteral("H001 B.002.00 Berger"),
                             QStringLiteral("H002 B.001.00 Zweit")};
    EXPECT_TRUE(lauf(zeilen, 1, gebuehr(true, false), true));
    EXPECT_EQ(gebuehren(), (QStringList{QStringLiteral("1|100100|5.00|Mahngebühr H001 B.001.00 Müller"),
                                        QStringLiteral("1|100200|5.00|Mahngebühr H001 B.002.00 Berger"),
                                        QStringLiteral("2|100100|5.00|Mahngebühr H002 B.001.00 Zweit")}));
    EXPECT_EQ(drucker.gedruckt, 3) << "one payment overview per letter";
    // During the run the dialog had the title for dunning letters, which lauf() checked;
    // afterwards its usual title has to be back.
    EXPECT_EQ(anWen->zahlungsuebersichtDlg().windowTitle(), QStringLiteral("Bericht auswählen"));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Für die ausgedruckten Mahnbriefe der Mahnstufe 1")));
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    // House 1 and house 2 both have an account 100100. That both reach level 2 shows that accounts
    // are told apart by house and number.
    EXPECT_EQ(stand(QStringLiteral("KNR IN (100100, 100200) AND ONR IN (1, 2)")),
              (QStringList{QStringLiteral("1|100100|2|") + heute, QStringLiteral("1|100200|2|") + heute,
                           QStringLiteral("2|100100|2|") + heute}));
    EXPECT_TRUE(anWen->Ausgewaehlt().isEmpty()) << "Yes empties the chosen list";
    EXPECT_EQ(anWen->BriefZeilen(), zeilen) << "the letters' lines stay for the archive records";
}

TEST_F(MahnBriefeTest, AnAccountAnotherWorkstationDunnedMeanwhileGetsNoSecondFeeAndIsNamed)
{
    // Another workstation's run takes Berger's account after this list was chosen (while the fees
    // are being chosen here).
    mainConn().commitRetaining();
    auto andere = database().connectAgain();
    const auto anderswo = [&](TMahnGebStatusDlg& d) {
        const EmpfaengerKonto berger{1, 100200, 2};
        // The other run reads the state through its own connection and claims the account with it.
        // Only the commit below makes the claim visible here, and it has to come before this
        // dialog is confirmed.
        EXPECT_EQ(MahnKontoBeanspruchen(*andere, berger, MahnStaendeLesen(*andere, {berger}).value({1, 100200}), QDate::currentDate()),
                  MahnAnspruch::Beansprucht);
        andere->commit();
        gebuehr(true, false)(d);
    };
    messages->answer(mrOk);  // the account left out
    messages->answer(mrYes); // raise the level
    // An account that is left out does not end the run, in contrast to a missing fee account:
    // Müller is charged and raised as usual.
    EXPECT_TRUE(lauf({QStringLiteral("H001 B.001.00 Müller"), QStringLiteral("H001 B.002.00 Berger")}, 1, anderswo));
    EXPECT_EQ(gebuehren(), QStringList{QStringLiteral("1|100100|5.00|Mahngebühr H001 B.001.00 Müller")});
    ASSERT_EQ(messages->texts().size(), 2);
    EXPECT_EQ(messages->texts()[0], MahnAnderswoText({{1, 100200, 2}}));
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    // Claiming sets only the date, and raising the level is a later step. Berger therefore has
    // today's date but still level 1.
    EXPECT_EQ(stand(QStringLiteral("ONR = 1 AND KNR IN (100100, 100200)")),
              (QStringList{QStringLiteral("1|100100|2|") + heute, QStringLiteral("1|100200|1|") + heute}))
        << "the level of the account left out stays as the other run left it";
}

TEST_F(MahnBriefeTest, RunsOfLevelsOneAndTwoOnOneDayChargeBothFeesAndReachLevelThree)
{
    Vars->MahnGeb2 = 7.5;
    const QStringList zeilen{QStringLiteral("H001 B.001.00 Müller")};
    messages->answer(mrYes);
    EXPECT_TRUE(lauf(zeilen, 1, gebuehr(true, false)));
    // The same afternoon, on the same PC.
    messages->answer(mrYes);
    // The account already carries today's date from the first run. The date alone must not count
    // as dunned by someone else, or the second fee would be missing. The level goes from 1 to 2
    // and then to 3.
    EXPECT_TRUE(lauf(zeilen, 2, gebuehr(true, false)));
    EXPECT_EQ(gebuehren(), (QStringList{QStringLiteral("1|100100|5.00|Mahngebühr H001 B.001.00 Müller"),
                                        QStringLiteral("1|100100|7.50|Mahngebühr H001 B.001.00 Müller")}));
    ASSERT_EQ(messages->texts().size(), 2) << qPrintable(messages->texts().join(u'\n'));
    EXPECT_TRUE(messages->texts()[1].startsWith(QStringLiteral("Für die ausgedruckten Mahnbriefe der Mahnstufe 2")));
    EXPECT_EQ(stand(QStringLiteral("ONR = 1 AND KNR = 100100")),
              QStringList{QStringLiteral("1|100100|3|") + QDate::currentDate().toString(Qt::ISODate)});
}

TEST_F(MahnBriefeTest, LevelThreeIsDatedButNotRaisedAndNoFeeChargesNothing)
{
    execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 3 WHERE ONR = 1 AND KNR = 100100"));
    anWen->Mahnstufe = 3;
    EXPECT_TRUE(lauf({QStringLiteral("H001 B.001.00 Müller")}, 3, [](TMahnGebStatusDlg& d) {
        d.RadioButton1->setChecked(true);
        d.OKBtnClick();
    }));
    EXPECT_TRUE(messages->texts().isEmpty()) << "no raise offered at the last level";
    EXPECT_TRUE(gebuehren().isEmpty());
    // The date changes from empty to today although no fee was charged, so dating an account does
    // not depend on the fee.
    EXPECT_EQ(stand(QStringLiteral("ONR = 1 AND KNR = 100100")),
              QStringList{QStringLiteral("1|100100|3|") + QDate::currentDate().toString(Qt::ISODate)});
}

TEST_F(MahnBriefeTest, TheFixedAmountAloneChargesTheFixedShareAndEachSideHasItsOwnSetting)
{
    // Residents: the fixed amount alone adds the level's fee to share 3 of the fee account's key.
    const auto anteil = [] {
        // The column is S3 because SetUp gives fee account 60020 the key 3; with another key the
        // fee would go to another column.
        return queryColumn(mainConn(), QStringLiteral("SELECT S3 FROM ANTEILE WHERE ONR = 1 AND KNR = 100100")).value(0);
    };
    const QString vorher = anteil();
    EXPECT_TRUE(lauf({QStringLiteral("H001 B.001.00 Müller")}, 1, [](TMahnGebStatusDlg& d) {
        EXPECT_FALSE(d.FestbCheckBox->isHidden());
        gebuehr(false, true)(d);
    }));
    EXPECT_TRUE(gebuehren().isEmpty()) << "no target posting without \"Automatisch sollstellen\"";
    // SetUp puts the share at 0, so the fee of level 1 raises it to 5. Comparing with the earlier
    // value keeps the check independent of that start.
    EXPECT_EQ(anteil().toDouble(), vorher.toDouble() + 5.0);

    // NICHTBEWUMLAGE hides the option for residents only, NICHTEIGUMLAGE for owners only.
    const struct
    {
        // Both settings are tried on both sides, residents (1) and owners (2), so each has one
        // case where it hides the option and one where it must have no effect.
        const char* schluessel;
        int gruppe;
        const char* zeile;
        bool versteckt;
    } faelle[] = {
        {"NICHTBEWUMLAGE", 1, "H001 B.001.00 Müller", true},
        {"NICHTBEWUMLAGE", 2, "H001 E.001.00 Eigner", false},
        {"NICHTEIGUMLAGE", 2, "H001 E.001.00 Eigner", true},
        {"NICHTEIGUMLAGE", 1, "H001 B.001.00 Müller", false},
    };
    for (const auto& f : faelle) {
        IniFile ini(iniPath(ini::KovaIni));
        // Both keys are removed first, otherwise the setting of the previous case would still
        // apply.
        ini.DeleteKey(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTBEWUMLAGE"));
        ini.DeleteKey(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTEIGUMLAGE"));
        ini.WriteBool(QStringLiteral("RLMAHNGEBUEHR"), QString::fromLatin1(f.schluessel), true);
        // Created after the setting was written, and new for each case, so that no choice from the
        // previous run remains.
        anWen = std::make_unique<TAnWenDlg>();
        anWen->MahnModus = true;
        anWen->Mahnstufe = 1;
        anWen->Werte.EmpfaengerGruppe = f.gruppe;
        const QString name = QString::fromLatin1(f.schluessel) + QString::number(f.gruppe);
        EXPECT_TRUE(lauf({QString::fromUtf8(f.zeile)}, 1, [&f, name](TMahnGebStatusDlg& d) {
            EXPECT_EQ(d.FestbCheckBox->isHidden(), f.versteckt) << name.toStdString();
            // A hidden box must not be ticked either, because the user could not see or undo that
            // choice. For a visible box the condition holds at once.
            EXPECT_TRUE(!f.versteckt || !d.FestbCheckBox->isChecked()) << name.toStdString();
            d.RadioButton1->setChecked(true);
            d.OKBtnClick();
        })) << name.toStdString();
    }
}

TEST_F(MahnBriefeTest, LettersWithoutDunningModeOnlyWriteTheDataSource)
{
    anWen->MahnModus = false;
    anWen->Mahnstufe = 0;
    ModalDriver driver;
    // No step is queued for the fee dialog, so if it opened it would be listed as unexpected.
    driver.then<TAnWenDlg>([](TAnWenDlg& a) {
        EXPECT_FALSE(a.PanelMahnen->isVisible());
        a.BIncAllBtn->click();
        a.OKBtnClick();
    });
    EXPECT_TRUE(anWen->ExecuteBriefe());
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    EXPECT_TRUE(QFile::exists(serienbrief()));
    EXPECT_TRUE(messages->texts().isEmpty());
    // Level 1 without a date is the state that SetUp created, so the letters changed nothing in
    // the accounts.
    EXPECT_EQ(stand(QStringLiteral("ONR = 1 AND KNR IN (100100, 100200)")),
              (QStringList{QStringLiteral("1|100100|1|-"), QStringLiteral("1|100200|1|-")}));
}

} // namespace
} // namespace kovaro::test
