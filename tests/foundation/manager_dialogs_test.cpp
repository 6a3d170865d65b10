/*
 * Runs the manager list, the manager data dialog and the password dialogs in their modal loops,
 * and checks what reaches the VERWALTER table, the global Vars and the SMTP password store.
 * Execute and Edit block, so a test queues its steps on a ModalDriver beforehand, in the order in
 * which the dialogs will open. A step that opens a further dialog waits inside that call while the
 * next step handles the inner one, so the steps nest rather than run one after the other. Message
 * boxes go to the fixture's messages object, where answers are queued in advance and the texts are
 * compared afterwards.
 */
#include "support/qt_printers.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/managers.h"
#include "foundation/password_hash.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"
#include "foundation/ui/new_password_dlg.h"
#include "foundation/ui/password_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "foundation/ui/verw_list_dlg.h"
#include "manager_fixture.h"
#include "support/modal_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace kovaro;
using kovaro::test::ModalDriver;
using kovaro::test::queryColumn;
using kovaro::test::queryInt;

namespace {

// Sets the globals the dialogs read to known values before each test, and offers two managers to
// work with: one who is logged in without a password and one protected by a password.
class ManagerDialogsTest : public kovaro::test::ManagerFixture
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, so the base has to be called by
        // name or its suite setup would be skipped.
        ManagerFixture::SetUpTestSuite();
        // Hashed once for the suite; twoManagers puts the same hash into the row each time.
        s_schulz = hashPassword(QStringLiteral("schulz"));
    }
    void SetUp() override
    {
        // The base goes first: it empties the manager table and installs the store in memory that
        // twoManagers writes to.
        ManagerFixture::SetUp();
        SmtpPasswords::setInstallation(QStringLiteral("test"));
        // Reads the member at the time of the call, so a test can switch the mail program on or
        // off between two calls.
        Vars->MailClientVorhanden = [this] { return mailClient; };
        Vars->MailSender = nullptr;
        Vars->AlleObjekteZeigen = true;
        Vars->MasterKennwort = QStringLiteral("MORVANTI");
    }
    void TearDown() override
    {
        // The callback holds a pointer to this fixture and has to go before the fixture does.
        Vars->MailClientVorhanden = nullptr;
        Vars->MailSender = nullptr;
        ManagerFixture::TearDown();
    }

    /// Meier (1, logged in, no password) and Schulz (2, password "schulz", SMTP password in the store).
    void twoManagers()
    {
        ManagerRecord meier;
        meier.nr = 1;
        meier.verwName = QStringLiteral("Meier");
        meier.loginName = QStringLiteral("HM");
        Managers::insert(mainConn(), meier);
        ManagerRecord schulz;
        schulz.nr = 2;
        schulz.verwName = QStringLiteral("Schulz");
        schulz.loginName = QStringLiteral("ES");
        schulz.passwordHash = s_schulz;
        Managers::insert(mainConn(), schulz);
        // Makes the rows permanent but keeps the transaction open, so the tests can go on reading
        // through the same connection.
        mainConn().commitRetaining();
        SmtpPasswords::write(2, QStringLiteral("smtp-schulz"));
        // The two rows were given their numbers by hand, so the generator has to catch up. The
        // next manager then gets 3, which the test for a new manager relies on.
        mainConn().executeImmediate(QStringLiteral("SET GENERATOR VERWALTER_NR_GEN TO 2"));
        Vars->AktVerwalter = 1;
        QString login;
        // Fills the profile in Vars from row 1. Setting AktVerwalter alone would leave the profile
        // without Meier's data.
        Vars->LoadVerwalter(1, login);
    }
    // Static, so that steps written as lambdas without a capture can call it.
    static void select(TVerwListDlg& dlg, int nr) { dlg.selectVerwalter(nr); }

    bool mailClient = false;
    static QString s_schulz;
};

QString ManagerDialogsTest::s_schulz;

// Finds the input field by the name of its table column, so a test names a value the same way in
// the dialog and in its SQL.
void set(TVerwDatenDlg& dlg, const char* column, const QString& text)
{
    dlg.field(QString::fromLatin1(column))->setText(text);
}

} // namespace

