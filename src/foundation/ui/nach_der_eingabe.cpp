#include "foundation/ui/nach_der_eingabe.h"

#include <QTimer>

namespace kovaro {

void NachDerEingabe(QObject* kontext, std::function<void()> meldung)
{
    QTimer::singleShot(0, kontext, std::move(meldung));
}

} // namespace kovaro
