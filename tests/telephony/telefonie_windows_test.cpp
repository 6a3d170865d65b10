// The telephony windows of the program: the caller lookup of the incoming-call window, the host
// window as the telephony layer of the global state (dialling, a failing start, the preferences'
// switch), the missed calls kept across runs and called back, and the main window's button.

#include "tapi_test_support.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "mainwindow/startup_missed_calls.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_host.h"
#include "mainwindow/ui/main_startup.h"
#include "telephony/simulated_provider.h"
#include "telephony/tapi_provider.h"
#include "telephony/ui/anruf_form.h"
#include "telephony/ui/tapi_last_call_form.h"
#include "telephony/ui/telefonie_demo_dlg.h"
#include "telephony/ui/telefonie_dlg.h"
#include "telephony/ui/telephony_connections.h"
#include "mainwindow/ui/telefonie_connections.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QTableView>
#include <QToolButton>

namespace kovaro::telephony {
namespace {

// The real windows run here against a filled test database and the simulated provider. The people
// and their caller index are written once for the suite, while each test gets its own
// incoming-call window, host dialog and missed-calls dataset. The dialog is reached through the
// global Vars: InitTelefonie makes it fetch a provider from ProviderFactory and build its host,
// and ContactAction dials through it. Before that start both sim and dlg->Host() are null. An
// unanswered call travels from the incoming-call window's state into the dataset, from which the
// list window and the ini file take it.
constexpr quint32 kLineErrNoDriver = 0x80000043;

class TelefonieWindowsTest : public kovaro::test::AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        db::Connection& c = mainConn();
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (1, 'Haus')"));
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 1)"));
        // The number stands in BTEL2 with a slash and blanks, so the lookup of "089123456" has to
        // get past both the formatting and the choice of column.
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BANREDE, BVNAME, BNAME, BZUSATZ, "
                                        "BSTR, BPLZORT, BTEL2) VALUES (1, 100101, 1, 7, 'Frau', 'Anna', 'Huber', '', "
                                        "'Lindenweg 3', '80331 München', '089/12 34 56')"));
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BNAME, BTEL) "
                                        "VALUES (1, 100102, 1, 8, 'Doppel', '040 555')"));
        // "+49 89 777" here and "089 777" of the contact "National" differ only in the country
        // form. They belong to different people so that a lookup mixing up the two forms is
        // noticed.
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ETEL1) VALUES (3, 'Berg', 'Otto', "
                                        "'+49 89 777')"));
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, ZUSATZ, PLZ, ORT, TEL1) VALUES (1, 'Pinsel "
                                        "GmbH', 'Malerei', '10115', 'Berlin', '0049 30 1234567890')"));
        // Together with the resident of "040 555" this makes one number with two owners once
        // blanks and dashes are gone.
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, TEL2) VALUES (2, 'Doppel KG', '040-555')"));
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, MOBIL) VALUES (4, 'National', '089 777')"));
        c.commitRetaining();
        // The index as saving the people builds it; the resident of 040 555 comes first.
        Vars->SaveTapiTel(7, QStringLiteral("BID"), QString(), QStringLiteral("089/12 34 56"), QString());
        // The id passed here is the one of the person's own table, picked out by the kind: 8 with
        // BID is the resident's ID, not the KNR 100102. The three texts after it are that person's
        // numbers.
        Vars->SaveTapiTel(8, QStringLiteral("BID"), QStringLiteral("040 555"), QString(), QString());
        Vars->SaveTapiTel(3, QStringLiteral("EID"), QStringLiteral("+49 89 777"), QString(), QString());
        Vars->SaveTapiTel(1, QStringLiteral("LIEFID"), QStringLiteral("0049 30 1234567890"), QString(), QString());
        Vars->SaveTapiTel(2, QStringLiteral("LIEFID"), QString(), QStringLiteral("040-555"), QString());
        Vars->SaveTapiTel(4, QStringLiteral("LIEFID"), QString(), QString(), QStringLiteral("089 777"));
        // No contact has the number 99, so this index entry points to nobody. The lookup then
        // still names the category but returns an empty name.
        Vars->SaveTapiTel(99, QStringLiteral("LIEFID"), QStringLiteral("0555 1"), QString(), QString());
        c.commitRetaining();
    }

    void SetUp() override
    {
        AppTest::SetUp();
        // The missed-calls table as the list data module defines it.
        missed.addField(QStringLiteral("TELNR"), FieldType::Text);
        missed.addField(QStringLiteral("NAME"), FieldType::Text);
        missed.addField(QStringLiteral("DATZEIT"), FieldType::DateTime);
        missed.addField(QStringLiteral("KATEGORIE"), FieldType::Text);
        anruf = std::make_unique<TAnrufForm>();
        // The window gets a function instead of a connection, so the connection is fetched when a
        // lookup needs it.
        anruf->Database = []() -> db::Connection& { return mainConn(); };
        dlg = std::make_unique<TTelefonieDlg>(*anruf, missed);
        dlg->Sound = &sound;
        // Each start builds a new provider and reads injected at that moment. A test can therefore
        // make one start fail, clear the text and have the next one succeed. sim follows the
        // newest provider.
        dlg->ProviderFactory = [this] {
            sim = std::make_shared<SimulatedTelephonyProvider>(SimulatedTelephonyProvider::demoConfiguration());
            if (!injected.isEmpty())
                sim->InjectError(injected, kLineErrNoDriver);
            return sim;
        };
        dlg->ConfiguredLine = [] { return 0; };
        // The host is looked up at the click because it does not exist yet when the handler is
        // set.
        anruf->OnAnnehmen = [this] { dlg->Host()->DialButtonClick(); };
        Vars->Telefonie = dlg.get();
        Vars->TapiTelefonie = true;
        // Vars outlives the test, so the outside line is put back to a known state; a prefix left
        // on by an earlier test would change the dialled numbers.
        Vars->TapiAmtsvorwahl = false;
        Vars->TapiAmtsvorwahlNr = 0;
    }
    void TearDown() override
    {
        // The global pointer is cleared before the dialog is deleted, so nothing can reach it
        // through Vars afterwards.
        Vars->Telefonie = nullptr;
        Vars->TapiTelefonie = false;
        // The call sites are static and would otherwise keep handlers of windows that are gone.
        TListenEdDlg::callSites() = {};
        // The dialog refers to the incoming-call window and therefore goes before it.
        dlg.reset();
        anruf.reset();
        sim.reset();
        AppTest::TearDown();
    }
    static void settle()
    {
        for (int k = 0; k < 8; ++k)
            QCoreApplication::processEvents();
    }
    static QString shotDir()
    {
        // Pictures of the windows are saved here to be looked at; no test compares them.
        const QString dir = kovaro::test::workDir() + QStringLiteral("/telephony");
        QDir().mkpath(dir);
        return dir;
    }

    test::SilentSound sound;
    MemoryDataset missed;
    QString injected;
    std::shared_ptr<SimulatedTelephonyProvider> sim;
    std::unique_ptr<TAnrufForm> anruf;
    std::unique_ptr<TTelefonieDlg> dlg;
};