// Three dialogs nest here: NeuClick in the list opens the data dialog, whose password button opens
// the new-password dialog. Each inner one must close before the click that opened it returns.
TEST_F(ManagerDialogsTest, NewManagerWithPasswordIsStoredWithItsHashOnly)
{
    twoManagers();
    Vars->AlleObjekteZeigen = false;
    messages->answer(mrYes); // "Möchten Sie einen neuen Verwalter eingeben?"
    ModalDriver driver;
    driver
        .then<TVerwListDlg>([](TVerwListDlg& list) {
            // Returns only after the data dialog has closed, so the check on the next line already
            // sees the stored manager.
            list.NeuClick();
            EXPECT_EQ(list.currentVerwalter(), 3) << "positioned on the new manager";
            list.accept();
        })
        .then<TVerwDatenDlg>([](TVerwDatenDlg& dlg) {
            EXPECT_EQ(dlg.pages()->currentIndex(), 0);
            EXPECT_TRUE(dlg.keinKennwortRadio()->isChecked());
            EXPECT_FALSE(dlg.kennwortButton()->isEnabled());
            EXPECT_FALSE(dlg.rbOutlook()->isEnabled()) << "no mail client on this PC";
            EXPECT_TRUE(dlg.rbDirekt()->isChecked());
            set(dlg, "VERWNAME", QStringLiteral("Neumann"));
            set(dlg, "VERWMAIL", QStringLiteral("neumann@example.org"));
            set(dlg, "MAILSERVER", QStringLiteral("smtp.example.org"));
            dlg.loginBox()->setCurrentIndex(1);
            set(dlg, "MAILBENUTZER", QStringLiteral("neumann"));
            set(dlg, "MAILPASSWORT", QStringLiteral("smtp-geheim"));
            // Choosing a password only enables the button; the password itself is entered in the
            // dialog behind it.
            dlg.kennwortRadio()->click();
            EXPECT_TRUE(dlg.kennwortButton()->isEnabled());
            dlg.kennwortButton()->click(); // opens the new-password dialog (next step)
            set(dlg, "LOGINNAME", QStringLiteral("NN"));
            dlg.SpeichernClick();
        })
        .then<TNewPasswordDlg>([](TNewPasswordDlg& dlg) {
            dlg.firstField()->setText(QStringLiteral("Neu123"));
            dlg.secondField()->setText(QStringLiteral("Neu123"));
            dlg.SpeichernClick();
        });
    TVerwListDlg list;
    EXPECT_EQ(list.Execute(), QDialog::Accepted);
    // A dialog that opens without a matching step is recorded here, so an extra password prompt
    // would show up as a failure.
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();

    const int nr = int(num(QStringLiteral("SELECT NR FROM VERWALTER WHERE LOGINNAME = 'NN'")));
    // num gives -999 when no row is found, so this stops the test both for a missing manager and
    // for one of the two prepared rows.
    ASSERT_GT(nr, 2);
    EXPECT_EQ(num(QStringLiteral("SELECT MAILPORT FROM VERWALTER WHERE NR = %1").arg(nr)), 25) << "port 25 by default";
    EXPECT_TRUE(Managers::checkPassword(mainConn(), nr, QStringLiteral("Neu123"), QString()));
    // The same word with a small first letter must fail: passwords are compared with regard to
    // case.
    EXPECT_FALSE(Managers::checkPassword(mainConn(), nr, QStringLiteral("neu123"), QString()));
    // No clear text of either password anywhere in the table.
    const QStringList everything = queryColumn(
        mainConn(), QStringLiteral("SELECT COALESCE(VERWNAME, '') || COALESCE(VERWFIRMA, '') || COALESCE(VERWMAIL, '') || "
                                   "COALESCE(MAILBENUTZER, '') || COALESCE(MAILPASSWORT, '') || COALESCE(WBZPW, '') || "
                                   "COALESCE(LOGINNAME, '') || COALESCE(SONSTIGES, '') FROM VERWALTER"));
    // The query wraps each column in COALESCE because joining a NULL gives NULL in SQL, and a row
    // with one empty column would then hide its other contents from this search.
    for (const QString& row : everything) {
        EXPECT_FALSE(row.contains(QStringLiteral("Neu123"))) << row.toStdString();
        EXPECT_FALSE(row.contains(QStringLiteral("smtp-geheim"))) << row.toStdString();
    }
    // The SMTP password went to the store under the number of the new row; the table must not
    // contain it.
    EXPECT_EQ(SmtpPasswords::read(nr), std::optional<QString>(QStringLiteral("smtp-geheim")));
    // Two messages are expected in this order: the question before the dialog opens and, after
    // saving, the hint that Meier is still the one logged in.
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Hinweis: Kovaro ist mandantenfähig. Jeder Verwalter verwaltet einen eigenen, "
                                          "getrennten Objektstamm. Möchten Sie einen neuen Verwalter eingeben?"),
                           QStringLiteral("Aktuell ist der Verwalter:\n\nMeier <HM>\n\nangemeldet. Um sich mit dem neuen "
                                          "Verwalter anzumelden, klicken Sie das Verwaltersymbol in der unteren "
                                          "Statusleiste des Kovaro Hauptfensters.")}));
}

