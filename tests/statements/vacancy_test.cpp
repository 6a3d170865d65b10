// Vacancy accounts that fill a gap in a unit's occupancy, and their share of the gap's costs.
#include "run_fixture.h"

#include "foundation/db/db_error.h"
#include "foundation/tvars.h"
#include "statements/leerstand.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Each test works in a house number of its own (430, 431 and 432), so what it counts or sums by
// ONR comes from that test alone.
class VacancyTest : public RunTest
{
protected:
    /// A former resident of the unit: the account with its occupant row.
    static void vormieter(int onr, int knr)
    {
        // The account comes first, then the occupant row under the same ONR and KNR.
        ehemalig(onr, knr, QStringLiteral("J"));
        // ENR is cut out of the account number: 100501 % 100000 = 501, and 501 / 100 = 5, so sub
        // number 01 belongs to unit 5.
        exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID) VALUES (%1, %2, %3, GEN_ID(BEW_EIG_ID_GEN, 1))")
                 .arg(onr)
                 .arg(knr)
                 .arg((knr % 100000) / 100));
    }
};

TEST_F(VacancyTest, NextSubAccountOnEitherSideWithItsOccupantAndShareRows)
{
    const int onr = 430;
    haus(onr, 2, 7);
    vormieter(onr, 100501);
    // 100500 is the unit's account and 100501 is held by the former resident, so the next free
    // number is 100502, returned in its written form B.005.02.
    EXPECT_EQ(InsertLeerstandKonto(mainConn(), onr, 100500, d(2026, 3, 1), d(2026, 3, 31)), QStringLiteral("B.005.02"));
    // In SQL a chain of || is NULL as soon as one part is NULL, so this comparison also requires
    // all four columns to be filled.
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ || '/' || KKLASSE || '/' || KBEW || '/' || ENR FROM KONTEN WHERE ONR = %1 AND KNR = 100502").arg(onr)),
              QStringLiteral("Leerstand/60/J/5"));
    EXPECT_EQ(text(QStringLiteral("SELECT BNAME || '/' || VBEGINN || '/' || VENDE || '/' || BEWSTATUS || '/' || BLASTJA FROM "
                                  "BEWOHNER WHERE ONR = %1 AND KNR = 100502")
                       .arg(onr)),
              QStringLiteral("Leerstand/2026-03-01/2026-03-31/1/N"));
    // A plain sum with + becomes NULL if any of the eight columns is NULL, unlike the aggregate
    // SUM, which skips NULL values.
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT Z1 + Z2 + Z3 + Z4 + Z5 + Z6 + Z7 + Z8 FROM BEWOHNER WHERE ONR = %1 AND KNR = 100502").arg(onr)), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ANTEILE WHERE ONR = %1 AND KNR = 100502").arg(onr)), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM WZAEHLER WHERE ONR = %1 AND KNR = 100502").arg(onr)), 1);

    // On the owner side unit 7 has no former account here, so the numbering begins at 01 and
    // 200700 leads to 200701.
    EXPECT_EQ(InsertLeerstandKonto(mainConn(), onr, 200700, d(2026, 1, 1), d(2026, 6, 30)), QStringLiteral("E.007.01"));
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ || '/' || KKLASSE || '/' || KBEW FROM KONTEN WHERE ONR = %1 AND KNR = 200701").arg(onr)),
              QStringLiteral("Unbelegt/62/N"));
    EXPECT_EQ(num(QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = %1 AND KNR = 200701").arg(onr)), -1);
    EXPECT_EQ(text(QStringLiteral("SELECT EZBEGINN || '/' || EZENDE FROM EIGENTUEMER WHERE ONR = %1 AND KNR = 200701").arg(onr)),
              QStringLiteral("2026-01-01/2026-06-30"));
}

TEST_F(VacancyTest, NothingIsWrittenWhenTheUnitsLastSubNumbersAreTaken)
{
    const int onr = 431;
    haus(onr, 0, 3);
    // With 98 and 99 both taken, counting on would give 100400, and by the ENR formula in
    // vormieter that number belongs to unit 4. The call has to fail instead of moving into the
    // neighbouring unit.
    vormieter(onr, 100398);
    ehemalig(onr, 100399, QStringLiteral("J"));
    // The setup is committed before the counts are taken, so a rollback during the failing call
    // could not remove it and distort the comparison.
    mainConn().commitRetaining();
    const int64_t konten = num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1").arg(onr));
    const int64_t bewohner = num(QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE ONR = %1").arg(onr));
    EXPECT_THROW((void)InsertLeerstandKonto(mainConn(), onr, 100300, d(2026, 3, 1), d(2026, 3, 31)), db::DbError);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1").arg(onr)), konten);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE ONR = %1").arg(onr)), bewohner);
}

TEST_F(VacancyTest, TheVacancyAccountTakesTheGapsCostsInTheNextRun)
{
    const int onr = 432;
    hausMitBank(onr, 0, 1);
    vormieter(onr, 100101);
    mainConn().commitRetaining();
    const QString text = InsertLeerstandKonto(mainConn(), onr, 100100, d(2026, 3, 1), d(2026, 3, 31));
    EXPECT_EQ(text, QStringLiteral("B.001.02"));
    key(1, 1, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kosten(onr, 4000, 3650, d(2026, 6, 1));
    // The three periods cover 2026 without gap or overlap: 59 + 31 + 275 = 365 days. At 3650 / 365
    // = 10 a day the shares are 590, 310 and 2750.
    empfaenger(onr, 100101, d(2026, 1, 1), d(2026, 2, 28));
    empfaenger(onr, 100102, d(2026, 3, 1), d(2026, 3, 31));
    empfaenger(onr, 100100, d(2026, 4, 1), d(2026, 12, 31));
    // All three accounts get the same value of 100, so only the number of days decides how the
    // costs are split.
    for (int knr : {100100, 100101, 100102})
        werte(onr, knr, {{1, 100}});
    vorgaben.kostenArt = 1;

    rechne(1);

    EXPECT_DOUBLE_EQ(master(onr, 100102, "BKANT"), 310) << "31 days of 3,650.00";
    EXPECT_DOUBLE_EQ(master(onr, 100102, "BKVZ"), 0);
    // The result is prepayments minus costs: 0 - 310 = -310.
    EXPECT_DOUBLE_EQ(master(onr, 100102, "GESERG"), -310);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT SUM(BKANT) FROM NKMASTER WHERE ONR = %1").arg(onr)), 3650)
        << "every day of the year is paid for";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKANPASS WHERE ONR = %1 AND KNR = 100102").arg(onr)), 0);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT GESERG FROM NKGUTNA WHERE ONR = %1 AND KNR = 100102").arg(onr)), -310);
}

} // namespace
} // namespace kovaro::test
