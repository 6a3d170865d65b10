/*
 * Fills a database with the houses, units, users, fuel data and cost rows that the export tests
 * expect. The rows that are the same for both exchange versions are written by one function, the
 * cost rows of a chosen version by another, which builds each of them through a shared single-row
 * insert. A complete fixture therefore needs both calls on the same connection. The functions only
 * insert: calling one twice stores its rows twice or fails on a key, and they leave commit or
 * rollback to the caller.
 */
#include "export_fixture.h"

#include "support/sql_helpers.h"

namespace kovaro::test {

using heating::ExchangeVersion;

// The keys tie the tables together. A SET_A key such as 1234567890010 has 13 digits, and its first
// nine, 123456789, are the key of the SET_B row of the same house. The users of a unit share the
// part of ABRFIRMA_ID before the point: 001001.00 leaves on 30 June and 001001.01 follows on 1
// July without a gap.
void ExportFixtureHaeuser(db::Connection& conn)
{
    // The name lengths are chosen around a limit: Hohenzollern-Sigmari with 20 characters,
    // Friedrich-Karl with 14 and one separator make 35, while Mecklenburg-Schwerin with 20,
    // Marie-Charlotte with 15 and one separator make 36. Changing a name moves it off the edge it
    // is there to test. House 3 gets a cost row but no SET_B row, which is what sets it apart.
    for (const char* sql : {
             "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
             "('1234567890010', 4711, 1, 1, 'Hauptstraße 1', '12345 Musterstadt')",
             "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
             "('1234567890020', 4711, 1, 2, 'Hauptstraße 1', '12345 Musterstadt')",
             "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
             "('2222222220010', 4711, 2, 1, 'Gasweg 7', '54321 Gasdorf an der Elster')",
             "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
             "('3333333330010', 4711, 3, 1, 'Ohneweg 3', '33333 Nirgends')",
             "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
             "('4444444440010', 4711, 4, 1, 'Pelletpfad 4', '44444 Holzhausen')",
             "INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, BRENNSTOFFART, "
             "ANFANGSBESTAND, ANFANGSDATUM, ENDBESTAND, ENDDATUM, ANFANGSBETRAG, ENDBETRAG) VALUES "
             "('123456789', 1, '2025-01-01', '2025-12-31', 'E', 11, 1500.5, '2025-01-01', 800.25, '2025-12-31', "
             "1200.4, 640.2)",
             "INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, BRENNSTOFFART) VALUES "
             "('222222222', 2, '2025-01-01', '2025-12-31', 'E', 33)",
             "INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, BRENNSTOFFART, "
             "ANFANGSDATUM, ENDBESTAND, ENDDATUM) VALUES "
             "('444444444', 4, '2025-01-01', '2025-12-31', 'E', 23, '2025-01-01', 3.5, '2025-12-31')",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW, MWSTAUSW) "
             "VALUES (1, 1, '2025-01-01', '2025-06-30', '11', '001001.00', 'Mustermann', 'Max', 72.25, 70, 'N')",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW, MWSTAUSW) "
             "VALUES (1, 1, '2025-07-01', '2025-12-31', '12', '001001.01', 'Hohenzollern-Sigmari', 'Friedrich-Karl', "
             "72.25, 70, 'N')",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW, MWSTAUSW) "
             "VALUES (1, 2, '2025-01-01', '2025-12-31', '13', '001002.00', 'Mecklenburg-Schwerin', 'Marie-Charlotte', "
             "85.5, 85.5, 'J')",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW, MWSTAUSW) "
             "VALUES (1, 3, '2025-01-01', '2025-12-31', '14', '001003.00', 'Ohnesatz', 'Olga', 40, 40, 'N')",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, QM, QMWARMW) "
             "VALUES (2, 1, '2025-01-01', '2025-12-31', '21', '002001.00', 'Gasmann', 60, 60)",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, QM, QMWARMW) "
             "VALUES (3, 1, '2025-01-01', '2025-12-31', '31', '003001.00', 'Niemand', 50, 50)",
             "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME, VNAME, QM, QMWARMW) "
             "VALUES (4, 1, '2025-01-01', '2025-12-31', '41', '004001.00', 'Holz', 'Hanna', 99.99, 99.99)",
             "INSERT INTO HK_KOSTEN (ONR, KOSTENSCHLUESSEL, RECHNUNGSDATUM, BETRAG, MWST) VALUES "
             "(3, 29, '2025-05-05', 10, 1)",
         })
        execSql(conn, QString::fromUtf8(sql));
}