// Answering yes keeps the changes, yet Edit still returns Rejected. A caller can't conclude from
// Rejected that the row is unchanged.
TEST_F(ManagerDialogsTest, ClosingWithChangesAsksWhetherToKeepThem)
{
    twoManagers();
    ManagerRecord r = *Managers::load(mainConn(), 1);
    ModalDriver driver;
    driver.then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
        set(d, "VERWSTR", QStringLiteral("Lindenweg 1"));
        d.outlookStartBox()->setChecked(true);
        // Escape goes through the same question as closing the dialog; the answer for it is queued
        // below, before Edit starts.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    messages->answer(mrYes);
    TVerwDatenDlg dlg;
    EXPECT_EQ(dlg.Edit(r, false), QDialog::Rejected);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    // Posted, to be committed with the next commit of the shared transaction.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT VERWSTR FROM VERWALTER WHERE NR = 1")),
              QStringList{QStringLiteral("Lindenweg 1")});
    // The check box is no column of the manager. It goes into Vars and into the INI file, and both
    // are checked.
    EXPECT_TRUE(Vars->OutlookEMailStart);
    EXPECT_TRUE(IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"),
                                                        QStringLiteral("OutlookEMailStart"), false));
    // SetUp of this fixture does not reset the flag, so the test does it to keep it from reaching
    // the next one.
    Vars->OutlookEMailStart = false;
}

// Without MAPI the mail program's outbox cannot be opened after a run, and without a mail program
// the logon that tests for it fails: both answer with the message for a missing mail program.
TEST_F(ManagerDialogsTest, TheMailProgramsOwnServicesAnswerThatItIsMissing)
{
    const QStringList meldung{QStringLiteral("Outlook kann nicht verwendet werden, da es nicht auf diesem PC installiert ist.")};
    twoManagers();
    ManagerRecord r = *Managers::load(mainConn(), 1);
    // With a mail program reported as present, the message below has to come from the click on the
    // box and not from a failed search for the program.
    mailClient = true;
    messages->clear();
    {
        ModalDriver driver;
        driver.then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
            d.outlookStartBox()->click();
            // The click would normally check the box; it falls back to unchecked because the
            // service can't be used.
            EXPECT_FALSE(d.outlookStartBox()->isChecked());
            d.reject();
        });
        TVerwDatenDlg dlg;
        dlg.Edit(r, false);
    }
    EXPECT_EQ(messages->texts(), meldung);
    EXPECT_FALSE(Vars->OutlookEMailStart);
    messages->clear();
    // The logon follows the mailClient flag: true gives a logon without a message, false gives a
    // refusal with the same text as above.
    EXPECT_TRUE(Vars->MapiLogon());
    EXPECT_TRUE(messages->texts().isEmpty());
    mailClient = false;
    EXPECT_FALSE(Vars->MapiLogon());
    EXPECT_EQ(messages->texts(), meldung);
}

