// The cost lines of a recipient (NKDETAIL) and the running sums they leave, each checked against
// the share computed here from the line's own figures.
#include "statement_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "statements/abr_lauf.h"
#include "statements/nk_detail.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Runs WriteKostenanteile on a cost account, a recipient and distribution keys set up in memory,
// then reads the NKDETAIL rows back from the database and compares them, together with the sums
// left in the run. SetUp fills the recipient and the account; a test then calls beginne for its
// house, key for its keys, changes the fields it needs and writes. Rows are told apart by house
// number alone, so each case takes a number of its own. One test leaves this path and drives the
// NkDetailSchreiber directly.
class CostLinesTest : public StatementTest
{
protected:
    // Input and result at once: the writer reads the account and keys from it and adds to its
    // sums. gtest builds a new fixture per test, but the cases of a loop share this object, so a
    // case that checks sums has to clear them first.
    AbrLauf lauf;

    /// A residents' run of mode 1 over 2026 for recipient 100100 ("Meier", present all year),
    /// and the operating-cost account 4000 "Hauswart" with 1200.00 on key 1 at 100 %.
    void SetUp() override
    {
        StatementTest::SetUp();
        lauf.Beginne(1, d(2026, 1, 1), d(2026, 12, 31), Vars->Land);
        lauf.empfaenger = {100100, QStringLiteral("B.001.00"), QStringLiteral("Meier"), QStringLiteral("Meier"),
                           QStringLiteral("Hans")};
        lauf.kontoVon = d(2026, 1, 1);
        lauf.kontoBis = d(2026, 12, 31);
        // The day count is a figure of its own, not derived here from kontoVon and kontoBis. A
        // test that wants a partial period sets this number; changing the dates alone leaves it at
        // 365.
        lauf.kontoTage = 365;
        AbrKostenkonto& k = lauf.konto;
        k.knr = 4000;
        k.knrStr = QStringLiteral("4000");
        k.kbez = QStringLiteral("Hauswart");
        k.kklasse = 1;
        k.kbew = QStringLiteral("J");
        k.kkstNr = 1;
        k.kverteilung = QStringLiteral("J");
        k.kuschlNr1 = 1;
        // Percentages are held in hundredths of a percent: 10000 is 100 %, and 6000 comes out as
        // "60,00%" in the line's name.
        k.kuschlProz1 = 10000;
        // opBetrag is the gross and maw the net amount. Equal values mean an account without VAT;
        // the VAT tests set them apart.
        k.opBetrag = k.maw = 1200;
    }

    // Selects the house and starts the run again for the same year. The tests count on the
    // recipient and account from SetUp surviving this second start. The country is read from Vars
    // at this moment, so a test for another country must set Vars->Land before the call.
    void beginne(int onr, int modus)
    {
        Vars->Auswahl().Aendern({.objekt = onr});
        lauf.Beginne(modus, d(2026, 1, 1), d(2026, 12, 31), Vars->Land);
    }
    /// Key `n` of kind `art` with total `summe` and the recipient's value `wert`.
    void key(int n, int art, double summe, double wert)
    {
        schluessel(n, art);
        keys[size_t(n)].Summe = summe;
        // The run gets the key as it stands now, so the total has to be set before this line.
        lauf.schluessel[size_t(n)] = keys[size_t(n)];
        lauf.kontoWerte[size_t(n)] = wert;
    }
    static int zeilen(int onr) { return int(num(QStringLiteral("SELECT COUNT(*) FROM NKDETAIL WHERE ONR = %1").arg(onr))); }
    /// Column `spalte` of line `n` (1 = first written) of house `onr`.
    static QString feld(int onr, int n, const char* spalte)
    {
        // Sorting by NR is what makes n the order of writing, since numbers rise with each line.
        // The cast keeps the column's decimals, hence expected texts such as "60.00" and
        // "19.0000", and COALESCE makes a NULL visible as "<null>".
        return text(QStringLiteral("SELECT COALESCE(CAST(%3 AS VARCHAR(200)), '<null>') FROM NKDETAIL WHERE ONR = %1 "
                                   "ORDER BY NR ROWS %2 TO %2")
                        .arg(onr)
                        .arg(n)
                        .arg(QLatin1String(spalte)));
    }
    static double wert(int onr, int n, const char* spalte) { return feld(onr, n, spalte).toDouble(); }
};