// Amounts and quantities come as text and go into the statement as written, so no rounding of a
// double can change them. The texts are put between quotes unaltered: they must hold no
// apostrophe, and no percent sign followed by a digit, which a later arg would take for a marker.
void ExportKostenZeile(db::Connection& conn, int onr, int schluessel, const char* art, const char* kennz, const char* datum, const char* betrag,
                   const char* mwst, const char* menge, int hdart, const char* hdbetrag)
{
    // IHEIZEXT is derived from the cost key by integer division: 29 / 10 * 10 gives 20, and 19
    // gives 10. A nullptr for the mark or the quantity becomes an unquoted NULL, whereas a mark of
    // one blank is stored as a blank. The six texts fill %4 to %9 in one pass, so their order must
    // follow the markers.
    execSql(conn, QStringLiteral("INSERT INTO HK_KOSTEN (ONR, IHEIZEXT, KOSTENSCHLUESSEL, KOSTENART, KENNZEICHEN, RECHNUNGSDATUM, "
                        "BETRAG, MWST, MENGE, WAEHRUNG, HDART, HDBETRAG) VALUES (%1, %2, %3, '%4', %5, '%6', %7, %8, "
                        "%9, 'EUR', %10, %11)")
             .arg(onr)
             .arg(schluessel / 10 * 10)
             .arg(schluessel)
             .arg(QString::fromUtf8(art), kennz ? QStringLiteral("'%1'").arg(QString::fromUtf8(kennz)) : QStringLiteral("NULL"),
                  QString::fromLatin1(datum), QString::fromLatin1(betrag), QString::fromLatin1(mwst),
                  menge ? QString::fromLatin1(menge) : QStringLiteral("NULL"))
             .arg(hdart)
             .arg(QString::fromLatin1(hdbetrag)));
}

// House 1 gets the same rows in both versions except for the posting with two parts, and house 2
// differs in how its gas is summed. Totals must agree between the branches, so change both
// together.
void ExportFixtureKosten(db::Connection& conn, ExchangeVersion v)
{
    const bool neu = v == ExchangeVersion::V30;
    ExportKostenZeile(conn, 1, 19, "Heizöl Lieferung März", nullptr, "2025-03-10", "2380.00", "380.00", "2000.5", 0, "0");
    // A credit has a negative amount and negative tax: 12.34 at 19 percent contains 1.97. Its mark
    // is a blank and not NULL, so both forms of an empty mark occur in the data.
    ExportKostenZeile(conn, 1, 29, "Wartung Gutschrift", " ", "2025-05-02", "-12.34", "-1.97", nullptr, 0, "0");
    ExportKostenZeile(conn, 1, 29, "Schornsteinfeger", nullptr, "2025-06-01", "119.00", "19.00", nullptr, 1, "0.99");
    // Each part repeats the full amount of 238.00 and differs only in HDART and HDBETRAG, 150.00
    // and 50.00. The two rows are one posting, so their amounts must not be added up.
    if (neu) {
        ExportKostenZeile(conn, 1, 29, "Heizungswartung Brenner", "H", "2025-07-01", "238.00", "38.00", nullptr, 1, "150.00");
        ExportKostenZeile(conn, 1, 29, "Heizungswartung Brenner", "H", "2025-07-01", "238.00", "38.00", nullptr, 2, "50.00");
    } else {
        ExportKostenZeile(conn, 1, 29, "Heizungswartung Brenner", "H", "2025-07-01", "238.00", "38.00", nullptr, 0, "0");
    }
    ExportKostenZeile(conn, 1, 39, "Warmwasser Zusatz", "W", "2025-08-01", "50.00", "7.98", nullptr, 0, "0");
    ExportKostenZeile(conn, 1, 49, "Kaltwasser", "K", "2025-09-01", "300.00", "19.63", nullptr, 0, "0");
    // The single row of the other branch is the sum of these three: 500 + 300 + 450 = 1250, tax
    // 79.83 + 47.90 + 71.85 = 199.58, quantity 4000.5 + 2500 + 3700.25 = 10200.75. It carries the
    // date of the last invoice, 1 October.
    if (neu) {
        ExportKostenZeile(conn, 2, 19, "Erdgas", nullptr, "2025-02-01", "500.00", "79.83", "4000.5", 0, "0");
        ExportKostenZeile(conn, 2, 19, "Erdgas", nullptr, "2025-06-01", "300.00", "47.90", "2500", 0, "0");
        ExportKostenZeile(conn, 2, 19, "Erdgas", nullptr, "2025-10-01", "450.00", "71.85", "3700.25", 0, "0");
    } else {
        ExportKostenZeile(conn, 2, 19, "Erdgas", nullptr, "2025-10-01", "1250.00", "199.58", "10200.75", 0, "0");
    }
}


} // namespace kovaro::test
