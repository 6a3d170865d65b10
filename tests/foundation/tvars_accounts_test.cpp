/*
 * Pins down how account numbers turn into text and back, how class filters and list entries map to
 * codes and indexes, and which accounts, distribution keys and payment kinds a house gets. Most
 * cases go through the shared Vars object and a database that SetUpTestSuite seeds once with
 * houses 7, 8 and 9; tests that need more rows insert them themselves. KontoNummer is tested
 * without that fixture. Vars keeps state between calls, such as the current house and the key
 * slots, so two tests plant a stale entry first to show that loading or marking clears it.
 */
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/haus_auswahl.h"
#include "foundation/konto_nummer.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

using namespace kovaro;

class TVarsAccountsTest : public kovaro::test::AppTest
{
protected:
    // Hides the static method of the base class, so it has to call that one itself, and first,
    // because the inserts already go through mainConn().
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        // The key columns of house 7 matter to UsedKeysOfTheCurrentHouse: 5 and 48 have to come
        // out as used, while 0 and 100 mark no slot.
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, ART, BSONST, HEIZEXTERN, BUSCHL1, "
                            "BUSCHL2, WUSCHL1, KWUSCHL) VALUES (7, 'Lindenhof', 'Lindenweg 3', '12345 Linden', "
                            "'WEG', 2, 'N', 5, 0, 100, 48)"));
        // House 8 is the counterpart with HEIZEXTERN 'J': its key 6 must not count as used.
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST, HEIZEXTERN, BUSCHL1) VALUES (8, 'Mietshaus', 0, "
                            "'J', 6)"));
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (9, 'WEG', 1)"));
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (7, 1)"));
        mainConn().commitRetaining();
    }
    static void exec(const QString& sql) { kovaro::test::execSql(mainConn(), sql); }
    // Asks the database function for the same conversion that TVars does in C++. RDB$DATABASE
    // serves as a one-row table, and the result is fetched by whatever name the server gave the
    // unnamed column.
    static QString sqlText(int64_t knr)
    {
        db::Query q(mainConn(), QStringLiteral("SELECT KONTONR_TO_TEXT(:K) FROM RDB$DATABASE"));
        q.bind("K", knr);
        q.execFirst();
        return q.asString(q.columnName(0));
    }
};

