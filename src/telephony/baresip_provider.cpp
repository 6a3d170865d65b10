/*
 * Offers a baresip account as a telephone line: it either starts an agent of its own with a
 * generated configuration or connects to one already running, and drives the inherited simulated
 * provider from the agent's events. After start, attempt opens the control socket, whose signals
 * lead to connected, receive and lost; receive passes each frame to handle, which updates the
 * calls. Any failure goes through fail, which ends the open calls, and where a retry can help the
 * timer leads back to attempt. Impl holds the shared state, above all the link between the agent's
 * call ids and the line's call handles. Incoming calls are passed on only while a line is open
 * with owner privilege.
 */
#include "telephony/baresip_provider.h"

#include "telephony/baresip_protocol.h"
#include "telephony/tapi_system.h"
#include "telephony/tapi_types.h"

#include "foundation/owner_only.h"
#include "foundation/text_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace kovaro::telephony {

namespace {

// Bit values in which SetCallState, SendLineDevState and CallState exchange states with the base
// provider.
constexpr quint32 SipCallIdle = 0x1, SipCallRingback = 0x20, SipCallConnected = 0x100, SipCallProceeding = 0x200;
constexpr quint32 DevStateInService = 0x40, DevStateOutOfService = 0x80;
constexpr quint32 ErrInvalAddress = 0x80000010; // LINEERR_INVALADDRESS
/// While the own agent starts, failed connection attempts are expected and not reported.
constexpr int StartGraceMs = 5000;
// Pause between connection attempts while the own agent starts; about 50 of them fit into
// StartGraceMs.
constexpr int StartPollMs = 100;

// The checked values go unquoted into one line of the accounts file, where ";" starts a parameter:
// a password "a;b" would be cut at "a". A line break, below 0x20, would begin another account.
bool isAccountSafe(const QString& s)
{
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c == u'\x7f' || c == u' ' || c == u';' || c == u'"' || c == u'<' || c == u'>' ||
            c == u',')
            return false;
    }
    return true;
}

// An empty text stays empty instead of becoming "sip:", so that callers can still recognise a
// missing address or registrar.
QString withSipScheme(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
        return t;
    return QStringLiteral("sip:") + t;
}

// Listening on port 0 lets the system pick a port. The probe closes on return, so that the agent
// can bind the number itself; 0 means that listening failed.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

// --- The account --------------------------------------------------------------------------------------

QString baresipAccountLine(const SipKonto& konto, QString& error)
{
    // The checks run in order and the first one that fails fills `error`; the empty return value
    // is what tells the caller to stop.
    const QString& adresse = konto.adresse;
    const QString& benutzer = konto.benutzer;
    const QString& passwort = konto.passwort;
    const QString& registrar = konto.registrar;
    const QString aor = withSipScheme(adresse);
    if (aor.isEmpty() || !aor.contains(u'@')) {
        error = QStringLiteral("Die SIP-Adresse fehlt oder hat keine Form wie sip:620@192.168.178.1.");
        return {};
    }
    // An empty user or registrar passes, as both are optional.
    if (!isAccountSafe(aor) || !isAccountSafe(benutzer) || !isAccountSafe(withSipScheme(registrar))) {
        error = QStringLiteral("SIP-Adresse, Benutzer oder Registrar enthalten Leerzeichen oder Sonderzeichen (; \" < > ,).");
        return {};
    }
    // With a user and no password the agent would ask for one in its log, where nobody answers.
    if (!benutzer.isEmpty() && passwort.isEmpty()) {
        error = QStringLiteral("Zum SIP-Benutzer \"%1\" ist kein Passwort gespeichert. Geben Sie es unter Stammdaten - "
                               "Einstellungen - Optionen - TAPI-Telefonie ein und klicken Sie \"Übernehmen\".")
                    .arg(benutzer);
        return {};
    }
    // Checked apart from the other fields so that the message can speak of the password without
    // showing any of it.
    if (!isAccountSafe(passwort)) {
        error = QStringLiteral("Das SIP-Passwort enthält Leerzeichen oder eines der Zeichen ; \" < > , die baresip nicht "
                               "annimmt.");
        return {};
    }
    QString line = QStringLiteral("<%1>").arg(aor);
    if (!benutzer.isEmpty())
        line += QStringLiteral(";auth_user=") + benutzer;
    if (!passwort.isEmpty())
        line += QStringLiteral(";auth_pass=") + passwort;
    // An interval of 0 keeps the agent from registering; otherwise it renews its registration
    // every 600 seconds.
    if (registrar.trimmed().isEmpty()) {
        line += QStringLiteral(";regint=0");
    } else {
        line += QStringLiteral(";regint=600");
        if (sipDomain(registrar) != sipDomain(aor))
            line += QStringLiteral(";outbound=\"%1\"").arg(withSipScheme(registrar));
    }
    return line;
}

