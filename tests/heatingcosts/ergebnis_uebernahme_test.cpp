// The firm's keys and results taken over: SET_A from TMP_A with the replace question, the D and W
// amounts into the houses' fixed-amount keys, the key choice and the house list of the A data sheet.
#include "heatingcosts/ergebnis_uebernahme.h"

#include "heatingcosts/hxv_zustand.h"

#include "support/sql_helpers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace kovaro::test {
namespace {

using heating::Ersetzen;
using heating::RueckSatz;

// Checks the functions behind the dialogs directly against the database. Keys go from TMP_A to
// SET_A, with a callback deciding conflicts; amounts go from SET_D or SET_W into the share and
// house columns that the house's key in UMLAGE selects. Houses 1 and 7 are seeded once, while
// SetUp empties the working tables and resets the amounts before each test. Tests add their rows
// through the helpers and commit them, so a rollback returns to exactly that state.
class ErgebnisUebernahmeTest : public SqlTest
{
protected:
    static void SetUpTestSuite()
    {
        SqlTest::SetUpTestSuite();
        // A key's number names its columns: key 12 writes S12 and GA12. House 7 has BSONST 1 and
        // takes its keys from EUSCHLU, so its entry 14 in BUSCHLU must not be offered.
        for (const char* sql : {
                 "INSERT INTO VERWALTER (NR, VERWNAME) VALUES (1, 'Erste')",
                 "INSERT INTO VERWALTER (NR, VERWNAME) VALUES (2, 'Zweite')",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, VERWNR) VALUES (1, 'Haus Eins', 'Weg 1', '12345 Ort', 1)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, VERWNR, BSONST) VALUES (7, 'Haus Sieben', 'Weg 7', '12345 Ort', 2, 1)",
                 "INSERT INTO ANTEILE (ID, ONR, KNR) VALUES (101, 1, 100100)",
                 "INSERT INTO ANTEILE (ID, ONR, KNR) VALUES (102, 1, 100200)",
                 "INSERT INTO ANTEILE (ID, ONR, KNR) VALUES (103, 1, 100300)",
                 "INSERT INTO ANTEILE (ID, ONR, KNR) VALUES (701, 7, 100100)",
                 "INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, ART) VALUES (1, 12, 1, 'Heizung', 3)",
                 "INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, ART) VALUES (2, 13, 1, 'Wasser', 3)",
                 "INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, ART) VALUES (3, 2, 1, 'Fläche', 1)",
                 "INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, ART) VALUES (4, 14, 7, 'Mieter', 3)",
                 "INSERT INTO EUSCHLU (LFDNR, NR, ONR, BEZ, ART) VALUES (1, 20, 7, 'Heizung WEG', 3)",
             })
            execSql(conn(), QString::fromUtf8(sql));
        conn().commitRetaining();
    }

    void SetUp() override
    {
        for (const char* t : {"TMP_A", "SET_A", "SET_D", "SET_W", "UMLAGE", "A_EXP"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        // Shares start at 5 and not at 0, so an amount the take-over left alone (5) can be told
        // from one it cleared (0).
        exec(QStringLiteral("UPDATE ANTEILE SET S12 = 5, S13 = 5, S20 = 5"));
        exec(QStringLiteral("UPDATE OBJEKTE SET GA12 = 0, GA13 = 0, GA20 = 0"));
        conn().commitRetaining();
    }

    static void tmpA(const char* ob, int onr, int enr)
    {
        exec(QStringLiteral("INSERT INTO TMP_A (ORDNUNGSBEGRIFF, ONR, OBEZ, ENR, EBEZ, KUNDENNR, ABRECHNUNGSART) VALUES "
                            "('%1', %2, 'Haus', %3, 'Whg', 4711, 0)")
                 .arg(QString::fromLatin1(ob))
                 .arg(onr)
                 .arg(enr));
    }
    // Leaves NUTZERNR empty, which marks a row that the take-over has not rewritten. Like the
    // other row helpers it does not commit.
    static void setA(const char* ob, int onr, int enr)
    {
        exec(QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, ONR, ENR, KUNDENNR) VALUES ('%1', %2, %3, 1)")
                 .arg(QString::fromLatin1(ob))
                 .arg(onr)
                 .arg(enr));
    }
    // The unit is 1 throughout, and %4 appears twice, so costs and balance get the same amount.
    static void ergebnis(const char* tabelle, const char* id, int onr, double kosten)
    {
        exec(QStringLiteral("INSERT INTO %1 (KOVARO_ID, ONR, ENR, GESAMTKOSTEN, GESAMTKOSTENSALDO) VALUES ('%2', %3, 1, %4, %4)")
                 .arg(QString::fromLatin1(tabelle), QString::fromLatin1(id))
                 .arg(onr)
                 .arg(kosten));
    }

    // Hands out the answers from the front and says Nein once they run out. Each question is kept
    // in fragen, so a test can check the wording and how often it was asked.
    heating::AUebernahme uebernimm(std::vector<Ersetzen> antworten = {})
    {
        return heating::UebernehmeASaetze(conn(), settings.path(), [&](const QString& frage) {
            fragen << frage;
            const Ersetzen a = antworten.empty() ? Ersetzen::Nein : antworten.front();
            if (!antworten.empty())
                antworten.erase(antworten.begin());
            return a;
        });
    }

    // A new fixture object is built for each test, so every test starts with an empty settings
    // folder and no status from another run.
    QTemporaryDir settings;
    QStringList fragen;
};

