// Whole statement runs in Austria: each kind of cost line (the VAT option off, the reduced and the
// other rate for recipients with and without VAT, reserve expenses and reserve income) in one
// statement, with its lines and result row worked out by hand from the fixture.
#include "run_fixture.h"

#include "foundation/tvars.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class AustrianStatementTest : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Vars->Land = 2;
    }

    /// A credit posting of `betrag` on income account `knr` against the bank.
    static void ertrag(int onr, int knr, double betrag, double mwst)
    {
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST) VALUES "
                            "(GEN_ID(BUCHUNG_BNR_GEN, 1), %1, 1800, %1, %2, '2026-04-01', '2026-04-01', %3, %4)")
                 .arg(onr)
                 .arg(knr)
                 .arg(betrag, 0, 'f', 2)
                 .arg(mwst, 0, 'f', 2));
    }
    /// Column `spalte` of the line of cost account `kanrs` (the `n`-th of it, 0 first).
    static double zeile(int onr, int kanrs, const char* spalte, int n = 0)
    {
        return dbl(QStringLiteral("SELECT %3 FROM NKDETAIL WHERE ONR = %1 AND KANRS = '%2' ORDER BY NR ROWS %4 TO %4")
                       .arg(onr)
                       .arg(kanrs)
                       .arg(QLatin1String(spalte))
                       .arg(n + 1));
    }
};

/// A rental house in mode 1: operating costs 1,100.00 gross (1,000.00 net at 10 %), heating costs
/// 1,200.00 gross (1,000.00 net at 20 %), the resident a quarter all year with 300.00 operating-cost
/// prepayments paid.
TEST_F(AustrianStatementTest, ResidentsStatementForEachVatCase)
{
    struct Fall
    {
        const char* name;
        bool ustAusweisen, mwstAusweis;
        double bkGesamt, bkAnteil, bkBrutto, bkMwst; // line of the operating costs
        double hkGesamt, hkAnteil, hkBrutto, hkMwst; // line of the heating costs
        double nkantust, nettoSumme, mwstaus, bkvzust, geserg;
    };
    const Fall faelle[] = {
        // The gross amounts are shared as they are.
        {"VAT not shown on the statement", false, false, 1100, 275, 275, 0, 1200, 300, 300, 0, 0, 2300, 0, 27.27, -275},
        // Net amounts; 20 % on both kinds (UstAT1, UstAT2).
        {"recipient shows VAT", true, true, 1000, 250, 300, 20, 1000, 250, 300, 20, 100, 2000, 20, 50, -300},
        // Net amounts; 10 % on operating costs (UstAT3), 20 % on heating costs (UstAT4).
        {"recipient without VAT", true, false, 1000, 250, 275, 10, 1000, 250, 300, 20, 75, 2000, 10, 27.27, -275},
    };
    int onr = 460;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitBank(onr, 0, 1);
        key(1, 1, 100);
        kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
        kostenkonto(onr, 4100, QStringLiteral("J"), 2, 1, 100);
        kosten(onr, 4000, 1100, d(2026, 3, 1), 10);
        kosten(onr, 4100, 1200, d(2026, 3, 1), 20);
        zahlungsart(onr, QStringLiteral("BK-VZ"), 11, 60010);
        exec(QStringLiteral("UPDATE BEWOHNER SET BMWSTAUSW = '%2', BMWSTSATZ = 1 WHERE ONR = %1")
                 .arg(onr)
                 .arg(f.mwstAusweis ? QStringLiteral("J") : QStringLiteral("N")));
        empfaenger(onr, 100100, d(2026, 1, 1), d(2026, 12, 31));
        werte(onr, 100100, {{1, 25}});
        zahlung(onr, 100100, soll(onr, 100100, 60010, 300, d(2026, 1, 1)), 11, 300, d(2026, 1, 3));
        vorgaben.ustAusweisen = f.ustAusweisen;
        lauf = AbrLauf{};
        rechne(1);

        EXPECT_DOUBLE_EQ(zeile(onr, 4000, "KGESAMT"), f.bkGesamt);
        EXPECT_DOUBLE_EQ(zeile(onr, 4000, "KBRUTTOGESAMT"), 1100);
        EXPECT_DOUBLE_EQ(zeile(onr, 4000, "KANTEIL"), f.bkAnteil);
        EXPECT_DOUBLE_EQ(zeile(onr, 4000, "KBRUTTOANTEIL"), f.bkBrutto);
        EXPECT_DOUBLE_EQ(zeile(onr, 4000, "MWST1"), f.bkMwst);
        EXPECT_DOUBLE_EQ(zeile(onr, 4100, "KGESAMT"), f.hkGesamt);
        EXPECT_DOUBLE_EQ(zeile(onr, 4100, "KANTEIL"), f.hkAnteil);
        EXPECT_DOUBLE_EQ(zeile(onr, 4100, "KBRUTTOANTEIL"), f.hkBrutto);
        EXPECT_DOUBLE_EQ(zeile(onr, 4100, "MWST1"), f.hkMwst);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "BKANT"), f.bkBrutto);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "HKANT"), f.hkBrutto);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "NKANTUST"), f.nkantust);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "HAUSGES_NETTO"), f.nettoSumme);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "MWSTAUS"), f.mwstaus);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "BKVZ"), 300);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "BKVZUST"), f.bkvzust);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "BKERG"), 300 - f.bkBrutto);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "HKERG"), -f.hkBrutto);
        EXPECT_DOUBLE_EQ(master(onr, 100100, "GESERG"), f.geserg);
        ++onr;
    }
}