// A full year would give 1200 × 50 / 1000 = 60.00; 183 of 365 days leave 30.082, stored as 30.08.
// The first check repeats the formula, the second pins the figure, so an error in RoundBetrag
// cannot hide in both.
TEST_F(CostLinesTest, ShareOfAKindOneKeyIsProratedByDays)
{
    beginne(301, 1);
    key(1, 1, 1000, 50);
    lauf.kontoTage = 183;
    lauf.abrNrLauf = 4;
    // An empty unit description is what brings up "Unbelegt" in KBBEZ below.
    lauf.empfaenger.kbez.clear();
    WriteKostenanteile(dm(), umgebung(), lauf);

    ASSERT_EQ(zeilen(301), 1);
    EXPECT_DOUBLE_EQ(wert(301, 1, "KANTEIL"), RoundBetrag(1200.0 * 50 / 1000 * 183 / 365));
    EXPECT_DOUBLE_EQ(wert(301, 1, "KANTEIL"), 30.08);
    EXPECT_DOUBLE_EQ(wert(301, 1, "KGESAMT"), 1200);
    EXPECT_DOUBLE_EQ(wert(301, 1, "KBRUTTOGESAMT"), 1200);
    EXPECT_DOUBLE_EQ(wert(301, 1, "SGESAMT"), 1000);
    EXPECT_DOUBLE_EQ(wert(301, 1, "SANTEIL"), 50);
    EXPECT_EQ(feld(301, 1, "KNAME"), QStringLiteral("Hauswart"));
    EXPECT_EQ(feld(301, 1, "KNR"), QStringLiteral("100100"));
    EXPECT_EQ(feld(301, 1, "KBBEZ"), QStringLiteral("Unbelegt"));
    EXPECT_EQ(feld(301, 1, "KBNRS"), QStringLiteral("B.001.00"));
    EXPECT_EQ(feld(301, 1, "ABRNR"), QStringLiteral("4"));
    EXPECT_EQ(feld(301, 1, "EAR"), QStringLiteral("1"));
    EXPECT_EQ(feld(301, 1, "SART"), QStringLiteral("1"));
    EXPECT_EQ(feld(301, 1, "MWST1"), QStringLiteral("<null>"));
    // The running sum takes the rounded share of the line, not 30.082, so the sums agree with the
    // printed lines.
    EXPECT_DOUBLE_EQ(lauf.summen.BKAnteil, 30.08);
    EXPECT_DOUBLE_EQ(lauf.summen.HKAnteil, 0);
    EXPECT_TRUE(lauf.nurSchluessel12);
}

// Part 1 is 60 % of 1200 = 720, and 720 × 100 / 1000 × 100 / 365 gives 19.73. Part 2 is 480, and
// 480 × 12 / 48 gives 120 although kontoTage is only 100: days count for the key of kind 1, not
// for the one of kind 4.
TEST_F(CostLinesTest, TwoPartsGiveTwoLinesAndAMeterKeyIsNotProrated)
{
    beginne(302, 1);
    key(1, 1, 1000, 100);
    key(5, 4, 48, 12);
    lauf.konto.kuschlProz1 = 6000;
    lauf.konto.kuschlNr2 = 5;
    lauf.konto.kuschlProz2 = 4000;
    lauf.kontoTage = 100;
    WriteKostenanteile(dm(), umgebung(), lauf);

    ASSERT_EQ(zeilen(302), 2);
    EXPECT_EQ(feld(302, 1, "KNAME"), QStringLiteral("Hauswart (1) 60,00%"));
    EXPECT_EQ(feld(302, 2, "KNAME"), QStringLiteral("Hauswart (2) 40,00%"));
    EXPECT_DOUBLE_EQ(wert(302, 1, "KGESAMT"), 720);
    EXPECT_DOUBLE_EQ(wert(302, 2, "KGESAMT"), 480);
    EXPECT_DOUBLE_EQ(wert(302, 1, "KANTEIL"), RoundBetrag(720.0 * 100 / 1000 * 100 / 365));
    EXPECT_DOUBLE_EQ(wert(302, 2, "KANTEIL"), 120) << "a quarter of the meter part, whatever the days";
    EXPECT_FALSE(lauf.nurSchluessel12) << "part 2 uses a meter key";
    EXPECT_LT(num(QStringLiteral("SELECT MIN(NR) FROM NKDETAIL WHERE ONR = 302 AND KNAME LIKE '%(1)%'")),
              num(QStringLiteral("SELECT MIN(NR) FROM NKDETAIL WHERE ONR = 302 AND KNAME LIKE '%(2)%'")));
}

