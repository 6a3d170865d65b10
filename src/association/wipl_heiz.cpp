/*
 * Spreads a house's planned heating total over its units in proportion to their last heating
 * costs. Vorbereiten supplies the old business year and the total, HeizkostenNeuBerechnen sums the
 * occupants' HEIZK into ANTEILE.HEIZKWHG, the unit list reads that column, and Umlegen turns it
 * into each unit's WIPLHEIZK. The bewohner flag selects the account range and the occupant tables,
 * so the list and the recomputation need the same value. Writes go directly to the tables and a
 * list passed in is not reopened here, so the caller does that to see new figures.
 */
#include "association/wipl_heiz.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/numbers.h"

namespace kovaro::wiplheiz {

namespace {

const QDate kWiplHeizOffenesEnde(2100, 1, 1);
const QDate kWiplHeizOffenerBeginn(1900, 1, 1);

/// An occupancy overlaps the old year (an empty end counts as 1.1.2100, an empty start as 1.1.1900).
bool wiplHeizUeberlappt(QDate beginn, QDate ende, const QDate& altBeginn, const QDate& altEnde)
{
    if (!ende.isValid())
        ende = kWiplHeizOffenesEnde;
    if (!beginn.isValid())
        beginn = kWiplHeizOffenerBeginn;
    // Both borders count. For an old year from 1.1.2025 to 31.12.2025, an occupancy ending on
    // 1.1.2025 overlaps, while one ending on 31.12.2024 does not.
    return !(ende < altBeginn) && !(beginn > altEnde);
}

} // namespace

bool HeizSeiteBewohner(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select first 1 KBEW from KONTEN where ONR=:IONR and BHEIZ='J'"));
    q.bind("IONR", onr);
    const bool bewohner = q.execFirst() && q.asString(QStringLiteral("KBEW")).trimmed() == u"J";
    q.close();
    return bewohner;
}

Haus Vorbereiten(db::Connection& conn, int onr)
{
    Haus h;
    db::Query q(conn, QStringLiteral("select WIALTBEGIN, WIALTENDE, WIPLHEIZK, GESHEIZANLK from OBJEKTE where ONR=:IONR"));
    q.bind("IONR", onr);
    // An unknown house yields invalid dates and a zero total, and nothing is written.
    if (!q.execFirst())
        return h;
    h.altBeginn = q.asDate(QStringLiteral("WIALTBEGIN"));
    h.altEnde = q.asDate(QStringLiteral("WIALTENDE"));
    // Only NULL takes the fallback; a stored 0 counts as a plan and stays.
    const bool leer = q.isNull(QStringLiteral("WIPLHEIZK"));
    h.geplant = moneyOf(q, leer ? QStringLiteral("GESHEIZANLK") : QStringLiteral("WIPLHEIZK"));
    q.close();
    // Stays pending on the connection until a later commit, such as the one in Speichern.
    if (leer) {
        db::Query u(conn, QStringLiteral("update OBJEKTE set WIPLHEIZK=:WIPLHEIZK where ONR=:IONR"));
        u.bind("WIPLHEIZK", h.geplant.toDecimal()).bind("IONR", onr).exec();
    }
    return h;
}

QString ListeSql(bool bewohner)
{
    // Resident accounts start at 100000 and owner accounts at 200000, so unit 3 has 100300 or
    // 200300. The left join keeps a unit without an occupant, with an empty name, while a unit
    // without its ANTEILE row drops out. Both variants must return the same column aliases, since
    // LetzteSumme, Umlegen and HeizkostenNeuBerechnen look columns up by name.
    if (bewohner)
        return QStringLiteral(
            "select W.ENR as \"Whg.\", W.EBEZ as \"Bezeichnung\", "
            "trim(coalesce(B.BNAME, '') || ' ' || coalesce(B.BVNAME, '')) as \"Name\", "
            "A.HEIZKWHG as \"Letzte HK-Abr.\", A.WIPLHEIZK as \"Geplant\", W.ONR, A.KNR, "
            "B.VBEGINN as ZBEGINN, B.VENDE as ZENDE "
            "from WOHNUNG W join ANTEILE A on A.ONR = W.ONR and A.KNR = 100000 + 100 * W.ENR "
            "left join BEWOHNER B on B.ONR = A.ONR and B.KNR = A.KNR "
            "where W.ONR = :IONR order by A.KNR");
    return QStringLiteral(
        "select W.ENR as \"Whg.\", W.EBEZ as \"Bezeichnung\", "
        "trim(coalesce(D.ENAME, '') || ' ' || coalesce(D.EVNAME, '')) as \"Name\", "
        "A.HEIZKWHG as \"Letzte HK-Abr.\", A.WIPLHEIZK as \"Geplant\", W.ONR, A.KNR, "
        "E.EZBEGINN as ZBEGINN, E.EZENDE as ZENDE "
        "from WOHNUNG W join ANTEILE A on A.ONR = W.ONR and A.KNR = 200000 + 100 * W.ENR "
        "left join EIGENTUEMER E on E.ONR = A.ONR and E.KNR = A.KNR "
        "left join EIGADR D on D.EIGNR = E.EIGNR "
        "where W.ONR = :IONR order by A.KNR");
}

void ListeOeffnen(QueryDataset& liste, int onr, bool bewohner)
{
    liste.setSql(ListeSql(bewohner));
    liste.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(onr)));
    liste.open();
}

