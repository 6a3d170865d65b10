/*
 * Supplies the mail sender with a modal password prompt for the desktop and installs it for the
 * given variables.
 */
#include "documents/ui/mail_versand_dienste.h"

#include "documents/mail_versand.h"
#include "foundation/tvars.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace kovaro {

void installDesktopMailVersand(TVars& vars)
{
    MailVersandDienste dienste;
    // The lambda holds vars by reference, so vars must outlive the installed sender; user and
    // server are read when the prompt opens.
    dienste.passwortAbfrage = [&vars]() -> std::optional<QString> {
        QInputDialog eingabe(QApplication::activeWindow());
        eingabe.setWindowTitle(QStringLiteral("Passwort für den E-Mail-Server"));
        eingabe.setLabelText(QStringLiteral("Bitte geben Sie das Passwort für die Anmeldung als \"%1\" am Server %2 ein:")
                                 .arg(vars.MailBenutzer, vars.MailServer));
        eingabe.setTextEchoMode(QLineEdit::Password);
        eingabe.setOkButtonText(QStringLiteral("OK"));
        eingabe.setCancelButtonText(QStringLiteral("Abbrechen"));
        // Cancelling and confirming an empty field both count as no password.
        if (eingabe.exec() != QDialog::Accepted || eingabe.textValue().isEmpty())
            return std::nullopt;
        return eingabe.textValue();
    };
    installMailVersand(vars, std::move(dienste));
}

} // namespace kovaro
