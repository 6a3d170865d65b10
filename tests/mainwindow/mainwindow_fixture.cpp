/*
 * Builds the database content and global state that the main window tests share. The TU2_DM module
 * is created once per test suite and published through the global U2_DM, while SetUp inserts the
 * managers, houses and units for each test and resets the selection. The helpers addHouse and
 * addUnit derive account, invoice and phone numbers from the house and unit numbers, and tests
 * rely on those formulas in their expected values.
 */
#include "mainwindow_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

std::unique_ptr<TU2_DM> MainWindowTest::s_u2;

void MainWindowTest::SetUpTestSuite()
{
    AppTest::SetUpTestSuite();
    // Needs the base set-up to have run, because the module is built on dm().
    s_u2 = std::make_unique<TU2_DM>(dm());
    U2_DM = s_u2.get();
}

void MainWindowTest::TearDownTestSuite()
{
    // Undoes the set-up in reverse: the pointer is cleared before its object goes, and the base is
    // torn down last.
    U2_DM = nullptr;
    s_u2.reset();
    AppTest::TearDownTestSuite();
}

void MainWindowTest::exec(const QString& sql)
{
    execSql(mainConn(), sql);
}

int64_t MainWindowTest::num(const QString& sql)
{
    return queryInt(mainConn(), sql, -999);
}

void MainWindowTest::addHouse(int onr, const QString& name, const QString& street, int art, int verw)
{
    // The house number feeds several columns. For house 7, BELNR is 47, RECHNR 107, RECHNRSTR
    // 'R-7' and USTID 'DE7'.
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, VERWNR, BELNR, RECHNR, RECHNRSTR, USTID, "
                        "HMNAME, HMTEL) VALUES (%1, '%2', '%3', '12345 Musterstadt', %4, %5, 40 + %1, 100 + %1, 'R-%1', "
                        "'DE%1', 'Hausmeister %1', '0301234')")
             .arg(onr)
             .arg(name, street)
             .arg(art)
             .arg(verw));
}

void MainWindowTest::addUnit(int onr, int enr, const QString& ebez, const QString& bewohner, const QString& eigentuemer)
{
    // The account depends on the unit alone: unit 1 has 100100 in house 1 and in house 2. Updates
    // by KNR therefore need ONR too.
    const int bknr = 100000 + 100 * enr;
    const int eknr = 200000 + 100 * enr;
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) VALUES (%1, %2, '%3', %4, %5)")
             .arg(onr)
             .arg(enr)
             .arg(ebez)
             .arg(bknr)
             .arg(eknr));
    // This is an UPDATE, so the BEWOHNER row must exist once the unit is inserted. With no
    // matching row, the name would be lost without an error.
    if (!bewohner.isEmpty())
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = '%1', BTEL = '030 %2' WHERE ONR = %3 AND KNR = %4")
                 .arg(bewohner)
                 .arg(onr * 100 + enr)
                 .arg(onr)
                 .arg(bknr));
    if (!eigentuemer.isEmpty()) {
        // Combines house and unit into an owner number, so unit 3 of house 7 gets 703. Unit
        // numbers must stay below 100 to keep it unique.
        const int eignr = onr * 100 + enr;
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, ETEL1) VALUES (%1, '%2', '040 %1')").arg(eignr).arg(eigentuemer));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1 WHERE ONR = %2 AND KNR = %3").arg(eignr).arg(onr).arg(eknr));
    }
}

void MainWindowTest::SetUp()
{
    AppTest::SetUp();
    // The module outlives the single test, so its lists are closed before new data goes in.
    U2_DM->CloseLists();
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, VERWORT, LOGINNAME) VALUES (1, 'Verwalter Eins', 'Berlin', 'eins')"));
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, VERWORT, LOGINNAME) VALUES (2, 'Verwalter Zwei', 'Hamburg', 'zwei')"));
    addHouse(1, QStringLiteral("Sonnenhof"), QStringLiteral("Lindenstraße 1"), 0);
    addUnit(1, 1, QStringLiteral("EG links"), QStringLiteral("Mustermann"), QString());
    addUnit(1, 2, QStringLiteral("EG rechts"), QStringLiteral("Schmidt"), QString());
    addHouse(2, QStringLiteral("Parkblick"), QStringLiteral("Am Park 2"), 1);
    addUnit(2, 1, QStringLiteral("Whg 1"), QString(), QStringLiteral("Zimmermann"));
    addUnit(2, 2, QStringLiteral("Whg 2"), QString(), QStringLiteral("Adler"));
    // Stays without units, for cases where no unit can be found.
    addHouse(4, QStringLiteral("Leerbau"), QStringLiteral("Baustelle 4"), 0);
    addHouse(7, QStringLiteral("Mühlenweg"), QStringLiteral("Mühlenweg 7"), 2);
    // Unit 5 goes in before unit 3, so insertion order differs from number order.
    addUnit(7, 5, QStringLiteral("OG"), QStringLiteral("Klein"), QString());
    addUnit(7, 3, QStringLiteral("DG"), QStringLiteral("Becker"), QStringLiteral("Huber"));
    addHouse(9, QStringLiteral("Fremdhaus"), QStringLiteral("Weit weg 9"), 0, 2);
    addUnit(9, 1, QStringLiteral("Einzige"), QStringLiteral("Fremd"), QString());

    Vars->AktVerwalter = 1;
    Vars->AlleObjekteZeigen = false;
    Vars->Auswahl().Aendern({.objekt = 1, .einheit = 0});
    // Counts houses 1, 2, 4 and 7. House 9 belongs to manager 2 and is left out while
    // AlleObjekteZeigen is false.
    Vars->AnzObjekte = 4;
    Vars->GeldSymbol = QStringLiteral("€");
    KlassikStil = false;
}

} // namespace kovaro::test