/// A caller number and whom the lookup finds for it.
struct LookupCase
{
    // The name appears only in failure messages, so that a failing row of the table can be told
    // from the others.
    const char* name;
    const char* number;
    CallerPage page;
    const char* caller;
    const char* category;
};

TEST_F(TelefonieWindowsTest, TheCallerLookupFindsTheNumberAsTheIndexStoresIt)
{
    // "Nobody" and "no caller id" share name and category but not the page: a usable number
    // without an owner gives KeineNummer, a text without a number gives None. The second number
    // read as an integer is 49301234567890, far beyond 32 bits, so a lookup that narrows it would
    // miss the contact.
    const LookupCase cases[] = {
        {"leading zero finds slashes and blanks", "089123456", CallerPage::Bewohner, "Huber, Anna", "Bewohner"},
        {"more than ten digits after the zero", "0049301234567890", CallerPage::Kontakt, "Pinsel GmbH, Malerei", "Kontakt/Lieferant"},
        {"plus form among plus forms", "+4989777", CallerPage::Eigentuemer, "Berg, Otto", "Eigentümer"},
        {"national form among national forms", "089777", CallerPage::Kontakt, "National", "Kontakt/Lieferant"},
        {"resident and contact: the first row", "040555", CallerPage::Bewohner, "Doppel", "Bewohner"},
        {"nobody", "0401234", CallerPage::KeineNummer, "Unbekannter Anrufer", "Unbekannt"},
        {"no caller id", "Konnte nicht ermittelt werden.", CallerPage::None, "Unbekannter Anrufer", "Unbekannt"},
        {"person gone", "05551", CallerPage::Kontakt, "", "Kontakt/Lieferant"},
    };
    for (const LookupCase& c : cases) {
        const CallerMatch m = LookupCaller(mainConn(), QString::fromUtf8(c.number));
        EXPECT_EQ(m.page, c.page) << c.name;
        EXPECT_EQ(m.name, QString::fromUtf8(c.caller)) << c.name;
        EXPECT_EQ(m.category, QString::fromUtf8(c.category)) << c.name;
    }
    const CallerMatch kontakt = LookupCaller(mainConn(), QStringLiteral("0049301234567890"));
    // The fields are pairs of label and text, and postcode and town are joined into one line.
    EXPECT_TRUE(kontakt.fields.contains({QStringLiteral("PLZ Ort:"), QStringLiteral("10115 Berlin")}));
}

