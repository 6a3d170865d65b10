#include "foundation/telephony_layer.h"

namespace kovaro {

void UnavailableTelephony::start()
{
    throw TelephonyError(QStringLiteral("Die Telefonie-Komponente ist in dieser Installation nicht vorhanden."));
}

} // namespace kovaro
