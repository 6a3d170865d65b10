// The months of the asset accounts (BANKMONAT) for a database that holds postings from before
// the table: bringing the structure up to date adds it empty, and the postings' upkeep only
// moves what is written afterwards.
#include "foundation/db/connection.h"
#include "foundation/schema_migrations.h"

namespace kovaro {

namespace {

bool bankMonateFehlen(db::Connection& c)
{
    return !schemaHasTable(c, QStringLiteral("BANKMONAT"));
}

void bankMonateAufbauen(db::Connection& c)
{
    c.executeImmediate(QStringLiteral("EXECUTE BLOCK AS DECLARE VARIABLE NR INTEGER; DECLARE VARIABLE SALDO NUMERIC(18,2); BEGIN "
                                      "FOR SELECT BANKNRSOLL FROM BUCHUNG WHERE BANKNRSOLL IS NOT NULL "
                                      "UNION SELECT BANKNRHABEN FROM BUCHUNG WHERE BANKNRHABEN IS NOT NULL INTO :NR DO "
                                      "EXECUTE PROCEDURE BANKMONAT_AUFBAUEN (:NR) RETURNING_VALUES :SALDO; END"));
    c.commitRetaining();
}

[[maybe_unused]] const bool bankMonateRegistriert = [] {
    registerSchemaMigration({QStringLiteral("BANKMONAT aus Buchungen"), bankMonateFehlen, bankMonateAufbauen});
    return true;
}();

} // namespace

} // namespace kovaro
