/*
 * Adds, changes and deletes photo rows, with one statement per function on the caller's
 * connection. The functions share no state but the open transaction: a commit takes along whatever
 * else is pending there, and without it the caller has to finish the transaction. Descriptions and
 * paths are cut to 512 characters before they are written. Changing or deleting an unknown ID
 * matches no row and passes silently.
 */
#include "masterdata/haus_fotos.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"

namespace kovaro::HausFotos {

int Neu(db::Connection& conn, int onr, std::optional<int> enr, const QString& beschr, const QString& pfad, bool commit)
{
    const int id = int(Main_DM->NextGeneratorId(QStringLiteral("FOTOS_ID_GEN"), 1));
    db::Query q(conn, QStringLiteral("insert into FOTOS (ID, ONR, ENR, BESCHR, PFAD) values (:ID, :ONR, :ENR, :BESCHR, :PFAD)"));
    q.bind("ID", id).bind("ONR", onr).bind("BESCHR", beschr.left(512)).bind("PFAD", pfad.left(512));
    // A missing unit is bound as null because the house list selects ENR IS NULL; a 0 would keep
    // the photo out of it.
    q.bind("ENR", enr ? db::DbValue(int64_t(*enr)) : db::DbValue());
    q.exec();
    if (commit)
        conn.commitRetaining();
    return id;
}

void Beschreibung(db::Connection& conn, int id, const QString& beschr, bool commit)
{
    db::Query q(conn, QStringLiteral("update FOTOS set BESCHR = :BESCHR where ID = :ID"));
    q.bind("BESCHR", beschr.left(512)).bind("ID", id);
    q.exec();
    if (commit)
        conn.commitRetaining();
}

void Pfad(db::Connection& conn, int id, const QString& pfad, bool commit)
{
    db::Query q(conn, QStringLiteral("update FOTOS set PFAD = :PFAD where ID = :ID"));
    q.bind("PFAD", pfad.left(512)).bind("ID", id);
    q.exec();
    if (commit)
        conn.commitRetaining();
}

void Entfernen(db::Connection& conn, int id, bool commit)
{
    db::Query q(conn, QStringLiteral("delete from FOTOS where ID = :ID"));
    q.bind("ID", id);
    q.exec();
    if (commit)
        conn.commitRetaining();
}

} // namespace kovaro::HausFotos
