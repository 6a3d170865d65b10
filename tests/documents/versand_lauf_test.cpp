// Sending runs against the local SMTP sink: documents by e-mail and fax to chosen recipients with
// their archive records, statements with their salutation, and the runs' stops and messages.
#include "documents/mail_versand.h"
#include "foundation/smtp_passwords.h"
#include "documents/versand_daten.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/dokumente_handoff.h"
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "documents/ui/tx_editor.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/bericht_kopf.h"
#include "reports/page_set.h"
#include "reports/ui/preview_form.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"
#include "mail_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextEdit>

namespace kovaro::test {
namespace {

/// House 1 (rental): Müller, Berger and Kraus with e-mail permission, Müller and Berger also with a
/// fax number; house 2 (owners' association): owner Schmidt with e-mail; contact 12 Bernd Bau.
class VersandLaufTest : public AppTest
{
protected:
    // Puts the database, the settings and the global Vars into a known state. The houses are
    // inserted once and shared by the tests, so a test that changes them has to undo it. An UPDATE
    // that matches no row changes nothing and reports no error, so the flats have to be inserted
    // before the updates on their accounts.
    void SetUp() override
    {
        AppTest::SetUp();
        // A run commits its records, so the houses of an earlier test may still be there.
        if (queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 1"), 0) == 0)
            for (const char* sql : {
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (1, 'Mietshaus', 'Gartenweg 5', 0)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (2, 'WEG Ring', 'Ringstr. 1', 1)",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 1, 100100, 200100, 'EG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 2, 100200, 200200, 'OG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 3, 100300, 200300, 'DG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (2, 1, 100100, 200100, 'EG')",
                 "UPDATE BEWOHNER SET BNAME = 'Müller', BEMAIL = 'max@mueller.de', EMAIL_JA = 'J', BFAX = '089 / 123 45-6', "
                 "FAX_JA = 'J' WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE BEWOHNER SET BNAME = 'Berger', BEMAIL = 'berger@example.org', EMAIL_JA = 'J', BFAX = '+49 89 1234', "
                 "FAX_JA = 'J' WHERE ONR = 1 AND KNR = 100200",
                 "UPDATE BEWOHNER SET BNAME = 'Kraus', BEMAIL = 'k@kraus.de', EMAIL_JA = 'J' WHERE ONR = 1 AND KNR = 100300",
                 "UPDATE KONTEN SET KBEZ = 'Müller' WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE KONTEN SET KBEZ = 'Berger' WHERE ONR = 1 AND KNR = 100200",
                 "UPDATE KONTEN SET KBEZ = 'Kraus' WHERE ONR = 1 AND KNR = 100300",
                 "INSERT INTO EIGADR (EIGNR, ENAME, EBRIEFAN, EEMAIL, EMAIL_JA) VALUES "
                 "(901, 'Schmidt', 'Sehr geehrte Frau Schmidt,', 'eva@schmidt.de', 'J')",
                 "UPDATE EIGENTUEMER SET EIGNR = 901 WHERE ONR = 2 AND KNR = 200100",
                 "UPDATE KONTEN SET KBEZ = 'Schmidt' WHERE ONR = 2 AND KNR = 200100",
                 "INSERT INTO LIEFERAN (KNR, NAME, ORT, EMAIL) VALUES (12, 'Bernd Bau', 'Ulm', 'bau@example.org')",
             })
                execSql(mainConn(), QString::fromUtf8(sql));
        // These tables are emptied before each test, because the tests compare the complete list
        // of records. The tree holds one folder, which the dialogs offer at index 1; choosing it
        // files a record under 10001.
        for (const char* sql : {
                 "DELETE FROM NACHWEIS",
                 "DELETE FROM EMAILVORLAGEN",
                 "DELETE FROM ARCHIV_TREE",
                 "INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (10001, 'Post')",
             })
            execSql(mainConn(), QString::fromUtf8(sql));
        // The sink speaks STARTTLS, so the client is pointed to the test certificate authority.
        kovaIni().WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("SMTPZertifikate"),
                              mailDataDir() + QStringLiteral("test_ca.pem"));
        // No password store and an empty session, so a password from an earlier test cannot play a
        // part.
        SmtpPasswords::setStore(nullptr);
        SmtpPasswords::resetSession();
        // Taken before installMailVersand() runs, so that TearDown() can put the earlier sender
        // back.
        m_alterSender = Vars->MailSender;
        installMailVersand(*Vars, MailVersandDienste{});
        // Vars outlives a single test, so these values are set afresh each time. The empty company
        // makes the sender just "Eva Verwalter", and land 1 turns the leading zero of a fax number
        // into 0049.
        Vars->EMailMoeglich = true;
        Vars->FaxMoeglich = true;
        Vars->VerwName = QStringLiteral("Eva Verwalter");
        Vars->VerwFirma = QString();
        Vars->FaxServer = QStringLiteral("fax.example.org");
        Vars->Land = 1;
    }
    void TearDown() override
    {
        // The sender is restored while the application fixture is still up; the base class comes
        // last.
        Vars->MailSender = m_alterSender;
        SmtpPasswords::resetSession();
        AppTest::TearDown();
    }

