/*
 * Database steps behind the list actions: one looks up a posting to decide a sign, one writes a
 * query's rows back to residents, one reloads a shared query. They work on the caller's connection
 * or query.
 */
#include "reports/listen_aktionen_daten.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "reports/u1_dm.h"

namespace kovaro {

Money OPVorzeichenDerBuchung(db::Connection& conn, int bnr, Money betrag)
{
    db::Query q(conn, QStringLiteral("select OPNR, OPBETRAG, ARTSOLL, ARTHABEN from BUCHUNG where BNR=:BNR"));
    q.bind("BNR", bnr).exec();
    // An unknown posting leaves the amount as given.
    if (!q.next())
        return betrag;
    const bool op = !q.isNull(QStringLiteral("OPNR")) && q.asInt(QStringLiteral("OPNR")) != 0;
    // The fallback -1 lies outside both ranges below, so it cannot cause a sign change.
    const int64_t soll = q.asInt(QStringLiteral("ARTSOLL"), -1);
    const int64_t haben = q.asInt(QStringLiteral("ARTHABEN"), -1);
    // With OPNR 7, OPBETRAG null, ARTSOLL 60 and ARTHABEN 10, an amount of 100 becomes -100; a
    // filled OPBETRAG keeps it at 100.
    if (op && q.isNull(QStringLiteral("OPBETRAG")) && soll >= 60 && soll <= 64 && haben >= 10 && haben <= 18)
        return -betrag;
    return betrag;
}

void StaffelSchritteSchreiben(db::Connection& conn, QueryDataset& q)
{
    db::Query upd(conn, QStringLiteral("update BEWOHNER set Z1=:IZ1, ZA1=:IZA1, ZDATUM1=:IZDATUM1, ZADATUM1=:IZADATUM1 "
                                       "where ONR=:IONR and KNR=:IKNR"));
    auto feld = [&q](const char* name) { return q.value(q.fieldIndex(QString::fromLatin1(name))); };
    for (int r = 0; r < q.rowCount(); ++r) {
        // The lambda reads from the current row, so the row must be set before binding; afterwards
        // the dataset stays on its last row.
        q.setCurrentRow(r);
        upd.bind("IZ1", feld("STAFFMIET"))
            .bind("IZA1", feld("STAFFMIETALT"))
            .bind("IZDATUM1", feld("SDATUM"))
            .bind("IZADATUM1", feld("SDATUMALT"))
            .bind("IONR", feld("ONR"))
            .bind("IKNR", feld("KNR"))
            .exec();
    }
}

void HDBuchOeffnen(TU1_DM& dm, const db::DbValue& bnr)
{
    // The query is shared, so its previous result is dropped before the new statement is set.
    dm.TempIBQuery.close();
    dm.TempIBQuery.setSql(QStringLiteral("select * from HDBUCH where BNR=:BNR"));
    dm.TempIBQuery.setParam(QStringLiteral("BNR"), bnr);
    dm.TempIBQuery.open();
}

} // namespace kovaro