// An empty result means that the call ended normally. "486 Busy Here" begins with a SIP status
// from 300 to 699 and is quoted as it stands; for any other text the log line, when there is one,
// replaces the agent's parameter.
QString baresipAnrufEndeGrund(const QString& param, const QString& protokollZeile)
{
    const QString p = param.trimmed();
    if (p.isEmpty() || p.compare(QLatin1String("Connection reset by peer"), Qt::CaseInsensitive) == 0)
        return {};
    static const QRegularExpression sipAntwort(QStringLiteral("^[3-6][0-9][0-9]\\b"));
    if (sipAntwort.match(p).hasMatch())
        return QStringLiteral("Der Anruf kam nicht zustande: ") + p;
    return QStringLiteral("baresip hat den Anruf beendet: ") + (protokollZeile.isEmpty() ? p : protokollZeile);
}

QString baresipConfig(const SipKonto& konto, quint16 ctrlPort)
{
    const QString& audio = konto.audio;
    const QString& sipListen = konto.sipListen;
    // The part before the comma names the driver: "alsa,default" loads alsa.so, while the audio
    // settings get the whole text.
    const QString dev = audio.trimmed().isEmpty() ? QStringLiteral("alsa,default") : audio.trimmed();
    const QString driver = dev.section(u',', 0, 0);
    QString t;
    t += QStringLiteral("poll_method\t\tepoll\n");
    if (!sipListen.isEmpty())
        t += QStringLiteral("sip_listen\t\t%1\n").arg(sipListen);
    // One arg call fills all three places, because it replaces every occurrence of %1.
    t += QStringLiteral("audio_player\t\t%1\naudio_source\t\t%1\naudio_alert\t\t%1\n").arg(dev);
    t += QStringLiteral("module_path\t\t/usr/lib/baresip/modules\n");
    t += QStringLiteral("module\t\t\tg711.so\nmodule\t\t\tg722.so\nmodule\t\t\topus.so\n");
    t += QStringLiteral("module\t\t\t%1.so\n").arg(driver);
    t += QStringLiteral("module\t\t\taccount.so\nmodule_app\t\tmenu.so\nmodule_app\t\tctrl_tcp.so\n");
    // Listens on loopback only, at the port prepareOwnAgent stored for attempt to connect to.
    t += QStringLiteral("ctrl_tcp_listen\t\t127.0.0.1:%1\n").arg(ctrlPort);
    return t;
}

// One line with one address. The address gets its scheme in the same way as in the accounts file,
// because incoming compares it with the account named in the agent's events.
SimulatedConfiguration baresipLineConfiguration(const SipKonto& konto)
{
    SimulatedLine line;
    line.name = QStringLiteral("SIP-Telefon (baresip)");
    line.providerInfo = QStringLiteral("baresip");
    line.addresses = {withSipScheme(konto.adresse)};
    SimulatedConfiguration c;
    c.lines = {line};
    return c;
}

// --- The provider -------------------------------------------------------------------------------------