// Saving stops at the first rule that is broken, reports it alone and turns to the page concerned.
// The steps build on each other: each one mends the previous fault and leaves or makes the next,
// so their order can't be changed freely.
TEST_F(ManagerDialogsTest, SavingChecksInOrder)
{
    twoManagers();
    mailClient = true;
    // Has to come before the load, so that the record given to the dialog already has the mail
    // program selected.
    exec(QStringLiteral("UPDATE VERWALTER SET MAILOUTLOOK = 'J' WHERE NR = 1"));
    ManagerRecord r = *Managers::load(mainConn(), 1);
    TVerwDatenDlg dlg;
    ModalDriver driver;
    driver.then<TVerwDatenDlg>([this](TVerwDatenDlg& d) {
        EXPECT_TRUE(d.rbOutlook()->isChecked());
        // Asks for isHidden, the panel's own state; isVisible would also be false merely because
        // its page is not in front.
        EXPECT_TRUE(d.smtpPanel()->isHidden());
        // The mail options name no product.
        for (const QAbstractButton* b : d.findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->text().contains(QStringLiteral("Outlook"))) << b->text().toStdString();
        struct Step
        {
            std::function<void()> change;
            // Only a part of the expected message, enough to recognise it; the whole text may be
            // longer.
            const char* message;
            int page;
        } steps[] = {
            {[&] { set(d, "LOGINNAME", QString()); }, "Geben Sie bitte ein Namenskürzel ein", 0},
            {[&] {
                 set(d, "LOGINNAME", QStringLiteral("HM"));
                 // Password protection is chosen but no password entered, which is the fault the
                 // second step is about.
                 d.kennwortRadio()->click();
             },
             "Bitte klicken Sie den Schalter \"Kennwort eingeben\".", 0},
            {[&] { d.keinKennwortRadio()->click(); }, "Sie möchten E-Mails über das E-Mail-Programm versenden.", 0},
            {[&] {
                 // Changes the way of sending from the mail program to the own server, so the next
                 // complaint is about the server instead.
                 d.rbDirekt()->click();
                 set(d, "MAILSERVER", QStringLiteral("smtp.example.org"));
             },
             "Sie möchten E-Mails über Ihren Mail-Server versenden.", 0},
            {[&] {
                 set(d, "MAILSERVER", QString());
                 set(d, "FAXSERVER", QStringLiteral("fax.example.org"));
             },
             "Bitte geben Sie dazu sowohl Ihre eigene E-Mail Adresse", 3},
        };
        for (const Step& s : steps) {
            messages->clear();
            // Starts each step on page 3, so the steps that expect page 0 show that saving turned
            // the page itself.
            d.pages()->setCurrentIndex(3);
            s.change();
            d.SpeichernClick();
            // Exactly one message means that the checks after the failing one did not run. ASSERT
            // leaves only this lambda, not the whole test.
            ASSERT_EQ(messages->messages().size(), 1) << s.message;
            EXPECT_TRUE(messages->saw(QString::fromUtf8(s.message))) << messages->texts().join(u'\n').toStdString();
            EXPECT_EQ(d.pages()->currentIndex(), s.page) << s.message;
            EXPECT_TRUE(d.isVisible());
        }
        messages->clear();
        set(d, "FAXSERVER", QString());
        // With the fax server emptied again no rule is broken, so this save closes the dialog
        // without a message.
        d.SpeichernClick();
    });
    ASSERT_EQ(dlg.Edit(r, false), QDialog::Accepted);
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_FALSE(Vars->FaxMoeglich);
    EXPECT_FALSE(Vars->EMailMoeglich);
    // Read as N, J and 0: the mail program was deselected in the fourth step, the login flag is
    // set, and 0 stands for a port that is empty or zero.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT MAILOUTLOOK || MAILLOGIN || COALESCE(MAILPORT, 0) FROM "
                                                     "VERWALTER WHERE NR = 1")),
              QStringList{QStringLiteral("NJ0")});
}