TEST_F(ErgebnisUebernahmeTest, AKeysReplaceOtherKeysOfTheUnitAndAskBeforeTakingAnotherUnitsKey)
{
    setA("111", 1, 1); // unit 1/1 gets a new key: its old row goes
    setA("222", 1, 5); // key 222 belongs to unit 1/5 until Yes
    setA("333", 1, 6); // key 333 belongs to unit 1/6 and stays after No
    tmpA("999", 1, 1);
    tmpA("222", 1, 2);
    tmpA("333", 1, 3);
    conn().commitRetaining();

    // Key 999 belongs to nobody and raises no question, so the two answers fall on 222 and 333.
    ASSERT_EQ(uebernimm({Ersetzen::Ja, Ersetzen::Nein}), heating::AUebernahme::Fertig);
    // COALESCE is needed because joining a NULL would make the whole text NULL. Key 333 shows
    // nothing after its last colon, as its row was left as it was.
    EXPECT_EQ(column(QStringLiteral("SELECT ORDNUNGSBEGRIFF || ':' || ONR || '/' || ENR || ':' || COALESCE(NUTZERNR, '') "
                                    "FROM SET_A ORDER BY 1")),
              (QStringList{QStringLiteral("222:1/2:001002"), QStringLiteral("333:1/6:"), QStringLiteral("999:1/1:001001")}));
    ASSERT_EQ(fragen.size(), 2);
    EXPECT_EQ(fragen[0], QStringLiteral("Ordnungsbegriff : 222 für Objekt : 001 Einheit : 002\rbereits vorhanden für Objekt : "
                                        "001 Einheit : 005.\rErsetzen ?"));
    // Two units of house 1 received keys, yet the house gets a single UMLAGE row.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM UMLAGE WHERE ONR = 1")), 1);
    EXPECT_EQ(heating::initstat::dataStat(settings.path()), QStringLiteral("SOME"));
}

