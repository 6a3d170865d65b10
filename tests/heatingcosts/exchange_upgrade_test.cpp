// A database whose exchange tables have the narrower columns of an earlier release: what it cannot
// hold of a firm's file is refused whole, and bringing it up to date widens the columns and keeps
// their rows.
#include "heatingcosts/abr_firmen.h"
#include "heatingcosts/exchange_import.h"

#include "foundation/db/script.h"
#include "foundation/strukturabgleich.h"
#include "support/schema_catalogue.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using heating::ExchangeVersion;
using heating::RueckSatz;

// The name under which STRUKTURSTAND records this upgrade step. It has to match the step's own
// name letter for letter, because a test deletes the row by it and then looks for it among the
// pending changes.
const QString kSchritt = QStringLiteral("Heizkostenaustausch Feldbreiten");

/// A record of `length` blanks with the given texts placed from their columns (counted from 1).
QString satzMit(int length, std::initializer_list<std::pair<int, QString>> fields)
{
    // The overwritten stretch is as long as the text, so the record keeps its length as long as
    // each text ends inside it. Column 7 with ten digits fills indexes 6 to 15.
    QString r(length, u' ');
    for (const auto& [column, text] : fields)
        r.replace(column - 1, text.size(), text);
    return r;
}

// Puts the older exchange tables into a database of its own for each test and fills them with
// known rows. A test takes rows() before its action and compares it afterwards, so an unwanted
// write shows up as a difference between two lists.
class OlderExchangeTablesTest : public ::testing::Test
{
protected:
    // The script that brings in the older tables has to run and be committed before the rows go
    // in, since they are meant to be stored in the narrower columns. A failed ASSERT here also
    // keeps the test body from running on a half-built database.
    void SetUp() override
    {
        m_conn.attach(m_db.params());
        QFile f(testDataPath(QStringLiteral("heatingcosts/data/older_exchange_schema.sql")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The script reports its errors in the result, so without the check below a failed
        // statement would go unnoticed and the tests would meet other tables than they expect.
        const auto older = db::ScriptRunner::run(m_conn, QString::fromUtf8(f.readAll()));
        ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
        m_conn.commit();
        // One row for each of the eight tables that rows() reads; OBJEKTE and WOHNUNG supply the
        // house and its two units. The TMP_A row carries the key 9999999990010, which is in none
        // of the test files, so a reading that replaced the staged rows would be noticed. The
        // texts hold umlauts and must be decoded as UTF-8.
        for (const char* sql : {
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT) VALUES (1, 'Haus Eins', 'Hauptstraße 1', '12345 Musterstadt')",
                 "INSERT INTO WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) VALUES (1, 1, 'EG links', 100100, 200100)",
                 "INSERT INTO WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) VALUES (1, 2, 'EG rechts', 100200, 200200)",
                 "INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, NUTZERNR, ABRECHNUNGSART, OBEZ, OSTRASSE, OPLZORT, "
                 "EBEZ) VALUES ('1234567890010', 4711, 1, 1, '001001', 0, 'Haus Eins', 'Am langen Wiesengrund 117b', "
                 "'12345 Musterstadt-Nordwest', 'EG links')",
                 "INSERT INTO HK_KOSTEN (ONR, IHEIZEXT, KOSTENSCHLUESSEL, KOSTENART, KENNZEICHEN, RECHNUNGSDATUM, BETRAG, MWST) "
                 "VALUES (1, 20, 29, 'Heizungswartung Brenner', 'H', '2025-07-01', 238, 38)",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NUTZERNR, EBEZ, NAME, VNAME) VALUES "
                 "(1, 1, '2025-01-01', '2025-12-31', '101', '001001.00', '001001', 'EG links', 'Hohenzollern-Sigmari', "
                 "'Friedrich-Karl')",
                 "INSERT INTO A_EXP (ONR, ENR, NUTZERNR, OBEZ, OSTRASSE, OPLZORT, EBEZ, ABRART) VALUES "
                 "(1, 1, '001001', 'Haus Eins', 'Hauptstraße 1', '12345 Musterstadt', 'EG links', 0)",
                 "INSERT INTO ABRFIRM (ID, FIRMA, STR, ORT, STANDARD, KUNDENNR) VALUES "
                 "(1, 'Wärmemessdienst', 'Zählerweg 1', '50667 Köln', 'J', '0004711')",
                 "INSERT INTO TMP_A (ORDNUNGSBEGRIFF, ONR, OBEZ, OSTRASSE, OPLZORT, ENR, EBEZ, KUNDENNR, ABRECHNUNGSART) VALUES "
                 "('9999999990010', 1, 'Haus Eins', 'Hauptstraße 1', '12345 Musterstadt', 1, 'EG links', 4711, 0)",
                 "INSERT INTO SET_D (KOVARO_ID, ABRFIRMA_ID, ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT, NAME, "
                 "GESAMTKOSTEN, WAEHRUNG) VALUES ('101', '001001.00', '1234567890010', 4711, 1, 1, 'Hauptstraße 1', "
                 "'12345 Musterstadt', 'Hohenzollern-Sigmari', 100, 'EUR')",
                 "INSERT INTO SET_W (KOVARO_ID, ABRFIRMA_ID, ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT, NAME, "
                 "GESAMTKOSTEN, WAEHRUNG) VALUES ('101', '001001.00', '1234567890010', 4711, 1, 1, 'Hauptstraße 1', "
                 "'12345 Musterstadt', 'Hohenzollern-Sigmari', 50, 'EUR')",
             })
            execSql(m_conn, QString::fromUtf8(sql));
        // Committed, so that a later rollback returns to exactly these rows.
        m_conn.commit();
    }