TEST_F(TVarsAccountsTest, AccountNumberTextAgreesWithTheDatabase)
{
    // From 100000 on, the first digit becomes a letter (1 is B, 2 is E, 3 is S) and the rest is
    // split: 100512 gives B, 005 and 12. Seven digits split into three and three, so 3234567 is
    // S.234.567. The neighbours 99999 and 100000, 199999 and 200000, 299999 and 300000 hold the
    // borders where the form or the letter changes.
    struct Case
    {
        int64_t knr;
        const char* text;
    } cases[] = {
        {0, "0"},
        {4400, "4400"},
        {99999, "99999"},
        {100000, "B.000.00"},
        {100100, "B.001.00"},
        {100512, "B.005.12"},
        {199999, "B.999.99"},
        {200000, "E.000.00"},
        {200512, "E.005.12"},
        {299999, "E.999.99"},
        {300000, "S.000.00"},
        {300101, "S.001.01"},
        {3234567, "S.234.567"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(TVars::KontoNrToText(c.knr), text) << c.knr;
        // The same literal is expected from the database, so a change of the format has to be made
        // in both places.
        EXPECT_EQ(sqlText(c.knr), text) << "database, " << c.knr;
        EXPECT_EQ(TVars::KontoTextToNr(text), QString::number(c.knr)) << c.text; // and back
    }
    // The letter turns back into its digit and the dots go: 2, 012 and 03 make 201203. Spaces and
    // apostrophes between digits are dropped as well. The result is a text, not a number, so input
    // that is no account number can come back with letters in it.
    EXPECT_EQ(TVars::KontoTextToNr(QStringLiteral("E.012.03")), QStringLiteral("201203"));
    EXPECT_EQ(TVars::KontoTextToNr(QStringLiteral("1 200")), QStringLiteral("1200"));
    EXPECT_EQ(TVars::KontoTextToNr(QStringLiteral("1'200")), QStringLiteral("1200"));
    EXPECT_EQ(TVars::KontoTextToNr(QStringLiteral("b.001.01")), QStringLiteral("b00101")); // upper case only
}

TEST_F(TVarsAccountsTest, UnitOfAnAccountAndListItems)
{
    // The last two digits decide about sub: 100512 ends in 12 and is a sub-account of unit 5,
    // 200500 ends in 00 and is the main account of unit 5.
    struct Unit
    {
        int64_t knr;
        int enr;
        bool sub;
    } units[] = {{100512, 5, true}, {200500, 5, false}, {100000, 0, false}, {199999, 999, true}, {300101, 1, true}, {4400, -1, true}};
    for (const auto& u : units) {
        bool sub = true; // a ledger account leaves it as it was
        // Starts at 0, so the -1 expected for 4400 shows that a ledger account does write the
        // unit, although it leaves sub alone.
        int enr = 0;
        TVars::KontoNrToEinheit(u.knr, sub, enr);
        EXPECT_EQ(enr, u.enr) << u.knr;
        EXPECT_EQ(sub, u.sub) << u.knr;
    }

    // An entry is cut at its first space into account and name, and a leading B or E is replaced
    // by 1 or 2. The texts can be filled even when the result is -1, as with "12a Name", so a
    // caller has to go by the number returned. An entry with S gives -1 and no texts.
    struct Item
    {
        const char* item;
        int knr;
        const char* kontoText;
        const char* name;
    } items[] = {
        {"B.001.01 Müller, Hans", 100101, "1.001.01", "Müller, Hans"},
        {"E.012.00 Schmidt", 201200, "2.012.00", "Schmidt"},
        {"4400 Hausmeister", 4400, "4400", "Hausmeister"},
        {"1200 Sparkasse Musterstadt", 1200, "1200", "Sparkasse Musterstadt"},
        {"98000", 98000, "98000", ""},
        {"S.001.01 Vertrag", -1, "", ""},
        {"abc", -1, "", ""},
        {"B.0x1.01 Kaputt", -1, "1.0x1.01", "Kaputt"},
        {"12a Name", -1, "12a", "Name"},
        {"", -1, "", ""},
    };
    for (const auto& i : items) {
        // Fresh strings for each entry, so a text left from the entry before cannot pass for a
        // result.
        QString kontoText, name;
        EXPECT_EQ(TVars::ParseKontoItem(QString::fromUtf8(i.item), kontoText, name), i.knr) << i.item;
        EXPECT_EQ(kontoText, QString::fromUtf8(i.kontoText)) << i.item;
        EXPECT_EQ(name, QString::fromUtf8(i.name)) << i.item;
    }
}

// A plain TEST, since KontoNummer needs neither the application nor the database. The expected
// values match those of the TVars functions above for the same numbers.
TEST(KontoNummer, KindUnitAndTextOfANumber)
{
    struct Case
    {
        int64_t knr;
        const char* text;
        char kind; // 'L' ledger, 'B' resident, 'E' owner, 'S' letting contract
        // -1 for a ledger account, which belongs to no unit; 0 is a possible unit, as 100000
        // shows.
        int enr;
        bool sub;
    } cases[] = {
        {4400, "4400", 'L', -1, false},     {99999, "99999", 'L', -1, false},
        {100000, "B.000.00", 'B', 0, false}, {100512, "B.005.12", 'B', 5, true},
        {200500, "E.005.00", 'E', 5, false}, {300101, "S.001.01", 'S', 1, true},
    };
    for (const auto& c : cases) {
        const KontoNummer k(c.knr);
        EXPECT_EQ(k.text(), QString::fromUtf8(c.text)) << c.knr;
        EXPECT_EQ(KontoNummer::ausText(k.text()), k) << c.knr; // and back
        // The four questions exclude each other: for each number exactly one of them is true.
        EXPECT_EQ(k.istSachkonto(), c.kind == 'L') << c.knr;
        EXPECT_EQ(k.istBewohner(), c.kind == 'B') << c.knr;
        EXPECT_EQ(k.istEigentuemer(), c.kind == 'E') << c.knr;
        EXPECT_EQ(k.istSevVertrag(), c.kind == 'S') << c.knr;
        EXPECT_EQ(k.einheit(), c.enr) << c.knr;
        EXPECT_EQ(k.istUnterkonto(), c.sub) << c.knr;
    }
    EXPECT_EQ(KontoNummer::ausText(QStringLiteral(" 1 200 ")), KontoNummer(1200));
    // Stricter than TVars::KontoTextToNr: "b.001.01" is refused here, where the other one returns
    // "b00101". The empty text and a negative number are refused too.
    for (const char* bad : {"", "b.001.01", "Kasse", "-5", "B.0x1.01"})
        EXPECT_FALSE(KontoNummer::ausText(QString::fromUtf8(bad))) << bad;
}

TEST_F(TVarsAccountsTest, ClassFilterListsAndCodes)
{
    // The positions in these lists are what FillKlassenFilter takes and returns, so adding or
    // moving an entry shifts the indexes expected in the next test.
    EXPECT_EQ(Vars->KlassenFilterBew.size(), 11);
    EXPECT_EQ(Vars->KlassenFilterEig.size(), 9);
    EXPECT_EQ(Vars->KlassenFilterAlle.size(), 13);
    EXPECT_EQ(Vars->KlassenFilterAlle.at(9), QStringLiteral("Bestandskonten (P)"));
    // Several entries share a code, such as 9 for both kinds of debtors and 1 for expenses, so a
    // code cannot be turned back into one entry.
    struct Code
    {
        const char* entry;
        int code;
    } codes[] = {{"Einnahmekonten", 3},         {"Bestandskonten (A)", 18},       {"Bestandskonten (P)", 15},
                 {"Bewohner (Debitoren)", 9},   {"Bew./Eig. (Debitoren)", 9},     {"Lieferanten (Kreditoren)", 14},
                 {"Alle Kontenklassen", 0},     {"Umlagefähige Konten (Bew.)", 1}, {"Ausgabekonten", 1}};
    for (const auto& c : codes)
        EXPECT_EQ(TVars::KlassenFilterCode(QString::fromUtf8(c.entry)), c.code) << c.entry;
    // Finds the first entry that contains the text. A miss also gives 0, which a caller cannot
    // tell from a hit on the first entry.
    EXPECT_EQ(TVars::IndexOfContaining(QStringLiteral("Debitoren"), Vars->KlassenFilterEig), 6);
    EXPECT_EQ(TVars::IndexOfContaining(QStringLiteral("fehlt"), Vars->KlassenFilterEig), 0);
}

TEST_F(TVarsAccountsTest, ClassFilterFollowsTheSideAndTheAccount)
{
    // House 7 has accounts 1200 and 30000 of its own, while 98000 and 70001 are inserted only
    // under house 0, the sample chart. The cases ask for all of them with house 7, so the last two
    // are found only through the sample chart.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (7, 1200, 'Bank', 20)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (7, 30000, 'Rücklage', 27)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (0, 98000, 'Eröffnung', 30)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (0, 70001, 'Lieferant', 71)"));
    // Side 0 is the residents' list, 1 the owners' and 2 both; prevSide -1 means nothing was
    // filled before. Without a known account the old entry is looked up in the new list: owners'
    // entry 5 is entry 9 of the combined list, and residents' entry 5 has no owners' counterpart
    // and becomes 0. A known account overrules prevIndex: class 27 of account 30000 leads to entry
    // 9, "Bestandskonten (P)".
    struct Case
    {
        const char* name;
        int side, prevSide, knr, prevIndex;
        int result;
    } cases[] = {
        {"owners' stock (P) to both", 2, 1, 0, 5, 9},
        {"residents' heating to owners", 1, 0, -1, 5, 0},
        {"residents' debtors to owners", 1, 0, 0, 8, 6},
        {"both, debtors, to residents", 0, 2, 0, 10, 8},
        {"common entry stays", 2, 0, 0, 3, 3},
        {"same side keeps the index", 0, 0, -2, 7, 7},
        {"first fill keeps the index", 1, -1, 0, 4, 4},
        {"index beyond the list", 1, -1, 0, 20, 0},
        {"bank account: stock (A)", 1, 0, 1200, 0, 4},
        {"reserve account: stock (P)", 2, 2, 30000, 0, 9},
        {"sample chart's opening account: the last", 0, 0, 98000, 3, 10},
        {"supplier of the sample chart", 2, 0, 70001, 0, 11},
        {"personal account", 2, 2, 100100, 0, 10},
        {"unknown account keeps the mapping", 2, 1, 4711, 6, 10},
    };
    for (const auto& c : cases) {
        // With an unchanged side the items arrive already filled, as a list on screen would; after
        // a change they start empty. Either way they have to match the side afterwards.
        QStringList items = c.prevSide == c.side && c.prevSide >= 0 ? TVars::KlassenFilterListe(c.side) : QStringList{};
        EXPECT_EQ(Vars->FillKlassenFilter(c.side, c.prevSide, c.knr, 7, c.prevIndex, items), c.result) << c.name;
        EXPECT_EQ(items, TVars::KlassenFilterListe(c.side)) << c.name;
    }
}

TEST_F(TVarsAccountsTest, LookupsOfAccountsAndHouses)
{
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, USTVOR) VALUES (7, 4400, 'Hausmeister', 1, 19)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, USTVOR) VALUES (0, 4500, 'Muster', 1, 6.5)"));
    QString bez = QStringLiteral("alt");
    Vars->GetKontoBez(7, 4400, bez);
    EXPECT_EQ(bez, QStringLiteral("Hausmeister"));
    // A missing account empties the text; the name found before must not survive.
    Vars->GetKontoBez(7, 4711, bez);
    EXPECT_EQ(bez, QString());
    double ust = -1;
    EXPECT_EQ(Vars->GetKontoKlasse(7, 4400, ust), 1);
    EXPECT_EQ(ust, 19.0);
    EXPECT_EQ(Vars->GetKontoKlasse(0, 4500, ust), 1);
    EXPECT_EQ(ust, 7.0); // a whole number, halves away from zero
    // Class 0 stands for an account that does not exist.
    EXPECT_EQ(Vars->GetKontoKlasse(7, 4711, ust), 0);
    // House 7 has no account 4500, so the class comes from the sample row under house 0. A
    // personal account such as 100100 gives 60 without this test inserting a row for it.
    EXPECT_EQ(Vars->GetKontoKlasseMitMuster(7, 4500), 1);
    EXPECT_EQ(Vars->GetKontoKlasseMitMuster(7, 100100), 60);
    EXPECT_EQ(Vars->GetKontoKlasseMitMuster(7, 4711), 0);

    EXPECT_EQ(Vars->GetHausArt(7), 2);
    EXPECT_EQ(Vars->GetHausArt(9), 1);
    // A missing house gives 0, which is also the BSONST of house 8, so the result does not tell
    // whether a house exists.
    EXPECT_EQ(Vars->GetHausArt(555), 0);
    QString caption;
    // The flag drops the "WEG 007->" in front, where the house number is padded to three digits.
    Vars->HausCaption(7, false, caption);
    EXPECT_EQ(caption, QStringLiteral("WEG 007->Lindenhof Lindenweg 3, 12345 Linden"));
    Vars->HausCaption(7, true, caption);
    EXPECT_EQ(caption, QStringLiteral("Lindenhof Lindenweg 3, 12345 Linden"));

    VZArten_Typ arten, eigArten;
    LadeVZArten(mainConn(), 7, arten, eigArten);
    // Puts 100100 into slot 1 and 4400 into slot 2. The ledger account is then shown with number
    // and name, and 100100 with the name of the payment kind whose KNR matches.
    Vars->ZahlartKonten = {0, 100100, 4400, 0, 0, 0, 0, 0, 0};
    arten.KNR[1] = 100100;
    arten.Bez[1] = QStringLiteral("Miete");
    QString zahlart = QStringLiteral("unverändert");
    Vars->GetZahlartText(7, 4400, arten, zahlart);
    EXPECT_EQ(zahlart, QStringLiteral("4400 Hausmeister"));
    Vars->GetZahlartText(7, 100100, arten, zahlart);
    EXPECT_EQ(zahlart, QStringLiteral("Miete"));
    // Set again, because an account that matches nothing, like 1200, leaves the text as it was.
    zahlart = QStringLiteral("unverändert");
    Vars->GetZahlartText(7, 1200, arten, zahlart);
    EXPECT_EQ(zahlart, QStringLiteral("unverändert"));
}

