// The credits and back payments (NKGUTNA) of a database from before they were numbered per account:
// bringing the structure up to date adds the number LFD (0 on every row), and this step widens the
// primary key by it, so that an account can keep rows of other periods and a posted row beside the
// difference a repeated run offers.
#include "foundation/db/connection.h"
#include "foundation/schema_migrations.h"

namespace kovaro {

namespace {

bool schluesselOhneLfd(db::Connection& c)
{
    return schemaHasTable(c, QStringLiteral("NKGUTNA")) && !schemaHasColumn(c, QStringLiteral("NKGUTNA"), QStringLiteral("LFD"));
}

void schluesselErweitern(db::Connection& c)
{
    c.clearStatementCache(); // a prepared statement on the table keeps the server from changing it
    c.executeImmediate(QStringLiteral("ALTER TABLE NKGUTNA DROP CONSTRAINT PK_NKGUTNA"));
    c.commitRetaining();
    c.executeImmediate(QStringLiteral("ALTER TABLE NKGUTNA ADD CONSTRAINT PK_NKGUTNA PRIMARY KEY (ONR, KNR, LFD)"));
    c.commitRetaining();
}

[[maybe_unused]] const bool gutnaRegistriert = [] {
    registerSchemaMigration({QStringLiteral("NKGUTNA Schlüssel mit LFD"), schluesselOhneLfd, schluesselErweitern});
    return true;
}();

} // namespace

} // namespace kovaro
