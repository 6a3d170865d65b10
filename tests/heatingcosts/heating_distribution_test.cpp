// The distribution of the heating, warm-water and cold-water costs over the occupants: time
// factors, rounding, one person's amounts, the whole run on a house and the refused runs.
#include "heating_fixture.h"

#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "heatingcosts/heizkosten_verteilung.h"
#include "statements/abr_anteile.h"
#include "statements/abr_lauf.h"
#include "statements/abr_schluessel.h"
#include "statements/nk_detail.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using namespace heating;

// The monthly weights used below add up to this figure and not to 1000: 170 + 150 + 130 + 80 + 40
// from January to May, three times 13.3333 for the summer months, then 30 + 80 + 120 + 160.
// Dividing by the exact sum is what lets the checks use a tolerance of 1e-12.
const double kJahr = 999.9999;

TEST(HeatingTimeFactor, DegreeDaysAndDayRatio)
{
    struct Fall
    {
        const char* name;
        // An empty QDate stands for an open side of the occupancy, so a person without any dates
        // counts as present for the whole heating period.
        QDate hkVon, hkBis, beginn, ende;
        // The two expected factors rest on different scales: `gradtage` is the share of the
        // monthly weights, `tage` the plain ratio of days.
        double gradtage, tage;
    };
    // A month that is only partly occupied gives its weight by days, divided by the real length of
    // the month: 1 to 15 February 2024 counts 15 of 29 days, so 170 + 15 * 150 / 29 is about
    // 247.59 of 999.9999. The day ratio for the same stay is (31 + 15) / 366.
    const Fall faelle[] = {
        {"whole period", QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2020, 1, 1), QDate(), 1.0, 1.0},
        {"no dates at all", QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(), QDate(), 1.0, 1.0},
        {"from 1 July", QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 7, 1), QDate(),
         (13.3333 + 13.3333 + 30 + 80 + 120 + 160) / kJahr, 184.0 / 365},
        {"until 15 February of a leap year", QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2019, 5, 1),
         QDate(2024, 2, 15), (170 + 15 * 150.0 / 29) / kJahr, 46.0 / 366},
        {"the second half of a period over two years", QDate(2009, 7, 1), QDate(2010, 6, 30), QDate(2010, 1, 1),
         QDate(2011, 3, 1), (170 + 150 + 130 + 80 + 40 + 13.3333) / kJahr, 181.0 / 365},
        {"one month inside a period over two years", QDate(2009, 7, 1), QDate(2010, 6, 30), QDate(2009, 12, 1),
         QDate(2009, 12, 31), 160 / kJahr, 31.0 / 365},
        {"half of June", QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 6, 16), QDate(2026, 6, 30),
         15 * 13.3333 / 30 / kJahr, 15.0 / 365},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Passing the heating period as the occupancy too gives the weight of the full period, the
        // divisor for Zeitfaktor. Both functions take the end of the occupancy before its
        // beginning, but the start of the heating period before its end, so swapped dates would
        // still compile.
        const double periode = Gradtagsgewicht(f.hkBis, f.hkVon, f.hkVon, f.hkBis);
        EXPECT_NEAR(periode, kJahr, 1e-9) << "every month of a twelve-month period counts once";
        const Zeitfaktoren z = Zeitfaktor(f.ende, f.beginn, f.hkVon, f.hkBis, periode);
        EXPECT_NEAR(z.gradtage, f.gradtage, 1e-12);
        EXPECT_NEAR(z.tage, f.tage, 1e-12);
    }
    // From 1 July the weight is 416.6666 of 999.9999, or 0.41667; the wide tolerance compares it
    // with the four-digit figure 0.4167.
    EXPECT_NEAR(Zeitfaktor(QDate(), QDate(2026, 7, 1), QDate(2026, 1, 1), QDate(2026, 12, 31), kJahr).gradtage, 0.4167,
                5e-5);
}

