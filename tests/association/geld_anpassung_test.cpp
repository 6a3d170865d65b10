// The take-over of new house money and advances: the difference rules, the owners' and residents'
// runs on a house (retroactive postings, transfer orders, thresholds, the columns of the advance
// kinds), a refused posting, and the settings of both modes.
#include "hausgeld_fixture.h"

#include "foundation/ini_file.h"

#include <stdexcept>

namespace kovaro::test {
namespace {

using geldanpassung::ZeilenSchluessel;

// Turns a literal such as "45.75" into Money by way of Decimal, so no amount passes through a
// double and the comparisons below hold to the cent.
Money geldAnpTestBetrag(const char* t)
{
    return Money::fromDecimal(db::Decimal::fromString(QString::fromLatin1(t)));
}

TEST(GeldAnpassungRegeln, DifferencesDivisorsAndPassRules)
{
    // The divisor is the number of months between two payments: interval 2 is quarterly and gives
    // 3, interval 4 gives 12. Values outside 1 to 5, here 0 and 9, give 1 and so count as monthly.
    const struct
    {
        int soll, teiler;
    } intervalle[] = {{1, 1}, {2, 3}, {3, 6}, {4, 12}, {5, 2}, {0, 1}, {9, 1}};
    for (const auto& i : intervalle)
        EXPECT_EQ(geldanpassung::Intervallteiler(i.soll), i.teiler) << i.soll;

    // The rule is (new − old) × months ÷ divisor, rounded to the cent: 30.00 × 6 ÷ 3 = 60.00. The
    // two cases of 0.05 ÷ 2 = 0.025 pin the rounding for both signs, so a credit mirrors the back
    // payment of the same size.
    const struct
    {
        const char* name;
        const char* alt;
        const char* neu;
        int monate, teiler;
        const char* erwartet;
    } hausgeld[] = {
        {"quarterly owner 300 to 330, 6 months", "300.00", "330.00", 6, 3, "60.00"},
        {"monthly decrease", "250.00", "240.50", 2, 1, "-19.00"},
        {"a third of a cent rounds half away from zero", "0.00", "0.05", 1, 2, "0.03"},
        {"negative half away from zero", "0.05", "0.00", 1, 2, "-0.03"},
    };
    for (const auto& f : hausgeld)
        EXPECT_EQ(geldanpassung::HausgeldDifferenz(geldAnpTestBetrag(f.alt), geldAnpTestBetrag(f.neu), f.monate, f.teiler), geldAnpTestBetrag(f.erwartet)) << f.name;

    // Residents' differences have no divisor and lose their cents instead of being rounded: 15.25
    // × 3 = 45.75 gives 45.00, and −8.30 × 3 = −24.90 gives −24.00, where rounding down would give
    // −25.00.
    const struct
    {
        const char* name;
        const char* alt;
        const char* neu;
        int monate;
        const char* erwartet;
    } vz[] = {
        {"resident 120.50 to 135.75, 3 months: 45.75 cut", "120.50", "135.75", 3, "45.00"},
        {"a credit is cut towards zero", "80.00", "71.70", 3, "-24.00"},
        {"below one unit", "10.00", "10.30", 2, "0.00"},
    };
    for (const auto& f : vz)
        EXPECT_EQ(geldanpassung::VorauszahlungDifferenz(geldAnpTestBetrag(f.alt), geldAnpTestBetrag(f.neu), f.monate), geldAnpTestBetrag(f.erwartet)) << f.name;

    // The minimum is inclusive and is compared with the size of the difference, not its signed
    // value: 10.00 passes a minimum of 10, −9.99 does not. The last argument lets credits count.
    // Zero passes a minimum of 0, which the last run on the owners' house relies on.
    EXPECT_TRUE(geldanpassung::DifferenzGilt(geldAnpTestBetrag("10.00"), 10, false));
    EXPECT_FALSE(geldanpassung::DifferenzGilt(geldAnpTestBetrag("-25.00"), 10, false)) << "back payments only";
    EXPECT_TRUE(geldanpassung::DifferenzGilt(geldAnpTestBetrag("-25.00"), 10, true));
    EXPECT_FALSE(geldanpassung::DifferenzGilt(geldAnpTestBetrag("-9.99"), 10, true));
    EXPECT_TRUE(geldanpassung::DifferenzGilt(geldAnpTestBetrag("0.00"), 0, false));

    // Unlike the minimum above, this threshold is exclusive: a change of exactly 5.00 is left
    // alone, 5.01 is taken over.
    EXPECT_FALSE(geldanpassung::Uebernehmen(geldAnpTestBetrag("100.00"), geldAnpTestBetrag("104.00"), geldAnpTestBetrag("5.00"))) << "the difference must exceed 5";
    EXPECT_FALSE(geldanpassung::Uebernehmen(geldAnpTestBetrag("100.00"), geldAnpTestBetrag("105.00"), geldAnpTestBetrag("5.00")));
    EXPECT_TRUE(geldanpassung::Uebernehmen(geldAnpTestBetrag("100.00"), geldAnpTestBetrag("105.01"), geldAnpTestBetrag("5.00")));
    // Without a threshold even an unchanged amount is taken over, so nullopt is not the same as a
    // threshold of 0.00.
    EXPECT_TRUE(geldanpassung::Uebernehmen(geldAnpTestBetrag("100.00"), geldAnpTestBetrag("100.00"), std::nullopt));

    // The trailing blanks of both names must go, or the question would read "Berger , Whg. 1
    // 1.234,50 €".
    EXPECT_EQ(geldanpassung::LoeschFrage(QStringLiteral("Berger "), QStringLiteral("Whg. 1 "), geldAnpTestBetrag("1234.5"), QStringLiteral("€")),
              QStringLiteral("Berger, Whg. 1 1.234,50 € wirklich löschen?"));
}

class GeldAnpassungTest : public HausgeldTest
{
};

// Three runs on one house build on each other: back payments only, then credits as well, then a
// minimum of 0. Postings and amounts of one run remain for the next, so the blocks can't be
// reordered.
TEST_F(GeldAnpassungTest, OwnersTakeOverWithBackPaymentsAndCredits)
{
    einheit(1, "Berger", "Mieter1");
    einheit(2, "Weber", "Mieter2");
    // The last argument leaves this owner without bank data, so a later credit can be posted but
    // not transferred.
    einheit(3, "Krause", "Mieter3", false);
    zahlung(eigKnr(1), 1, "300.00");
    zahlung(eigKnr(2), 1, "200.00");
    zahlung(eigKnr(3), 1, "150.00");
    // Gives 30.00 × 6 ÷ 3 = 60.00, the one back payment of the first run.
    vorschlag(eigKnr(1), 3, "330.00");
    vorschlag(eigKnr(2), 3, "187.50"); // quarterly: 6 × −12.50 ÷ 3 = −25.00
    vorschlag(eigKnr(3), 3, "137.50"); // −25.00 too, but no bank data
    vorschlag(bewKnr(1), 1, "99.00");  // a residents' row is not in the owners' list

    geldanpassung::Vorgaben v = vorgaben(3);
    v.spitze = true;
    v.monate = 6;
    v.minDiff = 10;
    const geldanpassung::Ergebnis nurNachz = anpassen(v);
    // Counts the rows whose amount was taken over, not the postings: both credits are included
    // although the first run posts neither.
    EXPECT_EQ(nurNachz.uebernommen, 3);
    EXPECT_EQ(sollstellungen(), QStringList{QStringLiteral("%1 60.00 Nachz. WP 2025").arg(eigKnr(1))});
    EXPECT_EQ(zeile(eigKnr(1), 3), QStringLiteral("J|60,00 €"));
    EXPECT_EQ(zeile(eigKnr(2), 3), QStringLiteral("J|")) << "a credit is neither posted nor shown with back payments only";
    EXPECT_EQ(zeile(bewKnr(1), 1), QStringLiteral("N|"));
    const QString heute = kHeute.toString(Qt::ISODate);
    // The four parts are the current amount, the previous amount and the dates of both. A
    // take-over moves the old pair into the previous columns before writing the new amount with
    // today's date.
    EXPECT_EQ(spalte(eigKnr(1), 1), QStringLiteral("330.00 300.00 %1 2024-01-01").arg(heute));
    EXPECT_TRUE(ueberweisungen().isEmpty());
    EXPECT_TRUE(nurNachz.fehlgeschlagen.isEmpty());

    // Credits and back payments: the same proposals again, against the amounts just taken over.
    zahlung(eigKnr(2), 1, "200.00");
    // The two credit owners go back to their old amounts so that −25.00 arises again. Owner 1 is
    // set to the proposed 330.00 and therefore has a difference of 0.
    zahlung(eigKnr(3), 1, "150.00");
    zahlung(eigKnr(1), 1, "330.00");
    v.guthabenUndNachz = true;
    const geldanpassung::Ergebnis gn = anpassen(v);
    // The 60.00 posted by the first run is still first in the list and is skipped here.
    EXPECT_EQ(sollstellungen().mid(1), (QStringList{QStringLiteral("%1 -25.00 Guth. WP 2025").arg(eigKnr(2)),
                                                    QStringLiteral("%1 -25.00 Guth. WP 2025").arg(eigKnr(3))}));
    // The transfer order carries the credit as a positive 25.00, while the posting for the same
    // owner is −25.00.
    EXPECT_EQ(ueberweisungen(), QStringList{QStringLiteral("%1 25.00 Guth. WP 2025").arg(eigKnr(2))});
    EXPECT_EQ(zeile(eigKnr(1), 3), QStringLiteral("J|")) << "0 is below the minimum of 10";
    EXPECT_EQ(zeile(eigKnr(2), 3), QStringLiteral("J|-25,00 €"));
    EXPECT_EQ(zeile(eigKnr(3), 3), QStringLiteral("J|-25,00 €")) << "the posting stands; only the transfer order failed";
    EXPECT_EQ(gn.fehlgeschlagen, QStringList{QStringLiteral("Krause, Whg. 3: Überweisung")});
    // One failed step is enough to hold back the success text, even though all the amounts were
    // taken over.
    const geldanpassung::Meldungen meldung = geldanpassung::SchlussMeldungen(3, gn, false, false);
    EXPECT_TRUE(meldung.hinweise.isEmpty()) << "no success reported";
    EXPECT_TRUE(meldung.fehler.endsWith(QStringLiteral("\nKrause, Whg. 3: Überweisung")));

    // Everything taken over already: with a minimum of 0 every difference of 0 passes, shown and not posted.
    v.minDiff = 0;
    // The count is taken before the last run because a difference of 0.00 may appear in the row
    // but must not add a posting.
    const qsizetype gebucht = sollstellungen().size();
    (void)anpassen(v);
    EXPECT_EQ(zeile(eigKnr(1), 3), QStringLiteral("J|0,00 €"));
    EXPECT_EQ(zeile(eigKnr(3), 3), QStringLiteral("J|0,00 €"));
    EXPECT_EQ(sollstellungen().size(), gebucht);
}

// Covers two rules that meet in one run: which rows a selection covers, and which of those the
// threshold then lets through.
TEST_F(GeldAnpassungTest, OneMarkedRowTakesTheWholeListAndTheThresholdKeepsSmallChanges)
{
    einheit(1, "Berger", "Mieter1");
    einheit(2, "Weber", "Mieter2");
    zahlung(eigKnr(1), 1, "100.00");
    zahlung(eigKnr(2), 1, "100.00");
    vorschlag(eigKnr(1), 3, "104.00", "N");
    vorschlag(eigKnr(2), 3, "110.00", "N");
    geldanpassung::Vorgaben v = vorgaben(3);
    v.schwelle = geldAnpTestBetrag("5.00");
    // A single marked row is treated as no selection, so both owners are examined. The count of 1
    // comes from the threshold: 4.00 is too small a change, 10.00 is enough.
    const geldanpassung::Ergebnis e = anpassen(v, {{eigKnr(2), 3}});
    EXPECT_EQ(e.uebernommen, 1);
    // The previous amount and its date are still empty, which shows that the skipped row was not
    // rewritten with its own value.
    EXPECT_EQ(spalte(eigKnr(1), 1), QStringLiteral("100.00 0.00 2024-01-01 -")) << "104.00 is not more than 5 away";
    EXPECT_EQ(zeile(eigKnr(1), 3), QStringLiteral("N|")) << "an owner's row not taken over keeps its status";
    EXPECT_EQ(zeile(eigKnr(2), 3), QStringLiteral("J|"));
    EXPECT_EQ(geldanpassung::SchlussMeldungen(3, e, false, false).hinweise,
              QStringList{QStringLiteral("Die neuen Vorauszahlungen wurden in den Stammdaten der Wohnungen angepasst.")});

    // Two marked rows of three: only those.
    einheit(3, "Krause", "Mieter3");
    vorschlag(eigKnr(3), 3, "90.00");
    // All proposals get the same amount, so the result depends on the selection alone: owners 1
    // and 3 move to 120.00, owner 2 keeps the 110.00 of the first run.
    exec(QStringLiteral("UPDATE NKANPASS SET BETRAG = 120 WHERE ONR = %1").arg(onr));
    (void)anpassen(vorgaben(3), {{eigKnr(1), 3}, {eigKnr(3), 3}});
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(CAST(Z1 AS NUMERIC(18,2)), ' ') FROM (SELECT Z1 FROM EIGENTUEMER WHERE ONR = %1 "
                                  "ORDER BY KNR)")
                       .arg(onr)),
              QStringLiteral("120.00 110.00 120.00"));
}