struct BaresipTelephonyProvider::Impl
{
    BaresipTelephonyProvider& q;
    SipKonto konto;
    // Receiver of all signal connections; the destructor uses it to cut those of the socket in one
    // call.
    QObject context;
    QTcpSocket socket;
    std::unique_ptr<QProcess> process;
    QTimer retry;
    NetstringReader reader;
    QString host;
    quint16 port = 0;
    QString folder;
    // True only for a folder created here; the destructor deletes that one and leaves a configured
    // folder alone.
    bool ownFolder = false;
    // True from connected until the next fail; lineMakeCall refuses to dial while it is false.
    bool inService = false;
    // Set by fail and cleared by connected, so that repeated failed attempts during one outage
    // stay silent.
    bool outageReported = false;
    // Never cleared again: attempt and scheduleRetry do nothing once it is set.
    bool setupFailed = false;
    /// The start-up time of the own agent: counted from its first start after the line was last in
    /// service, so that an agent that quits at once and is started again and again still ends in a
    /// reported outage.
    QDeadlineTimer grace;
    bool graceRunning = false;
    QString lastExit; ///< why the own agent last quit, until the line is in service again
    qint64 logRead = 0; ///< how far the own agent's log was read for the reasons of ended calls
    // The line opened with owner privilege, or 0; without one, incoming calls are ignored.
    HLINE line = 0;
    // The agent's call id to our handle. A dialled call enters only when an event first names its
    // id.
    QHash<QString, HCALL> calls;
    /// Calls the program dropped: the agent's late events of them must not reach a newer call.
    QSet<QString> dropped;
    // The dialled call whose agent id is not known yet, 0 when there is none. bindOutgoing moves
    // it into `calls`.
    HCALL pendingOutgoing = 0;
    // Token of the last dial command, by which handle recognises the response that belongs to it.
    QString dialToken;
    int tokens = 0;
    int refused = 0;