    /// The stored rows of the exchange tables, as text.
    QStringList rows()
    {
        // Each row becomes one string, and the queries run in a fixed order, so two lists can be
        // compared directly. In SQL a NULL operand makes the whole concatenation NULL, which would
        // hide every other value of that row: add a column only if it is filled in the row. There
        // is no ORDER BY because the setup stores a single row per table.
        QStringList out;
        for (const char* sql : {
                 "SELECT ORDNUNGSBEGRIFF || KUNDENNR || ONR || ENR || NUTZERNR || ABRECHNUNGSART || OBEZ || OSTRASSE || "
                 "OPLZORT || EBEZ FROM SET_A",
                 "SELECT ID || ONR || IHEIZEXT || KOSTENSCHLUESSEL || KOSTENART || KENNZEICHEN || RECHNUNGSDATUM || BETRAG "
                 "FROM HK_KOSTEN",
                 "SELECT ONR || ENR || WOHNVON || WOHNBIS || KOVARO_ID || ABRFIRMA_ID || NAME || VNAME FROM HK_WOHN",
                 "SELECT ONR || ENR || OSTRASSE || OPLZORT FROM A_EXP",
                 "SELECT ID || FIRMA || STR || ORT || STANDARD || KUNDENNR FROM ABRFIRM",
                 "SELECT ORDNUNGSBEGRIFF || KUNDENNR || OSTRASSE || OPLZORT FROM TMP_A",
                 "SELECT KOVARO_ID || KUNDENNR || OSTRASSE || OPLZORT || NAME || GESAMTKOSTEN FROM SET_D",
                 "SELECT KOVARO_ID || KUNDENNR || OSTRASSE || OPLZORT || NAME || GESAMTKOSTEN FROM SET_W",
             })
            out += queryColumn(m_conn, QString::fromUtf8(sql));
        return out;
    }

    // Declared before the connection and therefore destroyed after it, so the database outlives
    // the connection attached to it.
    FreshDatabase m_db;
    db::Connection m_conn;
    // No call receives it as an argument; it catches the messages shown while it exists and gives
    // the answers a test has laid ready.
    ScriptedPresenter m_messages;
};