TEST_F(TelefonieWindowsTest, TheDemoShowsTheCallerAndLogsTheMissedCalls)
{
    Vars->InitTelefonie(false);
    // The demo dialog works on the host, so the test stops here if the start did not create one.
    ASSERT_NE(dlg->Host(), nullptr);
    TelefonieDemoDlg demo(*dlg);
    demo.IncomingCall(QStringLiteral("089123456"));
    settle();
    ASSERT_TRUE(anruf->isVisible());
    EXPECT_EQ(anruf->windowTitle(), QStringLiteral("Einkommender Anruf"));
    EXPECT_EQ(anruf->shownPage(), CallerPage::Bewohner);
    EXPECT_EQ(anruf->fieldText(CallerPage::Bewohner, QStringLiteral("PLZ Ort:")), QStringLiteral("80331 München"));
    EXPECT_EQ(anruf->Label2->text(), QStringLiteral("Klicke Annehmen um zu sprechen"));
    anruf->resize(anruf->sizeHint());
    anruf->grab().save(shotDir() + QStringLiteral("/anruf_bewohner.png"));
    // Hanging up before anybody answers makes this the one call that counts as missed.
    demo.HangUp();
    settle();
    EXPECT_FALSE(anruf->isVisible());

    demo.IncomingCall(QStringLiteral("0401234"));
    settle();
    EXPECT_EQ(anruf->shownPage(), CallerPage::KeineNummer);
    anruf->grab().save(shotDir() + QStringLiteral("/anruf_unbekannt.png"));
    // The click passes through OnAnnehmen to the host's dial button, so the window's text and the
    // dialog's "Drop" below both come from the same step.
    anruf->btnAnnehmen->click(); // answered: not missed
    settle();
    EXPECT_EQ(anruf->Label2->text(), QStringLiteral("Bitte sprechen Sie jetzt"));
    EXPECT_EQ(dlg->DialButton->text(), QStringLiteral("Drop"));
    dlg->resize(dlg->sizeHint());
    dlg->grab().save(shotDir() + QStringLiteral("/telefonie_dlg.png"));
    demo.HangUp();
    settle();

    // Two calls came in: the unanswered one gives a row, the answered one does not.
    ASSERT_EQ(missed.rowCount(), 1);
    // fieldValue reads the current row, so the dataset has to be positioned first.
    missed.first();
    EXPECT_EQ(db::toString(missed.fieldValue(QStringLiteral("NAME"))), QStringLiteral("Huber, Anna"));
    EXPECT_EQ(db::toString(missed.fieldValue(QStringLiteral("KATEGORIE"))), QStringLiteral("Bewohner"));

    TTAPILASTCALLForm calls(missed);
    QStringList calledBack;
    calls.ContactAction = [&](const QString& number, const QString& name) { calledBack << number + u'|' + name; };
    calls.resize(560, 260);
    calls.show();
    settle();
    calls.grab().save(shotDir() + QStringLiteral("/entgangene_anrufe.png"));
    // The button takes number and name from the list's current row, here the only one, and hands
    // them to ContactAction.
    calls.btnAnruf->click();
    EXPECT_EQ(calledBack, QStringList{QStringLiteral("089123456|Huber, Anna")});
}

TEST_F(TelefonieWindowsTest, CallingBackOnAnEmptyListDoesNothing)
{
    TTAPILASTCALLForm calls(missed);
    int called = 0;
    calls.ContactAction = [&](const QString&, const QString&) { ++called; };
    // With no row to read, the action must not be called at all, not even with empty texts.
    calls.btnAnruf->click();
    EXPECT_EQ(called, 0);
}

