// An older database whose transfer batches were numbered by the highest stored collective number:
// opened by today's program, the batches' own generator starts past every stored number.
#include "books_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/strukturabgleich.h"
#include "payments/dtaus_file.h"
#include "payments/ueb_liste.h"

namespace kovaro::test {
namespace {

// Plays an upgrade through on one books database: batch rows are stored under high numbers, the
// generator and its upgrade records are removed, and the structure update has to restore them. A
// real DTAUS payment then draws the next number, so the restored start value is checked in use as
// well as by reading it.
class UebSammlerNummerTest : public ClosableBooksTest
{
};

TEST_F(UebSammlerNummerTest, TheUpgradeSetsTheBatchGeneratorPastTheStoredNumbers)
{
    // Both rows carry 10 as amount, which keeps them out of the final query on BETRAG = 5.
    for (int lbnr : {40, 41})
        exec(QStringLiteral("INSERT INTO UEBDTA (NR, GKONTO, TEXT, BETRAG, LBNR, ART) VALUES (%1, 1, 'Sammel-UEB', 10, %1, 3)").arg(lbnr));
    mainConn().commit();
    mainConn().clearStatementCache();
    mainConn().executeImmediate(QStringLiteral("DROP GENERATOR UEBDTA_LBNR_GEN"));
    // With these two entries gone, the structure check sees work to do again instead of an
    // up-to-date database.
    exec(QStringLiteral("DELETE FROM STRUKTURSTAND WHERE NAME IN ('STRUKTUR', 'UEBDTA_LBNR_GEN nach UEBDTA.LBNR')"));
    mainConn().commit();

    EXPECT_TRUE(Strukturabgleich::pendingChanges(mainConn(), Schema::Database::Main)
                    .contains(QStringLiteral("Generator UEBDTA_LBNR_GEN")));
    EXPECT_EQ(Strukturabgleich::bringUpToDate(mainConn(), Schema::Database::Main), Strukturabgleich::Result::Changed);
    // A step of 0 reads the generator without advancing it, so 41 is still the last number used.
    EXPECT_EQ(mainConn().nextGeneratorValue(QStringLiteral("UEBDTA_LBNR_GEN"), 0), 41);

    // The next batch takes the next number.
    exec(QStringLiteral("UPDATE BANKEN SET BLZ = '86055592', KONTO = '1', INHABER = 'HV' WHERE NR = 1"));
    UebAuftrag a;
    a.Empf = QStringLiteral("Stadtwerke");
    a.EmpfBlz = QStringLiteral("10020030");
    a.EmpfKonto = QStringLiteral("1234");
    a.Betrag = Money::fromCents(500);
    FuelleAuftraggeber(mainConn(), a, UebModus::DtausKonto, true, 1);
    DtausFileJob job = UebDtausJob(mainConn(), {a}, QDate(2024, 3, 15), QDate(2024, 3, 15));
    QByteArray datei;
    DtausGroupWriter w(datei, job.groups[0].orderBlz, job.groups[0].orderKonto, job.groups[0].orderName);
    job.groups[0].writePayments(w);
    // One order of 500 cents leaves two rows of 5, and both must share the new number 42.
    EXPECT_EQ(column(QStringLiteral("SELECT LBNR FROM UEBDTA WHERE BETRAG = 5 ORDER BY NR")), (QStringList{"42", "42"}));
}

} // namespace
} // namespace kovaro::test