// The owners' further kinds still asked of the owners the take-over adjusts, each by its monthly sum.
TEST_F(GeldAnpassungTest, FurtherOwnersKindsAreNamedWithTheirMonthlySums)
{
    zahlungsart("Rücklagen", 16, 60110);
    zahlungsart("Verw.-Geb.", 17, 60120);
    zahlungsart("Garage", 15, 60130);
    // Interval 2 makes this kind quarterly, so its sum is divided by 3 before it is shown as a
    // monthly amount.
    exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 2 WHERE ONR = %1 AND KNR = 60120").arg(onr));
    for (int enr : {1, 2, 3})
        einheit(enr, "Eigner", "Mieter");
    zahlung(eigKnr(1), 2, "20.00");
    zahlung(eigKnr(2), 2, "30.00");
    zahlung(eigKnr(3), 2, "70.00");
    zahlung(eigKnr(1), 3, "30.00");
    zahlung(eigKnr(2), 3, "30.00");
    for (int enr : {1, 2, 3})
        vorschlag(eigKnr(enr), 3, "150.00");
    // Renders number, name and monthly sum of each kind as one line. The name hides the fixture's
    // own text() for the rest of this test.
    const auto text = [&](std::vector<ZeilenSchluessel> markiert) {
        QStringList t;
        for (const geldanpassung::WeitereZahlungsart& a : geldanpassung::WeitereZahlungsarten(mainConn(), onr, markiert))
            t << QStringLiteral("%1 %2 %3").arg(a.nr).arg(a.bez).arg(a.monatlich.toString());
        return t;
    };
    // Every row (one marked counts as none), the quarterly fee by its months, the kind without amounts left out.
    EXPECT_EQ(text({{eigKnr(2), 3}}), (QStringList{QStringLiteral("2 Rücklagen 120,00"), QStringLiteral("3 Verw.-Geb. 20,00")}));
    // Leaving out owner 3 lowers kind 2 to 20 + 30 = 50.00; kind 3 stays, since that owner has no
    // amount there.
    EXPECT_EQ(text({{eigKnr(1), 3}, {eigKnr(2), 3}}), (QStringList{QStringLiteral("2 Rücklagen 50,00"), QStringLiteral("3 Verw.-Geb. 20,00")}));
    // A row of another list marked beside it does not count: the third owner pays no fee.
    EXPECT_EQ(text({{eigKnr(3), 3}, {eigKnr(1), 1}}), QStringList{QStringLiteral("2 Rücklagen 70,00")});
    // An empty selection stands for all owners. The comparison covers the first four lines, the
    // heading, a blank line and two kinds, and leaves the rest of the question open.
    EXPECT_EQ(geldanpassung::WeitereZahlungsartenFrage(geldanpassung::WeitereZahlungsarten(mainConn(), onr, {}), QStringLiteral("€"))
                  .section(u'\n', 0, 3),
              QStringLiteral("Neben dem Hausgeld werden diesen Eigentümern noch weitere Zahlungsarten sollgestellt:\n\n"
                             "\"Rücklagen\": 120,00 € monatlich\n\"Verw.-Geb.\": 20,00 € monatlich"));
}

