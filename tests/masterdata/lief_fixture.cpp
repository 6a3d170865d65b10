/*
 * Fills the address table with a fixed set of contacts and suppliers and gives the tests short
 * ways to read and extend it. SetUp writes the rows once and commits them; later tests find the
 * table filled and use it as it is. Changes to these rows therefore carry over, and a test that
 * makes them has to undo them. The helpers work on the same main connection.
 */
#include "lief_fixture.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

void ContactTest::SetUp()
{
    HouseTest::SetUp();
    if (num(QStringLiteral("SELECT COUNT(*) FROM LIEFERAN")) > 0)
        return;
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, BRANCHE, ORT, ONR) VALUES (1, 'Apotheke \"Zum Löwen\"', 'Apotheke', "
                        "'Köln', NULL)"));
    // The note holds a line break and quotes, which the merge file must cope with.
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, VORNAME, BRANCHE, STRASSE, PLZ, ORT, ONR, NOTIZ) VALUES (2, "
                        "'Meier 100%', 'Max', 'Handwerker', 'Ring 1', '50667', 'Köln', 1, 'Zeile 1' || ASCII_CHAR(13) || "
                        "ASCII_CHAR(10) || 'Zeile \"2\"')"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, VORNAME, BRANCHE, STRASSE, PLZ, ORT, TEL1, TEL2, FAX, ONR) VALUES "
                        "(3, 'Dr. Sommer', 'Eva', 'Arzt', 'Praxisweg 3', '50668', 'Köln', '0221 111', '0221 222', "
                        "'0221 333', NULL)"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, ANSPRECH, BRANCHE, ORT, ONR) VALUES (4, 'O''Neil', 'Frau_X', "
                        "'Handwerker', 'Bonn', 1)"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, BRANCHE, ORT) VALUES (5, 70000, 'Stadtwerke', 'Energie', "
                        "'Köln')"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, BRANCHE, ORT) VALUES (6, 70013, 'Heizöl Huber', 'Energie', "
                        "'Bonn')"));
    // Ties supplier 5, Stadtwerke, to account 4000 of house 1.
    exec(QStringLiteral("INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (5, 1, 4000, 70000)"));
    // The next GEN_ID gives 101, well clear of the fixed numbers 1 to 6.
    exec(QStringLiteral("SET GENERATOR LIEFERAN_KNR_GEN TO 100"));
    mainConn().commitRetaining();
}

int ContactTest::knr(const QString& name)
{
    db::Query q(mainConn(), QStringLiteral("SELECT KNR FROM LIEFERAN WHERE NAME = :N"));
    q.bind("N", name);
    return q.execFirst() ? int(q.asInt(QStringLiteral("KNR"))) : -999;
}

// Runs the list's own query without a window, so filters can be checked apart from the dialog.
QStringList ContactTest::namen(const LiefListeAbfrage& abfrage)
{
    QueryDataset ds(mainConn());
    LiefListeOeffnen(ds, abfrage);
    QStringList r;
    const int f = ds.fieldIndex(QStringLiteral("NAME"));
    for (int i = 0; i < ds.rowCount(); ++i) {
        ds.setCurrentRow(i);
        r << db::toString(ds.value(f));
    }
    return r;
}

int ContactTest::neu(const QString& name, std::optional<int> liefKnr, const QString& branche)
{
    const int nr = int(num(QStringLiteral("SELECT GEN_ID(LIEFERAN_KNR_GEN, 1) FROM RDB$DATABASE")));
    db::Query q(mainConn(), QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, BRANCHE) VALUES (:K, :L, :N, :B)"));
    q.bind("K", nr).bind("N", name).bind("B", branche);
    // An empty DbValue stores NULL, which makes the row a contact and not a supplier.
    q.bind("L", liefKnr ? db::DbValue(int64_t(*liefKnr)) : db::DbValue());
    q.exec();
    mainConn().commitRetaining();
    return nr;
}

} // namespace kovaro::test
