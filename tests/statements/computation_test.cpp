// Whole statement runs over fixture houses: the result rows, cost lines, new prepayments and
// credits of each mode, each compared with the figures worked out here from the fixture.
#include "run_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/main_dm_statements.h"
#include "foundation/numbers.h"
#include "foundation/haus_kontext.h"
#include "foundation/tvars.h"
#include "statements/abrechnung.h"
#include "statements/nk_master.h"
#include "statements/ui/abr_umgebung_sitzung.h"

#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class ComputationTest : public RunTest
{
protected:
    static void bewohner(int onr, int knr, const QString& name, double z1, double z2 = 0)
    {
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = '%3', BVNAME = 'Hans', Z1 = %4, Z2 = %5 WHERE ONR = %1 AND KNR = %2")
                 .arg(onr)
                 .arg(knr)
                 .arg(name)
                 .arg(z1)
                 .arg(z2));
    }
    static QString mtext(int onr, int knr, const char* spalte)
    {
        return text(QStringLiteral("SELECT COALESCE(%3, '') FROM NKMASTER WHERE ONR = %1 AND KNR = %2")
                        .arg(onr)
                        .arg(knr)
                        .arg(QLatin1String(spalte)));
    }
    static double anpass(int onr, int knr, int art)
    {
        return dbl(QStringLiteral("SELECT BETRAG FROM NKANPASS WHERE ONR = %1 AND KNR = %2 AND ART = %3").arg(onr).arg(knr).arg(art));
    }
    static double gutna(int onr, int knr, const char* spalte)
    {
        return dbl(QStringLiteral("SELECT %3 FROM NKGUTNA WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(QLatin1String(spalte)));
    }
    static int64_t anzahl(const QString& tabelle, int onr)
    {
        return num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = %2").arg(tabelle).arg(onr));
    }
};

TEST_F(ComputationTest, ResidentsStatementOfARentalHouse)
{
    const int onr = 401;
    hausMitBank(onr, 0, 2);
    key(1, 1, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kostenkonto(onr, 4200, QStringLiteral("J"), 1, 1, 100, -1, 0, 19);
    kostenkonto(onr, 4100, QStringLiteral("J"), 2, 1, 100);
    kosten(onr, 4000, 1000, d(2026, 3, 1));
    kosten(onr, 4200, 100, d(2026, 4, 1));
    kosten(onr, 4100, 400, d(2026, 5, 1));
    zahlungsart(onr, QStringLiteral("Garage"), 10, 60005);
    zahlungsart(onr, QStringLiteral("BK-VZ"), 11, 60010);
    zahlungsart(onr, QStringLiteral("HK-VZ"), 12, 60020);
    bewohner(onr, 100100, QStringLiteral("Meier"), 500, 50);
    bewohner(onr, 100200, QStringLiteral("Schulz"), 400);
    exec(QStringLiteral("UPDATE KONTEN SET MAWAGNIS = 'J' WHERE ONR = %1 AND KNR = 100100").arg(onr));
    exec(QStringLiteral("UPDATE STATUS SET VERWWWW = 'J'"));
    empfaenger(onr, 100100, d(2026, 1, 1), d(2026, 12, 31));
    empfaenger(onr, 100200, d(2026, 1, 1), d(2026, 5, 26)); // 146 days
    werte(onr, 100100, {{1, 25}});
    werte(onr, 100200, {{1, 75}});
    zahlung(onr, 100100, soll(onr, 100100, 60010, 300, d(2026, 1, 1)), 11, 300, d(2026, 1, 3));
    zahlung(onr, 100100, soll(onr, 100100, 60020, 100, d(2026, 1, 1)), 12, 100, d(2027, 1, 10)); // late
    zahlung(onr, 100200, soll(onr, 100200, 60010, 200, d(2026, 1, 1)), 11, 200, d(2026, 2, 1));

    rechne(1);

    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 4200").arg(onr)), -100)
        << "a class-19 balance counts against the costs";
    EXPECT_DOUBLE_EQ(master(onr, 100100, "BKGES"), 900);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "HKGES"), 400);
    EXPECT_EQ(anzahl(QStringLiteral("NKDETAIL"), onr), 6);

    // Present all year: a quarter of everything, the surcharge on operating costs only.
    const double bk1 = 250 - 25, hk1 = 100, maw1 = bk1 * 2 / 100;
    EXPECT_DOUBLE_EQ(master(onr, 100100, "BKANT"), bk1);
    EXPECT_DOUBLE_EQ(kantSumme(onr, 100100), bk1 + hk1);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "HKANT"), hk1);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "MAWAGNIS"), maw1);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "BKVZ"), 300);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "HKVZ"), 0) << "paid after the period by value date";
    EXPECT_DOUBLE_EQ(master(onr, 100100, "BKERG"), 300 - (bk1 + maw1));
    EXPECT_DOUBLE_EQ(master(onr, 100100, "HKERG"), -hk1);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "GESERG"), RoundBetrag(300 - (bk1 + maw1) - hk1));
    EXPECT_DOUBLE_EQ(master(onr, 100100, "BKNEUVZ"), 20);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "HKNEUVZ"), 10);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "IHRABRTAGE"), 365);
    EXPECT_EQ(mtext(onr, 100100, "MIETTEXT || '|'"), QStringLiteral("Miete 500,00 € Garage 50,00 € |"));
    EXPECT_DOUBLE_EQ(master(onr, 100100, "MIETE"), 550);
    EXPECT_EQ(mtext(onr, 100100, "ALT"), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(anpass(onr, 100100, 1), 20);
    EXPECT_DOUBLE_EQ(anpass(onr, 100100, 2), 10);
    EXPECT_DOUBLE_EQ(gutna(onr, 100100, "GESERG"), master(onr, 100100, "GESERG"));
    EXPECT_DOUBLE_EQ(gutna(onr, 100100, "KOSTEN"), bk1 + hk1);
    EXPECT_DOUBLE_EQ(gutna(onr, 100100, "VZ"), 300);
    EXPECT_DOUBLE_EQ(gutna(onr, 100100, "STATUS"), -1);

    // 146 of 365 days, no surcharge; one rent kind shows just its name.
    const double bk2 = 300 - 30, hk2 = 120;
    EXPECT_DOUBLE_EQ(master(onr, 100200, "BKANT"), bk2);
    EXPECT_DOUBLE_EQ(master(onr, 100200, "HKANT"), hk2);
    EXPECT_DOUBLE_EQ(master(onr, 100200, "MAWAGNIS"), 0);
    EXPECT_DOUBLE_EQ(master(onr, 100200, "BKERG"), 200 - bk2);
    EXPECT_DOUBLE_EQ(master(onr, 100200, "BKNEUVZ"), RoundUpToStep(10, bk2 / 146 * 365 / 12));
    EXPECT_EQ(mtext(onr, 100200, "MIETTEXT || '|'"), QStringLiteral("Miete |"));
    EXPECT_DOUBLE_EQ(master(onr, 100200, "MIETE"), 400);
    EXPECT_EQ(num(QStringLiteral("SELECT MIN(ABRNR) FROM NKDETAIL WHERE ONR = %1 AND KNR = 100200").arg(onr)), 2);

    ASSERT_FALSE(status.texte.isEmpty());
    EXPECT_EQ(status.texte.first(), QStringLiteral("Abrechnung wird erstellt..."));
    EXPECT_TRUE(status.texte.contains(QStringLiteral("Abrechnung wird erstellt: ") + mtext(onr, 100200, "KNRSTR") + u' ' +
                                      mtext(onr, 100200, "KBEZ")));
}

