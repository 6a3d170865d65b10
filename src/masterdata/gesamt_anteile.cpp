// The house totals of the allocation keys, formed from the shares and meter readings of the
// house's accounts.
#include "masterdata/gesamt_anteile.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/haus_kontext.h"
#include "foundation/tvars.h"

#include <QStringList>

#include <vector>

namespace kovaro {

using db::Query;

namespace {

/// Keeps the first row of every house and key number that occurs twice in the key table.
void doppelteSchluesselEntfernen(db::Connection& conn, const QString& table)
{
    // The pairs are collected first, so this query is finished before the deletes and commits
    // below start.
    std::vector<std::pair<int64_t, int64_t>> doppelt; // ONR, NR
    {
        Query q(conn, QStringLiteral("select onr,nr,count(nr) as anz from %1 group by onr,nr having count(nr)>1 and onr is not null "
                                     "order by onr,nr")
                          .arg(table));
        for (q.exec(); q.next();)
            doppelt.emplace_back(q.asInt("ONR"), q.asInt("NR"));
    }
    for (const auto& [onr, nr] : doppelt) {
        int64_t behalten = 0;
        {
            // Sorted by LFDNR, the first row fetched is the one kept: of rows 4, 9 and 12, row 4
            // stays and the delete removes 9 and 12.
            Query q(conn, QStringLiteral("select lfdnr from %1 where onr=:ONR and nr=:NR order by lfdnr").arg(table));
            q.bind("ONR", onr).bind("NR", nr);
            if (!q.execFirst())
                continue;
            behalten = q.asInt("LFDNR");
        }
        Query d(conn, QStringLiteral("delete from %1 where onr=:ONR and nr=:NR and lfdnr<>:LFDNR").arg(table));
        d.bind("ONR", onr).bind("NR", nr).bind("LFDNR", behalten).exec();
        // Each pair is committed on its own, so an error at a later pair leaves the earlier
        // repairs in place.
        conn.commitRetaining();
    }
}

// Covers the accounts of every house, not just the one being recalculated. An account above 100000
// without a shares row gets one, provided its person exists.
void fehlendeAnteilZeilen(db::Connection& conn)
{
    std::vector<std::pair<int64_t, int64_t>> fehlend;
    {
        // The left join leaves anteile.onr null exactly where no shares row matches both house and
        // account.
        Query q(conn, QStringLiteral("select konten.onr, konten.knr from konten left join anteile ON ((konten.onr=anteile.onr) and "
                                     "(konten.knr=anteile.knr)) where konten.knr>100000 and anteile.onr is null"));
        for (q.exec(); q.next();)
            fehlend.emplace_back(q.asInt("ONR"), q.asInt("KNR"));
    }
    for (const auto& [onr, knr] : fehlend) {
        // The account number decides the table: 200000 is still looked up in BEWOHNER, 200001 in
        // EIGENTUEMER.
        const QString person = knr <= 200000 ? QStringLiteral("BEWOHNER") : QStringLiteral("EIGENTUEMER");
        Query q(conn, QStringLiteral("select ID from %1 where ONR=:ONR and KNR=:KNR").arg(person));
        q.bind("ONR", onr).bind("KNR", knr);
        if (!q.execFirst())
            continue;
        q.close();
        // The row takes its number from the shares' own generator, as every shares row does; the
        // person's number comes from another one and may already be taken here.
        Query ins(conn, QStringLiteral("insert into anteile (onr,knr) VALUES (:ONR,:KNR)"));
        ins.bind("ONR", onr).bind("KNR", knr).exec();
    }
    conn.commitRetaining();
}

// Key numbers that RecalcGesamtAnteile does not sum from ANTEILE; unless such a key has Art 4, its
// total is written as 0.
bool personenSchluessel(int n)
{
    return n == 2 || n == 48 || n == 49 || n == 51 || n == 98 || n == 99;
}

// Evaluates one aggregate over an inclusive account range of a house. The expression and table
// name go into the SQL text because placeholders can only carry values, so callers must pass fixed
// names.
db::Decimal summe(db::Connection& conn, const QString& ausdruck, int onr, int von, int bis, bool nurHauptkonten,
                  const QString& table)
{
    QString sql = QStringLiteral("select %1 As Erg from %2 where ONR=:ONR and KNR>=:IV and KNR<=:IBIS").arg(ausdruck, table);
    // Integer division drops the last two digits, so the term is the remainder by 100: 100300
    // gives 0 and counts, 100301 gives 1 and does not.
    if (nurHauptkonten)
        sql += QStringLiteral(" and KNR - 100000 - ((KNR - 100000) /100) * 100 = 0");
    Query q(conn, sql);
    q.bind("ONR", onr).bind("IV", von).bind("IBIS", bis);
    // An aggregate such as Sum returns one row even when no account matches, with null as its
    // value; that becomes 0.
    if (!q.execFirst() || q.isNull(QStringLiteral("ERG")))
        return db::Decimal{0, 4};
    return q.asDecimal(QStringLiteral("ERG")).rescaled(4);
}

} // namespace

db::Decimal SchluesselSumme(db::Connection& conn, const QString& aggregat, const QString& table, int onr,
                            const SchluesselKonten& konten)
{
    QString sql = QStringLiteral("select %1 As Erg from %2 where ONR=:ONR and KNR>=:IV and KNR<=:IBIS").arg(aggregat, table);
    if (konten.nurHauptkonten)
        sql += QStringLiteral(" and KNR - 100000 - ((KNR - 100000) /100) * 100 = 0");
    // The subquery names the house again, as account numbers repeat between houses. Its parameter
    // ONR1 exists only with this clause and is therefore bound under the same condition.
    if (konten.nurImLauf)
        sql += QStringLiteral(" and KNR IN (select KNR from konten where ONR=:ONR1 and (KABRECHNEN=1 or KABRECHNEN=3))");
    Query q(conn, sql);
    q.bind("ONR", onr).bind("IV", konten.vonKonto).bind("IBIS", konten.bisKonto);
    if (konten.nurImLauf)
        q.bind("ONR1", onr);
    if (!q.execFirst() || q.isNull(QStringLiteral("ERG")))
        return db::Decimal{0, 4};
    // The scale stays as the database delivers it; summe brings its result to four decimals.
    return q.asDecimal(QStringLiteral("ERG"));
}

// Mask 5 has bits 0 and 2 set and so adds up meters 1 and 3. A meter read from 120 to 150 with
// factor 2 contributes 60. A null reading makes the comparison fail and counts 0.
QString ZaehlerVerbrauchAusdruck(int mask, const QString& tabelle)
{
    const QString t = tabelle.isEmpty() ? QString() : tabelle + u'.';
    QStringList teile;
    for (int m = 1; m <= 16; ++m)
        if (mask & (1 << (m - 1)))
            teile << QStringLiteral("CASE WHEN %2ZENDE%1 > %2ZANF%1 THEN (%2ZENDE%1 - %2ZANF%1) * %2ZUMRECH%1 ELSE 0 END").arg(m).arg(t);
    return teile.join(u'+');
}

// The mask must select at least one of meters 1 to 16; otherwise the expression is empty and the
// aggregate is not valid SQL.
QString ZaehlerSummenAggregat(int mask)
{
    return QStringLiteral("Sum(%1)").arg(ZaehlerVerbrauchAusdruck(mask));
}

void RecalcGesamtAnteile(db::Connection& conn, TVars& vars, int onr)
{
    // Duplicates must go before the keys are loaded, and missing shares rows are added before
    // anything is summed. These steps commit on their own, so they persist even if the final
    // update fails.
    doppelteSchluesselEntfernen(conn, QStringLiteral("BUSCHLU"));
    doppelteSchluesselEntfernen(conn, QStringLiteral("EUSCHLU"));
    const std::array<AllocationKeySlot, 100> schluessel = LadeUmlageschluessel(conn, onr, false);
    // The current house's keys are taken as read; another house's stay with this run.
    if (onr == vars.AktObjekt)
        vars.Schluessel = schluessel;
    fehlendeAnteilZeilen(conn);

    const int art = vars.GetHausArt(onr);
    struct Bereich
    {
        int ersterSchluessel, letzterSchluessel, vonKonto, bisKonto;
    };
    // Kind 0 writes GA1 to GA49, kind 1 GA50 to GA99 and kind 2 both; columns outside the chosen
    // ranges keep their values. Any other kind leaves the list empty and the update is skipped.
    std::vector<Bereich> bereiche;
    if (art == 0 || art == 2)
        bereiche.push_back({1, 49, 100000, 199999});
    if (art == 1 || art == 2)
        bereiche.push_back({50, 99, 200000, 299999});

    QStringList zuweisungen;
    std::vector<db::Decimal> werte;
    for (const Bereich& b : bereiche) {
        for (int n = b.ersterSchluessel; n <= b.letzterSchluessel; ++n) {
            const AllocationKeySlot& s = schluessel[size_t(n)];
            db::Decimal total{0, 4};
            // Art 4 sums meter consumption from WZAEHLER, and without selected meters its total
            // stays 0. Other keys sum their own column S1 to S99, with Art 1 limited to account
            // numbers that are multiples of 100.
            if (s.Art == 4) {
                if (s.ZSumme != 0)
                    total = summe(conn, ZaehlerSummenAggregat(s.ZSumme), onr, b.vonKonto,
                                  b.bisKonto, false, QStringLiteral("WZAEHLER"));
            } else if (!personenSchluessel(n)) {
                total = summe(conn, QStringLiteral("Sum(S%1)").arg(n), onr, b.vonKonto, b.bisKonto, s.Art == 1,
                              QStringLiteral("ANTEILE"));
            }
            zuweisungen << QStringLiteral("GA%1=:GA%1").arg(n);
            werte.push_back(total);
        }
    }
    if (zuweisungen.isEmpty())
        return;
    Query u(conn, QStringLiteral("update OBJEKTE set %1 where ONR=:ONR").arg(zuweisungen.join(u',')));
    // The values carry no key number, so this loop must visit the keys in the same order as the
    // one that filled them; for kind 2, GA50 takes the value at index 49.
    size_t i = 0;
    for (const Bereich& b : bereiche)
        for (int n = b.ersterSchluessel; n <= b.letzterSchluessel; ++n)
            u.bind(QStringLiteral("GA%1").arg(n), werte[i++]);
    u.bind("ONR", onr).exec();
    conn.commitRetaining();
}

} // namespace kovaro