TEST_F(TVarsAccountsTest, KeysGoIntoTheSlotsOfTheirNumbers)
{
    // Numbers 49 and 50 lie on both sides of the border between the residents' table BUSCHLU and
    // the owners' table EUSCHLU. Number 60 in BUSCHLU is on the wrong side, the row of house 8
    // belongs to another house, and the last row has an MKRNR instead of a house, so the first
    // load must skip all three.
    const char* rows[] = {"BUSCHLU (ONR, NR, BEZ, EINHEIT, ART, WEG, ZAEHLER, ZSUMME) VALUES (7, 1, 'Wohnfläche', "
                          "'m²', 1, 'N', 'N', 0)",
                          "BUSCHLU (ONR, NR, BEZ, ART, ZAEHLER, ZSUMME) VALUES (7, 3, 'Wasser', 4, 'J', 5)",
                          "BUSCHLU (ONR, NR, BEZ, ART) VALUES (7, 49, 'Personen', 2)",
                          "BUSCHLU (ONR, NR, BEZ, ART) VALUES (7, 60, 'Falsch', 1)",
                          "BUSCHLU (ONR, NR, BEZ, ART) VALUES (8, 2, 'Anderes Haus', 1)",
                          "EUSCHLU (ONR, NR, BEZ, ART, WEG) VALUES (7, 50, 'MEA', 1, 'J')",
                          "EUSCHLU (ONR, NR, BEZ, ART) VALUES (7, 99, 'Personen', 2)",
                          "BUSCHLU (MKRNR, NR, BEZ, ART) VALUES (4, 2, 'Muster', 3)"};
    for (const char* r : rows)
        exec(QStringLiteral("INSERT INTO ") + QString::fromUtf8(r));

    // A leftover in a slot for which house 7 has no row; loading has to clear it.
    Vars->Schluessel[2].Bez = QStringLiteral("vom vorigen Haus");
    Vars->LoadUmlageschluessel(7, false);
    const auto& s = Vars->Schluessel;
    EXPECT_EQ(s[1].Nr, 1);
    EXPECT_EQ(s[1].Bez, QStringLiteral("Wohnfläche"));
    EXPECT_EQ(s[1].Einheit, QStringLiteral("m²"));
    EXPECT_EQ(s[2].Nr, 0); // no row: empty, not a copy of a neighbour
    EXPECT_EQ(s[2].Bez, QString());
    EXPECT_EQ(s[3].Art, 4);
    EXPECT_TRUE(s[3].Zaehler);
    EXPECT_EQ(s[3].ZSumme, 5);
    EXPECT_EQ(s[49].Bez, QStringLiteral("Personen"));
    EXPECT_EQ(s[50].Bez, QStringLiteral("MEA"));
    EXPECT_TRUE(s[50].Weg);
    EXPECT_EQ(s[60].Nr, 0); // a residents' row never fills an owners' slot
    EXPECT_EQ(s[99].Art, 2);

    // With true the first argument is compared with MKRNR, not with the house number. Slot 1 is
    // empty again, so nothing of house 7 remains.
    Vars->LoadUmlageschluessel(4, true);
    EXPECT_EQ(Vars->Schluessel[2].Bez, QStringLiteral("Muster"));
    EXPECT_EQ(Vars->Schluessel[1].Nr, 0);

    QString text = QStringLiteral("bleibt");
    // With true as second argument the text is left alone.
    TVars::ZaehlerMaskText(5, true, text, QStringLiteral("Z"));
    EXPECT_EQ(text, QStringLiteral("bleibt"));
    // Each bit of the mask names one meter, counted from 1: 5 is bits 0 and 2, hence Z1+Z3, and
    // 32768 is bit 15, hence number 16. A mask of 0 empties the text.
    TVars::ZaehlerMaskText(5, false, text, QStringLiteral("Z"));
    EXPECT_EQ(text, QStringLiteral("Z1+Z3"));
    TVars::ZaehlerMaskText(32768, false, text, QStringLiteral("Zähler "));
    EXPECT_EQ(text, QStringLiteral("Zähler 16"));
    TVars::ZaehlerMaskText(0, false, text, QStringLiteral("Z"));
    EXPECT_EQ(text, QString());
}