/// An owners' association in mode 3 with "Ust. ausweisen": an owners' cost of 1,100.00 gross
/// (1,000.00 net at 10 %), a reserve expense of 500.00 and a reserve income (interest) credited
/// at 20 % and/or 10 %; the owner a quarter all year with 600.00 house money paid.
TEST_F(AustrianStatementTest, OwnersStatementForEachReserveCase)
{
    struct Fall
    {
        const char* name;
        bool mwstAusweis;
        double ertrag20, ertrag10;            // the reserve income's credits at 20 % and 10 %
        double kostenMwst;                    // rate of the ordinary cost's line
        int ertragZeilen;                     // lines of the reserve income
        double ertragGesamt1, ertragAnteil1;  // its first line
        double ertragMwst1;
        double hausgant, nkantust, nettoSumme, mwstaus, hausgvzust, bkvzust, hkvzust, hausgerg;
    };
    const Fall faelle[] = {
        // Income at 20 % (UstAT2) of its net amount -300.00: -75.00, VAT -15.00.
        {"owner shows VAT", true, 240, 110, 20, 1, -300, -75, 20, 300, 35, 1200, 20, 100, 0, 35, 265},
        // Credits at both rates: (-350.00 + 240.00) / 1.1 at 10 %, then -240.00 / 1.2 at 20 %.
        {"owner without VAT, both rates", false, 240, 110, 10, 2, -100, -25, 10, 300, 12.5, 1200, 10, 54.55, 22.5, -10,
         287.5},
        {"owner without VAT, 20 % only", false, 240, 0, 10, 1, -200, -50, 20, 325, 15, 1300, 10, 54.55, 25, -10, 260},
        {"owner without VAT, 10 % only", false, 0, 110, 10, 1, -100, -25, 10, 350, 22.5, 1400, 10, 54.55, 22.5, 0, 227.5},
    };
    int onr = 470;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitBank(onr, 1, 1);
        key(50, 1, 100);
        kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
        kostenkonto(onr, 5100, QStringLiteral("N"), 1, 50, 100);
        kostenkonto(onr, 5200, QStringLiteral("N"), 1, 50, 100, -1, 0, 19);
        exec(QStringLiteral("UPDATE KONTEN SET RLPOS = 1 WHERE ONR = %1 AND KNR IN (5100, 5200)").arg(onr));
        kosten(onr, 5000, 1100, d(2026, 3, 1), 10);
        kosten(onr, 5100, 500, d(2026, 3, 1));
        if (f.ertrag20 != 0)
            ertrag(onr, 5200, f.ertrag20, 20);
        if (f.ertrag10 != 0)
            ertrag(onr, 5200, f.ertrag10, 10);
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EMWSTAUSW = '%2', EMWSTSATZ = 1 WHERE ONR = %1")
                 .arg(onr)
                 .arg(f.mwstAusweis ? QStringLiteral("J") : QStringLiteral("N")));
        empfaenger(onr, 200100, d(2026, 1, 1), d(2026, 12, 31));
        werte(onr, 200100, {{50, 25}});
        zahlung(onr, 200100, soll(onr, 200100, 60100, 1200, d(2026, 1, 1)), 15, 600, d(2026, 1, 5));
        vorgaben.ustAusweisen = true;
        lauf = AbrLauf{};
        rechne(3);

        // The ordinary cost: 1,000.00 net, a quarter; owners' costs are of the reduced kind.
        EXPECT_DOUBLE_EQ(zeile(onr, 5000, "KGESAMT"), 1000);
        EXPECT_DOUBLE_EQ(zeile(onr, 5000, "KANTEIL"), 250);
        EXPECT_DOUBLE_EQ(zeile(onr, 5000, "KBRUTTOANTEIL"), 250 * (1 + f.kostenMwst / 100));
        EXPECT_DOUBLE_EQ(zeile(onr, 5000, "MWST1"), f.kostenMwst);
        // The reserve expense: its gross amount without VAT.
        EXPECT_DOUBLE_EQ(zeile(onr, 5100, "KGESAMT"), 500);
        EXPECT_DOUBLE_EQ(zeile(onr, 5100, "KANTEIL"), 125);
        EXPECT_DOUBLE_EQ(zeile(onr, 5100, "KBRUTTOANTEIL"), 125);
        EXPECT_DOUBLE_EQ(zeile(onr, 5100, "MWST1"), 0);
        // The reserve income.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKDETAIL WHERE ONR = %1 AND KANRS = '5200'").arg(onr)),
                  f.ertragZeilen);
        EXPECT_DOUBLE_EQ(zeile(onr, 5200, "KGESAMT"), f.ertragGesamt1);
        EXPECT_DOUBLE_EQ(zeile(onr, 5200, "KANTEIL"), f.ertragAnteil1);
        EXPECT_DOUBLE_EQ(zeile(onr, 5200, "MWST1"), f.ertragMwst1);
        if (f.ertragZeilen == 2) {
            EXPECT_DOUBLE_EQ(zeile(onr, 5200, "KGESAMT", 1), -200);
            EXPECT_DOUBLE_EQ(zeile(onr, 5200, "KANTEIL", 1), -50);
            EXPECT_DOUBLE_EQ(zeile(onr, 5200, "KBRUTTOANTEIL", 1), -60);
            EXPECT_DOUBLE_EQ(zeile(onr, 5200, "MWST1", 1), 20);
        }
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGANT"), f.hausgant);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "NKANTUST"), f.nkantust);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGES_NETTO"), f.nettoSumme);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "MWSTAUS"), f.mwstaus);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGVZ"), 600);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGVZUST"), f.hausgvzust);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "BKVZUST"), f.bkvzust);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HKVZUST"), f.hkvzust);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "WEG_ZUF_GES_SOLL"), 0) << "no German reserve check";
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGERG"), f.hausgerg);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "GESERG"), f.hausgerg);
        ++onr;
    }
}

} // namespace
} // namespace kovaro::test
