// The editor's serial runs: printed letters with archive copies, mails and faxes to the local SMTP
// sink, the run's stops and messages, and the dunning run with fees and the level raised.
#include "documents/dokument_vorlagen.h"
#include "documents/office_converter.h"
#include "documents/serienbrief_daten.h"
#include "documents/tx_document.h"
#include "documents/versand_daten.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "documents/ui/tx_tv_dlg.h"
#include "documents/mail_versand.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"
#include "payments/ui/mahn_geb_status_dlg.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/recording_tx_printer.h"
#include "support/shipped_layouts.h"
#include "support/sql_helpers.h"
#include "mail_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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
    QPagedPaintDevice* Geraet(const QString& titel) override
    {
        const int job = int(jobs.size()) + 1;
        defekt = job == kaputtAb;
        if (job == abbruchBei)
            if (TSerienbrSplashForm* f = TSerienbrSplashForm::aktuell())
                f->cxButtonAbbruch->click();
        return RecordingTxPrinter::Geraet(titel);
    }
    int kaputtAb = 0;
    int abbruchBei = 0;
};

/// House 1 (rental, fee account 60020) with Müller, Berger and Kraus, all with e-mail and fax;
/// house 2 without fee account. The letter "Mahnung" greets each resident by «B-Name1».
class SerienLaufTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        if (queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 1"), 0) == 0) {
            for (const char* sql : {
                     "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, BKTOMAHN) VALUES (1, 'Mietshaus', 'Gartenweg 5', 0, 60020)",
                     "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (2, 'Zweithaus', 'Ringstr. 1', 0)",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 1, 100100, 200100, 'EG')",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 2, 100200, 200200, 'OG')",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 3, 100300, 200300, 'DG')",
                     "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (2, 1, 100100, 200100, 'EG')",
                 })
                execSql(mainConn(), QString::fromUtf8(sql));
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
                execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BVNAME = '%1', BNAME = '%2', BEMAIL = '%3', EMAIL_JA = 'J', "
                                                   "BFAX = '089 %4', FAX_JA = 'J' WHERE ONR = 1 AND KNR = %4")
                                        .arg(QString::fromUtf8(b.vorname), QString::fromUtf8(b.name), QString::fromUtf8(b.mail))
                                        .arg(b.knr));
                execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KBEZ = '%1', KMAHNSTUFE = 1 WHERE ONR = 1 AND KNR = %2")
                                        .arg(QString::fromUtf8(b.name))
                                        .arg(b.knr));
            }
            execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Zweit' WHERE ONR = 2 AND KNR = 100100"));
            execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KBEZ = 'Zweit', KMAHNSTUFE = 1 WHERE ONR = 2 AND KNR = 100100"));
            if (queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KNR = 60020")) == 0)
                execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ) VALUES (1, 60020, 'Mahngebühren')"));
        }
        for (const char* sql : {"DELETE FROM NACHWEIS", "DELETE FROM ARCHIV_TREE",
                                "INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10001, 'Post')",
                                "UPDATE KONTEN SET KMAHNSTUFE = 1, MAHNDATUM = NULL WHERE KNR IN (100100, 100200, 100300)"})
            execSql(mainConn(), QString::fromUtf8(sql));
        m_alterPfad = NachweisPfad;
        NachweisPfad = docs.path() + u'/';
        kovaIni().WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("SMTPZertifikate"),
                              mailDataDir() + QStringLiteral("test_ca.pem"));
        SmtpPasswords::setStore(nullptr);
        SmtpPasswords::resetSession();
        m_alterSender = Vars->MailSender;
        installMailVersand(*Vars, MailVersandDienste{});
        Vars->EMailMoeglich = true;
        Vars->FaxMoeglich = true;
        Vars->VerwName = QStringLiteral("Eva Verwalter");
        Vars->VerwMail = QStringLiteral("verwaltung@example.org");
        Vars->FaxServer = QStringLiteral("fax.example.org");
        Vars->Land = 1;

        vorlagen = std::make_unique<TDokumentVorlagen>(dm());
        anWen = std::make_unique<TAnWenDlg>();
        anWen->Werte.EmpfaengerGruppe = 1;
        anWen->ObjektNr = 1;
        editor = std::make_unique<TtxTvDlg>(*vorlagen);
        editor->AnWenDlg = anWen.get();
        // KOVARO_DOCS_OUT keeps the printed letters for looking at them.
        const QString behalten = qEnvironmentVariable("KOVARO_DOCS_OUT");
        auto d = std::make_unique<LaufDrucker>(behalten.isEmpty() ? printed.path() : behalten);
        drucker = d.get();
        editor->setDrucker(std::move(d));
        editor->show();
        // A new letter (showing starts one), named as a stored template would be.
        editor->bearbeitung().DocName = QStringLiteral("Mahnung");
        TxPart& body = editor->bearbeitung().Dokument.Body();
        body.InsertText(0, QStringLiteral("Guten Tag \n"));
        const int feld = body.FieldInsert(10, QStringLiteral("«B-Name1»"));
        body.SetFieldData(feld, 4);
    }

    void TearDown() override
    {
        editor.reset();
        anWen.reset();
        NachweisPfad = m_alterPfad;
        Vars->MailSender = m_alterSender;
        SmtpPasswords::resetSession();
        AppTest::TearDown();
    }

    std::unique_ptr<SmtpSink> sink()
    {
        auto s = std::make_unique<SmtpSink>(SmtpSink::Options{SmtpSink::Mode::StartTls, {}, {}, {}});
        EXPECT_TRUE(s->running());
        Vars->MailOutlook = false;
        Vars->MailServer = QStringLiteral("127.0.0.1");
        Vars->MailPort = s->port();
        Vars->MailLogin = false;
        return s;
    }

    /// Chooses every resident; with `format` (0 DOC, 2 PDF) the archive records, filed in "Post".
    static void waehlen(ModalDriver& driver, int format = -1)
    {
        driver.then<TAnWenDlg>([format](TAnWenDlg& a) {
            a.BIncAllBtn->click();
            a.CheckBoxNachweis->setChecked(format >= 0);
            a.OKBtnClick();
        });
        if (format >= 0)
            driver.then<TNachweisExpDlg>([format](TNachweisExpDlg& n) {
                n.OrdnerCombo->setCurrentIndex(1);
                n.FormatCombo->setCurrentIndex(format);
                EXPECT_EQ(n.BetreffEdit->text(), QStringLiteral("Mahnung"));
                n.WeiterClick();
            });
    }

    QStringList dateien() const
    {
        return QDir(docs.path()).entryList(QDir::Files, QDir::Name);
    }
    QStringList nachweise(const QString& spalten) const
    {
        return queryColumn(mainConn(), QStringLiteral("SELECT %1 FROM NACHWEIS ORDER BY NR").arg(spalten));
    }
    /// The greeting line of each printed job.
    QStringList gruesse()
    {
        QStringList out;
        for (size_t i = 0; i < drucker->jobs.size(); ++i)
            out << drucker->sheets(i).value(0).section(u'\n', 0, 0).trimmed();
        return out;
    }
    QAction* act(const char* name) { return editor->action(QString::fromLatin1(name)); }

    QTemporaryDir docs;
    QTemporaryDir printed;
    std::unique_ptr<TDokumentVorlagen> vorlagen;
    std::unique_ptr<TAnWenDlg> anWen;
    std::unique_ptr<TtxTvDlg> editor;
    LaufDrucker* drucker = nullptr;
    QString m_alterPfad;
    std::function<bool(const QString&, const QString&, int, int, const QStringList&, const QStringList&)> m_alterSender;
};

