/*
 * Restarts the telephony layer in use; a TelephonyError from starting ends here, at most as a
 * warning.
 */
#include "foundation/telefonie_start.h"

#include "foundation/messages.h"
#include "foundation/telephony_layer.h"

namespace kovaro {

TelephonyLayer& TelefonieStart::Layer(TelephonyLayer* installed)
{
    // One shared object that outlives the call, so the returned reference stays valid.
    static UnavailableTelephony standIn;
    return installed ? *installed : standIn;
}

void TelefonieStart::Neu(TelephonyLayer* installed, bool releaseOnly)
{
    TelephonyLayer& layer = Layer(installed);
    // Runs in both cases, so a restart begins from a released layer.
    layer.stop();
    if (releaseOnly)
        return;
    try {
        layer.start();
    } catch (const TelephonyError& e) {
        if (e.message() != u"PHONEERR_BADDEVICEID")
            MsgDlg(QStringLiteral("Die Initialisierung der TAPI-Telefonie wurde aufgrund eines Fehlers beendet. Überprüfen "
                                  "Sie die Einstellungen der TAPI-Telefonie im Register Stammdaten - Einstellungen - "
                                  "Optionen - Register TAPI-Telefonie.\n\nDie Fehlermeldung lautet: ") +
                       e.message(),
                   mtWarning, 0, mbOK);
    }
}

} // namespace kovaro
