// The resident and owner lists over two houses: a rental house with a current, a vacant, a newly let
// and two former tenancies (graduated rents, occupant counts, shares, meters), and a mixed house
// whose owner holds two units, with a vacancy account, a former owner and one resident.
#include "reports_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/today_dates.h"
#include "reports/page_renderer.h"
#include "reports/personenlisten.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/sql_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;
using kovaro::test::queryInt;
using kovaro::test::queryValue;

// Fixture for two houses whose rows are created once and then committed, so later tests find them
// in place. Tests that need an allocation key load the keys of their house into Vars first, then
// prepare a list, which fills a dataset of u1 and, for some lists, the report header.
class PersonenlistenTest : public ReportsTest
{
protected:
    // C++ does not call the overridden set-up by itself, and createTwoHouses needs the connection,
    // so the base call comes first. The current manager is set for each test, also when the houses
    // exist already.
    void SetUp() override
    {
        ReportsTest::SetUp();
        createTwoHouses();
        Vars->AktVerwalter = 1;
    }

    /// The residents' payment kinds the lists are given (none of class 11 or 12 unless a test sets one).
    VZArten_Typ bewArten{};

    // Account numbers follow one pattern: 100000 for residents or 200000 for owners, plus 100
    // times the unit, plus a running number. So 100201 is running number 1 of unit 2, used here
    // for a former tenancy, while 00 marks the account that the lists treat as current.
    static void createTwoHouses()
    {
        db::Connection& c = mainConn();
        // House 7 serves as the mark that the data is there. Without this return each further test
        // would run the plain inserts again over existing rows.
        if (queryInt(c, QStringLiteral("select count(*) from OBJEKTE where ONR = 7")) > 0)
            return;
        // The order matters: houses before units, units before persons. As a unit brings empty
        // rows with it, persons, shares and meters use "update or insert ... matching" to fill
        // those rows. Account 100100 has two rent steps on 2024-03-01, 500 in slot 2 and 505 in
        // slot 4, so that the rule for equal dates can be tested.
        const char* sql[] = {
            "insert into VERWALTER (NR, VERWNAME) values (1, 'Petra Hausmann')",
            "insert into VERWALTER (NR, VERWNAME) values (2, 'Karl Zweit')",
            "insert into OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, VERWNR, BKVON, BKBIS, HKVON, HKBIS) values "
            "(7, 'Rosenhof', 'Rosenweg 1', '04109 Leipzig', 0, 1, '2010-01-01', '2010-12-31', '2010-01-01', '2010-12-31')",
            "insert into OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, VERWNR, BKVON, BKBIS, HMNAME, HMTEL) values "
            "(8, 'Ahornweg', 'Ahornweg 8', '04109 Leipzig', 2, 2, '2015-01-01', '2015-12-31', 'Herr Hauswart', '0341 8888')",
            // Units first: each brings its accounts and empty resident and owner rows.
            "insert into WOHNUNG (ONR, ENR, EBEZ) values (7, 1, 'EG links')",
            "insert into WOHNUNG (ONR, ENR, EBEZ) values (7, 2, 'EG rechts')",
            "insert into WOHNUNG (ONR, ENR, EBEZ) values (7, 3, '1. OG')",
            "insert into WOHNUNG (ONR, ENR, EBEZ, EKNR) values (8, 1, 'Whg. 1', 200100)",
            "insert into WOHNUNG (ONR, ENR, EBEZ, EKNR) values (8, 2, 'Whg. 2', 200200)",
            "insert into WOHNUNG (ONR, ENR, EBEZ, EKNR) values (8, 3, 'Whg. 3', 200300)",
            // House 7: residents.
            "update or insert into BEWOHNER (ONR, KNR, ENR, BVNAME, BNAME, BSTR, BPLZORT, BTEL, BBANK, BKONTO, BMAHNSPERRE, BMWSTAUSW, "
            "VBEGINN, STAFFEL, Z1, Z2, Z3, MIETE1, MIETDATUM1, MIETE2, MIETDATUM2, MIETE3, MIETDATUM3, MIETE4, MIETDATUM4) "
            "values (7, 100100, 1, 'Anna', 'Müller', 'Rosenweg 1', '04109 Leipzig', '0341 1111', 'Sparkasse', 'DE12 3456', "
            "'N', 'N', '2010-04-01', 'J', 480, 100, 50, 480, '2023-03-01', 500, '2024-03-01', 550, '2024-09-01', 505, "
            "'2024-03-01') matching (ONR, KNR)",
            "update or insert into BEWOHNER (ONR, KNR, ENR, BVNAME, BNAME, VBEGINN, VENDE, BMWSTAUSW) values "
            "(7, 100101, 1, 'Otto', 'Alt', '2005-01-01', '2010-03-31', 'N') matching (ONR, KNR)",
            "update or insert into BEWOHNER (ONR, KNR, ENR, BNAME, BEWSTATUS, VBEGINN, BMWSTAUSW) values "
            "(7, 100200, 2, 'Leerstand Whg. 2', 1, '2010-01-01', 'N') matching (ONR, KNR)",
            "update or insert into BEWOHNER (ONR, KNR, ENR, BVNAME, BNAME, VBEGINN, VENDE, BMWSTAUSW) values "
            "(7, 100201, 2, 'Frieda', 'Früh', '1999-01-01', '2009-12-31', 'N') matching (ONR, KNR)",
            "update or insert into BEWOHNER (ONR, KNR, ENR, BVNAME, BNAME, VBEGINN, VENDE, GEKDATUM, BMAHNSPERRE, BMWSTAUSW, STAFFEL, "
            "Z1, MIETE1, MIETDATUM1) values (7, 100300, 3, 'Carl', 'Neu', '2024-05-15', '2024-12-31', '2024-06-30', 'J', "
            "'N', 'J', 700, 700, '2024-06-01') matching (ONR, KNR)",
            "insert into PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) values (1, 7, 100100, 2, '2010-01-01', 1)",
            "insert into PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) values (2, 7, 100100, 3, '2010-07-01', 1)",
            "insert into PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) values (3, 7, 100201, 1, '1999-01-01', 1)",
            "insert into PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) values (4, 7, 100201, 2, '2000-03-01', 1)",
            "update or insert into ANTEILE (ONR, KNR, S1, S3, S6) values (7, 100100, 75.5, 80, 1) matching (ONR, KNR)",
            "update or insert into ANTEILE (ONR, KNR, S1, S6) values (7, 100200, 60, 1) matching (ONR, KNR)",
            "update or insert into ANTEILE (ONR, KNR, S1, S6) values (7, 100201, 60, 1) matching (ONR, KNR)",
            "update or insert into ANTEILE (ONR, KNR, S1, S6) values (7, 100300, 50, 1) matching (ONR, KNR)",
            "update or insert into WZAEHLER (ONR, KNR, ZANF1, ZENDE1, ZUMRECH1, ZANF2, ZENDE2, ZUMRECH2) values "
            "(7, 100100, 10, 30, 1, 5, 7, 2) matching (ONR, KNR)",
            "update or insert into WZAEHLER (ONR, KNR, ZANF1, ZENDE1, ZUMRECH1) values (7, 100300, 0, 12, 1) matching (ONR, KNR)",
            "insert into BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) values (701, 1, 7, 'Wohnfläche', 'm²', 3, 0)",
            "insert into BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) values (702, 2, 7, 'Personen', 'Pers.', 2, 0)",
            "insert into BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) values (703, 3, 7, 'Garten', 'm²', 2, 0)",
            "insert into BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) values (704, 4, 7, 'Wasser', 'm³', 4, 3)",
            "insert into BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) values (705, 5, 7, 'Aufzug', 'kWh', 4, 0)",
            "insert into BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) values (706, 6, 7, 'Wohnung', 'Whg.', 1, 0)",
            // House 8: owners and one resident.
            "insert into EIGADR (EIGNR, EVNAME, ENAME, ESTR, EPLZORT, ETEL1, EBANK, EKONTO) values "
            "(501, 'Eva', 'Eigner', 'Lindenplatz 2', '04109 Leipzig', '0341 5011', 'Volksbank', 'DE98 7654')",
            "insert into EIGADR (EIGNR, EVNAME, ENAME) values (502, '', 'Leerstand Whg. 3')",
            "insert into EIGADR (EIGNR, EVNAME, ENAME) values (503, 'Fritz', 'Vorbesitzer')",
            "update or insert into EIGENTUEMER (ONR, KNR, ENR, EIGNR, EZBEGINN, Z1, EMAHNSPERRE) values (8, 200100, 1, 501, '2015-01-01', 200, 'N') matching (ONR, KNR)",
            "update or insert into EIGENTUEMER (ONR, KNR, ENR, EIGNR, EZBEGINN, Z1, EMAHNSPERRE) values (8, 200101, 1, 503, '2000-01-01', 180, 'N') matching (ONR, KNR)",
            "update EIGENTUEMER set EZENDE = '2014-12-31' where ONR = 8 and KNR = 200101",
            "update or insert into EIGENTUEMER (ONR, KNR, ENR, EIGNR, EZBEGINN, Z1) values (8, 200200, 2, 501, '2015-01-01', 150) matching (ONR, KNR)",
            "update or insert into EIGENTUEMER (ONR, KNR, ENR, EIGNR, EZBEGINN, Z1) values (8, 200300, 3, 502, '2015-01-01', 0) matching (ONR, KNR)",
            "update or insert into BEWOHNER (ONR, KNR, ENR, BVNAME, BNAME, VBEGINN, Z1, Z2, BMWSTAUSW) values "
            "(8, 100100, 1, 'Hans', 'Mieter', '2020-01-01', 400, 90, 'N') matching (ONR, KNR)",
            "update or insert into ANTEILE (ONR, KNR, S51, S52) values (8, 200100, 100, 1) matching (ONR, KNR)",
            "update or insert into ANTEILE (ONR, KNR, S51, S52) values (8, 200101, 100, 1) matching (ONR, KNR)",
            "update or insert into ANTEILE (ONR, KNR, S51, S52) values (8, 200200, 50, 1) matching (ONR, KNR)",
            "update or insert into ANTEILE (ONR, KNR, S51, S52) values (8, 200300, 30, 1) matching (ONR, KNR)",
            "insert into EUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) values (851, 51, 8, 'MEA', 'MEA', 3, 0)",
            "insert into EUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) values (852, 52, 8, 'Einheiten', 'Whg.', 2, 0)",
        };
        // The literals hold umlauts and units such as m², so they must be converted as UTF-8.
        for (const char* s : sql)
            c.executeImmediate(QString::fromUtf8(s));
        // The dunning levels drive the selections tested below: 2 is found by Mahnstufe2 and 4 by
        // MahnstufeRA.
        struct Konto
        {
            int onr;
            int knr;
            const char* bez;
            int mahnstufe;
        } konten[] = {{7, 100100, "Anna Müller", 2}, {7, 100101, "Otto Alt", 0}, {7, 100200, "Leerstand Whg. 2", 0},
                      {7, 100201, "Frieda Früh", 1}, {7, 100300, "Carl Neu", 2},   {8, 100100, "Hans Mieter", 0},
                      {8, 200100, "Eva Eigner", 0},  {8, 200101, "Fritz Vorbesitzer", 0}, {8, 200200, "Eva Eigner", 4},
                      {8, 200300, "Leerstand Whg. 3", 0}};
        for (const Konto& k : konten) {
            // The units may already have brought accounts under these numbers, so the statement
            // updates them instead of adding a second row. KNRSTR is derived from the number,
            // which keeps text and number of an account in step.
            db::Query q(c, QStringLiteral("update or insert into KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KMAHNSTUFE) "
                                          "values (:ONR, :KNR, :KNRSTR, :KBEZ, 60, :M) matching (ONR, KNR)"));
            q.bind("ONR", k.onr).bind("KNR", k.knr).bind("KNRSTR", TVars::KontoNrToText(k.knr));
            q.bind("KBEZ", QString::fromUtf8(k.bez)).bind("M", k.mahnstufe).exec();
        }
        // The commit is what lets a later test roll back its own changes without losing the
        // houses, and what makes the check for house 7 hold for the tests that follow.
        c.commitRetaining();
    }

