// The control stream of the SIP user agent read as untrusted input: netstring framing with its
// limits, the messages' shape, the number taken from a peer's address, and the account line the
// own agent gets with the folder it is written to.

#include "telephony/baresip_protocol.h"
#include "telephony/baresip_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kovaro::telephony {
namespace {

// Checks, without a running agent, what is read from baresip and what is written for it. Bytes
// pass through NetstringReader, which hands out one payload at a time; parseBaresipMessage turns a
// payload into an event or a response, and numberFromSipUri and cleanPeerName reduce a caller's
// address and name to what may be shown. In the other direction sipUriForNumber builds the address
// to dial, and baresipAccountLine and baresipConfig produce the text of the agent's files. The
// last test starts the provider itself to look at those files on disk, and changes the umask and
// XDG_RUNTIME_DIR of the whole process while it runs.
struct FrameCase
{
    const char* name;
    QByteArray input;
    QList<QByteArray> messages; ///< what comes out before the stream ends or fails
    // False also covers a stream that merely waits for more bytes, as in case 2, where the length
    // "1" may still grow.
    bool fails;
};

TEST(BaresipProtocol, NetstringsAreCutOrTheStreamFails)
{
    // Case 7 announces 20 digits, more than a 64-bit integer holds, so the length must not wrap
    // round to a small one. Case 8 sends no payload at all and still fails: the limit applies to
    // the announced length, before anything is buffered for it. In case 9 the first frame is
    // delivered and only the following call meets the x.
    const QList<FrameCase> cases = {
        {"1 two frames in one read", "2:{},3:abc,", {"{}", "abc"}, false},
        {"2 a frame cut in the length", "1", {}, false},
        {"3 empty payload", "0:,", {""}, false},
        {"4 leading zero", "02:{},", {}, true},
        {"5 no colon", "abc", {}, true},
        {"6 missing comma", "2:{}x", {}, true},
        {"7 huge announced length", "99999999999999999999:", {}, true},
        {"8 just above the limit", QByteArray::number(NetstringReader::MaxLength + 1) + ':', {}, true},
        {"9 good frame, then garbage", "2:{},x", {"{}"}, true},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        NetstringReader r;
        r.append(c.input);
        QList<QByteArray> got;
        NetstringReader::Result res;
        QByteArray m;
        QString error;
        // Drains the reader until it wants more bytes or fails; res keeps which of the two ended
        // the loop.
        while ((res = r.next(m, error)) == NetstringReader::Result::Message)
            got << m;
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(res == NetstringReader::Result::Error, c.fails) << error.toStdString();
        EXPECT_EQ(r.failed(), c.fails);
        if (c.fails) {
            r.append("2:{},"); // a failed stream stays failed
            EXPECT_EQ(r.next(m, error), NetstringReader::Result::Error);
        }
    }
}

TEST(BaresipProtocol, AFrameArrivingByteByByteIsOneMessage)
{
    const QByteArray frame = netstring(R"({"event":true,"type":"CALL_CLOSED","id":"x"})");
    NetstringReader r;
    QByteArray m;
    QString error;
    // Stops one byte short of the end. The payload has 44 bytes, so the frame "44:...," has 48,
    // and the first 47 must each yield NeedMore, even when the payload is complete and only the
    // closing comma is absent.
    for (qsizetype i = 0; i + 1 < frame.size(); ++i) {
        r.append(frame.mid(i, 1));
        ASSERT_EQ(r.next(m, error), NetstringReader::Result::NeedMore);
    }
    r.append(frame.right(1));
    ASSERT_EQ(r.next(m, error), NetstringReader::Result::Message);
    const auto msg = parseBaresipMessage(m, error);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->type, QStringLiteral("CALL_CLOSED"));
}