// Key 111 raises no question, but cancelling at 222 must not let it survive either. The commit
// before the run is the point the rollback returns to.
TEST_F(ErgebnisUebernahmeTest, ACancelKeepsNothingOfTheRun)
{
    setA("222", 1, 5);
    tmpA("111", 1, 1);
    tmpA("222", 1, 2);
    conn().commitRetaining();
    EXPECT_EQ(uebernimm({Ersetzen::Abbruch}), heating::AUebernahme::Abgebrochen);
    conn().rollbackRetaining(); // as closing the dialog does
    EXPECT_EQ(column(QStringLiteral("SELECT ORDNUNGSBEGRIFF || ':' || ONR || '/' || ENR FROM SET_A")),
              QStringList{QStringLiteral("222:1/5")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM UMLAGE")), 0);
    // The status is set by a finished run, so a cancelled one must not leave SOME behind.
    EXPECT_NE(heating::initstat::dataStat(settings.path()), QStringLiteral("SOME"));
}

TEST_F(ErgebnisUebernahmeTest, DResultsReplaceTheKeyOfEveryOccupantAndSetTheHouseTotal)
{
    setA("1", 1, 1);
    exec(QStringLiteral("INSERT INTO UMLAGE (ONR, HKUMLAGESCHLUESSEL, HKBEZ) VALUES (1, 12, 'Heizung')"));
    ergebnis("SET_D", "101", 1, 120.5);
    ergebnis("SET_D", "102", 1, 80.25);
    ergebnis("SET_D", "999", 1, 10); // no share row: passed over, yet in the house total
    conn().commitRetaining();

    for (int lauf = 0; lauf < 2; ++lauf) { // the same file twice: amounts replaced, not added
        ASSERT_TRUE(heating::TakeOver(conn(), RueckSatz::D));
        // The cast fixes two decimals, so amounts compare as text. Occupant 103 has no result and
        // falls from 5 to 0.00 instead of keeping an old amount.
        EXPECT_EQ(column(QStringLiteral("SELECT ID || '=' || CAST(S12 AS NUMERIC(18,2)) FROM ANTEILE WHERE ONR = 1 ORDER BY ID")),
                  (QStringList{QStringLiteral("101=120.50"), QStringLiteral("102=80.25"), QStringLiteral("103=0.00")}));
        // 120.50 + 80.25 + 10.00 = 210.75, so the result without a share row counts here. Adding
        // instead of replacing would show in the second pass.
        EXPECT_EQ(text(QStringLiteral("SELECT CAST(GA12 AS NUMERIC(18,2)) FROM OBJEKTE WHERE ONR = 1")), QStringLiteral("210.75"));
    }
    EXPECT_EQ(num(QStringLiteral("SELECT CAST(S13 AS INTEGER) FROM ANTEILE WHERE ID = 101")), 5); // the water key untouched
    EXPECT_EQ(num(QStringLiteral("SELECT CAST(S12 AS INTEGER) FROM ANTEILE WHERE ID = 701")), 5); // another house untouched
}

TEST_F(ErgebnisUebernahmeTest, AHouseWithoutKeyBlocksEveryHouseAndAFailureTakesAllBack)
{
    exec(QStringLiteral("INSERT INTO UMLAGE (ONR, WASSERUMLAGESCHLUESSEL) VALUES (1, 13)"));
    // A key of 0 counts as no key. House 1 has one, but nothing is written for it either, as the
    // test below the call confirms with the unchanged 5.
    exec(QStringLiteral("INSERT INTO UMLAGE (ONR, WASSERUMLAGESCHLUESSEL) VALUES (7, 0)"));
    ergebnis("SET_W", "101", 1, 30);
    ergebnis("SET_W", "701", 7, 40);
    conn().commitRetaining();
    EXPECT_FALSE(heating::TakeOver(conn(), RueckSatz::W));
    EXPECT_EQ(num(QStringLiteral("SELECT CAST(S13 AS INTEGER) FROM ANTEILE WHERE ID = 101")), 5);

    // The second house fails while writing: the first stays as it was.
    exec(QStringLiteral("UPDATE UMLAGE SET WASSERUMLAGESCHLUESSEL = 20 WHERE ONR = 7"));
    // The exception is committed before the trigger that names it is created.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_GA 'gesperrt'"));
    conn().commitRetaining();
    // Fires for house 7 alone and only when GA20 changes, so house 1 can be written and the
    // failure comes in the middle of the run.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_GA FOR OBJEKTE BEFORE UPDATE AS BEGIN IF (NEW.ONR = 7 AND NEW.GA20 <> OLD.GA20) "
                        "THEN EXCEPTION E_TEST_GA; END"));
    conn().commitRetaining();
    EXPECT_ANY_THROW(heating::TakeOver(conn(), RueckSatz::W));
    // Ends whatever the failed run left open, so that its changes cannot slip in with the commit
    // below.
    conn().rollbackRetaining();
    // The trigger goes first, because Firebird refuses to drop an exception that a trigger still
    // uses.
    exec(QStringLiteral("DROP TRIGGER T_TEST_GA"));
    exec(QStringLiteral("DROP EXCEPTION E_TEST_GA"));
    conn().commitRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT CAST(S13 AS INTEGER) FROM ANTEILE WHERE ID = 101")), 5);
    EXPECT_EQ(num(QStringLiteral("SELECT CAST(GA13 AS INTEGER) FROM OBJEKTE WHERE ONR = 1")), 0);

    // The staged rows are still there, so the same call now goes through. House 7 uses key 20,
    // hence its 40 in GA20.
    ASSERT_TRUE(heating::TakeOver(conn(), RueckSatz::W));
    EXPECT_EQ(num(QStringLiteral("SELECT CAST(GA20 AS INTEGER) FROM OBJEKTE WHERE ONR = 7")), 40);
}

