/*
 * Copies a manager's record into the profile and works out from it whether mail and fax can be
 * sent. uebernehmen does not touch the two flags, so versandWegeBestimmen has to run after it.
 */
#include "foundation/verwalter_profil.h"

#include "foundation/managers.h"

namespace kovaro {

void VerwalterProfil::uebernehmen(const ManagerRecord& r)
{
    VerwOrt = r.verwOrt;
    VerwStr = r.verwStr;
    VerwName = r.verwName;
    VerwFirma = r.verwFirma;
    VerwTel = r.verwTel;
    VerwFax = r.verwFax;
    MailOutlook = r.mailOutlook;
    MailLogin = r.mailLogin;
    MailServer = r.mailServer;
    MailBenutzer = r.mailBenutzer;
    MailPort = r.mailPort.value_or(0);
    FaxServer = r.faxServer;
    LoginName = r.loginName;
    VerwMail = r.verwMail;
    MailKontoVerwalter = r.nr;
    // A password held so far may belong to the previous manager or older settings.
    MailPasswort.reset();
}

void VerwalterProfil::versandWegeBestimmen()
{
    if (MailOutlook) {
        EMailMoeglich = true;
        FaxMoeglich = !FaxServer.isEmpty();
    } else {
        EMailMoeglich = !MailServer.isEmpty();
        // Direct fax goes out as mail, so a fax server without a mail server is not enough.
        FaxMoeglich = EMailMoeglich && !FaxServer.isEmpty();
    }
}

} // namespace kovaro
