// Two workstations posting through the same bank: the second is told of the conflict at once
// (nowait) instead of waiting, and no posting's amount is lost from the bank's balance.

#include "bookkeeping/dm_2.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QElapsedTimer>

namespace kovaro::test {
namespace {

class ConcurrentPostingTest : public AppTest
{
protected:
    static TBuchungDaten zahlung(int onr, const char* betrag)
    {
        TBuchungDaten b;
        b.Onr = onr;
        b.KSoll = 1200, b.KlasseSoll = 20, b.BankSoll = 1;
        b.KHaben = 8000, b.KlasseHaben = 19;
        b.Datum = b.WDatum = QDate(2024, 3, 1);
        b.Mwst = 0;
        b.Betrag = Money::parse(QString::fromLatin1(betrag));
        return b;
    }
};

TEST_F(ConcurrentPostingTest, SecondWorkstationOnTheSameBankGetsAConflictNotAWait)
{
    db::Connection& a = mainConn();
    execSql(a, QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ) VALUES (1, 0, 'Giro')"));
    for (int onr : {1, 2}) {
        execSql(a, QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (%1, 'Haus')").arg(onr));
        execSql(a, QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KKLASSE, BANKNR) VALUES (%1, 1200, 20, 1)").arg(onr));
        execSql(a, QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KKLASSE) VALUES (%1, 8000, 19)").arg(onr));
    }
    a.commit();

    TMain_DM zweiterPlatz;
    zweiterPlatz.Connect(database().path());
    TDM_2 zweites(zweiterPlatz);

    int none = -1;
    (void)DM_2->WriteBuchung(zahlung(1, "100"), none);
    // The first workstation has not committed: the second fails at once on the bank's balance.
    QElapsedTimer timer;
    timer.start();
    try {
        (void)zweites.WriteBuchung(zahlung(2, "50"), none);
        ADD_FAILURE() << "the second posting went through";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    EXPECT_LT(timer.elapsed(), 5000);
    zweiterPlatz.IBDatabase1.rollback();

    // Once the first has committed (retaining), the second posts, and both amounts count.
    a.commitRetaining();
    (void)zweites.WriteBuchung(zahlung(2, "50"), none);
    zweiterPlatz.IBDatabase1.commitRetaining();
    a.commitRetaining();
    EXPECT_EQ(db::toString(queryValue(a, QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 1"))), QStringLiteral("150.00"));
    EXPECT_EQ(queryInt(a, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 2);
}

} // namespace
} // namespace kovaro::test
