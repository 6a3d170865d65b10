/*
 * Looks up a house's direct-debit bank; an unknown house and a null column both give -1, so
 * callers cannot tell them apart.
 */
#include "reports/listen_daten.h"

#include "foundation/db/query.h"

namespace kovaro {

int LastschriftBankDesHauses(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select LEVBANKNR from objekte where ONR=:ONR"));
    q.bind("ONR", onr);
    if (!q.execFirst() || q.isNull(QStringLiteral("LEVBANKNR")))
        return -1;
    return int(q.asInt(QStringLiteral("LEVBANKNR")));
}

} // namespace kovaro
