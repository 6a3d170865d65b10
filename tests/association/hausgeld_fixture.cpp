/*
 * Builds the mixed house the house money tests run on and turns what an adjustment left in the
 * database into plain strings. SetUp prepares the house, its payment kinds and the object under
 * test; a test then adds units with einheit, proposals with vorschlag and amounts with zahlung,
 * calls anpassen and compares through the reading methods. The helpers work on the main
 * connection, so a test sees rows it has not committed yet. For a given unit einheit comes first,
 * because vorschlag looks up the person's name and zahlung updates the person's row.
 */
#include "hausgeld_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/tvars.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

void HausgeldTest::SetUp()
{
    WiplTest::SetUp();
    haus(2);
    // Runs before the two kinds below are added; they carry classes 11 and 12, so the filter on
    // class 15 would miss them in any case and they keep the SOLL of 1 that zahlungsart writes.
    exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 2 WHERE ONR = %1 AND KKLASSE = 15").arg(onr));
    zahlungsart("Betriebskosten", 11, 60010);
    zahlungsart("Heizkosten", 12, 60020);
    // From here on the rollback in TearDown drops just what a test itself left uncommitted; the
    // house and its payment kinds are already permanent.
    mainConn().commitRetaining();
    // The callback answers 0 whatever its arguments are, so no result of a test depends on them.
    kern = std::make_unique<geldanpassung::GeldAnpassung>(mainConn(), *DM_2, [](int, int, const QDate&) { return 0; });
}

void HausgeldTest::TearDown()
{
    // The object was built on mainConn() and *DM_2, so it goes before the transaction is rolled
    // back and the base class tears down its part.
    kern.reset();
    mainConn().rollback();
    WiplTest::TearDown();
}

void HausgeldTest::einheit(int enr, const char* eigentuemer, const char* bewohner, bool bank)
{
    // The second number fills both places of %2, so unit 3 is also named 'Whg. 3'.
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (%1, %2, %3, %4, 'Whg. %2')")
             .arg(onr)
             .arg(enr)
             .arg(bewKnr(enr))
             .arg(eigKnr(enr)));
    // House 7, unit 3 gives 703. The number stays unique across houses as long as unit numbers are
    // below 100.
    const int eignr = onr * 100 + enr;
    // The last placeholder stands for three columns at once: either three quoted values or three
    // NULLs.
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, EBANK, EBLZ, EKONTO) VALUES (%1, '%2', 'Eva', %3)")
             .arg(eignr)
             .arg(QString::fromUtf8(eigentuemer))
             .arg(bank ? QStringLiteral("'Sparkasse', '86055592', '4711'") : QStringLiteral("NULL, NULL, NULL")));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1 WHERE ONR = %2 AND KNR = %3").arg(eignr).arg(onr).arg(eigKnr(enr)));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = '%1', BVNAME = 'Max' WHERE ONR = %2 AND KNR = %3")
             .arg(QString::fromUtf8(bewohner))
             .arg(onr)
             .arg(bewKnr(enr)));
}

void HausgeldTest::zahlungsart(const char* bez, int klasse, int knr)
{
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (%1, '%2', %3, 1, 1, 2, %4)")
             .arg(onr)
             .arg(QString::fromUtf8(bez))
             .arg(klasse)
             .arg(knr));
}

void HausgeldTest::vorschlag(int knr, int art, const char* betrag, const char* status)
{
    // Takes the unit out of the person's number: 200300 % 100000 is 300, and 300 / 100 is 3.
    // Residents work the same way, 100300 also gives 3.
    const int enr = (knr % 100000) / 100;
    // The name is fetched by a query of its own before the insert runs. Numbers above 199999 are
    // owners, whose name sits in the linked address entry; residents carry theirs in their own
    // row.
    exec(QStringLiteral("INSERT INTO NKANPASS (ONR, KNR, ART, BETRAG, ABRVON, ABRBIS, STATUS, NAME, WOHNUNG) VALUES "
                        "(%1, %2, %3, %4, '2025-01-01', '2025-12-31', '%5', '%6', 'Whg. %7')")
             .arg(onr)
             .arg(knr)
             .arg(art)
             .arg(QString::fromLatin1(betrag), QString::fromLatin1(status),
                  text(QStringLiteral("SELECT %1 FROM %2 WHERE ONR = %3 AND KNR = %4")
                           .arg(knr > 199999 ? QStringLiteral("(SELECT ENAME FROM EIGADR A WHERE A.EIGNR = E.EIGNR)")
                                             : QStringLiteral("BNAME"),
                                knr > 199999 ? QStringLiteral("EIGENTUEMER E") : QStringLiteral("BEWOHNER"))
                           .arg(onr)
                           .arg(knr)))
             .arg(enr));
}

