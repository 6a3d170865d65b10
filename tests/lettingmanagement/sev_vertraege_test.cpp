// The letting window's data and the contract record: the house list, the contract list with its
// filters and owner search, deleting a contract, the settings and presets, and creating, checking
// and saving contracts with the sub-accounts of a house's first contract.
#include "lettingmanagement/sev_verwaltung.h"
#include "lettingmanagement/sev_vertrag.h"
#include "lettingmanagement/sev_vertragsdaten.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// The tests run on real tables, and each test that creates houses uses house numbers of its own: 7
// to 10, 11 and 12, 13, then 20 to 25. A new test should pick unused numbers, as haus inserts
// houses and units without overwriting existing ones.
class SevVertraegeTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
    }
    void TearDown() override
    {
        // The module was built on dm(), so it has to go before the base class takes the
        // application down.
        u1.reset();
        AppTest::TearDown();
    }
    static void sql(const QString& s) { execSql(mainConn(), s); }
    static QStringList spalte(const QString& s) { return queryColumn(mainConn(), s); }
    static int64_t zahl(const QString& s) { return queryInt(mainConn(), s, -999); }

    /// House `onr` of kind `art` for manager `verw`, with units 1 and 2 whose owners are address `onr`.
    static void haus(int onr, int art, int verw = 71)
    {
        // Written as an upsert because several houses may share a manager; the house itself is a
        // plain insert.
        sql(QStringLiteral("update or insert into VERWALTER (NR, VERWNAME, LOGINNAME) values (%1, 'Verwalter %1', 'v%1') matching (NR)")
                .arg(verw));
        sql(QStringLiteral("insert into OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, VERWNR) values (%1, 'Haus %1', 'Weg %1', "
                           "'12345 Ort', %2, %3)")
                .arg(onr)
                .arg(art)
                .arg(verw));
        sql(QStringLiteral("update or insert into EIGADR (EIGNR, ENAME, EVNAME) values (%1, 'Eigner%1', 'Eva') matching (EIGNR)").arg(onr));
        for (int e = 1; e <= 2; ++e) {
            sql(QStringLiteral("insert into WOHNUNG (ONR, ENR, EBEZ) values (%1, %2, 'Whg %2')").arg(onr).arg(e));
            // An update and not an insert: the EIGENTUEMER rows for 200100 and 200200 must already
            // exist once the units are stored. If they did not, the update would change nothing
            // without an error, and the tests that look for an owner would fail.
            sql(QStringLiteral("update EIGENTUEMER set EIGNR=%1 where ONR=%1 and KNR=%2").arg(onr).arg(200000 + 100 * e));
        }
    }
    /// A stored contract of unit `enr` ending on `bis` (SQL date literal or NULL).
    static void vertrag(int onr, int enr, const QString& bis = QStringLiteral("'5000-12-31'"))
    {
        // Unit 1 gives contract 300100 and owner account 200100, unit 2 gives 300200 and 200200.
        // The end date is inserted as it stands, so callers pass it with its SQL quotes or as
        // NULL.
        sql(QStringLiteral("insert into SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, BELEGNR) values "
                           "(%1, %2, %3, %1, '1753-01-01', %4, 0)")
                .arg(onr)
                .arg(300000 + 100 * enr)
                .arg(200000 + 100 * enr)
                .arg(bis));
    }
    static QStringList liste(sev::VertragsFilter f, int von, int bis, const QString& suche = QString())
    {
        QueryDataset ds(mainConn());
        // The order counts: the data set is prepared first, then the owner search is added to its
        // query, and only then is it opened. An empty search leaves the list unrestricted.
        sev::richteVertragslisteEin(ds, mainConn());
        sev::setzeEigentuemerSuche(ds, mainConn(), suche);
        // Uses the real current date, so tests on expiry must work out their dates from today and
        // not write fixed ones.
        sev::oeffneVertragsliste(ds, f, von, bis, QDate::currentDate());
        QStringList zeilen;
        for (int r = 0; r < ds.rowCount(); ++r) {
            ds.setCurrentRow(r);
            // displayText gives the account as the user sees it, 300100 as "S.001.00", while the
            // house number is read as a plain value. The result is for example "S.001.00@11".
            zeilen << ds.displayText(ds.fieldIndex(QStringLiteral("SEVKNR"))) + u'@' + QString::number(db::toInt(ds.fieldValue(QStringLiteral("ONR"))));
        }
        return zeilen;
    }

    std::unique_ptr<TU1_DM> u1;
};

