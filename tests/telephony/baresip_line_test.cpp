// The telephone line of a SIP account with real user agents: two baresip processes on loopback
// without a registrar and without a sound device, one driven by the program's provider and one by
// the test as the other party through its own control port. The caller window, the missed calls
// and calling back, dialling from a contact, the agent lost during a call and the provider chosen
// in the settings window are all seen through the program's windows.

#include "tapi_test_support.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/memory_secret_store.h"
#include "foundation/settings.h"
#include "foundation/sip_konto.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "telephony/baresip_protocol.h"
#include "telephony/baresip_provider.h"
#include "telephony/ui/anruf_form.h"
#include "telephony/ui/tapi_last_call_form.h"
#include "telephony/ui/telefonie_dlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <csignal>
#include <functional>

namespace kovaro::telephony {
namespace {

/// Every wait in these tests ends on the awaited state; this only bounds a failing one.
constexpr int WaitMs = 8000;

/// Ports free for TCP and UDP alike (SIP listens on both), distinct from each other: every probe
/// stays bound until all are chosen, so two calls cannot hand out the same port.
QList<quint16> freePorts(int count)
{
    std::vector<std::unique_ptr<QTcpServer>> tcp;
    std::vector<std::unique_ptr<QUdpSocket>> udp;
    QList<quint16> ports;
    while (ports.size() < count) {
        auto t = std::make_unique<QTcpServer>();
        if (!t->listen(QHostAddress::LocalHost, 0))
            continue;
        auto u = std::make_unique<QUdpSocket>();
        if (!u->bind(QHostAddress::LocalHost, t->serverPort()))
            continue;
        ports << t->serverPort();
        tcp.push_back(std::move(t));
        udp.push_back(std::move(u));
    }
    return ports;
}

bool waitUntil(const std::function<bool()>& done, int ms = WaitMs)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool baresipInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("baresip")).isEmpty();
}

QString testAudio()
{
    return QStringLiteral("aubridge,nul"); // no sound device: a bridge inside the agent
}

/// A baresip of the test's own with one account, driven through its control port: the other party,
/// or the agent the program connects to.
class Agent
{
public:
    Agent(const QString& user, quint16 sipPort, quint16 ctrlPort) : m_user(user), sipPort(sipPort), ctrlPort(ctrlPort)
    {
        SipKonto k;
        k.adresse = QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(sipPort);
        k.sipListen = QStringLiteral("127.0.0.1:%1").arg(sipPort);
        k.audio = testAudio();
        QString error;
        write(QStringLiteral("config"), baresipConfig(k, ctrlPort));
        write(QStringLiteral("accounts"), baresipAccountLine(k, error) + u'\n');
        write(QStringLiteral("contacts"), QString());
    }
    ~Agent() { kill(); }

