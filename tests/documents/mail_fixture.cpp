/*
 * Runs a Python SMTP server as a child process and gives mail tests a clean environment to send
 * through it. The sink's constructor starts the script and learns the port from its output. The
 * script leaves its results as files in a temporary folder, and the accessors read them back from
 * there. The test base swaps the global settings folder for a temporary one during a test and puts
 * it back afterwards, and useSink points that test's mail settings at a running sink.
 */
#include "mail_fixture.h"

#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>

namespace kovaro::test {

QString mailDataDir()
{
    return QStringLiteral(KOVARO_TEST_DATA_DIR "/documents/data/");
}

SmtpSink::SmtpSink(const Options& o)
{
    // The list ends with the bare --mode switch, so the mode's value must be the next argument
    // appended.
    QStringList args{mailDataDir() + QStringLiteral("smtp_sink.py"), QStringLiteral("--dir"), m_dir.path(),
                     QStringLiteral("--mode")};
    args << (o.mode == Mode::StartTls ? QStringLiteral("starttls")
                                      : o.mode == Mode::Implicit ? QStringLiteral("implicit") : QStringLiteral("plain"));
    if (o.mode != Mode::Plain)
        args << QStringLiteral("--cert") << mailDataDir() + QStringLiteral("smtp_server.pem") << QStringLiteral("--key")
             << mailDataDir() + QStringLiteral("smtp_server.key");
    if (!o.user.isEmpty())
        args << QStringLiteral("--user") << o.user << QStringLiteral("--password") << o.password;
    for (const QString& a : o.refuse)
        args << QStringLiteral("--refuse") << a;
    // Debian's interpreter, where python3-aiosmtpd lives (not whatever python3 comes first on the PATH).
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                               : QStringLiteral("python3");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python, args);
    if (!m_process.waitForStarted(30000))
        return;
    QByteArray line;
    // The line may arrive in pieces, so bytes are collected up to the newline. The wait returns
    // false when the process ends or stays silent for 60 seconds, which also ends the loop.
    while (!line.contains('\n') && m_process.waitForReadyRead(60000))
        line += m_process.readAllStandardOutput();
    // "READY 40123\n" gives 40123: mid(6) skips the prefix and trimmed() drops the newline. Any
    // other output leaves the port at 0, so running() reports false.
    if (line.startsWith("READY "))
        m_port = line.mid(6).trimmed().toInt();
}

SmtpSink::~SmtpSink()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpSink::received() const
{
    QList<QJsonObject> out;
    // Files are numbered from 1 without gaps, so the first number that cannot be opened ends the
    // list.
    for (int n = 1;; ++n) {
        QFile f(m_dir.filePath(QStringLiteral("%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        out << QJsonDocument::fromJson(f.readAll()).object();
    }
}

QByteArray SmtpSink::raw(int n) const
{
    QFile f(m_dir.filePath(QStringLiteral("%1.eml").arg(n)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool SmtpSink::authTried() const
{
    return QFile::exists(m_dir.filePath(QStringLiteral("auth.log")));
}

int closedLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    // The port has to be read before close(), since a server that no longer listens reports port
    // 0.
    const int port = server.serverPort();
    server.close();
    return port;
}

void MailTest::SetUp()
{
    settings = std::make_unique<QTemporaryDir>();
    previousSettingsDir = SettingsDir;
    SettingsDir = settings->path() + u'/';
    kovaIni().WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("SMTPZertifikate"),
                          mailDataDir() + QStringLiteral("test_ca.pem"));
    vars = std::make_unique<TVars>();
    messages = std::make_unique<ScriptedPresenter>();
    vars->SerienbriefStatus = [this](const QString& t) { statusTexts << t; };
    SmtpPasswords::setStore(nullptr);
    SmtpPasswords::resetSession();
}

void MailTest::TearDown()
{
    SmtpPasswords::resetSession();
    messages.reset();
    vars.reset();
    // The old path is back in place before the temporary folder is deleted, so the global never
    // names a removed folder.
    SettingsDir = previousSettingsDir;
    settings.reset();
}

void MailTest::useSink(const SmtpSink& sink, const QString& user, const QString& password)
{
    vars->MailOutlook = false;
    vars->MailServer = QStringLiteral("127.0.0.1");
    vars->MailPort = sink.port();
    vars->VerwMail = QStringLiteral("verwaltung@example.org");
    vars->MailLogin = !user.isEmpty();
    vars->MailBenutzer = user;
    // An empty password clears the optional instead of storing an empty string, which leaves the
    // sender to ask for one.
    if (!password.isEmpty())
        vars->MailPasswort = password;
    else
        vars->MailPasswort.reset();
}

QString MailTest::file(const QString& name, const QByteArray& content)
{
    const QString path = settings->filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

} // namespace kovaro::test
