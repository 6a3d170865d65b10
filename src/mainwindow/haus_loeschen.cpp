/*
 * Deletes a house or a single unit together with the rows that hang on it, and lists or counts the
 * collectors involved. Collectors go through `TDM_2` in two passes with a commit after each, while
 * the rest of a house is one transaction that ends in a commit or a rollback. The helpers read key
 * lists completely before anything is deleted, so no cursor stays open over rows that are
 * changing.
 */
#include "mainwindow/haus_loeschen.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/money.h"

namespace kovaro {

using db::Query;

const char* const HausLoeschen::kHeizkostenTabellen[7] = {"A_EXP", "HK_KOSTEN", "SET_D", "SET_A", "SET_W", "SET_B", "HK_WOHN"};

namespace {

/// Runs a statement that takes the house number; the table name comes from our own list.
void mitHaus(db::Connection& conn, const QString& sql, int onr)
{
    Query q(conn, sql);
    q.bind("ONR", onr).exec();
}

// Reads a whole integer column and closes the query, so the caller may change the same tables
// while walking the list. No rows give an empty list.
QList<int> eineSpalte(Query& q, const QString& spalte)
{
    QList<int> werte;
    for (q.exec(); q.next();)
        werte << int(q.asInt(spalte));
    q.close();
    return werte;
}

/// The owner addresses of the house that no other house uses.
QList<int> nurHierGenutzteAdressen(db::Connection& conn, int onr)
{
    // -1 marks an owner row without an address, so it is left out here. The house number is bound
    // under two names, one for the row itself and one for the comparison with other houses.
    Query q(conn, QStringLiteral("select distinct EIGNR from EIGENTUEMER where ONR=:ONR and EIGNR<>-1 and not exists "
                                 "(select 1 from EIGENTUEMER E2 where E2.EIGNR=EIGENTUEMER.EIGNR and E2.ONR<>:ONR2)"));
    q.bind("ONR", onr).bind("ONR2", onr);
    return eineSpalte(q, QStringLiteral("EIGNR"));
}

} // namespace

QList<int> HausLoeschen::Sammler(db::Connection& conn, int onr, bool nurBank)
{
    // A house counts on either side of the posting, and `distinct` names a collector once however
    // many of its postings match.
    QString sql = QStringLiteral("select distinct LBNR from BUCHUNG where LBNR is not null and (ONRSOLL=:IONR or ONRHABEN=:IONR1)");
    if (nurBank)
        sql += QStringLiteral(" and BANKNRSOLL is not null");
    Query q(conn, sql);
    q.bind("IONR", onr).bind("IONR1", onr);
    return eineSpalte(q, QStringLiteral("LBNR"));
}

void HausLoeschen::SammlerLoeschen(TDM_2& dm2, db::Connection& conn, int onr)
{
    // The second pass queries again without the bank condition, so it picks up only what the first
    // one left. A failure in it does not undo the first pass, which is already committed.
    for (bool nurBank : {true, false}) {
        for (int lbnr : Sammler(conn, onr, nurBank))
            (void)dm2.DeleteBuchung(lbnr, true, Money(), true);
        conn.commitRetaining();
    }
}

void HausLoeschen::HausLoeschenEinheit(TMain_DM& dm, int onr, bool eigentuemerAdressen)
{
    db::Connection& conn = dm.IBDatabase1;
    // Whatever was pending belongs to the steps before; this unit of work starts clean.
    conn.commitRetaining();
    try {
        {
            // Split heads carry no house number in this query and are found through their
            // postings, so this must run before the house row goes and takes the postings along.
            Query heads(conn, QStringLiteral("select distinct SPLITBUCH.BNR from SPLITBUCH, BUCHUNG where SPLITBUCH.BNR = "
                                             "BUCHUNG.SPLITNR and (BUCHUNG.ONRSOLL=:ONR1 or BUCHUNG.ONRHABEN=:ONR2)"));
            heads.bind("ONR1", onr).bind("ONR2", onr);
            const QList<int> bnrs = eineSpalte(heads, QStringLiteral("BNR"));
            Query del(conn, QStringLiteral("delete from SPLITBUCH where BNR=:BNR"));
            for (int bnr : bnrs)
                del.bind("BNR", bnr).exec();
        }
        for (const char* tabelle : kHeizkostenTabellen) {
            // A table name cannot be a bound parameter, hence the text replacement. A table this
            // database lacks is skipped, since a failing statement would roll back the whole
            // deletion.
            const QString name = QString::fromLatin1(tabelle);
            if (dm.TableExists(name))
                mitHaus(conn, QStringLiteral("delete from %1 where ONR=:ONR").arg(name), onr);
        }
        mitHaus(conn, QStringLiteral("delete from FOTOS where ONR=:ONR"), onr);

        if (eigentuemerAdressen) {
            for (int eignr : nurHierGenutzteAdressen(conn, onr)) {
                // The house's own rows let go of the address first, otherwise they would
                // themselves be references to it. This stands before the savepoint, so it remains
                // even when the address cannot be deleted.
                Query frei(conn, QStringLiteral("update EIGENTUEMER set EIGNR=-1 where ONR=:ONR and EIGNR=:EIGNR"));
                frei.bind("ONR", onr).bind("EIGNR", eignr).exec();
                // An address still referred to elsewhere (a former owner's row) refuses; it stays.
                db::SavepointScope sp(conn, QStringLiteral("KOVARO_EIGADR"));
                // The savepoint is released only after a successful delete. A refusal ends here,
                // and the loop goes on with the next address.
                try {
                    Query del(conn, QStringLiteral("delete from EIGADR where EIGNR=:EIGNR"));
                    del.bind("EIGNR", eignr).exec();
                    sp.release();
                } catch (const std::exception&) {
                }
            }
        }
        mitHaus(conn, QStringLiteral("delete from OBJEKTE where ONR=:ONR"), onr);
        conn.commitRetaining();
    } catch (...) {
        // A failing rollback is swallowed so that the caller gets the original error and not this
        // one.
        try {
            conn.rollbackRetaining();
        } catch (const std::exception&) {
        }
        throw;
    }
}

int HausLoeschen::SammlerDerEinheit(db::Connection& conn, int onr, int enr)
{
    Query q(conn, QStringLiteral("select count(*) as ANZ from BUCHUNG where ((ONRSOLL=:ONR) or (ONRHABEN=:ONR)) and "
                                 "(((KSOLL>=:KS) and (KSOLL<=:KH)) or ((KHABEN>=:KS) and (KHABEN<=:KH))) and LBNR is not null"));
    int anz = 0;
    // Each unit owns a block of 100 account numbers per base: unit 7 has 100700 to 100799, then
    // 200700 to 200799. The second block is counted only if the first gives 0, so the result is
    // never the sum of both.
    for (int basis : {100000, 200000}) {
        q.bind("ONR", onr).bind("KS", basis + 100 * enr).bind("KH", basis + 99 + 100 * enr);
        anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
        q.close();
        if (anz > 0)
            break;
    }
    return anz;
}

void HausLoeschen::EinheitLoeschen(db::Connection& conn, int onr, int enr)
{
    // No commit comes first, unlike in `HausLoeschenEinheit`: work still pending on the connection
    // is committed or rolled back together with the unit.
    try {
        Query q(conn, QStringLiteral("delete from WOHNUNG where ONR=:IONR and ENR=:IENR"));
        q.bind("IONR", onr).bind("IENR", enr).exec();
        conn.commitRetaining();
    } catch (...) {
        try {
            conn.rollbackRetaining();
        } catch (const std::exception&) {
        }
        throw;
    }
}

} // namespace kovaro
