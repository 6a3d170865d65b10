/*
 * Runs the login, password and new-password dialogs as a user would, with manager rows in a test
 * database. A dialog blocks in Execute or exec until it closes, so a test first queues a step with
 * ModalDriver::then; the step gets the open dialog, fills its fields, checks labels and messages
 * and brings it to a close. The outcome is then read from the return value, from
 * Vars->AktVerwalter and from the recorded messages and terminator calls.
 */
#include "support/qt_printers.h"
#include "foundation/ini_file.h"
#include "foundation/managers.h"
#include "foundation/password_hash.h"
#include "foundation/program_terminator.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/log_in_dlg.h"
#include "foundation/ui/new_password_dlg.h"
#include "foundation/ui/password_dlg.h"
#include "manager_fixture.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kovaro;
using kovaro::test::ModalDriver;

namespace {

// Counts the requests to end the program in place of carrying them out, so the test process lives
// on and can check the number.
class RecordingTerminator : public ProgramTerminator
{
public:
    void terminate() override { ++calls; }
    int calls = 0;
};

class LoginTest : public kovaro::test::ManagerFixture
{
protected:
    // Hides the base class's static function of the same name, so it must call that one itself.
    // The two hashes are static members because this function runs before a fixture object exists.
    static void SetUpTestSuite()
    {
        ManagerFixture::SetUpTestSuite();
        // Hashing is slow by design: the suite's managers are made once.
        s_meier = hashPassword(QStringLiteral("Meier1"));
        s_schulz = hashPassword(QStringLiteral("schulz"));
    }
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // The termination request, the remembered manager in the settings file and Vars outlive a
        // single test. Left over from an earlier one, they could preselect a manager or make the
        // program look ended. An AktVerwalter of -1 stands for nobody logged in.
        resetProgramTermination();
        setProgramTerminator(&terminator);
        IniFile(iniPath(ini::KovaIni)).DeleteKey(QStringLiteral("Voreinstellungen"), QStringLiteral("AKTVERWALTER"));
        Vars->AktVerwalter = -1;
        Vars->MasterKennwort = QStringLiteral("MORVANTI");
    }
    void TearDown() override
    {
        // Must come before terminator is destroyed with the fixture, since the registered pointer
        // refers to this member.
        setProgramTerminator(nullptr);
        resetProgramTermination();
        ManagerFixture::TearDown();
    }
    // An empty hash stores a manager without a password. The login name is what the box shows in
    // angle brackets, as in Meier <HM>.
    static void addManager(int nr, const QString& name, const QString& login, const QString& hash)
    {
        ManagerRecord r;
        r.nr = nr;
        r.verwName = name;
        r.loginName = login;
        r.passwordHash = hash;
        Managers::insert(mainConn(), r);
        mainConn().commitRetaining();
    }
    /// Meier (1, password "Meier1", one house), Schulz (2, "schulz") and Weber (3, no password).
    static void threeManagers()
    {
        addManager(1, QStringLiteral("Meier"), QStringLiteral("HM"), s_meier);
        addManager(2, QStringLiteral("Schulz"), QStringLiteral("ES"), s_schulz);
        addManager(3, QStringLiteral("Weber"), QStringLiteral("KW"), QString());
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (4, 1)"));
        mainConn().commitRetaining();
    }
    static int indexOf(TLogInDlg& dlg, const QString& text) { return dlg.managerBox()->findText(text); }

    RecordingTerminator terminator;
    static QString s_meier, s_schulz;
};

QString LoginTest::s_meier;
QString LoginTest::s_schulz;

} // namespace

TEST_F(LoginTest, NoManagerOrOneWithoutPasswordNeedsNoDialog)
{
    // No step is queued, so neither Execute may open a dialog; unexpected() has to stay empty. The
    // result 0 for an empty table is distinct from -1, which reports a cancelled or refused login.
    ModalDriver driver;
    TLogInDlg empty;
    EXPECT_EQ(empty.Execute(false), 0);

    addManager(5, QStringLiteral("Weber"), QStringLiteral("KW"), QString());
    TLogInDlg one;
    EXPECT_EQ(one.Execute(false), 5);
    EXPECT_EQ(Vars->AktVerwalter, 5);
    EXPECT_TRUE(driver.unexpected().isEmpty());
    EXPECT_EQ(terminator.calls, 0);
}

