// A QIF export of direct debits through the Firebird server: another workstation sees the debits as
// created as soon as the run is over, so it cannot collect them a second time.

#include "workstation_fixture.h"

#include "bookkeeping/payment_fixture.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "payments/lastschrift_lauf.h"
#include "reports/u1_dm.h"

#include <QTemporaryDir>

namespace kovaro::test {
namespace {

class DirectDebitWorkstationsTest : public WorkstationTest
{
protected:
    void TearDown() override
    {
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG", "DELETE FROM OBJEKTE WHERE ONR > 0",
                                "DELETE FROM KONTEN", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        WorkstationTest::TearDown();
    }
};

TEST_F(DirectDebitWorkstationsTest, QifFlagsAreSeenByAnotherWorkstationRightAfterTheRun)
{
    exec(QStringLiteral("UPDATE BANKEN SET BLZ = '37040044', KONTO = '1234567', INHABER = 'Hausverwaltung'"));
    TBuchungDaten b;
    b.Onr = 1;
    b.KSoll = 100100;
    b.KlasseSoll = 60;
    b.KHaben = 60000;
    b.KlasseHaben = 10;
    b.Datum = b.WDatum = kHeute;
    b.Betrag = m("119,00");
    b.Text = QStringLiteral("Miete");
    b.LastBank = 1;
    b.Art = 7;
    int opNr = -1;
    const int bnr = dm2().WriteBuchung(b, opNr);
    mainConn().commitRetaining();

    auto second = anotherWorkstation();
    const auto offered = [&second] {
        db::Query q(second->IBDatabase1, QStringLiteral("SELECT ANZ FROM GET_ANZ_LASTSCHRIFTEN('', 1, 'J')"));
        return q.execFirst() ? q.asInt(QStringLiteral("ANZ")) : -1;
    };
    EXPECT_EQ(offered(), 1);

    TU1_DM lists(dm());
    LastschriftLauf lauf(mainConn(), lists);
    std::vector<Lastschrift> rows = lauf.laden({QString(), QString(), 1}, true, kHeute);
    ASSERT_EQ(rows.size(), 1u);
    LastschriftEinstellungen e;
    e.datum = e.heute = kHeute;
    QTemporaryDir folder;
    EXPECT_EQ(lauf.qif(rows, e, folder.path()).size(), 1);

    // No commit by the caller: the run's own unit of work made the flags durable.
    second->IBDatabase1.commitRetaining();
    EXPECT_EQ(offered(), 0);
    db::Query q(second->IBDatabase1, QStringLiteral("SELECT LASTERZEUGT FROM BUCHUNG WHERE BNR = :BNR"));
    q.bind("BNR", bnr);
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.asInt(QStringLiteral("LASTERZEUGT")), 1);
    second->IBDatabase1.rollback();
}

} // namespace
} // namespace kovaro::test