TEST_F(ComputationTest, RunOfAHouseThatIsNotCurrentCountsTheInvoiceNumbersItIsHanded)
{
    const int onr = 430;
    hausMitBank(onr, 0, 2);
    key(1, 1, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kosten(onr, 4000, 1000, d(2026, 3, 1));
    empfaenger(onr, 100100, d(2026, 1, 1), d(2026, 12, 31));
    empfaenger(onr, 100200, d(2026, 1, 1), d(2026, 12, 31));
    werte(onr, 100100, {{1, 25}});
    werte(onr, 100200, {{1, 75}});
    hausMitBank(431, 0, 1); // the current house from here on
    Vars->AbrModus = 1;
    Vars->RechNr = 7;
    mainConn().commitRetaining();

    AbrUmgebung u = AbrUmgebungAusSitzung(*Vars, *HausKontext::laden(mainConn(), onr));
    u.briefkopf.name = QStringLiteral("Verwaltung Nord");
    u.briefkopf.rechNrStr = QStringLiteral("R-");
    vorgaben.rechNrUebernehmen = true;
    lauf.schluessel = keys;
    lauf.rechNr = 41;
    ComputeAbrechnung(dm(), *DM_2, u, vorgaben, lauf, &status);

    EXPECT_EQ(lauf.rechNr, 43) << "one number per result row, counted up first";
    EXPECT_EQ(Vars->RechNr, 7) << "the session's counter is the caller's to update";
    EXPECT_EQ(mtext(onr, 100100, "RECHNR"), QStringLiteral("R-42"));
    EXPECT_EQ(mtext(onr, 100200, "RECHNR"), QStringLiteral("R-43"));
    EXPECT_EQ(mtext(onr, 100100, "VERW_NAME"), QStringLiteral("Verwaltung Nord"));
    EXPECT_DOUBLE_EQ(master(onr, 100200, "BKANT"), 750);
    EXPECT_EQ(anzahl(QStringLiteral("NKMASTER"), 431), 0);
}

TEST_F(ComputationTest, NewPrepaymentIsAFullMonthRoundedUpToTheStep)
{
    struct Fall
    {
        const char* name;
        int jahr;
        bool mitUst;
        QDate bis;
        double kosten;
        int step;
        double erwartet;
    };
    const Fall faelle[] = {
        {"912.50 step 10", 2026, false, d(2026, 12, 31), 912.50, 10, 80},
        {"912.50 step 1", 2026, false, d(2026, 12, 31), 912.50, 1, 77},
        {"2006 rate 19 % used as 16 %, factor, step 10", 2006, true, d(2006, 12, 31), 912.50, 10, 80},
        {"2006 factor step 1", 2006, true, d(2006, 12, 31), 912.50, 1, 79},
        {"146 days step 0", 2026, false, d(2026, 5, 26), 750, 0, 62.50},
    };
    int onr = 410;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitBank(onr, 0, 1);
        key(1, 1, 100);
        kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
        kosten(onr, 4000, f.kosten, QDate(f.jahr, 3, 1), f.mitUst ? 16 : 0);
        if (f.mitUst)
            exec(QStringLiteral("UPDATE BEWOHNER SET BMWSTAUSW = 'J', BMWSTSATZ = 1 WHERE ONR = %1").arg(onr));
        empfaenger(onr, 100100, QDate(f.jahr, 1, 1), f.bis);
        werte(onr, 100100, {{1, 100}});
        vorgaben.abrVon = QDate(f.jahr, 1, 1);
        vorgaben.abrBis = QDate(f.jahr, 12, 31);
        vorgaben.rundenAuf = f.step;
        vorgaben.kostenArt = 1;
        lauf = AbrLauf{};
        rechne(1);
        const int tage = int(QDate(f.jahr, 1, 1).daysTo(f.bis)) + 1;
        EXPECT_DOUBLE_EQ(master(onr, 100100, "BKANT"), RoundBetrag(f.kosten * tage / 365));
        EXPECT_DOUBLE_EQ(master(onr, 100100, "BKNEUVZ"), f.erwartet);
        EXPECT_DOUBLE_EQ(anpass(onr, 100100, 1), f.erwartet);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKANPASS WHERE ONR = %1 AND ART = 2").arg(onr)), 0)
            << "operating costs only";
        EXPECT_DOUBLE_EQ(master(onr, 100100, "MWSTAUS"), f.mitUst ? 16 : 0);
        ++onr;
    }
}

