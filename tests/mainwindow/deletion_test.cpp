// Deleting a house or a unit from the main window: which house or unit becomes current, what goes
// with the house, what stays when the user says No or the database refuses, and the refusals.
#include "mainwindow_fixture.h"

#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/haus_loeschen.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/haus_stammdaten.h"

#include <QLabel>

namespace kovaro::test {
namespace {

// Holds the main window as a member so that a test can replace it after changing the rows, and so
// that TearDown can destroy it before touching the database.
class DeletionTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        main.reset();
        mainConn().rollback();
        // The trigger uses the exception and therefore goes first. Only one test creates them;
        // elsewhere the statement throws, and the rollback leaves a usable transaction for the
        // next one.
        for (const char* ddl : {"DROP TRIGGER KOVARO_TEST_LOESCHFEHLER", "DROP EXCEPTION KOVARO_TEST_FEHLER"}) {
            try {
                exec(QString::fromLatin1(ddl));
                mainConn().commit();
            } catch (const std::exception&) {
                mainConn().rollback();
            }
        }
        // The deletions commit: every test leaves the database as it found it.
        leeren();
        exec(QStringLiteral("DELETE FROM VERWALTER"));
        mainConn().commit();
        MainWindowTest::TearDown();
    }

    // Rows numbered 0 stay. The commit makes the empty state permanent, so a rollback during a
    // later deletion cannot bring the old houses back.
    static void leeren()
    {
        for (const char* sql : {"DELETE FROM BUCHUNG", "DELETE FROM SPLITBUCH", "DELETE FROM FOTOS", "DELETE FROM HK_KOSTEN",
                                "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM EIGADR WHERE EIGNR > 0"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
    }

    /// Only the given houses of manager 1, each with one unit; `aktuell` is current.
    void nurHaeuser(const std::vector<int>& haeuser, int aktuell)
    {
        // Removes the houses that the base fixture set up, so that the counts in the test depend
        // on the given list alone.
        leeren();
        for (int onr : haeuser) {
            addHouse(onr, QStringLiteral("Haus %1").arg(onr), QStringLiteral("Weg %1").arg(onr), 1);
            addUnit(onr, 1, QStringLiteral("Whg 1"), QString(), QString());
        }
        oeffnen(aktuell);
    }

    // Call it after the rows are written: the counts and the current house are taken while the
    // window is set up.
    void oeffnen(int aktuell)
    {
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        main->CountHaeuser();
        main->ApplyOberflaeche();
        main->SelectHaus(aktuell, true);
    }

    /// Answers the information box and the warning with OK and Yes, the address question as given.
    void hausLoeschen(int adressFrage)
    {
        // The answers are used in the order of the boxes: information, warning, then addresses.
        // All are queued beforehand because one click runs through the whole sequence.
        messages->answer(mrOk);
        messages->answer(mrYes);
        messages->answer(adressFrage);
        main->HLoeschenClick();
    }

    std::unique_ptr<TMain> main;
};

TEST_F(DeletionTest, TheNearestHouseBecomesCurrent)
{
    struct Fall
    {
        const char* name;
        std::vector<int> haeuser;
        int geloescht;
        int danach; ///< 0: none left
    };
    // The house below wins over the one above: deleting 5 from 3, 5, 8 leads to 3. Only when none
    // is below, as with 3 from 3, 8, does the one above take over.
    const Fall faelle[] = {
        {"the only house", {7}, 7, 0},
        {"the middle house: the one below", {3, 5, 8}, 5, 3},
        {"the lowest house: the one above", {3, 8}, 3, 8},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        nurHaeuser(f.haeuser, f.geloescht);
        messages->clear();
        // Saved before the deletion, since the current house and its caption change with it, while
        // the closing message still names the old one.
        const QString caption = Vars->AktHausText;
        hausLoeschen(mrNo);

        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = %1").arg(f.geloescht)), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WOHNUNG WHERE ONR = %1").arg(f.geloescht)), 0);
        EXPECT_EQ(Vars->AktObjekt, f.danach);
        EXPECT_EQ(Vars->AnzObjekte, int(f.haeuser.size()) - 1);
        // The second message is the warning. value(1) yields an empty string when there are fewer
        // messages, so the check fails without a crash.
        EXPECT_EQ(messages->texts().value(1), QStringLiteral("Haus %1 wirklich löschen?").arg(f.geloescht));
        EXPECT_EQ(messages->texts().last(), QStringLiteral("Haus %1 wurde gelöscht.").arg(caption));
        // Each house has one unit, so the total equals the number of houses left: three houses
        // give "Einheiten: 2".
        EXPECT_EQ(main->statusEinheiten()->text(), QStringLiteral("Einheiten: %1").arg(f.haeuser.size() - 1));
        // With the last house gone, unit and unit count fall to 0, and a further delete command
        // must stop with one message before any question.
        if (f.danach == 0) {
            EXPECT_EQ(Vars->AktEinheit, 0);
            EXPECT_EQ(Vars->AnzEinheiten, 0);
            messages->clear();
            main->commands().trigger(QStringLiteral("HLoeschenClick"));
            EXPECT_EQ(messages->texts(), QStringList{KeinHausText});
        }
    }
}

