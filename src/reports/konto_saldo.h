#pragma once

#include "foundation/money.h"

#include <QDate>

#include <functional>

namespace kovaro {

/// The balance of an account of a house from the postings dated before a date, in the sign of the
/// account's class (a resident who owes and a supplier who is owed both stand above 0). The
/// bookkeeping answers it; the program installs its routine when it creates the data modules.
using KontoSaldoAltQuelle =
    std::function<Money(int onr, int knr, const QDate& datum, bool mitSollstellungen, bool nachWDatum)>;

void SetKontoSaldoAltQuelle(KontoSaldoAltQuelle quelle);

/// The class-signed balance through the installed routine. Throws std::logic_error when none is
/// installed, rather than pretending an account is settled.
[[nodiscard]] Money KontoSaldoAlt(int onr, int knr, const QDate& datum, bool mitSollstellungen, bool nachWDatum);

/// The balance of an account before a date as the payment overview counts it: payments raise it and
/// targets lower it, so a debt stands below 0 whatever the class (residents and owners as well as
/// suppliers). Targets count; posting dates decide.
[[nodiscard]] Money ZahlungsSaldoAlt(int onr, int knr, const QDate& datum);

} // namespace kovaro
