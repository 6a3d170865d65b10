// The editor's serial runs: printed letters with archive copies, mails and faxes to the local SMTP
// sink, the run's stops and messages, and the dunning run with fees and the level raised.
#include "documents/dokument_vorlagen.h"
#include "documents/office_converter.h"
#include "documents/serien_versand.h"
#include "documents/serienbrief_daten.h"
#include "documents/tx_document.h"
#include "documents/versand_daten.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/open_doc_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "documents/ui/tx_drucker_qt.h"
#include "documents/ui/tx_editor.h"
#include "documents/ui/tx_preview_dlg.h"
#include "documents/ui/tx_tv_dlg.h"
#include "mainwindow/ui/deutsche_texte.h"
#include "documents/mail_versand.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"
#include "payments/ui/mahn_geb_status_dlg.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/abbruch_kind.h"
#include "support/app_fixture.h"
#include "support/cups_test_server.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/recording_tx_printer.h"
#include "support/shipped_layouts.h"
#include "support/sql_helpers.h"
#include "mail_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPushButton>
#include <QTranslator>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>

namespace kovaro::test {
namespace {

/// The printer of a run that breaks down at job `kaputtAb` (1-based) or cancels during job `abbruchBei`.
class LaufDrucker : public RecordingTxPrinter
{
public:
    using RecordingTxPrinter::RecordingTxPrinter;
    // The job number is worked out from the jobs recorded so far: with none recorded the coming
    // job is 1. A test that clears `jobs` between two runs thereby starts the count again, so
    // `kaputtAb = 1` hits the first job after the clearing, not only the first of the test.
    QPagedPaintDevice* Geraet(const QString& titel) override
    {
        // Taken before the base class is called, so the number is that of the job about to begin.
        const int job = int(jobs.size()) + 1;
        // Set anew at each call, so a breakdown planned for one job does not stick to the next. 0
        // matches no job because the count starts at 1.
        defekt = job == kaputtAb;
        // The cancel button is clicked before the base class hands out the device. The run learns
        // of it while its first letter is still to be drawn and has to finish that letter. The
        // window may not exist outside a serial run, hence the null check.
        if (job == abbruchBei)
            if (TSerienbrSplashForm* f = TSerienbrSplashForm::aktuell())
                f->cxButtonAbbruch->click();
        return RecordingTxPrinter::Geraet(titel);
    }
    // Both numbers default to 0, which no job has, so a test that sets neither gets a printer that
    // works.
    int kaputtAb = 0;
    int abbruchBei = 0;
};

/// House 1 (rental, fee account 60020) with Müller, Berger and Kraus, all with e-mail and fax;
/// house 2 without fee account. The letter "Mahnung" greets each resident by «B-Name1».
class SerienLaufTest : public AppTest
{
protected:
    // Builds the state in layers: database rows, the global settings in Vars, then the dialog and
    // the editor, which are given those settings and rows. Classes derived from this one call it
    // first and change what it built; what belongs to the process rather than the fixture is put
    // back in TearDown.
    void SetUp() override
    {
        AppTest::SetUp();
        // The houses and residents may still be there from an earlier test that committed them.
        // Inserting them again would collide, so this block runs only while house 1 is missing;
        // what a test may have changed is reset below for each test.
        if (queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 1"), 0) == 0) {
            // Only houses and flats are inserted. The residents and accounts are reached with
            // UPDATE afterwards, so their rows must exist once the flats do; an UPDATE that finds
            // no row would change nothing and raise no error.
            for (const char* sql : {
                     "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, BKTOMAHN) VALUES (1, 'Mietshaus', 'Gartenweg 5', 0, 60020)",
                     "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (2, 'Zweithaus', 'Ringstr. 1', 0)",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 1, 100100, 200100, 'EG')",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 2, 100200, 200200, 'OG')",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 3, 100300, 200300, 'DG')",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (2, 1, 100100, 200100, 'EG')",
                 })
                execSql(mainConn(), QString::fromUtf8(sql));
            // The order of the accounts is also the order in which the runs take the residents:
            // 100100, 100200, 100300. Tests rely on it when they speak of the first, second or
            // third letter.
            const struct
            {
                int knr;
                const char* vorname;
                const char* name;
                const char* mail;
            } bewohner[] = {{100100, "Max", "Müller", "max@mueller.de"},
                            {100200, "Bea", "Berger", "berger@example.org"},
                            {100300, "Kai", "Kraus", "k@kraus.de"}};
            for (const auto& b : bewohner) {
                // The first arg() fills %1 to %3 in one pass, so a percent sign in a name could
                // not be taken for a marker. The second fills both places of %4: the account
                // number is the key of the row and also the end of its fax number.
                execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BVNAME = '%1', BNAME = '%2', BEMAIL = '%3', EMAIL_JA = 'J', "
                                                   "BFAX = '089 %4', FAX_JA = 'J' WHERE ONR = 1 AND KNR = %4")
                                        .arg(QString::fromUtf8(b.vorname), QString::fromUtf8(b.name), QString::fromUtf8(b.mail))
                                        .arg(b.knr));
                execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KBEZ = '%1', KMAHNSTUFE = 1 WHERE ONR = 1 AND KNR = %2")
                                        .arg(QString::fromUtf8(b.name))
                                        .arg(b.knr));
            }
            // This resident has the same account number as Müller in house 1. An account is known
            // only by house and number together, and the different name shows at once which house
            // a list was read from.
            execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Zweit' WHERE ONR = 2 AND KNR = 100100"));
            execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KBEZ = 'Zweit', KMAHNSTUFE = 1 WHERE ONR = 2 AND KNR = 100100"));
            // The fee account is what BKTOMAHN of house 1 points to. It is inserted only if
            // absent, because this table already has rows for accounts that this code did not
            // insert.
            if (queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KNR = 60020")) == 0)
                execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ) VALUES (1, 60020, 'Mahngebühren')"));
        }
        // Reset before each test, whether the houses were new or not. One archive folder is left,
        // number 10001, which the archive dialogs pick by index. The UPDATE names no house, so the
        // resident of house 2 with number 100100 goes back to level 1 as well.
        for (const char* sql : {"DELETE FROM NACHWEIS", "DELETE FROM ARCHIV_TREE",
                                "INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10001, 'Post')",
                                "UPDATE KONTEN SET KMAHNSTUFE = 1, MAHNDATUM = NULL WHERE KNR IN (100100, 100200, 100300)"})
            execSql(mainConn(), QString::fromUtf8(sql));
        // The archive path is global. It points to this test's own temporary folder, so dateien()
        // lists just the copies the test itself filed, and TearDown puts the earlier path back.
        m_alterPfad = NachweisPfad;
        NachweisPfad = docs.path() + u'/';
        // The mail sink runs with STARTTLS. The setting names the test authority's certificate
        // file, against which the sink's certificate can be checked.
        kovaIni().WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("SMTPZertifikate"),
                              mailDataDir() + QStringLiteral("test_ca.pem"));
        // No password store and no password remembered from an earlier test, so the outcome does
        // not depend on the machine or on the order of the tests.
        SmtpPasswords::setStore(nullptr);
        SmtpPasswords::resetSession();
        // Remembered before installMailVersand gets hold of Vars, so that TearDown brings back the
        // sender from before this test and not the one installed here.
        m_alterSender = Vars->MailSender;
        installMailVersand(*Vars, MailVersandDienste{});
        // Set before the editor is built. The fax test keeps to the same order when it clears
        // FaxMoeglich and then builds a second editor to see the refusal.
        Vars->EMailMoeglich = true;
        Vars->FaxMoeglich = true;
        Vars->VerwName = QStringLiteral("Eva Verwalter");
        Vars->VerwMail = QStringLiteral("verwaltung@example.org");
        Vars->FaxServer = QStringLiteral("fax.example.org");
        Vars->Land = 1;

        vorlagen = std::make_unique<TDokumentVorlagen>(dm());
        anWen = std::make_unique<TAnWenDlg>();
        // Group 1 together with house 1 makes the dialog offer the residents of that house. The
        // test of the opening house uses a dialog of its own because this one already names a
        // house.
        anWen->Werte.EmpfaengerGruppe = 1;
        anWen->ObjektNr = 1;
        editor = std::make_unique<TtxTvDlg>(*vorlagen);
        // The editor gets a plain pointer to the dialog and a reference to the templates. Both
        // stay owned by the fixture and have to outlive it.
        editor->AnWenDlg = anWen.get();
        // KOVARO_DOCS_OUT keeps the printed letters for looking at them.
        const QString behalten = qEnvironmentVariable("KOVARO_DOCS_OUT");
        // The printer passes into the editor's ownership. The plain pointer kept in `drucker` lets
        // tests steer it and read its jobs, and it is valid only as long as the editor keeps this
        // printer.
        auto d = std::make_unique<LaufDrucker>(behalten.isEmpty() ? printed.path() : behalten);
        drucker = d.get();
        editor->setDrucker(std::move(d));
        editor->show();
        // A new letter (showing starts one), named as a stored template would be.
        editor->bearbeitung().DocName = QStringLiteral("Mahnung");
        TxPart& body = editor->bearbeitung().Dokument.Body();
        // The greeting has ten characters before the line break, so position 10 is right after the
        // blank and still on the first line. The field goes there, and the tests read the greeting
        // with the name as the first line of a sheet.
        body.InsertText(0, QStringLiteral("Guten Tag \n"));
        const int feld = body.FieldInsert(10, QStringLiteral("«B-Name1»"));
        // The data number, not the visible text, ties the field to a column of the recipient
        // table. The text is what the field shows when no recipient's values are displayed.
        body.SetFieldData(feld, 4);
        // As a stored template opens: nothing to save yet.
        editor->bearbeitung().Modified = false;
    }

    void TearDown() override
    {
        // The editor goes first because it points to the dialog. The global path and the mail
        // sender follow, and the base class comes last, since the objects above still use what it
        // set up.
        editor.reset();
        anWen.reset();
        NachweisPfad = m_alterPfad;
        Vars->MailSender = m_alterSender;
        SmtpPasswords::resetSession();
        AppTest::TearDown();
    }

    /// The sink refusing `refuse`, with the manager's mail set up to send there.
    std::unique_ptr<SmtpSink> sink(const QStringList& refuse = {})
    {
        // The caller has to hold the returned sink until the run has ended, since it is the server
        // the mails go to. Addresses in `refuse` are turned down by the server, which gives a run
        // that fails in the middle.
        auto s = std::make_unique<SmtpSink>(SmtpSink::Options{SmtpSink::Mode::StartTls, {}, {}, refuse});
        EXPECT_TRUE(s->running());
        // With MailOutlook off the letters go by SMTP and not to a mail program. The port is read
        // from the running sink, so this comes after its start. Faxes take the same way and arrive
        // in the sink too.
        Vars->MailOutlook = false;
        Vars->MailServer = QStringLiteral("127.0.0.1");
        Vars->MailPort = s->port();
        Vars->MailLogin = false;
        return s;
    }

    /// Chooses every resident; with `format` (0 DOC, 2 PDF) the archive records, filed in "Post".
    static void waehlen(ModalDriver& driver, int format = -1)
    {
        // The driver answers modal windows in the order queued here, so this has to be called
        // before the action is triggered. With the default format of -1 the record box is switched
        // off and no archive dialog is expected. A window that failed to appear leaves its answer
        // behind, which the tests see in pending().
        driver.then<TAnWenDlg>([format](TAnWenDlg& a) {
            a.BIncAllBtn->click();
            a.CheckBoxNachweis->setChecked(format >= 0);
            a.OKBtnClick();
        });
        if (format >= 0)
            driver.then<TNachweisExpDlg>([format](TNachweisExpDlg& n) {
                // Index 1 is "Post", the one folder SetUp leaves; index 0 is an entry ahead of the
                // folders.
                n.OrdnerCombo->setCurrentIndex(1);
                n.FormatCombo->setCurrentIndex(format);
                // The subject is preset with the letter's name, and the tests find this same text
                // as BETREFF in the records.
                EXPECT_EQ(n.BetreffEdit->text(), QStringLiteral("Mahnung"));
                n.WeiterClick();
            });
    }

    /// The dialogs of a printed dunning run at `stufe` over everyone the dialog lists at that level,
    /// with fees; with `archiv` the letters are filed as PDF in "Post".
    static void mahnDialoge(ModalDriver& driver, int stufe, bool archiv)
    {
        // The queue follows the order of the run: recipients, then the archive dialog if wanted,
        // then the fees. Queueing an archive answer without the record box ticked would leave it
        // unused and break the pending() check.
        driver.then<TAnWenDlg>([stufe, archiv](TAnWenDlg& a) {
            (stufe == 1 ? a.Mahn1RButton : stufe == 2 ? a.Mahn2RButton : a.Mahn3RButton)->setChecked(true);
            // Comes after the level is chosen, because choosing a level loads the lists again.
            // Clicked earlier, the button would have moved the entries of another level.
            a.BIncAllBtn->click();
            a.CheckBoxNachweis->setChecked(archiv);
            a.OKBtnClick();
        });
        if (archiv)
            driver.then<TNachweisExpDlg>([](TNachweisExpDlg& n) {
                n.OrdnerCombo->setCurrentIndex(1);
                n.FormatCombo->setCurrentIndex(2);
                n.WeiterClick();
            });
        driver.then<TMahnGebStatusDlg>([](TMahnGebStatusDlg& d) {
            // With these two choices the run books the fee of its level for each letter. With
            // MahnGeb1 = 5 that is a posting of 5.00 on the resident's account, which the tests
            // read back from BUCHUNG.
            d.RadioButton2->setChecked(true);
            d.SollCheckBox->setChecked(true);
            d.OKBtnClick();
        });
    }

    // Files directly in the archive folder, sorted by name. Printed output goes to the other
    // temporary folder and is not counted here.
    QStringList dateien() const
    {
        return QDir(docs.path()).entryList(QDir::Files, QDir::Name);
    }
    // `spalten` is put into the statement as it is and may be any SQL expression. Tests join
    // several columns with '|' to compare a whole record as one string. Sorting by NR gives the
    // order of filing, which is also the order of the letters.
    QStringList nachweise(const QString& spalten) const
    {
        return queryColumn(mainConn(), QStringLiteral("SELECT %1 FROM NACHWEIS ORDER BY NR").arg(spalten));
    }
    QAction* act(const char* name) { return editor->action(QString::fromLatin1(name)); }

    QTemporaryDir docs;
    QTemporaryDir printed;
    std::unique_ptr<TDokumentVorlagen> vorlagen;
    std::unique_ptr<TAnWenDlg> anWen;
    std::unique_ptr<TtxTvDlg> editor;
    // Not owned. DruckTest gives the editor another printer and sets this to null, so its tests
    // must not use it.
    LaufDrucker* drucker = nullptr;
    QString m_alterPfad;
    std::function<bool(const QString&, const QString&, int, int, const QStringList&, const QStringList&)> m_alterSender;
};