TEST_F(SerienLaufTest, SerialPrintWithArchiveCopiesAndASecondRunInTheSameMinuteKeepsBoth)
{
    ASSERT_TRUE(act("dxBarButtonSDDruckClick")->isEnabled());
    for (int lauf = 1; lauf <= 2; ++lauf) {
        ModalDriver driver;
        waehlen(driver, 2);
        act("dxBarButtonSDDruckClick")->trigger();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty());
    }
    ASSERT_EQ(drucker->jobs.size(), 6u);
    EXPECT_EQ(drucker->jobs[0].titel, QStringLiteral("Mahnung(1 von 3)"));
    EXPECT_EQ(drucker->jobs[2].titel, QStringLiteral("Mahnung(3 von 3)"));
    EXPECT_EQ(gruesse().mid(0, 3), (QStringList{QStringLiteral("Guten Tag Müller"), QStringLiteral("Guten Tag Berger"),
                                                QStringLiteral("Guten Tag Kraus")}));
    EXPECT_TRUE(messages->texts().isEmpty()) << qPrintable(messages->texts().join(u'\n'));

    const QStringList files = dateien();
    ASSERT_EQ(files.size(), 6) << qPrintable(files.join(u'\n'));
    const QRegularExpression name(QStringLiteral("^Mahnung_H0011\\d{5}_\\d\\d-\\d\\d-\\d\\d_\\d{4}( \\(2\\))?\\.PDF$"));
    for (const QString& f : files)
        EXPECT_TRUE(name.match(f).hasMatch()) << qPrintable(f);
    const QStringList zeilen = nachweise(QStringLiteral("OBJEKT || '|' || KNR || '|' || ARCHIV_TREE_NR || '|' || BETREFF"));
    ASSERT_EQ(zeilen.size(), 6);
    EXPECT_EQ(zeilen.mid(0, 3), (QStringList{QStringLiteral("1|100100|10001|Mahnung"), QStringLiteral("1|100200|10001|Mahnung"),
                                             QStringLiteral("1|100300|10001|Mahnung")}));
    QStringList dokumente = nachweise(QStringLiteral("DOKUMENT"));
    dokumente.removeDuplicates();
    EXPECT_EQ(dokumente.size(), 6) << "every record points at its own file";
    for (const QString& d : dokumente)
        EXPECT_TRUE(QFileInfo::exists(d)) << qPrintable(d);
    // The focus and the field names are as before the run.
    EXPECT_FALSE(editor->WerteAnzeigen());
    EXPECT_EQ(anWen->serienBrForm().focusedRow(), 0);
}