    /// The KNRs of entry texts.
    static QList<int> konten(const QStringList& eintraege)
    {
        QList<int> k;
        for (const QString& e : eintraege) {
            int onr = 0, knr = 0;
            EXPECT_TRUE(ParseBEEintrag(e, onr, knr)) << e.toStdString();
            k << onr * 1000000 + knr;
        }
        return k;
    }

    /// The rows of a dataset as "col1|col2|..." texts.
    static QStringList zeilen(MemoryDataset& ds, const QStringList& spalten)
    {
        QStringList out;
        for (int i = 0; i < ds.rowCount(); ++i) {
            ds.setCurrentRow(i);
            QStringList z;
            for (const QString& s : spalten) {
                const db::DbValue v = ds.fieldValue(s);
                // Dates get a fixed format of their own, so the expected texts do not depend on
                // how toString writes a date. Other values are trimmed, which removes padding.
                if (const auto* d = std::get_if<QDate>(&v))
                    z << d->toString(QStringLiteral("dd.MM.yyyy"));
                else
                    z << db::toString(v).trimmed();
            }
            out << z.join(u'|');
        }
        return out;
    }
};

TEST_F(PersonenlistenTest, SelectionsSortAccountsIntoThePrintListOrLeaveThemOut)
{
    // Builds the same packed numbers as konten(), so the expected lists can name house and account
    // separately.
    const auto h7 = [](int knr) { return 7000000 + knr; };
    const auto h8 = [](int knr) { return 8000000 + knr; };
    // Some selections split the accounts between the two lists, others drop the rest entirely:
    // Mahnstufe2 keeps three accounts as not printed, while Aktuelle leaves both former tenancies
    // out. Account 100300 counts as current although its tenancy has an end date. Sorting by name
    // follows the account caption with the first name in front, which is why 100100 and 100300 of
    // house 7 come before house 8's 100100.
    struct Fall
    {
        const char* name;
        BEListenOptionen o;
        QList<int> drucken;
        QList<int> nichtDrucken;
    } faelle[] = {
        {"Alle", {.bewohner = true, .haus = 7, .sortierung = 1},
         {h7(100100), h7(100101), h7(100200), h7(100201), h7(100300)}, {}},
        {"Aktuelle leaves a former resident's account out of both lists",
         {.bewohner = true, .haus = 7, .sortierung = 1, .auswahl = BEAuswahl::Aktuelle},
         {h7(100100), h7(100200), h7(100300)}, {}},
        {"Frühere", {.bewohner = true, .haus = 7, .sortierung = 1, .auswahl = BEAuswahl::Fruehere},
         {h7(100101), h7(100201)}, {}},
        {"Nur Leerstand of residents keeps only vacancy accounts",
         {.bewohner = true, .haus = 7, .sortierung = 1, .auswahl = BEAuswahl::NurLeerstand}, {h7(100200)}, {}},
        {"Nur Leerstand of owners keeps every row",
         {.bewohner = false, .liste = BEListe::Bankverbindungen, .haus = 8, .sortierung = 1, .auswahl = BEAuswahl::NurLeerstand},
         {h8(200300)}, {h8(200100), h8(200101), h8(200200)}},
        {"Mahnstufe 2", {.bewohner = true, .haus = 7, .sortierung = 1, .auswahl = BEAuswahl::Mahnstufe2},
         {h7(100100), h7(100300)}, {h7(100101), h7(100200), h7(100201)}},
        {"Mahnstufe RA", {.bewohner = false, .haus = 8, .sortierung = 1, .auswahl = BEAuswahl::MahnstufeRA},
         {h8(200200)}, {h8(200100), h8(200101), h8(200300)}},
        {"Mahnsperre", {.bewohner = true, .haus = 7, .sortierung = 1, .auswahl = BEAuswahl::Mahnsperre},
         {h7(100300)}, {h7(100100), h7(100101), h7(100200), h7(100201)}},
        {"Wohnhaft im Zeitraum counts an empty end as open",
         {.bewohner = true, .liste = BEListe::Belegung, .haus = 7, .sortierung = 1,
          .auswahl = BEAuswahl::WohnhaftImZeitraum, .zeitraumVon = QDate(2011, 1, 1), .zeitraumBis = QDate(2011, 12, 31)},
         {h7(100100), h7(100200)}, {h7(100101), h7(100201), h7(100300)}},
        {"agreed payments show one list with every entry",
         {.bewohner = true, .liste = BEListe::Vorauszahlungen, .haus = 7, .sortierung = 1, .auswahl = BEAuswahl::Fruehere},
         {h7(100101), h7(100201)}, {}},
        {"all houses of the manager, by house and name",
         {.bewohner = true, .alleObjekte = true, .sortierung = 1, .auswahl = BEAuswahl::Aktuelle, .alleObjekteZeigen = false,
          .verwalter = 2},
         {h8(100100), h8(100200), h8(100300)}, {}},
        {"all houses by name",
         {.bewohner = true, .alleObjekte = true, .sortierung = 0, .auswahl = BEAuswahl::Aktuelle},
         {h7(100100), h7(100300), h8(100100), h7(100200), h8(100200), h8(100300)}, {}},
    };
    for (const Fall& f : faelle) {
        // Fresh flags and no calculator for each case, so the dunning levels stored by the fixture
        // decide and no case depends on the one before.
        MahnFlags flags;
        const BEListenInhalt l = FillBEListe(mainConn(), f.o, flags, {});
        EXPECT_EQ(konten(l.drucken), f.drucken) << f.name;
        EXPECT_EQ(konten(l.nichtDrucken), f.nichtDrucken) << f.name;
    }
}