void HausgeldTest::zahlung(int knr, int spalte, const char* betrag, QDate datum)
{
    // The column number is part of the field names, so 2 writes Z2 and ZDATUM2. A person who does
    // not exist leaves the update without effect and without an error.
    exec(QStringLiteral("UPDATE %1 SET Z%2 = %3, ZDATUM%2 = '%4' WHERE ONR = %5 AND KNR = %6")
             .arg(knr > 199999 ? QStringLiteral("EIGENTUEMER") : QStringLiteral("BEWOHNER"))
             .arg(spalte)
             .arg(QString::fromLatin1(betrag), datum.toString(Qt::ISODate))
             .arg(onr)
             .arg(knr));
}

QStringList HausgeldTest::sollstellungen() const
{
    // The limit 99999 keeps persons' accounts, which start at 100000, and drops the house's other
    // accounts. The cast fixes two decimals, so expected strings need no rounding.
    return queryColumn(mainConn(), QStringLiteral("SELECT KSOLL || ' ' || CAST(BETRAG AS NUMERIC(18,2)) || ' ' || TRIM(TEXT) FROM BUCHUNG "
                                                  "WHERE ONRSOLL = %1 AND KSOLL > 99999 ORDER BY BNR")
                                       .arg(onr));
}

QStringList HausgeldTest::ueberweisungen() const
{
    return queryColumn(mainConn(), QStringLiteral("SELECT KNR || ' ' || CAST(BETRAG AS NUMERIC(18,2)) || ' ' || TRIM(VZWECK1) FROM "
                                                  "AUFTRAG WHERE ONR = %1 ORDER BY ANR")
                                       .arg(onr));
}

QString HausgeldTest::zeile(int knr, int art) const
{
    // Joining with NULL would make the whole string NULL, hence the substitutes: a proposal with
    // status N and no SOLLGEST reads "N|".
    return text(QStringLiteral("SELECT COALESCE(STATUS, '-') || '|' || COALESCE(SOLLGEST, '') FROM NKANPASS WHERE ONR = %1 AND "
                               "KNR = %2 AND ART = %3")
                    .arg(onr)
                    .arg(knr)
                    .arg(art));
}

QString HausgeldTest::spalte(int knr, int n) const
{
    // A column nobody has filled reads as two zero amounts and two dashes instead of vanishing as
    // NULL.
    return text(QStringLiteral("SELECT COALESCE(CAST(Z%1 AS NUMERIC(18,2)), 0) || ' ' || COALESCE(CAST(ZA%1 AS NUMERIC(18,2)), 0) "
                               "|| ' ' || COALESCE(CAST(ZDATUM%1 AS VARCHAR(10)), '-') || ' ' || COALESCE(CAST(ZADATUM%1 AS VARCHAR(10)), '-') FROM %2 WHERE ONR = %3 AND KNR = %4")
                    .arg(n)
                    .arg(knr > 199999 ? QStringLiteral("EIGENTUEMER") : QStringLiteral("BEWOHNER"))
                    .arg(onr)
                    .arg(knr));
}

geldanpassung::Vorgaben HausgeldTest::vorgaben(int modus) const
{
    geldanpassung::Vorgaben v;
    v.onr = onr;
    v.modus = modus;
    // Uses the date taken once at program start, so a test that compares with kHeute still agrees
    // when midnight passes in between.
    v.heute = kHeute;
    v.geldSymbol = QStringLiteral("€");
    v.sollText = QStringLiteral("WP 2025");
    return v;
}

geldanpassung::Ergebnis HausgeldTest::anpassen(const geldanpassung::Vorgaben& v, std::vector<geldanpassung::ZeilenSchluessel> markiert)
{
    return kern->Anpassen(v, markiert);
}

} // namespace kovaro::test