TEST_F(SevVertraegeTest, HouseListLeavesOutAssociationsAndBindsTheManager)
{
    // The second argument is the kind of house: 0 a rental house, 1 an association, 2 a mixed
    // house. Only kind 1 is left out of the list, so house 9 must still appear.
    haus(7, 0, 71);
    haus(8, 1, 72);  // an association of another manager
    haus(9, 2, 72);
    haus(10, 1, 73); // manager 73 has associations only
    EXPECT_EQ(sev::sevHaeuser(mainConn(), false, 71), QStringList{"007 Haus 7, Weg 7"});
    EXPECT_EQ(sev::sevHaeuser(mainConn(), false, 72), QStringList{"009 Haus 9, Weg 9"});
    EXPECT_TRUE(sev::sevHaeuser(mainConn(), false, 73).isEmpty());
    // With the flag set, the manager's number no longer restricts the list: manager 73 sees the
    // houses of 71 and 72. Associations stay out even then.
    EXPECT_EQ(sev::sevHaeuser(mainConn(), true, 73), (QStringList{"007 Haus 7, Weg 7", "009 Haus 9, Weg 9"}));

    // The number is read from the digits at the start, so "007" gives 7. An empty entry or one
    // without digits gives 0, which callers can take as "no house".
    const struct
    {
        const char* eintrag;
        int nr;
    } nummern[] = {{"007 Haus 7, Weg 7", 7}, {"120 X", 120}, {"", 0}, {"ab", 0}};
    for (const auto& n : nummern)
        EXPECT_EQ(sev::hausNrAusEintrag(QString::fromUtf8(n.eintrag)), n.nr) << n.eintrag;
    // The reverse direction: the number is padded to three digits, so that hausNrAusEintrag can
    // read it back.
    EXPECT_EQ(sev::hausEintrag(7, QStringLiteral("Haus"), QStringLiteral("Weg")), QStringLiteral("007 Haus, Weg"));
}

TEST_F(SevVertraegeTest, ContractListFiltersAndOwnerSearch)
{
    haus(11, 0);
    haus(12, 2);
    // House 12 gets an owner name that differs from house 11, so a search by name can tell the two
    // houses apart.
    sql(QStringLiteral("update EIGADR set ENAME='Müller', EVNAME='Anna' where EIGNR=12"));
    // In a Qt date format two single quotes stand for one literal quote, so the result already
    // carries the quotes that vertrag needs for an SQL date.
    const QString gestern = QDate::currentDate().addDays(-1).toString(QStringLiteral("''yyyy-MM-dd''"));
    const QString heute = QDate::currentDate().toString(QStringLiteral("''yyyy-MM-dd''"));
    vertrag(11, 1, QStringLiteral("NULL"));  // no end: current
    vertrag(11, 2, gestern);                 // ended yesterday: expired
    vertrag(12, 1, heute);                   // ends today: still current
    vertrag(12, 2);                          // open end

    // A contract without an end date counts as current, and so does one that ends today; it
    // expires only on the day after.
    EXPECT_EQ(liste(sev::AktuelleVertraege, 11, 11), QStringList{"S.001.00@11"});
    EXPECT_EQ(liste(sev::AbgelaufeneVertraege, 11, 11), QStringList{"S.002.00@11"});
    // The full list is the union of the two filters, so no contract falls between current and
    // expired.
    EXPECT_EQ(liste(sev::AlleVertraege, 11, 11), (QStringList{"S.001.00@11", "S.002.00@11"}));
    EXPECT_EQ(liste(sev::AktuelleVertraege, 1, 999), (QStringList{"S.001.00@11", "S.001.00@12", "S.002.00@12"}));
    EXPECT_TRUE(liste(sev::AbgelaufeneVertraege, 12, 12).isEmpty());

    // The owner column: account, name, first name, unit; the search finds any part of it, any case.
    const struct
    {
        const char* suche;
        QStringList treffer;
    } suchen[] = {{"müller", {"S.001.00@12", "S.002.00@12"}},
                  {"ANNA", {"S.001.00@12", "S.002.00@12"}},
                  {"whg 2", {"S.002.00@11", "S.002.00@12"}},
                  {"E.001", {"S.001.00@11", "S.001.00@12"}},
                  {"niemand", {}}};
    // Each search runs over houses 1 to 999. "E.001" matches unit 1 in both houses through the
    // account, "whg 2" matches unit 2 through its name, and a search without a match gives an
    // empty list.
    for (const auto& s : suchen)
        EXPECT_EQ(liste(sev::AlleVertraege, 1, 999, QString::fromUtf8(s.suche)), s.treffer) << s.suche;
    // The column is put together from the owner account (200100 becomes "E.001.00"), the address
    // and the unit, which is why the search can match any of them.
    EXPECT_EQ(sev::eigentuemerSpalte(mainConn(), 12, 200100, 12, 300100), QStringLiteral("E.001.00 Müller Anna, Whg 1"));
}

