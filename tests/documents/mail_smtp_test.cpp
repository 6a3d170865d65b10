/*
 * Sends mail to the local sink and checks both ends: what the server received, and what the sender
 * reported through status texts, the error list and the Qt log. The fixture installs the sending
 * service with a password callback that counts its calls. Most tests start a sink, point the
 * settings at it with useSink, send, and then compare the sink's files with the error list. The
 * TLS-from-the-start test builds the sender class directly, and the unreachable-server test does
 * without a sink.
 */
#include "mail_fixture.h"

#include "documents/mail_smtp.h"
#include "documents/mail_versand.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"

#include <QJsonArray>

namespace kovaro::test {
namespace {

// Global because a Qt message handler is a plain function without an object to write to. SetUp
// empties it, so lines from one test do not count in the next.
QStringList g_logLines;

void recordLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_logLines << text;
}

class MailSmtpTest : public MailTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: it creates the TVars that installMailVersand dereferences
        // below.
        MailTest::SetUp();
        g_logLines.clear();
        m_previousHandler = qInstallMessageHandler(&recordLog);
        // The callback stands in for the password prompt. It counts how often it is asked and
        // returns askAnswer, where an empty optional means that no password was given.
        installMailVersand(*vars, MailVersandDienste{[this]() -> std::optional<QString> {
                                                         ++asked;
                                                         return askAnswer;
                                                     },
                                                     {}});
    }
    void TearDown() override
    {
        // The handler is process-wide, so it goes back before the fixture ends; otherwise later
        // tests would keep writing into this list.
        qInstallMessageHandler(m_previousHandler);
        MailTest::TearDown();
    }

    bool send(const QStringList& recipients, const QStringList& attachments = {},
              const QString& subject = QStringLiteral("Test"), const QString& body = QStringLiteral("Hallo"))
    {
        return vars->SendMail(subject, body, 1, 1, attachments, recipients);
    }

    /// No status text, no error line and no log line holds the password.
    void expectPasswordNowhere(const QString& password)
    {
        // The loop runs over pointers, so the three lists are searched in place without being
        // copied. The failing line is printed, which shows where the password turned up.
        for (const QStringList* list : std::initializer_list<const QStringList*>{&statusTexts, &vars->SmtpStatusListe, &g_logLines})
            for (const QString& line : *list)
                EXPECT_FALSE(line.contains(password)) << qPrintable(line);
    }

    int asked = 0;
    std::optional<QString> askAnswer;

private:
    QtMessageHandler m_previousHandler = nullptr;
};

const QString kUser = QStringLiteral("hausverwaltung");
// An unusual word, so that finding it in a status or log line can only mean that the password
// itself got there.
const QString kPassword = QStringLiteral("Geheim-4711-Wort");