TEST_F(SerienLaufTest, TheRecipientDialogOpensOnTheLettersHouseElseTheCurrentOne)
{
    // A letter started for a house in a fresh recipient dialog, as the main window starts one: the
    // serial print offers that house's residents; a letter that names no house offers the current
    // house's, not the first house's.
    const int vorher = Vars->AktObjekt;
    // Restores the current house even if a check ends the test early, since Vars outlives the
    // test.
    const auto zurueck = qScopeGuard([vorher] { Vars->AktObjekt = vorher; });
    Vars->AktObjekt = 2;
    // The current house is 2 in both passes. In the first the letter names house 2 itself, in the
    // second it passes 0 and the dialog has to fall back to the current house. Both passes must
    // end in the same list.
    for (const int onr : {2, 0}) {
        SCOPED_TRACE(onr);
        // A dialog without a house number, unlike the fixture's, which is set to house 1 and would
        // hide a wrong choice.
        TAnWenDlg frisch;
        frisch.Werte.EmpfaengerGruppe = 1;
        frisch.Werte.BerichtAusgabe = kBerichtDruck;
        TtxTvDlg brief(*vorlagen);
        brief.AnWenDlg = &frisch;
        QString haus;
        QStringList rechts;
        ModalDriver driver;
        driver.then<TOpenDocDlg>([](TOpenDocDlg& archiv) { archiv.NeuClick(); });
        // These answers nest. Triggering the serial print opens the recipient dialog while this
        // handler is still running, so the third answer is used inside the second. Only when that
        // dialog is rejected does trigger() return and the editor close.
        driver.then<TtxTvDlg>([](TtxTvDlg& editor) {
            editor.action(QStringLiteral("dxBarButtonSDDruckClick"))->trigger();
            editor.reject();
        });
        // House and list are copied while the dialog is open; afterwards `haus` and `rechts` are
        // all that is left to check.
        driver.then<TAnWenDlg>([&](TAnWenDlg& a) {
            haus = a.HausCBox->currentText();
            for (int i = 0; i < a.BDstList->count(); ++i)
                rechts << a.BDstList->item(i)->text();
            a.reject();
        });
        // Returns only after the windows have been closed, so the captured values are complete
        // here. The account numbers are those of the flat in house 2.
        brief.EditLetter(onr, 1, -1, -1, -1, 200100, 100100);
        EXPECT_EQ(driver.pending(), 0);
        // The house number is shown with three digits, so house 2 begins with "002 ". The first
        // house would show "001 ".
        EXPECT_TRUE(haus.startsWith(QStringLiteral("002 "))) << qPrintable(haus);
        EXPECT_EQ(rechts, QStringList{QStringLiteral("H002 B.001.00 Zweit")});
    }
}

TEST_F(SerienLaufTest, SerialPrintWithArchiveCopiesAndASecondRunInTheSameMinuteKeepsBoth)
{
    // The new letter is named and unmodified at this point, and serial printing is already on
    // offer without saving it first.
    ASSERT_TRUE(act("dxBarButtonSDDruckClick")->isEnabled());
    // Two identical runs right after each other. The time in the archive file names has four
    // digits and stops at the minute, so the second run usually wants the names the first one has
    // just used.
    for (int lauf = 1; lauf <= 2; ++lauf) {
        ModalDriver driver;
        waehlen(driver, 2);
        act("dxBarButtonSDDruckClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty());
    }
    // Each run is one job with every letter in order.
    ASSERT_EQ(drucker->jobs.size(), 2u);
    EXPECT_EQ(drucker->jobs[0].titel, QStringLiteral("Mahnung"));
    QStringList gruss;
    // The greeting stands on the first line of each sheet. Comparing the list as a whole checks
    // the merged names and the order of the letters together.
    for (const QString& sheet : drucker->sheets(0))
        gruss << sheet.section(u'\n', 0, 0).trimmed();
    EXPECT_EQ(gruss, (QStringList{QStringLiteral("Guten Tag Müller"), QStringLiteral("Guten Tag Berger"),
                                  QStringLiteral("Guten Tag Kraus")}));
    EXPECT_TRUE(messages->texts().isEmpty()) << qPrintable(messages->texts().join(u'\n'));

    const QStringList files = dateien();
    // Three letters in each of two runs. A second run that wrote over the first would leave three
    // files.
    ASSERT_EQ(files.size(), 6) << qPrintable(files.join(u'\n'));
    // The name joins the letter, the house in three digits and the account: house 1 and account
    // 100100 give "Mahnung_H001100100", then date and time. The "(2)" is optional in the pattern
    // because the minute may change between the two runs, and then nothing collides.
    const QRegularExpression name(QStringLiteral("^Mahnung_H0011\\d{5}_\\d\\d-\\d\\d-\\d\\d_\\d{4}( \\(2\\))?\\.PDF$"));
    for (const QString& f : files)
        EXPECT_TRUE(name.match(f).hasMatch()) << qPrintable(f);
    const QStringList zeilen = nachweise(QStringLiteral("OBJEKT || '|' || KNR || '|' || ARCHIV_TREE_NR || '|' || BETREFF"));
    ASSERT_EQ(zeilen.size(), 6);
    // The first three rows belong to the first run. 10001 is the number of the folder "Post", and
    // the subject is the one the archive dialog was preset with.
    EXPECT_EQ(zeilen.mid(0, 3), (QStringList{QStringLiteral("1|100100|10001|Mahnung"), QStringLiteral("1|100200|10001|Mahnung"),
                                             QStringLiteral("1|100300|10001|Mahnung")}));
    QStringList dokumente = nachweise(QStringLiteral("DOKUMENT"));
    dokumente.removeDuplicates();
    // Removing duplicates leaves six entries only if all six were different. The order is kept,
    // which the comparison below depends on.
    EXPECT_EQ(dokumente.size(), 6) << "every record points at its own file";
    for (const QString& d : dokumente)
        EXPECT_TRUE(QFileInfo::exists(d)) << qPrintable(d);
    // Each archive copy is exactly the letter its recipient got on paper, not a neighbour's.
    for (size_t job = 0; job < 2; ++job) {
        const QStringList sheets = drucker->sheets(job);
        ASSERT_EQ(sheets.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString kopie = pdfText(dokumente.value(int(job) * 3 + i));
            // Text taken from a PDF and text recorded from the printer differ in blanks and line
            // ends, so both are reduced to single blanks before they are compared.
            EXPECT_EQ(kopie.simplified(), sheets[i].simplified()) << job << " " << i;
        }
    }
    // The focus and the field names are as before the run.
    EXPECT_FALSE(editor->WerteAnzeigen());
    // The run moves the focused row from recipient to recipient; at the end it stands on the first
    // again, whose values the editor would show next.
    EXPECT_EQ(anWen->serienBrForm().focusedRow(), 0);
    // Showing each recipient's values left nothing to undo (a history of them grew with every letter).
    EXPECT_EQ(editor->bearbeitung().Dokument.Body().document().availableUndoSteps(), 0);
    // No undo steps would also be true if undo had been left switched off after the run. This line
    // rules that out.
    EXPECT_TRUE(editor->bearbeitung().Dokument.Body().document().isUndoRedoEnabled());
}

TEST_F(SerienLaufTest, PageRangeLimitsEveryLetterAndTheFirstFailureOrCancelEndsTheRun)
{
    // The letter has to run over one page for a page range to mean anything. characterCount()
    // includes the end mark of the last paragraph, so one less is the position at the very end of
    // the text. The 90 lines fill the first page and end on the second.
    TxPart& body = editor->bearbeitung().Dokument.Body();
    QString lang;
    for (int i = 1; i <= 90; ++i)
        lang += QStringLiteral("\nZeile %1").arg(i);
    body.InsertText(body.document().characterCount() - 1, lang);
    // The range applies to each letter on its own, not to the job as a whole. Page 2 to 2 of three
    // letters gives three sheets, where a range over the job would give one. It stays set for the
    // rest of this test.
    editor->PrintRangeSet = true;
    editor->PrintFrom = 2;
    editor->PrintTo = 2;
    {
        ModalDriver driver;
        waehlen(driver);
        act("dxBarButtonSDDruckClick")->trigger();
    }
    ASSERT_EQ(drucker->jobs.size(), 1u);
    // No box at the end: the status line says how many letters went to which printer.
    EXPECT_TRUE(messages->texts().isEmpty());
    const QString hinweis = editor->editor()->hinweis();
    // The time of day stands between the two parts, so only the beginning and the end of the line
    // can be compared.
    EXPECT_TRUE(hinweis.startsWith(QStringLiteral("Seriendruck ")) &&
                hinweis.endsWith(QStringLiteral(" Uhr: 3 Briefe an den Drucker \"Testdrucker\" übergeben")))
        << qPrintable(hinweis);
    // The long status text is checked at the smallest supported window size, where it has the
    // least room.
    editor->resize(kSmallScreenWidth, kSmallScreenHeight);
    EXPECT_TRUE(textsFit(editor.get(), QStringLiteral("seriendruck_statuszeile")));
    const QStringList sheets = drucker->sheets(0);
    ASSERT_EQ(sheets.size(), 3) << "page 2 of each letter";
    for (const QString& sheet : sheets) {
        // The last line proves that the sheet is the second page, and the missing greeting that
        // the first page was held back.
        EXPECT_TRUE(sheet.contains(QStringLiteral("Zeile 90"))) << qPrintable(sheet);
        EXPECT_FALSE(sheet.contains(QStringLiteral("Guten Tag")));
    }

    // The printer cannot start the job: no letter, no record, one box naming the printer.
    drucker->jobs.clear();
    // The cleared list makes the next job number 1 again, so the run fails before any letter.
    // Archive copies are asked for on purpose: only then do the empty archive and folder below say
    // something.
    drucker->kaputtAb = 1;
    {
        ModalDriver driver;
        waehlen(driver, 2);
        act("dxBarButtonSDDruckClick")->trigger();
    }
    EXPECT_TRUE(nachweise(QStringLiteral("KNR")).isEmpty());
    EXPECT_TRUE(dateien().isEmpty());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Fehler beim Drucken von Mahnung\n\nDer Drucker \"Testdrucker\" kann den "
                                                            "Auftrag nicht beginnen.")});
    // The line of the successful run before this one must be gone, or it would look as if three
    // letters had been printed.
    EXPECT_EQ(editor->editor()->hinweis(), QString()) << "nothing went to the printer";

    // Cancel during the first letter: the run ends after it, without a message.
    drucker->jobs.clear();
    // The breakdown has to be switched off, since the next job is number 1 once more and would
    // fail instead of being cancelled.
    drucker->kaputtAb = 0;
    drucker->abbruchBei = 1;
    messages->clear();
    {
        ModalDriver driver;
        waehlen(driver);
        act("dxBarButtonSDDruckClick")->trigger();
    }
    ASSERT_EQ(drucker->jobs.size(), 1u);
    // The click comes as the job begins, the letter in work is finished and the next is not
    // started. One sheet and not two, because the range still limits each letter to page 2.
    EXPECT_EQ(drucker->sheets(0).size(), 1);
    EXPECT_TRUE(messages->texts().isEmpty());
    // A run that was cut short names both numbers, while a complete one gives a single number.
    EXPECT_TRUE(editor->editor()->hinweis().endsWith(QStringLiteral(" Uhr: 1 von 3 Briefen an den Drucker \"Testdrucker\" übergeben")))
        << qPrintable(editor->editor()->hinweis());
    // The progress window has to be gone after a cancel too; aktuell() would otherwise hand the
    // next run an old window.
    EXPECT_EQ(TSerienbrSplashForm::aktuell(), nullptr);
}