// MahnFlags remembers which levels were already computed. The first fill calls the calculator for
// level 2, the second finds the flag set and skips it, and a cleared set of flags makes the same
// selection compute again.
TEST_F(PersonenlistenTest, ADunningLevelIsRecomputedOncePerSetUp)
{
    QList<int> berechnet;
    // Records the requested levels in order, so the test sees both how often and with which level
    // the list code called back.
    const MahnlisteRechner rechner = [&](int stufe) { berechnet << stufe; };
    MahnFlags flags;
    BEListenOptionen o{.bewohner = true, .haus = 7, .auswahl = BEAuswahl::Mahnstufe2};
    (void)FillBEListe(mainConn(), o, flags, rechner);
    (void)FillBEListe(mainConn(), o, flags, rechner);
    o.auswahl = BEAuswahl::MahnstufeRA;
    (void)FillBEListe(mainConn(), o, flags, rechner);
    // Still one entry after three fills: the second was stopped by its flag, and MahnstufeRA does
    // not call the calculator at all.
    EXPECT_EQ(berechnet, QList<int>{2});
    o.liste = BEListe::AdressListe; // only the bank-details list recomputes
    o.auswahl = BEAuswahl::Mahnstufe1;
    (void)FillBEListe(mainConn(), o, flags, rechner);
    EXPECT_EQ(berechnet, QList<int>{2});
    // Level 2 was flagged by the first fill, so without clearing, the fill below would not call
    // the calculator again.
    flags.clear();
    o.liste = BEListe::Bankverbindungen;
    o.auswahl = BEAuswahl::Mahnstufe2;
    (void)FillBEListe(mainConn(), o, flags, rechner);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(berechnet, (QList<int>{2, 2}));

    // Without the payments subsystem's procedure nothing is recomputed and nothing fails.
    EXPECT_NO_THROW(BerechneMahnliste(dm(), 1, true, 0, 14));
}

TEST_F(PersonenlistenTest, EntryTextsParseBackIntoTheSelectedSet)
{
    // The house number is padded to three digits, giving "H005". The parser relies on this layout,
    // so a change to the text has to be made on both sides.
    const QString e = BEEintragText(5, QStringLiteral("E.004.00"), QStringLiteral("Eva Eigner"));
    EXPECT_EQ(e, QStringLiteral("H005 E.004.00 Eva Eigner"));
    EXPECT_TRUE(BEEintragText(7, QStringLiteral("B.001.00"), QStringLiteral("X")).startsWith(QStringLiteral("H007 B.001.00 ")));
    // Each valid entry becomes house, underscore and account number: B.012.03 gives 100000 + 12 *
    // 100 + 3 = 101203, so house 7 yields "7_101203". Entries with letters among the digits, or
    // too short to hold both numbers, are left out without stopping the rest.
    EXPECT_EQ(BuildDruckAuswahl({e, QStringLiteral("H007 B.012.03 Anna"), QStringLiteral("Hxy7 B.001.00 kaputt"),
                                 QStringLiteral("H007 B.0x1.00 kaputt"), QStringLiteral("kurz")}),
              (QStringList{QStringLiteral("5_200400"), QStringLiteral("7_101203")}));
}

TEST_F(PersonenlistenTest, GraduatedRentIncreasesOfAPeriod)
{
    const QStringList spalten{"ONR", "KNR", "BEWSTR", "SDATUM", "SDATUMALT", "STAFFMIET", "STAFFMIETALT", "DIFFSTAFFMIET"};
    // Each row names the house, the period and the steps expected in it. For 100100 in the first
    // half of 2024 the step is 505 and the one before is 480, so the difference is 25 and the 500
    // of the same day does not appear. For 100300 no earlier step exists: the old date is empty,
    // the old rent 0.00 and the difference the full 700. House -1 searches all houses.
    struct Fall
    {
        int onr;
        QDate von, bis;
        QStringList erwartet;
    } faelle[] = {
        // On equal dates the later step wins, for the new and the previous step alike.
        {7, QDate(2024, 1, 1), QDate(2024, 6, 30),
         {"7|100100|Anna Müller|01.03.2024|01.03.2023|505.00|480.00|25.00", "7|100300|Carl Neu|01.06.2024||700.00|0.00|700.00"}},
        {7, QDate(2024, 7, 1), QDate(2024, 12, 31), {"7|100100|Anna Müller|01.09.2024|01.03.2024|550.00|505.00|45.00"}},
        {7, QDate(2023, 1, 1), QDate(2023, 2, 28), {}},
        {7, QDate(2025, 1, 1), QDate(2025, 12, 31), {}},
        {-1, QDate(2024, 1, 1), QDate(2024, 6, 30),
         {"7|100100|Anna Müller|01.03.2024|01.03.2023|505.00|480.00|25.00", "7|100300|Carl Neu|01.06.2024||700.00|0.00|700.00"}},
    };
    for (const Fall& f : faelle) {
        // Each call refills the same dataset, so the rows of one case must not survive into the
        // next; the two periods without a step check this with empty lists.
        OpenStaffMietListe(*u1, f.onr, f.von, f.bis);
        EXPECT_EQ(zeilen(u1->StaffMietIBQuery, spalten), f.erwartet) << f.von.toString().toStdString();
    }
    // The row conversion left the cursor at the end. The first row is account 100100, and
    // displayText shows the number in its B.001.00 form, while fieldValue would give the raw
    // number.
    u1->StaffMietIBQuery.first();
    EXPECT_EQ(u1->StaffMietIBQuery.displayText(u1->StaffMietIBQuery.fieldIndex(QStringLiteral("KNR"))), QStringLiteral("B.001.00"));
}