TEST_F(MailSmtpTest, StartTlsWithLoginDeliversUmlautsAndAttachmentsIntact)
{
    SmtpSink sink({SmtpSink::Mode::StartTls, kUser, kPassword, {}});
    ASSERT_TRUE(sink.running());
    useSink(sink, kUser, kPassword);
    // The sender as the composition window shows it: the manager's name and firm with the address.
    vars->VerwName = QStringLiteral("Jörg Müller");
    vars->VerwFirma = QStringLiteral("Hausverwaltung GmbH");
    QByteArray binary;
    // 7 and 256 share no factor, so any 256 bytes in a row hold every byte value once; i = 37
    // gives 259 % 256 = 3. The 3000 bytes therefore include zero bytes, line breaks and values
    // above 127, which a text conversion on the way would damage.
    for (int i = 0; i < 3000; ++i)
        binary.append(char(i * 7 % 256));
    const QString pdf = file(QStringLiteral("Übersicht März.pdf"), binary);
    // A line holding only a dot ends the message data in SMTP. This attachment and the body below
    // both contain one, and both must arrive without being cut off there.
    const QString txt = file(QStringLiteral("brief.txt"), "Zeile 1\r\n.\r\nZeile 3\r\n");
    // Long enough for several encoded words, with a line break that must not start a header.
    const QString subject = QStringLiteral("Nebenkostenabrechnung für Wohnung 3 – Grüße aus der Hausverwaltung Äpfelweg\r\nBcc: x@y.de");
    const QString body = QStringLiteral("Sehr geehrte Frau Müller,\n\nanbei Ihre Übersicht.\n.\nMit freundlichen Grüßen");

    ASSERT_TRUE(vars->SendMail(subject, body, 1, 1, {pdf, txt}, {QStringLiteral("mieterin@example.org")}))
        << qPrintable(vars->SmtpStatusListe.join(u'\n'));

    const QList<QJsonObject> got = sink.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][QStringLiteral("login")].toString(), kUser);
    EXPECT_EQ(got[0][QStringLiteral("from")].toString(), QStringLiteral("verwaltung@example.org"));
    EXPECT_EQ(got[0][QStringLiteral("to")].toArray().toVariantList(), QVariantList{QStringLiteral("mieterin@example.org")});
    const QJsonObject m = got[0][QStringLiteral("message")].toObject();
    // The display name is VerwName and VerwFirma joined by a space, followed by the address from
    // VerwMail.
    EXPECT_EQ(m[QStringLiteral("from")].toString(), QStringLiteral("Jörg Müller Hausverwaltung GmbH <verwaltung@example.org>"));
    // The line break is dropped with nothing put in its place, so the words on both sides of it
    // run together as "ÄpfelwegBcc".
    EXPECT_EQ(m[QStringLiteral("subject")].toString(),
              QStringLiteral("Nebenkostenabrechnung für Wohnung 3 – Grüße aus der Hausverwaltung ÄpfelwegBcc: x@y.de"));
    // The body was passed with bare line feeds, but mail lines end in CR LF, so the expected text
    // is converted before comparing.
    EXPECT_EQ(m[QStringLiteral("body")].toString(), QString(body).replace(u'\n', QStringLiteral("\r\n")));
    EXPECT_TRUE(m[QStringLiteral("date")].toBool());
    // The message ID ends in the domain of the sender address, not in the server name 127.0.0.1.
    EXPECT_TRUE(m[QStringLiteral("message_id")].toString().endsWith(QStringLiteral("@example.org>")));
    EXPECT_EQ(m[QStringLiteral("defects")].toInt(), 0);
    const QJsonArray att = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(att.size(), 2);
    EXPECT_EQ(att[0][QStringLiteral("name")].toString(), QStringLiteral("Übersicht März.pdf"));
    // The sink hands attachments over as base64 inside its JSON, so they are decoded before the
    // byte-for-byte comparison.
    EXPECT_EQ(QByteArray::fromBase64(att[0][QStringLiteral("data")].toString().toLatin1()), binary);
    EXPECT_EQ(att[1][QStringLiteral("name")].toString(), QStringLiteral("brief.txt"));
    EXPECT_EQ(QByteArray::fromBase64(att[1][QStringLiteral("data")].toString().toLatin1()),
              QByteArray("Zeile 1\r\n.\r\nZeile 3\r\n"));
    // No header line came from the subject.
    EXPECT_FALSE(sink.raw(1).contains("\r\nBcc:"));
    EXPECT_TRUE(vars->SmtpStatusListe.isEmpty());
    ASSERT_FALSE(statusTexts.isEmpty());
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Verbindung zum E-Mail-Server getrennt."));
    expectPasswordNowhere(kPassword);
}

TEST_F(MailSmtpTest, ImplicitTlsWithLogin)
{
    SmtpSink sink({SmtpSink::Mode::Implicit, kUser, kPassword, {}});
    ASSERT_TRUE(sink.running());
    QStringList errors;
    {
        // This test fills the sender's settings itself instead of going through TVars, so the CA
        // file has to be named here too; the INI entry from SetUp is not passed along. The block
        // ends the sender's life before the results are looked at.
        SmtpEinstellungen e;
        e.server = QStringLiteral("localhost");
        e.port = sink.port();
        e.implizitesTls = true;
        e.anmelden = true;
        e.benutzer = kUser;
        // The password comes from a callback returning an optional, the same shape as the prompt
        // installed in SetUp.
        e.passwort = [] { return std::optional<QString>(kPassword); };
        e.caDatei = mailDataDir() + QStringLiteral("test_ca.pem");
        SmtpVersand smtp(e, [&](const QString& t) { errors << t; });
        EXPECT_TRUE(smtp.senden(QStringLiteral("a@example.org"), {QStringLiteral("b@example.org")},
                                "Subject: x\r\n\r\nHallo\r\n"));
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
    ASSERT_EQ(sink.received().size(), 1);
    EXPECT_EQ(sink.received()[0][QStringLiteral("login")].toString(), kUser);
}

TEST_F(MailSmtpTest, ServerWithoutTlsIsRefusedBeforeLogin)
{
    SmtpSink sink({SmtpSink::Mode::Plain, kUser, kPassword, {}});
    ASSERT_TRUE(sink.running());
    useSink(sink, kUser, kPassword);
    EXPECT_FALSE(send({QStringLiteral("mieter@example.org")}));
    ASSERT_EQ(vars->SmtpStatusListe.size(), 1);
    EXPECT_TRUE(vars->SmtpStatusListe[0].contains(QStringLiteral("keine verschlüsselte Verbindung")));
    // The sender has to give up before the login, because on this connection the password would
    // travel unencrypted. The check relies on the sink's own record of login attempts, not on what
    // the sender reports.
    EXPECT_FALSE(sink.authTried());
    EXPECT_TRUE(sink.received().isEmpty());
    expectPasswordNowhere(kPassword);
}

TEST_F(MailSmtpTest, UntrustedCertificateIsRefused)
{
    SmtpSink sink({SmtpSink::Mode::StartTls, kUser, kPassword, {}});
    ASSERT_TRUE(sink.running());
    useSink(sink, kUser, kPassword);
    // The system's store, which does not know the test CA.
    kovaIni().WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("SMTPZertifikate"), QString());
    EXPECT_FALSE(send({QStringLiteral("mieter@example.org")}));
    ASSERT_EQ(vars->SmtpStatusListe.size(), 1);
    EXPECT_TRUE(vars->SmtpStatusListe[0].contains(QStringLiteral("Zertifikat"))) << qPrintable(vars->SmtpStatusListe[0]);
    // The certificate is judged before the login, so a server that fails the check never sees the
    // credentials.
    EXPECT_FALSE(sink.authTried());
    EXPECT_TRUE(sink.received().isEmpty());
}