TEST_F(SerienLaufTest, PageRangeLimitsEveryLetterAndTheFirstFailureOrCancelEndsTheRun)
{
    TxPart& body = editor->bearbeitung().Dokument.Body();
    QString lang;
    for (int i = 1; i <= 90; ++i)
        lang += QStringLiteral("\nZeile %1").arg(i);
    body.InsertText(body.document().characterCount() - 1, lang);
    editor->PrintRangeSet = true;
    editor->PrintFrom = 2;
    editor->PrintTo = 2;
    {
        ModalDriver driver;
        waehlen(driver);
        act("dxBarButtonSDDruckClick")->trigger();
    }
    ASSERT_EQ(drucker->jobs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const QStringList sheets = drucker->sheets(i);
        ASSERT_EQ(sheets.size(), 1) << i;
        EXPECT_TRUE(sheets[0].contains(QStringLiteral("Zeile 90"))) << qPrintable(sheets[0]);
        EXPECT_FALSE(sheets[0].contains(QStringLiteral("Guten Tag")));
    }

    // The printer fails at the second letter: the first keeps its record, one box tells.
    drucker->jobs.clear();
    drucker->kaputtAb = 2;
    {
        ModalDriver driver;
        waehlen(driver, 2);
        act("dxBarButtonSDDruckClick")->trigger();
    }
    EXPECT_EQ(drucker->jobs.size(), 2u);
    EXPECT_EQ(nachweise(QStringLiteral("KNR")), QStringList{QStringLiteral("100100")});
    EXPECT_EQ(dateien().size(), 1);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Fehler beim Senden von Mahnung")});

    // Cancel during the first letter: the run ends after it, without a message.
    drucker->jobs.clear();
    drucker->kaputtAb = 0;
    drucker->abbruchBei = 1;
    messages->clear();
    {
        ModalDriver driver;
        waehlen(driver);
        act("dxBarButtonSDDruckClick")->trigger();
    }
    EXPECT_EQ(drucker->jobs.size(), 1u);
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(TSerienbrSplashForm::aktuell(), nullptr);
}

