// The house context: everything a run needs of one house, loaded in one go.
#include "foundation/haus_kontext.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

using namespace kovaro;

// Inserts its houses once for the whole suite. House 17 has a full header, keys in both key tables
// and two payment kinds; house 18 is a rental house that nevertheless has an owners' payment kind
// in the table.
class HausKontextTest : public kovaro::test::AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        for (const char* sql : {
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, ART, BSONST, HEIZEXTERN, BKVON, BKBIS, HKVON, HKBIS, "
                 "RECHNR, RECHNRSTR, USTID, BELNR, LEVBANKNR, LEVBANKNR2) VALUES (17, 'Lindenhof ', 'Lindenweg 3', "
                 "'12345 Linden', 'WEG', 2, 'N', '2025-01-01', '2025-12-31', '2025-07-01', '2026-06-30', 12, 'R-', "
                 "'DE123', 41, 1200, NULL)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (18, 'Mietshaus', 0)",
                 "INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZAEHLER, ZSUMME, WEG) VALUES "
                 "(9001, 3, 17, 'Wohnfläche', 'qm', 1, 'N', 0, 'N')",
                 "INSERT INTO EUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZAEHLER, ZSUMME, WEG) VALUES "
                 "(9002, 50, 17, 'MEA', 'Ant.', 1, 'J', 5, 'J')",
                 "INSERT INTO EUSCHLU (LFDNR, NR, ONR, BEZ, ART) VALUES (9003, 12, 17, 'falsche Seite', 1)",
                 "INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR, SOLL) VALUES (9001, 17, 'Miete', 10, 4000, 1)",
                 "INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR, SOLL) VALUES (9002, 17, 'Hausgeld', 15, 4100, 1)",
                 "INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR, SOLL) VALUES (9003, 18, 'Hausgeld', 15, 4100, 1)",
             })
            kovaro::test::execSql(mainConn(), QString::fromUtf8(sql));
        mainConn().commitRetaining();
    }
};

TEST_F(HausKontextTest, LoadsHeaderKeysAndPaymentKindsOfOneHouse)
{
    const auto h = HausKontext::laden(mainConn(), 17);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->onr(), 17);
    EXPECT_EQ(h->hausArt(), 2);
    // The number is padded to three digits, and the trailing blank stored in 'Lindenhof ' does not
    // show. The long text is expected with two blanks at that place.
    EXPECT_EQ(h->kurzText(), QStringLiteral("017  Lindenhof Lindenweg 3"));
    EXPECT_EQ(h->langText(), QStringLiteral("WEG 017->Lindenhof  Lindenweg 3, 12345 Linden"));
    EXPECT_EQ(h->bkVon(), QDate(2025, 1, 1));
    EXPECT_EQ(h->hkBis(), QDate(2026, 6, 30));
    EXPECT_FALSE(h->heizExtern());
    EXPECT_EQ(h->rechNr(), 12);
    EXPECT_EQ(h->rechNrStr(), QStringLiteral("R-"));
    EXPECT_EQ(h->ustId(), QStringLiteral("DE123"));
    EXPECT_EQ(h->belNr(), 41);
    EXPECT_EQ(h->levBankNr(), 1200);
    EXPECT_EQ(h->levBankNr2(), -1) << "no bank is -1";

    // Slots are indexed by the key's NR, and the rows of BUSCHLU and EUSCHLU share the one array:
    // 3 comes from the first table, 50 from the second.
    EXPECT_EQ(h->schluessel()[3].Bez, QStringLiteral("Wohnfläche"));
    EXPECT_EQ(h->schluessel()[50].ZSumme, 5);
    EXPECT_TRUE(h->schluessel()[50].Zaehler);
    EXPECT_TRUE(h->schluessel()[50].Weg);
    EXPECT_EQ(h->schluessel()[12].Nr, 0) << "an owners' row numbered like a residents' key has no slot";

    // Each kind lands on its own side: 'Miete' with KKLASSE 10 under 100100, 'Hausgeld' with
    // KKLASSE 15 under 200100. Both sit in slot 1 of their side, whatever their NR (9001 and
    // 9002).
    EXPECT_EQ(h->vzArten(100100).Bez[1], QStringLiteral("Miete"));
    EXPECT_EQ(h->vzArten(200100).Bez[1], QStringLiteral("Hausgeld"));
}

TEST_F(HausKontextTest, HouseKindDecidesWhichSidesHavePaymentKinds)
{
    const auto h = HausKontext::laden(mainConn(), 18);
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->istWeg());
    // House 18 does have a 'Hausgeld' row in VORAUSZ, so the unused slot comes from the kind of
    // house and not from missing data.
    EXPECT_FALSE(h->vzArtenEig().InUse[1]) << "a rental house has no owners' kinds";
    EXPECT_FALSE(HausKontext::laden(mainConn(), 4711)) << "a missing house has no context";
}

TEST_F(HausKontextTest, MarksTheKeysOfTheHouseItIsGiven)
{
    // One account names two keys, 3 in KUSCHLNR1 and 52 in KUSCHLNR2, and both columns must be
    // evaluated.
    kovaro::test::execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KKLASSE, KKSTNR, KUSCHLNR1, KUSCHLNR2) "
                                                     "VALUES (18, 4500, 1, 2, 3, 52)"));
    // Same account number in another house: its key 9 must not be marked for house 18.
    kovaro::test::execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KKLASSE, KKSTNR, KUSCHLNR1) "
                                                     "VALUES (17, 4500, 1, 1, 9)"));
    // A hundred slots let the keys 1 to 99 be used directly as indexes; the loop below leaves slot
    // 0 out.
    std::array<AllocationKeySlot, 100> schluessel{};
    schluessel[40].InUse = true; // a mark of an earlier house goes

    MarkiereBenutzteUmlageschluessel(mainConn(), 18, schluessel);

    QList<int> benutzt;
    for (int n = 1; n <= 99; ++n)
        if (schluessel[size_t(n)].InUse)
            benutzt << n;
    EXPECT_EQ(benutzt, (QList<int>{3, 52})) << "house 18 settles its heating outside";
    // Besides the mark, the slot takes over the KKSTNR of the account that uses the key, here 2.
    EXPECT_EQ(schluessel[3].KKstNr, 2);
    // Removes the two accounts again, while the houses committed by SetUpTestSuite stay for the
    // other tests. EXPECT does not leave the function, so this line is reached after a failed
    // check too.
    mainConn().rollbackRetaining();
}
