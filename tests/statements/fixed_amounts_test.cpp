// The amounts of fixed-amount and meter keys proposed before a run and stored in the cost accounts.
#include "run_fixture.h"

#include "bookkeeping/dm_2.h"
#include "statements/abr_festbetraege.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class FixedAmountsTest : public RunTest
{
protected:
    // Chained arg() calls fill the placeholders from the lowest number up, so the call order is
    // table, LFDNR, NR, ONR, unit, kind; %3 appears twice and takes the key number both times.
    // LFDNR is onr * 100 + nr, so key 3 of house 780 becomes 78003, which stays unique between
    // houses while nr is below 100.
    static void buschlu(int onr, int nr, int art, const QString& einheit, const char* tabelle = "BUSCHLU")
    {
        exec(QStringLiteral("INSERT INTO %1 (LFDNR, NR, ONR, BEZ, EINHEIT, ART) VALUES (%2, %3, %4, 'Schlüssel %3', '%5', %6)")
                 .arg(QLatin1String(tabelle))
                 .arg(onr * 100 + nr)
                 .arg(nr)
                 .arg(onr)
                 .arg(einheit)
                 .arg(art));
    }
    // The period is the whole calendar year. The tests below use side 7 for residents, 8 for
    // owners and 9 for both.
    FestbetragAnfrage anfrage(int onr, int seite, int land = 1, int jahr = 2026) const
    {
        FestbetragAnfrage a;
        a.onr = onr;
        a.seite = seite;
        a.land = land;
        a.abrVon = d(jahr, 1, 1);
        a.abrBis = d(jahr, 12, 31);
        a.geldSymbol = QStringLiteral("€");
        return a;
    }
};

TEST_F(FixedAmountsTest, TheVatChangeOf2007FollowsThePeriodInGermanyOnly)
{
    // In country 1 a stored 19 reads as 16 for a 2006 date and a stored 16 as 19 for a 2007 date,
    // while 7 stays as it is. Country 2 gets the stored rate back in either year.
    struct Fall
    {
        double gespeichert;
        int land, jahr;
        double gezeigt;
    } const faelle[] = {{19, 1, 2006, 16}, {16, 1, 2007, 19}, {7, 1, 2006, 7}, {7, 1, 2007, 7}, {19, 2, 2006, 19}, {16, 2, 2007, 16}};
    for (const Fall& f : faelle)
        EXPECT_EQ(FestbetragUstSatz(f.gespeichert, f.land, QDate(f.jahr, 12, 31)), f.gezeigt) << f.gespeichert << " " << f.jahr;
}

TEST_F(FixedAmountsTest, ProposalsByKeyKindUnitAndAccountClass)
{
    const int onr = 780;
    hausMitBank(onr, 2, 1);
    buschlu(onr, 3, 3, QStringLiteral("€"));      // a money key proposes its total
    buschlu(onr, 5, 3, QStringLiteral("cbm"));    // another unit: OPBETRAG, else the balance, else the total
    buschlu(onr, 4, 4, QStringLiteral("cbm"));    // meters: the period's balance
    buschlu(onr, 60, 3, QStringLiteral("€"), "EUSCHLU");
    // The accounts run through the choices in turn: 4100 uses the money key, 4200 and 4300 share
    // key 5 but only 4200 has a booking, 4400 uses the meter key, and 4500 is the owners' account
    // on key 60.
    kostenkonto(onr, 4100, QStringLiteral("J"), 1, 3, 100);
    kostenkonto(onr, 4200, QStringLiteral("J"), 1, 5, 100);
    kostenkonto(onr, 4300, QStringLiteral("J"), 1, 5, 100);
    kostenkonto(onr, 4400, QStringLiteral("J"), 1, 4, 100, -1, 0, 19);
    kostenkonto(onr, 4500, QStringLiteral("N"), 1, 60, 100);
    kosten(onr, 4200, 80, d(2026, 5, 1));
    kosten(onr, 4400, 500, d(2026, 5, 1));
    exec(QStringLiteral("UPDATE KONTEN SET FESTBPROZ = 19 WHERE ONR = %1 AND KNR >= 4100 AND KNR < 5000").arg(onr));
    // These totals come back as proposals: 250 for account 4100 and 40 for 4300. The 33 of meter
    // key 4 shows up only as SGESAMT of account 4400, whose amount comes from its bookings.
    key(3, 3, 250);
    key(5, 3, 40);
    key(4, 4, 33);
    key(60, 3, 900);

    const std::vector<FestbetragZeile> z = FestbetragZeilen(mainConn(), *DM_2, anfrage(onr, 7), keys);
    // An assertion that ends the test, because the lines below index z[0] to z[3].
    ASSERT_EQ(z.size(), 4u) << "residents' side only";
    EXPECT_EQ(z[0].knr, 4100);
    EXPECT_DOUBLE_EQ(z[0].kgesamt, 250);
    EXPECT_DOUBLE_EQ(z[1].kgesamt, 80) << "the period balance";
    EXPECT_DOUBLE_EQ(z[2].kgesamt, 40) << "no balance: the key total";
    // 500 was booked on account 4400 and the proposal is -500, so the balance changes sign for
    // this class.
    EXPECT_DOUBLE_EQ(z[3].kgesamt, -500) << "a meter key of class 19";
    EXPECT_DOUBLE_EQ(z[3].sgesamt, 33);
    EXPECT_EQ(z[3].seinh, QStringLiteral("cbm"));
    EXPECT_EQ(FestbetragZeilen(mainConn(), *DM_2, anfrage(onr, 9), keys).size(), 5u) << "both sides together";
    // Only account 4500 is left on side 8; with the four of side 7 this makes the five of side 9.
    EXPECT_EQ(FestbetragZeilen(mainConn(), *DM_2, anfrage(onr, 8), keys).size(), 1u);
}

TEST_F(FixedAmountsTest, ConfirmingStoresGrossRateAndNet)
{
    const int onr = 781;
    hausMitBank(onr, 0, 1);
    kostenkonto(onr, 4100, QStringLiteral("J"), 1, 3, 100);
    // The row carries only the gross amount and the rate; the net has to be worked out while
    // writing: 119 / 1.19 = 100, stored in MAW.
    FestbetragZeile z;
    z.knr = 4100;
    z.kgesamt = 119;
    z.festbProz = 19;
    FestbetraegeSchreiben(mainConn(), onr, {z});
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 4100").arg(onr)), 119);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT FESTBPROZ FROM KONTEN WHERE ONR = %1 AND KNR = 4100").arg(onr)), 19);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT MAW FROM KONTEN WHERE ONR = %1 AND KNR = 4100").arg(onr)), 100);
}

TEST_F(FixedAmountsTest, TheVatColumnFollowsTheSidesPersons)
{
    const int onr = 782;
    hausMitBank(onr, 2, 1);
    // Nobody in the house is flagged yet, so even the view of both sides hides the column.
    EXPECT_FALSE(FestbetragUstZeigen(mainConn(), onr, 9));
    // Only owners are flagged, so side 7 must stay without the column while 8 and 9 gain it.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EMWSTAUSW = 'J' WHERE ONR = %1").arg(onr));
    EXPECT_FALSE(FestbetragUstZeigen(mainConn(), onr, 7));
    EXPECT_TRUE(FestbetragUstZeigen(mainConn(), onr, 8));
    EXPECT_TRUE(FestbetragUstZeigen(mainConn(), onr, 9));
}

} // namespace
} // namespace kovaro::test