TEST(BaresipProtocol, MessagesOfTheWrongShapeAreRefusedUnknownFieldsIgnored)
{
    QString error;
    // The nested object and the empty one are fields the parser does not know; they must not cost
    // the message its known ones.
    const auto ok = parseBaresipMessage(
        R"({"event":true,"type":"CALL_INCOMING","class":"call","direction":"incoming","id":"a1",
            "peeruri":"sip:0891@h","peerdisplayname":"Anna","zukunft":{"x":[1,2]},"rtcp_stats":{}})",
        error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->peerName, QStringLiteral("Anna"));
    // A response reporting failure is still a well-formed message: the returned optional tells
    // about the shape, the ok field about the outcome.
    const auto response = parseBaresipMessage(R"({"response":true,"ok":false,"data":"x","token":"k1"})", error);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->kind, BaresipMessage::Kind::Response);
    EXPECT_FALSE(response->ok);

    // The control character is written as a JSON escape, so it appears only once the JSON is
    // decoded; a check of the raw bytes would not see it.
    for (const char* bad : {"not json", "[1,2]", R"({"event":true})", R"({"event":true,"type":5})",
                            R"({"event":true,"type":"CALL_INCOMING","peeruri":["x"]})",
                            "{\"event\":true,\"type\":\"CALL\\u0007\"}", R"({"hello":1})"}) {
        // Emptied each time, so that a reason left by the previous message cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(parseBaresipMessage(bad, error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    // Valid JSON of the right shape, refused for the length of the name alone.
    const QByteArray longName = R"({"event":true,"type":"CALL_INCOMING","peerdisplayname":")" +
                                QByteArray(5000, 'A') + R"("})";
    EXPECT_FALSE(parseBaresipMessage(longName, error));
}