// The cost column stays net at 1000, while the share is 1000 × 10 / 100 = 100 plus 19 %, so 119.
// The sum takes the gross share as well.
TEST_F(CostLinesTest, AVatLiableResidentPaysTheGrossShareOfTheNetCost)
{
    beginne(303, 1);
    key(3, 3, 100, 10);
    lauf.konto.kuschlNr1 = 3;
    lauf.konto.maw = 1000;
    lauf.konto.opBetrag = 1190;
    lauf.mwstAusweis = true;
    // A fraction, unlike the rates in AbrUstZeile and the MWST columns, which are in percent (19).
    lauf.ustSatz = 0.19;
    WriteKostenanteile(dm(), umgebung(), lauf);
    EXPECT_DOUBLE_EQ(wert(303, 1, "KGESAMT"), 1000);
    EXPECT_DOUBLE_EQ(wert(303, 1, "KANTEIL"), 119);
    EXPECT_DOUBLE_EQ(wert(303, 1, "KBRUTTOANTEIL"), 119);
    EXPECT_DOUBLE_EQ(lauf.summen.BKAnteil, 119);
}

// The share comes from the gross amount: 1142 × 10 / 100 = 114.20. Share and gross share are the
// same, so no VAT is added to UmlageAnteilUst.
TEST_F(CostLinesTest, AnOwnersLineShowsTheGrossShareAndAddsToTheSumsOfTheOtherCosts)
{
    beginne(304, 3);
    key(53, 3, 100, 10);
    lauf.bewohnerLauf = false;
    lauf.konto.kuschlNr1 = 53;
    lauf.konto.kbew = QStringLiteral("N");
    lauf.konto.maw = 1000;
    lauf.konto.opBetrag = 1142;
    WriteKostenanteile(dm(), umgebung(), lauf);
    EXPECT_DOUBLE_EQ(wert(304, 1, "KGESAMT"), 1142);
    EXPECT_DOUBLE_EQ(wert(304, 1, "KANTEIL"), 114.20);
    EXPECT_DOUBLE_EQ(wert(304, 1, "KBRUTTOANTEIL"), 114.20);
    EXPECT_DOUBLE_EQ(lauf.summen.UmlageAnteil, 114.20);
    EXPECT_DOUBLE_EQ(lauf.summen.UmlageAnteilUst, 0);
    EXPECT_DOUBLE_EQ(lauf.summen.BKAnteil, 0);
}