    /// The sink refusing `refuse`, with the manager's mail set up to send there.
    std::unique_ptr<SmtpSink> sink(const QStringList& refuse = {})
    {
        // The test has to keep the returned pointer until its run is over, since the sink goes
        // away with it. Call this before building a Lauf, whose dialogs take the sender from Vars
        // when they are constructed.
        auto s = std::make_unique<SmtpSink>(SmtpSink::Options{SmtpSink::Mode::StartTls, {}, {}, refuse});
        EXPECT_TRUE(s->running());
        Vars->MailOutlook = false;
        Vars->MailServer = QStringLiteral("127.0.0.1");
        // The port is asked from the running sink, not fixed in advance.
        Vars->MailPort = s->port();
        Vars->VerwMail = QStringLiteral("verwaltung@example.org");
        Vars->MailLogin = false;
        return s;
    }

    QString datei(const QString& name)
    {
        // A few bytes with a PDF header are enough for an attachment. The file is closed when the
        // function returns, so its content is on disk before a run reads it.
        const QString pfad = settingsDir() + name;
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 Testdokument");
        return pfad;
    }

    /// Chooses every available recipient and confirms.
    static void alleWaehlen(TAnWenDlg& dlg)
    {
        dlg.BIncAllBtn->click();
        dlg.OKBtnClick();
    }

    static void tippe(TEMailDatenDlg& dlg, const QString& text)
    {
        // The text goes in through a separate cursor on the document. The editor's own cursor is
        // then moved to the end, so that a placeholder inserted next lands behind the typed text.
        QTextCursor c(&dlg.Text().Body().document());
        c.movePosition(QTextCursor::End);
        c.insertText(text);
        dlg.TXEMail->textEdit()->moveCursor(QTextCursor::End);
    }

    /// A recipient dialog for a document run with its own composition dialogs.
    struct Lauf
    {
        // Passes the dialog its recipient group and output kind and hooks up both composition
        // dialogs, though a run opens just the one that fits the output kind. The archive panel is
        // switched on because several tests tick its box.
        explicit Lauf(int gruppe, int ausgabe)
            : mail(mainConn(), EMailAbsenderAusVars(), iniPath(ini::KovaIni)),
              fax(mainConn(), FaxAbsenderAusVars(), iniPath(ini::KovaIni))
        {
            dlg.Werte.EmpfaengerGruppe = gruppe;
            dlg.Werte.BerichtAusgabe = ausgabe;
            mail.setNachweisSichtbar(true);
            fax.setNachweisSichtbar(true);
            dlg.EMailDatenDlg = &mail;
            dlg.FaxDatenDlg = &fax;
        }
        // mail and fax are declared before dlg on purpose: members are destroyed in reverse order,
        // so dlg goes first and its pointers to them do not dangle.
        TEMailDatenDlg mail;
        TFaxDatenDlg fax;
        TAnWenDlg dlg;
    };

    QString nachweise(const QString& spalten)
    {
        // One line per archive record in the order of their numbers; no record gives an empty
        // string. The column expression is joined with "||", so columns that may be NULL need a
        // COALESCE from the caller.
        return queryColumn(mainConn(), QStringLiteral("SELECT %1 FROM NACHWEIS ORDER BY NR").arg(spalten)).join(u'\n');
    }