// The proposal's list number is not the column number: list 1 goes into column 2 and list 2 into
// column 3.
TEST_F(GeldAnpassungTest, ResidentsAdvancesGoIntoTheirKindsColumnsDatedToday)
{
    einheit(1, "Berger", "Sommer");
    zahlung(bewKnr(1), 2, "120.50");
    // The start date differs from the other column's, so the check can tell that each column hands
    // on its own old date.
    zahlung(bewKnr(1), 3, "60.00", QDate(2023, 7, 1));
    vorschlag(bewKnr(1), 1, "135.75");
    vorschlag(bewKnr(1), 2, "50.00");
    geldanpassung::Vorgaben v = vorgaben(1);
    v.spitze = true;
    v.monate = 3;
    v.guthabenUndNachz = true;
    const geldanpassung::Ergebnis e = anpassen(v);
    const QString heute = kHeute.toString(Qt::ISODate);
    EXPECT_EQ(spalte(bewKnr(1), 2), QStringLiteral("135.75 120.50 %1 2024-01-01").arg(heute));
    EXPECT_EQ(spalte(bewKnr(1), 3), QStringLiteral("50.00 60.00 %1 2023-07-01").arg(heute)) << "the heating column's date is today";
    // List 1 gives 15.25 × 3 = 45.75, cut to 45.00. List 2 gives −10.00 × 3 = −30.00 and is posted
    // under its own text.
    EXPECT_EQ(sollstellungen(), (QStringList{QStringLiteral("%1 45.00 Nachz. BK WP 2025").arg(bewKnr(1)),
                                             QStringLiteral("%1 -30.00 Guth. HK WP 2025").arg(bewKnr(1))}));
    EXPECT_EQ(zeile(bewKnr(1), 1), QStringLiteral("J|45,00 €"));
    EXPECT_EQ(zeile(bewKnr(1), 2), QStringLiteral("J|-30,00 €"));
    EXPECT_EQ(e.fehlgeschlagen, QStringList{QStringLiteral("Sommer, Whg. 1: Überweisung")}) << "the resident has no bank data";
}