TEST_F(TelefonieWindowsTest, TwentyFiveMissedCallsComeBackAsTheTwentyNewest)
{
    for (int k = 1; k <= 25; ++k) {
        IncomingCallState call;
        // The counter is padded to two digits: k = 1 gives "030101" and k = 25 gives "030125". The
        // times rise from 8:01 to 8:25, so the order of adding is also the order of age.
        call.AnruferNummer = QStringLiteral("0301%1").arg(k, 2, 10, QLatin1Char('0'));
        call.AnruferName = QStringLiteral("Anrufer %1").arg(k);
        call.Kategorie = QStringLiteral("Unbekannt");
        call.AnrufZeit = QDateTime(QDate(2026, 12, 1), QTime(8, k));
        AppendMissedCall(missed, call);
    }
    // Appending sets no limit; the cut to twenty shows only after saving and loading.
    EXPECT_EQ(missed.rowCount(), 25);
    IniFile ini = kovaIni();
    MissedCalls::save(ini, missed);
    missed.clearRows();
    // The dataset is emptied and a new ini object is used, so the rows can only come from what
    // save stored.
    MissedCalls::load(kovaIni(), missed);
    ASSERT_EQ(missed.rowCount(), 20);
    missed.first();
    // Of 25 calls the 5 oldest are dropped: row 0 is caller 6 and row 19 is caller 25, still
    // oldest first.
    EXPECT_EQ(db::toString(missed.fieldValue(QStringLiteral("NAME"))), QStringLiteral("Anrufer 6"));
    missed.setCurrentRow(19);
    EXPECT_EQ(db::toString(missed.fieldValue(QStringLiteral("NAME"))), QStringLiteral("Anrufer 25"));
}

/// A contact field's text, the outside line, and what the telephone system is asked to dial.
struct DialCase
{
    const char* text;
    bool outsideLine;
    const char* dialled;
};

TEST_F(TelefonieWindowsTest, TheDialStringReachesTheTelephoneSystemUnchanged)
{
    Vars->InitTelefonie(false);
    ASSERT_NE(dlg->Host(), nullptr);
    // A plus turns into 00 and blanks and slashes vanish; the outside line then puts its 0 in
    // front. "+49 89 123" becomes "004989123", and with the outside line "0004989123".
    const DialCase cases[] = {{"+49 89 123", false, "004989123"}, {"+49 89 123", true, "0004989123"},
                              {"089/123", false, "089123"},       {"089/123", true, "0089123"},
                              {"123", false, "123"},              {"123", true, "0123"}};
    for (const DialCase& c : cases) {
        Vars->TapiAmtsvorwahl = c.outsideLine;
        // Emptying the log for each case leaves exactly one lineMakeCall to compare.
        sim->ClearRequests();
        Vars->ContactAction(QString::fromUtf8(c.text), QStringLiteral("Huber"));
        settle();
        QStringList dialled;
        for (const SimulatedRequest& r : sim->Requests()) {
            // Argument 1 of the request is the number as the telephone system receives it.
            if (r.function == u"lineMakeCall")
                dialled << r.arguments.value(1).toString();
        }
        EXPECT_EQ(dialled, QStringList{QString::fromUtf8(c.dialled)}) << c.text << ' ' << c.outsideLine;
        // The call is ended before the next case, since a running one would leave the button at
        // "Drop" and the host busy.
        dlg->Host()->DialButtonClick(); // "Drop"
        settle();
        EXPECT_EQ(dlg->Host()->Controls().dialCaption, QStringLiteral("Dial")) << c.text;
    }
    EXPECT_FALSE(messages->saw(QStringLiteral("kann nicht gewählt werden")));
}

TEST_F(TelefonieWindowsTest, AProviderFailingAtStartWarnsOnceAndTheProgramGoesOn)
{
    // This has to be set before InitTelefonie, because the factory passes it on while it builds
    // the provider.
    injected = QStringLiteral("lineInitializeEx");
    EXPECT_NO_THROW(Vars->InitTelefonie(false));
    int warnings = 0;
    // Counting by the start of the text keeps the check independent of the error details that
    // follow it.
    for (const QString& text : messages->texts())
        warnings += text.startsWith(QStringLiteral("Die Initialisierung der TAPI-Telefonie")) ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_NO_THROW(Vars->ContactAction(QStringLiteral("089 123"), QString()));
    // Dialling without a running host ends in a message, not an exception, and shows the number
    // already cleaned: "089 123" appears as 089123.
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Rufnummer 089123 kann nicht gewählt werden.")));
    injected.clear();
    Vars->InitTelefonie(false);
    // The host is tested first so that a failed start shows as a failed check and not as access
    // through a null pointer.
    EXPECT_TRUE(dlg->Host() && dlg->Host()->Line1()->Active()) << "a later start works";
}