    /// A shown preview of a one-page "Saldenliste" of house 1, with the documents hand-off installed
    /// and its own documents folder, all undone when it goes.
    struct Vorschau
    {
        Vorschau()
        {
            // The path needs its closing slash. The old value is already saved at this point,
            // because the member vorher is initialised before the constructor body runs.
            NachweisPfad = dokumente.path() + u'/';
            setDocumentHandoff(&handoff);
            Vars->AktObjekt = 1;
            auto seiten = std::make_shared<reports::PageSet>();
            seiten->title = QStringLiteral("Saldenliste");
            seiten->pages.push_back(reports::ReportPage{});
            form = std::make_unique<TPreviewForm>(seiten);
            form->show();
        }
        ~Vorschau()
        {
            // The form goes first, since it sends through the hand-off, and the hand-off is
            // deregistered before the member itself is destroyed. The temporary folder is removed
            // last, when the global path no longer points to it.
            form->close();
            form.reset();
            setDocumentHandoff(nullptr);
            NachweisPfad = vorher;
        }
        QTemporaryDir dokumente;
        const QString vorher = NachweisPfad;
        DokumenteHandoff handoff;
        std::unique_ptr<TPreviewForm> form;
    };

    // The sender found in Vars before the test, put back by TearDown().
    std::function<bool(const QString&, const QString&, int, int, const QStringList&, const QStringList&)> m_alterSender;
};

TEST_F(VersandLaufTest, ThreeRecipientsStopAtTheRefusedSecondWithOneMailOneRecordAndTheSmtpTexts)
{
    // Berger is second of three, so the run has one success before him and one recipient after him
    // who must stay untouched.
    auto smtp = sink({QStringLiteral("berger@example.org")});
    const QString pdf = datei(QStringLiteral("Rundschreiben.pdf"));
    Lauf l(1, kVersandEMail);
    ModalDriver driver;
    driver.then<TAnWenDlg>([](TAnWenDlg& d) {
        alleWaehlen(d);
    });
    // All three recipients are still in the list when the text is written; the refusal does not
    // show until the sending. The name placeholder is filled per recipient, so "Hallo " becomes
    // "Hallo Müller" in the first mail.
    driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
        EXPECT_EQ(d.ListBoxEmails->count(), 3);
        EXPECT_EQ(d.Anhaenge.size(), 1);
        d.CBoxBetreff->setCurrentText(QStringLiteral("Wasserabstellung"));
        tippe(d, QStringLiteral("Hallo "));
        d.PlatzhalterEinfuegen(false);
        d.cxCheckBoxNachweis->setChecked(true);
        d.cxComboBoxArchiv->setCurrentIndex(1);
        d.OKBtnClick();
    });
    // False because a recipient failed, although one mail did go out; AnzahlGesendet below tells
    // how many.
    EXPECT_FALSE(l.dlg.SendDokument(1, -1, -1, -1, -1, -1, pdf));
    EXPECT_EQ(driver.pending(), 0);

    const QList<QJsonObject> got = smtp->received();
    // One mail means that Berger was refused and Kraus, who comes after him, was not tried.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][QStringLiteral("to")].toArray().toVariantList(), QVariantList{QStringLiteral("max@mueller.de")});
    const QJsonObject m = got[0][QStringLiteral("message")].toObject();
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Wasserabstellung"));
    EXPECT_TRUE(m[QStringLiteral("body")].toString().startsWith(QStringLiteral("Hallo Müller"))) << qPrintable(m[QStringLiteral("body")].toString());
    EXPECT_EQ(m[QStringLiteral("attachments")].toArray().size(), 1);
    EXPECT_EQ(l.dlg.AnzahlGesendet, 1);