TEST_F(CostLinesTest, OwnersVatColumnsSplitTheNetShareByRate)
{
    struct Fall
    {
        const char* name;
        double summe, wert, netto1, netto2;
        const char *want1, *want2;
    };
    const Fall faelle[] = {
        {"shares of 600.00 at 19 % and 400.00 at 7 %", 100, 10, 600, 400, "60.00", "40.00"},
        // 33.33 + 33.33 against a net share of 66.67: the first column takes the cent.
        {"a rounding cent", 3, 1, 100, 100, "33.34", "33.33"},
        {"no key total, no share", 0, 10, 600, 400, "0.00", "0.00"},
    };
    int onr = 305;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        beginne(onr, 3);
        key(53, 3, f.summe, f.wert);
        lauf.bewohnerLauf = false;
        lauf.mwstAusweis = true;
        lauf.ustSatz = 0.19;
        lauf.konto.kuschlNr1 = 53;
        lauf.konto.kbew = QStringLiteral("N");
        lauf.konto.maw = f.netto1 + f.netto2;
        // Net amounts plus the VAT of each rate, so that the account agrees with the table below:
        // 600 × 1.19 + 400 × 1.07 = 1142 against a net of 1000.
        lauf.konto.opBetrag = f.netto1 * 1.19 + f.netto2 * 1.07;
        AbrUstZeile u;
        u.knr = 4000;
        // Slot n of the table lands in columns MWSTn and NETTOn; slot 0 holds rate 0 and appears
        // in none of the columns checked. A rate of -1 fills a slot without a rate and reaches the
        // row unchanged, as MWST3 shows.
        u.satz = {0, 19, 7, -1, -1, -1, -1};
        u.netto = {0, f.netto1, f.netto2, 0, 0, 0, 0};
        lauf.ustTabelle = {u};
        WriteKostenanteile(dm(), umgebung(), lauf);
        EXPECT_EQ(feld(onr, 1, "NETTO1"), QString::fromLatin1(f.want1));
        EXPECT_EQ(feld(onr, 1, "NETTO2"), QString::fromLatin1(f.want2));
        EXPECT_EQ(feld(onr, 1, "NETTO3"), QStringLiteral("0.00"));
        EXPECT_EQ(feld(onr, 1, "MWST1"), QStringLiteral("19.0000"));
        EXPECT_EQ(feld(onr, 1, "MWST2"), QStringLiteral("7.0000"));
        EXPECT_EQ(feld(onr, 1, "MWST3"), QStringLiteral("-1.0000"));
        ++onr;
    }
}

// The keys have different totals but the same ratio of a tenth, so the lines differ only by their
// percentages: 600 × 60 % × 10 / 100 = 36.00 for the first, 400 × 40 % × 20 / 200 = 16.00 for the
// last amount.
TEST_F(CostLinesTest, TwoPartsSplitTheOwnersNetAmountsByTheirPercentages)
{
    beginne(308, 3);
    key(53, 3, 100, 10);
    key(54, 3, 200, 20);
    lauf.bewohnerLauf = false;
    lauf.mwstAusweis = true;
    lauf.ustSatz = 0.19;
    lauf.konto.kbew = QStringLiteral("N");
    lauf.konto.kuschlNr1 = 53;
    lauf.konto.kuschlProz1 = 6000;
    lauf.konto.kuschlNr2 = 54;
    lauf.konto.kuschlProz2 = 4000;
    lauf.konto.maw = 1000;
    lauf.konto.opBetrag = 600 * 1.19 + 400 * 1.07;
    AbrUstZeile u;
    u.knr = 4000;
    u.satz = {0, 19, 7, -1, -1, -1, -1};
    u.netto = {0, 600, 400, 0, 0, 0, 0};
    lauf.ustTabelle = {u};
    WriteKostenanteile(dm(), umgebung(), lauf);

    // Both parts give the recipient a tenth: 60 % and 40 % of the net amounts of each rate.
    ASSERT_EQ(zeilen(308), 2);
    EXPECT_EQ(feld(308, 1, "NETTO1"), QStringLiteral("36.00"));
    EXPECT_EQ(feld(308, 1, "NETTO2"), QStringLiteral("24.00"));
    EXPECT_EQ(feld(308, 2, "NETTO1"), QStringLiteral("24.00"));
    EXPECT_EQ(feld(308, 2, "NETTO2"), QStringLiteral("16.00"));
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT SUM(NETTO1 + NETTO2) FROM NKDETAIL WHERE ONR = 308")), 100)
        << "the account's net share once";
}

