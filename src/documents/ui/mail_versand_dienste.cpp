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
    dienste.passwortAbfrage = [&vars]() -> std::optional<QString> {
        bool ok = false;
        const QString passwort = QInputDialog::getText(
            QApplication::activeWindow(), QStringLiteral("Passwort für den E-Mail-Server"),
            QStringLiteral("Bitte geben Sie das Passwort für die Anmeldung als \"%1\" am Server %2 ein:")
                .arg(vars.MailBenutzer, vars.MailServer),
            QLineEdit::Password, QString(), &ok);
        if (!ok || passwort.isEmpty())
            return std::nullopt;
        return passwort;
    };
    installMailVersand(vars, std::move(dienste));
}

} // namespace kovaro