    // The record belongs to the delivered mail: house 1, account 100100 for Müller, folder 10001,
    // the subject and the attached file. Berger gets none, so the archive lists what was sent and
    // not what was attempted.
    EXPECT_EQ(nachweise(QStringLiteral("OBJEKT || '|' || KNR || '|' || ARCHIV_TREE_NR || '|' || BETREFF || '|' || "
                                       "DOKUMENT || '|' || COALESCE(LIEF, -1)")),
              QStringLiteral("1|100100|10001|Wasserabstellung|%1|-1").arg(pdf));
    // The weekday is that of the test run, so any of the seven short forms will do.
    const QString wotag = queryColumn(mainConn(), QStringLiteral("SELECT WOTAG FROM NACHWEIS")).value(0);
    EXPECT_TRUE((QStringList{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}).contains(wotag)) << qPrintable(wotag);

    // One box for the whole run: first the recipient and the count, then a blank line, then what
    // the server answered and the explanation.
    ASSERT_EQ(messages->texts().size(), 1);
    const QString box = messages->texts()[0];
    EXPECT_TRUE(box.startsWith(QStringLiteral("Die E-Mail an \"H001 B.002.00 Berger <berger@example.org>\" wurde nicht "
                                              "gesendet.\nGesendet wurde an 1 von 3 Empfängern.\n\n")))
        << qPrintable(box);
    EXPECT_TRUE(box.contains(QStringLiteral("berger@example.org"))) << qPrintable(box);
    EXPECT_TRUE(box.contains(QStringLiteral("E-Mail oder E-Mail-Fax versenden wurde von Ihrem E-Mail-Server verweigert.")));
    EXPECT_TRUE(Vars->SmtpStatusListe.isEmpty()) << "the run's status list ends with it";
    // The progress window must be gone even after a failed run.
    EXPECT_EQ(TSerienbrSplashForm::aktuell(), nullptr);
}

TEST_F(VersandLaufTest, CancelDuringTheFirstMessageEndsTheRunAfterIt)
{
    auto smtp = sink();
    Lauf l(1, kVersandEMail);
    // Wraps the installed sender so that cancel is clicked in the middle of the first message. The
    // real sender is called afterwards all the same, so that message is completed and the run has
    // to notice the cancel before the second.
    const auto echt = Vars->MailSender;
    Vars->MailSender = [echt](const QString& s, const QString& b, int n, int i, const QStringList& a, const QStringList& r) {
        if (TSerienbrSplashForm* f = TSerienbrSplashForm::aktuell(); f && i == 1)
            f->cxButtonAbbruch->click();
        return echt(s, b, n, i, a, r);
    };
    ModalDriver driver;
    driver.then<TAnWenDlg>([](TAnWenDlg& d) {
        alleWaehlen(d);
    });
    driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
        d.CBoxBetreff->setCurrentText(QStringLiteral("Info"));
        d.OKBtnClick();
    });
    // A cancel counts as a normal end, hence true with one of three mails sent. The empty path
    // means a mail without an attachment.
    EXPECT_TRUE(l.dlg.SendDokument(1, -1, -1, -1, -1, -1, QString()));
    EXPECT_EQ(smtp->received().size(), 1);
    EXPECT_TRUE(messages->texts().isEmpty()) << "an e-mail run ends without a message";
    EXPECT_TRUE(nachweise(QStringLiteral("NR")).isEmpty()) << "no archive box, no record";
}