TEST_F(SerienLaufTest, WordCopiesWithoutTheConverterAreRefusedBeforeTheFirstLetter)
{
    // An empty program path makes the converter look as if it were not installed, on a machine
    // that has it as well.
    OfficeConverter::SetProgramLocator([] { return QString(); });
    ModalDriver driver;
    // Format 0 is DOC, which needs the converter. The PDF copies of the other tests do not go this
    // way.
    waehlen(driver, 0);
    act("dxBarButtonSDDruckClick")->trigger();
    // The override is taken away right after the run and before the checks, since an ASSERT that
    // fails leaves the test at once and would carry it into later tests.
    OfficeConverter::SetProgramLocator({});
    // No job, no record and one message: the converter is looked for before the printer is opened,
    // so no recipient ends up with a letter that lacks its archive copy.
    EXPECT_TRUE(drucker->jobs.empty());
    EXPECT_TRUE(nachweise(QStringLiteral("NR")).isEmpty());
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts()[0], OfficeConverter::MissingMessage(QStringLiteral("DOC")));
}

TEST_F(SerienLaufTest, MailRunAttachesEachLetterKeepsTheArchiveFolderAndFilesDocCopiesInOneConverterStart)
{
    ASSERT_TRUE(OfficeConverter::Available()) << "LibreOffice is missing: scripts/setup.sh installs it";
    auto smtp = sink();
    // This name differs only in case from the attachment "Mahnung.pdf". If the run wrote its
    // attachments into the archive folder, it could overwrite or delete this file on a file system
    // that ignores case. The content is compared after the run.
    QFile vorhanden(docs.filePath(QStringLiteral("mahnung.pdf")));
    ASSERT_TRUE(vorhanden.open(QIODevice::WriteOnly));
    vorhanden.write("%PDF-1.4 abgelegt");
    vorhanden.close();

    ModalDriver driver;
    // No archive here: a mail run chooses its folder in the mail dialog below, not in the dialog
    // used for printing.
    waehlen(driver);
    QString anhang;
    driver.then<TEMailDatenDlg>([&anhang](TEMailDatenDlg& d) {
        // The path is kept for a check after the run, when the file must have been removed.
        anhang = d.Anhaenge.value(0);
        EXPECT_TRUE(QFileInfo::exists(anhang)) << "the composition shows the first letter";
        d.CBoxBetreff->setCurrentText(QStringLiteral("Mahnung"));
        // A field with data 0 reads column 0 of the recipient's row.
        TxPart& text = d.Text().Body();
        // "Hallo " has six characters, so the field lands right behind it. Its text "x" is
        // replaced by the recipient's value in the mail, which shows that the mail text is merged
        // as the letter is.
        text.InsertText(0, QStringLiteral("Hallo "));
        const int feld = text.FieldInsert(6, QStringLiteral("x"));
        text.SetFieldData(feld, 0);
        d.cxCheckBoxNachweis->setChecked(true);
        d.cxComboBoxArchiv->setCurrentIndex(1);
        d.OKBtnClick();
    });
    // The counter belongs to the whole program and may already be above zero, so the test compares
    // with the value from before the run.
    const int starts = OfficeConverter::Starts();
    act("dxBarButtonSDEMailClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(messages->texts().isEmpty()) << qPrintable(messages->texts().join(u'\n'));

    const QList<QJsonObject> got = smtp->received();
    ASSERT_EQ(got.size(), 3);
    // The mails arrive in the order of the recipients, so the second one is Berger's.
    EXPECT_EQ(got[1][QStringLiteral("to")].toArray().toVariantList(), QVariantList{QStringLiteral("berger@example.org")});
    const QJsonObject m = got[0][QStringLiteral("message")].toObject();
    // The expected text is read from the recipient table and not written out here, so the check
    // holds whatever the first column contains.
    const QString spalte0 = anWen->serienBrForm().text(0, 0);
    EXPECT_TRUE(m[QStringLiteral("body")].toString().startsWith(QStringLiteral("Hallo ") + spalte0))
        << qPrintable(m[QStringLiteral("body")].toString());
    const QJsonArray anhaenge = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anhaenge.size(), 1);
    EXPECT_TRUE(QJsonDocument(anhaenge).toJson().contains("Mahnung.pdf")) << QJsonDocument(anhaenge).toJson().left(400).constData();
    EXPECT_FALSE(QFileInfo::exists(anhang)) << "the transient PDF goes after each mail";

    // Three letters but one start: the copies are collected and converted together, since starting
    // the office program once for each letter would make a long run slow.
    EXPECT_EQ(OfficeConverter::Starts(), starts + 1);
    QFile pdf(docs.filePath(QStringLiteral("mahnung.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The file already in the folder kept its content byte for byte.
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF-1.4 abgelegt"));
    const QStringList files = dateien();
    // The three new copies and the file that was there before. The PDF attachments left nothing
    // behind.
    ASSERT_EQ(files.size(), 4) << qPrintable(files.join(u'\n'));
    EXPECT_EQ(files.filter(QStringLiteral(".doc")).size(), 3);
    EXPECT_EQ(nachweise(QStringLiteral("KNR || '|' || BETREFF")),
              (QStringList{QStringLiteral("100100|Mahnung"), QStringLiteral("100200|Mahnung"), QStringLiteral("100300|Mahnung")}));
    for (const QString& d : nachweise(QStringLiteral("DOKUMENT")))
        EXPECT_TRUE(d.endsWith(QStringLiteral(".doc")) && QFileInfo(d).size() > 0) << qPrintable(d);
}

TEST_F(SerienLaufTest, FaxRunEndsWithItsSuccessBoxAndNoFaxServerRefusesAtOnce)
{
    // A fax is a mail to the fax server, so the mail sink receives it.
    auto smtp = sink();
    ModalDriver driver;
    waehlen(driver);
    driver.then<TFaxDatenDlg>([](TFaxDatenDlg& d) { d.OKBtnClick(); });
    act("dxBarButtonSDFaxClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    // One message for each recipient, as in a mail run.
    EXPECT_EQ(smtp->received().size(), 3);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Dokument erfolgreich an folgende Empfänger gefaxt:")));
    // The box mentions the manager's own address as well as the recipients.
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("verwaltung@example.org")));

    // A new editor without a fax server says so before any dialog.
    messages->clear();
    Vars->FaxMoeglich = false;
    TtxTvDlg ohne(*vorlagen);
    ohne.AnWenDlg = anWen.get();
    // A driver with no answers queued: any window that opened would be reported as unexpected.
    ModalDriver keiner;
    ohne.action(QStringLiteral("dxBarButtonSDFaxClick"))->trigger();
    EXPECT_TRUE(keiner.unexpected().isEmpty());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral(
                                     "Faxen nicht möglich. In den Verwalter-Stammdaten wurde noch kein Fax-Server konfiguriert.")});
}

