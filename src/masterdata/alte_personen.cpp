/*
 * Finds the former occupants or owners of a house by their account numbers. One flag chooses
 * between BEWOHNER (alias `b`) and EIGENTUEMER (alias `e`), and shared column names let
 * `AltePersonAusZeile` read both. The list can be limited to a period while the total cannot, so
 * `AltePersonenHinweisText` can tell from the two numbers how many people lie outside it.
 */
#include "masterdata/alte_personen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

namespace {

/// A former person is a row whose account lies above the unit's base account.
QString frueherBedingung(bool bewohner)
{
    // The base account is 100000 for occupants or 200000 for owners, plus 100 times the unit
    // number. In unit 5, occupant account 100500 gives 0 and is left out, while 100503 gives 3 and
    // counts as former. The query must use the alias `b` or `e` and bind ONR.
    return bewohner ? QStringLiteral("b.ONR=:ONR and (b.KNR - 100000 - b.ENR*100) > 0")
                    : QStringLiteral("e.ONR=:ONR and (e.KNR - 200000 - e.ENR*100) > 0");
}

} // namespace

// Reads from any query that yields these column names; it must already stand on a row.
AltePerson AltePersonAusZeile(const db::Query& q)
{
    AltePerson r;
    r.name = q.asString(QStringLiteral("HNAME"));
    r.vorname = q.asString(QStringLiteral("VORNAME"));
    r.beginn = q.asDate(QStringLiteral("BEGINN"));
    r.ende = q.asDate(QStringLiteral("ENDE"));
    r.enr = int(q.asInt(QStringLiteral("ENR")));
    r.knr = int(q.asInt(QStringLiteral("KNR")));
    r.onr = int(q.asInt(QStringLiteral("ONR")));
    return r;
}

// Only fixed text goes into the SQL, values are bound. A placeholder added under a condition must
// be bound under the same condition further down.
QList<AltePerson> AltePersonenLesen(db::Connection& conn, const AltePersonenFilter& f)
{
    // The table columns are needed here, as a where clause cannot use the names given in the
    // select list.
    const QString beginn = f.bewohner ? QStringLiteral("b.VBEGINN") : QStringLiteral("e.EZBEGINN");
    const QString ende = f.bewohner ? QStringLiteral("b.VENDE") : QStringLiteral("e.EZENDE");
    const QString p = f.bewohner ? QStringLiteral("b.") : QStringLiteral("e.");
    // Both texts end where a further condition can follow directly. Owner names come from EIGADR
    // through the join, so an owner without a row there is not listed.
    QString sql = f.bewohner ? QStringLiteral("select b.BNAME as HNAME, b.BVNAME as VORNAME, b.VBEGINN as BEGINN, b.VENDE as ENDE, "
                                              "b.ENR, b.KNR, b.ONR from BEWOHNER b where ")
                             : QStringLiteral("select a.ENAME as HNAME, a.EVNAME as VORNAME, e.EZBEGINN as BEGINN, e.EZENDE as ENDE, "
                                              "e.ENR, e.KNR, e.ONR from EIGENTUEMER e, EIGADR a where e.EIGNR = a.EIGNR and ");
    sql += frueherBedingung(f.bewohner);
    // 0 or less means all units of the house.
    if (f.enr > 0)
        sql += QStringLiteral(" and %1ENR=:ENR").arg(p);
    const bool zeitraum = !f.gesamterZeitraum;
    if (zeitraum) {
        // `arg` replaces both places of "%1". The limits themselves belong to the period, and a
        // missing date never matches.
        const QString inB = QStringLiteral("(%1 >= :DTVON and %1 <= :DTBIS)").arg(beginn);
        const QString inE = QStringLiteral("(%1 >= :DTVON and %1 <= :DTBIS)").arg(ende);
        switch (f.ereignis) {
        case AltePersonenEreignis::Auszug: sql += QStringLiteral(" and ") + inE; break;
        case AltePersonenEreignis::Einzug: sql += QStringLiteral(" and ") + inB; break;
        // The outer brackets keep the `or` from cancelling the house and account conditions before
        // it.
        case AltePersonenEreignis::EinUndAuszug: sql += QStringLiteral(" and (%1 or %2)").arg(inB, inE); break;
        case AltePersonenEreignis::Bewohnt:
            // Keeps each stay that overlaps the period by dropping those that ended before it or
            // began after it. For March to May, a stay from January to April is kept and one that
            // ended in February is dropped. A row lacking either date is not returned, because the
            // comparison with null does not become true.
            sql += QStringLiteral(" and (not (%1 < :DTVON or %2 > :DTBIS))").arg(ende, beginn);
            break;
        }
    }
    // Move-outs are sorted by end date within the unit, everything else by beginning and then end.
    // For the whole period the event has no effect on the order.
    if (zeitraum && f.ereignis == AltePersonenEreignis::Auszug)
        sql += QStringLiteral(" order by %1ENR, %2").arg(p, ende);
    else
        sql += QStringLiteral(" order by %1ENR, %2, %3").arg(p, beginn, ende);

    Query q(conn, sql);
    q.bind("ONR", f.onr);
    if (f.enr > 0)
        q.bind("ENR", f.enr);
    if (zeitraum)
        q.bind("DTVON", f.von).bind("DTBIS", f.bis);
    QList<AltePerson> liste;
    for (q.exec(); q.next();)
        liste << AltePersonAusZeile(q);
    return liste;
}