TEST(HeatingTimeFactor, OverlapWithTheHeatingPeriod)
{
    const QDate von(2026, 1, 1), bis(2026, 12, 31);
    EXPECT_TRUE(ImHeizzeitraum(QDate(), QDate(2020, 1, 1), von, bis)) << "an open end";
    // The end comes first in the argument list. Both borders are inclusive: one shared day is
    // enough for an overlap, while an end on the day before or a start on the day after, as in the
    // two refused cases below, is not.
    EXPECT_TRUE(ImHeizzeitraum(QDate(2026, 1, 1), QDate(2020, 1, 1), von, bis)) << "ends on the first day";
    EXPECT_TRUE(ImHeizzeitraum(QDate(), QDate(2026, 12, 31), von, bis)) << "starts on the last day";
    EXPECT_FALSE(ImHeizzeitraum(QDate(2025, 12, 31), QDate(2020, 1, 1), von, bis));
    EXPECT_FALSE(ImHeizzeitraum(QDate(), QDate(2027, 1, 1), von, bis));
    // Here the start precedes the end. The stay covers February completely, so the result is the
    // length of that month, 29 in the leap year 2024.
    EXPECT_EQ(TageImMonat(2, 2024, QDate(2024, 1, 20), QDate(2024, 3, 3)), 29);
    // First and last day both count, so a stay of a single day gives 1 and not 0.
    EXPECT_EQ(TageImMonat(2, 2026, QDate(2026, 2, 10), QDate(2026, 2, 10)), 1);
    // A month after the end of the stay must give 0; a negative count would reduce the weight of
    // the other months.
    EXPECT_EQ(TageImMonat(4, 2026, QDate(2026, 2, 10), QDate(2026, 3, 31)), 0);
}

TEST(HeatingRounding, HalvesGoToTheEvenNeighbour)
{
    struct Fall
    {
        double x, erwartet;
    };
    // 0.125, 0.375 and 0.625 are exact in binary, so they are true ties: 12.5 cents go to 12, 37.5
    // to 38 and 62.5 to 62. 1.005 is no tie, as its nearest double lies slightly below it, and so
    // it gives 1.00.
    for (const Fall& f : {Fall{0.125, 0.12}, Fall{0.375, 0.38}, Fall{-0.125, -0.12}, Fall{0.625, 0.62},
                          Fall{2.5, 2.5}, Fall{1.005, 1.0}, Fall{123.456, 123.46}}) {
        SCOPED_TRACE(f.x);
        EXPECT_DOUBLE_EQ(RundeAuf2(f.x), f.erwartet);
    }
}