// Last in the suite: switching telephony off empties the caller index the lookups above read.
TEST_F(TelefonieWindowsTest, ThePreferencesSwitchTelephonyAndTheMainWindowsButton)
{
    // The fixture's dialog is taken out of Vars, because ConnectTelephony brings its own host
    // window and is the one to be tested here.
    Vars->TapiTelefonie = false;
    Vars->Telefonie = nullptr;
    TMain main;
    TMainStartupHost host(main);
    MainStartup startup(host, StartupEnvironment{});
    auto windows = ConnectTelephony(main, startup, missed);
    // Factory, line and sound are replaced before the preferences are clicked, since that click
    // starts telephony and would otherwise use the program's own settings.
    windows->host()->ProviderFactory = dlg->ProviderFactory;
    windows->host()->ConfiguredLine = [] { return 0; };
    windows->host()->Sound = &sound;
    QToolButton* button = windows->lastCallButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("btnLastCallMain"));
    // isHidden is asked instead of isVisible: the main window is never shown, and a child of an
    // unshown window is not visible even when its own state says it should be.
    EXPECT_TRUE(button->isHidden());

    TListenEdDlg prefs;
    // This one click fills both device lists, shows the button and opens the line, as the checks
    // below follow step by step.
    prefs.cbTapiAktivClick(true);
    EXPECT_EQ(prefs.cxCBTAPITreiber->count(), 1);
    EXPECT_EQ(prefs.cxCBTAPITreiber->itemText(0), QStringLiteral("Simulierte Leitung 1"));
    // The phone stands at index 1, as it does in the host's own phone list.
    EXPECT_EQ(prefs.cxCBTAPITelefon->itemText(1), QStringLiteral("Simuliertes Telefon 1"));
    EXPECT_FALSE(button->isHidden());
    ASSERT_NE(windows->host()->Host(), nullptr);
    EXPECT_TRUE(windows->host()->Host()->Line1()->Active());

    // The missed-calls window is created by the startup step; the button's click then brings it to
    // the front of the user.
    startup.callSites().CreateMissedCallsWindow();
    windows->btnLastCallMainClick();
    ASSERT_NE(windows->lastCallForm(), nullptr);
    EXPECT_TRUE(windows->lastCallForm()->isVisible());
    const QRect frame = main.frameGeometry();
    // The list is placed so that its lower right corner meets that of the main window.
    EXPECT_EQ(windows->lastCallForm()->frameGeometry().bottomRight(), frame.bottomRight());

    // A call missed while the window is open shows in it at once, as the newest row.
    const QAbstractItemModel* liste = windows->lastCallForm()->cxGridLastCall->model();
    // The count is taken beforehand, so the checks do not depend on what the list already holds.
    // As new rows are appended, vorher is also the index of the next one.
    const int vorher = liste->rowCount();
    TelefonieDemoDlg demo(*windows->host());
    demo.IncomingCall(QStringLiteral("089123456"));
    settle();
    demo.HangUp();
    settle();
    ASSERT_EQ(liste->rowCount(), vorher + 1);
    // Column 1 holds the name.
    EXPECT_EQ(liste->index(vorher, 1).data().toString(), QStringLiteral("Huber, Anna"));
    // The selection moves to the new row too, so calling back would reach the latest caller.
    EXPECT_EQ(windows->lastCallForm()->cxGridLastCall->currentIndex().row(), vorher);
    // Why the line ended a call is told, once the event that brought it is over.
    windows->host()->CallEndedWithReason(QStringLiteral("baresip hat den Anruf beendet: Unknown error -2"));
    EXPECT_FALSE(messages->saw(QStringLiteral("baresip hat den Anruf beendet")));
    settle();
    EXPECT_TRUE(messages->saw(QStringLiteral("baresip hat den Anruf beendet: Unknown error -2")));

    // Switching off deletes the host but keeps the dialog that owned it, so demo still refers to a
    // living object.
    prefs.cbTapiAktivClick(false);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(windows->host()->Host(), nullptr);
    // The list window and its model are gone after this, so liste must not be used any more.
    startup.callSites().ReleaseMissedCallsWindow();
    EXPECT_EQ(windows->lastCallForm(), nullptr);
    // Releasing the connection also takes its dialog out of Vars, and it happens while main and
    // startup, which it was connected to, still exist.
    windows.reset();
    EXPECT_EQ(Vars->Telefonie, nullptr);
}

} // namespace
} // namespace kovaro::telephony