// A run that stops at a recipient names him and how many were sent before him; the hint that
// blames the mail account follows only what the server answered.
TEST_F(SerienLaufTest, AFailedMailOrFaxNamesItsRecipientAndBlamesTheServerOnlyForItsAnswer)
{
    // Each case lets Müller's letter out and stops at Berger, the second of three. The reason is
    // either data missing from his row or the server's refusal. `fall` only labels the output of a
    // failed check.
    const struct
    {
        const char* fall;
        bool fax;
        const char* aenderung; // what Berger's row lacks (his address, his consent), or nothing
        // The address the sink turns down, or an empty text if it accepts all of them.
        const char* abgelehnt;
        // The whole second message, or just its beginning when the server refuses, because the
        // server's own answer follows there.
        const char* box;
        const char* dokument = "Mahnung"; // empty: a letter not saved yet
    } faelle[] = {
        {"mail without address, of a letter not saved yet", false, "BEMAIL = NULL", "",
         "Die E-Mail an \"H001 B.002.00 Berger (ohne E-Mail-Adresse)\" wurde nicht gesendet.\n"
         "Gesendet wurde an 1 von 3 Empfängern.\n\nFür diesen Empfänger ist keine E-Mail-Adresse angegeben.",
         ""},
        {"fax without number", true, "BFAX = NULL", "",
         "Das Fax an \"H001 B.002.00 Berger (ohne Fax-Nummer)\" wurde nicht gesendet.\n"
         "Gesendet wurde an 1 von 3 Empfängern.\n\nFür diesen Empfänger ist keine Fax-Nummer angegeben."},
        {"mail the server refuses", false, nullptr, "berger@example.org",
         "Die E-Mail an \"H001 B.002.00 Berger <berger@example.org>\" wurde nicht gesendet.\n"
         "Gesendet wurde an 1 von 3 Empfängern.\n\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        messages->clear();
        if (f.aenderung)
            execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET %1 WHERE ONR = 1 AND KNR = 100200").arg(QString::fromUtf8(f.aenderung)));
        // An empty name stands for a letter that was never saved. The first message then calls it
        // "<unbenannt>".
        editor->bearbeitung().DocName = QString::fromUtf8(f.dokument);
        // Runs at the end of each pass, also when an ASSERT leaves the test, so the next case and
        // later tests find Berger's row and the letter's name complete. The consent is written
        // back too, for a case that takes it away.
        const auto zurueck = qScopeGuard([this] {
            execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BEMAIL = 'berger@example.org', BFAX = '089 100200', "
                                               "EMAIL_JA = 'J' WHERE ONR = 1 AND KNR = 100200"));
            editor->bearbeitung().DocName = QStringLiteral("Mahnung");
        });
        const QString abgelehnt = QString::fromUtf8(f.abgelehnt);
        // Without an address the list is empty. A list holding one empty text would be a different
        // setting for the sink.
        auto smtp = sink(abgelehnt.isEmpty() ? QStringList{} : QStringList{abgelehnt});
        ModalDriver driver;
        waehlen(driver);
        if (f.fax)
            driver.then<TFaxDatenDlg>([](TFaxDatenDlg& d) { d.OKBtnClick(); });
        else
            driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
                d.CBoxBetreff->setCurrentText(QStringLiteral("Mahnung"));
                d.OKBtnClick();
            });
        act(f.fax ? "dxBarButtonSDFaxClick" : "dxBarButtonSDEMailClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
        // One mail and not two: the run stops at the recipient that failed and does not go on to
        // the third.
        EXPECT_EQ(smtp->received().size(), 1) << "Müller's went out, the run stopped at Berger";
        // Two boxes: the first names the letter, the second the recipient, the count sent and the
        // reason.
        ASSERT_EQ(messages->texts().size(), 2) << qPrintable(messages->texts().join(u'\n'));
        EXPECT_EQ(messages->texts()[0], QStringLiteral("Fehler beim Senden von ") +
                                            (*f.dokument ? QString::fromUtf8(f.dokument) : QStringLiteral("<unbenannt>")));
        const QString box = messages->texts()[1];
        const QString hinweis = QStringLiteral("E-Mail oder E-Mail-Fax versenden wurde von Ihrem E-Mail-Server verweigert.");
        if (abgelehnt.isEmpty()) {
            // Compared in full, so the hint about the mail server cannot be attached unnoticed
            // when only an address is missing.
            EXPECT_EQ(box.toStdString(), std::string(f.box));
        } else {
            EXPECT_TRUE(box.startsWith(QString::fromUtf8(f.box))) << qPrintable(box);
            // The server's answer contains the refused address, and the hint stands at the very
            // end.
            EXPECT_TRUE(box.contains(abgelehnt) && box.endsWith(hinweis)) << qPrintable(box);
        }
        EXPECT_TRUE(Vars->SmtpStatusListe.isEmpty()) << "the run's status list ends with it";
    }
}

TEST_F(SerienLaufTest, DunningRunBooksFeesAndRaisesTheLevelAfterYes)
{
    Vars->MahnGeb1 = 5;
    Vars->MahnenAb = 0;
    anWen->MahnModus = true;
    anWen->Mahnstufe = 1;
    editor->MahnUmlageBew = false;
    // The payment overview printed with each letter needs its layout in the report database before
    // the run asks for it.
    ASSERT_TRUE(GelieferteLayoutsAblegen(Main_DM->IBDatabaseBerichte, QStringLiteral("TKZUeberDlg")));
    // The payment overview reads through the reports' data module, which this suite's program lacks.
    TU1_DM u1(dm());
    // The global pointer refers to a local object. The guard is declared after that object and so
    // runs before it is destroyed, also when a check ends the test early.
    U1_DM = &u1;
    const auto ohneU1 = qScopeGuard([] { U1_DM = nullptr; });
    // Counts the overviews in place of printing them, so their number can be compared with the
    // number of letters.
    ZaehlDrucker uebersichten;
    editor->zahlungsuebersichtDlg().setPrintTarget(&uebersichten);
    ModalDriver driver;
    driver.then<TAnWenDlg>([](TAnWenDlg& a) {
        a.Mahn1RButton->setChecked(true);
        // This box is what the other dunning runs leave out. It brings up the overview's print
        // dialog, answered third, and one overview for each letter.
        a.KauszugCheckBox->setChecked(true);
        a.MahnTageCBox->setCurrentIndex(1);
        a.BIncAllBtn->click();
        a.OKBtnClick();
    });
    driver.then<TMahnGebStatusDlg>([](TMahnGebStatusDlg& d) {
        EXPECT_TRUE(d.FestbCheckBox->isHidden()) << "no fixed amount for residents";
        d.RadioButton2->setChecked(true);
        d.SollCheckBox->setChecked(true);
        d.OKBtnClick();
    });
    driver.then<TQRDPrWasDlg>([](TQRDPrWasDlg& d) {
        // The overview's dialog is shared with ordinary reporting. For the dunning run it has
        // another title and no preview; after the run the usual title must be back.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zahlungsübersicht zum Mahnbrief"));
        EXPECT_FALSE(d.BitBtnVorschau->isEnabled());
        d.DruckenClick();
    });
    // Queued before the trigger because the question appears while the run is still inside it. Yes
    // raises the level.
    messages->answer(mrYes);
    act("dxBarButtonSDDruckClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(drucker->jobs.size(), 1u);
    EXPECT_EQ(drucker->sheets(0).size(), 3);
    EXPECT_EQ(uebersichten.gedruckt, 3) << "one payment overview per letter";
    EXPECT_EQ(editor->zahlungsuebersichtDlg().windowTitle(), QStringLiteral("Bericht auswählen"));
    // One posting for each letter, with the fee from MahnGeb1 written with two decimals and the
    // resident's full name in the text. Sorted by account, the rows stand in the order of the
    // letters.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KSOLL || ' ' || BETRAG || ' ' || TEXT FROM BUCHUNG WHERE SPLITNR IS NULL AND "
                                                     "TEXT STARTING WITH 'Mahngebühr' ORDER BY KSOLL")),
              (QStringList{QStringLiteral("100100 5.00 Mahngebühr Max Müller"), QStringLiteral("100200 5.00 Mahngebühr Bea Berger"),
                           QStringLiteral("100300 5.00 Mahngebühr Kai Kraus")}));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Für die ausgedruckten Mahnbriefe der Mahnstufe 1")));
    // From level 1 to 2, with today's date. The three rows are alike, so the expected list is one
    // text repeated three times.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KMAHNSTUFE || '|' || MAHNDATUM FROM KONTEN WHERE ONR = 1 AND KNR IN "
                                                     "(100100, 100200, 100300) ORDER BY KNR")),
              QStringList(3, QStringLiteral("2|") + QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_TRUE(anWen->Ausgewaehlt().isEmpty()) << "Yes empties the chosen list";
}

TEST_F(SerienLaufTest, DunningRunRefusesAHouseWithoutFeeAccountAndLevelThreeOffersNoRaise)
{
    Vars->MahnenAb = 0;
    anWen->MahnModus = true;
    anWen->Mahnstufe = 1;
    // House 2 was inserted without BKTOMAHN, so there is no account on which a fee could be
    // booked.
    anWen->ObjektNr = 2;
    {
        ModalDriver driver;
        driver.then<TAnWenDlg>([](TAnWenDlg& a) {
            a.BIncAllBtn->click();
            a.OKBtnClick();
        });
        driver.then<TMahnGebStatusDlg>([](TMahnGebStatusDlg& d) {
            d.RadioButton2->setChecked(true);
            d.OKBtnClick();
        });
        act("dxBarButtonSDDruckClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
    }
    // The refusal comes after the fee dialog, the first point at which fees are known to be
    // wanted, but before the printer is opened.
    EXPECT_TRUE(drucker->jobs.empty());
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("dem Objekt 2 ein Konto für Mahngebühren")));

    // Level 3: no question, the dunning date still written.
    messages->clear();
    // (choosing the level reloads the lists of that level)
    anWen->Mahn3RButton->setChecked(true);
    // The list is filled by hand with a row in the form the dialog writes itself. This comes after
    // the level is chosen, since the reload would replace it.
    anWen->BDstList->clear();
    anWen->BDstList->addItem(QStringLiteral("H001 B.001.00 Müller"));
    // Called directly, without a run before it, to test just the step that follows the last
    // letter.
    anWen->UpdateMahnstufe();
    EXPECT_TRUE(messages->texts().isEmpty());
    // The account stays at level 1, where SetUp left it: this step writes the date but at level 3
    // raises nothing.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KMAHNSTUFE || '|' || MAHNDATUM FROM KONTEN WHERE ONR = 1 AND KNR = 100100")),
              QStringList{QStringLiteral("1|") + QDate::currentDate().toString(Qt::ISODate)});
    // The list is kept. It is emptied after Yes at a lower level, but here no question was asked.
    EXPECT_EQ(anWen->Ausgewaehlt().size(), 1);
}

