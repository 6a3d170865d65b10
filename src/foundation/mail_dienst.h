#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro {

/// The failure lines of a mail run, in order. A line is either the program's own refusal (a
/// recipient without address, an attachment that cannot be read) or what the mail server or the
/// mail program answered; only the latter make the box after the run point to the mail account.
class MailStatusListe : public QStringList
{
public:
    using QStringList::QStringList;
    /// Adds a failure of the mail server or the mail program (or of reaching them).
    void serverFehler(const QString& text)
    {
        append(text);
        m_server = true;
    }
    /// Whether any line came from the mail server or the mail program.
    [[nodiscard]] bool hatServerFehler() const { return m_server && !isEmpty(); }
    void clear()
    {
        QStringList::clear();
        m_server = false;
    }

private:
    bool m_server = false;
};

/// Handing mail on: sending one mail through the sender the documents subsystem installs, the
/// mail component's status lines, and whether a desktop mail client can take a mail. It works on
/// the hooks and the status list it is given (those of `TVars`).
class MailDienst
{
public:
    using Sender = std::function<bool(const QString& subject, const QString& body, int count, int index,
                                      const QStringList& attachments, const QStringList& recipients)>;

    MailDienst(const Sender& sender, const std::function<bool()>& clientVorhanden, MailStatusListe& statusListe,
               const std::function<void(const QString&)>& serienbriefStatus)
        : m_sender(sender), m_clientVorhanden(clientVorhanden), m_statusListe(statusListe),
          m_serienbriefStatus(serienbriefStatus)
    {
    }

    /// Sends one mail; without a sender nothing is sent, the reason goes into the status list.
    [[nodiscard]] bool Senden(const QString& subject, const QString& body, int count, int index,
                              const QStringList& attachments, const QStringList& recipients);
    /// An error line of the mail component goes into the status list as the server's answer; the
    /// serial-letter progress shows every line.
    void Status(const QString& text);
    /// Whether a desktop mail client is installed (without a hook: "xdg-email" on the PATH).
    [[nodiscard]] static bool ClientInstalliert(const std::function<bool()>& clientVorhanden);
    /// The same, with the message why not when there is none.
    [[nodiscard]] bool ClientBereit() const;
    /// What the mail program's own services answer: the messages go to the desktop's mail program,
    /// whose outbox, calendar and tables (MAPI) the program cannot reach.
    [[nodiscard]] static QString KeinMailProgrammText();

private:
    const Sender& m_sender;
    const std::function<bool()>& m_clientVorhanden;
    MailStatusListe& m_statusListe;
    const std::function<void(const QString&)>& m_serienbriefStatus;
};

} // namespace kovaro