TEST_F(PersonenlistenTest, MovesInAndOutByKindAndTheMainWindowsReminders)
{
    const QStringList spalten{"ONR", "KNR", "BESTR", "EINDATUM", "AUSDATUM", "ENR"};
    const QDate von(2010, 1, 1), bis(2010, 12, 31);
    const QString anna = QStringLiteral("7|100100|Anna Müller|01.04.2010||1");
    const QString otto = QStringLiteral("7|100101|Otto Alt|01.01.2005|31.03.2010|1");
    // Kind 0 lists moves in and out, 1 just the moves in, 2 just the moves out. In 2010 one
    // tenancy of unit 1 ends on 31 March and the next begins on 1 April. The vacancy account
    // 100200 also begins in 2010 but is not a move.
    for (const auto& [art, erwartet] : std::vector<std::pair<int, QStringList>>{{0, {anna, otto}}, {1, {anna}}, {2, {otto}}}) {
        OpenEinAuszugListe(*u1, 7, von, bis, true, art);
        EXPECT_EQ(zeilen(u1->BEAusEinzugQuery, spalten), erwartet) << art;
    }
    EXPECT_EQ(EinAuszugUeberschriften(true), (std::array<QString, 2>{"Einzug am", "Auszug am"}));

    // House -1 covers all houses. Unlike on the residents' side, the owners' vacancy account
    // 200300 is listed with its start. The former owner appears through the sale on 31.12.2014,
    // one day before the next purchase.
    OpenEinAuszugListe(*u1, -1, QDate(2014, 12, 1), QDate(2015, 1, 31), false, 0);
    EXPECT_EQ(zeilen(u1->BEAusEinzugQuery, spalten),
              (QStringList{"8|200100|Eva Eigner|01.01.2015||1", "8|200101|Fritz Vorbesitzer|01.01.2000|31.12.2014|1",
                           "8|200200|Eva Eigner|01.01.2015||2", "8|200300|Leerstand Whg. 3|01.01.2015||3"}));
    EXPECT_EQ(EinAuszugUeberschriften(false), (std::array<QString, 2>{"Kauf am", "Verkauf am"}));

    // The cancelled flats go into the same query object as the moves, so opening one list replaces
    // the other. The rows have to be read before the next call.
    OpenGekuendigteWohnungen(*u1, 7, QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(zeilen(u1->BEAusEinzugQuery, {"KNR", "BESTR", "GEKDATUM"}), QStringList{"100300|Carl Neu|30.06.2024"});

    // IART NULL counts both events.
    EXPECT_EQ(ZaehleWohnungswechsel(mainConn(), von, bis, true), 2);
    // Counts the four owner events that the list above shows for the same period. The counting
    // functions take no house and so look at all of them.
    EXPECT_EQ(ZaehleWohnungswechsel(mainConn(), QDate(2014, 12, 1), QDate(2015, 1, 31), false), 4);
    // The two increases are the ones listed earlier for the first half of 2024, accounts 100100
    // and 100300. The count has to agree with the list, as both look for a step inside the period.
    EXPECT_EQ(ZaehleStaffelmieterhoehungen(mainConn(), QDate(2024, 1, 1), QDate(2024, 6, 30)), 2);
}

TEST_F(PersonenlistenTest, SignatureListSharesSumAnOwnersUnits)
{
    // The keys of one house are held in Vars, so they must be loaded before the list for that
    // house is prepared, and loaded again below when the test changes to house 7.
    Vars->LoadUmlageschluessel(8, false);
    BerichtKopf kopf;
    PrepareUnterschriftenliste(*u1, 8, false, 51, true, QStringLiteral("01.02.2025"), kopf);
    // The owners' list has one row per person. Owner 501 holds units 1 and 2, so key 51 adds 100 +
    // 50 to 150. The former owner has a share of 100 as well, but must not add to it.
    EXPECT_EQ(zeilen(u1->UnterschIBQuery, {"EIGNR", "NAME", "ANZ_WHG", "Anteil"}),
              (QStringList{"501|Eigner|2|150.0000", "502|Leerstand Whg. 3|1|30.0000"}));
    // The units behind each row stay in a second dataset with EIGNR as the link, which lets the
    // report print the single shares below an owner's total.
    EXPECT_EQ(zeilen(u1->ListenIBQuery, {"ENR", "EBEZ", "ANTEILE", "EIGNR"}),
              (QStringList{"1|Whg. 1|100.0000|501", "2|Whg. 2|50.0000|501", "3|Whg. 3|30.0000|502"}));
    EXPECT_EQ(kopf.erg[0], QStringLiteral("MEA"));
    EXPECT_EQ(kopf.zeitraum, QStringLiteral("01.02.2025"));

    Vars->LoadUmlageschluessel(7, false);
    PrepareUnterschriftenliste(*u1, 7, true, 1, false, QString(), kopf);
    EXPECT_EQ(zeilen(u1->UnterschIBQuery, {"KNR", "NAME", "Anteil"}),
              (QStringList{"100100|Müller|75.5000", "100300|Neu|50.0000"})) << "no vacancy account signs";
    // Key 0 stands for no shares: the Anteil column stays empty and the header gets a single blank
    // in place of the text for a key.
    PrepareUnterschriftenliste(*u1, 7, true, 0, true, QString(), kopf);
    EXPECT_EQ(zeilen(u1->UnterschIBQuery, {"KNR", "Anteil"}), (QStringList{"100100|", "100300|"}));
    EXPECT_EQ(kopf.erg[0], QStringLiteral(" "));
}

// Checks the rows of persons times days and that building them leaves PERSONEN untouched. The list
// number comes from a database generator, the one thing that moves on.
TEST_F(PersonenlistenTest, PersonDaysRowsLeaveNothingButTheGeneratorValue)
{
    const QStringList spalten{"KNR", "ENR", "NAME", "VON", "BIS", "PERS", "TAGE"};
    MemoryDataset& pt = u1->PTIBDataSet;
    // The row count before the runs, compared again after them, to show that the lists leave no
    // rows behind in PERSONEN.
    const int64_t personen = queryInt(mainConn(), QStringLiteral("select count(*) from PERSONEN"));
    // Both ends of a period count. From 1 April to 30 June that is 30 + 31 + 30 = 91 days, and
    // from 1 July to 31 December 184. The tenancy start cuts the first count, which is stored from
    // 1 January. Key 2 reads the counts in PERSONEN, key 3 the share column S3, which gives one
    // row of 91 + 184 = 275 days.
    struct Fall
    {
        const char* name;
        QDate von, bis;
        int key;
        QStringList erwartet;
    } faelle[] = {
        {"counts 2 and 3 within 2010, tenancy from April; the tenancy ended in 2009 gives nothing", QDate(2010, 1, 1),
         QDate(2010, 12, 31), 2,
         {"100100|1|Anna Müller|01.04.2010|30.06.2010|2|91", "100100|1|Anna Müller|01.07.2010|31.12.2010|3|184"}},
        {"a successor on 01.03.2000 ends the row on 29.02.2000", QDate(2000, 1, 1), QDate(2000, 12, 31), 2,
         {"100201|2|Frieda Früh|01.01.2000|29.02.2000|1|60", "100201|2|Frieda Früh|01.03.2000|31.12.2000|2|306"}},
        {"a share key of kind 2 counts the share over the clipped occupancy", QDate(2010, 1, 1), QDate(2010, 12, 31), 3,
         {"100100|1|Anna Müller|01.04.2010|31.12.2010|80|275", "100101|1|Otto Alt|01.01.2010|31.03.2010|0|90",
          "100200|2|Leerstand Whg. 2|01.01.2010|31.12.2010|0|365"}},
    };
    for (const Fall& f : faelle) {
        // Calling gen_id with a step of 0 reads the generator without advancing it. The build must
        // then draw exactly one value, so its list number is this one plus 1.
        const int64_t vorher = queryInt(mainConn(), QStringLiteral("select gen_id(KOVA_GEN, 0) from rdb$database"));
        const int lstNr = BuildPxTListe(dm(), pt, 7, true, f.von, f.bis, f.key);
        EXPECT_EQ(lstNr, vorher + 1) << f.name;
        EXPECT_EQ(zeilen(pt, spalten), f.erwartet) << f.name;
        // A failed row comparison does not stop the test, so this guard keeps first() and the
        // field reads away from an empty dataset.
        if (pt.rowCount() > 0) {
            pt.first();
            EXPECT_EQ(db::toInt(pt.fieldValue(QStringLiteral("LSTNR"))), lstNr);
            EXPECT_EQ(db::toInt(pt.fieldValue(QStringLiteral("ONR"))), 7);
        }
    }
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("select count(*) from PERSONEN")), personen);

    // Owners' side: key 52 of kind 2 is a share; the former owner sold before 2015.
    Vars->LoadUmlageschluessel(8, false);
    // The periods come from the dates stored with the house, here its year 2015. The text and the
    // dates belong together by index, and the 0 passed to PreparePxTListe picks the first.
    const PxTZeitraeume z = PxTZeitraeumeLesen(mainConn(), 8, false);
    EXPECT_EQ(z.texte, QStringList{"Hausgeldabrechnung 01.01.2015 bis 31.12.2015"});
    // House 8 has two owner keys, but 51 is of kind 3, and the choice for this list takes just
    // those of kind 2.
    EXPECT_EQ(PxTSchluesselEintraege(false), QStringList{"52 - Einheiten"});
    BerichtKopf kopf;
    // An assertion that stops the test, because the checks below would otherwise read rows and
    // captions left from an earlier list.
    ASSERT_TRUE(PreparePxTListe(dm(), pt, 8, false, z, 0, QStringLiteral("52 - Einheiten"), kopf));
    // Column S52 holds 1 for each unit and 2015 has 365 days. Account 200101 has a share too but
    // was sold on 31.12.2014, so it gets no row.
    EXPECT_EQ(zeilen(pt, {"KNR", "PERS", "TAGE"}), (QStringList{"200100|1|365", "200200|1|365", "200300|1|365"}));
    EXPECT_EQ(kopf.erg[0], QStringLiteral("Schlüssel 52 - Einheiten"));
    EXPECT_EQ(kopf.zeitraum, z.texte[0]);

    // No key of kind 2: the shared message, and nothing is built.
    messages->clear();
    // The rows of the previous list must go first, otherwise the count of 0 at the end would not
    // show that the refused call built nothing.
    pt.clearRows();
    EXPECT_FALSE(PreparePxTListe(dm(), pt, 8, false, z, 0, QString(), kopf));
    EXPECT_TRUE(messages->saw(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
    EXPECT_EQ(pt.rowCount(), 0);
}

TEST_F(PersonenlistenTest, PersonDaysListKeepsAnotherWindowsUncommittedWork)
{
    // Another window's unsaved change on the shared transaction, including a new occupant count.
    db::Connection& c = mainConn();
    // This change and the next are left uncommitted on the connection that the list also uses.
    // Building the list must neither commit nor roll back, since both would reach into work that
    // belongs to someone else.
    execSql(c, QStringLiteral("update VERWALTER set VERWNAME = 'Ungespeichert' where NR = 2"));
    execSql(c, QStringLiteral("insert into PERSONEN (LFNR, ONR, KNR, PTNR, AB, ANZ) values (99, 7, 100100, 1, '2010-10-01', 4)"));
    MemoryDataset& pt = u1->PTIBDataSet;
    BuildPxTListe(dm(), pt, 7, true, QDate(2010, 1, 1), QDate(2010, 12, 31), 2);
    // The new count of 4 from 1 October must already show, which means the list reads within the
    // same transaction. It also cuts the count of 3 short, as the last row now begins on
    // 01.10.2010.
    EXPECT_EQ(zeilen(pt, {"KNR", "VON", "BIS", "PERS"}).last(), QStringLiteral("100100|01.10.2010|31.12.2010|4"));
    // A rollback inside the list code would bring back the old name here and drop the inserted
    // PERSONEN row checked next.
    EXPECT_EQ(db::toString(queryValue(c, QStringLiteral("select VERWNAME from VERWALTER where NR = 2"))), QStringLiteral("Ungespeichert"));
    EXPECT_EQ(queryInt(c, QStringLiteral("select count(*) from PERSONEN where ONR = 7 and AB = '2010-10-01'")), 1);
    // Takes back both changes, because the other tests share this data and expect occupant counts
    // of 2 and 3 for account 100100.
    c.rollback();
}

TEST_F(PersonenlistenTest, PeriodClippingCountsBothEnds)
{
    // The end date is left invalid, which stands for a tenancy still running. The function changes
    // both dates in place: the start moves up to 01.01.2010 and the open end becomes 31.12.2010.
    QDate b(2009, 5, 1), e;
    ASSERT_TRUE(ClipBelegungZeitraum(b, e, QDate(2010, 1, 1), QDate(2010, 12, 31)));
    EXPECT_EQ(b, QDate(2010, 1, 1));
    EXPECT_EQ(e, QDate(2010, 12, 31));
    // This occupancy ends one day before the period begins, the closest case without a common day,
    // so the result is false.
    QDate b2(2005, 1, 1), e2(2009, 12, 31);
    EXPECT_FALSE(ClipBelegungZeitraum(b2, e2, QDate(2010, 1, 1), QDate(2010, 12, 31)));

    // A count that starts on the occupancy's last day keeps that day.
    QDate von(2010, 12, 31), bis(2055, 1, 1);
    ASSERT_TRUE(ClipPersonenZeitraum(von, bis, QDate(2010, 1, 1), QDate(2010, 12, 31)));
    EXPECT_EQ(von, QDate(2010, 12, 31));
    EXPECT_EQ(bis, QDate(2010, 12, 31));
    // Starting one day after the last day leaves nothing to count, the counterpart to the single
    // day kept above.
    QDate von2(2011, 1, 1), bis2(2011, 5, 1);
    EXPECT_FALSE(ClipPersonenZeitraum(von2, bis2, QDate(2010, 1, 1), QDate(2010, 12, 31)));
}

TEST_F(PersonenlistenTest, EuroPerSquareMetreWithAndWithoutAllAdvances)
{
    Vars->LoadUmlageschluessel(7, false);
    // The number is padded to two places, so one-digit keys begin with a blank. The combo text is
    // the sole carrier of the key number, and the next two checks read it back: 1 from this text,
    // 0 from one without a number.
    EXPECT_EQ(USchlEintraege(USchlListe::EURQM, true).first(), QStringLiteral(" 1 - Wohnfläche (m²) Bew."));
    EXPECT_EQ(SchluesselNrAusEintrag(QStringLiteral(" 1 - Wohnfläche (m²) Bew.")), 1);
    EXPECT_EQ(SchluesselNrAusEintrag(QStringLiteral("Keine Anteile ausweisen")), 0);
    // House 7 has six keys, of which 2 and 3 are of kind 2, leaving four.
    EXPECT_EQ(USchlEintraege(USchlListe::FestAnt, true).size(), 4) << "keys of kind 2 are left out";
    EXPECT_EQ(USchlEintraege(USchlListe::Unterschrift, true).first(), QStringLiteral("Keine Anteile ausweisen"));

    // Without advance kinds of class 11 or 12 "alle Vorauszahlungen" is the rent alone.
    EXPECT_EQ(EURQMMietAusdruck(true, bewArten), QStringLiteral("bewohner.z1"));
    BerichtKopf kopf;
    PrepareEURQMListe(*u1, dm(), 7, bewArten, 1, true, false, QStringLiteral("Haus 007->Rosenhof"), kopf, QDate(2024, 10, 1));
    EXPECT_EQ(kopf.haus, QStringLiteral("Haus 007->Rosenhof (Warmmiete)"));
    // The rent stored for 100100 is 480, but the step of 550 from 01.09.2024 applies on the given
    // day of 01.10.2024. The day is passed in, so the result does not depend on when the test
    // runs.
    EXPECT_EQ(zeilen(u1->EURQMQuery, {"KNR", "MIETE", "SANTEIL"}),
              (QStringList{"100100|550.00|75.5000", "100200|0.00|60.0000", "100300|700.00|50.0000"}))
        << "graduated rents brought up to the day";

    // Marks payment kinds 2 and 3 as advances. The rent of account 100100 then becomes 550 + 100 +
    // 50 = 700, with Z2 and Z3 added to Z1.
    bewArten.KKLASSE[2] = 11;
    bewArten.KKLASSE[3] = 12;
    PrepareEURQMListe(*u1, dm(), 7, bewArten, 1, true, true, QStringLiteral("Haus 007->Rosenhof"), kopf, QDate(2024, 10, 1));
    u1->EURQMQuery.first();
    EXPECT_EQ(db::toString(u1->EURQMQuery.fieldValue(QStringLiteral("BNAME"))), QStringLiteral("Leerstand Whg. 2"));
    // With the second flag set the vacancy account comes first, so the row is looked up by number
    // instead of by place. Without the row the field reads below would have no meaning, hence the
    // assertion.
    ASSERT_TRUE(u1->EURQMQuery.locate(QStringLiteral("KNR"), int64_t(100100)));
    EXPECT_EQ(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("MIETE"))), 700.0);
    // The quotient is a floating-point value, so it is compared within a small tolerance and not
    // for equality.
    EXPECT_NEAR(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("Miete_QM"))), 700.0 / 75.5, 1e-9);

    PrepareEURQMListe(*u1, dm(), 7, bewArten, 1, false, false, QStringLiteral("Haus 007->Rosenhof"), kopf, QDate(2024, 10, 1));
    // The header no longer carries the suffix of the run before. The caption is built from the
    // text passed in, not from what kopf.haus already holds.
    EXPECT_EQ(kopf.haus, QStringLiteral("Haus 007->Rosenhof"));
    EXPECT_EQ(kopf.erg[0], QStringLiteral("€ / m² Liste vom 01.10.2024"));
    ASSERT_TRUE(u1->EURQMQuery.locate(QStringLiteral("KNR"), int64_t(100100)));
    // Without the flag for all advances the classes set above are ignored and the rent stands
    // alone.
    EXPECT_EQ(db::toDouble(u1->EURQMQuery.fieldValue(QStringLiteral("MIETE"))), 550.0);
}

