#pragma once

#include "foundation/auswahllisten.h"
#include "foundation/dienste.h"
#include "foundation/status_einstellungen.h"
#include "foundation/verwalter_profil.h"

namespace kovaro {

/// The parts behind the global state `TVars`: the shared settings, the logged-in manager's profile,
/// the pick lists and the services. The program's global objects own one bundle and make `Vars`
/// over it; `TVars` only forwards to it under the names the code calls.
struct VarsTeile
{
    StatusEinstellungen status;
    VerwalterProfil profil;
    Auswahllisten listen;
    Dienste dienste;
};

} // namespace kovaro
