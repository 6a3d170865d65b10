// Renaming and deleting chart-of-accounts templates.
#include "masterdata/musterkontenrahmen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"

namespace kovaro::Musterkontenrahmen {

bool IstMitgeliefert(int mkrnr)
{
    return mkrnr >= 1 && mkrnr <= 11;
}

int Vorschlag(int land, int hausArt)
{
    // A kind outside 0..2 counts as rental, and a country other than 2 or 3 falls through to the
    // German templates. Country 3 with kind 2 gives 9 + 2 = 11, the last shipped number; country 2
    // with kind 0 gives 6.
    const int art = hausArt < 0 || hausArt > 2 ? 0 : hausArt;
    if (land == 2 || land == 3)
        return (land == 2 ? 6 : 9) + art;
    // Germany: "Mietshaus", "Wohnungseigentümergemeinschaft", "Miet- und WEG-Verwaltung".
    constexpr int deutsch[] = {1, 3, 4};
    return deutsch[art];
}

QString MitgeliefertMeldung(const QString& name, const QString& aktion)
{
    return QStringLiteral("Der Musterkontenrahmen \"%1\" ist im Lieferumfang von %2 vorhanden und kann nicht %3 werden.")
        .arg(name, programmTitel(), aktion);
}

// Shipped numbers are not refused here, so the caller has to ask IstMitgeliefert first. An unknown
// number matches no row and still commits.
void Umbenennen(db::Connection& conn, int mkrnr, const QString& name)
{
    db::SavepointScope scope(conn, QStringLiteral("KOVARO_MUSTERKR"));
    db::Query q(conn, QStringLiteral("update MUSTERKR set NAME=:NAME where MKRNR=:MKRNR"));
    q.bind("NAME", name).bind("MKRNR", mkrnr).exec();
    scope.release();
    conn.commitRetaining();
}

// The same precondition as for Umbenennen holds: the statement deletes whatever number it is
// given.
void Loeschen(db::Connection& conn, int mkrnr)
{
    db::SavepointScope scope(conn, QStringLiteral("KOVARO_MUSTERKR"));
    db::Query q(conn, QStringLiteral("delete from MUSTERKR\nwhere\n  MKRNR = :OLD_MKRNR"));
    q.bind("OLD_MKRNR", mkrnr).exec();
    scope.release();
    conn.commitRetaining();
}

} // namespace kovaro::Musterkontenrahmen
