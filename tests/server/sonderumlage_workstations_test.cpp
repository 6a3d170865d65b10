// Two workstations prepare a special levy of the same house at once through the Firebird server:
// each works on the rows of its own computation, and closing one leaves the other's rows alone.

#include "workstation_fixture.h"

#include "foundation/db/query.h"
#include "payments/sonderumlage.h"
#include "reports/u1_dm.h"

namespace kovaro::test {
namespace {

class SpecialLevyWorkstationsTest : public WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (21, 'Berger', 'Ulla')"));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (22, 'Krause', 'Jan')"));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 21 WHERE ONR = 1 AND KNR = 200100"));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 22 WHERE ONR = 1 AND KNR = 200200"));
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM SONUML", "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM KONTEN", "DELETE FROM EIGADR WHERE EIGNR > 0",
                                "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        WorkstationTest::TearDown();
    }
    /// The committed rows per computation as a fresh workstation sees them: "NR:count".
    static QStringList zeilenJeRechnung()
    {
        auto dritter = anotherWorkstation();
        QStringList out;
        db::Query q(dritter->IBDatabase1, QStringLiteral("SELECT NR, COUNT(*) AS N FROM SONUML GROUP BY NR ORDER BY NR"));
        for (q.exec(); q.next();)
            out << QString::number(q.asInt(QStringLiteral("NR"))) + u':' + QString::number(q.asInt(QStringLiteral("N")));
        return out;
    }
};

TEST_F(SpecialLevyWorkstationsTest, TwoLevyDialogsKeepEachOthersRows)
{
    TU1_DM ersteListen(dm());
    Sonderumlage erste(mainConn(), dm2(), ersteListen);
    ASSERT_EQ(erste.FillSonUml(1), 2);

    auto second = anotherWorkstation();
    TDM_2 zweiteBuecher(*second);
    TU1_DM zweiteListen(*second);
    Sonderumlage zweite(second->IBDatabase1, zweiteBuecher, zweiteListen);
    ASSERT_EQ(zweite.FillSonUml(1), 2) << "opening a second levy deletes nothing of the first";
    ASSERT_NE(erste.Nr(), zweite.Nr());
    const QString e = QString::number(erste.Nr()), z = QString::number(zweite.Nr());
    EXPECT_EQ(zeilenJeRechnung(), (erste.Nr() < zweite.Nr() ? QStringList{e + ":2", z + ":2"} : QStringList{z + ":2", e + ":2"}));

    // The first one shares its levy on its own rows; closing the second one deletes only its own.
    erste.BerechneSonUml(1, Money::fromCents(100000), 1, 0);
    zweite.Loeschen();
    EXPECT_EQ(zeilenJeRechnung(), QStringList{e + ":2"});
    erste.Loeschen();
    EXPECT_EQ(zeilenJeRechnung(), QStringList());
}

} // namespace
} // namespace kovaro::test
