// The open items of the banks (BANKOP) for a database that holds postings from before the table:
// bringing the structure up to date adds it empty, and the postings' upkeep only builds the items
// that are written afterwards.
#include "foundation/db/connection.h"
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

[[maybe_unused]] const bool bankOpRegistriert = [] {
    registerSchemaMigration({QStringLiteral("BANKOP aus Buchungen"), bankOpFehlt, bankOpAufbauen});
    return true;
}();

} // namespace

} // namespace kovaro
