/*
 * Manages which units of a house are chosen for the A data sheet, held as rows of A_EXP. Two
 * queries split the house's units into chosen and remaining ones through a common reader. Saving
 * does not compare old and new choices: it deletes the house's rows and writes them afresh with
 * house, unit and occupant texts, all in one transaction.
 */
#include "heatingcosts/a_exp.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro::heating {

QString AExpEinheit::text() const
{
    // The number goes in first, so a "%1" inside the unit's name is not taken for a placeholder.
    // Numbers above 999 keep all their digits.
    return QStringLiteral("%1 -> %2").arg(enr, 3, 10, QChar(u'0')).arg(ebez);
}

namespace {

// The statement must contain :ONR and return ENR and EBEZ.
QList<AExpEinheit> aExpListe(db::Connection& conn, const QString& sql, int onr)
{
    QList<AExpEinheit> liste;
    db::Query q(conn, sql);
    q.bind("ONR", onr);
    for (q.exec(); q.next();)
        liste << AExpEinheit{int(q.asInt(QStringLiteral("ENR"))), q.asString(QStringLiteral("EBEZ"))};
    return liste;
}

} // namespace

QList<AExpEinheit> AExpGewaehlt(db::Connection& conn, int onr)
{
    return aExpListe(conn, QStringLiteral("SELECT ENR, EBEZ FROM A_EXP WHERE ONR = :ONR ORDER BY ENR"), onr);
}

QList<AExpEinheit> AExpUebrig(db::Connection& conn, int onr)
{
    return aExpListe(conn,
                     QStringLiteral("SELECT ENR, EBEZ FROM WOHNUNG WHERE ONR = :ONR AND ENR NOT IN "
                                    "(SELECT ENR FROM A_EXP WHERE ONR = :ONR) ORDER BY ENR"),
                     onr);
}

void AExpSpeichern(db::Connection& conn, const ExportObjekt& haus, const QList<int>& einheiten)
{
    try {
        // An empty unit list therefore just clears the house's choice.
        db::Query weg(conn, QStringLiteral("DELETE FROM A_EXP WHERE ONR = :ONR"));
        weg.bind("ONR", haus.onr).exec();
        // Both statements return the columns EBEZ, NAME and VNAME, so the loop need not know which
        // one runs. The left joins keep a unit that has no matching occupant.
        db::Query einheit(conn, haus.istWeg()
                                    ? QStringLiteral("SELECT W.EBEZ, A.ENAME AS NAME, A.EVNAME AS VNAME FROM WOHNUNG W "
                                                     "LEFT JOIN EIGENTUEMER E ON E.ONR = W.ONR AND E.KNR = W.EKNR "
                                                     "LEFT JOIN EIGADR A ON A.EIGNR = E.EIGNR "
                                                     "WHERE W.ONR = :ONR AND W.ENR = :ENR")
                                    : QStringLiteral("SELECT W.EBEZ, B.BNAME AS NAME, B.BVNAME AS VNAME FROM WOHNUNG W "
                                                     "LEFT JOIN BEWOHNER B ON B.ONR = W.ONR AND B.KNR = W.BKNR "
                                                     "WHERE W.ONR = :ONR AND W.ENR = :ENR"));
        db::Query ins(conn, QStringLiteral("INSERT INTO A_EXP (ONR, ENR, NUTZERNR, OBEZ, OSTRASSE, OPLZORT, EBEZ, EBEWOHNER, "
                                           "VNAME, ABRART) VALUES (:ONR, :ENR, :NR, :OBEZ, :OSTRASSE, :OPLZORT, :EBEZ, "
                                           ":NAME, :VNAME, 0)"));
        for (const int enr : einheiten) {
            einheit.bind("ONR", haus.onr).bind("ENR", enr);
            // A number without a row in WOHNUNG is skipped.
            if (!einheit.execFirst())
                continue;
            // NR joins both numbers padded to three digits: house 12 and unit 3 give "012003". The
            // texts are cut to fixed lengths, such as 27 characters for the unit's name.
            ins.bind("ONR", haus.onr)
                .bind("ENR", enr)
                .bind("NR", QStringLiteral("%1%2").arg(haus.onr, 3, 10, QChar(u'0')).arg(enr, 3, 10, QChar(u'0')))
                .bind("OBEZ", haus.obez.left(27))
                .bind("OSTRASSE", haus.ostrasse.left(35))
                .bind("OPLZORT", haus.oplzort.left(41))
                .bind("EBEZ", einheit.asString(QStringLiteral("EBEZ")).left(27))
                .bind("NAME", einheit.asString(QStringLiteral("NAME")).left(27))
                .bind("VNAME", einheit.asString(QStringLiteral("VNAME")).left(27));
            // Closed only after its values have been bound to the insert; the next round runs the
            // same query with another unit.
            einheit.close();
            ins.exec();
        }
        conn.commitRetaining();
    } catch (...) {
        // Brings back the deleted rows as well, so the earlier choice survives a failure.
        conn.rollbackRetaining();
        throw;
    }
}

} // namespace kovaro::heating
