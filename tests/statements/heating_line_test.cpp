// The heating-cost line of a recipient's statement.
#include "statement_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "statements/abr_lauf.h"
#include "statements/nk_detail.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The tests share one run record, lauf. beginne() sets it up for a house, a test then adjusts
// single fields, and WriteHeizkostenzeile() reads it, writes the NKDETAIL row and adds its results
// to the same record. Changes to lauf must therefore come after beginne() and before the write.
class HeatingLineTest : public StatementTest
{
protected:
    AbrLauf lauf;

    /// House `onr` of kind `art` billing its heating internally: 5,000.00 gross (4,300.00 net) on
    /// account 8100; the recipient 100100 has 412.37 of it.
    void beginne(int onr, int modus, int art = 0)
    {
        Vars->Auswahl().Aendern({.objekt = onr});
        // A fresh record drops the sums, VAT slots and flags of the case before, which would
        // otherwise carry over into the next house.
        lauf = AbrLauf{};
        // The country is taken from Vars at this moment, so a test for another country must set
        // Vars->Land before it calls beginne().
        lauf.Beginne(modus, d(2026, 1, 1), d(2026, 12, 31), Vars->Land);
        lauf.hausArt = art;
        lauf.heizIntern = true;
        lauf.heizKGesamt = 5000;
        lauf.heizKNetto = 4300;
        lauf.heizKonto = QStringLiteral("8100");
        lauf.heizUstSatz = 19;
        lauf.heizkostenanteil = 412.37;
        lauf.empfaenger = {100100, QStringLiteral("B.001.00"), QStringLiteral("Meier"), QStringLiteral("Meier"),
                           QStringLiteral("Hans")};
    }
    static int zeilen(int onr) { return int(num(QStringLiteral("SELECT COUNT(*) FROM NKDETAIL WHERE ONR = %1").arg(onr))); }
    // Reads one column as text, so the expected strings show the scale of the column, as in 412.37
    // against 412.3700. A null comes back as "<null>" and can't be confused with an empty value.
    // The column name goes into the SQL as it is, and the tests keep one row per house so that the
    // result is unambiguous.
    static QString feld(int onr, const char* spalte)
    {
        return text(QStringLiteral("SELECT COALESCE(CAST(%2 AS VARCHAR(200)), '<null>') FROM NKDETAIL WHERE ONR = %1")
                        .arg(onr)
                        .arg(QLatin1String(spalte)));
    }
};

TEST_F(HeatingLineTest, OnlyInternalHeatingInThePassesThatShowIt)
{
    // The last number is the count of rows expected. In the owners' pass of mode 3 a house of kind
    // 1 gets the line and one of kind 2 does not; kostenArt 1 suppresses it even when heating is
    // billed internally.
    struct Fall
    {
        const char* name;
        int modus, art;
        bool bewohner, intern;
        int kostenArt, zeilen;
    };
    const Fall faelle[] = {
        {"mode 1", 1, 0, true, true, 3, 1},
        {"heating billed by a firm", 1, 0, true, false, 3, 0},
        {"operating costs only", 1, 0, true, true, 1, 0},
        {"mode 2, owners' pass", 2, 2, false, true, 3, 0},
        {"mode 3 of an owners' association", 3, 1, false, true, 3, 1},
        {"mode 3 of a mixed house, owners' pass", 3, 2, false, true, 3, 0},
        {"mode 4 of a rental house", 4, 0, false, true, 3, 0},
        {"mode 5, residents' pass", 5, 2, true, true, 3, 1},
    };
    // Every case uses the next house number, 401 to 408, so rows written by earlier cases don't
    // enter the count.
    int onr = 401;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        beginne(onr, f.modus, f.art);
        lauf.bewohnerLauf = f.bewohner;
        lauf.heizIntern = f.intern;
        lauf.kostenArt = f.kostenArt;
        WriteHeizkostenzeile(dm(), umgebung(), lauf);
        EXPECT_EQ(zeilen(onr), f.zeilen);
        ++onr;
    }
}