// The two options differ in reach: nullwerteUnterdruecken drops a line as soon as its share is
// zero, nullPositionenUnterdruecken only if the cost is zero too. Neither touches a line with a
// share, as the last case shows with both switched on.
TEST_F(CostLinesTest, SuppressionOptions)
{
    struct Fall
    {
        const char* name;
        bool nullwerte, nullPositionen;
        double kosten, wert;
        int zeilen;
    };
    const Fall faelle[] = {
        {"zero share is written by default", false, false, 1200, 0, 1},
        {"zero share with Nullwerte unterdrücken", true, false, 1200, 0, 0},
        {"zero share and cost", false, true, 0, 0, 0},
        {"zero share with a cost", false, true, 1200, 0, 1},
        {"a share", true, true, 1200, 50, 1},
    };
    int onr = 310;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        beginne(onr, 1);
        key(1, 1, 1000, f.wert);
        lauf.nullwerteUnterdruecken = f.nullwerte;
        lauf.nullPositionenUnterdruecken = f.nullPositionen;
        // Both amounts are set, so a cost of 0 is zero net and gross.
        lauf.konto.opBetrag = lauf.konto.maw = f.kosten;
        WriteKostenanteile(dm(), umgebung(), lauf);
        EXPECT_EQ(zeilen(onr), f.zeilen);
        ++onr;
    }
}

TEST_F(CostLinesTest, ResidentsCostsPassedOnToTheOwner)
{
    beginne(320, 3);
    key(1, 1, 1000, 100);
    // The line is booked under this number instead of the resident's 100100; the resident remains
    // only in the texts. The second half of the test still relies on the value set here.
    lauf.eigentuemerKnr = 200100;
    lauf.kontoVon = d(2026, 3, 1);
    lauf.kontoBis = d(2026, 6, 30);
    WriteKostenanteile(dm(), umgebung(), lauf);
    EXPECT_EQ(feld(320, 1, "KNR"), QStringLiteral("200100"));
    EXPECT_EQ(feld(320, 1, "NAME"),
              QStringLiteral("Zur Umlage auf Bewohner Meier Hans (01.03.2026 bis 30.06.2026) bestimmte Kosten"));
    EXPECT_EQ(feld(320, 1, "KBBEZ"), QStringLiteral("Meier Hans"));
    EXPECT_DOUBLE_EQ(lauf.summen.UmlageAnteil, wert(320, 1, "KANTEIL"));

    beginne(321, 5);
    key(1, 1, 1000, 100);
    WriteKostenanteile(dm(), umgebung(), lauf);
    EXPECT_EQ(feld(321, 1, "KNR"), QStringLiteral("200100"));
    EXPECT_EQ(feld(321, 1, "NAME"), QStringLiteral("Umlage Bewohner"));
    // The account's 1200 does not enter. The planned amount, kwBrutto, is not set in this test,
    // whereas house 331 below sets it to 500 and gets a share of it.
    EXPECT_DOUBLE_EQ(wert(321, 1, "KGESAMT"), 0) << "a budget plan distributes the planned amount";
}

TEST_F(CostLinesTest, ReservePositionsOfAGermanOwnersStatement)
{
    // A withdrawal (income, class 19) is taken out of the cost lines into the withdrawal sums.
    beginne(330, 3);
    key(53, 3, 100, 10);
    lauf.bewohnerLauf = false;
    lauf.konto.kuschlNr1 = 53;
    lauf.konto.kbew = QStringLiteral("N");
    lauf.konto.kklasse = 19;
    lauf.konto.rlpos = 1;
    lauf.konto.maw = 1000;
    lauf.konto.opBetrag = 1190;
    WriteKostenanteile(dm(), umgebung(), lauf);
    EXPECT_EQ(zeilen(330), 0);
    // 1190 × 10 / 100 with the sign turned, because income lowers what the owner bears. Both sums
    // come from the gross amount here.
    EXPECT_DOUBLE_EQ(lauf.summen.EntnahmeAnteil, -119);
    EXPECT_DOUBLE_EQ(lauf.summen.EntnahmeAnteilBrutto, -119);
    EXPECT_DOUBLE_EQ(lauf.summen.UmlageAnteil, 0);

    // A reserve expense of a budget plan goes to statement 0.
    beginne(331, 4);
    key(53, 3, 100, 10);
    lauf.summen = {};
    // rlpos is still 1 from the withdrawal above, so changing the class from 19 to 1 is enough to
    // turn the reserve income into a reserve expense.
    lauf.konto.kklasse = 1;
    lauf.konto.kverteilung = QStringLiteral("N");
    lauf.konto.kwBrutto = 500;
    WriteKostenanteile(dm(), umgebung(), lauf);
    EXPECT_EQ(feld(331, 1, "ABRNR"), QStringLiteral("0"));
    EXPECT_EQ(feld(331, 1, "EAR"), QStringLiteral("2"));
    // 500 × 10 / 100, the planned amount in kwBrutto; opBetrag still holds 1190 and is not used.
    EXPECT_DOUBLE_EQ(wert(331, 1, "KANTEIL"), 50);
}