TEST_F(TVarsAccountsTest, UsedKeysOfTheCurrentHouse)
{
    const char* accounts[] = {
        "(7, 4000, 1, 2, 3, 12)",      // heating account: keys 3 and 12, cost kind 2
        "(7, 4100, 1, 1, 0, 100)",     // 0 and 100 mark nothing
        "(7, 4200, 1, 3, 20, -1)",     // cost kind 3 is no cost
        "(7, 4300, 1, 1, 12, NULL)",   // the later account sets the cost kind
    };
    for (const char* a : accounts)
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KKLASSE, KKSTNR, KUSCHLNR1, KUSCHLNR2) VALUES ") +
             QString::fromLatin1(a));
    // MIETGARANTIEART 1 makes the floor key count, stored one lower than its slot: 6 marks key 7.
    // The second contract has 0 there, so its 8 must not mark key 9.
    exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, MIETGARANTIEART, USCHLQM) VALUES "
                        "(7, 300100, 200100, -1, 1, 6)"));
    exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, MIETGARANTIEART, USCHLQM) VALUES "
                        "(7, 300101, 200100, -1, 0, 8)"));
    // MarkUsedUmlageschluessel takes no argument and works on the house selected here, so the
    // selection has to come first.
    Vars->Auswahl().Aendern({.objekt = 7});
    // A stale mark that no account of house 7 backs; 40 is missing from the expected list because
    // marking starts afresh.
    Vars->Schluessel[40].InUse = true;

    Vars->MarkUsedUmlageschluessel();

    QList<int> used;
    for (int n = 1; n <= 99; ++n)
        if (Vars->Schluessel[size_t(n)].InUse)
            used << n;
    // Accounts 3, 12; heating keys 5 and 48 (house settles heating itself); floor key 6 + 1 of the contract.
    EXPECT_EQ(used, (QList<int>{3, 5, 7, 12, 48}));
    EXPECT_EQ(Vars->Schluessel[3].KKstNr, 2);
    // Account 4000 gives key 12 cost kind 2, then account 4300 sets it to 1; key 3 is named only
    // by account 4000 and keeps 2.
    EXPECT_EQ(Vars->Schluessel[12].KKstNr, 1);

    Vars->Auswahl().Aendern({.objekt = 8}); // heating settled outside: its heating keys are not used
    Vars->MarkUsedUmlageschluessel();
    EXPECT_FALSE(Vars->Schluessel[6].InUse);
}