TEST_F(HeatingLineTest, CarriesTheRecipientsHeatingCosts)
{
    beginne(410, 1);
    lauf.abrNrLauf = 3;
    WriteHeizkostenzeile(dm(), umgebung(), lauf);
    EXPECT_EQ(feld(410, "KNAME"), QStringLiteral("Heizkosten siehe Heizk.-Abr."));
    EXPECT_EQ(feld(410, "KANTEIL"), QStringLiteral("412.37"));
    EXPECT_EQ(feld(410, "KBRUTTOANTEIL"), QStringLiteral("412.37"));
    // The key columns repeat the money amounts, share and total alike, but with four decimals.
    EXPECT_EQ(feld(410, "SANTEIL"), QStringLiteral("412.3700"));
    EXPECT_EQ(feld(410, "KGESAMT"), QStringLiteral("5000.00"));
    EXPECT_EQ(feld(410, "SGESAMT"), QStringLiteral("5000.0000"));
    EXPECT_EQ(feld(410, "SNAME"), QStringLiteral("Heizk. Abr."));
    EXPECT_EQ(feld(410, "SEINH"), QStringLiteral("€"));
    EXPECT_EQ(feld(410, "KANRS"), QStringLiteral("8100"));
    // Five short columns checked as one string: J, 2, 3, 1 and 3, the last being the abrNrLauf set
    // above.
    EXPECT_EQ(QString(feld(410, "KBEW") + feld(410, "KKST") + feld(410, "SART") + feld(410, "EAR") + feld(410, "ABRNR")),
              QStringLiteral("J2313"));
    EXPECT_EQ(feld(410, "KNR"), QStringLiteral("100100"));
    EXPECT_EQ(feld(410, "MWST1"), QStringLiteral("<null>"));
    EXPECT_DOUBLE_EQ(lauf.summen.HKAnteil, 412.37);

    // A recipient who shows VAT sees the net total.
    beginne(411, 1);
    lauf.mwstAusweis = true;
    WriteHeizkostenzeile(dm(), umgebung(), lauf);
    EXPECT_EQ(feld(411, "KGESAMT"), QStringLiteral("4300.00"));
}

TEST_F(HeatingLineTest, AustriaWithVatShown)
{
    // Must come before beginne(), which hands the country to the run.
    Vars->Land = 2;
    beginne(420, 1);
    lauf.ustAusweisen = true;
    // At 20 percent the gross 550 gives 550 / 1.2 = 458.33 net and 91.67 VAT, and the total of
    // 5000 gives 4166.67. The 19 that beginne() puts into heizUstSatz plays no part here.
    lauf.heizkostenanteil = 550;
    WriteHeizkostenzeile(dm(), umgebung(), lauf);
    EXPECT_EQ(feld(420, "KANTEIL"), QStringLiteral("458.33"));
    EXPECT_EQ(feld(420, "KBRUTTOANTEIL"), QStringLiteral("550.00"));
    EXPECT_EQ(feld(420, "MWST1"), QStringLiteral("20.0000"));
    EXPECT_EQ(feld(420, "KGESAMT"), QStringLiteral("4166.67"));
    EXPECT_NEAR(lauf.summen.UstSumme20, 91.67, 1e-9);
    EXPECT_DOUBLE_EQ(lauf.summen.HKAnteil, 550);
    EXPECT_DOUBLE_EQ(lauf.summen.HKAnteilNetto, 458.33);
    // The run keeps the unrounded total, whereas the row holds it rounded to cents.
    EXPECT_NEAR(lauf.kostenSumme, 5000 / 1.2, 1e-9);
    // The run holds the rate as a fraction, 0.2, while MWST1 in the row holds it as a percentage,
    // 20.
    EXPECT_DOUBLE_EQ(lauf.ustSatz, 0.2);
}