/// The mail program reads each attachment only after the run ended, as a composition window left
/// open does: every mail still carries its own recipient's letter.
TEST_F(SerienLaufTest, MailProgramThatReadsLateGetsEachRecipientsOwnLetter)
{
    // Switches from SMTP to handing each letter to a mail program. The check for such a program is
    // replaced too, so the test runs on machines that have none.
    Vars->MailOutlook = true;
    const std::function<bool()> vorherClient = Vars->MailClientVorhanden;
    Vars->MailClientVorhanden = [] { return true; };
    const auto zurueck = qScopeGuard([&] {
        Vars->MailOutlook = false;
        Vars->MailClientVorhanden = vorherClient;
    });
    QList<QStringList> gestartet;
    // The second service starts the program. This one notes the arguments and reports success, so
    // nothing reads the attachments while the run is going on.
    installMailVersand(*Vars, MailVersandDienste{{}, [&gestartet](const QString&, const QStringList& args) {
                                                     gestartet << args;
                                                     return true;
                                                 }});
    ModalDriver driver;
    waehlen(driver);
    driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
        d.CBoxBetreff->setCurrentText(QStringLiteral("Mahnung"));
        d.OKBtnClick();
    });
    act("dxBarButtonSDEMailClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(messages->texts().isEmpty()) << qPrintable(messages->texts().join(u'\n'));

    ASSERT_EQ(gestartet.size(), 3);
    QStringList anhaenge;
    const QStringList namen{QStringLiteral("Müller"), QStringLiteral("Berger"), QStringLiteral("Kraus")};
    for (int i = 0; i < 3; ++i) {
        // The path is the argument right after "--attach", and the recipient's address comes last.
        // value() gives an empty text if nothing follows, so the checks below fail and the test
        // does not crash.
        const int at = int(gestartet[i].indexOf(QStringLiteral("--attach")));
        ASSERT_GE(at, 0) << qPrintable(gestartet[i].join(u' '));
        const QString anhang = gestartet[i].value(at + 1);
        anhaenge << anhang;
        EXPECT_TRUE(gestartet[i].last().startsWith(QStringLiteral("mailto:")));
        // All three files have the same name, which the recipient gets to see. They can be
        // different files only if each lies in a folder of its own, and the duplicate check at the
        // end proves that.
        EXPECT_EQ(QFileInfo(anhang).fileName(), QStringLiteral("Mahnung.pdf"));
        // Read here, after the whole run. A single file written again for each recipient would now
        // hold Kraus's letter three times.
        EXPECT_TRUE(pdfText(anhang).contains(QStringLiteral("Guten Tag ") + namen[i]))
            << i << " " << qPrintable(anhang) << ": " << qPrintable(pdfText(anhang));
        EXPECT_FALSE(QFileInfo(anhang).absolutePath().startsWith(docs.path())) << "never in the documents folder";
    }
    anhaenge.removeDuplicates();
    EXPECT_EQ(anhaenge.size(), 3) << "no file serves two recipients";
}