// Every field is measured against the column it goes into before anything is written: one that does
// not fit refuses the file, names file, line and field, and leaves the staged rows of the last
// reading as they were (no protocol, no question about the valid records).
TEST_F(OlderExchangeTablesTest, AFieldTheColumnCannotHoldRefusesTheWholeFile)
{
    // Taken once and compared after both refused files, so a write by either of them would fail
    // the test.
    const QStringList before = rows();
    // A record whose fields all fit. It comes first on purpose: if records were written while they
    // are being checked, this one would already be in TMP_A when the second is refused.
    const QString a1 = satzMit(128, {{1, QStringLiteral("A03.01")}, {7, QStringLiteral("0000004711")},
                                     {19, QStringLiteral("1234567890010")}, {46, QStringLiteral("001001")}});
    const QString a2 = satzMit(128, {{1, QStringLiteral("A03.01")}, {7, QStringLiteral("4000000000")},
                                     {19, QStringLiteral("1234567890020")}, {46, QStringLiteral("001002")}});
    int protokolle = 0;
    // Counts the protocols instead of showing them; the count has to stay at 0 for a refused file.
    const auto zeige = [&](const heating::ProtokollBericht&) { ++protokolle; };
    // A yes is laid ready in case the question about the valid records does come. It would then
    // appear as a second message and fail the size check below.
    m_messages.answer(mrYes);
    const heating::Einlesen e =
        heating::LeseRueckSaetze(m_conn, RueckSatz::A, QStringLiteral("DTA300_202601011200.DAT"), {a1, a2}, ExchangeVersion::V30, zeige);
    EXPECT_FALSE(e.gelesen);
    EXPECT_EQ(protokolle, 0);
    // Has to be an ASSERT, because the next check reads element 0 of the list.
    ASSERT_EQ(m_messages.texts().size(), 1) << m_messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(m_messages.texts()[0],
              QStringLiteral("Die Datei DTA300_202601011200.DAT wird nicht eingelesen:\rZeile 2, Feld Kundennummer: "
                             "\"4000000000\" ist zu groß für die Spalte TMP_A.KUNDENNR.\rEs wird nichts aus der Datei "
                             "übernommen."));

    // Positions count from 0 here, unlike in satzMit: index 6 is column 7, the same place the
    // customer number has in the A record. Each length equals that of its text, so the record
    // stays 1024 characters long.
    QString d(1024, u' ');
    d.replace(0, 6, QStringLiteral("D03.00"));
    d.replace(6, 10, QStringLiteral("4000000000"));
    d.replace(18, 13, QStringLiteral("1234567890010"));
    d.replace(31, 9, QStringLiteral("001001.00"));
    d.replace(51, 26, QStringLiteral("31122500000100000000008403"));
    d.replace(200, 3, QStringLiteral("EUR"));
    // Drops the message about the A file, so that the search below can only find the one about the
    // D file.
    m_messages.clear();
    // The D record is measured against SET_D, where the A records were measured against TMP_A.
    // This shows that the check follows the table a record type goes into.
    EXPECT_FALSE(heating::LeseRueckSaetze(m_conn, RueckSatz::D, QStringLiteral("DTD300_202601011200.DAT"), {d},
                                          ExchangeVersion::V30, zeige)
                     .gelesen);
    EXPECT_TRUE(m_messages.saw(QStringLiteral("Die Datei DTD300_202601011200.DAT wird nicht eingelesen:\rZeile 1, Feld "
                                              "Kundennummer: \"4000000000\" ist zu groß für die Spalte SET_D.KUNDENNR.")))
        << m_messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows(), before);
}

// Marks the database as out of date, runs the upgrade, and then checks three things in turn: the
// catalogue equals that of a new database, the rows are unchanged, and long values fit. The row
// comparison must come before the long values are written, since these overwrite the same rows.
TEST_F(OlderExchangeTablesTest, TheUpgradeWidensTheColumnsAndKeepsTheRows)
{
    const QStringList before = rows();
    // Two marks are needed: without its row the widening step counts as not yet done, and a
    // STRUKTUR state other than the current one makes the structure count as changed.
    execSql(m_conn, QStringLiteral("DELETE FROM STRUKTURSTAND WHERE NAME = '%1'").arg(kSchritt));
    execSql(m_conn, QStringLiteral("UPDATE STRUKTURSTAND SET STAND = 'alt' WHERE NAME = 'STRUKTUR'"));
    m_conn.commit();
    // Asks what would be done without doing it. The list must hold an entry with exactly this
    // text, prefix included.
    EXPECT_TRUE(Strukturabgleich::pendingChanges(m_conn, Schema::Database::Main)
                    .contains(QStringLiteral("Datenumstellung ") + kSchritt));

    EXPECT_EQ(Strukturabgleich::bringUpToDate(m_conn, Schema::Database::Main), Strukturabgleich::Result::Changed);

    // A newly created database serves as the pattern. Comparing whole catalogues also finds a
    // column the upgrade forgot, which a check of single columns would miss.
    FreshDatabase fresh;
    db::Connection reference;
    reference.attach(fresh.params());
    EXPECT_EQ(catalogueDifferences(schemaCatalogue(m_conn), schemaCatalogue(reference)), "");
    reference.detach();
    EXPECT_EQ(rows(), before);

    // What a version 3.0 file carries now fits.
    const QString strasse = QStringLiteral("Kurfürstin-Sophie-Charlotte-Str. 12");
    const QString ort = QStringLiteral("60594 Frankfurt am Main-Sachsenhausen-Süd");
    const QString name = QStringLiteral("Mecklenburg-Schwerin-Hohenzollern-S");
    // Passing the three values in one arg call replaces the markers in a single pass, so the
    // content of one value is never taken for a marker of the next.
    for (const char* table : {"SET_A", "TMP_A", "SET_D", "SET_W"})
        execSql(m_conn, QStringLiteral("UPDATE %1 SET KUNDENNR = 4000000000, OSTRASSE = '%2', OPLZORT = '%3'")
                            .arg(QString::fromLatin1(table), strasse, ort));
    execSql(m_conn, QStringLiteral("UPDATE A_EXP SET OSTRASSE = '%1', OPLZORT = '%2'").arg(strasse, ort));
    // The marker stands twice in the statement, and one arg fills both places.
    execSql(m_conn, QStringLiteral("UPDATE HK_WOHN SET NAME = '%1', VNAME = '%1'").arg(name));
    execSql(m_conn, QStringLiteral("UPDATE SET_D SET NAME = '%1', VNAME = '%1'").arg(name));
    execSql(m_conn, QStringLiteral("UPDATE SET_W SET NAME = '%1', VNAME = '%1'").arg(name));
    execSql(m_conn, QStringLiteral("UPDATE HK_KOSTEN SET KOSTENART = 'Wartung Brenner u. Pumpen'"));
    // In ABRFIRM the customer number is text, hence the quotes; in the exchange tables above it is
    // written as a number.
    execSql(m_conn, QStringLiteral("UPDATE ABRFIRM SET KUNDENNR = '4000000000'"));
    // Reads the values back, so that a value cut short on the way would be noticed and not only
    // one that is refused.
    EXPECT_EQ(queryColumn(m_conn, QStringLiteral("SELECT KUNDENNR || '|' || OSTRASSE || '|' || OPLZORT FROM SET_A")),
              QStringList{QStringLiteral("4000000000|") + strasse + u'|' + ort});
    EXPECT_EQ(queryColumn(m_conn, QStringLiteral("SELECT NAME FROM SET_D")), QStringList{name});
    // Takes back the trial values before the second upgrade call, which is to find the database as
    // the first one left it.
    m_conn.rollback();

    // Recorded: the next open does nothing.
    EXPECT_EQ(Strukturabgleich::bringUpToDate(m_conn, Schema::Database::Main), Strukturabgleich::Result::UpToDate);
}

} // namespace
} // namespace kovaro::test

