/*
 * Routes the heating-cost menu command to the main window's callback, captured by reference, so
 * that object must outlive the registered handlers.
 */
#include "heatingcosts/ui/heizkosten_befehle.h"

#include "foundation/ui/command_registry.h"

namespace kovaro {

void RegistriereHeizkostenBefehle(CommandRegistry& c, const std::function<void()>& heizkostenabrechnung)
{
    const QString id = QStringLiteral("Heizkostenabrechnung1Click");
    c.setHandler(id, [&heizkostenabrechnung] { heizkostenabrechnung(); });
    c.setAvailability(id, [&heizkostenabrechnung] { return bool(heizkostenabrechnung); });
}

} // namespace kovaro