TEST_F(DeletionTest, CancelOrNoLeavesTheHouse)
{
    // Cancel ends the sequence at the information box. OK goes on to the warning, which is then
    // answered with No.
    for (int antwort : {int(mrCancel), int(mrOk)}) {
        nurHaeuser({3, 8}, 3);
        messages->clear();
        messages->answer(antwort);
        messages->answer(mrNo); // the warning, when it comes
        main->HLoeschenClick();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 3")), 1);
        EXPECT_EQ(Vars->AktObjekt, 3);
    }
}

TEST_F(DeletionTest, AHouseThatAnotherWindowHoldsIsNotDeletedUnderIt)
{
    nurHaeuser({3, 8}, 3);
    {
        // The house window of another workstation, or of this program, has house 3 open.
        const std::unique_ptr<db::Zeilensperre> offen = HausSperren(mainConn(), 3);
        // Makes sure the lock was really obtained; without it the deletion would go through and
        // the checks below would test nothing.
        ASSERT_TRUE(offen);
        messages->clear();
        messages->answer(mrOk);
        messages->answer(mrYes);
        main->HLoeschenClick();
        // Saying OK and Yes does not help while the lock is held: the deletion is refused, and
        // house 3 stays both stored and current.
        EXPECT_TRUE(messages->saw(Vars->MsgInBearbeitung)) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 3")), 1);
        EXPECT_EQ(Vars->AktObjekt, 3);
    }
    // Let go: the house is deleted.
    hausLoeschen(mrNo);
    // The lock ended with the block above, so the same steps now succeed. This shows that the lock
    // alone was the obstacle.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 3")), 0);
}