/// Dunning letters as e-mails through a stand-in sender, so that the run can be cancelled or fail
/// at a chosen recipient; a fourth resident joins the three of the suite.
class MahnLaufTest : public SerienLaufTest
{
protected:
    void SetUp() override
    {
        // The base class comes first: it builds the houses, the editor and a mail sender, which is
        // replaced further down.
        SerienLaufTest::SetUp();
        execSql(mainConn(), QStringLiteral("DELETE FROM BUCHUNG WHERE TEXT STARTING WITH 'Mahngebühr'"));
        // The flat comes before the two updates, which need the resident's row and account to be
        // there.
        execSql(mainConn(), QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 4, 100400, 200400, 'UG')"));
        execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BVNAME = 'Ida', BNAME = 'Idler', BEMAIL = 'ida@idler.de', "
                                           "EMAIL_JA = 'J' WHERE ONR = 1 AND KNR = 100400"));
        execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KBEZ = 'Idler', KMAHNSTUFE = 1 WHERE ONR = 1 AND KNR = 100400"));
        Vars->MahnGeb1 = 5;
        Vars->MahnenAb = 0;
        anWen->MahnModus = true;
        anWen->Mahnstufe = 1;
        editor->MahnUmlageBew = false;
        // Takes the place of real sending for this test; the base class restores the earlier
        // sender while the fixture still exists. `index` is the position in the run and starts at
        // 1, not an account number.
        Vars->MailSender = [this](const QString&, const QString&, int, int index, const QStringList& anhaenge,
                                  const QStringList& an) {
            // Noted before the outcome is decided, so a letter that fails is in the list as well:
            // a failure at 3 gives 1, 2, 3.
            gesendet << index;
            // Whom each letter greets, beside the address it goes to.
            static const QRegularExpression gruss(QStringLiteral("Guten Tag (\\S+)"));
            // The PDF is read during the sending, since the file may be gone afterwards. The entry
            // joins the address and the first word after the greeting, so a letter sent to the
            // wrong resident shows at once.
            if (briefeMerken)
                briefe << an.join(u',') + u' ' + gruss.match(pdfText(anhaenge.value(0))).captured(1);
            // The click comes while this letter is being sent. It still counts as sent, and the
            // run stops before the next.
            if (index == abbruchBei)
                if (TSerienbrSplashForm* f = TSerienbrSplashForm::aktuell())
                    f->cxButtonAbbruch->click();
            if (beimSenden)
                beimSenden(index);
            // False reports a failure to the run. With `fehlerBei` at 0 all letters succeed, since
            // no position is 0.
            return index != fehlerBei;
        };
    }
    void TearDown() override
    {
        // Takes away the postings, the fourth flat and the rows belonging to it. Without this,
        // tests of the other classes would find four residents where they expect three.
        for (const char* sql : {"DELETE FROM BUCHUNG WHERE TEXT STARTING WITH 'Mahngebühr'", "DELETE FROM WOHNUNG WHERE ONR = 1 AND ENR = 4",
                                "DELETE FROM BEWOHNER WHERE ONR = 1 AND KNR = 100400", "DELETE FROM KONTEN WHERE ONR = 1 AND KNR IN (100400, 200400)"})
            execSql(mainConn(), QString::fromUtf8(sql));
        // The run committed the fourth resident with its fees: the next test starts without them.
        mainConn().commit();
        SerienLaufTest::TearDown();
    }

    /// One run at level 1 over everyone the dialog lists at that level, with fees, answering `raise`.
    void lauf(int raise = mrYes)
    {
        // Emptied so that a second run in one test shows its own positions. `briefe` is not
        // emptied, so a test turns it on just for the run it wants to look at.
        gesendet.clear();
        ModalDriver driver;
        driver.then<TAnWenDlg>([](TAnWenDlg& a) {
            a.Mahn1RButton->setChecked(true);
            a.BIncAllBtn->click();
            a.OKBtnClick();
        });
        driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
            d.CBoxBetreff->setCurrentText(QStringLiteral("Mahnung"));
            d.OKBtnClick();
        });
        driver.then<TMahnGebStatusDlg>([](TMahnGebStatusDlg& d) {
            d.RadioButton2->setChecked(true);
            d.SollCheckBox->setChecked(true);
            d.OKBtnClick();
        });
        // A failed run says so in two boxes before it offers to raise the level.
        if (fehlerBei != 0)
            for (int box = 0; box < 2; ++box)
                messages->answer(mrOk);
        // The answers are used up in the order of the boxes, so the answer about the level has to
        // stand behind the two for the failure messages: with `fehlerBei` = 3 the queue is OK, OK,
        // then `raise`.
        messages->answer(raise);
        act("dxBarButtonSDEMailClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
        ASSERT_FALSE(messages->texts().isEmpty());
        // The question about the level has to be the last box of the run, also after a failure or
        // a cancel, because the letters already sent still count.
        EXPECT_TRUE(messages->texts().last().startsWith(QStringLiteral("Für die ausgedruckten Mahnbriefe der Mahnstufe 1")))
            << qPrintable(messages->texts().join(u'\n'));
    }
    /// One printed run at `stufe` over everyone the dialog lists at that level, with fees, answering
    /// `raise`; with `archiv` the letters are filed as PDF in "Post".
    void druckLauf(int stufe, int raise, bool archiv)
    {
        ModalDriver driver;
        mahnDialoge(driver, stufe, archiv);
        // A run at level 3 does not ask. An answer queued for it would stay behind and be given to
        // some later box.
        if (stufe < 3)
            messages->answer(raise);
        act("dxBarButtonSDDruckClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    }
    /// Account, fee count, level and whether the dunning date is today, per resident.
    QStringList stand() const { return stand(mainConn()); }
    // Takes the connection as an argument so that a test can read through a second one, which sees
    // only what has been committed.
    static QStringList stand(db::Connection& conn)
    {
        // A row reads "100100|1|2|heute": one fee booked on the account, level 2, dunned today. An
        // account the run did not reach stays at "100300|0|1|kein". A missing date also gives
        // 'kein', since a comparison with NULL is not true.
        return queryColumn(conn,
                           QStringLiteral("SELECT K.KNR || '|' || (SELECT COUNT(*) FROM BUCHUNG B WHERE B.KSOLL = K.KNR AND B.SPLITNR IS NULL "
                                          "AND B.TEXT STARTING WITH 'Mahngebühr') || '|' || K.KMAHNSTUFE || '|' || "
                                          "IIF(K.MAHNDATUM = CURRENT_DATE, 'heute', 'kein') FROM KONTEN K WHERE K.ONR = 1 AND "
                                          "K.KNR IN (100100, 100200, 100300, 100400) ORDER BY K.KNR"));
    }

    QList<int> gesendet;
    // A position in the run counted from 1, as for `fehlerBei`; 0 switches it off.
    int abbruchBei = 0;
    int fehlerBei = 0;
    // Off by default, since reading the text of each PDF is of use only to the tests that look at
    // `briefe`.
    bool briefeMerken = false;
    QStringList briefe;
    /// Called as each letter is sent, with its position.
    std::function<void(int index)> beimSenden;
};

TEST_F(MahnLaufTest, CancelAfterTheSecondOfFourChargesAndDatesOnlyTheFirstTwo)
{
    abbruchBei = 2;
    lauf();
    // The second letter was already on its way when the run was cancelled, so two were sent.
    EXPECT_EQ(gesendet, (QList<int>{1, 2}));
    // The first two have fee, raised level and date. The last two are as before, so a later run at
    // level 1 offers them again.
    EXPECT_EQ(stand(), (QStringList{QStringLiteral("100100|1|2|heute"), QStringLiteral("100200|1|2|heute"),
                                    QStringLiteral("100300|0|1|kein"), QStringLiteral("100400|0|1|kein")}));
}

TEST_F(MahnLaufTest, WithArchiveRecordsFeesLevelsAndDatesAreCommittedWhenTheRunEnds)
{
    druckLauf(1, mrYes, true);
    ASSERT_EQ(drucker->jobs.size(), 1u);
    EXPECT_EQ(nachweise(QStringLiteral("KNR")).size(), 4) << "one archive record per letter";
    // Another workstation (or the program after a power cut) sees what the letters say.
    auto andere = database().connectAgain();
    // Read through a second connection: what the run had only written but not committed would be
    // missing here. The four rows must match what the printed letters say.
    EXPECT_EQ(stand(*andere), (QStringList{QStringLiteral("100100|1|2|heute"), QStringLiteral("100200|1|2|heute"),
                                           QStringLiteral("100300|1|2|heute"), QStringLiteral("100400|1|2|heute")}));
    EXPECT_EQ(queryInt(*andere, QStringLiteral("SELECT COUNT(*) FROM NACHWEIS")), 4);
    // An open unit would hold back the commits of the work that follows on this connection.
    EXPECT_FALSE(db::UnitOfWork::offen(mainConn())) << "no unit of the run is left open";
}

TEST_F(MahnLaufTest, RunsOfLevelsOneAndTwoOnOneDayChargeBothFeesAndReachLevelThree)
{
    // The second level has a fee of its own, so the two postings can be told apart by their
    // amount.
    Vars->MahnGeb2 = 7.5;
    druckLauf(1, mrYes, false);
    // The same afternoon, on the same PC: the letters of level 2 to the same residents.
    messages->clear();
    // The same accounts already carry today's date and a claim from the first run. They must not
    // be taken for accounts that another workstation is dunning at the moment.
    druckLauf(2, mrYes, false);
    ASSERT_EQ(drucker->jobs.size(), 2u);
    EXPECT_EQ(drucker->sheets(1).size(), 4);
    EXPECT_EQ(messages->texts().size(), 1) << "only the question to raise the level: " << qPrintable(messages->texts().join(u'\n'));
    for (const QString& text : messages->texts())
        EXPECT_FALSE(text.contains(QStringLiteral("anderen Arbeitsplatz"))) << qPrintable(text);
    auto andere = database().connectAgain();
    // Two fees and level 3: one step from each run.
    EXPECT_EQ(stand(*andere), (QStringList{QStringLiteral("100100|2|3|heute"), QStringLiteral("100200|2|3|heute"),
                                           QStringLiteral("100300|2|3|heute"), QStringLiteral("100400|2|3|heute")}));
    // Sorted by posting number, so the fee of level 1 stands before that of level 2. The house is
    // part of the condition because account 100100 exists in both houses.
    EXPECT_EQ(queryColumn(*andere, QStringLiteral("SELECT BETRAG FROM BUCHUNG WHERE KSOLL = 100100 AND ONRSOLL = 1 AND SPLITNR IS NULL "
                                                  "AND TEXT STARTING WITH 'Mahngebühr' ORDER BY BNR")),
              (QStringList{QStringLiteral("5.00"), QStringLiteral("7.50")}));
}

TEST_F(MahnLaufTest, FailureAtTheThirdOfFourThenASecondRunChargesEveryoneOnce)
{
    fehlerBei = 3;
    lauf();
    EXPECT_EQ(gesendet, (QList<int>{1, 2, 3}));
    // The third letter failed, so its account is neither charged nor dated, and the fourth was not
    // tried.
    EXPECT_EQ(stand(), (QStringList{QStringLiteral("100100|1|2|heute"), QStringLiteral("100200|1|2|heute"),
                                    QStringLiteral("100300|0|1|kein"), QStringLiteral("100400|0|1|kein")}));
    // The second run lists those still at level 1: the raised letters left the chosen list, and
    // each of the two left gets his own letter.
    fehlerBei = 0;
    // Switched on for the second run alone, so the list holds just the two letters that were left.
    briefeMerken = true;
    messages->clear();
    lauf();
    // The positions start again at 1: here they stand for Kraus and Idler, the third and fourth of
    // the run before.
    EXPECT_EQ(gesendet, (QList<int>{1, 2}));
    EXPECT_EQ(briefe.join(u'\n').toStdString(), "k@kraus.de Kraus\nida@idler.de Idler");
    EXPECT_EQ(stand(), (QStringList{QStringLiteral("100100|1|2|heute"), QStringLiteral("100200|1|2|heute"),
                                    QStringLiteral("100300|1|2|heute"), QStringLiteral("100400|1|2|heute")}));
}

// Another workstation's run holds Berger's account as this run starts, and is released while this
// run sends its letters; it then raises Berger's level and reaches for Müller's account. Each
// account's letter goes out once, from the run that claimed it, and the fee once; the dialog lists
// afterwards the accounts as they are now.
TEST_F(MahnLaufTest, AnAccountAnotherRunHoldsGetsNoLetterHereAndTheListIsReadAgain)
{
    // House, account and flat, as in the rows SetUp inserted: account 100200 belongs to flat 2 of
    // house 1.
    const EmpfaengerKonto berger{1, 100200, 2}, mueller{1, 100100, 1};
    mainConn().commitRetaining(); // the suite's residents, as the other workstation sees them
    auto dort = database().connectAgain();
    // The other workstation reads both accounts before either run changes them. Its later attempt
    // on Müller compares with this reading, which is out of date by then.
    const MahnStaende gelistet = MahnStaendeLesen(*dort, {berger, mueller});
    // The claim is taken but not committed, so Berger's account stays held by the other connection
    // when this run begins.
    ASSERT_EQ(MahnKontoBeanspruchen(*dort, berger, gelistet.value({1, 100200}), QDate::currentDate()), MahnAnspruch::Beansprucht);
    // Starts with the opposite of the expected result, so the test fails if the hook was not
    // reached.
    MahnAnspruch muellerDort = MahnAnspruch::Beansprucht;
    // Acts just once, while the first letter, Müller's, is being sent. At that moment the other
    // run finishes with Berger and tries for Müller.
    beimSenden = [&](int index) {
        if (index != 1)
            return;
        execSql(*dort, QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 2 WHERE ONR = 1 AND KNR = 100200"));
        // Makes Berger's new level and date visible to others and releases his account in the
        // middle of this run.
        dort->commit();
        muellerDort = MahnKontoBeanspruchen(*dort, mueller, gelistet.value({1, 100100}), QDate::currentDate());
        // The attempt on Müller must leave no lock or change behind that could disturb the rest of
        // this run.
        dort->rollback();
    };
    briefeMerken = true;
    // No to the question leaves the levels alone, so a level that did change can only come from
    // the other workstation.
    lauf(mrNo);
    beimSenden = {};
    QStringList gegruesst;
    for (const QString& b : std::as_const(briefe))
        gegruesst << b.section(u' ', 1);
    // Three letters for four residents. Berger is left out, although his account was released
    // while the run was still going on.
    EXPECT_EQ(gegruesst, (QStringList{QStringLiteral("Müller"), QStringLiteral("Kraus"), QStringLiteral("Idler")}));
    EXPECT_EQ(muellerDort, MahnAnspruch::Anderswo) << "claimed here before its letter went out";
    // The user is told which account was passed over, so the missing letter does not go unnoticed.
    EXPECT_TRUE(messages->texts().contains(MahnAnderswoText({berger}))) << qPrintable(messages->texts().join(u'\n'));
    auto andere = database().connectAgain();
    // Berger has level 2 and today's date from the other run but no fee from this one. The others
    // have their fee and date and, after the No, still level 1.
    EXPECT_EQ(stand(*andere), (QStringList{QStringLiteral("100100|1|1|heute"), QStringLiteral("100200|0|2|heute"),
                                           QStringLiteral("100300|1|1|heute"), QStringLiteral("100400|1|1|heute")}));
    // The dialog's list of level 1 no longer offers Berger, now at level 2.
    QStringList gelisteteZeilen;
    // Both sides are searched: a row that had only moved from the chosen list to the other would
    // still be on offer.
    for (const QListWidget* liste : {anWen->BSrcList, anWen->BDstList})
        for (int row = 0; row < liste->count(); ++row)
            gelisteteZeilen << liste->item(row)->text();
    EXPECT_EQ(gelisteteZeilen.filter(QStringLiteral("Berger")), QStringList()) << qPrintable(gelisteteZeilen.join(u'|'));
    // Exactly one row. The new reading must not add residents who are already listed a second
    // time.
    EXPECT_EQ(gelisteteZeilen.filter(QStringLiteral("Müller")).size(), 1) << qPrintable(gelisteteZeilen.join(u'|'));
}

/// A printed dunning run with archive records whose program is killed (kill -9) while the question
/// whether to raise the level is open.
class MahnLaufAbbruchTest : public MahnLaufTest
{
protected:
    void TearDown() override
    {
        // Done before the base class, which still expects its own database while it clears up.
        getoetete.aufraeumen();
        MahnLaufTest::TearDown();
    }
    GetoeteteDatenbanken getoetete;
};

/// The killed program's part.
TEST_F(MahnLaufAbbruchTest, DISABLED_RunToBeKilled)
{
    // The residents are committed first. The killed program leaves behind just what was committed,
    // and the test reads the results from that database.
    mainConn().commit();
    AbbruchDatenbankNennen(database().path());
    const std::function<void()> halten = AbbruchHalten();
    // The hook looks at the text of each message and stops at the question about the level. By
    // then the letters are printed, filed and charged, but the question has no answer yet, which
    // is the moment the test is about.
    messages->onMessage = [halten](const MessageRequest& r) {
        if (r.text.startsWith(QStringLiteral("Für die ausgedruckten Mahnbriefe")))
            halten();
    };
    // The level, the archive and the answer match the run of the test above that ends normally, so
    // the two differ only in the kill.
    druckLauf(1, mrYes, true);
}

// Every account whose letter has its archive record carries the claim and the dunning date after
// the start: the next run knows them and dunns none a second time.
TEST_F(MahnLaufAbbruchTest, KilledAtTheQuestionEveryArchivedLetterHasItsClaimAndDate)
{
    // The other test is started by name in a program of its own. Its DISABLED_ prefix keeps it out
    // of a normal run, where it would wait at the question. An empty path means that the kill did
    // not come about as planned.
    const QString datenbank = AmHakenGetoetet(QStringLiteral("MahnLaufAbbruchTest.DISABLED_RunToBeKilled"), {});
    ASSERT_FALSE(datenbank.isEmpty());
    // From here on mainConn() reads the database the killed program left behind.
    getoetete.oeffnen(datenbank);
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE KNR IS NOT NULL")), 4);
    // The query looks for records that break the rule, so an empty result is the success. IS
    // DISTINCT FROM also finds a missing date, which a plain "<>" would pass over, and COALESCE
    // treats a missing claim like 0. The count before it makes sure there were records to look at.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT N.KNR FROM NACHWEIS N JOIN KONTEN K ON K.ONR = N.OBJEKT AND "
                                                      "K.KNR = N.KNR WHERE K.MAHNDATUM IS DISTINCT FROM CURRENT_DATE OR "
                                                      "COALESCE(K.MAHNLAUF, 0) = 0")),
              QStringList());
    // Ends the reading transaction before the database is cleared away.
    mainConn().rollback();
    getoetete.aufraeumen();
}

// --- Printing through Qt's print system ---------------------------------------------------------

/// The editor's own printer (a QPrinter chosen in Qt's print dialog); the letter also shows a
/// balance field and a fixed amount.
class DruckTest : public SerienLaufTest
{
protected:
    // The print system reads CUPS_SERVER and its printers once, as it is first touched: the suite's
    // queue exists before that.
    static void SetUpTestSuite()
    {
        QString fehler;
        s_queue = CupsTestServer::neueWarteschlange(QStringLiteral("Serienbrief"), true, &fehler);
        // A failure to create the queue is only kept here. The tests that need the queue report
        // it, while those printing to a PDF file can still run.
        s_fehler = fehler;
        SerienLaufTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        SerienLaufTest::SetUp();
        // The editor opened for a resident's letter, as from the unit or the dunning list.
        anWen->EinheitNr = 1;
        // With a resident set, a single print or preview fills the fields too, in these tests with
        // Müller's values. The recipient table has to be read again for that.
        anWen->BewohnerKnr = 100100;
        anWen->FillEmpfaenger();
        QTranslator* t = InstallDeutscheQtTexte(*QCoreApplication::instance());
        // The translator is kept here so that TearDown can take it out of the application before
        // it is deleted.
        m_deutsch.reset(t);
        editor->setDrucker(std::make_unique<TxDruckerQt>(editor.get()));
        // The recording printer was replaced and the old pointer must not be used any more. These
        // tests look at PDF files and print queues instead.
        drucker = nullptr;
        TxPart& body = editor->bearbeitung().Dokument.Body();
        // The end position is asked for again before each further insertion, since the text has
        // grown in the meantime.
        const int ende = body.document().characterCount() - 1;
        body.InsertText(ende, QStringLiteral("\nIhr Kontostand: "));
        const int feld = body.FieldInsert(body.document().characterCount() - 1, QStringLiteral("«B-Saldo»"));
        // In the letter the field's number is one above the column's index. The serial print test
        // checks this by comparing each page with the table's text in the column saldoSpalte().
        body.SetFieldData(feld, saldoSpalte() + 1);
        // A fixed amount with a thousands point, a decimal comma and a euro sign, to see that such
        // characters reach the printed text unchanged.
        body.InsertText(body.document().characterCount() - 1, QStringLiteral("\nGebühr 1.234,56 €"));
        editor->FillSerienFelder();
        // The insertions above count as edits. They are written off here so that the tests can
        // tell whether printing itself marks the letter as changed.
        editor->bearbeitung().Modified = false;
    }
    void TearDown() override
    {
        if (m_deutsch)
            QCoreApplication::removeTranslator(m_deutsch.get());
        m_deutsch.reset();
        SerienLaufTest::TearDown();
    }