    explicit Impl(BaresipTelephonyProvider& p, SipKonto k) : q(p), konto(std::move(k))
    {
        retry.setSingleShot(true);
        QObject::connect(&retry, &QTimer::timeout, &context, [this] { attempt(); });
        QObject::connect(&socket, &QTcpSocket::connected, &context, [this] { connected(); });
        QObject::connect(&socket, &QTcpSocket::readyRead, &context, [this] {
            receive(socket.readAll());
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, &context,
                         [this] { lost(QStringLiteral("Die Verbindung zu baresip wurde getrennt.")); });
        // Errors on a standing connection are passed over, since its end arrives through the
        // disconnected signal. This handles attempts that never connected.
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &context, [this](QAbstractSocket::SocketError) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                lost(QStringLiteral("baresip antwortet nicht auf %1:%2 (%3).").arg(host).arg(port).arg(socket.errorString()));
        });
    }

    ~Impl()
    {
        // Disconnected first, because abort can emit disconnected, and lost would then call back
        // into the provider and start the timer again during destruction.
        QObject::disconnect(&socket, nullptr, &context, nullptr);
        retry.stop();
        socket.abort();
        // The agent must be gone before its folder with configuration and log is removed.
        stopAgent();
        if (ownFolder && !folder.isEmpty())
            QDir(folder).removeRecursively(); // the account file holds the password
    }

    void start()
    {
        if (konto.eigenerAgent) {
            if (!prepareOwnAgent())
                return;
        } else {
            const qsizetype colon = konto.steuerung.lastIndexOf(u':');
            host = colon > 0 ? konto.steuerung.left(colon).trimmed() : QStringLiteral("127.0.0.1");
            bool ok = false;
            port = colon >= 0 ? konto.steuerung.mid(colon + 1).toUShort(&ok) : 0;
            if (!ok || port == 0) {
                fail(QStringLiteral("Die Steueradresse \"%1\" hat keine Form wie 127.0.0.1:4444.").arg(konto.steuerung));
                setupFailed = true;
                return;
            }
        }
        attempt();
    }

    /// Writes the private configuration; a failure here cannot mend itself, so it is reported once
    /// and nothing is retried.
    bool prepareOwnAgent()
    {
        QString error;
        const QString account = baresipAccountLine(konto, error);
        if (account.isEmpty()) {
            setupFailed = true;
            fail(error);
            return false;
        }
        host = QStringLiteral("127.0.0.1");
        port = freeLoopbackPort();
        // The accounts file holds the password: its folder is the user's alone. The folder of our
        // own is made new under a name nobody can foresee, so none made beforehand by someone
        // else is ever taken; a folder set in the settings must be the user's own.
        folder = konto.ordner;
        bool folderPrivate = false;
        if (folder.isEmpty()) {
            // Falls back to the general temporary folder when the platform names no runtime
            // folder.
            QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
            if (base.isEmpty())
                base = QDir::tempPath();
            QTemporaryDir own(base + QStringLiteral("/kovaro-baresip-XXXXXX"));
            // `own` goes out of scope at the end of this block, but the agent needs the folder for
            // as long as it runs; the destructor of Impl removes it instead.
            own.setAutoRemove(false);
            // On failure `folder` holds the base only for the error message. ownFolder stays false
            // then, otherwise the destructor would delete the whole base folder.
            folder = own.isValid() ? own.path() : base;
            ownFolder = folderPrivate = own.isValid();
        } else {
            folderPrivate = claimOwnerOnlyFolder(folder);
        }
        // Turns the exception into false, so that the writes below can be chained and the first
        // failure skips the rest.
        const auto write = [&](const QString& name, const QString& text) {
            try {
                writeFileReplacing(folder + u'/' + name, text.toUtf8(), FileAccess::OwnerOnly);
                return true;
            } catch (const FileError&) {
                return false;
            }
        };
        // folderPrivate is tested first, so the password is not written to a folder that could not
        // be claimed for the user alone.
        if (!folderPrivate || !write(QStringLiteral("config"), baresipConfig(konto, port)) ||
            !write(QStringLiteral("accounts"), account + u'\n') || !write(QStringLiteral("contacts"), QString())) {
            setupFailed = true;
            fail(QStringLiteral("Der Konfigurationsordner %1 für baresip kann nicht geschrieben werden.").arg(folder));
            return false;
        }
        return true;
    }

    void startAgent()
    {
        // Looked up at each start, so a program installed later is found by a retry. On the first
        // start this return leaves `process` null, which attempt checks.
        const QString program = QStandardPaths::findExecutable(konto.programm);
        if (program.isEmpty()) {
            fail(QStringLiteral("Das Programm baresip ist nicht installiert (Debian-Paket baresip-core). Die "
                                "Telefonleitung bleibt außer Betrieb."));
            return;
        }
        // Replaces the previous process object; attempt comes here only when that one is no longer
        // running.
        process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments({QStringLiteral("-f"), folder});
        process->setStandardInputFile(QProcess::nullDevice());
        // Opening for standard output truncates the file, while standard error appends to it. Each
        // start therefore begins a new log, and whatever is wanted from the old one must be read
        // before.
        process->setStandardOutputFile(folder + QStringLiteral("/baresip.log"));
        process->setStandardErrorFile(folder + QStringLiteral("/baresip.log"), QIODevice::Append);
        process->start();
        if (!graceRunning) {
            grace = QDeadlineTimer(StartGraceMs);
            graceRunning = true;
        }
    }

    /// The own agent's last line since the previous call that says something failed (a sound device
    /// that does not open, say), without the colour codes and control characters of its log.
    QString newFailureLine()
    {
        // A foreign agent's log is not known here, so there is nothing to read.
        if (!konto.eigenerAgent || folder.isEmpty())
            return {};
        QFile log(folder + QStringLiteral("/baresip.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        if (log.size() < logRead)
            logRead = 0; // a new log of an agent started anew
        // What the agent wrote since, at most its last quarter megabyte.
        log.seek(std::max(logRead, log.size() - 256 * 1024));
        const QByteArray neu = log.readAll();
        // Moves the mark to the end, so that a failure is not told again for a later call.
        logRead = log.pos();
        static const QRegularExpression colour(QStringLiteral("\\x1b\\[[0-9;]*m"));
        static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
        QString last;
        // Order matters: the colour codes go while their escape character is still there,
        // otherwise "[31m" would remain, and the split comes before control characters are
        // removed, since these include the line feed.
        for (QString l : QString::fromUtf8(neu).remove(colour).split(u'\n')) {
            l.remove(control);
            if (l.contains(QLatin1String("failed"), Qt::CaseInsensitive))
                last = l.trimmed().left(200);
        }
        return last;
    }

    /// Why the own agent is not reachable when it has quit: its last error line (a SIP port taken by
    /// another program, say), without the colour codes of its log.
    QString agentEnded() const
    {
        // Empty for a foreign agent and while the own one still runs, so lost can fall back to
        // other reasons.
        if (!konto.eigenerAgent || !process || process->state() != QProcess::NotRunning)
            return {};
        QFile log(folder + QStringLiteral("/baresip.log"));
        QString last;
        // Reads the whole log; the last line with "failed" or "error" wins, and without one only
        // the fact that the agent quit is told.
        if (log.open(QIODevice::ReadOnly)) {
            static const QRegularExpression colour(QStringLiteral("\\x1b\\[[0-9;]*m"));
            const QStringList lines = QString::fromUtf8(log.readAll()).remove(colour).split(u'\n');
            for (const QString& l : lines)
                if (l.contains(QLatin1String("failed"), Qt::CaseInsensitive) || l.contains(QLatin1String("error"), Qt::CaseInsensitive))
                    last = l.trimmed();
        }
        return last.isEmpty() ? QStringLiteral("baresip hat sich beendet.")
                              : QStringLiteral("baresip hat sich beendet: %1").arg(last);
    }

    void stopAgent()
    {
        if (!process)
            return;
        // Asks politely first and kills after 1.5 seconds. The waits block the calling thread for
        // at most about 2.5 seconds.
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(1500)) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
        process.reset();
    }

    void attempt()
    {
        // A connection that stands or is being made is left alone, so a stray timer shot does no
        // harm.
        if (setupFailed || socket.state() != QAbstractSocket::UnconnectedState)
            return;
        if (konto.eigenerAgent && (!process || process->state() == QProcess::NotRunning)) {
            // Must come before startAgent, which truncates the log this reason is read from.
            if (process)
                lastExit = agentEnded();
            startAgent();
            // The program was not found and startAgent has already reported it; trying again later
            // picks up an installation made meanwhile.
            if (!process)
                return scheduleRetry(konto.wiederholenMs);
        }
        // Half a frame from the previous connection, or a latched error, must not spoil the new
        // stream.
        reader.reset();
        socket.connectToHost(host, port);
    }

    void scheduleRetry(int ms)
    {
        // Starting a running timer restarts it, so at most one attempt is pending.
        if (!setupFailed)
            retry.start(ms);
    }

    void connected()
    {
        reader.reset();
        dropped.clear();
        graceRunning = false;
        lastExit.clear();
        // Set before the notifications below, so that a handler of OnServiceChanged already finds
        // the line usable.
        inService = true;
        outageReported = false;
        qCInfo(lcTapi) << "baresip: verbunden mit" << host << port;
        q.SendLineDevState(DevStateInService);
        if (q.OnServiceChanged)
            q.OnServiceChanged(true, QString());
    }

    void lost(const QString& reason)
    {
        // Holds only for an own agent that has not yet been reached and is still within its grace
        // time. A refusal 200 ms after the start is retried after 100 ms without a word; one after
        // 5200 ms is reported.
        const bool starting = konto.eigenerAgent && !grace.hasExpired() && !inService && !outageReported;
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.abort();
        if (starting) {
            scheduleRetry(StartPollMs);
            return;
        }
        // The most telling reason wins: why the agent just quit, then why it quit before an
        // earlier restart, and only then the socket's own message.
        QString ended = agentEnded();
        if (ended.isEmpty())
            ended = lastExit;
        fail(ended.isEmpty() ? reason : ended);
        scheduleRetry(konto.wiederholenMs);
    }

    /// Out of service: every call ends, the layer hears of it, and the reason is told once per outage.
    void fail(const QString& reason)
    {
        const bool wasInService = inService;
        // Cleared before the calls are ended, so that a handler which dials again at once is
        // refused by lineMakeCall.
        inService = false;
        endAllCalls();
        // Sent when service is lost and also when the very first start fails, but not for further
        // failures of the same outage.
        if (wasInService || !outageReported)
            q.SendLineDevState(DevStateOutOfService);
        if (outageReported)
            return;
        outageReported = true;
        qCWarning(lcTapi).noquote() << "baresip:" << reason;
        if (q.OnServiceChanged)
            q.OnServiceChanged(false, reason);
    }

    void endAllCalls()
    {
        // The handles are copied and the shared state cleared first, so anything hangUp sets off
        // finds no open call and cannot change a container being walked through.
        QList<HCALL> open = calls.values();
        if (pendingOutgoing)
            open.append(pendingOutgoing);
        calls.clear();
        pendingOutgoing = 0;
        dialToken.clear();
        for (HCALL c : open)
            hangUp(c);
    }

    void hangUp(HCALL c)
    {
        // A call that is already idle, or has no state at all, is left as it is; both sides can
        // end a call, and the end must not be applied twice.
        const quint32 state = q.CallState(c);
        if (state != 0 && state != SipCallIdle && state != 0x4000)
            q.HangUp(c);
    }

    // Only counts and logs. The caller decides what follows: handle skips the one message, receive
    // gives up the connection.
    void refuse(const QString& why)
    {
        ++refused;
        qCWarning(lcTapi).noquote() << "baresip: Nachricht abgewiesen:" << why;
    }

    void receive(const QByteArray& bytes)
    {
        // One read can hold several frames or only part of one. The loop handles all complete
        // ones, and the rest waits in the reader for the next bytes.
        reader.append(bytes);
        for (;;) {
            QByteArray payload;
            QString error;
            const NetstringReader::Result r = reader.next(payload, error);
            if (r == NetstringReader::Result::NeedMore)
                return;
            if (r == NetstringReader::Result::Error) {
                // Aborting a standing connection emits disconnected, so lost ends the calls and
                // plans the retry. Without a connection the reader stays failed until attempt or
                // connected resets it.
                refuse(error);
                // The stream cannot be read on; a fresh connection starts clean.
                if (socket.state() == QAbstractSocket::ConnectedState)
                    socket.abort();
                return;
            }
            handle(payload);
        }
    }

    void handle(const QByteArray& payload)
    {
        QString error;
        const auto m = parseBaresipMessage(payload, error);
        if (!m) {
            refuse(error);
            return;
        }
        if (m->kind == BaresipMessage::Kind::Response) {
            // Only a refused dial matters here, as progress arrives by events. If the current dial
            // is "k4", a failed response to "k3" is ignored, and so is one that comes after an
            // event has already bound the call.
            if (!m->ok && !dialToken.isEmpty() && m->token == dialToken && pendingOutgoing) {
                const HCALL c = pendingOutgoing;
                pendingOutgoing = 0;
                dialToken.clear();
                hangUp(c);
            }
            return;
        }
        // Ringing and progress count for outgoing calls only, while established and closed serve
        // both directions.
        const QString& type = m->type;
        if (type == u"CALL_INCOMING" && m->direction == u"incoming")
            incoming(*m);
        else if ((type == u"CALL_OUTGOING" || type == u"CALL_RINGING" || type == u"CALL_PROGRESS") &&
                 m->direction == u"outgoing")
            ringing(m->callId);
        else if (type == u"CALL_ESTABLISHED")
            established(*m);
        else if (type == u"CALL_CLOSED")
            closed(*m);
        // Other events (SDP, RTCP, registration) say nothing the line needs.
    }

    void incoming(const BaresipMessage& m)
    {
        // A repeated event for a known id must not create a second call.
        if (m.callId.isEmpty() || calls.contains(m.callId) || line == 0)
            return;
        const auto number = numberFromSipUri(m.peerUri);
        // A caller without a number (a name as user part) is a caller all the same; one whose
        // address carries control characters is reported as hostile and shown without a number.
        if (!number && containsControlCharacters(m.peerUri))
            refuse(QStringLiteral("Rufnummer mit Steuerzeichen"));
        // Stays 0, the first address, when the account matches none of the line's addresses.
        quint32 addressId = 0;
        const QStringList addresses = q.Line(0).addresses;
        for (int i = 0; i < addresses.size(); ++i) {
            if (addresses[i].compare(m.accountAor, Qt::CaseInsensitive) == 0)
                addressId = quint32(i);
        }
        const HCALL c = q.IncomingCall(line, number.value_or(QString()), cleanPeerName(m.peerName), addressId);
        // Without a handle the id is not stored, and later events of that call find nothing to act
        // on.
        if (c)
            calls.insert(m.callId, c);
    }

    HCALL bindOutgoing(const QString& id)
    {
        // Tested first, because a late event of a dropped call would otherwise take over the call
        // dialled after it.
        if (id.isEmpty() || dropped.contains(id))
            return 0;
        if (const auto it = calls.constFind(id); it != calls.constEnd())
            return *it;
        if (!pendingOutgoing)
            return 0;
        // With handle 7 pending, the first event with id "abc" stores 7 under "abc"; the next one
        // finds it in `calls` above, and the pending slot is free again.
        const HCALL c = pendingOutgoing;
        pendingOutgoing = 0;
        calls.insert(id, c);
        return c;
    }

    /// The other party's telephone rings (or the call makes progress): the call proceeds, so that it
    /// can be dropped, and rings back.
    void ringing(const QString& id)
    {
        // Read before bindOutgoing, which inserts the id. Only the first event of a call sets the
        // two states; a CALL_RINGING after CALL_OUTGOING changes nothing.
        const bool known = calls.contains(id);
        const HCALL c = bindOutgoing(id);
        if (c && !known && q.CallState(c) != SipCallConnected) {
            q.SetCallState(c, SipCallProceeding, 0);
            q.SetCallState(c, SipCallRingback, 0);
        }
    }

    void established(const BaresipMessage& m)
    {
        // An outgoing call may be answered before any ringing event came, so it is bound here too.
        // An incoming one must already be known; otherwise value gives 0.
        const HCALL c = m.direction == u"outgoing" ? bindOutgoing(m.callId) : calls.value(m.callId);
        // A repeated event leaves a connected call alone, and a call without a state is not
        // revived.
        if (c && q.CallState(c) != SipCallConnected && q.CallState(c) != 0)
            q.SetCallState(c, SipCallConnected, 0x1); // LINECONNECTEDMODE_ACTIVE
    }

    void closed(const BaresipMessage& m)
    {
        // The program dropped this call itself, so the layer needs no further end. This is the
        // last use of the id, which is removed with the test.
        if (dropped.remove(m.callId))
            return;
        HCALL c = calls.take(m.callId);
        // A call can fail before any event has named its id, for example on a busy line; it is
        // then still the pending one.
        if (!c && m.direction == u"outgoing" && pendingOutgoing) {
            c = pendingOutgoing;
            pendingOutgoing = 0;
        }
        if (!c)
            return;
        hangUp(c);
        // Told after the layer heard of the end; a call either side hung up needs no word.
        const QString line = baresipAnrufEndeGrund(m.param, QString()).isEmpty() ? QString() : newFailureLine();
        const QString reason = baresipAnrufEndeGrund(m.param, line);
        if (!reason.isEmpty()) {
            qCInfo(lcTapi).noquote() << "baresip:" << reason;
            if (q.OnCallEnded)
                q.OnCallEnded(reason);
        }
    }

    QString send(const QString& command, const QString& params = QString())
    {
        // Tokens count up from "k1". The token is returned even when there is no connection and
        // nothing was written.
        const QString token = QStringLiteral("k%1").arg(++tokens);
        if (socket.state() == QAbstractSocket::ConnectedState)
            socket.write(baresipCommand(command, params, token));
        return token;
    }

    QString idOf(HCALL c) const
    {
        // Searches by value, as the map is keyed by the agent's id. A call still pending has no
        // entry and gives an empty text.
        for (auto it = calls.constBegin(); it != calls.constEnd(); ++it) {
            if (*it == c)
                return it.key();
        }
        return {};
    }
};