TEST_F(DeletionTest, OwnerAddressesGoOnlyWhenUsedNowhereElse)
{
    // Both answers start from the same rows. Only address 301 may depend on the answer; 302 and
    // 303 are still needed by house 8.
    for (int antwort : {int(mrYes), int(mrNo)}) {
        SCOPED_TRACE(antwort == mrYes ? "Yes" : "No");
        nurHaeuser({8}, 8);
        addHouse(3, QStringLiteral("Haus 3"), QStringLiteral("Weg 3"), 1);
        addUnit(3, 1, QStringLiteral("A"), QString(), QStringLiteral("Nur hier"));    // address 301
        addUnit(3, 2, QStringLiteral("B"), QString(), QStringLiteral("Auch in 8"));   // address 302
        addUnit(3, 3, QStringLiteral("C"), QString(), QStringLiteral("Hausadresse")); // address 303
        // 200100 is the owner account of unit 1 in house 8. It now shares address 302 with house
        // 3.
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 302 WHERE ONR = 8 AND KNR = 200100"));
        // House 8 names 303 as its own owner: the database refuses that address's deletion.
        exec(QStringLiteral("UPDATE OBJEKTE SET EIGNR = 303 WHERE ONR = 8"));
        // A new window on house 3, opened after the updates, so that it starts from the final
        // rows.
        oeffnen(3);
        hausLoeschen(antwort);

        // The refused deletion of address 303 must not undo the house: house 3 is gone after
        // either answer.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 3")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR = 301")), antwort == mrYes ? 0 : 1);
        // Both addresses stay even after Yes, 302 because an owner uses it and 303 because house 8
        // names it.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE EIGNR IN (302, 303)")), 2);
        EXPECT_EQ(num(QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = 8 AND KNR = 200100")), 302);
        EXPECT_EQ(Vars->AktObjekt, 8);
    }
}

TEST_F(DeletionTest, AFailureAtTheHouseRowLeavesTheHouseWhole)
{
    nurHaeuser({8}, 8);
    addHouse(3, QStringLiteral("Haus 3"), QStringLiteral("Weg 3"), 1);
    addUnit(3, 1, QStringLiteral("A"), QString(), QStringLiteral("Nur hier"));
    // Photos, heating costs and the split posting give the deletion something to remove beside the
    // units, so that a partial rollback would show.
    exec(QStringLiteral("INSERT INTO FOTOS (ID, ONR, ENR, BESCHR) VALUES (1, 3, 1, 'Fassade')"));
    exec(QStringLiteral("INSERT INTO HK_KOSTEN (ID, ONR, KOSTENART) VALUES (1, 3, 'Heizöl')"));
    exec(QStringLiteral("INSERT INTO SPLITBUCH (BNR, BETRAG) VALUES (900, 100)"));
    // SPLITNR 900 ties this posting to the SPLITBUCH row 900 above.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, SPLITNR, DATUM) "
                        "VALUES (900, 3, 3, 100100, 60000, 100, 900, '2024-01-01')"));
    // The exception has to exist before the trigger that names it.
    exec(QStringLiteral("CREATE EXCEPTION KOVARO_TEST_FEHLER 'Testfehler beim Löschen'"));
    // Position 99 lets triggers with a lower position run first, so the failure comes late. The
    // condition limits it to house 3, leaving house 8 unaffected.
    exec(QStringLiteral("CREATE TRIGGER KOVARO_TEST_LOESCHFEHLER FOR OBJEKTE BEFORE DELETE POSITION 99 AS "
                        "BEGIN IF (OLD.ONR = 3) THEN EXCEPTION KOVARO_TEST_FEHLER; END"));
    // Commits rows and trigger together. Otherwise the rollback of the failed deletion would also
    // take away the very rows that are checked below.
    mainConn().commit();
    oeffnen(3);
    messages->clear();
    // Answering Yes to the address question puts address 301 at stake as well, so it too must
    // survive.
    hausLoeschen(mrYes);

    EXPECT_TRUE(messages->saw(QStringLiteral("Testfehler beim Löschen"))) << messages->texts().join(u'|').toStdString();
    // One row in each table, and the owner still linked to address 301: the deletion is undone as
    // a whole, not just at the house row.
    for (const char* sql : {"SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 3", "SELECT COUNT(*) FROM WOHNUNG WHERE ONR = 3",
                            "SELECT COUNT(*) FROM FOTOS WHERE ONR = 3", "SELECT COUNT(*) FROM HK_KOSTEN WHERE ONR = 3",
                            "SELECT COUNT(*) FROM SPLITBUCH WHERE BNR = 900", "SELECT COUNT(*) FROM EIGADR WHERE EIGNR = 301",
                            "SELECT COUNT(*) FROM EIGENTUEMER WHERE ONR = 3 AND EIGNR = 301"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(num(QString::fromLatin1(sql)), 1);
    }
    EXPECT_EQ(Vars->AktObjekt, 3);
    EXPECT_FALSE(messages->saw(QStringLiteral("wurde gelöscht")));
}

TEST_F(DeletionTest, CollectorsOnTheUnitsAccountsRefuseTheUnit)
{
    // House 7, unit 3: a collector on a former resident's account, or on an owner's account.
    struct Fall
    {
        const char* name;
        std::vector<int> konten;
        int anzahl;
    };
    // Unit 3 has resident accounts from 100300 and owner accounts from 200300, so 100301 counts
    // and 100501 belongs to unit 5. Owners are counted only when no resident account is hit, hence
    // 1 and not 3 in the mixed case.
    const Fall faelle[] = {
        {"none", {}, 0},
        {"a former resident", {100301}, 1},
        {"owners only", {200300, 200305}, 2},
        {"residents first: the owners are not counted", {100300, 200300, 200301}, 1},
        {"another unit's account", {100501}, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Raised before use, so the first posting gets 501. All carry LBNR 77, which marks them as
        // part of a collector.
        int bnr = 500;
        for (int knr : f.konten)
            exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, LBNR, DATUM) "
                                "VALUES (%1, 7, 7, %2, 60000, 10, 77, '2024-01-01')")
                     .arg(++bnr)
                     .arg(knr));
        EXPECT_EQ(HausLoeschen::SammlerDerEinheit(mainConn(), 7, 3), f.anzahl);
        // Empties the table so that the next case starts from 0 and can reuse the numbers from
        // 501.
        exec(QStringLiteral("DELETE FROM BUCHUNG"));
    }

    oeffnen(7);
    // The same situation as the "former resident" case, this time taken through the window's
    // command.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, LBNR, DATUM) "
                        "VALUES (501, 7, 7, 100301, 60000, 10, 77, '2024-01-01')"));
    Vars->Auswahl().Aendern({.einheit = 3});
    ASSERT_EQ(Vars->AktObjekt, 7);
    messages->clear();
    main->WLschenClick();
    // A single message means that the refusal came before the information box and the warning.
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->texts().first().startsWith(
        QStringLiteral("Wichtiger Hinweis: Für diese Wohnung sind bereits Sammler vorhanden. Wohnung kann nicht gelöscht werden!")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WOHNUNG WHERE ONR = 7 AND ENR = 3")), 1);
}

