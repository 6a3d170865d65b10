/*
 * Launches the program named in the settings as a separate process that can outlive Kovaro, and
 * reports a missing setting or a failed start in a message box.
 */
#include "foundation/kalender_programm.h"

#include "foundation/messages.h"
#include "foundation/settings.h"

#include <QDir>
#include <QProcess>

namespace kovaro {

void ShowOutlookCalendar()
{
    // Trimming makes a value of blanks only count as not set, so it gets the first message instead
    // of a failed start.
    const QString programm =
        kovaIni().ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("Kalenderprogramm"), QString()).trimmed();
    if (programm.isEmpty()) {
        MsgDlg(QStringLiteral("Es ist kein Kalenderprogramm eingestellt. Wählen Sie es in den Voreinstellungen unter "
                              "\"Optionen\" bei \"Kalenderprogramm\" aus."),
               mtInformation, 0, mbOK);
        return;
    }
    // The setting names the program itself; it is started without a shell and without arguments.
    if (!QProcess::startDetached(programm, {}))
        MsgDlg(QStringLiteral("Das Kalenderprogramm \"%1\" kann nicht gestartet werden.").arg(QDir::toNativeSeparators(programm)),
               mtError, 0, mbOK);
}

} // namespace kovaro