TEST_F(VersandLaufTest, FaxRunGoesToTheGatewayAndNamesEveryLineAndTheSender)
{
    auto smtp = sink();
    const QString pdf = datei(QStringLiteral("Mahnung.pdf"));
    // With this output kind the run opens the fax dialog instead of the mail dialog.
    Lauf l(1, 44);
    QStringList zeilen;
    ModalDriver driver;
    // Empties the chosen list and then takes over the lines that show a fax number, so the choice
    // does not depend on their order.
    driver.then<TAnWenDlg>([](TAnWenDlg& d) {
        // Only the lines with a fax number; Kraus has none.
        d.BExcAllBtn->click();
        for (int i = 0; i < d.BSrcList->count(); ++i)
            d.BSrcList->item(i)->setSelected(d.BSrcList->item(i)->text().contains(QStringLiteral("<Fax:")));
        d.BIncludeBtn->click();
        d.OKBtnClick();
    });
    driver.then<TFaxDatenDlg>([&zeilen](TFaxDatenDlg& d) {
        // Kept to compare the success message and the records with exactly the lines the user saw.
        zeilen = d.Empfaenger();
        d.cxCheckBoxNachweis->setChecked(true);
        d.cxComboBoxArchiv->setCurrentIndex(1);
        d.OKBtnClick();
    });
    EXPECT_TRUE(l.dlg.SendDokument(1, -1, -1, -1, -1, -1, pdf));
    ASSERT_EQ(zeilen.size(), 2);

    QVariantList an;
    for (const QJsonObject& o : smtp->received())
        an << o[QStringLiteral("to")].toArray().toVariantList();
    // Two spellings lead to the same form: "089 / 123 45-6" gets 0049 for its leading zero, while
    // the "+" of "+49 89 1234" becomes 00.
    EXPECT_EQ(an, (QVariantList{QStringLiteral("004989123456@fax.example.org"), QStringLiteral("0049891234@fax.example.org")}));
    ASSERT_EQ(messages->texts().size(), 1);
    // Unlike a mail run, a successful fax run ends with a message, because the confirmation comes
    // later from the fax server to the manager's mailbox.
    EXPECT_EQ(messages->texts()[0], FaxErfolgText(zeilen, QStringLiteral("verwaltung@example.org")));
    EXPECT_TRUE(messages->texts()[0].contains(zeilen[0] + u'\n' + zeilen[1] + u'\n'));
    // A fax has no subject typed by the user, so "Fax an" with the recipient line takes its place.
    // The remark stays empty, and both records point to the same file.
    EXPECT_EQ(nachweise(QStringLiteral("BETREFF || '|' || COALESCE(BEMERKUNG, '') || '|' || DOKUMENT")),
              QStringLiteral("Fax an %1||%3\nFax an %2||%3").arg(zeilen[0], zeilen[1], pdf));
}

TEST_F(VersandLaufTest, ADocumentForOneContactSkipsTheChoiceAndFilesUnderTheContactOnly)
{
    auto smtp = sink();
    const QString pdf = datei(QStringLiteral("Auftrag.pdf"));
    Lauf l(3, kVersandEMail);
    // With a single recipient given in advance the choice is skipped. The driver therefore expects
    // just the composition dialog.
    l.dlg.Werte.EinzelEmpfaenger = true;
    l.dlg.Kontakte = QList<int>{12};
    ModalDriver driver;
    driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
        // Group 3 belongs to recipient kind 2, which decides the columns that the placeholders
        // read.
        EXPECT_EQ(d.EmpfaengerArt(), 2);
        d.CBoxBetreff->setCurrentText(QStringLiteral("Auftrag"));
        d.PlatzhalterEinfuegen(false);
        d.cxCheckBoxNachweis->setChecked(true);
        d.cxComboBoxArchiv->setCurrentIndex(1);
        d.OKBtnClick();
    });
    // The contact number is passed here too, as the last number; the -1 values leave the other
    // places open, the house among them.
    EXPECT_TRUE(l.dlg.SendDokument(-1, -1, -1, -1, -1, 12, pdf));
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(smtp->received().size(), 1);
    EXPECT_TRUE(smtp->received()[0][QStringLiteral("message")].toObject()[QStringLiteral("body")].toString().contains(
        QStringLiteral("Bernd Bau")));
    // House, account and owner must be empty for a contact. LIEF has no COALESCE, so a missing
    // contact would make the whole line NULL and fail the comparison.
    EXPECT_EQ(nachweise(QStringLiteral("COALESCE(OBJEKT, -1) || '|' || COALESCE(KNR, -1) || '|' || LIEF || '|' || "
                                       "COALESCE(EIG, -1)")),
              QStringLiteral("-1|-1|12|-1"));
}

