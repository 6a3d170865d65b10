// Two workstations write a batch of a DTAUS transfer file at the same time through the Firebird
// server: each batch gets a collective number of its own, so the statement's collective debits
// settle the orders of their own batch.

#include "workstation_fixture.h"

#include "payments/dtaus_file.h"
#include "payments/ueb_auftrag.h"
#include "payments/ueb_liste.h"

namespace kovaro::test {
namespace {

class UeberweisungSammlerTest : public WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        exec(QStringLiteral("UPDATE BANKEN SET BLZ = '86055592', KONTO = '1234567', INHABER = 'Hausverwaltung' WHERE NR = 1"));
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM UEBDTA", "DELETE FROM AUFTRAG", "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM KONTEN",
                                "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        WorkstationTest::TearDown();
    }

    /// The batch of one order of `cents`, written on a workstation's connection up to its commit.
    static void schreibeSammler(db::Connection& conn, int64_t cents)
    {
        UebAuftrag a;
        a.Empf = QStringLiteral("Stadtwerke");
        a.EmpfBlz = QStringLiteral("10020030");
        a.EmpfKonto = QStringLiteral("1234");
        a.EmpfBank = QStringLiteral("Bank");
        a.Betrag = Money::fromCents(cents);
        a.VZweck1 = QStringLiteral("Abschlag");
        FuelleAuftraggeber(conn, a, UebModus::DtausKonto, true, 1);
        a.Anr = SpeichereUebAuftrag(conn, a, QStringLiteral("€"));
        DtausFileJob job = UebDtausJob(conn, {a}, QDate(2024, 3, 15), QDate(2024, 3, 15));
        ASSERT_EQ(job.groups.size(), 1u);
        QByteArray datei;
        DtausGroupWriter w(datei, job.groups[0].orderBlz, job.groups[0].orderKonto, job.groups[0].orderName);
        job.groups[0].writePayments(w);
        EXPECT_EQ(w.sums().count, 1);
    }
};

TEST_F(UeberweisungSammlerTest, TwoWorkstationsWritingABatchAtOnceGetDifferentCollectiveNumbers)
{
    // Both write their batch before either commits: neither sees the other's rows.
    std::unique_ptr<TMain_DM> zweiter = anotherWorkstation();
    schreibeSammler(mainConn(), 10000);
    schreibeSammler(zweiter->IBDatabase1, 25000);
    mainConn().commitRetaining();
    zweiter->IBDatabase1.commitRetaining();

    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG FROM UEBDTA WHERE ART = 3 ORDER BY BETRAG")),
              (QStringList{QStringLiteral("100.00"), QStringLiteral("250.00")}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT LBNR) FROM UEBDTA WHERE ART = 3")), 2);
    // Each collective row shares its number with its own order only.
    EXPECT_EQ(column(QStringLiteral("SELECT C.BETRAG || '=' || O.BETRAG FROM UEBDTA C JOIN UEBDTA O ON O.LBNR = C.LBNR AND "
                                    "O.ART <> 3 WHERE C.ART = 3 ORDER BY C.BETRAG")),
              (QStringList{QStringLiteral("100.00=100.00"), QStringLiteral("250.00=250.00")}));
}

} // namespace
} // namespace kovaro::test