TEST(BaresipProtocol, TheNumberOfAPeerAddress)
{
    // Separators are dropped, as in +49-89-1234, but any other foreign character voids the whole
    // number instead of being cut out: 089%0a123 must not turn into a different, plausible number.
    // The 33 digits of the last case are likewise refused, not shortened. The literals are split
    // after \x07 and \xae because a hex escape would otherwise swallow the digits that follow.
    const struct
    {
        const char* uri;
        std::optional<QString> number;
    } cases[] = {
        {"sip:0301234567@127.0.0.1:5062", QStringLiteral("0301234567")},
        {"<sip:+49891234@pbx;user=phone>", QStringLiteral("+49891234")},
        {"tel:+49-89-1234", QStringLiteral("+49891234")},
        {"sip:**610@fritz.box", QStringLiteral("**610")},
        {"sip:620;phone-context=x@pbx", QStringLiteral("620")},
        {"sip:anna@example.org", std::nullopt},
        {"sip:089\x07" "123@h", std::nullopt},
        {"sip:089%0a123@h", std::nullopt},
        {"sip:089\xe2\x80\xae" "123@h", std::nullopt}, // right-to-left override
        {"http://0891@h", std::nullopt},
        {"sip:@h", std::nullopt},
        {"sip:123456789012345678901234567890123@h", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberFromSipUri(QString::fromUtf8(c.uri)), c.number) << c.uri;
    // Only the escape character and the line feed go; the printable rest of the colour sequence,
    // [31m, stays as harmless text.
    EXPECT_EQ(cleanPeerName(QStringLiteral("Anna\x1b[31m Huber\n")), QStringLiteral("Anna[31m Huber"));
}

TEST(BaresipProtocol, TheAddressDialledForANumber)
{
    EXPECT_EQ(sipUriForNumber(QStringLiteral("030 123-45"), QStringLiteral("pbx:5060")),
              QStringLiteral("sip:03012345@pbx:5060"));
    // A complete SIP address is dialled as it stands and needs no domain, unlike a bare number,
    // which yields nothing without one.
    EXPECT_EQ(sipUriForNumber(QStringLiteral("sip:anna@example.org"), QString()), QStringLiteral("sip:anna@example.org"));
    // A semicolon would begin a parameter in the address.
    EXPECT_FALSE(sipUriForNumber(QStringLiteral("030;x"), QStringLiteral("pbx")));
    EXPECT_FALSE(sipUriForNumber(QStringLiteral("030"), QString()));
    // The port belongs to the domain, the parameters after it do not; an address without a user
    // part works too.
    EXPECT_EQ(sipDomain(QStringLiteral("sip:620@192.168.178.1:5060;transport=udp")), QStringLiteral("192.168.178.1:5060"));
    EXPECT_EQ(sipDomain(QStringLiteral("sip:fritz.box")), QStringLiteral("fritz.box"));
}

TEST(BaresipProtocol, TheOwnAgentsAccountLine)
{
    // One account is changed step by step, so each expectation depends on the fields left by the
    // steps before it.
    SipKonto k;
    k.adresse = QStringLiteral("620@192.168.178.1");
    k.benutzer = QStringLiteral("620");
    k.passwort = QStringLiteral("geheim!");
    // The registrar is the host of the address itself, so no outbound entry is needed; the
    // different host set next brings one.
    k.registrar = QStringLiteral("sip:192.168.178.1");
    QString error;
    EXPECT_EQ(baresipAccountLine(k, error),
              QStringLiteral("<sip:620@192.168.178.1>;auth_user=620;auth_pass=geheim!;regint=600"));
    k.registrar = QStringLiteral("proxy.example.org");
    EXPECT_EQ(baresipAccountLine(k, error), QStringLiteral("<sip:620@192.168.178.1>;auth_user=620;auth_pass=geheim!;"
                                                           "regint=600;outbound=\"sip:proxy.example.org\""));
    // Without a registrar the interval becomes 0, even though user and password are still set.
    k.registrar.clear();
    EXPECT_TRUE(baresipAccountLine(k, error).endsWith(QStringLiteral(";regint=0")));
    // Semicolons separate the parameters of the account line, so this password would smuggle in a
    // second regint. It is refused, with an error naming the field.
    k.passwort = QStringLiteral("a;regint=0");
    EXPECT_TRUE(baresipAccountLine(k, error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("Passwort")));
    // A user name without a password would make the agent ask for one in its log: refused, saying
    // where the password goes.
    k.passwort.clear();
    EXPECT_TRUE(baresipAccountLine(k, error).isEmpty());
    EXPECT_EQ(error.toStdString(), "Zum SIP-Benutzer \"620\" ist kein Passwort gespeichert. Geben Sie es unter Stammdaten - "
                                   "Einstellungen - Optionen - TAPI-Telefonie ein und klicken Sie \"Übernehmen\".");
    k.benutzer.clear();
    EXPECT_TRUE(baresipAccountLine(k, error).endsWith(QStringLiteral(";regint=0"))) << "no user, no password: no registration";
    k.adresse = QStringLiteral("kein-at");
    EXPECT_TRUE(baresipAccountLine(k, error).isEmpty());
    EXPECT_TRUE(baresipConfig(k, 4711).contains(QStringLiteral("ctrl_tcp_listen\t\t127.0.0.1:4711")));
}

unsigned modeOf(const QString& path)
{
    // lstat does not follow links, so a link in place of a file shows its own mode, not that of
    // its target. The mask keeps the setuid, setgid and sticky bits, and a missing path gives 0,
    // which matches none of the expected modes.
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

TEST(BaresipProtocol, TheOwnAgentsAccountFileIsTheUsersAlone)
{
    QTemporaryDir runtime;
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // With this umask plain creation gives 0755 folders and 0644 files, so the 0700 and 0600
    // expected below must come from the provider.
    const mode_t umaskBefore = ::umask(022);
    SipKonto k;
    k.adresse = QStringLiteral("sip:620@127.0.0.1");
    k.passwort = QStringLiteral("Geheim-SIP");
    k.programm = QStringLiteral("kovaro-kein-baresip"); // the files are written, no agent starts
    k.wiederholenMs = 60000;
    // The callback is set before start() so that an outage reported during the start is caught. It
    // keeps the bare pointer, so the list must outlive the provider; the blocks below declare it
    // first.
    const auto start = [](const SipKonto& konto, QStringList* outages) {
        auto p = std::make_unique<BaresipTelephonyProvider>(konto);
        p->OnServiceChanged = [outages](bool, const QString& reason) { outages->append(reason); };
        p->start();
        return p;
    };

    {
        SCOPED_TRACE("a folder of its own in the runtime folder");
        // A folder of the name it once had, made beforehand by someone else, with a link where the
        // accounts file would go.
        QTemporaryDir elsewhere;
        const QString planted = runtime.filePath(QStringLiteral("kovaro-baresip-%1").arg(QCoreApplication::applicationPid()));
        ASSERT_TRUE(QDir().mkdir(planted));
        QFile::setPermissions(planted, QFile::Permissions(0x7777));
        // The link's target does not exist yet: writing through the link would create it, which is
        // what the check after the start looks for.
        ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("abgegriffen")), planted + QStringLiteral("/accounts")));
        QStringList outages;
        auto line = start(k, &outages);
        EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("abgegriffen")))) << "the password went elsewhere";
        const QStringList own = QDir(runtime.path()).entryList({QStringLiteral("kovaro-baresip-*")}, QDir::Dirs);
        ASSERT_EQ(own.size(), 2) << own.join(u' ').toStdString();
        // The order of the two entries is not known beforehand, so the folder that is not the
        // planted one is picked.
        const QString folder = runtime.filePath(own[0] == QFileInfo(planted).fileName() ? own[1] : own[0]);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(folder + QStringLiteral("/accounts")), 0600u);
        EXPECT_EQ(modeOf(folder + QStringLiteral("/config")), 0600u);
        QFile accounts(folder + QStringLiteral("/accounts"));
        ASSERT_TRUE(accounts.open(QIODevice::ReadOnly));
        EXPECT_TRUE(accounts.readAll().contains("auth_pass=Geheim-SIP"));
        line.reset();
        EXPECT_FALSE(QFile::exists(folder)) << "the folder with the password goes with the line";
    }
    {
        SCOPED_TRACE("the folder set in the settings");
        QTemporaryDir dir;
        k.ordner = dir.filePath(QStringLiteral("agent"));
        ASSERT_TRUE(QDir().mkdir(k.ordner));
        // Open for others to read, like the accounts file created in it next: the provider must
        // tighten what already exists, not only what it creates.
        QFile::setPermissions(k.ordner, QFile::Permissions(0x7755));
        QFile old(k.ordner + QStringLiteral("/accounts"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        QStringList outages;
        auto line = start(k, &outages);
        EXPECT_EQ(modeOf(k.ordner), 0700u);
        EXPECT_EQ(modeOf(k.ordner + QStringLiteral("/accounts")), 0600u);
        line.reset();

        // A link to a folder, or a folder of another user, is not the user's own: nothing is written.
        const QString link = dir.filePath(QStringLiteral("verweis"));
        ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("ziel"))));
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("ziel")), link));
        QStringList refused = {link};
        const QString foreign = dir.filePath(QStringLiteral("fremd"));
        ASSERT_TRUE(QDir().mkdir(foreign));
        // Only root can give a folder away, so other users test the link alone. Root could write
        // to the foreign folder all the same, so its refusal must come from the check of the
        // owner.
        if (::geteuid() == 0 && ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0)
            refused << foreign;
        for (const QString& folder : refused) {
            k.ordner = folder;
            outages.clear();
            line = start(k, &outages);
            EXPECT_EQ(outages, QStringList{QStringLiteral("Der Konfigurationsordner %1 für baresip kann nicht "
                                                          "geschrieben werden.").arg(folder)});
            // exists() resolves the link, so for the first folder this looks inside the link's
            // target.
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/accounts"))) << folder.toStdString();
            line.reset();
        }
    }
    ::umask(umaskBefore);
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing; the two are restored differently.
    if (runtimeBefore.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtimeBefore);
}

} // namespace
} // namespace kovaro::telephony
