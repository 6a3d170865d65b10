#pragma once

#include "foundation/tvars.h"
#include "support/scripted_presenter.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kovaro::test {

/// The folder of the mail fixtures (sink script, test CA, server certificate and key).
QString mailDataDir();

/// The local SMTP sink (data/smtp_sink.py) on a free loopback port, stopped when it goes.
class SmtpSink
{
public:
    enum class Mode { StartTls, Implicit, Plain };
    struct Options
    {
        Mode mode = Mode::StartTls;
        QString user;     ///< empty: no login required
        QString password;
        QStringList refuse; ///< addresses refused at RCPT
    };

    explicit SmtpSink(const Options& options);
    ~SmtpSink();

    [[nodiscard]] bool running() const { return m_port > 0; }
    [[nodiscard]] int port() const { return m_port; }
    /// The envelope and the decoded message of every accepted mail, in order.
    [[nodiscard]] QList<QJsonObject> received() const;
    /// The raw text of accepted mail n (1-based).
    [[nodiscard]] QByteArray raw(int n) const;
    /// Whether a client tried to log in.
    [[nodiscard]] bool authTried() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

/// A port on the loopback interface where nothing listens.
int closedLoopbackPort();

/// A suite with its own TVars, settings folder (KOVA.INI trusts the test CA) and scripted messages.
class MailTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// The direct-to-server settings of a manager on the sink.
    void useSink(const SmtpSink& sink, const QString& user = {}, const QString& password = {});
    /// A file in the test's folder with this content.
    QString file(const QString& name, const QByteArray& content);

    std::unique_ptr<TVars> vars;
    std::unique_ptr<ScriptedPresenter> messages;
    std::unique_ptr<QTemporaryDir> settings;
    QString previousSettingsDir;
    QStringList statusTexts; ///< every step the sender reported
};

} // namespace kovaro::test
