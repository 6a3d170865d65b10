#include "lettingmanagement/ui/sev_befehle.h"

#include "foundation/main_dm.h"
#include "foundation/ui/command_registry.h"

namespace kovaro {

namespace {

void sondereigentumsverwaltung(const std::function<void()>& fenster)
{
    // Its tables come with the first use; when they cannot be made, the creating routine has said why.
    if (!Main_DM->TableExists(QStringLiteral("SEVERTRAG")) && !Main_DM->CreateSevTables(false))
        return;
    fenster();
}

} // namespace

void RegistriereSevBefehle(CommandRegistry& c, const std::function<void()>& sev)
{
    const QString id = QStringLiteral("dxBarButtonSEVClick");
    c.setHandler(id, [&sev] { sondereigentumsverwaltung(sev); });
    c.setAvailability(id, [&sev] { return bool(sev); });
}

} // namespace kovaro