TEST_F(SerienLaufTest, WordCopiesWithoutTheConverterAreRefusedBeforeTheFirstLetter)
{
    OfficeConverter::SetProgramLocator([] { return QString(); });
    ModalDriver driver;
    waehlen(driver, 0);
    act("dxBarButtonSDDruckClick")->trigger();
    OfficeConverter::SetProgramLocator({});
    EXPECT_TRUE(drucker->jobs.empty());
    EXPECT_TRUE(nachweise(QStringLiteral("NR")).isEmpty());
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts()[0], OfficeConverter::MissingMessage(QStringLiteral("DOC")));
}

TEST_F(SerienLaufTest, MailRunAttachesEachLetterKeepsTheArchiveFolderAndFilesDocCopiesInOneConverterStart)
{
    ASSERT_TRUE(OfficeConverter::Available()) << "LibreOffice is missing: scripts/setup.sh installs it";
    auto smtp = sink();
    QFile vorhanden(docs.filePath(QStringLiteral("mahnung.pdf")));
    ASSERT_TRUE(vorhanden.open(QIODevice::WriteOnly));
    vorhanden.write("%PDF-1.4 abgelegt");
    vorhanden.close();

    ModalDriver driver;
    waehlen(driver);
    QString anhang;
    driver.then<TEMailDatenDlg>([&anhang](TEMailDatenDlg& d) {
        anhang = d.Anhaenge.value(0);
        EXPECT_TRUE(QFileInfo::exists(anhang)) << "the composition shows the first letter";
        d.CBoxBetreff->setCurrentText(QStringLiteral("Mahnung"));
        // A field with data 0 reads column 0 of the recipient's row.
        TxPart& text = d.Text().Body();
        text.InsertText(0, QStringLiteral("Hallo "));
        const int feld = text.FieldInsert(6, QStringLiteral("x"));
        text.SetFieldData(feld, 0);
        d.cxCheckBoxNachweis->setChecked(true);
        d.cxComboBoxArchiv->setCurrentIndex(1);
        d.OKBtnClick();
    });
    const int starts = OfficeConverter::Starts();
    act("dxBarButtonSDEMailClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(messages->texts().isEmpty()) << qPrintable(messages->texts().join(u'\n'));

    const QList<QJsonObject> got = smtp->received();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[1][QStringLiteral("to")].toArray().toVariantList(), QVariantList{QStringLiteral("berger@example.org")});
    const QJsonObject m = got[0][QStringLiteral("message")].toObject();
    const QString spalte0 = anWen->serienBrForm().text(0, 0);
    EXPECT_TRUE(m[QStringLiteral("body")].toString().startsWith(QStringLiteral("Hallo ") + spalte0))
        << qPrintable(m[QStringLiteral("body")].toString());
    const QJsonArray anhaenge = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anhaenge.size(), 1);
    EXPECT_TRUE(QJsonDocument(anhaenge).toJson().contains("Mahnung.pdf")) << QJsonDocument(anhaenge).toJson().left(400).constData();
    EXPECT_FALSE(QFileInfo::exists(anhang)) << "the transient PDF goes after each mail";

    EXPECT_EQ(OfficeConverter::Starts(), starts + 1);
    QFile pdf(docs.filePath(QStringLiteral("mahnung.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF-1.4 abgelegt"));
    const QStringList files = dateien();
    ASSERT_EQ(files.size(), 4) << qPrintable(files.join(u'\n'));
    EXPECT_EQ(files.filter(QStringLiteral(".doc")).size(), 3);
    EXPECT_EQ(nachweise(QStringLiteral("KNR || '|' || BETREFF")),
              (QStringList{QStringLiteral("100100|Mahnung"), QStringLiteral("100200|Mahnung"), QStringLiteral("100300|Mahnung")}));
    for (const QString& d : nachweise(QStringLiteral("DOKUMENT")))
        EXPECT_TRUE(d.endsWith(QStringLiteral(".doc")) && QFileInfo(d).size() > 0) << qPrintable(d);
}