TEST_F(LoginTest, RightPasswordLogsInAndIsRemembered)
{
    addManager(1, QStringLiteral("Meier"), QStringLiteral("HM"), s_meier);
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (4, 1)"));
    ModalDriver driver;
    driver.then<TLogInDlg>([](TLogInDlg& dlg) {
        EXPECT_EQ(dlg.managerBox()->currentText(), QStringLiteral("Meier <HM>"));
        EXPECT_FALSE(dlg.passwordField()->isHidden());
        EXPECT_TRUE(dlg.notProtectedLabel()->isHidden());
        EXPECT_EQ(dlg.houseCountLabel()->text(), QStringLiteral("1 Objekt(e) zugeordnet"));
        EXPECT_EQ(dlg.statusText(0), QStringLiteral(" Anzahl Verwalter: 1"));
        EXPECT_EQ(dlg.statusText(1), QStringLiteral("Kennwort eingeben und Eingabe-Taste drücken "));
        QTest::keyClicks(dlg.passwordField(), QStringLiteral("Meier1"));
        QTest::keyClick(dlg.passwordField(), Qt::Key_Return); // Enter logs in
    });
    TLogInDlg dlg;
    EXPECT_EQ(dlg.Execute(false), 1);
    EXPECT_EQ(Vars->AktVerwalter, 1);
    // The default 0 differs from the expected 1, so a missing entry fails here: the login must
    // have written the manager to the file.
    EXPECT_EQ(IniFile(iniPath(ini::KovaIni)).ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("AKTVERWALTER"), 0), 1);
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(LoginTest, WrongPasswordsAndTheMasterPassword)
{
    threeManagers();
    Managers::rememberManager(2);
    ModalDriver driver;
    driver.then<TLogInDlg>([this](TLogInDlg& dlg) {
        EXPECT_EQ(dlg.managerBox()->currentText(), QStringLiteral("Schulz <ES>"));
        dlg.passwordField()->setText(QStringLiteral("SCHULZ")); // own password: case counts
        dlg.AnmeldenClick();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Falsches Kennwort eingegeben. Bitte wiederholen.")});
        EXPECT_TRUE(dlg.passwordField()->text().isEmpty());
        EXPECT_TRUE(dlg.isVisible());
        dlg.passwordField()->setText(QStringLiteral("morVANti")); // the master password in any case
        dlg.AnmeldenClick();
    });
    TLogInDlg dlg;
    EXPECT_EQ(dlg.Execute(false), 2);
    EXPECT_EQ(Vars->AktVerwalter, 2);

    // A changed master setting replaces the old one; an empty one accepts nothing.
    Vars->MasterKennwort.clear();
    driver.then<TLogInDlg>([this](TLogInDlg& dlg) {
        messages->clear();
        // The field of the new dialog is still empty, as is the master password. Were the two
        // simply compared, this click would log in; the one message shows that it was refused.
        dlg.AnmeldenClick();
        EXPECT_EQ(messages->texts().size(), 1);
        dlg.passwordField()->setText(QStringLiteral("schulz"));
        dlg.AnmeldenClick();
    });
    TLogInDlg again;
    EXPECT_EQ(again.Execute(false), 2);
}

TEST_F(LoginTest, FifthWrongPasswordEndsTheProgramAndChangingManagerRestartsTheCount)
{
    threeManagers();
    Managers::rememberManager(1);
    ModalDriver driver;
    driver.then<TLogInDlg>([this](TLogInDlg& dlg) {
        for (int i = 0; i < 4; ++i) {
            dlg.passwordField()->setText(QStringLiteral("falsch"));
            dlg.AnmeldenClick();
        }
        // Another manager and back: the count starts again.
        dlg.managerBox()->setCurrentIndex(indexOf(dlg, QStringLiteral("Schulz <ES>")));
        dlg.managerBox()->setCurrentIndex(indexOf(dlg, QStringLiteral("Meier <HM>")));
        // By the end of this loop there are eight wrong entries in total. Without the restart, the
        // first of these four would have been the fifth and ended the program.
        for (int i = 0; i < 4; ++i) {
            dlg.passwordField()->setText(QStringLiteral("falsch"));
            dlg.AnmeldenClick();
        }
        EXPECT_EQ(terminator.calls, 0);
        EXPECT_TRUE(dlg.isVisible());
        dlg.passwordField()->setText(QStringLiteral("falsch"));
        dlg.AnmeldenClick();
    });
    TLogInDlg dlg;
    EXPECT_EQ(dlg.Execute(false), -1);
    EXPECT_EQ(Vars->AktVerwalter, -1);
    EXPECT_EQ(terminator.calls, 1);
    EXPECT_TRUE(programTerminationRequested());
    const QStringList texts = messages->texts();
    // 4 + 4 + 1 = 9 messages: eight ask for another try, and the fifth refusal of the second round
    // has its own text. ASSERT stops the test on a wrong count, as last() must not be called on an
    // empty list.
    ASSERT_EQ(texts.size(), 9);
    EXPECT_EQ(texts.count(QStringLiteral("Falsches Kennwort eingegeben. Bitte wiederholen.")), 8);
    EXPECT_EQ(texts.last(),
              QStringLiteral("Sie haben das Kennwort 5x falsch eingegeben. Der Programmstart wird abgebrochen."));
}