TEST_F(HeatingLineTest, OwnersVatStatementTakesASlotForTheHeatingRate)
{
    // A slot holding -1 is free. The index in saetze is also the number in the column names, so
    // slot 3 means MWST3 and NETTO3. In the first case 16 is not in the table and takes index 3,
    // the first free one; in the last case 16 stands at 1 and 3, and 3 is used.
    struct Fall
    {
        const char* name;
        UstSlots saetze;
        double satz;
        int platz;
    };
    const Fall faelle[] = {
        {"a free slot", {0, 19, 7, -1, -1, -1, -1}, 16, 3},
        {"the rate has a slot", {0, 19, 7, -1, -1, -1, -1}, 7, 2},
        {"the last equal slot wins", {0, 16, 7, 16, -1, -1, -1}, 16, 3},
    };
    int onr = 430;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Slots stored by the case before are removed, so the check after the loop sees only what
        // the last case stored.
        exec(QStringLiteral("DELETE FROM USTSAETZE"));
        beginne(onr, 3, 1);
        lauf.bewohnerLauf = false;
        lauf.ustSaetze = f.saetze;
        lauf.heizUstSatz = f.satz;
        WriteHeizkostenzeile(dm(), umgebung(), lauf);
        EXPECT_EQ(feld(onr, QStringLiteral("NETTO%1").arg(f.platz).toLatin1().constData()), QStringLiteral("412.37"));
        EXPECT_DOUBLE_EQ(db::toDouble(queryValue(mainConn(), QStringLiteral("SELECT MWST%1 FROM NKDETAIL WHERE ONR = %2")
                                                                  .arg(f.platz)
                                                                  .arg(onr))),
                         f.satz);
        // Picks a slot that the heating rate did not take; its columns must hold -1 and 0.00
        // although the run may have a rate there, such as 19 in slot 1.
        const int anderer = f.platz == 1 ? 2 : 1;
        EXPECT_EQ(feld(onr, QStringLiteral("MWST%1").arg(anderer).toLatin1().constData()), QStringLiteral("-1.0000"));
        EXPECT_EQ(feld(onr, QStringLiteral("NETTO%1").arg(anderer).toLatin1().constData()), QStringLiteral("0.00"));
        EXPECT_EQ(feld(onr, "ABRNR"), QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(lauf.ustSaetze[size_t(f.platz)], f.satz);
        ++onr;
    }
    // Only a newly taken slot is stored.
    EXPECT_EQ(LoadUstSaetze(mainConn())[3], -1) << "the last case took no new slot";
    exec(QStringLiteral("DELETE FROM USTSAETZE"));
    beginne(440, 3, 1);
    lauf.bewohnerLauf = false;
    lauf.ustSaetze = {0, 19, 7, -1, -1, -1, -1};
    lauf.heizUstSatz = 16;
    WriteHeizkostenzeile(dm(), umgebung(), lauf);
    const UstSlots gespeichert = LoadUstSaetze(mainConn());
    // Taking slot 3 stores the rates already held by the run as well, so the 19 of slot 1 is found
    // again.
    EXPECT_EQ(gespeichert[1], 19);
    EXPECT_EQ(gespeichert[3], 16);
}

TEST_F(HeatingLineTest, AFullSlotTableEndsTheRun)
{
    beginne(450, 3, 1);
    lauf.bewohnerLauf = false;
    // No slot is -1 and none holds 13, so the rate can neither be matched nor placed.
    lauf.ustSaetze = {0, 19, 7, 16, 5, 10, 20};
    lauf.heizUstSatz = 13;
    try {
        WriteHeizkostenzeile(dm(), umgebung(), lauf);
        // Reached only if nothing was thrown; it records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const UstSatzNichtZugeordnet& e) {
        EXPECT_EQ(e.onr, 450);
        // The exception names the account as a number, while the run holds it as the text "8100".
        EXPECT_EQ(e.knr, 8100);
        EXPECT_DOUBLE_EQ(e.satz, 13);
    }
    // The error comes before the row is written, so the house is left without a partial heating
    // line.
    EXPECT_EQ(zeilen(450), 0);
}

} // namespace
} // namespace kovaro::test
