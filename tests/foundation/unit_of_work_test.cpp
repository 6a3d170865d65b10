// The unit of work windows write through: commit, rollback with the in-memory state it gives back,
// nesting, the announcement of changed houses and a failing unit beside another window's open work.
#include "foundation/beleg_zaehler.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "support/test_database.h"

#include <QSignalSpy>

#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>

using namespace kovaro;
using namespace kovaro::db;
using kovaro::test::DatabaseTest;

class UnitOfWorkTest : public DatabaseTest
{
protected:
    // The table is created once for the suite. The commit is needed before other statements and
    // other attachments can use it.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        conn().executeImmediate(QStringLiteral("CREATE TABLE T_UOW (ID INTEGER)"));
        conn().commit();
    }

    // Several tests end with committed rows, so the table is emptied and the deletion committed
    // before each test. Counts can then start from 0.
    void SetUp() override
    {
        Query(conn(), QStringLiteral("DELETE FROM T_UOW")).exec();
        conn().commitRetaining();
    }

    // Writes on the shared connection without committing. Whether the row lasts is decided by the
    // unit of work around it.
    static void schreibe(int id) { Query(conn(), QStringLiteral("INSERT INTO T_UOW (ID) VALUES (:ID)")).bind("ID", id).exec(); }

    // The connection is a parameter so that a test can count the same table twice: on `conn()` it
    // sees its own uncommitted rows, on a second attachment only committed ones.
    static int64_t anzahl(Connection& c)
    {
        Query q(c, QStringLiteral("SELECT COUNT(*) FROM T_UOW"));
        q.execFirst();
        return toInt(q.value(0));
    }
};

TEST_F(UnitOfWorkTest, CommitMakesDurableAndAnnouncesHousesOnce)
{
    QSignalSpy spy(&DatenAenderungen::instanz(), &DatenAenderungen::HausGeaendert);
    auto andere = database().connectAgain();
    // The counter starts at 41, so the single step below must leave 42.
    BelegZaehler beleg(41);
    {
        UnitOfWork einheit(conn());
        // Joining the unit comes before the step, so that the unit could give the old value back
        // if it ended without commit.
        beleg.teilnehmen(einheit);
        schreibe(1);
        beleg.weiter();
        einheit.hausGeaendert(7);
        // The same house is reported twice on purpose; the commit must turn this into one signal.
        einheit.hausGeaendert(7);
        EXPECT_TRUE(spy.isEmpty()) << "nothing is announced before the commit";
        einheit.commit();
    }
    EXPECT_EQ(anzahl(*andere), 1) << "another attachment sees the committed row";
    EXPECT_EQ(beleg.wert(), 42) << "a committed counter keeps its value";
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);
    EXPECT_TRUE(conn().inTransaction()) << "the commit is a retaining one";
}