TEST_F(TVarsAccountsTest, PaymentKindsBySideAndHouseKind)
{
    // New houses bring "Miete" (10) and "Hausgeld" (15); house 7 gets nine more residents' kinds.
    for (int i = 1; i <= 9; ++i)
        exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, MWSTSATZ, MWSTSATZ_P, KNR) "
                            "VALUES (7, 'Art %1', 11, 2, 3, %1, 1, 19, %2)")
                 .arg(i)
                 .arg(60000 + 10 * i));
    VZArten_Typ bew, eig;
    LadeVZArten(mainConn(), 7, bew, eig);
    // Slots count from 1. "Miete" takes the first and the added kinds follow, so "Art 7" is in
    // slot 8 with account 60000 + 10 * 7 = 60070.
    EXPECT_EQ(bew.Bez[1], QStringLiteral("Miete"));
    EXPECT_EQ(bew.Bez[8], QStringLiteral("Art 7"));
    EXPECT_EQ(bew.KNR[8], 60070);
    EXPECT_EQ(bew.Soll[8], 2);
    EXPECT_EQ(bew.MwstSatzP[8], 19.0);
    EXPECT_TRUE(bew.InUse[8]);
    EXPECT_EQ(eig.Bez[1], QStringLiteral("Hausgeld"));
    EXPECT_FALSE(eig.InUse[2]);

    // The house's context gives an account the kinds of its side.
    const std::optional<HausKontext> haus = HausKontext::laden(mainConn(), 7);
    // Has to stop the test when the house is not found, since the optional is dereferenced below.
    ASSERT_TRUE(haus);
    // 199999 is the last residents' number and 200000 the first owners' number, so the two lines
    // hold the border between the sides.
    EXPECT_EQ(haus->vzArten(199999).Bez[1], QStringLiteral("Miete"));
    EXPECT_EQ(haus->vzArten(200000).Bez[1], QStringLiteral("Hausgeld"));

    // The same two structures are loaded again, so kinds left over from house 7 would show up as
    // still in use.
    LadeVZArten(mainConn(), 8, bew, eig); // rental house: no owners' kinds
    EXPECT_TRUE(bew.InUse[1]);
    EXPECT_FALSE(eig.InUse[1]);
    LadeVZArten(mainConn(), 9, bew, eig); // owners' association: no residents' kinds
    EXPECT_FALSE(bew.InUse[1]);
    EXPECT_EQ(eig.Bez[1], QStringLiteral("Hausgeld"));
}