void HeizkostenNeuBerechnen(db::Connection& conn, int onr, bool bewohner, const QDate& altBeginn, const QDate& altEnde)
{
    // Both variants rename their start and end columns to ZBEGINN and ZENDE, so one loop serves
    // residents and owners.
    const QString personen = bewohner ? QStringLiteral("select P.KNR, P.VBEGINN as ZBEGINN, P.VENDE as ZENDE, A.HEIZK "
                                                       "from BEWOHNER P join ANTEILE A on A.ONR = P.ONR and A.KNR = P.KNR "
                                                       "where P.ONR = :IONR and P.KNR between :VON and :BIS")
                                      : QStringLiteral("select P.KNR, P.EZBEGINN as ZBEGINN, P.EZENDE as ZENDE, A.HEIZK "
                                                       "from EIGENTUEMER P join ANTEILE A on A.ONR = P.ONR and A.KNR = P.KNR "
                                                       "where P.ONR = :IONR and P.KNR between :VON and :BIS");
    QueryDataset liste(conn);
    ListeOeffnen(liste, onr, bewohner);
    db::Query u(conn, QStringLiteral("update ANTEILE set HEIZKWHG=:HEIZKWHG where ONR=:IONR and KNR=:IKNR"));
    for (int r = 0; r < liste.rowCount(); ++r) {
        liste.setCurrentRow(r);
        const int knr = int(db::toInt(liste.fieldValue(QStringLiteral("KNR"))));
        Money summe;
        db::Query p(conn, personen);
        // A unit's accounts share one block of a hundred: for 100300 the range runs to 100399, and
        // ends just before the next unit's 100400.
        p.bind("IONR", onr).bind("VON", knr).bind("BIS", knr + 99);
        for (p.exec(); p.next();) {
            if (!wiplHeizUeberlappt(p.asDate(QStringLiteral("ZBEGINN")), p.asDate(QStringLiteral("ZENDE")), altBeginn, altEnde))
                continue;
            summe += moneyOf(p, QStringLiteral("HEIZK"));
        }
        // Written even when no occupancy overlaps; the unit then gets 0, so no earlier figure is
        // left behind.
        u.bind("HEIZKWHG", summe.toDecimal()).bind("IONR", onr).bind("IKNR", knr).exec();
    }
    // One commit after the last unit: an error on the way skips it, and no half-finished
    // recomputation is committed here.
    conn.commitRetaining();
}

Money LetzteSumme(QueryDataset& l)
{
    Money summe;
    const int feld = l.fieldIndex(QStringLiteral("Letzte HK-Abr."));
    // Summing moves the list's current row, so the caller's position is noted and restored
    // afterwards; a negative value means there was none to return to.
    const int vorher = l.currentRow();
    for (int r = 0; r < l.rowCount(); ++r) {
        l.setCurrentRow(r);
        summe += moneyOfValue(l.value(feld));
    }
    if (vorher >= 0)
        l.setCurrentRow(vorher);
    return summe;
}

// Leaves the list on its last row, and does not touch the house total in OBJEKTE.
void Umlegen(db::Connection& conn, QueryDataset& liste, Money geplant)
{
    const Money gesamt = LetzteSumme(liste);
    db::Query u(conn, QStringLiteral("update anteile set wiplheizk=:IV where ONR=:IONR and knr=:IKNR"));
    for (int r = 0; r < liste.rowCount(); ++r) {
        liste.setCurrentRow(r);
        const Money letzte = moneyOfValue(liste.fieldValue(QStringLiteral("Letzte HK-Abr.")));
        Money anteil;
        // A unit with 300.00 of 1200.00 gets 375.00 of a planned 1500.00. Each share is rounded by
        // itself, so the shares can differ from geplant by cents: three equal units sharing 100.00
        // get 33.33 each, 99.99 together. The check also keeps a zero total from being a divisor.
        if (gesamt > Money())
            anteil = Money::fromDouble(RoundBetrag(letzte.toDouble() / gesamt.toDouble() * geplant.toDouble()));
        // House and account come from the list row, so the list must carry ONR and KNR as ListeSql
        // selects them.
        u.bind("IV", anteil.toDecimal())
            .bind("IONR", liste.fieldValue(QStringLiteral("ONR")))
            .bind("IKNR", liste.fieldValue(QStringLiteral("KNR")))
            .exec();
    }
    conn.commitRetaining();
}

Money EinzelnAendern(db::Connection& conn, int onr, int knr, Money alt, Money neu, Money geplant)
{
    db::Query u(conn, QStringLiteral("update anteile set wiplheizk=:IV where ONR=:IONR and knr=:IKNR"));
    u.bind("IV", neu.toDecimal()).bind("IONR", onr).bind("IKNR", knr).exec();
    conn.commitRetaining();
    // With 1000.00 planned, raising a unit from 200.00 to 250.00 returns 1050.00. The caller must
    // pass the unit's amount before the change as alt, since it is not read back, and the new
    // total reaches OBJEKTE only through Speichern.
    return geplant + neu - alt;
}

void Speichern(db::Connection& conn, int onr, Money geplant)
{
    db::Query u(conn, QStringLiteral("update OBJEKTE set WIPLHEIZK=:WIPLHEIZK where ONR=:IONR"));
    u.bind("WIPLHEIZK", geplant.toDecimal()).bind("IONR", onr).exec();
    conn.commitRetaining();
}

} // namespace kovaro::wiplheiz