TEST_F(LoginTest, FiveWrongPasswordsEndTheProgramAlsoWhenSwitching)
{
    threeManagers();
    Vars->AktVerwalter = 1;
    ModalDriver driver;
    driver.then<TLogInDlg>([](TLogInDlg& dlg) {
        // The field stays empty: for a manager with a password an empty entry counts as a wrong
        // one, so five clicks reach the limit.
        for (int i = 0; i < 5; ++i)
            dlg.AnmeldenClick();
    });
    TLogInDlg dlg;
    EXPECT_EQ(dlg.Execute(true), -1);
    EXPECT_EQ(terminator.calls, 1);
}

TEST_F(LoginTest, CancelEndsTheProgramOnlyAtTheStart)
{
    threeManagers();
    ModalDriver driver;
    driver.then<TLogInDlg>([](TLogInDlg& dlg) { dlg.CancelClick(); });
    TLogInDlg atStart;
    EXPECT_EQ(atStart.Execute(false), -1);
    EXPECT_EQ(Vars->AktVerwalter, -1);
    EXPECT_EQ(terminator.calls, 1);

    // Clears the request made by the first cancel. terminator.calls is left at 1, so the same 1 at
    // the end shows that cancelling a switch does not end the program.
    resetProgramTermination();
    Vars->AktVerwalter = 3;
    driver.then<TLogInDlg>([](TLogInDlg& dlg) {
        EXPECT_EQ(dlg.managerBox()->currentText(), QStringLiteral("Weber <KW>")) << "switching keeps the current one";
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    TLogInDlg switching;
    EXPECT_EQ(switching.Execute(true), -1);
    // Cancelling a switch does not fall back to manager 3: nobody is logged in afterwards.
    EXPECT_EQ(Vars->AktVerwalter, -1);
    EXPECT_EQ(terminator.calls, 1);
}

TEST_F(LoginTest, ManagerWithoutPasswordIsAcceptedWithoutEntry)
{
    threeManagers();
    Managers::rememberManager(3);
    ModalDriver driver;
    driver.then<TLogInDlg>([](TLogInDlg& dlg) {
        EXPECT_TRUE(dlg.passwordField()->isHidden());
        EXPECT_FALSE(dlg.notProtectedLabel()->isHidden());
        EXPECT_EQ(dlg.notProtectedLabel()->text(), QStringLiteral("Nicht kennwortgeschützt"));
        EXPECT_EQ(dlg.statusText(1), QStringLiteral("Eingabe-Taste drücken oder Anmelden klicken "));
        EXPECT_EQ(dlg.houseCountLabel()->text(), QStringLiteral("0 Objekt(e) zugeordnet"));
        QTest::keyClick(dlg.managerBox(), Qt::Key_Return); // Enter in the manager box logs in too
    });
    TLogInDlg dlg;
    EXPECT_EQ(dlg.Execute(false), 3);
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(LoginTest, RememberedManagerThatMatchesNoneSelectsNothing)
{
    threeManagers();
    // SetUp removed the remembered number, and now no house has a manager either, so none of the
    // three is preselected. With no selection, both the password field and the label stay hidden.
    exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = NULL"));
    mainConn().commitRetaining();
    ModalDriver driver;
    driver.then<TLogInDlg>([this](TLogInDlg& dlg) {
        EXPECT_EQ(dlg.managerBox()->currentIndex(), -1);
        EXPECT_TRUE(dlg.passwordField()->isHidden());
        EXPECT_TRUE(dlg.notProtectedLabel()->isHidden());
        dlg.AnmeldenClick();
        EXPECT_EQ(messages->texts(), QStringList{Vars->MsgBitteAuswaehlen});
        dlg.managerBox()->setCurrentIndex(indexOf(dlg, QStringLiteral("Weber <KW>")));
        dlg.AnmeldenClick();
    });
    TLogInDlg dlg;
    EXPECT_EQ(dlg.Execute(false), 3);
}

TEST_F(LoginTest, PasswordPrompt)
{
    TPasswordDlg unused;
    ModalDriver driver;
    EXPECT_TRUE(unused.Execute(false, QString())) << "no password: nothing is asked";
    EXPECT_EQ(unused.prompt()->text(), QStringLiteral("Bitte Kennwort eingeben:"));

    // The first argument of Execute picks the prompt: true asks for the old password, false uses
    // the general text checked above.
    driver.then<TPasswordDlg>([](TPasswordDlg& dlg) {
        EXPECT_EQ(dlg.prompt()->text(), QStringLiteral("Bitte zuerst altes Kennwort eingeben:"));
        EXPECT_EQ(dlg.passwordField()->maxLength(), 8);
        dlg.passwordField()->setText(QStringLiteral("Meier1"));
        dlg.WeiterClick();
    });
    TPasswordDlg own;
    EXPECT_TRUE(own.Execute(true, s_meier));

    // The manager's own password is compared with regard to case, the master password without, so
    // the first entry is refused and the second accepted. Exactly one message results.
    driver.then<TPasswordDlg>([](TPasswordDlg& dlg) {
        dlg.passwordField()->setText(QStringLiteral("meier1"));
        dlg.WeiterClick();
        dlg.passwordField()->setText(QStringLiteral("morvanti"));
        dlg.WeiterClick();
    });
    TPasswordDlg master;
    EXPECT_TRUE(master.Execute(false, s_meier));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Falsches Kennwort eingegeben. Bitte wiederholen.")});

    messages->clear();
    driver.then<TPasswordDlg>([](TPasswordDlg& dlg) {
        // This prompt allows three tries against the login's five. The third wrong one brings the
        // final message instead of another request and makes Execute return false.
        for (int i = 0; i < 3; ++i) {
            dlg.passwordField()->setText(QStringLiteral("nein"));
            dlg.WeiterClick();
        }
    });
    TPasswordDlg three;
    EXPECT_FALSE(three.Execute(false, s_meier));
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Falsches Kennwort eingegeben. Bitte wiederholen."),
                                              QStringLiteral("Falsches Kennwort eingegeben. Bitte wiederholen."),
                                              QStringLiteral("Kennwort 3x falsch eingegeben.")}));
    EXPECT_TRUE(driver.unexpected().isEmpty());
}