TEST_F(SevVertraegeTest, DeletingAContractTakesItsPostingsOnBothSidesAndTheLastMarkers)
{
    haus(13, 0);
    // Creates the sub-accounts of the house, among them 50 and 60, which the postings below name
    // as debit or credit.
    sev::legeUnterkontenAn(mainConn(), 13);
    // Two contracts are needed to show that deleting the first leaves the second one's data alone
    // and that the house-wide row in SEVSOLLGEST goes only with the last.
    vertrag(13, 1);
    vertrag(13, 2);
    // Ties the owner account to the first contract, so the test can check that the deletion unties
    // it.
    sql(QStringLiteral("update KONTEN set SEVKNR=300100 where ONR=13 and KNR=200100"));
    sql(QStringLiteral("insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (13, 1200, 'Bank', 20)"));
    sql(QStringLiteral("insert into SEVSOLLGEST (ONR, JAHR, SMONAT) values (13, 2011, '111000000000')"));
    // Posts 10 between two accounts of house 13. The account pair decides what the deletion does
    // with a posting, the contract number decides whether it is looked at.
    const auto buchung = [](int bnr, int soll, int haben, int sevKnr) {
        sql(QStringLiteral("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, SEVKNR) values "
                           "(%1, 13, 13, %2, %3, '2011-03-01', '2011-03-01', 10, %4)")
                    .arg(bnr)
                    .arg(soll)
                    .arg(haben)
                    .arg(sevKnr));
    };
    buchung(7001, 50, 1200, 300100);     // an expense of the contract
    buchung(7002, 1200, 60, 300100);     // an income: a bank debited, 60 credited
    buchung(7003, 200100, 60100, 300100); // house money of the owner: stays without the contract
    buchung(7004, 1200, 60, 300200);     // the other contract's
    sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, BETRAG, STATUS) values (gen_id(SEVMIETEN_BNR_GEN, 1), 13, 60, "
                       "300100, 100, 10)"));
    // Fixes the starting state, so that the rollback further down can undo nothing but the
    // deletions, had these not committed by themselves.
    mainConn().commitRetaining();

    // No row carries a collector number (LBNR) yet, so the deletion is allowed. The check is a
    // separate call that comes before loescheVertrag.
    EXPECT_FALSE(sev::hatSammler(mainConn(), 13, 300100));
    sev::loescheVertrag(mainConn(), 13, 300100, 200100);
    // 7001 has account 50 on the debit side and 7002 has 60 on the credit side, so both go. 7003
    // touches neither kind of account and stays with its contract number cleared, and 7004 belongs
    // to the other contract.
    EXPECT_EQ(spalte(QStringLiteral("select BNR || ':' || coalesce(cast(SEVKNR as varchar(8)), '-') from BUCHUNG where ONRSOLL=13 order by BNR")),
              (QStringList{"7003:-", "7004:300200"}));
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where ONR=13 and SEVKNR=300100")), 0);
    // Null is turned into 0 here, so the expected 0 means that the link from the owner account to
    // the contract has been cleared.
    EXPECT_EQ(zahl(QStringLiteral("select coalesce(SEVKNR, 0) from KONTEN where ONR=13 and KNR=200100")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVSOLLGEST where ONR=13")), 1); // a contract is left
    sev::loescheVertrag(mainConn(), 13, 300200, 200200);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVSOLLGEST where ONR=13")), 0);
    mainConn().rollbackRetaining(); // committed: nothing comes back
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVERTRAG where ONR=13")), 0);

    // A collector on a posting or on a ledger row refuses the deletion.
    vertrag(13, 1);
    EXPECT_FALSE(sev::hatSammler(mainConn(), 13, 300100));
    sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, BETRAG, STATUS, LBNR) values (gen_id(SEVMIETEN_BNR_GEN, 1), 13, "
                       "50, 300100, 10, 2, 77)"));
    EXPECT_TRUE(sev::hatSammler(mainConn(), 13, 300100));
    // Removes the ledger row with the collector, so that the last check can only succeed through
    // the posting.
    sql(QStringLiteral("delete from SEVMIETEN where ONR=13"));
    buchung(7005, 50, 1200, 300100);
    sql(QStringLiteral("update BUCHUNG set LBNR=78 where BNR=7005"));
    EXPECT_TRUE(sev::hatSammler(mainConn(), 13, 300100));
}