TEST(HeatingShares, OnePersonsAmountsAndFactorsByKeyKind)
{
    AbrSchluessel s{};
    auto key = [&](int nr, int art, double summe) {
        s[size_t(nr)].Art = art;
        s[size_t(nr)].Summe = summe;
    };
    key(1, 1, 100);  // share
    key(4, 4, 50);   // meters
    key(7, 3, 0);    // fixed amounts, none in the run
    key(6, 3, 8);
    // Indexed by key number, just like the key table, so slot 0 of both is not used by the keys
    // set here.
    std::array<double, 100> werte{};
    werte[1] = 10;
    werte[4] = 5;
    werte[6] = 1;
    werte[7] = 3;
    // Degree-day factor first, day ratio second. All the numbers are chosen so that the products
    // are exact in binary or nearly so, which allows EXPECT_DOUBLE_EQ.
    const Zeitfaktoren zf{0.5, 0.25};

    // Slot 1 by degree days, slot 2 a meter key in full, slot 3 the day ratio, slot 4 a key total 0.
    const KontoVerteilung v = VerteileAufKonto({0, 1, 4, 1, 7, 6}, {0, 2.5, 10, 15, 99, 1}, s, werte, zf);
    // Cost times value over key total times factor: 2.5 * 10 / 100 * 0.5 = 0.125. The amounts in
    // `h` are still unrounded at this point.
    EXPECT_DOUBLE_EQ(v.h[1], 0.125);
    EXPECT_DOUBLE_EQ(v.zf[1], 0.5);
    // 10 * 5 / 50 = 1: a meter reading already covers just the person's own time, so weighting it
    // again would charge too little.
    EXPECT_DOUBLE_EQ(v.h[2], 1);
    EXPECT_DOUBLE_EQ(v.zf[2], 1.0);
    // The same key as in slot 1, but the slot decides the factor: 15 * 10 / 100 * 0.25 = 0.375.
    EXPECT_DOUBLE_EQ(v.h[3], 0.375);
    EXPECT_DOUBLE_EQ(v.zf[3], 0.25);
    // The cost of 99 is dropped for this person although a value of 3 is present, since dividing
    // by the key total 0 has no result.
    EXPECT_DOUBLE_EQ(v.h[4], 0);
    EXPECT_DOUBLE_EQ(v.zf[4], 0) << "a key total 0 gives amount and factor 0";
    EXPECT_DOUBLE_EQ(v.h[5], 0.125);
    EXPECT_DOUBLE_EQ(v.zf[5], 1.0);
    // The total is built from the parts after each was rounded to cents, 0.12 + 1 + 0.38 + 0.12 =
    // 1.62, so that it agrees with the amounts printed beside it.
    EXPECT_DOUBLE_EQ(v.heizk, 0.12 + 1 + 0.38 + 0.12);

    // A meter key in the first heating slot is not weighted by time; a person without value gets
    // factor 0 where the amount is 0.
    werte[1] = 0;
    const KontoVerteilung m = VerteileAufKonto({0, 4, 1, 1, 1, 6}, {0, 10, 10, 10, 10, 1}, s, werte, zf);
    EXPECT_DOUBLE_EQ(m.zf[1], 1.0);
    // 10 * 5 / 50 = 1; with the degree-day factor it would be 0.5.
    EXPECT_DOUBLE_EQ(m.h[1], 1);
    EXPECT_DOUBLE_EQ(m.zf[2], 0);
    EXPECT_DOUBLE_EQ(m.zf[3], 0);
}

TEST(HeatingShares, EachKeyColumnIsListedOnce)
{
    HeizHaus h;
    h.buschl1 = 1;
    h.buschl2 = 7;
    h.wuschl1 = 1;
    h.wuschl2 = 5;
    h.kwuschl = 7;
    // The columns follow the order of first use over the five slots, 1, 7, 1, 5, 7, and are not
    // sorted by number.
    EXPECT_EQ(HeizSchluesselSpalten(h), QStringLiteral("abranteile.S1, abranteile.S7, abranteile.S5"));
}

/// House: unit 1 let all year, unit 2 changing tenants on 1 July (former account 100201), unit 3
/// left before the period with the values of an earlier distribution. Key 1 is the area (kind 1),
/// key 7 a heat meter read as fixed amounts, key 6 cold water.
class HeatingDistributionTest : public HeatingTest
{
protected:
    static void hausMitBelegung(int onr, const QDate& von = QDate(2026, 1, 1), const QDate& bis = QDate(2026, 12, 31))
    {
        haus(onr, 0, 3, von, bis);
        schluessel(onr, 1, 1, QStringLiteral("Wohnfläche"));
        schluessel(onr, 6, 3, QStringLiteral("Kaltwasser"));
        schluessel(onr, 7, 3, QStringLiteral("Wärmemenge"));
        // The former account has to be inserted before the calls below, because belegt and anteile
        // only update existing rows and would silently change nothing.
        ehemalig(onr, 100201);
        belegt(onr, 100100, d(2020, 1, 1), QDate());
        belegt(onr, 100201, d(2020, 1, 1), d(2026, 6, 30));
        belegt(onr, 100200, d(2026, 7, 1), QDate());
        belegt(onr, 100300, d(2020, 1, 1), d(2025, 12, 31));
        anteile(onr, 100100, QStringLiteral("S1 = 60, S7 = 40, S6 = 10"));
        anteile(onr, 100200, QStringLiteral("S1 = 90, S7 = 25, S6 = 5"));
        // No S1 is set for the former tenant. The expected amounts below still give it the 90 of
        // unit 2, weighted by its own months.
        anteile(onr, 100201, QStringLiteral("S7 = 35, S6 = 5"));
        // Recognisable leftovers: a run that touched this person would overwrite 11, 0.5 and 99.
        anteile(onr, 100300, QStringLiteral("S1 = 50, H1 = 11, ZF1 = 0.5, HEIZK = 99"));
        // HEIZWARMWPROZ starts at 3, a value no successful run here produces, so the tests can
        // tell a stored percentage from an untouched one. WWFEST has three decimals to make the
        // rounding visible.
        exec(QStringLiteral("UPDATE OBJEKTE SET BUSCHL1 = 1, BUSCHL2 = 7, BUSCHLPROZ1 = 50, BUSCHLPROZ2 = 50, "
                            "WUSCHL1 = 1, WUSCHL2 = 7, WUSCHLPROZ1 = 30, WUSCHLPROZ2 = 70, KWUSCHL = 6, "
                            "HEIZPARA9 = 'N', WWFEST = 18.456, HEIZWARMWPROZ = 3 WHERE ONR = %1")
                 .arg(onr));
        mainConn().commitRetaining();
    }