// BearbeitenClick asks for the password of the selected manager before the data dialog opens. The
// first call uses up the first password step and ends without an edit; the second call needs the
// second password step and then the data step.
TEST_F(ManagerDialogsTest, EditingAnotherManagerNeedsHisPassword)
{
    twoManagers();
    ModalDriver driver;
    driver
        .then<TVerwListDlg>([](TVerwListDlg& list) {
            EXPECT_EQ(list.currentVerwalter(), 1) << "positioned on the logged-in manager";
            EXPECT_EQ(list.statusText(0), QStringLiteral(" Angemeldeter Verwalter: Meier <HM>"));
            select(list, 2);
            list.BearbeitenClick(); // three wrong passwords: no edit
            list.BearbeitenClick(); // the right one: the data dialog
            list.accept();
        })
        .then<TPasswordDlg>([](TPasswordDlg& p) {
            // The field stays empty, so these are three failed attempts in one dialog. After the
            // third it closes, and the first BearbeitenClick returns to the list.
            for (int i = 0; i < 3; ++i)
                p.WeiterClick();
        })
        .then<TPasswordDlg>([](TPasswordDlg& p) {
            p.passwordField()->setText(QStringLiteral("schulz"));
            p.WeiterClick();
        })
        .then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
            EXPECT_EQ(d.field(QStringLiteral("VERWNAME"))->text(), QStringLiteral("Schulz"));
            EXPECT_TRUE(d.kennwortRadio()->isChecked());
            EXPECT_TRUE(d.field(QStringLiteral("MAILPASSWORT"))->text().isEmpty()) << "a secret is never shown";
            EXPECT_EQ(d.field(QStringLiteral("MAILPASSWORT"))->placeholderText(), QStringLiteral("(gespeichert)"));
            set(d, "VERWORT", QStringLiteral("12345 Musterstadt"));
            d.SpeichernClick();
        });
    TVerwListDlg list;
    EXPECT_EQ(list.Execute(), QDialog::Accepted);
    // No step is left over, so both password dialogs and the data dialog did open.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT VERWORT FROM VERWALTER WHERE NR = 2")),
              QStringList{QStringLiteral("12345 Musterstadt")});
    // The dialog was saved with password protection selected but no new password entered; that
    // must keep the stored hash rather than clear it.
    EXPECT_TRUE(Managers::checkPassword(mainConn(), 2, QStringLiteral("schulz"), QString())) << "the hash is kept";
    // Vars holds the data of the logged-in manager only. Schulz's town is saved in his row but
    // must not appear there.
    EXPECT_EQ(Vars->VerwOrt, QString()) << "another manager's data are not the profile";
    EXPECT_TRUE(messages->saw(QStringLiteral("Kennwort 3x falsch eingegeben.")));
}

TEST_F(ManagerDialogsTest, EditingTheLoggedInManagerUpdatesTheProfile)
{
    twoManagers();
    ModalDriver driver;
    driver
        .then<TVerwListDlg>([](TVerwListDlg& list) {
            // The list opens on the logged-in manager, so no selection is needed, and no password
            // step is queued because none should be asked for.
            list.BearbeitenClick();
            list.accept();
        })
        .then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
            set(d, "VERWORT", QStringLiteral("Hamburg"));
            set(d, "LOGINNAME", QStringLiteral("HMe"));
            d.SpeichernClick();
        });
    TVerwListDlg list;
    list.Execute();
    // Saving one's own row also refreshes the profile in Vars, so the new values count without a
    // new login.
    EXPECT_EQ(Vars->VerwOrt, QStringLiteral("Hamburg"));
    EXPECT_EQ(Vars->LoginName, QStringLiteral("HMe"));
    EXPECT_TRUE(driver.unexpected().isEmpty()) << "no password asked for one's own row";
}

TEST_F(ManagerDialogsTest, ChangingThePasswordAsksForTheOldOne)
{
    twoManagers();
    ManagerRecord r = *Managers::load(mainConn(), 2);
    ModalDriver driver;
    driver
        .then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
            // This one click runs through two dialogs: the old password first, then the new one.
            // It returns when the second has closed.
            d.kennwortButton()->click();
            d.SpeichernClick();
        })
        .then<TPasswordDlg>([](TPasswordDlg& p) {
            EXPECT_EQ(p.prompt()->text(), QStringLiteral("Bitte zuerst altes Kennwort eingeben:"));
            p.passwordField()->setText(QStringLiteral("schulz"));
            p.WeiterClick();
        })
        .then<TNewPasswordDlg>([](TNewPasswordDlg& n) {
            n.firstField()->setText(QStringLiteral("anders"));
            n.secondField()->setText(QStringLiteral("anders"));
            n.SpeichernClick();
        });
    TVerwDatenDlg dlg;
    ASSERT_EQ(dlg.Edit(r, false), QDialog::Accepted);
    EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie jetzt bitte zuerst das alte Kennwort ein.")));
    // The new password works and the old one, checked next, no longer does: the hash was replaced.
    EXPECT_TRUE(Managers::checkPassword(mainConn(), 2, QStringLiteral("anders"), QString()));
    EXPECT_FALSE(Managers::checkPassword(mainConn(), 2, QStringLiteral("schulz"), QString()));

    // "Nein": the password goes; the next login needs none.
    r = *Managers::load(mainConn(), 2);
    // The driver can be used again because its earlier steps are used up; this step belongs to the
    // dialog created below.
    driver.then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
        d.keinKennwortRadio()->click();
        d.SpeichernClick();
    });
    TVerwDatenDlg again;
    ASSERT_EQ(again.Edit(r, false), QDialog::Accepted);
    // Giving up the password stores NULL in the column, not the hash of an empty text.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE NR = 2 AND WBZPW IS NULL")), 1);
}

