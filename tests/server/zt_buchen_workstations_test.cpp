// Two workstations post the same scheduled payment through the Firebird server: after one another,
// and while the first one's posting is not committed yet. The payment is posted once either way.

#include "workstation_fixture.h"

#include "foundation/db/query.h"
#include "payments/zt_buchen.h"

namespace kovaro::test {
namespace {

class ZTBuchenWorkstationsTest : public WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        m_ztnr = int(mainConn().nextGeneratorValue(QStringLiteral("ZTERMIN_ZTNR_GEN")));
        db::Query q(mainConn(), QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, KONTO, GKONTO, LIEFNR, UART, "
                                               "FAELLIG, MWST, SOLLUEB) VALUES (:Z, 1, 'Hausmeister', 100, 4000, 1, 70001, 2, "
                                               "CURRENT_DATE, 0, 'N')"));
        q.bind("Z", m_ztnr).exec();
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SPLITBUCH", "DELETE FROM HDBUCH", "DELETE FROM BUCHUNG",
                                "DELETE FROM ZTERMIN", "DELETE FROM AUFTRAG", "DELETE FROM OBJEKTE WHERE ONR > 0",
                                "DELETE FROM KONTEN", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        WorkstationTest::TearDown();
    }
    /// The committed postings as a fresh workstation sees them.
    static int64_t gebuchtePostings()
    {
        auto dritter = anotherWorkstation();
        db::Query q(dritter->IBDatabase1, QStringLiteral("SELECT COUNT(*) AS N FROM BUCHUNG"));
        return q.execFirst() ? q.asInt(QStringLiteral("N")) : -1;
    }
    int m_ztnr = 0;
};

TEST_F(ZTBuchenWorkstationsTest, APaymentPostedElsewhereIsPassedOver)
{
    auto second = anotherWorkstation();
    TDM_2 zweiteBuecher(*second);
    ZTBuchungslauf erste(dm(), dm2());
    ZTBuchungslauf zweite(*second, zweiteBuecher);

    EXPECT_EQ(erste.Buchen({m_ztnr}).Gebucht, QList<int>{m_ztnr});
    // The second workstation still shows the payment open and posts it too.
    const ZTLaufErgebnis r = zweite.Buchen({m_ztnr});
    EXPECT_TRUE(r.Gebucht.isEmpty());
    EXPECT_EQ(r.Vergeben, QList<int>{m_ztnr});
    EXPECT_FALSE(r.LetzterGebucht);
    EXPECT_EQ(gebuchtePostings(), 1);
}

TEST_F(ZTBuchenWorkstationsTest, APaymentBeingPostedElsewhereIsPassedOver)
{
    auto second = anotherWorkstation();
    TDM_2 zweiteBuecher(*second);
    ZTBuchungslauf erste(dm(), dm2());
    ZTBuchungslauf zweite(*second, zweiteBuecher);
    ZTLaufErgebnis waehrenddessen;
    // The second workstation runs while the first one has posted but not yet committed.
    erste.VorCommit = [&](int) { waehrenddessen = zweite.Buchen({m_ztnr}); };
    EXPECT_EQ(erste.Buchen({m_ztnr}).Gebucht, QList<int>{m_ztnr});
    EXPECT_EQ(waehrenddessen.Ende, ZTLaufEnde::Fertig);
    EXPECT_EQ(waehrenddessen.Vergeben, QList<int>{m_ztnr});
    EXPECT_EQ(gebuchtePostings(), 1);
}

} // namespace
} // namespace kovaro::test