// Needs no database: the functions work on plain values and on an ini file in a temporary folder,
// hence TEST without the fixture.
TEST(SevVorgaben, PostingDateTextKeyAndSettings)
{
    // Day 0 means the first of the month. A day the month does not have falls back to its last
    // day, so 31 in February 2011 gives the 28th.
    const struct
    {
        int sollTag;
        QDate heute, erwartet;
    } tage[] = {{0, {2011, 3, 15}, {2011, 3, 1}},
                {5, {2011, 3, 15}, {2011, 3, 5}},
                {31, {2011, 2, 10}, {2011, 2, 28}}};
    for (const auto& t : tage)
        EXPECT_EQ(sev::sollDatumVorgabe(t.sollTag, t.heute), t.erwartet) << t.sollTag;
    EXPECT_EQ(sev::dtausTextschluessel(0), QStringLiteral("04000"));
    EXPECT_EQ(sev::dtausTextschluessel(1), QStringLiteral("05000"));

    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
    // The ini file does not exist yet, so this reading yields the built-in defaults.
    const sev::SevEinstellungen vorgabe = sev::SevEinstellungen::lesen(ini);
    EXPECT_EQ(vorgabe.ueberschussMinBetrag, 5.0);
    EXPECT_TRUE(vorgabe.abrEig);
    // Starts from the defaults and changes five fields; the minimum amount and abrEig clearly
    // differ from their defaults, so a value that was not written would show on reading back.
    sev::SevEinstellungen e = vorgabe;
    e.uebLastDta = 1;
    e.ueberschussMinBetrag = 7.5;
    e.abrEig = false;
    e.vertraegeZeit = 2;
    e.lastschOrt = QStringLiteral("Köln");
    e.schreiben(ini);
    // Read through a new IniFile on the same path, so the values come from what was stored and not
    // from the object that wrote them.
    const sev::SevEinstellungen zurueck = sev::SevEinstellungen::lesen(IniFile(ini.fileName()));
    EXPECT_EQ(zurueck.uebLastDta, 1);
    EXPECT_EQ(zurueck.ueberschussMinBetrag, 7.5);
    EXPECT_FALSE(zurueck.abrEig);
    EXPECT_EQ(zurueck.vertraegeZeit, 2);
    EXPECT_EQ(zurueck.lastschOrt, QStringLiteral("Köln"));
    // Checks the section and key by name. Reading back through lesen alone would not notice if
    // both sides were renamed together, yet settings already stored under the old key would then
    // be lost.
    EXPECT_EQ(IniFile(ini.fileName()).ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHORT"), QString()),
              QStringLiteral("Köln"));
}

