// The routines that change the current house and unit, and what they tell their followers.
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QSignalSpy>

#include <utility>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Each test has its own TVars, so no choice carries over from one to the next. The member order
// matters: `auswahl` refers to the selection of `vars`, and `spy` attaches to `auswahl`.
class HausAuswahlTest : public ::testing::Test
{
protected:
    TVars vars;
    HausAuswahl& auswahl = vars.Auswahl();
    QSignalSpy spy{&auswahl, &HausAuswahl::Geaendert};

    /// The reports so far, each as its `hausGewechselt`.
    QList<bool> meldungen()
    {
        QList<bool> out;
        for (const QList<QVariant>& args : spy)
            out << args.at(0).toBool();
        // Emptied here so that the next call returns only the reports made since this one.
        spy.clear();
        return out;
    }
};

TEST_F(HausAuswahlTest, WritesWhatIsGivenAndReportsOnlyChanges)
{
    // Four values changed in one call give a single report, and it is true because the house is
    // among them.
    auswahl.Aendern({.objekt = 7, .einheit = 3, .hausText = QStringLiteral("007  Mühlenweg"), .anzEinheiten = 2});
    EXPECT_EQ(vars.AktObjekt, 7);
    EXPECT_EQ(vars.AktEinheit, 3);
    EXPECT_EQ(vars.AktHausText, QStringLiteral("007  Mühlenweg"));
    EXPECT_EQ(vars.AnzEinheiten, 2);
    EXPECT_EQ(meldungen(), QList<bool>{true});

    auswahl.Aendern({.einheit = 5});
    EXPECT_EQ(vars.AktObjekt, 7) << "what is not given stays";
    EXPECT_EQ(meldungen(), QList<bool>{false}) << "a unit change is no house change";

    // Values are compared with the current ones: 7 and 5 are both given, but both are already set.
    auswahl.Aendern({.objekt = 7, .einheit = 5});
    EXPECT_TRUE(meldungen().isEmpty()) << "nothing changed, nothing to follow";
}

TEST_F(HausAuswahlTest, ACollectionReportsOnceAtItsEnd)
{
    {
        // Two nested collections around three changes. The end of the inner one must stay silent;
        // only the end of the outer one reports, with true because the house changed somewhere
        // inside.
        HausAuswahl::Sammlung aussen(auswahl);
        auswahl.Aendern({.objekt = 2});
        {
            HausAuswahl::Sammlung innen(auswahl);
            auswahl.Aendern({.einheit = 1});
        }
        auswahl.Aendern({.anzEinheiten = 4});
        EXPECT_TRUE(meldungen().isEmpty()) << "not while the choice is being made";
    }
    EXPECT_EQ(meldungen(), QList<bool>{true});

    {
        // House 2 is already current, so this collection ends without a change and without a
        // report.
        HausAuswahl::Sammlung nichts(auswahl);
        auswahl.Aendern({.objekt = 2});
    }
    EXPECT_TRUE(meldungen().isEmpty());
    {
        // The second argument makes the collection report even though nothing changed. The report
        // carries false because house 2 stays current.
        HausAuswahl::Sammlung neuGelesen(auswahl, true);
        auswahl.Aendern({.objekt = 2});
    }
    EXPECT_EQ(meldungen(), QList<bool>{false}) << "reported though the same house stays current";
}

} // namespace
} // namespace kovaro::test

// The context of the current house: read when the house changes, announced once per choice.

namespace kovaro::test {
namespace {

// Works on the selection of the global `Vars`, which outlives a single test, and records the
// number of each announced context in `gemeldet`. Houses 21 and 22 differ in BSONST (2 and 0), so
// hausArt() tells which one was read.
class HausKontextAuswahlTest : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        for (const char* sql : {"INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, RECHNR) VALUES (21, 'Lindenhof', 'Lindenweg 3', 2, 7)",
                                "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (22, 'Mietshaus', 'Am Markt 1', 0)"})
            execSql(mainConn(), QString::fromUtf8(sql));
        // Commits but keeps the transaction usable, so a later rollback cannot take the two houses
        // away.
        mainConn().commitRetaining();
    }
    void SetUp() override
    {
        AppTest::SetUp();
        // Gives every test the same start: had the previous test left house 21 current, choosing
        // it again would be no change. It comes before the connect, so the reset itself is not
        // recorded.
        auswahl().Aendern({.objekt = -1});
        // With `empfaenger` as the receiver the connection ends when the fixture is destroyed.
        // Without it the selection would go on calling a lambda whose `this` is gone.
        QObject::connect(&auswahl(), &HausAuswahl::KontextGeaendert, &empfaenger,
                         [this](const HausKontext& k) { gemeldet << k.onr(); });
    }
    static HausAuswahl& auswahl() { return Vars->Auswahl(); }
    /// The houses announced so far.
    QList<int> meldungen() { return std::exchange(gemeldet, {}); }