TEST_F(VersandLaufTest, ACancelledCompositionSendsNothing)
{
    auto smtp = sink();
    {
        // The first run has its own scope, so its dialogs are gone before the hand-off opens new
        // ones below.
        Lauf l(1, kVersandEMail);
        ModalDriver driver;
        driver.then<TAnWenDlg>([](TAnWenDlg& d) {
            alleWaehlen(d);
        });
        driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) { d.reject(); });
        // Cancelling the composition is not a failure, so the result is true and the count of 0 is
        // what shows that nothing was sent.
        EXPECT_TRUE(l.dlg.SendDokument(1, -1, -1, -1, -1, -1, QString())) << "the run ends without failing";
        EXPECT_EQ(l.dlg.AnzahlGesendet, 0);
    }

    // The hand-off tells its callers only whether something went out.
    DokumenteHandoff handoff;
    ModalDriver driver2;
    driver2.then<TAnWenDlg>([](TAnWenDlg& d) {
        alleWaehlen(d);
    });
    driver2.then<TEMailDatenDlg>([](TEMailDatenDlg& d) { d.reject(); });
    SendDokumentAuftrag auftrag;
    auftrag.onr = 1;
    // The same course as above gives false here, since the hand-off answers a different question.
    EXPECT_FALSE(handoff.SendDokument(auftrag));
    EXPECT_EQ(driver2.pending(), 0);
    EXPECT_TRUE(smtp->received().isEmpty());
    EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(VersandLaufTest, OwnerStatementsGetSalutationAndNameAndALineWithoutAddressStopsTheRun)
{
    auto smtp = sink();
    const QString a1 = datei(QStringLiteral("Abrechnung Schmidt.pdf"));
    const QString a2 = datei(QStringLiteral("Abrechnung Weber.pdf"));
    // The recipient lines of statements carry no house number, so the house is given here.
    // Together with "E.001.00", account 200100, it leads to the owner whose salutation is
    // inserted.
    Vars->AktObjekt = 2;
    SendAbrechnungenAuftrag auftrag;
    auftrag.ausgabe = kVersandEMail;
    auftrag.betreff = QStringLiteral("E-Mail Hausgeldabrechnung 2026");
    // Recipients and attachments belong together by position: the first line gets the first file.
    auftrag.empfaenger = {QStringLiteral("E.001.00 Schmidt <eva@schmidt.de>"), QStringLiteral("E.002.00 Weber")};
    auftrag.anhaenge = {a1, a2};
    ModalDriver driver;
    driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
        EXPECT_EQ(d.Betreff(), QStringLiteral("E-Mail Hausgeldabrechnung 2026"));
        // Statement runs offer no archive record, so the panel has to stay hidden.
        EXPECT_FALSE(d.PanelNachweisErzeugen->isVisible());
        // Salutation, typed text and name are added in reading order, as each one goes behind the
        // one before.
        d.PlatzhalterEinfuegen(true);
        tippe(d, QStringLiteral("anbei die Abrechnung für "));
        d.PlatzhalterEinfuegen(false);
        d.OKBtnClick();
    });
    DokumenteHandoff handoff;
    // Starts at -1 so that the 1 below must come from the run. The count is filled in even when
    // the call returns false.
    int gesendet = -1;
    EXPECT_FALSE(handoff.SendAbrechnungen(auftrag, gesendet));
    EXPECT_EQ(gesendet, 1);
    const QList<QJsonObject> got = smtp->received();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject m = got[0][QStringLiteral("message")].toObject();
    // The comma after the salutation comes from the stored EBRIEFAN; the test does not type it.
    EXPECT_EQ(m[QStringLiteral("body")].toString().trimmed(),
              QStringLiteral("Sehr geehrte Frau Schmidt, anbei die Abrechnung für Schmidt"));
    const QJsonArray anhang = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anhang.size(), 1) << "each statement goes to its own recipient";
    EXPECT_EQ(anhang[0][QStringLiteral("name")].toString(), QStringLiteral("Abrechnung Schmidt.pdf"));
    // No server was asked for Weber: the box names him and says what is missing, without the hint
    // that blames the mail account.
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts()[0], QStringLiteral("Die E-Mail an \"E.002.00 Weber\" wurde nicht gesendet.\n"
                                                   "Gesendet wurde an 1 von 2 Empfängern.\n\n"
                                                   "Für diesen Empfänger ist keine E-Mail-Adresse angegeben."));
    EXPECT_TRUE(nachweise(QStringLiteral("NR")).isEmpty()) << "statement runs write no records";
}

