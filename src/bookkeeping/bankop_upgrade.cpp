// The open items of the banks (BANKOP) for a database that holds postings from before the table:
// bringing the structure up to date adds it empty, and the postings' upkeep only builds the items
// that are written afterwards.
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/schema_migrations.h"

namespace kovaro {

namespace {

bool bankOpFehlt(db::Connection& c)
{
    return !schemaHasTable(c, QStringLiteral("BANKOP"));
}

void bankOpAufbauen(db::Connection& c)
{
    c.executeImmediate(QStringLiteral("EXECUTE PROCEDURE BANKOP_AUFBAUEN"));
    c.commitRetaining();
}

/// Earlier releases kept a row for every open part of an item; a split's parts, dated alike, are
/// one row now. The upkeep rebuilds only the items it touches, so the rest is rebuilt once here.
bool bankOpJeTeil(db::Connection& c)
{
    if (!schemaHasTable(c, QStringLiteral("BANKOP")))
        return false;
    db::Query q(c, QStringLiteral("SELECT FIRST 1 1 FROM BANKOP GROUP BY NR, BANK, TEILDATUM HAVING COUNT(*) > 1"));
    const bool doppelt = q.execFirst();
    q.close();
    return doppelt;
}

[[maybe_unused]] const bool bankOpRegistriert = [] {
    registerSchemaMigration({QStringLiteral("BANKOP aus Buchungen"), bankOpFehlt, bankOpAufbauen});
    registerSchemaMigration({QStringLiteral("BANKOP je Datum"), bankOpJeTeil, bankOpAufbauen});
    return true;
}();

} // namespace

} // namespace kovaro