// --- The contract record ---------------------------------------------------------------------------------

TEST_F(SevVertraegeTest, NewContractTakesTheStandardRowAndTheHousePresets)
{
    // House 20 is mixed and house 21 a rental house. Apart from number and kind they are set up
    // alike, so differences in the presets come from the kind.
    haus(20, 2);
    haus(21, 0);
    sql(QStringLiteral("insert into BANKEN (NR, ART, KURZBEZ) values (2001, 0, 'SEV')"));
    sql(QStringLiteral("insert into BANKEN (NR, ART, KURZBEZ) values (2002, 0, 'WEG')"));
    // The first bank of the house becomes the letting bank of a new contract, the second the bank
    // for the house money.
    sql(QStringLiteral("update OBJEKTE set LEVBANKNR=2001, LEVBANKNR2=2002 where ONR in (20, 21)"));

    // A mixed house: house money from the association, its bank, the letting bank, the manager.
    sev::VertragsSatz gemischt = sev::neuerVertrag(mainConn(), 20);
    EXPECT_EQ(gemischt.zahl(QStringLiteral("HGWEG")), sev::HgSollsaldoWeg);
    EXPECT_EQ(gemischt.zahl(QStringLiteral("HGBANKNR")), 2002);
    EXPECT_EQ(gemischt.zahl(QStringLiteral("SEVBANKNR")), 2001);
    EXPECT_EQ(gemischt.zahl(QStringLiteral("VERWNR")), 71);
    EXPECT_EQ(gemischt.zahl(QStringLiteral("MIETEQM")), 15); // the shipped standard row
    EXPECT_EQ(gemischt.betrag(QStringLiteral("VERWPROZDERMETE")), 4.25);
    // Start and end are filled with the open dates and not left null, so a fresh contract counts
    // as unlimited.
    EXPECT_EQ(gemischt.datum(QStringLiteral("DATUMVON")), sev::offenerBeginn());
    EXPECT_EQ(gemischt.datum(QStringLiteral("DATUMBIS")), sev::offenesEnde());
    // A rental house: the fixed amount, no association bank.
    const sev::VertragsSatz miete = sev::neuerVertrag(mainConn(), 21);
    EXPECT_EQ(miete.zahl(QStringLiteral("HGWEG")), sev::HgFestbetragExtern);
    // House 21 has a second bank too, so the null shows that the kind of house decides and not
    // whether a bank is entered.
    EXPECT_TRUE(miete.istNull(QStringLiteral("HGBANKNR")));
    // Without a house only the standard values and the dates; without the standard row only the dates.
    EXPECT_TRUE(sev::neuerVertrag(mainConn(), -1).istNull(QStringLiteral("ONR")));
    sql(QStringLiteral("delete from SEVERTRAG_STD"));
    const sev::VertragsSatz ohneStandard = sev::neuerVertrag(mainConn(), -1);
    EXPECT_TRUE(ohneStandard.istNull(QStringLiteral("MIETEQM")));
    EXPECT_EQ(ohneStandard.datum(QStringLiteral("DATUMBIS")), sev::offenesEnde());
    // With the standard row deleted, saving as standard reports false: it changes the existing row
    // and does not create one.
    EXPECT_FALSE(sev::speichereAlsStandard(mainConn(), gemischt));
}