// A recipient whose line says he has not allowed mail is told so, not that his address is missing.
TEST_F(VersandLaufTest, ARecipientWhoHasNotAllowedMailIsToldSo)
{
    auto smtp = sink();
    Vars->AktObjekt = 2;
    SendAbrechnungenAuftrag auftrag;
    auftrag.ausgabe = kVersandEMail;
    auftrag.betreff = QStringLiteral("E-Mail Hausgeldabrechnung 2026");
    // The note in the line is all the run has to go by, since the fixture creates no owner Weber.
    // It decides which of the two reasons is given.
    auftrag.empfaenger = {QStringLiteral("E.002.00 Weber (E-Mail nicht erlaubt)")};
    auftrag.anhaenge = {datei(QStringLiteral("Abrechnung Weber.pdf"))};
    ModalDriver driver;
    driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) { d.OKBtnClick(); });
    DokumenteHandoff handoff;
    int gesendet = -1;
    EXPECT_FALSE(handoff.SendAbrechnungen(auftrag, gesendet));
    EXPECT_EQ(smtp->received().size(), 0);
    ASSERT_EQ(messages->texts().size(), 1);
    // With one recipient the sentence about how many were sent is left out. The hint about the
    // mail account is missing too, because no server was involved.
    EXPECT_EQ(messages->texts()[0], QStringLiteral("Die E-Mail an \"E.002.00 Weber (E-Mail nicht erlaubt)\" wurde nicht gesendet.\n\n"
                                                   "Für diesen Empfänger ist das Senden per E-Mail nicht erlaubt: In seinen "
                                                   "Stammdaten ist \"E-Mail erlaubt\" nicht angekreuzt."));
}

TEST_F(VersandLaufTest, FaxedStatementsCarryOnlyTheirOwnStatementAndAreCounted)
{
    auto smtp = sink();
    Vars->AktObjekt = 1;
    SendAbrechnungenAuftrag auftrag;
    auftrag.ausgabe = 44;
    // Both numbers differ from those stored for Müller and Berger, which shows that the fax goes
    // to the number in the line and not to the one in the database.
    auftrag.empfaenger = {QStringLiteral("B.001.00 Müller <Fax: 089 1>"), QStringLiteral("B.002.00 Berger <Fax: 0041 44 1234567>")};
    auftrag.anhaenge = {datei(QStringLiteral("NK Müller.pdf")), datei(QStringLiteral("NK Berger.pdf"))};
    ModalDriver driver;
    driver.then<TFaxDatenDlg>([](TFaxDatenDlg& d) { d.OKBtnClick(); });
    DokumenteHandoff handoff;
    int gesendet = 0;
    EXPECT_TRUE(handoff.SendAbrechnungen(auftrag, gesendet));
    EXPECT_EQ(gesendet, 2);
    const QList<QJsonObject> got = smtp->received();
    ASSERT_EQ(got.size(), 2);
    // Message and attachment are compared at the same index: each recipient must get his own
    // statement and nobody else's.
    for (int i = 0; i < 2; ++i) {
        const QJsonArray anhang = got[i][QStringLiteral("message")].toObject()[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(anhang.size(), 1);
        EXPECT_EQ(anhang[0][QStringLiteral("name")].toString(), QFileInfo(auftrag.anhaenge[i]).fileName());
    }
    // The number starts with 0041 already, so land 1 must not put 0049 in front of it.
    EXPECT_EQ(got[1][QStringLiteral("to")].toArray().toVariantList(),
              QVariantList{QStringLiteral("0041441234567@fax.example.org")});
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Dokument erfolgreich an folgende Empfänger gefaxt:")));
}

TEST_F(VersandLaufTest, ThePreviewsEMailSendsItsPdfThroughTheInstalledHandOff)
{
    auto smtp = sink();
    // Has to live until the end of the test, because it keeps the hand-off installed that the
    // preview sends through.
    Vorschau vorschau;
    ModalDriver driver;
    driver.then<TAnWenDlg>([](TAnWenDlg& d) {
        d.BExcAllBtn->click();
        // item(0) would be null in an empty list. The assertion leaves just this step, not the
        // whole test.
        ASSERT_GT(d.BSrcList->count(), 0);
        d.BSrcList->item(0)->setSelected(true);
        d.BIncludeBtn->click();
        d.OKBtnClick();
    });
    driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
        // A document sent from the preview can be archived, so here the panel is visible, in
        // contrast to the statement runs.
        EXPECT_TRUE(d.PanelNachweisErzeugen->isVisible());
        d.CBoxBetreff->setCurrentText(QStringLiteral("Saldenliste"));
        d.OKBtnClick();
    });
    vorschau.form->Senden(AusgabeEMail);
    EXPECT_EQ(driver.pending(), 0);
    const QList<QJsonObject> got = smtp->received();
    ASSERT_EQ(got.size(), 1);
    const QJsonArray anhang = got[0][QStringLiteral("message")].toObject()[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anhang.size(), 1);
    // The file name comes from the title of the page set, "Saldenliste".
    EXPECT_EQ(anhang[0][QStringLiteral("name")].toString(), QStringLiteral("Saldenliste.pdf"));
    // The sink delivers attachments in Base64. Decoded, the data must start like a PDF, so the
    // preview has written its pages to a real file.
    EXPECT_TRUE(QByteArray::fromBase64(anhang[0][QStringLiteral("data")].toString().toLatin1()).startsWith("%PDF"));
}

