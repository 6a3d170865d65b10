/*
 * Routes balance questions to one replaceable routine held for the whole process, so it must be
 * installed before the first balance is asked for.
 */
#include "reports/konto_saldo.h"

#include <stdexcept>

namespace kovaro {

namespace {
KontoSaldoAltQuelle& quelle()
{
    // Built on first use, so installing works even during static initialisation elsewhere.
    static KontoSaldoAltQuelle q;
    return q;
}
} // namespace

void SetKontoSaldoAltQuelle(KontoSaldoAltQuelle q)
{
    quelle() = std::move(q);
}

Money KontoSaldoAlt(int onr, int knr, const QDate& datum, bool mitSollstellungen, bool nachWDatum)
{
    if (!quelle())
        throw std::logic_error("no routine for account balances installed");
    return quelle()(onr, knr, datum, mitSollstellungen, nachWDatum);
}

Money ZahlungsSaldoAlt(int onr, int knr, const QDate& datum)
{
    // The routine's sign follows the account class, where a debt of 50 stands at +50; negating
    // gives -50 here.
    return -KontoSaldoAlt(onr, knr, datum, true, false);
}

} // namespace kovaro