// The base class is initialised before any member, so it still reads `konto` before the move into
// Impl. Nothing is started until start is called.
BaresipTelephonyProvider::BaresipTelephonyProvider(SipKonto konto)
    : SimulatedTelephonyProvider(baresipLineConfiguration(konto)), d(std::make_unique<Impl>(*this, std::move(konto)))
{
    SetOutgoingOutcome(SimulatedOutcome::Ringing); // the other party decides
}

// Defined here, where Impl is complete, as unique_ptr needs that to delete it; doing so stops the
// own agent.
BaresipTelephonyProvider::~BaresipTelephonyProvider() = default;

void BaresipTelephonyProvider::start()
{
    d->start();
}

bool BaresipTelephonyProvider::inService() const
{
    return d->inService;
}

int BaresipTelephonyProvider::refusedMessages() const
{
    return d->refused;
}

// 0 until start has chosen the port or read it from the control address.
quint16 BaresipTelephonyProvider::controlPort() const
{
    return d->port;
}

qint64 BaresipTelephonyProvider::agentProcessId() const
{
    // 0 when the agent is a foreign one or the own one is not running.
    return d->process && d->process->state() != QProcess::NotRunning ? d->process->processId() : 0;
}

void BaresipTelephonyProvider::receive(const QByteArray& bytes)
{
    // Takes the same path as bytes from the socket, including the count of refused messages.
    d->receive(bytes);
}

