/*
 * Sets up the session state and the table rows that the statement tests work on, and reads results
 * back. SetUp puts the global settings and key slots into a known state; the row helpers then
 * write through the main connection, and jahresAuftrag turns the outcome into an order for a run.
 * The settings go through the global Vars: haus makes its house the current one, and umgebung
 * reads house and mode from there. A house therefore has to be created, and Vars changed, before
 * umgebung or jahresAuftrag is called.
 */
#include "statement_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/haus_kontext.h"
#include "foundation/tvars.h"
#include "statements/abr_empfaenger.h"
#include "statements/ui/abr_umgebung_sitzung.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

void StatementTest::SetUp()
{
    // The base class comes first, because the lines below write to the global Vars object.
    AppTest::SetUp();
    Vars->Land = 1;
    Vars->AbrModus = 1;
    Vars->AbrNachkommastellen = 2;
    Vars->GeldSymbol = QStringLiteral("€");
    keys.fill(AllocationKeySlot{});
}

AbrAuftrag StatementTest::jahresAuftrag(int onr, int modus, int jahr, AbrAuftrag a)
{
    // The mode has to be in Vars before umgebung() reads it. It is also given to the recipient
    // query, so both work with the same mode.
    Vars->AbrModus = modus;
    a.umgebung = umgebung();
    a.vorgaben.abrVon = a.basisVon = d(jahr, 1, 1);
    a.vorgaben.abrBis = a.basisBis = d(jahr, 12, 31);
    EmpfaengerAnfrage e;
    e.onr = onr;
    e.modus = modus;
    e.hausArt = a.umgebung.haus.hausArt();
    e.abrVon = a.vorgaben.abrVon;
    e.abrBis = a.vorgaben.abrBis;
    const EmpfaengerListe l = FillEmpfaenger(mainConn(), e);
    // The order takes its target lines and its side from the same recipient query, so the two fit
    // together.
    a.zielZeilen = l.quelle;
    a.vorgaben.abrSeite = l.abrSeite;
    return a;
}

AbrUmgebung StatementTest::umgebung()
{
    std::optional<HausKontext> haus = HausKontext::laden(mainConn(), Vars->AktObjekt);
    if (!haus && Vars->AktObjekt >= 0) {
        // A test that writes accounts only has no house row: the run gets the context of a bare
        // row of the current number, read and taken back at once.
        db::SavepointScope zurueck(mainConn(), QStringLiteral("KOVARO_TEST_HAUS"));
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (%1)").arg(Vars->AktObjekt));
        haus = HausKontext::laden(mainConn(), Vars->AktObjekt);
    }
    // Without a house, for example when AktObjekt is negative, the settings are built with a
    // default HausKontext.
    return AbrUmgebungAusSitzung(*Vars, haus.value_or(HausKontext{}));
}

void StatementTest::exec(const QString& sql)
{
    execSql(mainConn(), sql);
}

int64_t StatementTest::num(const QString& sql)
{
    // -999 is the fallback, so a query without a result differs from a count of 0.
    return queryInt(mainConn(), sql, -999);
}

double StatementTest::dbl(const QString& sql)
{
    return db::toDouble(queryValue(mainConn(), sql), -999);
}

QString StatementTest::text(const QString& sql)
{
    const QStringList c = queryColumn(mainConn(), sql);
    return c.isEmpty() ? QStringLiteral("<no row>") : c.first();
}

void StatementTest::haus(int onr, int art, int einheiten)
{
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (%1, 'Haus', 'Hauptstraße 1', %2)")
             .arg(onr)
             .arg(art));
    for (int e = 1; e <= einheiten; ++e)
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (%1, %2, 'Wohnung %2')").arg(onr).arg(e));
    mainConn().commitRetaining();
    // The house is made current only after its rows are committed. The last house created is
    // therefore the one umgebung() describes.
    Vars->Auswahl().Aendern({.objekt = onr});
}

void StatementTest::imLauf(int onr, int knr, int mark, const QDate& von, const QDate& bis)
{
    exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = %3, IHRABRVON = '%4', IHRABRBIS = '%5' WHERE ONR = %1 AND KNR = %2")
             .arg(onr)
             .arg(knr)
             .arg(mark)
             .arg(von.toString(Qt::ISODate), bis.toString(Qt::ISODate)));
}

void StatementTest::ehemalig(int onr, int knr, const QString& kbew)
{
    // The unit is in the hundreds of the account number: 200401 % 100000 = 401, and 401 / 100 = 4.
    const int enr = (knr % 100000) / 100;
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KBEW) VALUES (%1, %2, %3, 60, 'Alt', '%4')")
             .arg(onr)
             .arg(knr)
             .arg(enr)
             .arg(kbew));
}

void StatementTest::schluessel(int n, int art, int mask)
{
    // The slot's index and its Nr are the same number. Slots that are not set here keep the
    // default from SetUp.
    AllocationKeySlot& s = keys[size_t(n)];
    s.Nr = n;
    s.Art = art;
    s.ZSumme = mask;
    s.InUse = true;
    s.Bez = QStringLiteral("Schlüssel %1").arg(n);
    s.Einheit = QStringLiteral("qm");
}

void StatementTest::personen(int onr, int knr, int ptnr, const QDate& ab, double anz)
{
    exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, PTNR, AB, ANZ) VALUES (%1, %2, %3, '%4', %5)")
             .arg(onr)
             .arg(knr)
             .arg(ptnr)
             .arg(ab.toString(Qt::ISODate))
             .arg(anz));
}

} // namespace kovaro::test