/// An owners' association (kind 1) in mode 3: the second owner sold on 01.07. and paid half his
/// house money; his planned reserve share is 1,200.00 for the year.
TEST_F(ComputationTest, OwnersStatementWithReserveSharesAndARepeatedRun)
{
    const int onr = 402;
    hausMitBank(onr, 1, 2);
    key(50, 1, 100);
    kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
    kosten(onr, 5000, 2000, d(2026, 3, 1));
    empfaenger(onr, 200100, d(2026, 1, 1), d(2026, 12, 31));
    empfaenger(onr, 200200, d(2026, 1, 1), d(2026, 7, 1)); // 182 days
    werte(onr, 200100, {{50, 50}});
    werte(onr, 200200, {{50, 50}});
    zahlung(onr, 200100, soll(onr, 200100, 60100, 1200, d(2026, 1, 1)), 15, 1200, d(2026, 1, 5));
    zahlung(onr, 200200, soll(onr, 200200, 60100, 1200, d(2026, 1, 1)), 15, 600, d(2026, 1, 5));
    lauf.rlAnteile = {{200200, 600, 1200, 1200, 182}};

    rechne(3);

    EXPECT_EQ(anzahl(QStringLiteral("NKMASTER"), onr), 2);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGGES"), 2000);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGANT"), 1000);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGVZ"), 1200);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGERG"), 200);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "WEG_ZUF_GES_SOLL"), 0) << "no reserve entry";
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "GESERG"), 200);
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "KOSTEN"), 1000);
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "VZ"), 1200);

    const double lines = RoundBetrag(2000 * 0.5 * 182 / 365);
    EXPECT_DOUBLE_EQ(kantSumme(onr, 200200), lines);
    EXPECT_DOUBLE_EQ(master(onr, 200200, "WEG_ZUF_GES_SOLL"), 598.36);
    EXPECT_DOUBLE_EQ(master(onr, 200200, "WEG_ZUF_GES_IST"), 299.18);
    EXPECT_DOUBLE_EQ(master(onr, 200200, "WEG_ZUF_ANTEIL_FEHLBETRAG"), 299.18);
    EXPECT_DOUBLE_EQ(master(onr, 200200, "HAUSGANT"), lines + 598.36);
    EXPECT_DOUBLE_EQ(master(onr, 200200, "HAUSGERG"), RoundBetrag(600 - (lines + 598.36)));
    EXPECT_DOUBLE_EQ(gutna(onr, 200200, "GESERG"), master(onr, 200200, "HAUSGERG"));

    // The credit of 200.00 was posted meanwhile. A second run of the same period with the same
    // result offers nothing; one whose result fell to 100.00 keeps the posted 200.00 as posted and
    // offers the difference of -100.00; an unposted row takes the new amount.
    const auto zeilen = [&](int knr) {
        return queryColumn(mainConn(), QStringLiteral("SELECT CAST(GESERG AS NUMERIC(18,2)) || ' ' || STATUS FROM NKGUTNA "
                                                      "WHERE ONR = %1 AND KNR = %2 ORDER BY STATUS DESC")
                          .arg(onr)
                          .arg(knr));
    };
    exec(QStringLiteral("UPDATE NKGUTNA SET STATUS = 2 WHERE ONR = %1 AND KNR = 200100").arg(onr));
    const auto nochmal = [&] {
        exec(QStringLiteral("DELETE FROM NKMASTER WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("DELETE FROM NKDETAIL WHERE ONR = %1").arg(onr));
        lauf = AbrLauf{};
        lauf.rlAnteile = {{200200, 600, 1200, 1200, 182}};
        rechne(3);
    };
    nochmal();
    EXPECT_EQ(zeilen(200100), QStringList{QStringLiteral("200.00 2")});
    kosten(onr, 5000, 200, d(2026, 6, 1));
    nochmal();
    EXPECT_EQ(zeilen(200100), (QStringList{QStringLiteral("200.00 2"), QStringLiteral("-100.00 -1")}));
    const double neu = master(onr, 200200, "HAUSGERG");
    EXPECT_EQ(zeilen(200200), QStringList{QString::number(neu, 'f', 2) + QStringLiteral(" -1")});
    // Run once more with the same result: the difference row is updated, not doubled.
    nochmal();
    EXPECT_EQ(zeilen(200100), (QStringList{QStringLiteral("200.00 2"), QStringLiteral("-100.00 -1")}));
}

/// The statement charges the owner the planned reserve share beside the costs; an owner who pays
/// the reserve under its own payment kind ("Rücklagen", class 16) and the management fee under
/// class 17 has these payments credited as well as the house money.
TEST_F(ComputationTest, OwnersPaymentsOfEveryKindAreCredited)
{
    const int onr = 409;
    hausMitBank(onr, 1, 1);
    key(50, 1, 100);
    kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
    kosten(onr, 5000, 1300, d(2026, 3, 1));
    empfaenger(onr, 200100, d(2026, 1, 1), d(2026, 12, 31));
    werte(onr, 200100, {{50, 100}});
    exec(QStringLiteral("UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW) VALUES (%1, 60110, 'Rücklagen', 16, 'N') "
                        "MATCHING (ONR, KNR)")
             .arg(onr));
    exec(QStringLiteral("UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW) VALUES (%1, 60120, 'Verwaltung', 17, 'N') "
                        "MATCHING (ONR, KNR)")
             .arg(onr));
    zahlung(onr, 200100, soll(onr, 200100, 60100, 1000, d(2026, 1, 1)), 15, 1000, d(2026, 1, 5));
    zahlung(onr, 200100, soll(onr, 200100, 60110, 1200, d(2026, 1, 1)), 16, 1200, d(2026, 1, 5));
    zahlung(onr, 200100, soll(onr, 200100, 60120, 300, d(2026, 1, 1)), 17, 300, d(2026, 1, 5));
    const AbrVZ vz = AbrechnungVZ(mainConn(), onr, 200100, d(2026, 1, 1), d(2026, 12, 31), true);
    EXPECT_DOUBLE_EQ(vz.HAUSGVZ, 2500);
    EXPECT_DOUBLE_EQ(AbrechnungVZ(mainConn(), onr, 200100, d(2026, 1, 1), d(2026, 12, 31), false).HAUSGVZ, 2500);
    lauf.rlAnteile = {{200100, 2500, 2500, 1200, 365}};

    rechne(3);

    EXPECT_DOUBLE_EQ(master(onr, 200100, "WEG_ZUF_GES_SOLL"), 1200);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGANT"), 1300 + 1200);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGVZ"), 2500);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "GESERG"), 0) << "everything charged was paid";
}

