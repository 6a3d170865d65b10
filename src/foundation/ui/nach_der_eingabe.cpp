/*
 * Puts messages off with a zero-delay timer, which fires only when control is back in the event
 * loop.
 */
#include "foundation/ui/nach_der_eingabe.h"

#include "foundation/tvars.h"

#include <QTimer>

namespace kovaro {

void NachDerEingabe(QObject* kontext, std::function<void()> meldung)
{
    QTimer::singleShot(0, kontext, std::move(meldung));
}

void FehlerNachDerEingabe(QObject* kontext, const QString& text, std::exception_ptr fehler)
{
    // Copies the text and the exception pointer because both must outlive the caller; `fehler`
    // must not be null, since it is rethrown.
    NachDerEingabe(kontext, [text, fehler] {
        try {
            std::rethrow_exception(fehler);
        } catch (const std::exception& e) {
            if (Vars)
                Vars->ShowDbError(text, e);
        }
    });
}

} // namespace kovaro