TEST_F(UnitOfWorkTest, LeavingWithoutCommitRollsBackAndRestoresState)
{
    QSignalSpy spy(&DatenAenderungen::instanz(), &DatenAenderungen::HausGeaendert);
    BelegZaehler beleg(10);
    QString zustand = QStringLiteral("vorher");
    // The exception leaves the scope of `einheit`, so its destructor does the rollback before the
    // handler is entered. The checks after the block therefore see the finished rollback.
    try {
        UnitOfWork einheit(conn());
        beleg.teilnehmen(einheit);
        // The undo step captures `zustand` by reference, so the variable is declared outside the
        // unit and outlives it.
        einheit.beiRuecknahme([&] { zustand = QStringLiteral("vorher"); });
        schreibe(2);
        beleg.weiter();
        zustand = QStringLiteral("geändert");
        einheit.hausGeaendert(3);
        throw std::runtime_error("Fehler mitten im Schritt");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(anzahl(conn()), 0);
    // The counter went from 10 to 11 and was put back by the rollback.
    EXPECT_EQ(beleg.wert(), 10);
    EXPECT_EQ(zustand, QStringLiteral("vorher"));
    EXPECT_TRUE(spy.isEmpty()) << "a rolled-back unit announces nothing";
}

TEST_F(UnitOfWorkTest, InnerUnitsLeaveTheDecisionToTheOuterOne)
{
    BelegZaehler beleg(1);
    {
        UnitOfWork aussen(conn());
        schreibe(10);
        {
            UnitOfWork innen(conn());
            // An open inner unit counts as open work on the connection, just like the outer one.
            EXPECT_TRUE(UnitOfWork::offen(conn()));
            beleg.teilnehmen(innen);
            beleg.weiter();
            schreibe(11);
            // Left without commit: only its own row and counter step go back.
        }
        // What remains is row 10 from the outer unit; row 11 went back with the inner one.
        EXPECT_EQ(anzahl(conn()), 1);
        EXPECT_EQ(beleg.wert(), 1);
        {
            UnitOfWork innen(conn());
            beleg.teilnehmen(innen);
            beleg.weiter();
            schreibe(12);
            // This commit only hands the row and the counter step up to the outer unit, together
            // with the means to undo them.
            innen.commit();
        }
        auto andere = database().connectAgain();
        EXPECT_EQ(anzahl(*andere), 0) << "an inner commit is no commit of the transaction";
        // The outer unit ends without commit: the inner unit's committed step goes back with it.
    }
    EXPECT_FALSE(UnitOfWork::offen(conn()));
    EXPECT_EQ(anzahl(conn()), 0);
    // The counter had reached 2 after the inner commit. The outer rollback must run the undo step
    // taken over from the inner unit to get back to 1.
    EXPECT_EQ(beleg.wert(), 1);
}

TEST_F(UnitOfWorkTest, LeftOpenTheWorkWaitsForTheNextCommit)
{
    QSignalSpy spy(&DatenAenderungen::instanz(), &DatenAenderungen::HausGeaendert);
    auto andere = database().connectAgain();
    QString zustand = QStringLiteral("vorher");
    {
        UnitOfWork einheit(conn());
        // The step writes a different text than the starting one, so the check can tell whether it
        // ran.
        einheit.beiRuecknahme([&] { zustand = QStringLiteral("zurückgenommen"); });
        schreibe(20);
        einheit.hausGeaendert(5);
        // Ends the unit without deciding: the row stays pending in the transaction and the undo
        // step does not run.
        einheit.offenLassen();
    }
    EXPECT_EQ(anzahl(conn()), 1) << "nothing was rolled back";
    EXPECT_EQ(anzahl(*andere), 0) << "nor committed";
    EXPECT_EQ(zustand, QStringLiteral("vorher"));
    EXPECT_TRUE(spy.isEmpty());
    {
        // This unit writes nothing itself. Its commit covers the whole transaction and so includes
        // row 20, which was left pending.
        UnitOfWork einheit(conn());
        einheit.commit();
    }
    EXPECT_EQ(anzahl(*andere), 1) << "the next commit takes it along";

    // Inside an outer unit the open work and its undo steps belong to the outer unit.
    {
        UnitOfWork aussen(conn());
        {
            UnitOfWork innen(conn());
            innen.beiRuecknahme([&] { zustand = QStringLiteral("zurückgenommen"); });
            schreibe(21);
            innen.offenLassen();
        }
        // Two rows: 20 is committed from before and 21 is pending in the outer unit.
        EXPECT_EQ(anzahl(conn()), 2);
    }
    EXPECT_EQ(anzahl(conn()), 1) << "the outer rollback takes the inner row";
    EXPECT_EQ(zustand, QStringLiteral("zurückgenommen"));
}

TEST_F(UnitOfWorkTest, AFailingUnitTakesBackItsOwnWritesOnlyNotAnotherWindowsOpenWork)
{
    auto andere = database().connectAgain();
    // Window 1 has written and not saved yet (its work waits on the shared transaction).
    {
        UnitOfWork fenster1(conn());
        schreibe(30);
        fenster1.offenLassen();
    }
    // Window 2's save fails half-way.
    QString zustand = QStringLiteral("vorher");
    try {
        UnitOfWork fenster2(conn());
        // Window 2 registers its undo before writing, so a failure at any later step finds it in
        // place.
        fenster2.beiRuecknahme([&] { zustand = QStringLiteral("vorher"); });
        schreibe(31);
        zustand = QStringLiteral("geändert");
        throw std::runtime_error("Speichern fehlgeschlagen");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(zustand, QStringLiteral("vorher"));
    // The ids are read instead of a count, because one remaining row could also be the wrong one.
    Query q(conn(), QStringLiteral("SELECT LIST(ID) AS IDS FROM T_UOW"));
    q.execFirst();
    EXPECT_EQ(q.asString("IDS"), QStringLiteral("30")) << "window 1's row stays, window 2's goes";
    // The query is finished before the next unit commits on the same connection.
    q.close();
    // Window 1 saves: its work is durable, window 2's never was.
    {
        UnitOfWork fenster1(conn());
        fenster1.commit();
    }
    EXPECT_EQ(anzahl(*andere), 1);
}

TEST_F(UnitOfWorkTest, AUnitThatEndsBeforeAnInnerOneLeavesTheInnerOneWorking)
{
    auto andere = database().connectAgain();
    {
        // The outer unit sits in a `unique_ptr` so that it can end before the inner one, which
        // normal scoping would not allow.
        auto aussen = std::make_unique<UnitOfWork>(conn());
        UnitOfWork innen(conn());
        aussen.reset(); // the window that opened first closes first
        schreibe(50);
        innen.commit();
        EXPECT_EQ(anzahl(*andere), 1) << "the inner unit is the outermost now and commits";
    }
    EXPECT_FALSE(UnitOfWork::offen(conn()));
}

TEST_F(UnitOfWorkTest, AUnitThatEndedButStillLivesIsNoOuterUnit)
{
    auto andere = database().connectAgain();
    // The number is what the second attachment sees after a further unit has committed row 61.
    // "committed" gives 60 and 61, so 2; "rolled back" leaves just 61, so 1; "left open" gives 2,
    // because the commit of 61 takes the pending 60 along.
    const std::tuple<const char*, std::function<void(UnitOfWork&)>, int64_t> faelle[] = {
        {"committed", [](UnitOfWork& u) { u.commit(); }, 2},
        {"rolled back", [](UnitOfWork& u) { u.rollback(); }, 1},
        {"left open", [](UnitOfWork& u) { u.offenLassen(); }, 2},
    };
    for (const auto& [wie, beenden, sichtbar] : faelle) {
        SCOPED_TRACE(wie);
        // Each case starts from an empty, committed table, since the case before it left rows
        // behind.
        Query(conn(), QStringLiteral("DELETE FROM T_UOW")).exec();
        conn().commitRetaining();
        QString zustand = QStringLiteral("vorher");
        {
            // The unit of a run that ended its work but lives on to the end of its scope.
            UnitOfWork erste(conn());
            schreibe(60);
            // Ends the work while the object lives on, the state in which it must no longer act as
            // an outer unit.
            beenden(erste);
            EXPECT_FALSE(UnitOfWork::offen(conn())) << "an ended unit is no open unit";
            {
                UnitOfWork zweite(conn());
                schreibe(61);
                zweite.commit();
            }
            EXPECT_EQ(anzahl(*andere), sichtbar) << "a unit opened afterwards commits on its own";
            // Ends the second attachment's reading transaction, so its next count begins in a new
            // one.
            andere->commit();
            // One that fails afterwards takes back its own work and gives back its own state.
            {
                // Had `erste` still counted as the outer unit, `dritte` would be an inner one.
                // Here it rolls back row 62 on its own and runs its own undo step, as the next two
                // checks show.
                UnitOfWork dritte(conn());
                dritte.beiRuecknahme([&] { zustand = QStringLiteral("zurückgenommen"); });
                schreibe(62);
            }
            EXPECT_EQ(zustand, QStringLiteral("zurückgenommen"));
            EXPECT_EQ(anzahl(conn()), sichtbar);
        }
        // By now the destructor of `erste` has run as well. The unchanged counts show that it
        // neither rolled back nor committed a second time.
        EXPECT_FALSE(UnitOfWork::offen(conn()));
        EXPECT_EQ(anzahl(conn()), sichtbar);
        EXPECT_EQ(anzahl(*andere), sichtbar);
        andere->commit();
    }
}