TEST_F(GeldAnpassungTest, TwoOperatingCostKindsLeaveThoseRowsAlone)
{
    // With a second account of this kind there is no longer one column that the list 1 proposals
    // could go into.
    zahlungsart("BK Garage", 11, 60011);
    einheit(1, "Berger", "Sommer");
    zahlung(bewKnr(1), 2, "120.00");
    zahlung(bewKnr(1), 3, "60.00");
    vorschlag(bewKnr(1), 1, "130.00");
    vorschlag(bewKnr(1), 2, "70.00");
    geldanpassung::Vorgaben v = vorgaben(1);
    // Both changes are 10.00 and exceed this threshold, so it is the missing column, not the
    // threshold, that keeps the list 1 row back.
    v.schwelle = geldAnpTestBetrag("5.00");
    const geldanpassung::Ergebnis e = anpassen(v);
    EXPECT_TRUE(e.bkSpalteFehlt);
    EXPECT_FALSE(e.hkSpalteFehlt);
    EXPECT_EQ(zeile(bewKnr(1), 1), QStringLiteral("N|"));
    EXPECT_EQ(spalte(bewKnr(1), 2), QStringLiteral("120.00 0.00 2024-01-01 -"));
    EXPECT_EQ(spalte(bewKnr(1), 3).left(11), QStringLiteral("70.00 60.00")) << "the one heating kind is still taken over";
    EXPECT_EQ(zeile(bewKnr(1), 2), QStringLiteral("J|"));
    const geldanpassung::Meldungen meldung = geldanpassung::SchlussMeldungen(1, e, true, false);
    ASSERT_EQ(meldung.hinweise.size(), 1);
    EXPECT_TRUE(meldung.hinweise[0].startsWith(QStringLiteral("Die Betriebsk.-VZ können nicht automatisch übernommen werden")));

    // With the threshold a resident's row not taken over becomes 'N'.
    exec(QStringLiteral("UPDATE NKANPASS SET BETRAG = 72, STATUS = 'J' WHERE ONR = %1 AND ART = 2").arg(onr));
    (void)anpassen(v);
    // 72.00 is just 2.00 above the 70.00 taken over before. The status 'J' set by hand is reset
    // here, whereas an owner's row in the same position keeps its status.
    EXPECT_EQ(zeile(bewKnr(1), 2), QStringLiteral("N|"));
}