TEST_F(SevVertraegeTest, UnitChoiceRefusesFormerPersons)
{
    haus(22, 0);
    // The same record is used throughout, so the later choices also show that a refused unit
    // leaves nothing behind and that a new choice replaces the one before.
    sev::VertragsSatz v = sev::neuerVertrag(mainConn(), 22);
    // A former owner or resident (a sub-number) is refused and changes nothing.
    for (int knr : {200101, 100199}) {
        // The last two digits give it away: 200101 and 100199 do not end in 00, so they stand for
        // former persons. The function returns the message to show, and an empty text means the
        // choice was accepted.
        EXPECT_EQ(sev::waehleEinheit(mainConn(), v, knr),
                  QStringLiteral("Es dürfen keine ausgezogenen Bewohner/Eigentümer ausgewählt werden. Bitte ändern Sie Ihre Auswahl!"));
        EXPECT_TRUE(v.istNull(QStringLiteral("SEVKNR")));
    }
    // A resident account of a rental house: the owner is chosen later.
    EXPECT_TRUE(sev::waehleEinheit(mainConn(), v, 100200).isEmpty());
    // Resident account 100200 leads to contract 300200 and owner account 200200 of the same unit.
    // EIGNR stays null, which pruefeVertrag reports until an owner is chosen.
    EXPECT_EQ(v.sevKnr(), 300200);
    EXPECT_EQ(v.eigKnr(), 200200);
    EXPECT_TRUE(v.istNull(QStringLiteral("EIGNR")));
    // An owner account brings its owner address.
    EXPECT_TRUE(sev::waehleEinheit(mainConn(), v, 200100).isEmpty());
    EXPECT_EQ(v.sevKnr(), 300100);
    // The address comes from the EIGENTUEMER row that haus filled with the house number.
    EXPECT_EQ(v.eigNr(), 22);
}

TEST_F(SevVertraegeTest, ChecksInTheirOrder)
{
    // Starts with an empty record and fills in just the field the last message asked for, so each
    // step uncovers the next check. Reordering the checks in pruefeVertrag breaks this test.
    sev::VertragsSatz v;
    // Joins the message and the number of the tree node to open, for example "Bitte ein Objekt
    // auswählen!@0"; an empty text means that nothing is wrong. The two flags say whether the
    // payment boxes for rent and for management are visible.
    const auto meldung = [&v](bool miet = false, bool verw = false) {
        const auto f = sev::pruefeVertrag(v, miet, verw);
        return f ? f->meldung + u'@' + QString::number(int(f->knoten)) : QString();
    };
    EXPECT_EQ(meldung(), QStringLiteral("Bitte ein Objekt auswählen!@0"));
    v.setze(QStringLiteral("ONR"), int64_t(1));
    EXPECT_EQ(meldung(), QStringLiteral("Bitte eine Wohnung auswählen!@0"));
    v.setze(QStringLiteral("SEVKNR"), int64_t(300100));
    EXPECT_EQ(meldung(), QStringLiteral("Bitte einen Eigentümer auswählen!@0"));
    v.setze(QStringLiteral("EIGNR"), int64_t(1));
    // Value 2 makes the fixed amount compulsory; below, guarantee kind 1 does the same for the
    // rent per square metre.
    v.setze(QStringLiteral("MIETBERECHNUNG"), int64_t(2));
    EXPECT_EQ(meldung(), QStringLiteral("Bitte einen Festbetrag eingeben.@1"));
    v.setze(QStringLiteral("MIETFESTBETRAG"), 500.0);
    v.setze(QStringLiteral("MIETGARANTIEART"), int64_t(1));
    EXPECT_EQ(meldung(), QStringLiteral("Bitte die Garantiemiete pro m² eingeben.@1"));
    v.setze(QStringLiteral("MIETEQM"), 8.0);
    // The message for the rent and the management boxes is the same, so only the node number, 1
    // and then 2, shows which one is meant.
    EXPECT_EQ(meldung(true, true), QStringLiteral("Bitte mindestens eine Zahlungsart anklicken@1"));
    v.setze(QStringLiteral("MIETVZARTEN"), int64_t(5));
    EXPECT_EQ(meldung(true, true), QStringLiteral("Bitte mindestens eine Zahlungsart anklicken@2"));
    v.setze(QStringLiteral("VERWVZARTEN"), int64_t(1));
    EXPECT_EQ(meldung(true, true), QString());
    EXPECT_EQ(meldung(), QString()); // hidden boxes are not checked
}