/// A mixed house (kind 2) in mode 3: the residents' costs and prepayments end with the owner of
/// their unit, and no resident gets a result row.
TEST_F(ComputationTest, JointPassOfAMixedHouseAddsTheResidentsToTheirOwner)
{
    const int onr = 403;
    hausMitBank(onr, 2, 2);
    key(1, 1, 100);
    key(50, 1, 100);
    kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kostenkonto(onr, 4100, QStringLiteral("J"), 2, 1, 100);
    kosten(onr, 5000, 1000, d(2026, 3, 1));
    kosten(onr, 4000, 600, d(2026, 3, 1));
    kosten(onr, 4100, 200, d(2026, 3, 1));
    zahlungsart(onr, QStringLiteral("BK-VZ"), 11, 60010);
    for (int knr : {100100, 100200, 200100, 200200}) {
        empfaenger(onr, knr, d(2026, 1, 1), d(2026, 12, 31));
        werte(onr, knr, {{knr < 200000 ? 1 : 50, 50}});
    }
    bewohner(onr, 100100, QStringLiteral("Meier"), 0);
    zahlung(onr, 100100, soll(onr, 100100, 60010, 120, d(2026, 1, 1)), 11, 120, d(2026, 1, 2));
    zahlung(onr, 200100, soll(onr, 200100, 60100, 1000, d(2026, 1, 1)), 15, 1000, d(2026, 1, 2));
    vorgaben.hgbVZ = true;

    rechne(3);

    EXPECT_EQ(anzahl(QStringLiteral("NKMASTER"), onr), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKDETAIL WHERE ONR = %1 AND KNR < 200000").arg(onr)), 0);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGGES"), 1800) << "cost accounts of both sides";
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGANT"), 500 + 300 + 100);
    EXPECT_DOUBLE_EQ(kantSumme(onr, 200100), 900);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGVZ"), 1000 + 120);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGERG"), 220);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "GESERG"), 220);
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "GESERG"), 220);
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "KOSTEN"), 900);
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "VZ"), 1120);
    EXPECT_DOUBLE_EQ(master(onr, 200200, "HAUSGERG"), -900);
    EXPECT_EQ(text(QStringLiteral("SELECT FIRST 1 NAME FROM NKDETAIL WHERE ONR = %1 AND KANRS = '4000' AND KNR = 200100")
                       .arg(onr)),
              QStringLiteral("Zur Umlage auf Bewohner Meier Hans (01.01.2026 bis 31.12.2026) bestimmte Kosten"));
}