// Covers the cases in which deleting is refused or allowed: another manager, one's own row with a
// house, one's own row without a house, and the last manager left.
TEST_F(ManagerDialogsTest, DeletingManagers)
{
    twoManagers();
    // Gives Meier a house, and the reference from it is what makes the database refuse his
    // deletion.
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (1, 1)"));
    mainConn().commitRetaining();
    TVerwListDlg list;
    ModalDriver driver;
    driver.then<TVerwListDlg>([this](TVerwListDlg& l) {
        select(l, 2);
        l.LoeschenClick();
        // The refusal is the only message, so the user is not asked to confirm a deletion that
        // can't happen.
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral("Sie sind aktuell als Verwalter:\n\nMeier <HM>\n\nangemeldet. Sie haben keine "
                                             "Zugriffsrechte auf den ausgewählten Verwalter Schulz <ES>\n\nStarten Sie "
                                             "Kovaro neu und melden Sie sich mit dem Verwalter-Konto Schulz <ES>")});
        // His own row, but a house still belongs to him: the database refuses.
        messages->clear();
        messages->answer(mrYes);
        select(l, 1);
        l.LoeschenClick();
        // Only the last message counts here, because the question whether to delete comes before
        // the refusal.
        EXPECT_EQ(messages->texts().last(),
                  QStringLiteral("Verwalter kann nicht gelöscht werden, da er mindestens noch einem Haus zugeordnet ist."));
        EXPECT_TRUE(l.isVisible());
        // Without the house he goes, and the program is to end.
        exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = NULL"));
        messages->clear();
        messages->answer(mrYes);
        // Meier is still selected after the refused attempt, so the click needs no new selection.
        // This time it also closes the list.
        l.LoeschenClick();
    });
    // A result of its own tells the caller to end the program, since the manager it was running
    // for is gone.
    EXPECT_EQ(list.Execute(), TVerwListDlg::ResultBeendet);
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Möchten Sie den Verwalter Meier wirklich löschen?"),
                           QStringLiteral("Der aktuell angemeldete Verwalter wurde gelöscht. Kovaro wird beendet. Starten "
                                          "Sie neu, und melden Sie sich mit einem anderen Verwalter an.")}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERWALTER")), 1);

    // The last manager stays.
    Vars->AktVerwalter = 2;
    messages->clear();
    driver.then<TVerwListDlg>([](TVerwListDlg& l) {
        // No answer is queued: the last manager is refused before any question, as the single
        // message below shows.
        l.LoeschenClick();
        l.reject();
    });
    TVerwListDlg last;
    EXPECT_EQ(last.Execute(), QDialog::Rejected);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Verwalter kann nicht gelöscht werden. In Kovaro muss "
                                                            "mindestens ein Verwalter angelegt sein.")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERWALTER")), 1);
}