// With VAT shown, the line starts from the net 1000 and adds 20 % for heating costs or a recipient
// who shows VAT, else 10 %: a share of 100 becomes 120 or 110. Without VAT on the statement, and
// for a reserve expense, it takes the gross 1150 and a rate of 0. The last case halves the cost
// first: 500, share 50, gross 60.
TEST_F(CostLinesTest, AustrianLinesWithOneRate)
{
    struct Fall
    {
        const char* name;
        bool ustAusweisen, mwstAusweis, bewohner;
        int kkstNr, kklasse, rlpos, proz;
        double kgesamt, kanteil, kbrutto, ust20, ust10, mwst1, kostenSumme;
    };
    // MAW 1000.00 net, OPBETRAG 1150.00 gross, recipient share 10 %.
    const Fall faelle[] = {
        {"VAT not shown on the statement", false, true, true, 1, 1, -1, 10000, 1150, 115, 115, 0, 0, 0, 1150},
        {"operating cost, recipient shows VAT", true, true, true, 1, 1, -1, 10000, 1000, 100, 120, 20, 0, 20, 1000},
        {"operating cost, recipient without VAT", true, false, true, 1, 1, -1, 10000, 1000, 100, 110, 0, 10, 10, 1000},
        {"heating cost, recipient without VAT", true, false, true, 2, 1, -1, 10000, 1000, 100, 120, 20, 0, 20, 1000},
        {"reserve expense", true, true, false, 1, 1, 1, 10000, 1150, 115, 115, 0, 0, 0, 1150},
        {"reserve income, recipient shows VAT, half", true, true, false, 1, 19, 1, 5000, 500, 50, 60, 10, 0, 20, 500},
    };
    int onr = 340;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Has to come before beginne, which passes the country on to the run.
        Vars->Land = 2;
        beginne(onr, 2);
        key(3, 3, 100, 10);
        lauf.ustAusweisen = f.ustAusweisen;
        lauf.mwstAusweis = f.mwstAusweis;
        lauf.bewohnerLauf = f.bewohner;
        // Were this rate used, a share of 100 would show 150 gross, which matches none of the
        // cases.
        lauf.ustSatz = 0.5; // the line sets the rate it uses
        lauf.summen = {};
        lauf.kostenSumme = 0;
        lauf.konto.kuschlNr1 = 3;
        lauf.konto.kuschlProz1 = f.proz;
        lauf.konto.kkstNr = f.kkstNr;
        lauf.konto.kklasse = f.kklasse;
        lauf.konto.rlpos = f.rlpos;
        lauf.konto.maw = 1000;
        lauf.konto.opBetrag = 1150;
        WriteKostenanteile(dm(), umgebung(), lauf);
        EXPECT_DOUBLE_EQ(wert(onr, 1, "KGESAMT"), f.kgesamt);
        EXPECT_DOUBLE_EQ(wert(onr, 1, "KANTEIL"), f.kanteil);
        EXPECT_DOUBLE_EQ(wert(onr, 1, "KBRUTTOANTEIL"), f.kbrutto);
        EXPECT_DOUBLE_EQ(wert(onr, 1, "MWST1"), f.mwst1);
        EXPECT_DOUBLE_EQ(lauf.summen.UstSumme20, f.ust20);
        EXPECT_DOUBLE_EQ(lauf.summen.UstSumme10, f.ust10);
        EXPECT_DOUBLE_EQ(lauf.kostenSumme, f.kostenSumme);
        // Residents and owners are summed differently. For a resident BKAnteil or HKAnteil,
        // depending on the kind of cost, holds the gross share and its Netto partner the net one,
        // so the pair is added up here. For an owner UmlageAnteil holds the share and
        // UmlageAnteilUst the VAT on top.
        if (f.bewohner) {
            EXPECT_DOUBLE_EQ(lauf.summen.BKAnteil + lauf.summen.HKAnteil, f.kbrutto);
            EXPECT_DOUBLE_EQ(lauf.summen.BKAnteilNetto + lauf.summen.HKAnteilNetto, f.kanteil);
        } else {
            EXPECT_DOUBLE_EQ(lauf.summen.UmlageAnteil, f.kanteil);
            EXPECT_DOUBLE_EQ(lauf.summen.UmlageAnteilUst, f.kbrutto - f.kanteil);
        }
        ++onr;
    }
}