/// Mode 2 in a mixed house: the owners' statement, then the residents' own, each with its rows.
TEST_F(ComputationTest, OwnersAndResidentsEachGetTheirOwnStatementInMode2)
{
    const int onr = 406;
    hausMitBank(onr, 2, 1);
    key(1, 1, 100);
    key(50, 1, 100);
    kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kosten(onr, 5000, 1000, d(2026, 3, 1));
    kosten(onr, 4000, 600, d(2026, 3, 1));
    zahlungsart(onr, QStringLiteral("BK-VZ"), 11, 60010);
    for (int knr : {100100, 200100}) {
        empfaenger(onr, knr, d(2026, 1, 1), d(2026, 12, 31));
        werte(onr, knr, {{knr < 200000 ? 1 : 50, 100}});
    }
    zahlung(onr, 100100, soll(onr, 100100, 60010, 700, d(2026, 1, 1)), 11, 700, d(2026, 1, 2));
    zahlung(onr, 200100, soll(onr, 200100, 60100, 900, d(2026, 1, 1)), 15, 900, d(2026, 1, 2));
    vorgaben.kostenArt = 1;
    vorgaben.einlEigentuemer = {QStringLiteral("Eigentümer")};
    vorgaben.einlBewohner = {QStringLiteral("Bewohner")};
    vorgaben.abschlBewohnerGuthaben = {QStringLiteral("Guthaben")};

    rechne(2);

    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGGES"), 1000) << "the owners' side alone";
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGANT"), 1000);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "GESERG"), -100);
    EXPECT_EQ(mtext(onr, 200100, "EINL_ZEILE1"), QStringLiteral("Eigentümer"));
    EXPECT_DOUBLE_EQ(master(onr, 100100, "BKGES"), 600);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "BKANT"), 600);
    EXPECT_DOUBLE_EQ(master(onr, 100100, "GESERG"), 100);
    EXPECT_EQ(mtext(onr, 100100, "EINL_ZEILE1"), QStringLiteral("Bewohner"));
    EXPECT_EQ(mtext(onr, 100100, "ABSCHL_ZEILE1"), QStringLiteral("Guthaben"));
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "KOSTEN"), 1000);
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "VZ"), 900);
    EXPECT_DOUBLE_EQ(gutna(onr, 100100, "KOSTEN"), 600);
    EXPECT_DOUBLE_EQ(gutna(onr, 100100, "VZ"), 700);
}