    void start()
    {
        const QString error = tryStart();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    /// Starts the agent and waits for its control port; says why when it does not answer.
    QString tryStart()
    {
        m_process.setProgram(QStandardPaths::findExecutable(QStringLiteral("baresip")));
        m_process.setArguments({QStringLiteral("-f"), m_dir.path()});
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("log")), QIODevice::Append);
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("log")), QIODevice::Append);
        m_process.start();
        if (!m_process.waitForStarted())
            return QStringLiteral("baresip does not start: ") + m_process.errorString();
        m_reader.reset();
        m_events.clear();
        waitUntil([&] {
            if (m_socket.state() == QAbstractSocket::ConnectedState || m_process.state() == QProcess::NotRunning)
                return true;
            m_socket.abort();
            m_socket.connectToHost(QStringLiteral("127.0.0.1"), ctrlPort);
            m_socket.waitForConnected(100);
            return m_socket.state() == QAbstractSocket::ConnectedState;
        });
        if (m_socket.state() == QAbstractSocket::ConnectedState)
            return {};
        const bool exited = m_process.state() == QProcess::NotRunning;
        kill();
        QFile log(m_dir.filePath(QStringLiteral("log")));
        log.open(QIODevice::ReadOnly);
        return QStringLiteral("the agent's control port %1 does not answer%2; its log:\n%3")
            .arg(ctrlPort)
            .arg(exited ? QStringLiteral(" (baresip ended)") : QString())
            .arg(QString::fromUtf8(log.readAll().right(2000)));
    }
    /// Ends the agent at once, as a crash would.
    void kill()
    {
        m_socket.abort();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    void command(const QString& cmd, const QString& params = QString())
    {
        m_socket.write(baresipCommand(cmd, params, QStringLiteral("t")));
        m_socket.flush();
    }
    /// Waits for the agent's next event of `type`; earlier events of other types are passed over.
    std::optional<BaresipMessage> waitFor(const QString& type, int ms = WaitMs)
    {
        std::optional<BaresipMessage> found;
        waitUntil(
            [&] {
                read();
                while (!m_events.isEmpty()) {
                    BaresipMessage m = m_events.takeFirst();
                    if (m.type == type) {
                        found = m;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }
    [[nodiscard]] QString uri() const { return QStringLiteral("sip:%1@127.0.0.1:%2").arg(m_user).arg(sipPort); }

    QString m_user;
    quint16 sipPort, ctrlPort;

private:
    void write(const QString& name, const QString& text)
    {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    void read()
    {
        m_socket.waitForReadyRead(5);
        m_reader.append(m_socket.readAll());
        QByteArray payload;
        QString error;
        while (m_reader.next(payload, error) == NetstringReader::Result::Message) {
            if (auto m = parseBaresipMessage(payload, error); m && m->kind == BaresipMessage::Kind::Event)
                m_events.append(*m);
        }
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QTcpSocket m_socket;
    NetstringReader m_reader;
    QList<BaresipMessage> m_events;
};

class BaresipLineTest : public kovaro::test::AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        db::Connection& c = mainConn();
        kovaro::test::execSql(c, QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, ZUSATZ, PLZ, ORT, TEL1) VALUES (1, "
                                                "'Pinsel GmbH', 'Malerei', '10115', 'Berlin', '030 1234567')"));
        c.commitRetaining();
        Vars->SaveTapiTel(1, QStringLiteral("LIEFID"), QStringLiteral("030 1234567"), QString(), QString());
        c.commitRetaining();
    }

    void SetUp() override
    {
        AppTest::SetUp();
        if (!baresipInstalled())
            GTEST_SKIP() << "baresip is not installed (scripts/setup.sh installs baresip-core)";
        missed.addField(QStringLiteral("TELNR"), FieldType::Text);
        missed.addField(QStringLiteral("NAME"), FieldType::Text);
        missed.addField(QStringLiteral("DATZEIT"), FieldType::DateTime);
        missed.addField(QStringLiteral("KATEGORIE"), FieldType::Text);
        SmtpPasswords::setStore(&secrets);
        // A port taken by another program between choosing and binding is chosen anew.
        QString error;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QList<quint16> ports = freePorts(4);
            peer = std::make_unique<Agent>(QStringLiteral("0301234567"), ports[0], ports[1]);
            ownSipPort = ports[2];
            ownCtrlPort = ports[3];
            error = peer->tryStart();
            if (error.isEmpty())
                break;
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        anruf = std::make_unique<TAnrufForm>();
        anruf->Database = []() -> db::Connection& { return mainConn(); };
        dlg = std::make_unique<TTelefonieDlg>(*anruf, missed);
        dlg->Sound = &sound;
        dlg->ConfiguredLine = [] { return 0; };
        dlg->ServiceChanged = [this](bool on, const QString& reason) {
            if (!on)
                outages << reason;
        };
        dlg->CallEndedWithReason = [this](const QString& reason) { endings << reason; };
        anruf->OnAnnehmen = [this] { dlg->Host()->DialButtonClick(); };
        Vars->Telefonie = dlg.get();
        Vars->TapiTelefonie = true;
        Vars->TapiAmtsvorwahl = false;
    }
    void TearDown() override
    {
        Vars->Telefonie = nullptr;
        Vars->TapiTelefonie = false;
        TListenEdDlg::callSites() = {};
        dlg.reset();
        anruf.reset();
        peer.reset();
        SmtpPasswords::setStore(nullptr);
        SmtpPasswords::resetSession();
        AppTest::TearDown();
    }

    /// The program's account: numbers are dialled at the other party's address, as a telephone
    /// system would route them; its own agent listens on `ownSipPort`.
    SipKonto konto() const
    {
        SipKonto k;
        k.adresse = QStringLiteral("sip:kovaro@127.0.0.1:%1").arg(peer->sipPort);
        k.sipListen = QStringLiteral("127.0.0.1:%1").arg(ownSipPort);
        k.audio = testAudio();
        k.ordner = m_ownAgentDir.path();
        k.wiederholenMs = 200;
        return k;
    }
    [[nodiscard]] QString ownUri() const { return QStringLiteral("sip:kovaro@127.0.0.1:%1").arg(ownSipPort); }

    void startLine(SipKonto k)
    {
        for (int attempt = 0;; ++attempt) {
            dlg->ProviderFactory = [k] { return std::make_shared<BaresipTelephonyProvider>(k); };
            Vars->InitTelefonie(false);
            ASSERT_NE(dlg->Sip(), nullptr);
            if (waitUntil([&] { return dlg->Sip()->inService(); }))
                return;
            // The program's own agent quits when another program took its SIP port between choosing
            // and binding: the line is started again on a port chosen anew.
            const bool portTaken = outages.join(u'\n').contains(QLatin1String("Address already in use"));
            ASSERT_TRUE(k.eigenerAgent && portTaken && attempt < 2) << outages.join(u'\n').toStdString();
            ownSipPort = freePorts(1).first();
            k.sipListen = QStringLiteral("127.0.0.1:%1").arg(ownSipPort);
            outages.clear();
        }
    }

    kovaro::test::MemorySecretStore secrets;
    test::SilentSound sound;
    MemoryDataset missed;
    std::unique_ptr<Agent> peer;
    quint16 ownSipPort = 0;
    quint16 ownCtrlPort = 0; ///< for an agent the user runs himself
    QTemporaryDir m_ownAgentDir;
    std::unique_ptr<TAnrufForm> anruf;
    std::unique_ptr<TTelefonieDlg> dlg;
    QStringList outages;
    QStringList endings; ///< why calls ended, as the line told it
};

TEST_F(BaresipLineTest, AnUnansweredCallIsMissedAndCalledBack)
{
    startLine(konto());
    peer->command(QStringLiteral("dial"), ownUri());
    ASSERT_TRUE(waitUntil([&] { return anruf->isVisible(); })) << "no incoming-call window";
    EXPECT_EQ(anruf->lblNummer->text(), QStringLiteral("0301234567"));
    EXPECT_EQ(anruf->shownPage(), CallerPage::Kontakt);
    EXPECT_EQ(anruf->state().AnruferName, QStringLiteral("Pinsel GmbH, Malerei"));
    EXPECT_EQ(anruf->Label2->text(), QStringLiteral("Klicke Annehmen um zu sprechen"));
    EXPECT_EQ(dlg->DialButton->text(), QStringLiteral("Answer"));

    // The caller gives up before anyone answers.
    peer->command(QStringLiteral("hangup"));
    ASSERT_TRUE(waitUntil([&] { return !anruf->isVisible() && missed.rowCount() == 1; }));
    missed.first();
    EXPECT_EQ(db::toString(missed.fieldValue(QStringLiteral("TELNR"))), QStringLiteral("0301234567"));
    EXPECT_EQ(db::toString(missed.fieldValue(QStringLiteral("KATEGORIE"))), QStringLiteral("Kontakt/Lieferant"));
    EXPECT_EQ(dlg->DialButton->text(), QStringLiteral("Dial"));

    // "Zurückrufen" rings the caller.
    TTAPILASTCALLForm calls(missed);
    calls.ContactAction = [](const QString& number, const QString& name) { Vars->ContactAction(number, name); };
    calls.btnAnruf->click();
    const auto ringing = peer->waitFor(QStringLiteral("CALL_INCOMING"));
    ASSERT_TRUE(ringing);
    EXPECT_TRUE(ringing->peerUri.startsWith(QStringLiteral("sip:kovaro@"))) << ringing->peerUri.toStdString();
    EXPECT_TRUE(waitUntil([&] { return dlg->DialButton->text() == QStringLiteral("Drop"); }));
    peer->command(QStringLiteral("hangup")); // the other party declines
    ASSERT_TRUE(waitUntil([&] { return dlg->DialButton->text() == QStringLiteral("Dial"); }));
    EXPECT_EQ(missed.rowCount(), 1) << "an outgoing call is never missed";
    // The line says why the call ended; the caller who gave up before is nothing to tell.
    ASSERT_TRUE(waitUntil([&] { return !endings.isEmpty(); }));
    EXPECT_EQ(endings.size(), 1) << endings.join(u'\n').toStdString();
    EXPECT_TRUE(endings[0].startsWith(QStringLiteral("Der Anruf kam nicht zustande: 486"))) << endings[0].toStdString();
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(BaresipLineTest, ACallFromAContactRingsTheOtherPartyAndBothHangUpCleanly)
{
    startLine(konto());
    for (const bool weHangUp : {true, false}) {
        SCOPED_TRACE(weHangUp ? "the program hangs up" : "the other party hangs up");
        Vars->ContactAction(QStringLiteral("030 1234567"), QStringLiteral("Pinsel GmbH"));
        ASSERT_TRUE(peer->waitFor(QStringLiteral("CALL_INCOMING")));
        peer->command(QStringLiteral("accept"));
        ASSERT_TRUE(peer->waitFor(QStringLiteral("CALL_ESTABLISHED")));
        ASSERT_TRUE(waitUntil([&] { return dlg->Label1->text() == QStringLiteral("Please speak now"); }));
        EXPECT_EQ(dlg->DialButton->text(), QStringLiteral("Drop"));
        if (weHangUp)
            dlg->Host()->DialButtonClick();
        else
            peer->command(QStringLiteral("hangup"));
        if (weHangUp) {
            ASSERT_TRUE(peer->waitFor(QStringLiteral("CALL_CLOSED")));
        }
        ASSERT_TRUE(waitUntil([&] { return dlg->DialButton->text() == QStringLiteral("Dial"); }));
        EXPECT_FALSE(anruf->isVisible());
    }
    EXPECT_EQ(missed.rowCount(), 0);
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_TRUE(endings.isEmpty()) << "a call hung up by either side needs no word";
}

TEST_F(BaresipLineTest, ACallTheAgentEndsItselfSaysWhy)
{
    // The program's own agent cannot open its sound device: it ends the call as it is answered.
    SipKonto k = konto();
    k.audio = QStringLiteral("alsa,kovaro-kein-geraet");
    startLine(k);
    Vars->ContactAction(QStringLiteral("030 1234567"), QStringLiteral("Pinsel GmbH"));
    ASSERT_TRUE(peer->waitFor(QStringLiteral("CALL_INCOMING")));
    peer->command(QStringLiteral("accept"));
    ASSERT_TRUE(waitUntil([&] { return !endings.isEmpty(); })) << "the call just stopped";
    EXPECT_TRUE(endings[0].startsWith(QStringLiteral("baresip hat den Anruf beendet: "))) << endings[0].toStdString();
    EXPECT_TRUE(endings[0].contains(QStringLiteral("kovaro-kein-geraet"))) << "the agent's own reason, from its log";
    EXPECT_TRUE(waitUntil([&] { return dlg->DialButton->text() == QStringLiteral("Dial"); }));
    EXPECT_TRUE(dlg->Sip()->inService()) << "the line itself stays";
    EXPECT_EQ(endings.size(), 1);
}

TEST_F(BaresipLineTest, AnAgentLostDuringACallPutsTheLineOutOfServiceUntilItIsBack)
{
    // The agent the user runs, reached through its control address.
    Agent own(QStringLiteral("kovaro"), ownSipPort, ownCtrlPort);
    own.start();
    SipKonto k = konto();
    k.eigenerAgent = false;
    k.steuerung = QStringLiteral("127.0.0.1:%1").arg(own.ctrlPort);
    startLine(k);
    peer->command(QStringLiteral("dial"), ownUri());
    ASSERT_TRUE(waitUntil([&] { return anruf->isVisible(); }));
    anruf->btnAnnehmen->click();
    ASSERT_TRUE(peer->waitFor(QStringLiteral("CALL_ESTABLISHED")));

    own.kill();
    ASSERT_TRUE(waitUntil([&] { return !dlg->Sip()->inService(); }));
    EXPECT_FALSE(anruf->isVisible());
    EXPECT_EQ(dlg->DialButton->text(), QStringLiteral("Dial"));
    ASSERT_EQ(outages.size(), 1);
    EXPECT_TRUE(outages[0].contains(QStringLiteral("baresip"))) << outages[0].toStdString();
    // The program goes on: dialling says it cannot, nothing throws, and the outage is told once.
    Vars->ContactAction(QStringLiteral("030 1234567"), QString());
    ASSERT_FALSE(messages->messages().isEmpty());
    EXPECT_TRUE(messages->messages().last().text.contains(QStringLiteral("kann nicht gewählt werden")));
    waitUntil([] { return false; }, 600); // a few reconnection attempts fail meanwhile
    EXPECT_EQ(outages.size(), 1);
    EXPECT_EQ(missed.rowCount(), 0) << "the answered call is not missed";

    peer->command(QStringLiteral("hangup"));
    own.start();
    ASSERT_TRUE(waitUntil([&] { return dlg->Sip()->inService(); }));
    peer->command(QStringLiteral("dial"), ownUri());
    ASSERT_TRUE(waitUntil([&] { return anruf->isVisible(); })) << "calls arrive again";
    peer->command(QStringLiteral("hangup"));
    ASSERT_TRUE(waitUntil([&] { return missed.rowCount() == 1; }));
}

TEST_F(BaresipLineTest, TheProgramsOwnAgentIsStartedAgainWhenItDies)
{
    startLine(konto());
    const qint64 pid = dlg->Sip()->agentProcessId();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !dlg->Sip()->inService(); }));
    ASSERT_TRUE(waitUntil([&] { return dlg->Sip()->inService(); }));
    EXPECT_NE(dlg->Sip()->agentProcessId(), pid);
    EXPECT_EQ(outages.size(), 1);
    peer->command(QStringLiteral("dial"), ownUri());
    ASSERT_TRUE(waitUntil([&] { return anruf->isVisible(); }));
    peer->command(QStringLiteral("hangup"));
    ASSERT_TRUE(waitUntil([&] { return !anruf->isVisible(); }));
}

TEST_F(BaresipLineTest, AnOwnAgentThatCannotTakeItsPortIsReportedOutOfServiceWithItsReason)
{
    // Another program holds the SIP port: the agent quits at once each time it is started.
    QUdpSocket udp;
    QTcpServer tcp;
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, ownSipPort));
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, ownSipPort));
    dlg->ProviderFactory = [k = konto()] { return std::make_shared<BaresipTelephonyProvider>(k); };
    Vars->InitTelefonie(false);
    ASSERT_NE(dlg->Sip(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !outages.isEmpty(); })) << "the outage is told, not waited on for ever";
    EXPECT_FALSE(dlg->Sip()->inService());
    EXPECT_TRUE(outages[0].contains(QLatin1String("baresip hat sich beendet"))) << outages[0].toStdString();
    EXPECT_TRUE(outages[0].contains(QLatin1String("Address already in use"))) << outages[0].toStdString();
    waitUntil([] { return false; }, 600); // further starts fail as well
    EXPECT_EQ(outages.size(), 1);
}