// Counts regardless of any period. To compare it with a list, pass the same flag, house and unit.
int AltePersonenGesamt(db::Connection& conn, bool bewohner, int onr, int enr)
{
    QString sql = bewohner ? QStringLiteral("select count(*) as GESANZ from BEWOHNER b where ")
                           : QStringLiteral("select count(*) as GESANZ from EIGENTUEMER e where ");
    sql += frueherBedingung(bewohner);
    if (enr > 0)
        sql += bewohner ? QStringLiteral(" and b.ENR=:ENR") : QStringLiteral(" and e.ENR=:ENR");
    Query q(conn, sql);
    q.bind("ONR", onr);
    if (enr > 0)
        q.bind("ENR", enr);
    return q.execFirst() ? int(q.asInt(QStringLiteral("GESANZ"))) : 0;
}

QList<QPair<int, QString>> EinheitBezeichnungen(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select ENR, EBEZ from WOHNUNG where ONR=:ONR order by ENR"));
    q.bind("ONR", onr);
    QList<QPair<int, QString>> liste;
    for (q.exec(); q.next();)
        liste.append({int(q.asInt(QStringLiteral("ENR"))), q.asString(QStringLiteral("EBEZ"))});
    return liste;
}

// Returns a short notice and a longer text; the notice stays empty when nobody is outside the
// period. With 12 in total and 9 shown, both texts name 3.
AltePersonenHinweis AltePersonenHinweisText(bool bewohner, int gesamt, int angezeigt)
{
    const int ausserhalb = gesamt - angezeigt;
    // Tested first, because 0 of 0 also leaves nobody outside and would otherwise be reported as
    // everyone being shown.
    if (gesamt == 0)
        return {QString(), bewohner ? QStringLiteral("Keine ausgezogenen Bewohner vorhanden") : QStringLiteral("Keine früheren Eigentümer vorhanden")};
    if (ausserhalb == 0)
        return {QString(), bewohner ? QStringLiteral("Alle ausgezogenen Bewohner werden angezeigt.")
                                    : QStringLiteral("Alle früheren Eigentümer werden angezeigt.")};
    if (bewohner)
        return {QStringLiteral("%1 Bew. außerhalb des Zeitraums!").arg(ausserhalb),
                QStringLiteral("Anzahl ausgezogener Bewohner außerhalb des eingestellten Zeitraums: %1").arg(ausserhalb)};
    return {QStringLiteral("%1 Eig. außerhalb des Zeitraums!").arg(ausserhalb),
            QStringLiteral("Anzahl früherer Eigentümer außerhalb des eingestellten Zeitraums: %1").arg(ausserhalb)};
}

} // namespace kovaro