// The 20 % part is taken from the postings and the rest of opBetrag counts as 10 %: -240 / 1.2 =
// -200 and (-350 + 240) / 1.1 = -100. With a tenth, the shares are -20 and -10. The 10 % line is
// written first.
TEST_F(CostLinesTest, AustrianReserveIncomeWithPostingsAtBothRatesGetsASecondLine)
{
    struct Fall
    {
        const char* name;
        double summe;
    };
    const Fall faelle[] = {{"a share of 10 %", 100}, {"a key total of 0", 0}};
    int onr = 350;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Vars->Land = 2;
        haus(onr, 1, 0);
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (%1, 1200, 'Bank', 20)").arg(onr));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (%1, 4000, 'Zinsen', 19)").arg(onr));
        // Books from the bank account to account 4000, so the amounts are credits there; they are
        // positive in BUCHUNG but negative in opBetrag and in the expected figures.
        const QString buchung = QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, MWST, "
                                               "DATUM, WDATUM) VALUES (GEN_ID(BUCHUNG_BNR_GEN, 1), %1, 1200, %1, 4000, %2, "
                                               "%3, '%4', '%4')");
        exec(buchung.arg(onr).arg(240).arg(20).arg(QStringLiteral("2026-03-01")));
        exec(buchung.arg(onr).arg(110).arg(10).arg(QStringLiteral("2026-04-01")));
        exec(buchung.arg(onr).arg(999).arg(10).arg(QStringLiteral("2025-12-31"))); // outside the period
        beginne(onr, 3);
        key(53, 3, f.summe, 10);
        lauf.ustAusweisen = true;
        lauf.mwstAusweis = false;
        lauf.bewohnerLauf = false;
        lauf.summen = {};
        lauf.kostenSumme = 0;
        lauf.konto.kuschlNr1 = 53;
        lauf.konto.kbew = QStringLiteral("N");
        lauf.konto.kklasse = 19;
        lauf.konto.rlpos = 1;
        // Matches the two postings inside the period: -(240 + 110) gross and, below, -(200 + 100)
        // net.
        lauf.konto.opBetrag = -350;
        lauf.konto.maw = -300;
        WriteKostenanteile(dm(), umgebung(), lauf);

        // A key total of 0 must give a share of 0 and not a division by zero. Both lines are still
        // written, with their full cost.
        const double s20 = -240, q = f.summe != 0 ? 10 / f.summe : 0;
        const double kg1 = (-350 - s20) / 1.1, kg2 = s20 / 1.2;
        ASSERT_EQ(zeilen(onr), 2);
        EXPECT_DOUBLE_EQ(wert(onr, 1, "MWST1"), 10);
        EXPECT_DOUBLE_EQ(wert(onr, 1, "KGESAMT"), RoundBetrag(kg1));
        EXPECT_DOUBLE_EQ(wert(onr, 1, "KANTEIL"), RoundBetrag(kg1 * q));
        EXPECT_DOUBLE_EQ(wert(onr, 2, "MWST1"), 20);
        EXPECT_DOUBLE_EQ(wert(onr, 2, "KGESAMT"), RoundBetrag(kg2));
        EXPECT_DOUBLE_EQ(wert(onr, 2, "KANTEIL"), RoundBetrag(kg2 * q));
        EXPECT_DOUBLE_EQ(wert(onr, 2, "KBRUTTOANTEIL"), RoundBetrag(q * s20));
        EXPECT_NEAR(lauf.kostenSumme, kg1 + kg2, 1e-9);
        // The first line adds its rounded share and the VAT between the two rounded values, the
        // second its unrounded product. For a tenth that gives -10 and -20, so UmlageAnteil is
        // -30, with -1 of VAT at 10 % and -4 at 20 %. The small tolerance absorbs the divisions by
        // 1.1 and 1.2, which binary fractions cannot hold exactly.
        const double kan1 = RoundBetrag(kg1 * q), kbr1 = RoundBetrag(kan1 * 1.1);
        EXPECT_NEAR(lauf.summen.UmlageAnteil, kan1 + kg2 * q, 1e-9);
        EXPECT_NEAR(lauf.summen.UstSumme20, q * s20 - kg2 * q, 1e-9);
        EXPECT_NEAR(lauf.summen.UstSumme10, kbr1 - kan1, 1e-9);
        EXPECT_NE(feld(onr, 1, "NR"), feld(onr, 2, "NR"));
        ++onr;
    }
}