TEST_F(SerienLaufTest, FaxRunEndsWithItsSuccessBoxAndNoFaxServerRefusesAtOnce)
{
    auto smtp = sink();
    ModalDriver driver;
    waehlen(driver);
    driver.then<TFaxDatenDlg>([](TFaxDatenDlg& d) { d.OKBtnClick(); });
    act("dxBarButtonSDFaxClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(smtp->received().size(), 3);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Dokument erfolgreich an folgende Empfänger gefaxt:")));
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("verwaltung@example.org")));

    // A new editor without a fax server says so before any dialog.
    messages->clear();
    Vars->FaxMoeglich = false;
    TtxTvDlg ohne(*vorlagen);
    ohne.AnWenDlg = anWen.get();
    ModalDriver keiner;
    ohne.action(QStringLiteral("dxBarButtonSDFaxClick"))->trigger();
    EXPECT_TRUE(keiner.unexpected().isEmpty());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral(
                                     "Faxen nicht möglich. In den Verwalter-Stammdaten wurde noch kein Fax-Server konfiguriert.")});
}

TEST_F(SerienLaufTest, DunningRunBooksFeesAndRaisesTheLevelAfterYes)
{
    Vars->MahnGeb1 = 5;
    Vars->MahnenAb = 0;
    anWen->MahnModus = true;
    anWen->Mahnstufe = 1;
    editor->MahnUmlageBew = false;
    ASSERT_TRUE(GelieferteLayoutsAblegen(Main_DM->IBDatabaseBerichte, QStringLiteral("TKZUeberDlg")));
    // The payment overview reads through the reports' data module, which this suite's program lacks.
    TU1_DM u1(dm());
    U1_DM = &u1;
    const auto ohneU1 = qScopeGuard([] { U1_DM = nullptr; });
    ZaehlDrucker uebersichten;
    editor->zahlungsuebersichtDlg().setPrintTarget(&uebersichten);
    ModalDriver driver;
    driver.then<TAnWenDlg>([](TAnWenDlg& a) {
        a.Mahn1RButton->setChecked(true);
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
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zahlungsübersicht zum Mahnbrief"));
        EXPECT_FALSE(d.BitBtnVorschau->isEnabled());
        d.DruckenClick();
    });
    messages->answer(mrYes);
    act("dxBarButtonSDDruckClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(drucker->jobs.size(), 3u);
    EXPECT_EQ(uebersichten.gedruckt, 3) << "one payment overview per letter";
    EXPECT_EQ(editor->zahlungsuebersichtDlg().windowTitle(), QStringLiteral("Bericht auswählen"));
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KSOLL || ' ' || BETRAG || ' ' || TEXT FROM BUCHUNG WHERE SPLITNR IS NULL AND "
                                                     "TEXT STARTING WITH 'Mahngebühr' ORDER BY KSOLL")),
              (QStringList{QStringLiteral("100100 5.00 Mahngebühr Max Müller"), QStringLiteral("100200 5.00 Mahngebühr Bea Berger"),
                           QStringLiteral("100300 5.00 Mahngebühr Kai Kraus")}));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Für die ausgedruckten Mahnbriefe der Mahnstufe 1")));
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
    EXPECT_TRUE(drucker->jobs.empty());
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("dem Objekt 2 ein Konto für Mahngebühren")));

    // Level 3: no question, the dunning date still written.
    messages->clear();
    // (choosing the level reloads the lists of that level)
    anWen->Mahn3RButton->setChecked(true);
    anWen->BDstList->clear();
    anWen->BDstList->addItem(QStringLiteral("H001 B.001.00 Müller"));
    anWen->UpdateMahnstufe();
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KMAHNSTUFE || '|' || MAHNDATUM FROM KONTEN WHERE ONR = 1 AND KNR = 100100")),
              QStringList{QStringLiteral("1|") + QDate::currentDate().toString(Qt::ISODate)});
    EXPECT_EQ(anWen->Ausgewaehlt().size(), 1);
}

} // namespace
} // namespace kovaro::test