// A failure belongs to one row: the run goes on, and the other owner is posted as usual.
TEST_F(GeldAnpassungTest, ARefusedPostingIsReportedAndItsRowStillTakenOver)
{
    einheit(1, "Berger", "Mieter1");
    einheit(2, "Weber", "Mieter2");
    zahlung(eigKnr(1), 1, "300.00");
    zahlung(eigKnr(2), 1, "300.00");
    vorschlag(eigKnr(1), 3, "330.00");
    vorschlag(eigKnr(2), 3, "330.00");
    // The hook runs before a posting is made and throws for owner 1 alone, so the exception arises
    // in the middle of the run.
    kern->vorSollstellung = [this](int knr) {
        if (knr == eigKnr(1))
            throw std::runtime_error("Buchung abgelehnt");
    };
    geldanpassung::Vorgaben v = vorgaben(3);
    v.spitze = true;
    v.monate = 6;
    const geldanpassung::Ergebnis e = anpassen(v);
    // The entry names the step that failed, which tells a refused posting from a failed transfer
    // order.
    EXPECT_EQ(e.fehlgeschlagen, QStringList{QStringLiteral("Berger, Whg. 1: Sollstellung")});
    EXPECT_EQ(zeile(eigKnr(1), 3), QStringLiteral("J|")) << "taken over, but no difference shown";
    EXPECT_EQ(spalte(eigKnr(1), 1).left(6), QStringLiteral("330.00"));
    EXPECT_EQ(zeile(eigKnr(2), 3), QStringLiteral("J|60,00 €"));
    EXPECT_EQ(sollstellungen(), QStringList{QStringLiteral("%1 60.00 Nachz. WP 2025").arg(eigKnr(2))});
    // The rollback discards whatever is still uncommitted, so the value read next can come just
    // from a commit made by the run.
    mainConn().rollback();
    EXPECT_EQ(zeile(eigKnr(2), 3), QStringLiteral("J|60,00 €")) << "committed";
    const geldanpassung::Meldungen meldung = geldanpassung::SchlussMeldungen(3, e, false, false);
    EXPECT_TRUE(meldung.hinweise.isEmpty());
    EXPECT_TRUE(meldung.fehler.contains(QStringLiteral("Berger, Whg. 1: Sollstellung")));
}