    /// The statement run of mode 10 as its front end makes it: the persons of the period marked
    /// for the key totals, then as recipients; their key values written under `runId`.
    static AbrSchluessel lauf(int onr, int runId, int modus = 10)
    {
        const HeizHaus h = heizHaus(onr);
        // Share rows and marks of an earlier call for the same house must go first; otherwise they
        // would mix with the new run, as one test calls this twice.
        exec(QStringLiteral("DELETE FROM ABRANTEILE WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = NULL WHERE ONR = %1").arg(onr));
        for (const auto& [knr, von, bis] : {std::tuple{100100, d(2026, 1, 1), d(2026, 12, 31)},
                                            std::tuple{100200, d(2026, 7, 1), d(2026, 12, 31)},
                                            std::tuple{100201, d(2026, 1, 1), d(2026, 6, 30)}}) {
            // The billing dates are clipped to the heating period, the later start and the earlier
            // end. Unit 3 is absent from the list because its resident left before the period.
            exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 1, IHRABRVON = '%3', IHRABRBIS = '%4' "
                                "WHERE ONR = %1 AND KNR = %2")
                     .arg(onr)
                     .arg(knr)
                     .arg(std::max(von, h.hkVon).toString(Qt::ISODate), std::min(bis, h.hkBis).toString(Qt::ISODate)));
        }
        AbrUmgebung u = umgebung(onr);
        u.modus = modus;
        AbrSchluessel s = LadeUmlageschluessel(mainConn(), onr, false);
        MarkiereBenutzteUmlageschluessel(mainConn(), onr, s);
        // Totals are formed while the mark is 1, and the mark moves to 2 only afterwards. The key
        // table filled here is returned, because the distribution divides by these totals.
        CalcSchluesselTotals(mainConn(), u, s, h.hkBis);
        exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 2 WHERE ONR = %1 AND KABRECHNEN = 1").arg(onr));
        WriteAbrAnteile(mainConn(), u, s, runId, 7, h.hkBis);
        mainConn().commitRetaining();
        return s;
    }

    /// The costs of the house: heating 10,000.00 split 50/50, warm water 1,500.00 + 500.00 split
    /// 30/70, cold water 800.00.
    static HeizkostenRechnung kosten(HeizHaus& h)
    {
        // The heating cost is kept in the house and the other costs in the result, so `h` is
        // changed and must be passed on to the distribution after this call.
        h.gesHeizK = 10000;
        HeizkostenRechnung r;
        r.WWKosten = 1500;
        r.SummeWWZusatzK = 500;
        r.SummeKaltWasser = 800;
        return r;
    }

    static double anteil(int onr, int knr, const char* spalte)
    {
        return dbl(QStringLiteral("SELECT %3 FROM ANTEILE WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(
            QLatin1String(spalte)));
    }
    static QStringList anteilZeilen(int onr)
    {
        // In SQL a NULL operand makes the whole concatenation NULL, so COALESCE puts -1 for empty
        // columns and each row stays comparable before and after a run.
        return queryColumn(mainConn(),
                           QStringLiteral("SELECT KNR || ':' || COALESCE(H1, -1) || ',' || COALESCE(H2, -1) || ',' || "
                                          "COALESCE(H5, -1) || ',' || COALESCE(ZF1, -1) || ',' || COALESCE(HEIZK, -1) "
                                          "FROM ANTEILE WHERE ONR = %1 ORDER BY KNR")
                               .arg(onr));
    }
};

