#pragma once

#include <QString>

#include <optional>

namespace kovaro {

struct ManagerRecord;

/// The profile of the logged-in manager as letters, mails and faxes use it: name and address, the
/// mail and fax settings, and whose stored SMTP password the mail settings use. Taken from the
/// manager's row at login (`uebernehmen`); the manager dialog's test mail takes another one.
struct VerwalterProfil
{
    QString VerwName, VerwFirma, VerwStr, VerwOrt, VerwTel, VerwFax, VerwMail;
    bool MailOutlook = false;
    bool MailLogin = false;
    QString MailServer, MailBenutzer, FaxServer, LoginName;
    int MailPort = 0;
    bool EMailMoeglich = false;
    bool FaxMoeglich = false;
    /// Whose stored SMTP password (SmtpPasswords) the global mail settings use: the manager whose
    /// profile was taken last.
    int MailKontoVerwalter = -1;
    /// An SMTP password put into the global mail settings for this run only (the manager dialog's
    /// test mail); without one the sender reads MailKontoVerwalter's. Never stored, never shown.
    std::optional<QString> MailPasswort;
    /// Start the mail client after mails were handed to it (KOVA.INI [Voreinstellungen]
    /// OutlookEMailStart).
    bool OutlookEMailStart = false;

    /// Takes the manager's name, address, mail and fax settings and abbreviation (the SMTP password
    /// by reference: MailKontoVerwalter; a password of this run is dropped).
    void uebernehmen(const ManagerRecord& r);
    /// EMailMoeglich and FaxMoeglich from the mail settings: the desktop mail client always mails
    /// and faxes when a fax server is named; otherwise mail needs a mail server, fax mail and a fax
    /// server.
    void versandWegeBestimmen();
};

} // namespace kovaro