TEST_F(MailSmtpTest, WrongPasswordFailsWithoutShowingIt)
{
    SmtpSink sink({SmtpSink::Mode::StartTls, kUser, kPassword, {}});
    ASSERT_TRUE(sink.running());
    // The sink still expects kPassword. The search at the end is for this wrong password, since it
    // is the one the sender handled.
    useSink(sink, kUser, QStringLiteral("Falsch-0815-Wort"));
    EXPECT_FALSE(send({QStringLiteral("mieter@example.org")}));
    ASSERT_EQ(vars->SmtpStatusListe.size(), 1);
    EXPECT_TRUE(vars->SmtpStatusListe[0].contains(QStringLiteral("Anmeldung")));
    EXPECT_TRUE(sink.received().isEmpty());
    expectPasswordNowhere(QStringLiteral("Falsch-0815-Wort"));
}

TEST_F(MailSmtpTest, StoredPasswordIsAskedOnceAndKeptForTheSession)
{
    SmtpSink sink({SmtpSink::Mode::StartTls, kUser, kPassword, {}});
    ASSERT_TRUE(sink.running());
    // Without a password argument useSink leaves MailPasswort empty, so the sender has to get it
    // through the callback.
    useSink(sink, kUser);
    vars->MailKontoVerwalter = 3;
    askAnswer = kPassword;
    EXPECT_TRUE(send({QStringLiteral("a@example.org")}));
    EXPECT_TRUE(send({QStringLiteral("b@example.org")}));
    // Two mails but one question: the second send used the password remembered from the first.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sink.received().size(), 2);

    // A prompt left empty sends nothing and never reaches the server.
    SmtpPasswords::resetSession();
    // The remembered password had to be cleared first. With it still in the session, the callback
    // would not be asked and the mail would go out.
    askAnswer.reset();
    EXPECT_FALSE(send({QStringLiteral("c@example.org")}));
    EXPECT_TRUE(vars->SmtpStatusListe.last().contains(QStringLiteral("kein Passwort")));
    EXPECT_EQ(sink.received().size(), 2);
    expectPasswordNowhere(kPassword);
}

TEST_F(MailSmtpTest, OneRefusedRecipientMakesTheCallFailButTheOthersGetTheirMail)
{
    SmtpSink sink({SmtpSink::Mode::StartTls, {}, {}, {QStringLiteral("weg@example.org")}});
    ASSERT_TRUE(sink.running());
    useSink(sink);
    // Each list entry becomes a mail of its own: three entries with one refused leave two mails,
    // in the order of the list, and the call as a whole returns false.
    EXPECT_FALSE(send({QStringLiteral("a@example.org"), QStringLiteral("weg@example.org"), QStringLiteral("c@example.org")}));
    const QList<QJsonObject> got = sink.received();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0][QStringLiteral("to")].toArray()[0].toString(), QStringLiteral("a@example.org"));
    EXPECT_EQ(got[1][QStringLiteral("to")].toArray()[0].toString(), QStringLiteral("c@example.org"));
    ASSERT_EQ(vars->SmtpStatusListe.size(), 1);
    EXPECT_TRUE(vars->SmtpStatusListe[0].contains(QStringLiteral("weg@example.org")));
    EXPECT_TRUE(vars->SmtpStatusListe.hatServerFehler()) << "the server's refusal";

    // The last recipient succeeding does not make a failed call a success, nor the other way round.
    vars->SmtpStatusListe.clear();
    EXPECT_FALSE(send({QStringLiteral("weg@example.org"), QStringLiteral("d@example.org")}));
    // Addresses separated by a comma within one entry share a single mail, so the last envelope
    // lists two recipients.
    EXPECT_TRUE(send({QStringLiteral("e@example.org, f@example.org")}));
    EXPECT_EQ(sink.received().last()[QStringLiteral("to")].toArray().size(), 2);
}