TEST_F(SevVertraegeTest, SavingANewContractCreatesTheSubAccountsOnceAndRefusesASecond)
{
    haus(23, 0);
    sev::VertragsSatz v = sev::neuerVertrag(mainConn(), 23);
    ASSERT_TRUE(sev::waehleEinheit(mainConn(), v, 100100).isEmpty());
    // Choosing a resident account leaves the owner open, so the test sets it by hand as the user
    // would.
    v.setze(QStringLiteral("EIGNR"), int64_t(23));
    // Clears the preset end date, to show that saving puts the open end in its place: the stored
    // value reads 31.12.5000.
    v.setzeNull(QStringLiteral("DATUMBIS"));
    const sev::SpeicherErgebnis e = sev::speichereVertrag(mainConn(), v, true);
    ASSERT_TRUE(e.ok()) << e.fehlertext.toStdString();
    mainConn().rollbackRetaining(); // committed by the save
    // The first contract of a house creates ten sub-accounts with numbers below 100, marked with
    // SEV=1. The owner account is linked to the contract in the same save.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from KONTEN where ONR=23 and KNR<100 and SEV=1")), 10);
    EXPECT_EQ(zahl(QStringLiteral("select SEVKNR from KONTEN where ONR=23 and KNR=200100")), 300100);
    EXPECT_EQ(spalte(QStringLiteral("select DATUMBIS from SEVERTRAG where ONR=23")), QStringList{"31.12.5000"});

    // The second contract of the unit: the primary key refuses it, nothing more is stored.
    sev::VertragsSatz doppelt = sev::neuerVertrag(mainConn(), 23);
    // Preparing a second contract for the same unit raises no objection; the clash shows only on
    // saving, as the result Doppelt and not as an exception.
    ASSERT_TRUE(sev::waehleEinheit(mainConn(), doppelt, 100100).isEmpty());
    doppelt.setze(QStringLiteral("EIGNR"), int64_t(23));
    EXPECT_EQ(sev::speichereVertrag(mainConn(), doppelt, true).art, sev::SpeicherErgebnis::Doppelt);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVERTRAG where ONR=23")), 1);

    // Another unit of the house adds no sub-accounts; editing writes every column back.
    sev::VertragsSatz zweiter = sev::neuerVertrag(mainConn(), 23);
    ASSERT_TRUE(sev::waehleEinheit(mainConn(), zweiter, 100200).isEmpty());
    zweiter.setze(QStringLiteral("EIGNR"), int64_t(23));
    ASSERT_TRUE(sev::speichereVertrag(mainConn(), zweiter, true).ok());
    // Still ten: the accounts belong to the house, so the second contract finds them in place.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from KONTEN where ONR=23 and KNR<100")), 10);
    zweiter.setze(QStringLiteral("HGBETRAG"), 88.5);
    // With false as the last argument the existing row is updated, so the same key causes no clash
    // this time.
    ASSERT_TRUE(sev::speichereVertrag(mainConn(), zweiter, false).ok());
    EXPECT_EQ(spalte(QStringLiteral("select HGBETRAG from SEVERTRAG where ONR=23 and SEVKNR=300200")), QStringList{"88.50"});
}

TEST_F(SevVertraegeTest, AFailingSubAccountSavesNothing)
{
    haus(24, 0);
    // Occupies account 53 before the first contract is saved, so creating the sub-accounts runs
    // into an existing row.
    sql(QStringLiteral("insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (24, 53, 'Alt', 1)"));
    // The failing save rolls back. The commit keeps the house and the blocking account, so the
    // checks below see only what the save itself left behind.
    mainConn().commitRetaining();
    sev::VertragsSatz v = sev::neuerVertrag(mainConn(), 24);
    ASSERT_TRUE(sev::waehleEinheit(mainConn(), v, 100100).isEmpty());
    v.setze(QStringLiteral("EIGNR"), int64_t(24));
    const sev::SpeicherErgebnis e = sev::speichereVertrag(mainConn(), v, true);
    // The result names the step that failed and carries an error text for the user, so callers can
    // tell this case from a duplicate contract.
    EXPECT_EQ(e.art, sev::SpeicherErgebnis::Unterkonten);
    EXPECT_FALSE(e.fehlertext.isEmpty());
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVERTRAG where ONR=24")), 0);
    // Only the account put there beforehand remains: sub-accounts created before the clash are
    // gone again, as are the contract row and the link on the owner account.
    EXPECT_EQ(spalte(QStringLiteral("select KNR from KONTEN where ONR=24 and KNR<100")), QStringList{"53"});
    EXPECT_EQ(zahl(QStringLiteral("select coalesce(SEVKNR, 0) from KONTEN where ONR=24 and KNR=200100")), 0);
}