TEST_F(BaresipLineTest, HostileEventsAreRefusedAndTheLineRecovers)
{
    startLine(konto());
    BaresipTelephonyProvider& sip = *dlg->Sip();
    // A caller whose address carries control characters is shown without a number; unknown fields
    // pass, and the call ends by its id.
    sip.receive(netstring(R"({"event":true,"type":"CALL_INCOMING","direction":"incoming","id":"h1",)"
                          R"("accountaor":"sip:x","peeruri":"sip:030\u0007123@h","peerdisplayname":"\u001b[2J",)"
                          R"("unbekannt":{"a":[1,2,3]}})"));
    ASSERT_TRUE(waitUntil([&] { return anruf->isVisible(); }));
    EXPECT_EQ(anruf->lblNummer->text(), QStringLiteral("Konnte nicht ermittelt werden."));
    EXPECT_EQ(sip.refusedMessages(), 1);
    sip.receive(netstring(R"({"event":true,"type":"CALL_CLOSED","direction":"incoming","id":"h1"})"));
    ASSERT_TRUE(waitUntil([&] { return !anruf->isVisible(); }));

    sip.receive(netstring("[1,2]") + netstring(R"({"event":true,"type":7})"));
    EXPECT_EQ(sip.refusedMessages(), 3);
    EXPECT_TRUE(sip.inService()) << "a message of the wrong shape leaves the stream readable";

    // A frame announcing more than any control message: the stream cannot be trusted any more, so
    // the connection starts afresh.
    sip.receive("99999999999:");
    EXPECT_EQ(sip.refusedMessages(), 4);
    ASSERT_TRUE(waitUntil([&] { return sip.inService(); }));
    peer->command(QStringLiteral("dial"), ownUri());
    ASSERT_TRUE(waitUntil([&] { return anruf->isVisible(); }));
    EXPECT_EQ(anruf->lblNummer->text(), QStringLiteral("0301234567"));
    peer->command(QStringLiteral("hangup"));
    ASSERT_TRUE(waitUntil([&] { return !anruf->isVisible(); }));
}

TEST_F(BaresipLineTest, WithoutBaresipTheLineIsOutOfServiceAndSaysSoOnce)
{
    SipKonto k = konto();
    k.programm = QStringLiteral("kovaro-kein-baresip");
    dlg->ProviderFactory = [k] { return std::make_shared<BaresipTelephonyProvider>(k); };
    Vars->InitTelefonie(false);
    ASSERT_NE(dlg->Sip(), nullptr);
    waitUntil([] { return false; }, 500);
    EXPECT_FALSE(dlg->Sip()->inService());
    ASSERT_EQ(outages.size(), 1);
    EXPECT_TRUE(outages[0].contains(QStringLiteral("baresip-core"))) << outages[0].toStdString();
    EXPECT_FALSE(dlg->dial(QStringLiteral("0301234567"), QString()));
}

TEST_F(BaresipLineTest, TheProviderChosenInTheSettingsWindowSurvivesARestart)
{
    // "Keiner" by default: telephony on without a telephone starts silently.
    dlg->ProviderFactory = nullptr;
    Vars->InitTelefonie(false);
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(dlg->Sip(), nullptr);

    // The developers' keys of the own agent (no field in the window), then the user's entries.
    IniFile ini = kovaIni();
    const SipKonto k = konto();
    ini.WriteString(SipSection, QStringLiteral("SipListen"), k.sipListen);
    ini.WriteString(SipSection, QStringLiteral("Audio"), k.audio);
    {
        TListenEdDlg prefs;
        prefs.show();
        QCoreApplication::processEvents();
        prefs.cbTapiAnbieter->setCurrentIndex(prefs.cbTapiAnbieter->findData(TapiProviderSip));
        EXPECT_FALSE(prefs.SipGruppe->isHidden());
        prefs.edSipAdresse->setText(k.adresse);
        prefs.edSipBenutzer->setText(QStringLiteral("kovaro"));
        prefs.rbSipEigener->setChecked(true);
        // A user without a password is refused, and nothing is taken over.
        prefs.btnSipUebernehmen->click();
        EXPECT_TRUE(messages->saw(QStringLiteral("Zum SIP-Benutzer \"kovaro\" gehört ein Passwort.")));
        EXPECT_EQ(dlg->Sip(), nullptr);
        EXPECT_EQ(tapiAnbieter(kovaIni()), TapiProviderKeiner);
        prefs.edSipPasswort->setText(QStringLiteral("geheim"));
        prefs.btnSipUebernehmen->click();
        ASSERT_NE(dlg->Sip(), nullptr);
        EXPECT_TRUE(waitUntil([&] { return dlg->Sip()->inService(); })) << outages.join(u'\n').toStdString();
    }
    EXPECT_EQ(secrets.secrets.value(sipPasswortKey(k.adresse)), QStringLiteral("geheim"));
    EXPECT_FALSE(kovaIni().ReadString(SipSection, QStringLiteral("Passwort"), QString()).size());

    // A new run: the host made afresh reads the choice, the settings window shows it.
    dlg.reset();
    Vars->Telefonie = nullptr;
    dlg = std::make_unique<TTelefonieDlg>(*anruf, missed);
    dlg->Sound = &sound;
    dlg->ConfiguredLine = [] { return 0; };
    Vars->Telefonie = dlg.get();
    Vars->InitTelefonie(false);
    ASSERT_NE(dlg->Sip(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return dlg->Sip()->inService(); }));
    peer->command(QStringLiteral("dial"), ownUri());
    ASSERT_TRUE(waitUntil([&] { return anruf->isVisible(); }));
    peer->command(QStringLiteral("hangup"));
    ASSERT_TRUE(waitUntil([&] { return !anruf->isVisible(); }));

    TListenEdDlg prefs;
    prefs.show(); // the dialog fills its fields as it is shown
    QCoreApplication::processEvents();
    EXPECT_EQ(prefs.cbTapiAnbieter->currentData().toString(), TapiProviderSip);
    EXPECT_EQ(prefs.edSipAdresse->text(), k.adresse);
    EXPECT_TRUE(prefs.edSipPasswort->text().isEmpty());
    EXPECT_EQ(prefs.edSipPasswort->placeholderText(), QStringLiteral("(gespeichert)"));
    EXPECT_EQ(dlg->drivers(), QStringList{QStringLiteral("SIP-Telefon (baresip)")});
    // The telephony page as the user sees it on a 1024 x 768 screen.
    prefs.resize(kovaro::test::kSmallScreenWidth, kovaro::test::kSmallScreenHeight);
    prefs.ShowPage(TListenEdDlg::SeiteOptionen);
    auto* tabs = prefs.findChild<QTabWidget*>(QStringLiteral("OptionenTabs"));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tabs->count() - 1);
    EXPECT_TRUE(kovaro::test::textsFit(&prefs, QStringLiteral("telefonie_einstellungen")));
    setTapiAnbieter(ini, TapiProviderKeiner);
}

} // namespace
} // namespace kovaro::telephony