TEST_F(ManagerDialogsTest, SwitchingAndChoosingManagers)
{
    twoManagers();
    ModalDriver driver;
    driver.then<TVerwListDlg>([this](TVerwListDlg& l) {
        l.AnmeldenClick();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Der ausgewählte Verwalter ist bereits angemeldet!")});
        select(l, 2);
        // No password step is queued for this: the list closes at once with ResultAnmelden and
        // leaves asking for Schulz's password to others.
        l.AnmeldenClick();
    });
    TVerwListDlg list;
    EXPECT_EQ(list.Execute(), TVerwListDlg::ResultAnmelden);
    // The list itself has already changed the number of the current manager when Execute returns.
    EXPECT_EQ(Vars->AktVerwalter, 2);

    // Selection mode: another manager with a password needs it; the same one again does not.
    Vars->AktVerwalter = 1;
    messages->clear();
    driver
        .then<TVerwListDlg>([this](TVerwListDlg& l) {
            select(l, 2);
            // Opens the password dialog, which the next step cancels. The list then has to stay
            // open with a message, so that the second OkClick can try again.
            l.OkClick();
            EXPECT_TRUE(messages->saw(QStringLiteral("Das Objekt kann dem ausgewählten Verwalter nicht zugeordnet werden. "
                                                     "Kennwort nicht eingegeben.")));
            EXPECT_TRUE(l.isVisible());
            l.OkClick();
        })
        .then<TPasswordDlg>([](TPasswordDlg& p) { p.reject(); })
        .then<TPasswordDlg>([](TPasswordDlg& p) {
            p.passwordField()->setText(QStringLiteral("schulz"));
            p.WeiterClick();
        });
    TVerwListDlg chooser;
    chooser.setSelectionMode(true);
    // The preset is the manager the house has so far. Choosing 2 is a change and needs the
    // password; with 2 as preset, as further below, it is not.
    chooser.setPresetVerwalter(1);
    EXPECT_EQ(chooser.Execute(), QDialog::Accepted);
    EXPECT_EQ(chooser.selectedVerwalter(), 2);

    driver.then<TVerwListDlg>([](TVerwListDlg& l) {
        select(l, 2);
        l.OkClick();
    });
    TVerwListDlg same;
    same.setSelectionMode(true);
    same.setPresetVerwalter(2);
    EXPECT_EQ(same.Execute(), QDialog::Accepted);
    EXPECT_EQ(same.selectedVerwalter(), 2);
    EXPECT_TRUE(driver.unexpected().isEmpty());
}

// The test mail is sent with the values typed in the dialog, which go into the global mail
// settings for that time. Closing the dialog without saving has to bring the old settings back.
TEST_F(ManagerDialogsTest, TestMailChecksTheSettingsAndCancelRestoresTheGlobalOnes)
{
    twoManagers();
    // Values unlike those typed later, so a missing restore can't go unnoticed.
    Vars->MailServer = QStringLiteral("alt.example.org");
    Vars->MailPort = 465;
    QStringList sent;
    Vars->MailSender = [&](const QString& subject, const QString&, int count, int index, const QStringList&,
                           const QStringList& to) {
        // Notes the global settings at the moment of sending. Count and index are written without
        // a gap, so the 11 expected below means mail 1 of 1; a missing password would appear as a
        // dash.
        sent << subject + u'|' + QString::number(count) + QString::number(index) + u'|' + to.join(u',') + u'|' +
                    Vars->MailServer + u'|' + Vars->MailPasswort.value_or(QStringLiteral("-"));
        return true;
    };
    ManagerRecord r = *Managers::load(mainConn(), 2);
    ModalDriver driver;
    driver.then<TVerwDatenDlg>([this](TVerwDatenDlg& d) {
        EXPECT_FALSE(d.testMailButton()->isHidden());
        d.loginBox()->setCurrentIndex(0);
        d.TestMailClick();
        // All three faults arrive in one message. With the first entry of the login box chosen,
        // user name and password are not among them.
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral(
                      "Hinweis: Folgende Angaben müssen korrigiert werden:\n"
                      "Bitte geben Sie im Register \"Verwalter\" eine gültige E-Mail Adresse an.\n"
                      "Bitte geben Sie einen gültigen Postausgangsserver (SMTP) an.\n"
                      "Bitte geben Sie einen gültigen Port für den Postausgangsserver (SMTP) an.")});
        messages->clear();
        set(d, "VERWMAIL", QStringLiteral("schulz@example.org"));
        set(d, "MAILSERVER", QStringLiteral("neu.example.org"));
        set(d, "MAILPORT", QStringLiteral("587"));
        d.loginBox()->setCurrentIndex(1);
        set(d, "MAILBENUTZER", QStringLiteral("schulz"));
        set(d, "MAILPASSWORT", QStringLiteral("getippt"));
        d.TestMailClick();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die E-Mail wurde erfolgreich an Ihren "
                                                                "Postausgangsserver (SMTP) übermittelt.")});
        // The typed server stays in force after the test mail; only closing the dialog puts the
        // former one back.
        EXPECT_EQ(Vars->MailServer, QStringLiteral("neu.example.org"));
        d.AbbruchClick();
    });
    TVerwDatenDlg dlg;
    EXPECT_EQ(dlg.Edit(r, false), QDialog::Rejected);
    EXPECT_EQ(sent, QStringList{QStringLiteral("Test E-Mail aus Kovaro|11|schulz@example.org|neu.example.org|getippt")});
    // Cancelled: the global settings are what they were, and nothing was stored.
    EXPECT_EQ(Vars->MailServer, QStringLiteral("alt.example.org"));
    EXPECT_EQ(Vars->MailPort, 465);
    EXPECT_FALSE(Vars->MailPasswort);
    // The password typed for the test mail was used for sending but did not replace the stored
    // one.
    EXPECT_EQ(SmtpPasswords::read(2), std::optional<QString>(QStringLiteral("smtp-schulz")));

    // A failing sender reports its lines.
    Vars->MailSender = [](const QString&, const QString&, int, int, const QStringList&, const QStringList&) {
        // The dialog takes the reason from this list: the line added here reappears at the end of
        // its error message.
        Vars->SmtpStatusListe << QStringLiteral("SMTP-Status: Error 535");
        return false;
    };
    messages->clear();
    exec(QStringLiteral("UPDATE VERWALTER SET VERWMAIL = 'schulz@example.org', MAILSERVER = 'neu.example.org', MAILPORT = 25 "
                        "WHERE NR = 2"));
    // The record was loaded before the update, so it has to be read again or the dialog would not
    // have the new mail settings.
    r = *Managers::load(mainConn(), 2);
    driver.then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
        d.TestMailClick(); // no password typed: the stored one is used
        d.AbbruchClick();
    });
    TVerwDatenDlg failing;
    failing.Edit(r, false);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die E-Mail konnte aufgrund des folgenden Fehlers nicht "
                                                            "übermittelt werden:\n\nSMTP-Status: Error 535")});
    EXPECT_EQ(messages->messages()[0].kind, int(mtError));
}

