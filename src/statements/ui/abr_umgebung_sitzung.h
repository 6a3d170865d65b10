#pragma once

#include "statements/abr_umgebung.h"

namespace kovaro {

class TVars;

/// The settings of a statement run of `haus` as the session holds them: statement mode, decimal
/// places, country, VAT rates, currency symbol and the manager's letterhead from `vars`, the
/// rent-loss surcharge and the VAT rate of the internal heating-cost statement from KOVA.INI.
[[nodiscard]] AbrUmgebung AbrUmgebungAusSitzung(const TVars& vars, HausKontext haus);

} // namespace kovaro