    // Looks the column up by its caption, so the tests do not depend on where it stands. The
    // guillemets are removed first, as field names are shown with them. If the column is missing
    // the test is marked as failed, and 0 lets the caller go on without a special case.
    int saldoSpalte() const
    {
        const TSerienBrForm& g = anWen->serienBrForm();
        for (int c = 0; c < 400; ++c)
            if (g.caption(c).remove(u'«').remove(u'»') == QStringLiteral("B-Saldo"))
                return c;
        ADD_FAILURE() << "no column B-Saldo";
        return 0;
    }

    /// Answers Qt's print dialog with its PDF file output into `datei`.
    void pdfDrucker(ModalDriver& driver, const QString& datei)
    {
        // An ASSERT in here leaves only this handler, not the test. The dialog is then not
        // accepted, and the failure is reported with it.
        driver.then<QPrintDialog>([datei](QPrintDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Drucken")) << "Qt's dialog speaks German";
            // The combo box and the line edit are found by the object names Qt gives them inside
            // its own dialog. They are not part of its public interface.
            auto* drucker = d.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(drucker, nullptr);
            drucker->setCurrentIndex(drucker->count() - 1); // "In PDF-Datei drucken" is the last entry
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(name, nullptr);
            name->setText(datei);
            d.accept();
        });
    }

    /// Answers Qt's print dialog with the queue `name`.
    static void waehleDrucker(ModalDriver& driver, const QString& name)
    {
        driver.then<QPrintDialog>([name](QPrintDialog& d) {
            auto* drucker = d.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(drucker, nullptr);
            // A queue the dialog does not list fails here by name. Index -1 would otherwise clear
            // the selection and print somewhere else.
            const int i = drucker->findText(name);
            ASSERT_GE(i, 0) << qPrintable(name);
            drucker->setCurrentIndex(i);
            d.accept();
        });
    }