    QObject empfaenger;
    QList<int> gemeldet;
};

TEST_F(HausKontextAuswahlTest, AnotherHouseBringsItsContextAndTheSameOneIsNotReadAgain)
{
    auswahl().Aendern({.objekt = 21});
    EXPECT_EQ(auswahl().Kontext().onr(), 21);
    EXPECT_EQ(auswahl().Kontext().hausArt(), 2);
    EXPECT_EQ(auswahl().Kontext().kurzText(), QStringLiteral("021  Lindenhof Lindenweg 3"));
    EXPECT_EQ(meldungen(), QList<int>{21});

    // Changes the row without telling the selection, so the old hausArt() of 2 below proves that
    // no read took place.
    execSql(mainConn(), QStringLiteral("UPDATE OBJEKTE SET BSONST = 1, RECHNR = 8 WHERE ONR = 21"));
    auswahl().Aendern({.objekt = 21, .einheit = 4});
    EXPECT_EQ(auswahl().Kontext().hausArt(), 2) << "a unit change reads no house";
    EXPECT_TRUE(meldungen().isEmpty());

    // NeuLaden reads the house although its number is unchanged, which brings in BSONST 1 and
    // RECHNR 8 and announces house 21 a second time.
    EXPECT_EQ(auswahl().NeuLaden(mainConn()).hausArt(), 1);
    EXPECT_EQ(auswahl().Kontext().rechNr(), 8);
    EXPECT_EQ(meldungen(), QList<int>{21});

    EXPECT_TRUE(auswahl().Waehlen(mainConn(), 22));
    EXPECT_EQ(Vars->AktObjekt, 22);
    EXPECT_EQ(auswahl().Kontext().hausArt(), 0);
    EXPECT_EQ(meldungen(), QList<int>{22});
}

TEST_F(HausKontextAuswahlTest, AMissingHouseHasAnEmptyContext)
{
    auswahl().Aendern({.objekt = 21});
    // Drops the announcement of house 21, so that only what house 55 causes is compared below.
    meldungen();
    // The choice stands although no row exists: AktObjekt becomes 55, the result is false, and
    // followers are told -1, the number of an empty context.
    EXPECT_FALSE(auswahl().Waehlen(mainConn(), 55));
    EXPECT_EQ(Vars->AktObjekt, 55);
    EXPECT_FALSE(auswahl().Kontext().gueltig());
    EXPECT_EQ(auswahl().Kontext().hausArt(), 0);
    EXPECT_EQ(meldungen(), QList<int>{-1});
}

TEST_F(HausKontextAuswahlTest, AChoiceReadsTheHouseOnceAndAnnouncesItAtItsEnd)
{
    {
        HausAuswahl::Sammlung wahl(auswahl());
        EXPECT_FALSE(auswahl().KontextGelesen());
        auswahl().Aendern({.objekt = 21});
        EXPECT_TRUE(auswahl().KontextGelesen()) << "the next step of the choice need not read it again";
        // Replaces 21 before the collection ends, so 21 is read but never announced.
        auswahl().Aendern({.objekt = 22});
        EXPECT_TRUE(meldungen().isEmpty()) << "not while the choice is being made";
    }
    EXPECT_EQ(meldungen(), QList<int>{22}) << "once, with the house chosen last";
    EXPECT_FALSE(auswahl().KontextGelesen()) << "a step on its own reads the house anew";
}

} // namespace
} // namespace kovaro::test
