/*
 * Restores, finds and deletes named copies of a house's rows: antback holds those of anteile,
 * wzaehlba those of wzaehler. A snapshot is found by ONR and BEZ, and the check, delete and load
 * functions compare `name` with BEZ as given, so they need the full stored name, not just the
 * typed part. Loading builds one update per table from generated column lists and runs it for each
 * snapshot row. Deleting leaves the commit to the caller, whereas loading commits by itself.
 */
#include "foundation/anteile_snapshot.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QDate>

namespace kovaro {

namespace {

QStringList nummerierteSpalten(const char* prefix, int bis)
{
    QStringList l;
    for (int n = 1; n <= bis; ++n)
        l << QLatin1String(prefix) + QString::number(n);
    return l;
}

QStringList anteilSpalten()
{
    return nummerierteSpalten("S", 99) + nummerierteSpalten("H", 4) + nummerierteSpalten("ZF", 4);
}

QStringList zaehlerSpalten()
{
    QStringList l;
    // Five groups of 16 make 80 columns: ZANF1..ZANF16, then ZENDE1..ZENDE16 and so on.
    for (const char* p : {"ZANF", "ZENDE", "ZDANF", "ZDENDE", "ZUMRECH"})
        l << nummerierteSpalten(p, 16);
    return l;
}

// Copies every snapshot row of `quelle` onto the row of `ziel` with the same ID and house.
void zurueckschreiben(db::Connection& conn, const QString& quelle, const QString& ziel, const QStringList& cols, int onr,
                      const QString& name)
{
    QStringList sets;
    for (const QString& c : cols)
        sets << QStringLiteral("%1 = :%1").arg(c);
    // Each column name is also its parameter name, so S1 and S2 give "S1 = :S1, S2 = :S2"; the
    // loop below can therefore bind by column name. The statement is built once and rebound for
    // each row.
    db::Query u(conn, QStringLiteral("update %1 set %2 where ID = :PID and ONR = :ONR").arg(ziel, sets.join(u", ")));
    db::Query q(conn, QStringLiteral("select ID, %1 from %2 where ONR = :ONR and BEZ = :BEZ").arg(cols.join(u", "), quelle));
    q.bind("ONR", onr).bind("BEZ", name);
    for (q.exec(); q.next();) {
        // Without an ID there is no target row to match.
        if (q.isNull(QStringLiteral("ID")))
            continue;
        for (const QString& c : cols)
            u.bind(c, q.value(c));
        // ONR is tested besides the ID, so a row that has this ID but belongs to another house
        // stays untouched.
        u.bind("PID", q.value(QStringLiteral("ID"))).bind("ONR", onr).exec();
    }
}

} // namespace

QString AnteileSnapshotName(int onr, const QString& eingabe)
{
    return QString::number(onr) + QStringLiteral(" - ") + eingabe;
}

QString AnteileSnapshotVorschlag(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select ONR,BKBIS from Objekte where ONR = :ONR"));
    q.bind("ONR", onr);
    const QDate bis = q.execFirst() ? q.asDate(QStringLiteral("BKBIS")) : QDate();
    return QStringLiteral("Jahr ") + QString::number(bis.isValid() ? bis.year() : QDate::currentDate().year());
}

bool AnteileSnapshotVorhanden(db::Connection& conn, int onr, const QString& name)
{
    db::Query q(conn, QStringLiteral("select first 1 ID from antback where ONR = :ONR and BEZ = :BEZ"));
    q.bind("ONR", onr).bind("BEZ", name);
    if (q.execFirst())
        return true;
    // A snapshot may have rows in only one of the tables, so the meters are asked when no shares
    // are found.
    db::Query w(conn, QStringLiteral("select first 1 ID from wzaehlba where ONR = :ONR and BEZ = :BEZ"));
    w.bind("ONR", onr).bind("BEZ", name);
    return w.execFirst();
}

QStringList AnteileSnapshotNamen(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select distinct BEZ from antback where ONR = :ONR order by BEZ"));
    q.bind("ONR", onr);
    QStringList namen;
    for (q.exec(); q.next();)
        namen << q.asString(QStringLiteral("BEZ"));
    return namen;
}

void DeleteAnteileSnapshot(db::Connection& conn, int onr, const QString& name)
{
    // A table name cannot be a bound parameter, so it goes into the text; the values are bound.
    for (const char* table : {"antback", "wzaehlba"}) {
        db::Query d(conn, QStringLiteral("delete from %1 where ONR = :ONR and BEZ = :BEZ").arg(QLatin1String(table)));
        d.bind("ONR", onr).bind("BEZ", name).exec();
    }
}

void LoadAnteileSnapshot(db::Connection& conn, int onr, const QString& name)
{
    db::SavepointScope unit(conn, QStringLiteral("ANTEILE_LADEN"));
    zurueckschreiben(conn, QStringLiteral("antback"), QStringLiteral("anteile"), anteilSpalten(), onr, name);
    zurueckschreiben(conn, QStringLiteral("wzaehlba"), QStringLiteral("wzaehler"), zaehlerSpalten(), onr, name);
    // Released only after both tables are written, so that shares are not kept without their
    // meters.
    unit.release();
    conn.commitRetaining();
}

} // namespace kovaro