TEST_F(ErgebnisUebernahmeTest, KeyChoiceOffersTheFixedAmountKeysOfTheHousesSide)
{
    const auto miete = heating::LeseFestbetragsSchluessel(conn(), 1);
    // Key 2 of house 1 is of kind 1 and therefore missing from the entries.
    EXPECT_EQ(miete.eintraege, (QStringList{QStringLiteral("12 - Heizung"), QStringLiteral("13 - Wasser")}));
    EXPECT_EQ(miete.hausZeile, QStringLiteral("1 -> Haus Eins, Weg 1, 12345 Ort"));
    const auto weg = heating::LeseFestbetragsSchluessel(conn(), 7);
    EXPECT_TRUE(weg.eigentuemer);
    EXPECT_EQ(weg.eintraege, QStringList{QStringLiteral("20 - Heizung WEG")});

    const auto hk = heating::teileSchluessel(QStringLiteral("12 - Heizung"));
    ASSERT_TRUE(hk);
    EXPECT_EQ(hk->nr, 12);
    EXPECT_EQ(hk->bez, QStringLiteral("Heizung"));
    // An empty text is a valid choice, meaning no key, and gives number 0. Text without a number
    // before the dash gives no value at all.
    EXPECT_EQ(heating::teileSchluessel(QString())->nr, 0);
    EXPECT_FALSE(heating::teileSchluessel(QStringLiteral("x - y")));

    // Each call passes std::nullopt for the other kind, and both keys are there afterwards, so
    // saving one does not erase the other.
    heating::SpeichereUmlage(conn(), 1, hk, std::nullopt);
    heating::SpeichereUmlage(conn(), 1, std::nullopt, heating::teileSchluessel(QStringLiteral("13 - Wasser")));
    const auto wahl = heating::LeseUmlage(conn(), 1);
    EXPECT_EQ(wahl.heizung, QStringLiteral("12 - Heizung"));
    EXPECT_EQ(wahl.wasser, QStringLiteral("13 - Wasser"));

    setA("1", 1, 1);
    setA("2", 7, 1);
    ergebnis("SET_D", "101", 1, 1);
    ergebnis("SET_D", "701", 7, 1);
    const auto haeuser = heating::BuchenHaeuser(conn(), RueckSatz::D);
    ASSERT_EQ(haeuser.size(), 2u);
    EXPECT_EQ(haeuser[0].schluessel, 12);
    EXPECT_EQ(haeuser[1].schluessel, 0); // no UMLAGE row yet
}

TEST_F(ErgebnisUebernahmeTest, ADataSheetHousesFollowTheManagerSetting)
{
    // House 0 now has manager 1, so the filtered list below would contain it if the manager alone
    // decided.
    exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 1 WHERE ONR = 0")); // the manager's own house 0 never appears
    const QStringList alle = heating::AObjektListe(conn(), true, 0);
    ASSERT_EQ(alle.size(), 2);
    EXPECT_EQ(alle[1], QStringLiteral("007 -> Haus Sieben  Weg 7   12345 Ort"));
    // Reads the number back from the start of the entry: 007 becomes 7.
    EXPECT_EQ(heating::AObjektNr(alle[1]), 7);
    EXPECT_EQ(heating::AObjektListe(conn(), false, 1), QStringList{QStringLiteral("001 -> Haus Eins  Weg 1   12345 Ort")});
    // Takes back the change to house 0, which was never committed and which SetUp does not reset.
    conn().rollbackRetaining();
}

} // namespace
} // namespace kovaro::test
