/*
 * Restores the number captured on joining; the counter must outlive the unit's rollback action,
 * which holds its address.
 */
#include "foundation/beleg_zaehler.h"

#include "foundation/db/unit_of_work.h"

namespace kovaro {

void BelegZaehler::teilnehmen(db::UnitOfWork& einheit)
{
    einheit.beiRuecknahme([this, vorher = m_wert] { m_wert = vorher; });
}

} // namespace kovaro