TEST_F(HeatingDistributionTest, DistributesByTimeAndKeyAndKeepsPersonsOutsideThePeriod)
{
    const int onr = 701;
    hausMitBelegung(onr);
    const AbrSchluessel s = lauf(onr, 55);
    // 60 + 90 + 50: the empty unit 3 stays in the total, so its part of the area costs is charged
    // to nobody. The meter total below has only the three persons of the run, 40 + 25 + 35.
    ASSERT_DOUBLE_EQ(s[1].Summe, 200) << "every unit's share";
    ASSERT_DOUBLE_EQ(s[7].Summe, 100) << "the fixed amounts of the run";
    HeizHaus h = heizHaus(onr);
    const HeizkostenRechnung r = kosten(h);

    ASSERT_EQ(VerteileHeizkosten(mainConn(), h, r, s, 55), Verteilung::Verteilt);
    EXPECT_TRUE(messages->messages().isEmpty());

    // The two factors of unit 2 add up to 1, since 416.6666 + 583.3333 is the weight of the year;
    // together its tenants pay the full 2,250.00 of the unit.
    const double g = (13.3333 + 13.3333 + 30 + 80 + 120 + 160) / kJahr, gAlt = 583.3333 / kJahr;
    struct Erwartet
    {
        int knr;
        double h1, h2, h3, h4, h5, zf1, zf3, heizk;
    };
    // For 100100: 5000 * 60 / 200 = 1500, 5000 * 40 / 100 = 2000, 600 * 60 / 200 = 180, 1400 * 40
    // / 100 = 560 and 800 * 10 / 20 = 400, together 4640. Unit 2 has the base amounts 2250 and 270
    // for its area, which each tenant gets by degree days for heating and by days for warm water.
    const Erwartet erwartet[] = {
        {100100, 1500, 2000, 180, 560, 400, 1, 1, 4640},
        {100200, 2250 * g, 1250, 270 * 184.0 / 365, 350, 200, g, 184.0 / 365, 937.50 + 1250 + 136.11 + 350 + 200},
        {100201, 2250 * gAlt, 1750, 270 * 181.0 / 365, 490, 200, gAlt, 181.0 / 365, 1312.50 + 1750 + 133.89 + 490 + 200},
    };
    for (const Erwartet& e : erwartet) {
        SCOPED_TRACE(e.knr);
        EXPECT_NEAR(anteil(onr, e.knr, "H1"), e.h1, 0.005);
        EXPECT_NEAR(anteil(onr, e.knr, "H2"), e.h2, 0.005);
        EXPECT_NEAR(anteil(onr, e.knr, "H3"), e.h3, 0.005);
        EXPECT_NEAR(anteil(onr, e.knr, "H4"), e.h4, 0.005);
        EXPECT_NEAR(anteil(onr, e.knr, "H5"), e.h5, 0.005);
        EXPECT_NEAR(anteil(onr, e.knr, "ZF1"), e.zf1, 0.00005);
        EXPECT_NEAR(anteil(onr, e.knr, "ZF3"), e.zf3, 0.00005);
        EXPECT_DOUBLE_EQ(anteil(onr, e.knr, "ZF2"), 1) << "fixed amounts count fully";
        EXPECT_DOUBLE_EQ(anteil(onr, e.knr, "ZF5"), 1);
        EXPECT_NEAR(anteil(onr, e.knr, "HEIZK"), e.heizk, 1e-9);
    }
    EXPECT_DOUBLE_EQ(anteil(onr, 100300, "H1"), 11) << "outside the period: the earlier values stay";
    EXPECT_DOUBLE_EQ(anteil(onr, 100300, "ZF1"), 0.5);
    EXPECT_DOUBLE_EQ(anteil(onr, 100300, "HEIZK"), 99);
    // WWFEST of 18.456, rounded to two places, replaces the 3 set at the start.
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT HEIZWARMWPROZ FROM OBJEKTE WHERE ONR = %1").arg(onr)), 18.46);

    // The next statement of the house takes the heating amount into its heating line.
    lauf(onr, 56, 1);
    // ANTEILE keeps the result of the distribution, and the new statement copies it into its own
    // share rows under run 56.
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT HEIZK FROM ABRANTEILE WHERE ID = 56 AND KNR = 100100")), 4640);
    AbrLauf zeile;
    zeile.Beginne(1, d(2026, 1, 1), d(2026, 12, 31), 1);
    zeile.heizIntern = true;
    // 10,000 + 2,000 + 800, the sum of all costs distributed above; the net figure is this sum
    // divided by 1.19.
    zeile.heizKGesamt = 12800;
    zeile.heizKNetto = 10756.30;
    zeile.heizKonto = QStringLiteral("8100");
    zeile.heizkostenanteil = dbl(QStringLiteral("SELECT HEIZK FROM ABRANTEILE WHERE ID = 56 AND KNR = 100100"));
    zeile.empfaenger = {100100, QStringLiteral("B.001.00"), QStringLiteral("Mieter"), QStringLiteral("Mieter"),
                        QStringLiteral("Max")};
    AbrUmgebung u = umgebung(onr);
    u.modus = 1;
    WriteHeizkostenzeile(dm(), u, zeile);
    // The cast to text also checks that the amount is stored with two decimal places.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT CAST(KANTEIL AS VARCHAR(20)) FROM NKDETAIL WHERE ONR = %1 AND KNR = 100100 "
                                                     "AND KNAME = 'Heizkosten siehe Heizk.-Abr.'")
                                          .arg(onr)),
              QStringList{QStringLiteral("4640.00")});
}