qint32 BaresipTelephonyProvider::lineOpen(HLINEAPP app, quint32 deviceId, HLINE& line, quint32 apiVersion,
                                          quint32 extVersion, quint32 instance, quint32 privileges,
                                          quint32 mediaModes, const QByteArray* callParams)
{
    const qint32 r = SimulatedTelephonyProvider::lineOpen(app, deviceId, line, apiVersion, extVersion, instance,
                                                          privileges, mediaModes, callParams);
    // Kept only after a successful open: privileges 0x6 contain the bit 0x2 and store the line,
    // 0x4 alone leaves the stored one as it is.
    if (r == 0 && (privileges & 0x2)) // LINECALLPRIVILEGE_OWNER: the line that takes the calls
        d->line = line;
    return r;
}

qint32 BaresipTelephonyProvider::lineClose(HLINE line)
{
    // Forgotten before the base closes it, so that no incoming call is announced on a closed line.
    if (line == d->line)
        d->line = 0;
    return SimulatedTelephonyProvider::lineClose(line);
}

qint32 BaresipTelephonyProvider::lineMakeCall(HLINE line, HCALL& call, const QString& destAddress,
                                              quint32 countryCode, const QByteArray* callParams)
{
    if (!d->inService)
        return qint32(LINEERR_OPERATIONUNAVAIL);
    if (d->pendingOutgoing || !d->calls.isEmpty())
        return qint32(LINEERR_OPERATIONUNAVAIL); // the agent's commands act on its one current call
    const QString domain = sipDomain(d->konto.registrar.isEmpty() ? d->konto.adresse : d->konto.registrar);
    const auto uri = sipUriForNumber(destAddress, domain);
    if (!uri)
        return qint32(ErrInvalAddress);
    // The base creates the call and fills `call`. Only a positive result, a request it accepted,
    // is followed by the dial command; otherwise the agent hears nothing.
    const qint32 r = SimulatedTelephonyProvider::lineMakeCall(line, call, destAddress, countryCode, callParams);
    if (r > 0) {
        d->pendingOutgoing = call;
        d->dialToken = d->send(QStringLiteral("dial"), *uri);
    }
    return r;
}

