/*
 * Routes a call to its hook, tested at the moment of the call, so one installed later takes effect
 * at once; TelefonieStart::Layer receives Telefonie even when null.
 */
#include "foundation/dienste.h"

#include "foundation/telefonie_start.h"

#include <QDesktopServices>

namespace kovaro {

bool DesktopDienst::oeffnen(const QUrl& url) const
{
    return OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url);
}

QString DesktopDienst::ordnerWaehlen(const QString& title, const QString& startFolder) const
{
    return ChooseFolder ? ChooseFolder(title, startFolder) : QString();
}

TelephonyLayer& TelefonDienst::layer() const
{
    return TelefonieStart::Layer(Telefonie);
}

} // namespace kovaro