TEST_F(ComputationTest, ResidentsStatementsOfMode2AreNumberedAfterTheOwners)
{
    const int onr = 407;
    hausMitBank(onr, 2, 2);
    key(1, 1, 100);
    key(50, 1, 100);
    kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kosten(onr, 5000, 1000, d(2026, 3, 1));
    kosten(onr, 4000, 600, d(2026, 3, 1));
    for (int knr : {100100, 100200, 200100, 200200}) {
        empfaenger(onr, knr, d(2026, 1, 1), d(2026, 12, 31));
        werte(onr, knr, {{knr < 200000 ? 1 : 50, 50}});
    }
    vorgaben.kostenArt = 1;

    rechne(2);

    const QStringList nummern = queryColumn(
        mainConn(),
        QStringLiteral("SELECT KNR || ':' || MIN(ABRNR) || '-' || MAX(ABRNR) FROM NKDETAIL WHERE ONR = %1 GROUP BY KNR "
                       "ORDER BY MIN(ABRNR)")
            .arg(onr));
    EXPECT_EQ(nummern, (QStringList{QStringLiteral("200100:1-1"), QStringLiteral("200200:2-2"),
                                    QStringLiteral("100100:3-3"), QStringLiteral("100200:4-4")}));
}

/// Mode 3 of a mixed house with "Offene Guthaben/Nachzahlungen verrechnen": the owner still owes
/// 400.00 of his house money, which his result takes in after the residents' costs were added.
TEST_F(ComputationTest, JointPassSettlesTheOwnersOpenItems)
{
    const int onr = 408;
    hausMitBank(onr, 2, 1);
    key(1, 1, 100);
    key(50, 1, 100);
    kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kosten(onr, 5000, 1000, d(2026, 3, 1));
    kosten(onr, 4000, 600, d(2026, 3, 1));
    for (int knr : {100100, 200100}) {
        empfaenger(onr, knr, d(2026, 1, 1), d(2026, 12, 31));
        werte(onr, knr, {{knr < 200000 ? 1 : 50, 50}});
    }
    zahlung(onr, 200100, soll(onr, 200100, 60100, 1000, d(2026, 1, 1)), 15, 600, d(2026, 1, 2));
    vorgaben.opVerrechnen = true;

    rechne(3);

    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGANT"), 500 + 300);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGVZ"), 600);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "OPGN"), 400);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGERG"), 600 - 400 - 800);
    EXPECT_DOUBLE_EQ(master(onr, 200100, "GESERG"), -600);
    EXPECT_DOUBLE_EQ(gutna(onr, 200100, "GESERG"), -600);
}

