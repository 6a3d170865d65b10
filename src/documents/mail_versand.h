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

struct MailAnhang;

/// How long the attachments handed to the mail program are kept: it may read them long after the
/// hand-off (a composition window left open), but not after days.
inline constexpr int kAnhangAufbewahrungTage = 7;

/// Writes the attachments of one message handed to the mail program into a new folder of their own
/// below `ausgang` + "Anhaenge/" (open to the user only), under their own names, and returns their
/// paths: the mail program reads them after the hand-off, when the caller may already have removed
/// its file or written the next recipient's letter over it. A folder is never used twice. Nothing
/// when a file cannot be written (what was written is removed again).
[[nodiscard]] std::optional<QStringList> AnhaengeAblegen(const QString& ausgang, const QList<MailAnhang>& anhaenge);
/// Removes the attachment folders below `ausgang` + "Anhaenge/" older than `tage` days.
void AlteAnhaengeEntfernen(const QString& ausgang, int tage);

/// Installs MailVersand as vars.MailSender; attachments handed over in earlier runs and older than
/// kAnhangAufbewahrungTage are removed.
void installMailVersand(TVars& vars, MailVersandDienste dienste);

} // namespace kovaro