// Both modes share one section of the file and are kept apart by the mode number at the end of
// each key.
TEST_F(GeldAnpassungTest, SettingsOfEachModeAndValuesThatCannotBeRead)
{
    IniFile ini(settingsDir() + QStringLiteral("/geldanp.ini"));
    geldanpassung::Einstellungen e;
    e.abEur = 10;
    e.anpassAbEur = std::nullopt; // typed text that is no number
    e.sollText = QStringLiteral("Abr. 2025");
    e.spitze = true;
    e.guthabenUndNachz = true;
    e.anzMonate = 5;
    ini.WriteString(QStringLiteral("WIPL"), QStringLiteral("ANPASSABEUR3"), QStringLiteral("7"));
    // An empty optional is not written at all, so the 7 stored beforehand survives instead of
    // being overwritten by a blank.
    geldanpassung::SchreibeEinstellungen(ini, 3, e);
    EXPECT_EQ(ini.ReadString(QStringLiteral("WIPL"), QStringLiteral("ANPASSABEUR3"), {}), QStringLiteral("7")) << "skipped";
    EXPECT_EQ(ini.ReadString(QStringLiteral("WIPL"), QStringLiteral("ABEUR3"), {}), QStringLiteral("10"));

    ini.WriteString(QStringLiteral("WIPL"), QStringLiteral("ABEUR1"), QStringLiteral("viel"));
    geldanpassung::Einstellungen design;
    design.abEur = 15;
    const geldanpassung::Einstellungen eins = geldanpassung::LeseEinstellungen(ini, 1, design);
    EXPECT_EQ(eins.abEur, 15.0) << "unreadable: the design value stays";
    // Neither the file nor this test sets the value for mode 1, so it is the default of the
    // settings structure that comes through.
    EXPECT_EQ(eins.anpassAbEur, 5.0);
    EXPECT_FALSE(eins.spitze) << "mode 1 has its own keys";
    // Reads back what was written for mode 3. The design value of 15 gives way to the stored 10,
    // and the 7 is the one kept from before.
    const geldanpassung::Einstellungen drei = geldanpassung::LeseEinstellungen(ini, 3, design);
    EXPECT_EQ(drei.abEur, 10.0);
    EXPECT_EQ(drei.anpassAbEur, 7.0);
    EXPECT_EQ(drei.sollText, QStringLiteral("Abr. 2025"));
    EXPECT_TRUE(drei.spitze);
    EXPECT_TRUE(drei.guthabenUndNachz);
    EXPECT_EQ(drei.anzMonate, 5);
}

} // namespace
} // namespace kovaro::test