TEST_F(ComputationTest, RetroactiveMonthsOfAnOwnerWhoCameLaterCountAcrossTheYearChange)
{
    struct Fall
    {
        const char* name;
        QDate abrVon, ezBeginn;
        int spitzeMonate, erwartet;
    };
    // The plan's months back run from its first month; an owner who came later owes from his own.
    const Fall faelle[] = {
        {"November to May, owner from February", d(2025, 11, 1), d(2026, 2, 1), 7, 4},
        {"January to July, owner from March", d(2026, 1, 1), d(2026, 3, 1), 7, 5},
        {"owner from before the plan", d(2026, 1, 1), d(2025, 3, 1), 7, 7},
        {"owner after the months back", d(2025, 11, 1), d(2026, 6, 1), 3, 0},
    };
    int onr = 450;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitBank(onr, 1, 1);
        key(50, 1, 100);
        kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
        exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 1200 WHERE ONR = %1 AND KNR = 5000").arg(onr));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EZBEGINN = '%2' WHERE ONR = %1 AND KNR = 200100")
                 .arg(onr)
                 .arg(f.ezBeginn.toString(Qt::ISODate)));
        empfaenger(onr, 200100, f.abrVon, f.abrVon.addYears(1).addDays(-1));
        werte(onr, 200100, {{50, 100}});
        vorgaben.abrVon = f.abrVon;
        vorgaben.abrBis = f.abrVon.addYears(1).addDays(-1);
        vorgaben.spitzeAusweisen = true;
        vorgaben.spitzeMonate = f.spitzeMonate;
        lauf = AbrLauf{};
        rechne(4);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "SPITZEMONATE"), f.erwartet);
        ++onr;
    }
}

/// In the joint pass every owner takes the residents of the own unit only, in account order (the
/// successor's account 100100 before the former tenant's 100101).
TEST_F(ComputationTest, JointPassTakesTheResidentsOfEachOwnersUnitInAccountOrder)
{
    const int onr = 470;
    hausMitBank(onr, 2, 2);
    key(1, 1, 100);
    key(50, 1, 100);
    kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kosten(onr, 5000, 1000, d(2026, 3, 1));
    kosten(onr, 4000, 600, d(2026, 3, 1));
    ehemalig(onr, 100101, QStringLiteral("J"));
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BNAME, BVNAME) "
                        "VALUES (%1, 100101, 1, GEN_ID(BEW_EIG_ID_GEN, 1), 'Vormieter', 'Otto')")
             .arg(onr));
    empfaenger(onr, 100101, d(2026, 1, 1), d(2026, 6, 30));
    empfaenger(onr, 100100, d(2026, 7, 1), d(2026, 12, 31));
    for (int knr : {100200, 200100, 200200})
        empfaenger(onr, knr, d(2026, 1, 1), d(2026, 12, 31));
    for (int knr : {100100, 100101, 100200, 200100, 200200})
        werte(onr, knr, {{knr < 200000 ? 1 : 50, 50}});
    bewohner(onr, 100100, QStringLiteral("Meier"), 0);
    bewohner(onr, 100200, QStringLiteral("Schulz"), 0);

    rechne(3);

    const auto namen = [&](int knr) {
        QStringList r;
        db::Query q(mainConn(), QStringLiteral("SELECT NAME FROM NKDETAIL WHERE ONR = :ONR AND KNR = :KNR AND KANRS = '4000' "
                                           "ORDER BY NR"));
        q.bind("ONR", onr).bind("KNR", knr);
        for (q.exec(); q.next();)
            r << q.asString(QStringLiteral("NAME"));
        return r;
    };
    EXPECT_EQ(namen(200100),
              (QStringList{QStringLiteral("Zur Umlage auf Bewohner Meier Hans (01.07.2026 bis 31.12.2026) bestimmte Kosten"),
                           QStringLiteral("Zur Umlage auf Bewohner Vormieter Otto (01.01.2026 bis 30.06.2026) bestimmte Kosten")}))
        << namen(200100).join(u'|').toStdString();
    EXPECT_EQ(namen(200200),
              (QStringList{QStringLiteral("Zur Umlage auf Bewohner Schulz Hans (01.01.2026 bis 31.12.2026) bestimmte Kosten")}));
}

TEST_F(ComputationTest, BudgetPlansProposeTheHouseMoneyPerInstalment)
{
    struct Fall
    {
        const char* name;
        int modus, art, step;
        double erwartet;
    };
    const Fall faelle[] = {
        {"mode 5, 912.50 rounded up to 920", 5, 2, 10, 920},
        {"mode 4, step 0 unrounded", 4, 1, 0, 912.50},
    };
    int onr = 404;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitBank(onr, f.art, 2);
        key(50, 1, 100);
        kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
        exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 7300 WHERE ONR = %1 AND KNR = 5000").arg(onr));
        empfaenger(onr, 200100, d(2026, 1, 1), d(2026, 12, 31));
        werte(onr, 200100, {{50, 50}});
        vorgaben.zahlMonate = 3;
        vorgaben.rundenAuf = f.step;
        lauf = AbrLauf{};
        rechne(f.modus);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGANT"), 3650);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HAUSGGES"), 7300);
        EXPECT_DOUBLE_EQ(master(onr, 200100, "HGNEUVZ"), f.erwartet);
        EXPECT_DOUBLE_EQ(anpass(onr, 200100, 3), f.erwartet);
        EXPECT_EQ(anzahl(QStringLiteral("NKGUTNA"), onr), 0) << "a plan leaves no credits";
        ++onr;
    }
}