// A refused commit must show its error and leave the dialog open with the input, so that the user
// can save again once the cause is gone.
TEST_F(ManagerDialogsTest, AFailingCommitKeepsTheDialogOpen)
{
    twoManagers();
    // The database refuses every commit while the session flag is set.
    mainConn().executeImmediate(QStringLiteral("CREATE EXCEPTION E_TEST_COMMIT 'commit refused'"));
    // The exception is committed first because the body of the trigger refers to it.
    mainConn().commitRetaining();
    mainConn().executeImmediate(QStringLiteral(
        "CREATE TRIGGER T_TEST_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (RDB$GET_CONTEXT('USER_SESSION', "
        "'REFUSE_COMMIT') = '1') THEN EXCEPTION E_TEST_COMMIT; END"));
    mainConn().commitRetaining();
    // A USER_SESSION variable lasts as long as the connection and does not need a commit of its
    // own, so the switch can be thrown between two saves. The trigger compares it with '1'; '0'
    // lets commits pass.
    const auto refuse = [](bool on) {
        (void)kovaro::test::queryValue(mainConn(), QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'REFUSE_COMMIT', "
                                                            "'%1') FROM RDB$DATABASE")
                                                 .arg(on ? 1 : 0));
    };

    ManagerRecord r = *Managers::load(mainConn(), 1);
    ModalDriver driver;
    driver.then<TVerwDatenDlg>([&](TVerwDatenDlg& d) {
        set(d, "VERWORT", QStringLiteral("Bremen"));
        refuse(true);
        d.SpeichernClick();
        // Switched off right after the save, or the second save and the clean-up at the end would
        // be refused as well.
        refuse(false);
        EXPECT_TRUE(d.isVisible()) << "not closed as if saved";
        ASSERT_EQ(messages->messages().size(), 1);
        EXPECT_EQ(messages->messages()[0].kind, int(mtError));
        EXPECT_TRUE(messages->saw(QStringLiteral("commit refused")));
        d.SpeichernClick(); // and saving again works
    });
    TVerwDatenDlg dlg;
    EXPECT_EQ(dlg.Edit(r, false), QDialog::Accepted);
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT VERWORT FROM VERWALTER WHERE NR = 1")),
              QStringList{QStringLiteral("Bremen")});
    // The trigger depends on the exception and has to go first. Both are removed because they
    // would otherwise stay in the database and act on later commits.
    mainConn().executeImmediate(QStringLiteral("DROP TRIGGER T_TEST_COMMIT"));
    mainConn().executeImmediate(QStringLiteral("DROP EXCEPTION E_TEST_COMMIT"));
    mainConn().commitRetaining();
}
