/*
 * Finds a person's ID by house and account number, the number alone choosing the table: 199999
 * still reads bewohner, 200000 already reads eigentuemer.
 */
#include "masterdata/person_konto.h"

#include "foundation/db/query.h"

namespace kovaro {

int PersonIdZuKonto(db::Connection& conn, int onr, int knr)
{
    db::Query q(conn, knr <= 199999 ? QStringLiteral("select ID from bewohner where ONR=:ONR and KNR=:KNR")
                                    : QStringLiteral("select ID from eigentuemer where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return -1;
    const int id = int(q.asInt(QStringLiteral("ID"), -1));
    q.close();
    return id;
}

} // namespace kovaro
