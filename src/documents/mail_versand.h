#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kovaro {

class TVars;

/// Starts a program with its arguments, each handed over as it stands (no shell); true when it started.
using ProgrammStarter = std::function<bool(const QString& programm, const QStringList& argumente)>;

/// The default starter: a detached process.
[[nodiscard]] bool starteProgramm(const QString& programm, const QStringList& argumente);

/// What the sender needs from the desktop.
struct MailVersandDienste
{
    /// Asks the user for the SMTP password when none is known; nullopt on cancel.
    std::function<std::optional<QString>()> passwortAbfrage;
    /// Starts the mail client; empty: starteProgramm.
    ProgrammStarter starter;
};

/// The sender behind TVars::SendMail, with the mail settings of the logged-in manager held in `vars`:
/// directly to the SMTP server, or (MailOutlook) as ".eml" files in the outbox folder handed to the
/// desktop's mail program. A call sends one message per recipient entry and is true only when every
/// one of them went out; each failure is one line in vars.SmtpStatusListe, the steps go to
/// vars.SMTPStatus.
class MailVersand
{
public:
    MailVersand(TVars& vars, MailVersandDienste dienste);

    [[nodiscard]] bool senden(const QString& betreff, const QString& text, int count, int index,
                              const QStringList& anhaenge, const QStringList& empfaenger);

    /// The folder of the messages handed to the mail program (per-user data folder + "Postausgang/").
    [[nodiscard]] static QString postausgang();
    /// KOVA.INI [Voreinstellungen] "SMTPZertifikate": a PEM file of trusted certificates for the
    /// SMTP server; empty (default): the system's store.
    [[nodiscard]] static QString caDatei();

private:
    TVars& m_vars;
    MailVersandDienste m_dienste;
};

/// Installs MailVersand as vars.MailSender.
void installMailVersand(TVars& vars, MailVersandDienste dienste);

} // namespace kovaro