TEST_F(PersonenlistenTest, FixedAmountsForShareAndMeterKeys)
{
    Vars->LoadUmlageschluessel(7, false);
    const QStringList spalten{"KNR", "NAME", "WERT", "ART", "IMZEIT"};
    // Kind 1: the current persons only, whatever the box says.
    BerichtKopf kopf;
    // Key 6 is of kind 1. The box is off here, yet former tenancies stay out; with key 1 below,
    // the same setting brings them in.
    PrepareFestAntListe(*u1, dm(), 7, 6, true, false, QStringLiteral(" 6 - Wohnung (Whg.) Bew."), kopf);
    // Account 100300 is the one marked "Nein" in IMZEIT: its tenancy begins in 2024, while the
    // periods stored with house 7 cover 2010.
    EXPECT_EQ(zeilen(u1->FestAntQuery, spalten),
              (QStringList{"100100|Müller|1.0000|1|Ja", "100200|Leerstand Whg. 2|1.0000|1|Ja", "100300|Neu|1.0000|1|Nein"}));
    EXPECT_EQ(kopf.erg[0], QStringLiteral(" 6 - Wohnung (Whg.) Bew."));
    EXPECT_EQ(kopf.zeitraum, QStringLiteral("Zeitraum: Gesamter Zeitraum"));
    // The cursor is back on the first row, account 100100, to check that KNR is displayed in its
    // text form here as well.
    u1->FestAntQuery.first();
    EXPECT_EQ(u1->FestAntQuery.displayText(u1->FestAntQuery.fieldIndex(QStringLiteral("KNR"))), QStringLiteral("B.001.00"));

    PrepareFestAntListe(*u1, dm(), 7, 1, true, false, QString(), kopf);
    EXPECT_EQ(u1->FestAntQuery.rowCount(), 5) << "former persons too";

    // Meters 1 and 2, end minus start times the conversion factor.
    EXPECT_EQ(ZaehlerWertAusdruck(3), QStringLiteral("cast((((ZEnde1*ZUMRECH1)+(ZEnde2*ZUMRECH2))-((ZAnf1*ZUMRECH1)+"
                                                     "(ZAnf2*ZUMRECH2))) AS numeric(18,4)) as Wert"));
    // Key 4 has ZSUMME 3, read as a bit mask (1 + 2) for meters 1 and 2, not as a number of
    // meters. For 100100 that is (30 * 1 + 7 * 2) - (10 * 1 + 5 * 2) = 44 - 20 = 24. The vacancy
    // account has no readings from the fixture and comes out as 0.
    PrepareFestAntListe(*u1, dm(), 7, 4, true, true, QString(), kopf);
    EXPECT_EQ(zeilen(u1->FestAntQuery, {"KNR", "WERT", "EINHEIT"}), (QStringList{"100100|24.0000|m³", "100200|0.0000|m³", "100300|12.0000|m³"}));

    PrepareFestAntListe(*u1, dm(), 7, 5, true, true, QString(), kopf);
    EXPECT_EQ(u1->FestAntQuery.rowCount(), 0) << "a meter key without meters lists nothing";

    Vars->LoadUmlageschluessel(8, false);
    PrepareFestAntListe(*u1, dm(), 8, 51, false, true, QString(), kopf);
    // Each unit keeps its own row here, so owner 501 appears twice with 100 and 50, unlike in the
    // signature list, which adds them up.
    EXPECT_EQ(zeilen(u1->FestAntQuery, {"KNR", "NAME", "VORNAME", "WERT"}),
              (QStringList{"200100|Eigner|Eva|100.0000", "200200|Eigner|Eva|50.0000", "200300|Leerstand Whg. 3||30.0000"}));
}