namespace kovaro::test {
namespace {

/// A database from before the exchange tables: opening it creates them whole, with their
/// generators and triggers, and the window's routines work on them.
TEST(ExchangeTablesMissing, OpeningTheDatabaseCreatesThem)
{
    // Starts as a current database and is then stripped, which leaves the rest of the schema
    // intact.
    FreshDatabase alt;
    db::Connection conn;
    conn.attach(alt.params());
    // Objects go in the order of their dependence: triggers, then tables, then generators. A
    // generator cannot be dropped while a trigger still uses it, and the commit settles the
    // removal of the triggers before their tables follow.
    for (const char* sql : {"DROP TRIGGER AI_SET_B_ID", "DROP TRIGGER AI_HK_KOSTEN_ID", "DROP TRIGGER AI_VERW_ID"})
        execSql(conn, QString::fromLatin1(sql));
    conn.commit();
    for (const char* table : {"SET_A", "SET_B", "HK_KOSTEN", "HK_WOHN", "A_EXP", "UMLAGE", "ABRFIRM", "VERW", "TMP_A",
                              "SET_D", "SET_W"})
        execSql(conn, QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));
    // Four generators against three triggers: the one for ABRFIRM has no trigger in the list
    // above, so storing a firm is checked separately below.
    for (const char* gen : {"SET_B_ID_GEN", "HK_KOSTEN_ID_GEN", "ABRFIRM_ID_GEN", "VERW_ID_GEN"})
        execSql(conn, QStringLiteral("DROP GENERATOR %1").arg(QString::fromLatin1(gen)));
    // Only the structure state is changed here. The recorded steps stay, so the missing tables
    // have to be found by the comparison of the structure itself.
    execSql(conn, QStringLiteral("UPDATE STRUKTURSTAND SET STAND = 'alt' WHERE NAME = 'STRUKTUR'"));
    conn.commit();
    // Joined into one text because only the table name matters here, not the wording of the entry
    // that holds it.
    EXPECT_TRUE(Strukturabgleich::pendingChanges(conn, Schema::Database::Main).join(u'\n').contains(QStringLiteral("ABRFIRM")));

    EXPECT_EQ(Strukturabgleich::bringUpToDate(conn, Schema::Database::Main), Strukturabgleich::Result::Changed);
    FreshDatabase neu;
    db::Connection reference;
    reference.attach(neu.params());
    EXPECT_EQ(catalogueDifferences(schemaCatalogue(conn), schemaCatalogue(reference)), "");
    reference.detach();

    // The key 0 stands for a firm not stored yet; the call below gets no old key and must return a
    // new one greater than 0.
    const heating::AbrFirma firma{0, QStringLiteral("Wärme GmbH"), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"),
                                  {}, {}, {}, false, QStringLiteral("4711")};
    EXPECT_GT(heating::AbrFirmaSpeichern(conn, std::nullopt, firma), 0);
    // Leaves out ID on purpose: only a trigger that was created again can fill it.
    execSql(conn, QStringLiteral("INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR) VALUES ('123456789', 1)"));
    EXPECT_EQ(queryInt(conn, QStringLiteral("SELECT COUNT(*) FROM SET_B WHERE ID IS NOT NULL")), 1) << "the trigger is back";
    conn.rollback();
}

} // namespace
} // namespace kovaro::test