/// The run's writer: a line left out uses up its number, the next line written takes the one after,
/// and a line written with its own number keeps it.
TEST_F(CostLinesTest, RunWriterNumbersEveryLineComputedAndWritesOnlyTheLinesKept)
{
    const int onr = 390;
    NkDetailSchreiber schreiber(mainConn());
    NkDetailZeile weg, erste, zweite;
    for (NkDetailZeile* z : {&weg, &erste, &zweite}) {
        z->ONR = onr;
        z->KNR = 100100;
        z->KNAME = QStringLiteral("Wasser");
        z->KANTEIL = 12.345;
    }
    zweite.NAME = QString(200, u'x');
    schreiber.zeile(weg, false);
    schreiber.zeile(erste, true);
    schreiber.zeile(zweite, true);
    // The writer puts the number into the struct it is given, even for a line it does not write,
    // which is why weg.NR can be compared.
    EXPECT_EQ(erste.NR, weg.NR + 1);
    EXPECT_EQ(zweite.NR, erste.NR + 1);
    // A step of 0 reads the generator without moving it. It must stand at the last number given
    // out, or the next writer would repeat numbers or leave a gap.
    EXPECT_EQ(num(QStringLiteral("SELECT GEN_ID(NKDETAIL_NR_GEN, 0) FROM RDB$DATABASE")), zweite.NR);

    ASSERT_EQ(zeilen(onr), 2);
    EXPECT_EQ(feld(onr, 1, "NR"), QString::number(erste.NR));
    EXPECT_EQ(feld(onr, 2, "NR"), QString::number(zweite.NR));
    EXPECT_DOUBLE_EQ(wert(onr, 1, "KANTEIL"), 12.35) << "rounded to the cent";
    EXPECT_EQ(feld(onr, 2, "NAME").size(), 160) << "cut to its column";

    NkDetailZeile eigene = erste;
    // Far above the numbers given out so far, so the line sorts last and feld finds it as the
    // third.
    eigene.NR = zweite.NR + 1000;
    schreiber.schreiben(eigene);
    EXPECT_EQ(feld(onr, 3, "NR"), QString::number(eigene.NR));
}

// opBetrag alone decides: maw is still 1200 from SetUp, yet nothing is computed from it. A line is
// written all the same, with KGESAMT left NULL, which only feld can show because wert would read
// it as 0.
TEST_F(CostLinesTest, AustrianReserveIncomeWithoutAmountComputesNothing)
{
    Vars->Land = 2;
    beginne(355, 3);
    key(53, 3, 100, 10);
    lauf.ustAusweisen = true;
    lauf.bewohnerLauf = false;
    lauf.konto.kuschlNr1 = 53;
    lauf.konto.kklasse = 19;
    lauf.konto.rlpos = 1;
    lauf.konto.opBetrag = 0;
    WriteKostenanteile(dm(), umgebung(), lauf);
    EXPECT_EQ(feld(355, 1, "KGESAMT"), QStringLiteral("<null>"));
    EXPECT_DOUBLE_EQ(wert(355, 1, "KANTEIL"), 0);
    EXPECT_DOUBLE_EQ(lauf.kostenSumme, 0);
}

} // namespace
} // namespace kovaro::test
