/*
 * Passes mails, status texts and the client check to optional hooks, with a fallback where a hook
 * is empty. Hooks and status list are held by reference, so they must outlive the object, and a
 * hook assigned later counts from the next call.
 */
#include "foundation/mail_dienst.h"

#include "foundation/messages.h"

#include <QStandardPaths>

namespace kovaro {

bool MailDienst::Senden(const QString& subject, const QString& body, int count, int index,
                        const QStringList& attachments, const QStringList& recipients)
{
    if (m_sender)
        return m_sender(subject, body, count, index, attachments, recipients);
    // Appended with << and not through serverFehler, so this refusal does not make hatServerFehler
    // true.
    m_statusListe << QStringLiteral("Der E-Mail-Versand ist in dieser Programmversion noch nicht verfügbar.");
    return false;
}

void MailDienst::Status(const QString& text)
{
    // The match is case-sensitive: "Error 550" is recorded, "error 550" is not.
    if (text.contains(QStringLiteral("Error")))
        m_statusListe.serverFehler(QStringLiteral("SMTP-Status: ") + text);
    if (m_serienbriefStatus)
        m_serienbriefStatus(text);
}

bool MailDienst::ClientInstalliert(const std::function<bool()>& clientVorhanden)
{
    return clientVorhanden ? clientVorhanden() : !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

bool MailDienst::ClientBereit() const
{
    const bool present = ClientInstalliert(m_clientVorhanden);
    if (!present)
        MsgDlg(KeinMailProgrammText(), mtError, 0, mbOK);
    return present;
}

QString MailDienst::KeinMailProgrammText()
{
    return QStringLiteral("Outlook kann nicht verwendet werden, da es nicht auf diesem PC installiert ist.");
}

} // namespace kovaro