TEST_F(PersonenlistenTest, SelectionListPrintsOnlyTheChosenRows)
{
    BEListenOptionen o{.bewohner = true, .liste = BEListe::Belegung, .haus = 7, .sortierung = 1};
    QStringList auswahl;
    messages->clear();
    // With nothing chosen the function reports this and returns an empty layout name. A caller has
    // to take the empty name as the sign not to print.
    EXPECT_TRUE(PrepareBEListe(*u1, dm(), o, {}, QString(), false, auswahl).isEmpty());
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Druckliste ist leer. Ausdruck nicht möglich.")));

    // The entries are passed with unit 3 first, yet the rows come back by account number: the
    // selection decides which rows appear, the sort option their order. The returned name tells
    // the caller which layout to use.
    const QString typ = PrepareBEListe(*u1, dm(), o, {QStringLiteral("H007 B.003.00 Carl Neu"), QStringLiteral("H007 B.001.00 Anna Müller")},
                                       QStringLiteral("Whg.-Nr."), false, auswahl, QDate(2024, 10, 1));
    EXPECT_EQ(typ, QStringLiteral("TBBelegung"));
    EXPECT_EQ(zeilen(u1->ListenIBQuery, {"KNR", "Z1"}), (QStringList{"100100|550.00", "100300|700.00"}));

    // Assigning a new set of options resets each field not named here to its default, so nothing
    // is carried over from the residents' list.
    o = {.bewohner = false, .liste = BEListe::Vorauszahlungen, .haus = 8, .sortierung = 2};
    EXPECT_EQ(PrepareBEListe(*u1, dm(), o, {QStringLiteral("H008 E.002.00 Eva Eigner")}, QStringLiteral("Eig.-Nr. u. Whg.-Nr."),
                             false, auswahl),
              QStringLiteral("TESortVorausDlg"));
    // The owner of unit 2 also holds unit 1, but one row comes back. The choice works on accounts,
    // not on owners.
    EXPECT_EQ(zeilen(u1->ListenIBQuery, {"KNR", "ENAME"}), QStringList{"200200|Eigner"});

    // Kind 2 must count as an advance for the NBK column to be filled: the resident of unit 1 pays
    // 90 in Z2, which is the 90.00 expected below.
    bewArten.KKLASSE[2] = 11;
    o = {.bewohner = false, .liste = BEListe::Belegung, .haus = 8, .bewArten = bewArten};
    // The flag for listing residents along with owners leads to another layout, and the choice of
    // one unit no longer limits the rows.
    EXPECT_EQ(PrepareBEListe(*u1, dm(), o, {QStringLiteral("H008 E.002.00 Eva Eigner")}, QString(), true, auswahl),
              QStringLiteral("TEBelegung2"));
    const QStringList alle = zeilen(u1->ListenIBQuery, {"ENR", "BNAME", "ENAME", "NBK"});
    EXPECT_EQ(alle.size(), 3) << "every unit with resident and owner, no selection";
    EXPECT_TRUE(alle.contains(QStringLiteral("1|Mieter|Eigner|90.00"))) << alle.join(u'\n').toStdString();
}