    /// A dunning serial print of every resident at level 1 with a fee of 5.00 as a target posting;
    /// with `archiv` the letters are filed as PDF in "Post".
    void mahnlauf(bool archiv)
    {
        // Queues no answer to the question about the level. A caller that expects the run to
        // succeed does so beforehand; with a queue that refuses the job the question does not
        // come.
        Vars->MahnGeb1 = 5;
        Vars->MahnenAb = 0;
        anWen->MahnModus = true;
        anWen->Mahnstufe = 1;
        editor->MahnUmlageBew = false;
        // Fees committed by an earlier test would be counted in mahnstand(), so the count starts
        // at zero.
        execSql(mainConn(), QStringLiteral("DELETE FROM BUCHUNG WHERE TEXT STARTING WITH 'Mahngebühr'"));
        ModalDriver driver;
        mahnDialoge(driver, 1, archiv);
        act("dxBarButtonSDDruckClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << qPrintable(driver.unexpected().join(u' '));
    }
    /// Fee postings, level and dunning date of the three residents.
    QStringList mahnstand() const
    {
        // Rows are built as in stand() of the mail runs: "100100|1|2|heute" is one fee, level 2,
        // dunned today.
        return queryColumn(mainConn(),
                           QStringLiteral("SELECT K.KNR || '|' || (SELECT COUNT(*) FROM BUCHUNG B WHERE B.KSOLL = K.KNR AND B.SPLITNR IS NULL "
                                          "AND B.TEXT STARTING WITH 'Mahngebühr') || '|' || K.KMAHNSTUFE || '|' || "
                                          "IIF(K.MAHNDATUM = CURRENT_DATE, 'heute', 'kein') FROM KONTEN K WHERE K.ONR = 1 AND "
                                          "K.KNR IN (100100, 100200, 100300) ORDER BY K.KNR"));
    }

    // The text has a form feed between pages. One after the last page leaves an empty piece at the
    // end, which is dropped: "A", "B" and an empty rest count as two pages. Empty pages in the
    // middle stay and would be noticed.
    static QStringList seitenVon(const QString& pdf)
    {
        QStringList seiten = pdfText(pdf).split(u'\f');
        while (!seiten.isEmpty() && seiten.last().trimmed().isEmpty())
            seiten.removeLast();
        return seiten;
    }

    std::unique_ptr<QTranslator> m_deutsch;
    static inline QString s_queue;
    static inline QString s_fehler;
};

TEST_F(DruckTest, PrintDialogsPdfFileTakesTheLetterAndTheSerialPrintPutsEveryLetterInOrderIntoIt)
{
    const QString datei = printed.filePath(QStringLiteral("brief.pdf"));
    {
        ModalDriver driver;
        pdfDrucker(driver, datei);
        // Printing from this menu asks one question, which is answered before the trigger. It is
        // also the single message counted below.
        messages->answer(mrYes);
        act("dxBarButtonPrintMenuClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << qPrintable(driver.unexpected().join(u' '));
    }
    ASSERT_EQ(messages->texts().size(), 1) << qPrintable(messages->texts().join(u'\n'));
    const QString brief = pdfText(datei);
    EXPECT_TRUE(brief.contains(QStringLiteral("Guten Tag Müller"))) << qPrintable(brief);
    EXPECT_TRUE(brief.contains(QStringLiteral("1.234,56 €")));
    EXPECT_FALSE(editor->WerteAnzeigen()) << "the fields show their names again";
    // The field values were put into the letter for printing and taken out again. If that counted
    // as an edit, closing the letter would ask whether to save it.
    EXPECT_FALSE(editor->bearbeitung().Modified) << "printing changes nothing to save";

    // The serial print goes to the printer chosen there: one file with every letter in order.
    QFile::remove(datei);
    messages->clear();
    {
        // No print dialog is queued: the serial print has to use the PDF file chosen for the
        // single letter. A dialog here would be unexpected.
        ModalDriver driver;
        waehlen(driver);
        act("dxBarButtonSDDruckClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(messages->texts().isEmpty()) << qPrintable(messages->texts().join(u'\n'));
    QStringList seiten = pdfText(datei).split(u'\f');
    while (!seiten.isEmpty() && seiten.last().trimmed().isEmpty())
        seiten.removeLast();
    // Three pages and not one: a separate job for each letter would have written the file anew
    // each time and left only the last.
    ASSERT_EQ(seiten.size(), 3) << qPrintable(seiten.join(QStringLiteral("\n----\n")));
    const QStringList namen{QStringLiteral("Müller"), QStringLiteral("Berger"), QStringLiteral("Kraus")};
    const TSerienBrForm& g = anWen->serienBrForm();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(seiten[i].contains(QStringLiteral("Guten Tag ") + namen[i])) << i << qPrintable(seiten[i]);
        const QString saldo = g.text(i, saldoSpalte());
        // An empty balance would be found in any page, so the check after this one needs a value
        // to compare with.
        EXPECT_FALSE(saldo.isEmpty());
        EXPECT_TRUE(seiten[i].simplified().contains(QStringLiteral("Ihr Kontostand: ") + saldo)) << qPrintable(saldo) << qPrintable(seiten[i]);
    }
    EXPECT_FALSE(editor->bearbeitung().Modified);
    const QString aus = qEnvironmentVariable("KOVARO_DOCS_OUT");
    if (!aus.isEmpty())
        QFile::copy(datei, aus + QStringLiteral("/seriendruck.pdf"));
}

TEST_F(DruckTest, SerialPrintToAPrintServerQueueIsOneJobAndARefusingQueueIsNamedAndChangesNothing)
{
    const QString queue = s_queue;
    ASSERT_FALSE(queue.isEmpty()) << qPrintable(s_fehler);
    // "Drucken" goes to the default printer without a dialog; the queue chosen once in the print
    // dialog then takes the single letter and the serial print.
    act("dxBarButtonPrintClick")->trigger();
    {
        // The second print goes through the dialog, and the queue chosen there stays in use for
        // the serial print that follows without a dialog.
        ModalDriver driver;
        waehleDrucker(driver, queue);
        messages->answer(mrYes);
        act("dxBarButtonPrintMenuClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
    }
    {
        ModalDriver driver;
        waehlen(driver);
        act("dxBarButtonSDDruckClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
    }
    ASSERT_EQ(messages->texts().size(), 1) << qPrintable(messages->texts().join(u'\n'));
    // The second argument is the number of jobs that has to be exceeded. Two single letters are
    // ahead, so the wait ends with the third job, the serial print.
    const QStringList jobs = CupsTestServer::warteAufAuftraege(queue, 2);
    ASSERT_EQ(jobs.size(), 3);
    // The first job came from the default printer and the second from the dialog. Both must hold
    // Müller's letter, filled in, on one page.
    for (const int j : {0, 1}) {
        const QStringList brief = seitenVon(jobs[j]);
        ASSERT_EQ(brief.size(), 1) << j;
        EXPECT_TRUE(brief[0].contains(QStringLiteral("Guten Tag Müller"))) << j << qPrintable(brief[0]);
    }
    const QStringList seiten = seitenVon(jobs[2]);
    // Three pages in a single job, so another user's job on a shared queue cannot come between two
    // letters.
    ASSERT_EQ(seiten.size(), 3);
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("Guten Tag Müller")));
    EXPECT_TRUE(seiten[1].contains(QStringLiteral("Guten Tag Berger")));
    EXPECT_TRUE(seiten[2].contains(QStringLiteral("Guten Tag Kraus")));

    // A queue that takes no jobs: the message names it; neither the single letter nor a dunning run
    // with archive copies records anything, charges a fee or dates a letter.
    messages->clear();
    {
        ModalDriver driver;
        waehleDrucker(driver, CupsTestServer::abgelehnt());
        messages->answer(mrYes);
        act("dxBarButtonPrintMenuClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
    }
    mahnlauf(true);
    // The question of the print menu and two failures, one from the single letter and one from the
    // dunning run. A fourth message would be the question about the level, which must not appear
    // when nothing was printed.
    ASSERT_EQ(messages->texts().size(), 3) << qPrintable(messages->texts().join(u'\n'));
    for (const int i : {1, 2}) {
        EXPECT_TRUE(messages->texts()[i].startsWith(QStringLiteral("Fehler beim Drucken von Mahnung")));
        EXPECT_TRUE(messages->texts()[i].contains(CupsTestServer::abgelehnt())) << qPrintable(messages->texts()[i]);
    }
    EXPECT_TRUE(nachweise(QStringLiteral("NR")).isEmpty());
    EXPECT_TRUE(dateien().isEmpty());
    // No fee, level 1, no date for each of the three: the refused run left the accounts as SetUp
    // did.
    EXPECT_EQ(mahnstand(), (QStringList{QStringLiteral("100100|0|1|kein"), QStringLiteral("100200|0|1|kein"),
                                        QStringLiteral("100300|0|1|kein")}));
    EXPECT_FALSE(editor->WerteAnzeigen());
    // Closing the letter asks nothing: the merged values were never an edit.
    messages->clear();
    editor->reject();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(messages->texts().isEmpty()) << qPrintable(messages->texts().join(u'\n'));
}

TEST_F(DruckTest, EveryJobReachesTheQueueWithTheNameOfItsLetter)
{
    ASSERT_FALSE(s_queue.isEmpty()) << qPrintable(s_fehler);
    // A stored letter by its name, a new one that was never saved by its caption: printed at once,
    // from the preview and as a serial print, each job tells a shared queue which letter it is.
    const struct
    {
        // `name` labels a failed check, `neu` asks for a letter without a name, `weg` chooses the
        // branch below and `auftrag` is the job name expected in the queue.
        const char* name;
        bool neu;
        const char* weg;
        const char* auftrag;
    } faelle[] = {
        {"stored, from the preview", false, "Vorschau", "Mahnung"},
        {"new, printed at once", true, "Druckmenü", "Dokument <Neu>"},
        {"new, from the preview", true, "Vorschau", "Dokument <Neu>"},
        {"new, serial print", true, "Seriendruck", "Dokument <Neu>"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Only the second case gets here with a named letter and starts a new one. The third and
        // fourth find the unnamed letter of the case before and go on using it.
        if (f.neu && !editor->bearbeitung().DocName.isEmpty())
            act("dxBarButtonNewClick")->trigger();
        // The queue is shared by the tests of this suite, so the jobs already there are counted
        // and only the one added is looked at.
        const int vorher = int(CupsTestServer::auftraege(s_queue).size());
        ModalDriver driver;
        const QString weg = QString::fromUtf8(f.weg);
        if (weg == u"Vorschau") {
            // The print button opens the print dialog while this handler is still running. That is
            // why the answer for the print dialog is queued behind the preview, and the preview
            // closes only after the job was sent.
            driver.then<TTxPreviewDlg>([](TTxPreviewDlg& d) {
                d.PrintBtn->click();
                d.CloseBtn->click();
            });
            waehleDrucker(driver, s_queue);
            act("dxBarButtonPrintPreviewClick")->trigger();
        } else if (weg == u"Druckmenü") {
            waehleDrucker(driver, s_queue);
            messages->answer(mrYes);
            act("dxBarButtonPrintMenuClick")->trigger();
        } else {
            // The serial print has no dialog of its own and goes to the queue chosen in the cases
            // before, so it has to stay behind them in the table.
            waehlen(driver);
            act("dxBarButtonSDDruckClick")->trigger();
        }
        EXPECT_EQ(driver.pending(), 0);
        const QStringList jobs = CupsTestServer::warteAufAuftraege(s_queue, vorher);
        ASSERT_EQ(jobs.size(), vorher + 1);
        EXPECT_EQ(CupsTestServer::auftragsName(jobs.last()).toStdString(), std::string(f.auftrag));
    }
}

TEST_F(DruckTest, ADunningRunPrintedToTheQueueChargesExactlyTheLettersPrinted)
{
    ASSERT_FALSE(s_queue.isEmpty()) << qPrintable(s_fehler);
    const int vorher = int(CupsTestServer::auftraege(s_queue).size());
    messages->answer(mrYes); // raise the level
    // No queue is chosen in this test: the run goes to the default printer, which is the suite's
    // queue.
    mahnlauf(false);
    ASSERT_EQ(messages->texts().size(), 1) << qPrintable(messages->texts().join(u'\n'));
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Für die ausgedruckten Mahnbriefe der Mahnstufe 1")));
    const QStringList jobs = CupsTestServer::warteAufAuftraege(s_queue, vorher);
    // One job for the whole run. Its pages are compared with the accounts charged, so paper and
    // postings are known to agree.
    ASSERT_EQ(jobs.size(), vorher + 1);
    const QStringList seiten = seitenVon(jobs.last());
    ASSERT_EQ(seiten.size(), 3);
    const QStringList namen{QStringLiteral("Müller"), QStringLiteral("Berger"), QStringLiteral("Kraus")};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(seiten[i].contains(QStringLiteral("Guten Tag ") + namen[i])) << i << qPrintable(seiten[i]);
    // Each of the three printed letters has exactly one fee, the next level and today's date.
    EXPECT_EQ(mahnstand(), (QStringList{QStringLiteral("100100|1|2|heute"), QStringLiteral("100200|1|2|heute"),
                                        QStringLiteral("100300|1|2|heute")}));
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT BETRAG || ' ' || TEXT FROM BUCHUNG WHERE SPLITNR IS NULL AND "
                                                     "TEXT STARTING WITH 'Mahngebühr' ORDER BY KSOLL")),
              (QStringList{QStringLiteral("5.00 Mahngebühr Max Müller"), QStringLiteral("5.00 Mahngebühr Bea Berger"),
                           QStringLiteral("5.00 Mahngebühr Kai Kraus")}));
    EXPECT_FALSE(editor->bearbeitung().Modified);
    const QString aus = qEnvironmentVariable("KOVARO_DOCS_OUT");
    if (!aus.isEmpty())
        QFile::copy(jobs.last(), aus + QStringLiteral("/mahnlauf.pdf"));
}

TEST_F(DruckTest, TheEditorsPreviewShowsTheLetterWithValuesInGerman)
{
    ModalDriver driver;
    driver.then<TTxPreviewDlg>([](TTxPreviewDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Druckvorschau - Seite 1 von 1"));
        // The labels with their "&" for the keyboard shortcut, listed in the same order as the
        // expected German texts.
        const QStringList knoepfe{d.PrintBtn->text(), d.NextBtn->text(), d.PreviousBtn->text(), d.TwoPagesBtn->text(),
                                  d.ZoomInBtn->text(), d.ZoomOutBtn->text(), d.CloseBtn->text()};
        EXPECT_EQ(knoepfe, (QStringList{QStringLiteral("&Drucken"), QStringLiteral("&Nächste Seite"), QStringLiteral("&Vorige Seite"),
                                        QStringLiteral("&Zwei Seiten"), QStringLiteral("Ver&größern"), QStringLiteral("Ver&kleinern"),
                                        QStringLiteral("&Schließen")}));
        // A fixed size keeps the picture the same from run to run.
        d.resize(1024, 768);
        d.grab().save(screenshotDir() + QStringLiteral("/tx_druckvorschau.png"));
        // Its "Drucken" prints the letter it shows, through the print dialog.
        d.PrintBtn->click();
        d.CloseBtn->click();
    });
    const QString datei = printed.filePath(QStringLiteral("vorschau.pdf"));
    // Queued after the preview's answer but before the trigger: the print dialog opens from the
    // button inside the preview.
    pdfDrucker(driver, datei);
    act("dxBarButtonPrintPreviewClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << qPrintable(driver.unexpected().join(u' '));
    EXPECT_TRUE(messages->texts().isEmpty()) << qPrintable(messages->texts().join(u'\n'));
    const QStringList seiten = seitenVon(datei);
    ASSERT_EQ(seiten.size(), 1);
    EXPECT_TRUE(seiten[0].contains(QStringLiteral("Guten Tag Müller"))) << qPrintable(seiten[0]);
    EXPECT_FALSE(editor->WerteAnzeigen());
    EXPECT_FALSE(editor->bearbeitung().Modified);
}

TEST_F(SerienLaufTest, APrinterThatRefusesOrIsMissingIsNamedAndChangesNothing)
{
    // A dunning serial print with archive records to a queue that turns the job down.
    Vars->MahnGeb1 = 5;
    Vars->MahnenAb = 0;
    anWen->MahnModus = true;
    anWen->Mahnstufe = 1;
    editor->MahnUmlageBew = false;
    execSql(mainConn(), QStringLiteral("DELETE FROM BUCHUNG WHERE TEXT STARTING WITH 'Mahngebühr'"));
    // The printer turns the job down as a whole. In the breakdown test the job could not even be
    // started; here it is refused, and the message says so in other words.
    drucker->ablehnen = true;
    {
        ModalDriver driver;
        // All dialogs are answered before the printer refuses. The user did ask for records and
        // fees, so their absence below comes from the refusal alone.
        mahnDialoge(driver, 1, true);
        act("dxBarButtonSDDruckClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
    }
    // A single box: neither the question about the level nor a second failure message follows.
    ASSERT_EQ(messages->texts().size(), 1) << qPrintable(messages->texts().join(u'\n'));
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Fehler beim Drucken von Mahnung")));
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("Der Drucker \"Testdrucker\" hat den Auftrag abgelehnt")));
    EXPECT_TRUE(drucker->jobs.empty());
    EXPECT_TRUE(nachweise(QStringLiteral("NR")).isEmpty());
    EXPECT_TRUE(dateien().isEmpty()) << qPrintable(dateien().join(u'\n'));
    // The fees are tied to a job the printer accepted. Booked earlier, they would charge residents
    // for letters that do not exist.
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE TEXT STARTING WITH 'Mahngebühr'")), 0);
    // A date that is not set is shown as 'kein', since joining NULL to a text would make the whole
    // row NULL.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KMAHNSTUFE || '|' || COALESCE(MAHNDATUM, 'kein') FROM KONTEN "
                                                     "WHERE ONR = 1 AND KNR IN (100100, 100200, 100300) ORDER BY KNR")),
              QStringList(3, QStringLiteral("1|kein")));
    EXPECT_FALSE(editor->WerteAnzeigen());
    EXPECT_FALSE(editor->bearbeitung().Modified) << "the merged values are nothing to save";

    // No printer at all: the single print says so; the letter, with an edit not yet saved, stays
    // as it was.
    messages->clear();
    anWen->MahnModus = false;
    // The refusal is lifted so that the missing printer is the only cause left.
    drucker->ablehnen = false;
    drucker->keinDrucker = true;
    // The opposite of the check above: there printing must not mark the letter as changed, here it
    // must not clear a mark that was set before.
    editor->bearbeitung().Modified = true;
    act("dxBarButtonPrintClick")->trigger();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Fehler beim Drucken von Mahnung\n\nEs ist kein Drucker eingerichtet.")))
        << qPrintable(messages->texts()[0]);
    EXPECT_FALSE(editor->WerteAnzeigen());
    EXPECT_TRUE(editor->bearbeitung().Modified) << "the edit is still to be saved";
    // The field shows its name again, once. Zero would mean that a resident's value was left in
    // the letter, two that the text was put back beside the old one.
    EXPECT_EQ(editor->bearbeitung().Dokument.Body().document().toPlainText().count(QStringLiteral("«B-Name1»")), 1);
}

} // namespace
} // namespace kovaro::test