TEST_F(SevVertraegeTest, DisplayAndBankLines)
{
    haus(25, 2);
    // The address has bank, account and sort code but sets no account holder, which leads to the
    // fallback checked further down.
    sql(QStringLiteral("update EIGADR set ESTR='Allee 1', EPLZORT='50667 Köln', ETEL1='0221 1', EBANK='Sparkasse', EKONTO='123', "
                       "EBLZ='37050198' where EIGNR=25"));
    sql(QStringLiteral("update VERWALTER set VERWFIRMA='Hausverwaltung GmbH', KONTO='9', BLZ='', KONTOINH='' where NR=71"));
    sql(QStringLiteral("insert into BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) values (2501, 0, 'SEV', "
                       "'Volksbank', '1234', '555', 'WEG Weg 25')"));
    // This local hides the helper haus for the rest of the test. It may hold no house, so it is
    // checked before it is dereferenced.
    const auto haus = sev::ladeHaus(mainConn(), 25);
    ASSERT_TRUE(haus);
    EXPECT_EQ(sev::hausZeile(*haus), QStringLiteral("025 - Haus 25, Weg 25, 12345 Ort"));
    EXPECT_EQ(sev::einheitZeile(mainConn(), 25, 2), QStringLiteral("002 - Whg 2"));
    EXPECT_EQ(sev::eigentuemerZeile(mainConn(), 25), QStringLiteral("Eigner25 Eva, Allee 1, 50667 Köln, Tel.0221 1"));
    EXPECT_EQ(sev::verwalterZeile(mainConn(), 71), QStringLiteral("Verwalter 71 Hausverwaltung GmbH <v71>"));

    // The owner's holder falls back to the name; the manager's missing sort code makes it incomplete.
    const sev::BankZeile eig = sev::eigentuemerBank(mainConn(), 25);
    // The double blank before "BLZ" and the blank before the comma belong to the format, and the
    // comparison is exact.
    EXPECT_EQ(eig.text, QStringLiteral("Sparkasse, Konto: 123,  BLZ: 37050198 , Kontoinhaber: Eigner25 Eva"));
    EXPECT_FALSE(eig.unvollstaendig);
    const sev::BankZeile verw = sev::verwalterBank(mainConn(), 71);
    EXPECT_EQ(verw.text, QStringLiteral("Konto: 9,  BLZ: ???? , Kontoinhaber: Verwalter 71 Hausverwaltung GmbH"));
    EXPECT_TRUE(verw.unvollstaendig);
    const sev::BankZeile bank = sev::bankkontoZeile(mainConn(), db::DbValue(int64_t(2501)));
    // Short name and bank name are joined by "->". The sort code 1234 is enough for a complete
    // line: the check is whether there is one, not how long it is.
    EXPECT_EQ(bank.text, QStringLiteral("SEV->Volksbank, Konto: 555,  BLZ: 1234 , Kontoinhaber: WEG Weg 25"));
    EXPECT_FALSE(bank.unvollstaendig);
    // A null bank number means that none has been chosen; it gives the prompt to choose and counts
    // as incomplete.
    const sev::BankZeile keine = sev::bankkontoZeile(mainConn(), db::DbValue());
    EXPECT_EQ(keine.text, QStringLiteral("Bitte auswählen..."));
    EXPECT_TRUE(keine.unvollstaendig);
}

} // namespace
} // namespace kovaro::test