TEST_F(HeatingDistributionTest, ThePartsOfEveryOccupantAddUpToItsHeatingAmount)
{
    // Cold water 800.25 over the shares 10 : 5 : 5 gives 400.125 for the first occupant, a half cent.
    const int onr = 703;
    hausMitBelegung(onr);
    const AbrSchluessel s = lauf(onr, 57);
    HeizHaus h = heizHaus(onr);
    HeizkostenRechnung r = kosten(h);
    r.SummeKaltWasser = 800.25;
    ASSERT_EQ(VerteileHeizkosten(mainConn(), h, r, s, 57), Verteilung::Verteilt);
    // The comparison runs inside the database on the stored values and returns just the rows that
    // differ, so a failure names the account and both sums.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KNR || ': ' || (H1 + H2 + H3 + H4 + H5) || ' <> ' || HEIZK FROM ANTEILE "
                                                     "WHERE ONR = %1 AND KNR IN (100100, 100200, 100201) "
                                                     "AND H1 + H2 + H3 + H4 + H5 <> HEIZK")
                                          .arg(onr)),
              QStringList());
    // Both 400.12 and 400.13 pass: the cent chosen for the tie does not matter here, just that
    // parts and total agree.
    EXPECT_NEAR(anteil(onr, 100100, "H5"), 400.125, 0.0051);
}