TEST_F(ComputationTest, SixHighestVatRatesTakeTheSlotsAndOnlyACostAmountAtASeventhStops)
{
    struct Fall
    {
        const char* name;
        bool kostenZuNull;      ///< a cost posting at the seventh rate
        double festBetrag;      ///< a fixed amount at the seventh rate
        bool stoppt;
    };
    const Fall faelle[] = {
        {"seventh rate only outside the cost accounts", false, 0, false},
        {"cost posting at the seventh rate", true, 0, true},
        {"fixed amount at the seventh rate", false, 50, true},
    };
    int onr = 420;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitBank(onr, 1, 1);
        key(50, 1, 100);
        key(60, 3, 10);
        kostenkonto(onr, 5000, QStringLiteral("N"), 1, 50, 100);
        kostenkonto(onr, 5100, QStringLiteral("N"), 1, 60, 100);
        exec(QStringLiteral("UPDATE KONTEN SET FESTBPROZ = 0, MAW = %2, OPBETRAG = %2 WHERE ONR = %1 AND KNR = 5100")
                 .arg(onr)
                 .arg(f.festBetrag));
        for (double satz : {2, 5, 7, 10, 16, 19})
            kosten(onr, 5000, 100, d(2026, 3, 1), satz);
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST) "
                            "VALUES (GEN_ID(BUCHUNG_BNR_GEN, 1), %1, 1800, %1, 60100, '2026-02-01', '2026-02-01', 10, 0)")
                 .arg(onr));
        if (f.kostenZuNull)
            kosten(onr, 5000, 100, d(2026, 3, 1), 0);
        lauf = AbrLauf{};
        if (f.stoppt) {
            EXPECT_THROW(rechne(3), UstSatzNichtZugeordnet);
        } else {
            rechne(3);
            const UstSlots s = LoadUstSaetze(mainConn());
            EXPECT_EQ(std::vector<double>(s.begin() + 1, s.end()), (std::vector<double>{19, 16, 10, 7, 5, 2}));
            ASSERT_EQ(lauf.ustTabelle.size(), 1u) << "the empty fixed amount gets no row";
            EXPECT_EQ(lauf.ustTabelle[0].knr, 5000);
            EXPECT_NEAR(lauf.ustTabelle[0].netto[1], 100 / 1.19, 0.006);
        }
        mainConn().rollbackRetaining();
        ++onr;
    }
}

/// The rate table lists the house's rates highest first, and a posting without a rate after them
/// all as a rate of 0, even beside a posting at 0 %. Rates a cent apart are told apart: each step
/// asks for the highest rate at least a cent below the one before.
TEST_F(ComputationTest, RateTableListsTheRatesHighestFirstAndAPostingWithoutRateAfterThem)
{
    struct Fall
    {
        int onr;
        std::vector<double> saetze;
        bool ohneSatz; ///< also a posting whose rate is empty
        std::vector<double> erwartet;
    };
    const Fall faelle[] = {
        {440, {7, 0, 19, 7}, true, {19, 7, 0, 0, -1, -1}},
        {441, {7.69, 19.0, 18.99, 7.7}, false, {19, 18.99, 7.7, 7.69, -1, -1}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.onr);
        hausMitBank(f.onr, 1, 1);
        key(50, 1, 100);
        kostenkonto(f.onr, 5000, QStringLiteral("N"), 1, 50, 100);
        for (const double satz : f.saetze)
            kosten(f.onr, 5000, 100, d(2026, 3, 1), satz);
        if (f.ohneSatz)
            exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST) "
                                "VALUES (GEN_ID(BUCHUNG_BNR_GEN, 1), %1, 1800, %1, 60100, '2026-02-01', '2026-02-01', 10, NULL)")
                     .arg(f.onr));
        lauf = AbrLauf{};
        rechne(3);
        const UstSlots s = LoadUstSaetze(mainConn());
        for (size_t n = 1; n <= 6; ++n)
            EXPECT_NEAR(s[n], f.erwartet[n - 1], 1e-9) << "slot " << n;
        mainConn().rollbackRetaining();
    }
}

} // namespace
} // namespace kovaro::test
