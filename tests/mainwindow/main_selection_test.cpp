/*
 * Checks the functions behind the main window's house selection: loading the header data of the
 * chosen house, finding a neighbouring number, working out the classic menus for a kind of house,
 * and counting due payments and appointments. The tests call these functions directly, without
 * opening a window. They start from the houses, units and managers inserted by the fixture's SetUp
 * and alter them with exec where a case needs other data, so expected values depend on the numbers
 * chosen there.
 */
#include "mainwindow_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/main_selection.h"

namespace kovaro::test {

using MainSelectionTest = MainWindowTest;

TEST_F(MainSelectionTest, HouseHeaderFillsTheGlobalStateWithTheHousesManager)
{
    // The fixture leaves manager 1 as AktVerwalter, so moving house 7 to manager 2 shows whether
    // VerwName is taken from the house.
    exec("UPDATE OBJEKTE SET VERWNR = 2 WHERE ONR = 7");
    Vars->Auswahl().Aendern({.objekt = 7});
    ASSERT_TRUE(LoadAktHausDaten(*Vars));
    EXPECT_EQ(Vars->AktHausText, QStringLiteral("007  Mühlenweg Mühlenweg 7"));
    EXPECT_EQ(Vars->Auswahl().Kontext().hausArt(), 2);
    // addHouse derives these values from the house number: 100 + 7 gives 107, and the texts become
    // R-7 and DE7. The two units are 3 and 5.
    EXPECT_EQ(Vars->RechNr, 107);
    EXPECT_EQ(Vars->RechNrAlt, 107);
    EXPECT_EQ(Vars->RechNrStr, QStringLiteral("R-7"));
    EXPECT_EQ(Vars->UstId, QStringLiteral("DE7"));
    EXPECT_EQ(Vars->AnzEinheiten, 2);
    EXPECT_EQ(Vars->VerwName, QStringLiteral("Verwalter Zwei")); // letters of the house carry its manager

    // No house 55 exists, so loading reports failure and must leave the header text of house 7 in
    // place.
    Vars->Auswahl().Aendern({.objekt = 55});
    EXPECT_FALSE(LoadAktHausDaten(*Vars));
    EXPECT_EQ(Vars->AktHausText, QStringLiteral("007  Mühlenweg Mühlenweg 7"));
}

TEST_F(MainSelectionTest, NeighbourIsTakenByNumberOrder)
{
    db::Connection& c = mainConn();
    // The next lower number wins, and the next higher one is taken if there is none. Among houses
    // 1, 2, 4, 7 and 9, 5 therefore leads to 4.
    EXPECT_EQ(FindNachbarNr(c, 5, true, 0), 4);
    EXPECT_EQ(FindNachbarNr(c, 1, true, 0), 2); // row 0 holds the default texts, no house
    // With false, the search runs over the units of the given house. House 7 has units 3 and 5, so
    // 4 goes down to 3, while 3 has nothing below it and goes up to 5. House 4 has no units and
    // gives -1.
    EXPECT_EQ(FindNachbarNr(c, 0, false, 7), 3);
    EXPECT_EQ(FindNachbarNr(c, 4, false, 7), 3);
    EXPECT_EQ(FindNachbarNr(c, 3, false, 7), 5);
    EXPECT_EQ(FindNachbarNr(c, 0, false, 4), -1);
    exec("DELETE FROM WOHNUNG WHERE ONR = 9");
    exec("DELETE FROM OBJEKTE WHERE ONR > 0");
    EXPECT_EQ(FindNachbarNr(c, 1, true, 0), -1);
}

TEST_F(MainSelectionTest, ClassicMenusByHouseKind)
{
    // A missing key records a failure and returns a default item, so the remaining checks still
    // run.
    auto state = [](int art, const char* key) {
        for (const MenuItemState& s : KlassikMenuZustand(art))
            if (s.key == QLatin1String(key))
                return s;
        ADD_FAILURE() << key;
        return MenuItemState{};
    };
    // key, visible for kinds 0/1/2
    const std::tuple<const char*, bool, bool, bool> visibility[] = {
        {"SonderumlageWEG1Click", false, true, true},   {"AlterBewohner1Click", true, false, true},
        {"AlterEigentmer1Click", false, true, true},    {"NKAbrechnungBewohnerClick", true, false, true},
        {"WEGAbrechnunggetrenntClick", false, false, true}, {"WIPLgetrenntClick", false, false, true},
        {"WEGVersammlung1Click", false, true, true},    {"menu:ListenBewohner", true, false, true},
        {"menu:ListenEigentuemer", false, true, true},  {"Rcklagenkonten1Click", false, true, true},
        {"KautionslisteAbrechnung1Click", true, false, true},
    };
    for (const auto& [key, v0, v1, v2] : visibility) {
        EXPECT_EQ(state(0, key).visible, v0) << key;
        EXPECT_EQ(state(1, key).visible, v1) << key;
        EXPECT_EQ(state(2, key).visible, v2) << key;
    }
    // The popups are checked for being enabled, not for being visible as in the table above.
    EXPECT_FALSE(state(1, "popup:Bewohner").enabled);
    EXPECT_FALSE(state(0, "popup:Eigentuemer").enabled);
    EXPECT_TRUE(state(2, "popup:Eigentuemer").enabled);
    EXPECT_EQ(state(1, "Mieterhhung1Click").caption, QStringLiteral("&Erhöhung (z.B. Hausgeld)"));
    EXPECT_EQ(state(2, "Mieterhhung1Click").caption, QStringLiteral("&Erhöhungen (z.B. Miete)"));
    EXPECT_EQ(state(1, "WEGAbrechnungEBgemeinsamClick").caption, QStringLiteral("&WEG-Abrechnung"));
    EXPECT_EQ(state(2, "WIPLgemeinsamClick").caption, QStringLiteral("&Wirtschaftsplan (E/B gemeinsam)"));
    EXPECT_EQ(state(0, "MieteinnahmenClick").caption, QStringLiteral("&Einnahmen"));
}

TEST_F(MainSelectionTest, StatusCountersCountOpenPaymentsOncePerSplitGroup)
{
    const QDate heute(2024, 3, 15);
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG) VALUES (1, 1, 10, '2024-03-01')");      // 14 days ago
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG) VALUES (2, 1, 10, '2024-02-29')");      // 15 days ago
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG) VALUES (3, 1, 10, '2024-03-16')");      // tomorrow
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG) VALUES (4, 1, 10, '2024-03-17')");      // too late
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG, SPLITNR) VALUES (5, 1, 10, '2024-03-15', 5)");
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG, SPLITNR) VALUES (6, 2, 20, '2024-03-15', 5)");
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG, ERZEUGT) VALUES (7, 1, 10, '2024-03-15', '2024-03-15')");
    exec("INSERT INTO ZTERMIN (ZTNR, HAUS, BETRAG, FAELLIG) VALUES (8, 9, 10, '2024-03-15')");      // manager 2
    // Payments 1 and 3 lie on the edges of the accepted range, and 5 and 6 share SPLITNR 5 and
    // count once, which makes 3. Payment 7 drops out because ERZEUGT is set. With true, payment 8
    // of the other manager is added, which makes 4.
    EXPECT_EQ(ZaehleFaelligeZahlungen(mainConn(), heute, false, 1), 3);
    EXPECT_EQ(ZaehleFaelligeZahlungen(mainConn(), heute, true, 1), 4);

    exec("INSERT INTO TERMINE (NR, DATUM, ERLEDIGT) VALUES (1, '2024-03-15', 'N')");
    exec("INSERT INTO TERMINE (NR, DATUM, ERLEDIGT) VALUES (2, '2024-03-16', 'N')");
    EXPECT_EQ(ZaehleTermineHeute(mainConn(), heute), 1);
}

} // namespace kovaro::test