TEST_F(HeatingDistributionTest, RefusedRunsLeaveTheSharesUnchanged)
{
    struct Fall
    {
        const char* name;
        QDate von, bis;
        int wuschl2;
        Verteilung ergebnis;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"a key slot without key", d(2026, 1, 1), d(2026, 12, 31), 0, Verteilung::SchluesselUngueltig,
         "Für die Heizkosten, Warmwasser und Kaltwasser müssen gültige Umlageschlüssel angegeben werden. "
         "Kontrollieren Sie die Angaben!"},
        {"a period ending before it starts", d(2026, 12, 31), d(2026, 1, 1), 7, Verteilung::ZeitraumUngueltig,
         "Der Heizzeitraum vom 31.12.2026 bis 01.01.2026 endet vor seinem Beginn. Bitte korrigieren Sie den "
         "Heizzeitraum des Hauses."},
        {"a period over three calendar years", d(2025, 12, 1), d(2027, 1, 31), 7, Verteilung::ZeitraumUngueltig,
         "Der Heizzeitraum vom 01.12.2025 bis 31.01.2027 berührt mehr als zwei Kalenderjahre. Die Heizkosten können "
         "nur für einen Heizzeitraum in höchstens zwei aufeinanderfolgenden Kalenderjahren verteilt werden."},
    };
    int onr = 710;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitBelegung(onr);
        // The run is prepared while the house is still valid, because lauf clips its dates to the
        // heating period. The faulty settings are written afterwards, and the house is then loaded
        // again to pick them up.
        AbrSchluessel s = lauf(onr, onr);
        exec(QStringLiteral("UPDATE OBJEKTE SET HKVON = '%2', HKBIS = '%3', WUSCHL2 = %4 WHERE ONR = %1")
                 .arg(onr)
                 .arg(f.von.toString(Qt::ISODate), f.bis.toString(Qt::ISODate))
                 .arg(f.wuschl2));
        mainConn().commitRetaining();
        const QStringList vorher = anteilZeilen(onr);
        HeizHaus h = heizHaus(onr);
        const HeizkostenRechnung r = kosten(h);
        messages->clear();

        EXPECT_EQ(VerteileHeizkosten(mainConn(), h, r, s, onr), f.ergebnis);
        EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8(f.meldung)});
        EXPECT_EQ(anteilZeilen(onr), vorher);
        // A refusal cleans up as well: no row of the run may stay behind, while ANTEILE and the
        // stored percentage keep their values.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ABRANTEILE WHERE ID = %1").arg(onr)), 0)
            << "the run's share rows are removed";
        EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT HEIZWARMWPROZ FROM OBJEKTE WHERE ONR = %1").arg(onr)), 3);
        // Each case needs a house of its own, as the fixture and the runs commit; the number also
        // serves as run id.
        ++onr;
    }
    // Two calendar years are still allowed when the dates are in order, which marks the limit
    // against the refused period over three.
    EXPECT_FALSE(HeizzeitraumFehler(QDate(2009, 7, 1), QDate(2010, 6, 30)).has_value());
    EXPECT_TRUE(HeizzeitraumFehler(QDate(), QDate(2010, 6, 30)).has_value()) << "a period without start";
}

/// The §9 percentage of the last recompute is the warm-water percent of the run.
TEST_F(HeatingDistributionTest, WarmWaterPercentOfTheRunFollowsTheMethod)
{
    const int onr = 720;
    hausMitBelegung(onr);
    const AbrSchluessel s = lauf(onr, 72);
    HeizHaus h = heizHaus(onr);
    h.methode = WarmwasserMethode::Paragraf9;
    HeizkostenRechnung r = kosten(h);
    // The method decides the source: this percentage is stored, and WWFEST, which the house also
    // has, is left aside.
    r.ProzentParagraf9 = 12.345;
    ASSERT_EQ(VerteileHeizkosten(mainConn(), h, r, s, 72), Verteilung::Verteilt);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT HEIZWARMWPROZ FROM OBJEKTE WHERE ONR = %1").arg(onr)), 12.35);
}

} // namespace
} // namespace kovaro::test
