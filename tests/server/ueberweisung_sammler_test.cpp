// Two workstations write a batch of a DTAUS transfer file at the same time through the Firebird
// server: each batch gets a collective number of its own, so the statement's collective debits
// settle the orders of their own batch; and two that loaded the same orders output each only once.

#include "workstation_fixture.h"

#include "payments/dtaus_file.h"
#include "payments/ueb_auftrag.h"
#include "payments/ueb_liste.h"
#include "foundation/db/unit_of_work.h"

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

TEST_F(UeberweisungSammlerTest, TwoWorkstationsThatLoadedTheSameOrdersOutputEachOnce)
{
    for (const char* empf : {"Stadtwerke", "Heizöl Meier"}) {
        UebAuftrag a;
        a.Empf = QString::fromUtf8(empf);
        a.EmpfBlz = QStringLiteral("10020030");
        a.EmpfKonto = QStringLiteral("1234");
        a.Betrag = Money::fromCents(10000);
        FuelleAuftraggeber(mainConn(), a, UebModus::DtausKonto, true, 1);
        (void)SpeichereUebAuftrag(mainConn(), a, QStringLiteral("€"));
    }
    mainConn().commitRetaining();
    UebListeAuswahl auswahl;
    auswahl.bankNummern = {1};
    std::unique_ptr<TMain_DM> zweiter = anotherWorkstation();
    const QList<UebAuftrag> hier = LeseUebListe(mainConn(), auswahl, true);
    const QList<UebAuftrag> dort = LeseUebListe(zweiter->IBDatabase1, auswahl, true);
    ASSERT_EQ(hier.size(), 2);
    ASSERT_EQ(dort.size(), 2);
    const auto nummern = [](const QList<UebAuftrag>& l) {
        QList<int> n;
        for (const UebAuftrag& a : l)
            n << a.Anr;
        return n;
    };

    // Here the first order is being written (claimed, not committed) while there both are output.
    QList<UebAuftrag> anderswo;
    {
        db::UnitOfWork hierLaeuft(mainConn());
        ASSERT_EQ(nummern(UebAuftraegeBeanspruchen(mainConn(), {hier[0]}, anderswo)), QList<int>{hier[0].Anr});
        QList<UebAuftrag> dortAnderswo;
        EXPECT_EQ(nummern(UebAuftraegeBeanspruchen(zweiter->IBDatabase1, dort, dortAnderswo)), QList<int>{hier[1].Anr});
        zweiter->IBDatabase1.commitRetaining();
        hierLaeuft.commit();
        EXPECT_EQ(nummern(dortAnderswo), QList<int>{hier[0].Anr});
        EXPECT_EQ(UebAnderswoText(dortAnderswo, QStringLiteral("€")),
                  QStringLiteral("Die Überweisung an Heizöl Meier (100,00 €) wurde inzwischen an einem anderen Arbeitsplatz "
                                 "erstellt und ist hier ausgelassen."));
    }
    // Once both are written, an output that loaded them before writes none and names both.
    EXPECT_TRUE(UebAuftraegeBeanspruchen(mainConn(), hier, anderswo).isEmpty());
    EXPECT_EQ(nummern(anderswo), nummern(hier));
    EXPECT_TRUE(UebAnderswoText(anderswo, QStringLiteral("€")).startsWith(QStringLiteral("Die Überweisungen an\nHeizöl Meier")));
    mainConn().rollbackRetaining();
}

} // namespace
} // namespace kovaro::test