qint32 BaresipTelephonyProvider::lineAnswer(HCALL call, const QByteArray& userUserInfo)
{
    // The accept command names no call, so it is sent only when the base accepted the request and
    // the agent knows this call.
    const qint32 r = SimulatedTelephonyProvider::lineAnswer(call, userUserInfo);
    if (r > 0 && !d->idOf(call).isEmpty())
        d->send(QStringLiteral("accept"));
    return r;
}

qint32 BaresipTelephonyProvider::lineDrop(HCALL call, const QByteArray& userUserInfo)
{
    // Must be looked up before the entry is removed below.
    const QString id = d->idOf(call);
    const bool ours = !id.isEmpty() || call == d->pendingOutgoing;
    if (!id.isEmpty()) {
        // Moving the id from `calls` to `dropped` makes closed swallow the agent's later event, so
        // the end is not applied a second time.
        d->calls.remove(id);
        d->dropped.insert(id);
    }
    if (call == d->pendingOutgoing) {
        d->pendingOutgoing = 0;
        // With the token gone, a failed response to this dial can no longer end a call.
        d->dialToken.clear();
    }
    // The command acts on the agent's current call, so it is not sent for a handle that is not
    // linked to the agent; the base still handles the drop.
    if (ours)
        d->send(QStringLiteral("hangup"));
    return SimulatedTelephonyProvider::lineDrop(call, userUserInfo);
}

} // namespace kovaro::telephony
