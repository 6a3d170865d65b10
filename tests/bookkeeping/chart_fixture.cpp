/*
 * Fills a test database with the master data that chart of accounts tests need and removes it
 * again afterwards. SetUp builds on the BooksTest data, adds allocation keys for objects 1 and 2,
 * prepares account 4000 and stores a few DATEV accounts. It commits before selecting object 1 and
 * loading its keys into the global Vars, so those reads meet stored data.
 */
#include "chart_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"

namespace kovaro::test {

void ChartTest::schluessel(int onr, int mkrnr, int nr, const QString& bez)
{
    // Supplies two columns at once: a key belongs either to a MKRNR, with ONR left NULL, or to the
    // object.
    const QString owner = mkrnr > 0 ? QStringLiteral("NULL, %1").arg(mkrnr) : QStringLiteral("%1, NULL").arg(onr);
    exec(QStringLiteral("INSERT INTO %1 (NR, ONR, MKRNR, BEZ, EINHEIT, ART, WEG, ZAEHLER, ZSUMME) VALUES (%2, %3, '%4', 'E%2', 1, 'N', 'N', 0)")
             .arg(nr < 50 ? QStringLiteral("BUSCHLU") : QStringLiteral("EUSCHLU"))
             .arg(nr)
             .arg(owner, bez));
}

void ChartTest::SetUp()
{
    BooksTest::SetUp();
    schluessel(1, 0, 1, QStringLiteral("Wohnfläche"));
    schluessel(1, 0, 2, QStringLiteral("Personen"));
    for (int nr : {3, 4, 5, 51})
        schluessel(1, 0, nr, QStringLiteral("Frei"));
    schluessel(1, 0, 50, QStringLiteral("MEA"));
    schluessel(2, 0, 1, QStringLiteral("Einheiten"));
    schluessel(2, 0, 3, QStringLiteral("Fläche"));
    for (int nr : {2, 4, 5})
        schluessel(2, 0, nr, QStringLiteral("Frei"));
    exec(QStringLiteral("UPDATE KONTEN SET KKSTNR = 1, KUSCHLNR1 = 1, KUSCHLPROZ1 = 10000, KUSCHLPROZ2 = 0, KBEW = 'J' "
                        "WHERE KNR = 4000"));
    const char* datev[] = {"4200, 'Hausmeister', 'Kostenkonto', 'N'", "8100, 'Mieten', 'Erlöskonto', 'N'",
                           "1000, 'Kasse', 'Aktivkonto', 'J'",       "1200, 'Bank', 'Aktivkonto', 'J'",
                           "1500, 'Forderungen', 'Aktivkonto', 'N'", "10000, 'Mieter', 'Debitoren', 'N'"};
    for (const char* d : datev)
        exec(QStringLiteral("INSERT INTO DATEVS04 (KNR, KONTO, ART, FINANZ, STEXP) VALUES (%1, 'N')").arg(QString::fromUtf8(d)));
    mainConn().commit();
    Vars->Auswahl().Aendern({.objekt = 1});
    Vars->LoadUmlageschluessel(1, false);
}

void ChartTest::TearDown()
{
    // Drops whatever a test left uncommitted, so that the deletes start from the stored state. The
    // object with ONR 0 is kept.
    mainConn().rollback();
    for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG",
                            "DELETE FROM MUSTERKR", "DELETE FROM STAMMKTO", "DELETE FROM BUSCHLU", "DELETE FROM EUSCHLU",
                            "DELETE FROM DATEVS04", "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER",
                            "DELETE FROM LIEFERAN", "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
        exec(QString::fromLatin1(sql));
    mainConn().commit();
    BooksTest::TearDown();
}

} // namespace kovaro::test