TEST_F(MailSmtpTest, MissingAttachmentSendsNothing)
{
    SmtpSink sink({SmtpSink::Mode::StartTls, {}, {}, {}});
    ASSERT_TRUE(sink.running());
    useSink(sink);
    const QString present = file(QStringLiteral("da.txt"), "x");
    const QString missing = settings->filePath(QStringLiteral("brief_fehlt.pdf"));
    // The readable file comes first, so this also shows that no mail goes out with only part of
    // its attachments.
    EXPECT_FALSE(send({QStringLiteral("a@example.org")}, {present, missing}));
    ASSERT_EQ(vars->SmtpStatusListe.size(), 1);
    EXPECT_TRUE(vars->SmtpStatusListe[0].contains(missing));
    EXPECT_FALSE(vars->SmtpStatusListe.hatServerFehler()) << "no server was asked";
    // A folder is no file either.
    EXPECT_FALSE(send({QStringLiteral("a@example.org")}, {settings->path()}));
    EXPECT_TRUE(sink.received().isEmpty());
}

TEST_F(MailSmtpTest, InvalidAndEmptyAddressesFailTheirRecipientOnly)
{
    SmtpSink sink({SmtpSink::Mode::StartTls, {}, {}, {}});
    ASSERT_TRUE(sink.running());
    useSink(sink);
    // Each entry breaks the address form in its own way, from empty or blank text to a space or a
    // second @. The line break would add an SMTP command of its own, and the last entry pairs a
    // valid address with an invalid one.
    const QStringList bad{QString(),
                          QStringLiteral("   "),
                          QStringLiteral("kein-klammeraffe.de"),
                          QStringLiteral("a@b@example.org"),
                          QStringLiteral("an na@example.org"),
                          QStringLiteral("x@example.org\r\nRCPT TO:<z@example.org>"),
                          QStringLiteral("<x@example.org>"),
                          QStringLiteral("-x@example.org"),
                          QStringLiteral("gut@example.org, @example.org")};
    EXPECT_FALSE(send(QStringList{QStringLiteral("gut@example.org")} + bad));
    const QList<QJsonObject> got = sink.received();
    ASSERT_EQ(got.size(), 1);
    // The valid address is also half of the last bad entry. A single mail for it shows that such
    // an entry is refused as a whole, not sent to its valid part.
    EXPECT_EQ(got[0][QStringLiteral("to")].toArray().toVariantList(), QVariantList{QStringLiteral("gut@example.org")});
    // Nine bad entries give nine error lines, one for each.
    EXPECT_EQ(vars->SmtpStatusListe.size(), bad.size());
    // One entry contains CR LF, which must not reach the status line and split it in two.
    for (const QString& line : vars->SmtpStatusListe)
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << qPrintable(line);
    EXPECT_FALSE(vars->SmtpStatusListe.hatServerFehler()) << "the program refused these addresses itself";
    // An empty sender is refused before anything is sent.
    vars->SmtpStatusListe.clear();
    vars->VerwMail.clear();
    EXPECT_FALSE(send({QStringLiteral("gut@example.org")}));
    EXPECT_EQ(vars->SmtpStatusListe.size(), 1);
    // Still the one mail from the first call; the call without a sender added none.
    EXPECT_EQ(sink.received().size(), 1);
}

TEST_F(MailSmtpTest, UnreachableServerReportsTheConnectErrorAndDisconnects)
{
    // There is no sink to pass to useSink, so only the fields needed here are set; the login
    // settings keep what a new TVars gives them.
    vars->MailServer = QStringLiteral("127.0.0.1");
    vars->MailPort = closedLoopbackPort();
    vars->VerwMail = QStringLiteral("verwaltung@example.org");
    EXPECT_FALSE(send({QStringLiteral("a@example.org")}));
    ASSERT_EQ(vars->SmtpStatusListe.size(), 1);
    EXPECT_TRUE(vars->SmtpStatusListe[0].startsWith(QStringLiteral("Keine Verbindung zum E-Mail-Server 127.0.0.1:")));
    ASSERT_FALSE(statusTexts.isEmpty());
    // The disconnect is reported even though no connection came about, so the status display ends
    // the same way as after a successful send.
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Verbindung zum E-Mail-Server getrennt."));

    // A server name that would change the address is never handed to the transport.
    vars->SmtpStatusListe.clear();
    // Within a URL the slash would begin a path and the question mark a query, so the host would
    // no longer be the whole text.
    vars->MailServer = QStringLiteral("mail.example.org/evil?");
    EXPECT_FALSE(send({QStringLiteral("a@example.org")}));
    ASSERT_EQ(vars->SmtpStatusListe.size(), 1);
    EXPECT_TRUE(vars->SmtpStatusListe[0].contains(QStringLiteral("ungültig")));
}

} // namespace
} // namespace kovaro::test