/// Every shipped layout of these lists printed from the fixture, to PDF (kept in KOVARO_LAYOUT_OUT
/// when set, to look at).
TEST_F(PersonenlistenTest, ShippedLayoutsPrintTheirData)
{
    QTemporaryDir out;
    // One header through the whole run, as the lists page's house; each list fills its own captions.
    BerichtKopf kopf;
    kopf.haus = QStringLiteral("Haus 007->Rosenhof Rosenweg 1, 04109 Leipzig");
    // Reads a layout from the Qt resources, prepares it with the datasets as they stand, writes
    // the PDF and returns its text. The caller must have filled the right dataset and header
    // before, because nothing is opened here.
    const auto print = [&](const QString& nr) {
        QFile f(QStringLiteral(":/data/reports/layouts/") + nr + QStringLiteral(".qr2"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nr.toStdString();
        ReportEngine engine(dataModuleDatasets());
        SetUpReportComponent(engine);
        // The engine gets the header as it is at this moment, so captions set by a list show up in
        // the next print and stay until another list replaces them.
        engine.kopf = kopf;
        QString error;
        const std::shared_ptr<PageSet> pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
        EXPECT_TRUE(pages) << nr.toStdString() << error.toStdString();
        // The expectation above does not stop the run, so a layout that fails to prepare returns
        // an empty text. The text checks then fail as well, instead of using a null page set.
        if (!pages)
            return QString();
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        // The file is named after the layout number, so printing the same layout again, as with
        // 645, overwrites the earlier PDF.
        const QString pdf = (keep.isEmpty() ? out.path() : keep) + u'/' + nr + QStringLiteral(".pdf");
        EXPECT_TRUE(PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
        return pdfText(pdf);
    };
    // On a failed search the whole extracted text is added to the message, which shows whether a
    // value is missing or merely formatted otherwise.
    const auto expectTexts = [&](const QString& nr, std::initializer_list<const char*> texts) {
        const QString text = print(nr);
        for (const char* t : texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << nr.toStdString() << ": " << t << "\n" << text.toStdString();
    };
    // The fixture gives manager 1 no firm, but the first layout is expected to print one, so the
    // row is updated before the first print.
    execMain(QStringLiteral("update or insert into VERWALTER (NR, VERWNAME, VERWFIRMA) values (1, 'Petra Hausmann', "
                            "'Hausmann Immobilienverwaltung GmbH') matching (NR)"));
    Vars->GeldSymbol = QStringLiteral("€");
    QStringList auswahl;
    const QStringList rosenhof{QStringLiteral("H007 B.001.00 Anna Müller"), QStringLiteral("H007 B.003.00 Carl Neu")};
    const QStringList ahornweg{QStringLiteral("H008 E.001.00 Eva Eigner"), QStringLiteral("H008 E.002.00 Eva Eigner"),
                               QStringLiteral("H008 E.003.00 Leerstand Whg. 3")};
    // Prepares one of the selection lists with the house that fits the side, 7 for residents and 8
    // for owners. bewArten is read at each call, so a change to it further down reaches the lists
    // prepared afterwards.
    const auto liste = [&](bool bewohner, BEListe l, const QStringList& druck, const QString& sort = QString(), bool mitBew = false) {
        BEListenOptionen o{.bewohner = bewohner, .liste = l, .haus = bewohner ? 7 : 8, .sortierung = 1, .bewArten = bewArten};
        // The sort text chooses the layout and the sort number the row order. A layout grouped by
        // owner needs the rows of one owner next to each other, so both must be set together.
        if (sort == QStringLiteral("Eig.-Nr. u. Whg.-Nr."))
            o.sortierung = 2;
        (void)PrepareBEListe(*u1, dm(), o, druck, sort, mitBew, auswahl, QDate(2024, 10, 1));
    };

    Vars->LoadUmlageschluessel(7, false);
    PrepareUnterschriftenliste(*u1, 7, true, 1, false, QStringLiteral("01.02.2025"), kopf);
    // The layout formats the numbers for print, so a share of 75.5000 in the dataset is searched
    // for as "75,50".
    expectTexts(QStringLiteral("630"), {"Hausmann Immobilienverwaltung GmbH", "Unterschriftenliste", "Haus 007->Rosenhof",
                                        "01.02.2025", "Anna Müller", "75,50", "m²", "Unterschrift", "Seite 1 von 1"});
    Vars->LoadUmlageschluessel(8, false);
    PrepareUnterschriftenliste(*u1, 8, false, 51, true, QString(), kopf);
    expectTexts(QStringLiteral("631"), {"Eva Eigner", "150,00", "MEA", "Leerstand Whg. 3"});

    liste(true, BEListe::Bankverbindungen, rosenhof);
    expectTexts(QStringLiteral("632"), {"Bankverbindungen", "Anna Müller", "Sparkasse", "DE12 3456", "Carl Neu"});
    liste(false, BEListe::Bankverbindungen, ahornweg);
    expectTexts(QStringLiteral("633"), {"Eva Eigner", "Volksbank", "DE98 7654"});
    liste(true, BEListe::AdressListe, rosenhof);
    expectTexts(QStringLiteral("634"), {"Adressliste", "Anna Müller", "Rosenweg 1", "0341 1111", "Bank: Sparkasse"});
    liste(false, BEListe::AdressListe, ahornweg);
    expectTexts(QStringLiteral("635"), {"Eva Eigner", "Lindenplatz 2", "0341 5011"});
    liste(true, BEListe::Vorauszahlungen, rosenhof);
    // The total of the rents on 01.10.2024 is 550 + 700 = 1250, printed with a point for
    // thousands.
    expectTexts(QStringLiteral("636"), {"Vereinbarte Zahlungen", "Anna Müller", "550,00", "100,00", "1.250,00", "Summe:"});
    liste(false, BEListe::Vorauszahlungen, ahornweg);
    // The owners' total over the three units is 200 + 150 + 0 = 350.
    expectTexts(QStringLiteral("637"), {"Eva Eigner", "200,00", "350,00"});
    liste(false, BEListe::Vorauszahlungen, ahornweg, QStringLiteral("Eig.-Nr. u. Whg.-Nr."));
    // Grouped by owner number, this layout names both owners, 501 with two units and 502 with one.
    expectTexts(QStringLiteral("638"), {"Eig.-Nr. 501", "Eig.-Nr. 502", "150,00"});
    liste(true, BEListe::Belegung, rosenhof);
    expectTexts(QStringLiteral("639"), {"Belegungsliste", "Anna Müller", "01.04.2010", "31.12.2024"});
    liste(false, BEListe::Belegung, ahornweg);
    expectTexts(QStringLiteral("640"), {"Eva Eigner", "01.01.2015", "Verkauf"});
    // Needed for the 90,00 of the combined list. The setting stays for the rest of the test, but
    // the later list of rent per square metre asks for the rent alone and is not affected.
    bewArten.KKLASSE[2] = 11;
    liste(false, BEListe::Belegung, ahornweg, QString(), true);
    expectTexts(QStringLiteral("641"), {"Hans Mieter", "Eva Eigner", "90,00", "Lindenplatz 2, 04109 Leipzig", "Hausmeister: Herr Hauswart"});
    liste(true, BEListe::Zaehlerstaende, rosenhof);
    expectTexts(QStringLiteral("642"), {"Liste der Zählerstände", "Anna Müller", "Stand alt", "Ablesedatum"});
    liste(false, BEListe::Zaehlerstaende, ahornweg);
    expectTexts(QStringLiteral("643"), {"Eva Eigner", "Stand neu"});

    OpenStaffMietListe(*u1, -1, QDate(2024, 1, 1), QDate(2024, 6, 30));
    // The sum of the increases is 25 for account 100100 plus 700 for account 100300, which makes
    // 725.
    expectTexts(QStringLiteral("644"), {"Summe der Erhöhungen", "B.001.00", "Anna Müller", "480,00", "505,00", "01.03.2023",
                                        "725,00"});
    OpenEinAuszugListe(*u1, 7, QDate(2010, 1, 1), QDate(2010, 12, 31), true, 0);
    // Opening the list does not touch the header, so the two column headings are copied in by
    // hand. The array returned by the call lives until the end of the statement, long enough for
    // the copy.
    std::copy_n(EinAuszugUeberschriften(true).begin(), 2, kopf.erg.begin());
    expectTexts(QStringLiteral("645"), {"Ein- und Auszugsliste", "B.001.01", "Otto Alt", "31.03.2010", "Einzug am"});
    // The same layout serves the owners; the headings copied next turn it from moves into
    // purchases and sales. Kind 2 limits the rows to sales, so the former owner appears with
    // 31.12.2014.
    OpenEinAuszugListe(*u1, 8, QDate(2014, 1, 1), QDate(2015, 12, 31), false, 2);
    std::copy_n(EinAuszugUeberschriften(false).begin(), 2, kopf.erg.begin());
    expectTexts(QStringLiteral("645"), {"Verkauf am", "Fritz Vorbesitzer", "31.12.2014"});
    OpenGekuendigteWohnungen(*u1, 7, QDate(2024, 1, 1), QDate(2024, 12, 31));
    expectTexts(QStringLiteral("646"), {"Gekündigte Wohnungen", "Carl Neu", "30.06.2024", "15.05.2024"});

    Vars->LoadUmlageschluessel(7, false);
    // Passes kopf.haus as input while kopf is also the output. Without the flag for all advances
    // no suffix is added, so the house line stays as it was.
    PrepareEURQMListe(*u1, dm(), 7, bewArten, 1, false, false, kopf.haus, kopf, QDate(2024, 10, 1));
    // The printed rates are rent divided by area: 550 / 75.5 = 7.28 rounded, and 700 / 50 = 14.00.
    expectTexts(QStringLiteral("647"), {"€ / m² Liste vom 01.10.2024", "Anna Müller", "550,00", "75,50", "7,28", "14,00",
                                        "Alle Beträge in €."});
    const PxTZeitraeume z = PxTZeitraeumeLesen(mainConn(), 7, true);
    ASSERT_TRUE(PreparePxTListe(dm(), u1->PTIBDataSet, 7, true, z, 0, QStringLiteral("02 - Personen"), kopf));
    // The total multiplies persons by days: 2 * 91 + 3 * 184 = 182 + 552 = 734.
    expectTexts(QStringLiteral("648"), {"Personen x Tage", "Betriebskostenabrechnung 01.01.2010 bis 31.12.2010",
                                        "Schlüssel 02 - Personen", "Anna Müller", "30.06.2010", "91", "184", "734"});
    PrepareFestAntListe(*u1, dm(), 7, 4, true, true, QStringLiteral(" 4 - Wasser (m³) Bew."), kopf);
    // The total of the meter values is 24 + 12 = 36, with the vacancy account adding 0.
    expectTexts(QStringLiteral("649"), {"Festbeträge und Anteile", " 4 - Wasser (m³) Bew.", "Anna Müller", "24,00", "Ja", "Nein",
                                        "36,00"});
}

} // namespace
} // namespace kovaro::reports::test