TEST_F(LoginTest, NewPasswordNeedsFourCharactersTypedTwice)
{
    ModalDriver driver;
    driver.then<TNewPasswordDlg>([this](TNewPasswordDlg& dlg) {
        QTest::keyClicks(dlg.firstField(), QStringLiteral("abc"));
        dlg.SpeichernClick();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte ein Kennwort von mindestens 4 Zeichen eingeben.")});
        dlg.firstField()->setText(QStringLiteral("abcd"));
        dlg.secondField()->setText(QStringLiteral("abce"));
        dlg.SpeichernClick();
        // Looks for one text among the recorded ones, since the message about the length is still
        // in the list.
        EXPECT_TRUE(messages->saw(QStringLiteral("Eingaben stimmen nicht überein. Bitte beide Eingaben wiederholen.")));
        EXPECT_TRUE(dlg.firstField()->text().isEmpty());
        EXPECT_TRUE(dlg.secondField()->text().isEmpty());
        // Typed key by key into fields emptied by the mismatch. The first field takes eight of the
        // nine digits and drops the last, so it equals the second field and the save goes through.
        QTest::keyClicks(dlg.firstField(), QStringLiteral("123456789"));
        QTest::keyClicks(dlg.secondField(), QStringLiteral("12345678"));
        dlg.SpeichernClick();
    });
    TNewPasswordDlg dlg;
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.NewPassword, QStringLiteral("12345678")) << "the fields take 8 characters";
}