TEST_F(VersandLaufTest, APreviewsMailToARecipientWithoutAddressNamesHimAndBlamesNoServer)
{
    auto smtp = sink();
    execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BEMAIL = NULL WHERE ONR = 1 AND KNR = 100300"));
    // House 1 is shared with the other tests and a run commits its changes, so the address has to
    // be put back. The guard does this even when an ASSERT leaves the test early.
    const auto zurueck = qScopeGuard([] {
        execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BEMAIL = 'k@kraus.de' WHERE ONR = 1 AND KNR = 100300"));
    });
    Vorschau vorschau;
    QStringList gewaehlt;
    ModalDriver driver;
    // The list on the right already holds recipients when the dialog opens; taking Berger out
    // leaves Müller and Kraus.
    driver.then<TAnWenDlg>([&gewaehlt](TAnWenDlg& d) {
        // The picker shows before the send that Kraus has no address; Berger is left out.
        for (int i = 0; i < d.BDstList->count(); ++i)
            d.BDstList->item(i)->setSelected(d.BDstList->item(i)->text().contains(QStringLiteral("Berger")));
        d.BExcludeBtn->click();
        gewaehlt = d.Ausgewaehlt();
        d.OKBtnClick();
    });
    driver.then<TEMailDatenDlg>([](TEMailDatenDlg& d) {
        d.CBoxBetreff->setCurrentText(QStringLiteral("Saldenliste"));
        d.OKBtnClick();
    });
    vorschau.form->Senden(AusgabeEMail);
    EXPECT_EQ(driver.pending(), 0);
    // Kraus can be chosen although he has no address. His line says so in round brackets, from
    // which no address can be read.
    EXPECT_EQ(gewaehlt, (QStringList{QStringLiteral("H001 B.001.00 Müller <max@mueller.de>"),
                                     QStringLiteral("H001 B.003.00 Kraus (ohne E-Mail-Adresse)")}));

    // Müller's mail goes out under the manager's name, as the composition window shows it.
    const QList<QJsonObject> got = smtp->received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][QStringLiteral("message")].toObject()[QStringLiteral("from")].toString(),
              QStringLiteral("Eva Verwalter <verwaltung@example.org>"));
    ASSERT_EQ(messages->texts().size(), 1);
    // Müller is sent first, then Kraus stops the run: 1 of 2. The text ends with the missing
    // address and carries no hint about the mail account, because the program itself refused.
    EXPECT_EQ(messages->texts()[0], QStringLiteral("Die E-Mail an \"H001 B.003.00 Kraus (ohne E-Mail-Adresse)\" wurde "
                                                   "nicht gesendet.\nGesendet wurde an 1 von 2 Empfängern.\n\n"
                                                   "Für diesen Empfänger ist keine E-Mail-Adresse angegeben."));
}

} // namespace
} // namespace kovaro::test