TEST_F(DeletionTest, UnitDeletionMovesToTheNeighbourAndCountsOnlyRealHouses)
{
    addHouse(997, QStringLiteral("Musterhaus"), QStringLiteral("Musterweg 1"), 0);
    addUnit(997, 1, QStringLiteral("M1"), QStringLiteral("Muster"), QString());
    addUnit(997, 2, QStringLiteral("M2"), QStringLiteral("Beispiel"), QString());
    struct Fall
    {
        int onr, enr, nachbar;
        bool zaehlt;
    };
    // In house 997 unit 2 goes and unit 1 takes over, outside the overall count. In house 1 unit 1
    // goes and unit 2 takes over, and the count drops.
    for (const Fall& f : {Fall{997, 2, 1, false}, Fall{1, 1, 2, true}}) {
        SCOPED_TRACE(f.onr);
        oeffnen(f.onr);
        Vars->Auswahl().Aendern({.einheit = f.enr});
        // Text and total are taken before the deletion, because the expectations below are
        // relative to them.
        const QString vorher = main->statusEinheiten()->text();
        const int einheiten = ZaehleEinheitenGesamt(mainConn());
        messages->clear();
        messages->answer(mrOk);
        messages->answer(mrYes);
        main->WLschenClick();

        EXPECT_EQ(messages->texts().value(1), QStringLiteral("Wohnung %1 wirklich löschen?").arg(f.enr));
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WOHNUNG WHERE ONR = %1 AND ENR = %2").arg(f.onr).arg(f.enr)), 0);
        // The resident account goes with the unit. Its number is 100000 plus 100 times the unit,
        // so unit 2 had 100200.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(f.onr).arg(100000 + 100 * f.enr)),
                  0);
        EXPECT_EQ(Vars->AktEinheit, f.nachbar);
        // Both houses had two units, so one is left in either case.
        EXPECT_EQ(Vars->AnzEinheiten, 1);
        // A counted house lowers the total in the status bar by one; for house 997 the text must
        // stay exactly as it was.
        if (f.zaehlt)
            EXPECT_EQ(main->statusEinheiten()->text(), QStringLiteral("Einheiten: %1").arg(einheiten - 1));
        else
            EXPECT_EQ(main->statusEinheiten()->text(), vorher);
    }
}

} // namespace
} // namespace kovaro::test
