// Recomputing the open amounts of open items from their payments: single items, reversals, split
// items spread over their payment-kind slots, the start month, and a split item that needs more
// slots than there are.
#include "payment_fixture.h"

#include "foundation/db/connection.h"
#include "payments/offene_betraege.h"

#include <gtest/gtest.h>

namespace kovaro::test {

// Writes open items, payments and reversals into the database, overwrites the stored open amounts
// with wrong values, and checks that the recomputation derives the right ones from the payments.
// zahlung and buchzahl write the payment side, teil finds the part bookings of a split item, and
// lauf runs the recomputation while collecting its progress calls. The wrong amounts are written
// before lauf, so a right result can only come from the run. The two plain tests at the end check
// the start date, the year list and the slot number without this fixture.
class OffeneBetraegeTest : public PaymentTest
{
protected:
    /// A payment row on item `opNr` as a bank statement line writes it: debit the bank, credit the
    /// person (or the other way round for a reversal), with optional BUCHZAHL rows
    /// (account, class, amount, part).
    static int zahlung(int onr, int knr, int opNr, const char* betrag, bool rueckbuchung = false, int artOp = 0, int knrOp = 0)
    {
        // The placeholders are filled by ascending number, and %2 occurs twice, so one onr serves
        // the debit and the credit side. A payment by 100100 debits 1200 with class 20 and bank 1
        // and credits 100100 with class 60; a reversal swaps accounts, classes and bank number
        // together, since they must stay on the same side.
        const int bnr = int(mainConn().nextGeneratorValue(QStringLiteral("BUCHUNG_BNR_GEN")));
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, BETRAG, ARTSOLL, ARTHABEN, "
                            "BANKNRSOLL, BANKNRHABEN, OPNR, ARTOP, KNROP, TEXT) VALUES (%1, %2, %2, %3, %4, '2024-03-10', %5, %6, %7, "
                            "%8, %9, %10, %11, %12, 'Zahlung')")
                 .arg(bnr)
                 .arg(onr)
                 .arg(rueckbuchung ? knr : 1200)
                 .arg(rueckbuchung ? 1200 : knr)
                 .arg(QString::fromLatin1(betrag))
                 .arg(rueckbuchung ? 60 : 20)
                 .arg(rueckbuchung ? 20 : 60)
                 .arg(rueckbuchung ? QStringLiteral("NULL") : QStringLiteral("1"))
                 .arg(rueckbuchung ? QStringLiteral("1") : QStringLiteral("NULL"))
                 .arg(opNr)
                 .arg(artOp ? QString::number(artOp) : QStringLiteral("NULL"))
                 .arg(knrOp ? QString::number(knrOp) : QStringLiteral("NULL")));
        return bnr;
    }
    static void buchzahl(int bnr, int knr, int art, const char* betrag, int teil)
    {
        // OPNR takes the number of the part booking and ARTOP the kind, which ties the share to
        // one part of a split item and not to the split as a whole.
        exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, OPNR, ARTOP) VALUES (GEN_ID(BUCHZAHL_NR_GEN, 1), %1, %2, %3, "
                            "%4, %5)")
                 .arg(bnr)
                 .arg(knr)
                 .arg(QString::fromLatin1(betrag))
                 .arg(teil)
                 .arg(art));
    }
    /// The part postings of split item `splitNr` by credit account.
    static int teil(int splitNr, int khaben)
    {
        return int(num(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE SPLITNR = %1 AND KHABEN = %2").arg(splitNr).arg(khaben)));
    }
    OffeneBetraegeErgebnis lauf(const QDate& ab = QDate(2000, 1, 1))
    {
        OffeneBetraegeNeuberechnung run(mainConn());
        run.fortschritt = [this](int n, int anzahl) { fortschritt << QStringLiteral("%1 von %2").arg(n).arg(anzahl); };
        return run.Run(ab);
    }
    QStringList fortschritt;
};

TEST_F(OffeneBetraegeTest, SingleItemsGetTheirAmountLessWhatWasPaid)
{
    struct Fall
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> zahlungen; // amount, reversal
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"unpaid", {}, "500.00"},
        {"300.00 paid", {{"300", false}}, "200.00"},
        {"a reversal of 100.00 counts back", {{"300", false}, {"100", true}}, "300.00"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int item = ziel(1, 100100, "500");
        for (const auto& [betrag, rueck] : f.zahlungen)
            zahlung(1, 100100, item, betrag, rueck);
        // 999 is wrong in all three cases, so geaendert is 1 even for the unpaid item, whose
        // result equals its full amount. The other two give 500 - 300 = 200 and 500 - 300 + 100 =
        // 300.
        exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 999 WHERE BNR = %1").arg(item));
        const OffeneBetraegeErgebnis e = lauf();
        EXPECT_EQ(op(item), QString::fromLatin1(f.erwartet));
        EXPECT_EQ(e.geaendert, 1);
        EXPECT_EQ(openAmountMismatches(), QStringList());
        // The next case expects exactly one changed item, so the bookings of this one must be gone
        // before it starts.
        exec(QStringLiteral("DELETE FROM BUCHUNG"));
    }
}

TEST_F(OffeneBetraegeTest, SplitItemIsSpreadOverItsSlotsAndItsHeaderFollows)
{
    const int splitNr = split(1, 100100, {"400", "100"});
    const int miete = teil(splitNr, 60000), bk = teil(splitNr, 60010);
    ASSERT_GT(miete, 0);
    ASSERT_GT(bk, 0);
    // Of the 450 paid, 400 go to the first part and 50 to the second. That leaves 400 - 400 = 0
    // and 100 - 50 = 50, and the header follows with 0 + 50 = 50.
    const int z = zahlung(1, 100100, splitNr, "450");
    buchzahl(z, 60000, 10, "400", miete);
    buchzahl(z, 60010, 10, "50", bk);
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 123 WHERE SPLITNR = %1").arg(splitNr));
    // 246 is twice 123, so the header agrees with its two wrong parts and only the payments show
    // that the values are off.
    exec(QStringLiteral("UPDATE SPLITBUCH SET OPBETRAG = 246 WHERE BNR = %1").arg(splitNr));

    const OffeneBetraegeErgebnis e = lauf();
    EXPECT_EQ(op(miete), QStringLiteral("0.00"));
    EXPECT_EQ(op(bk), QStringLiteral("50.00"));
    EXPECT_EQ(splitOp(splitNr), QStringLiteral("50.00"));
    // Both parts and the header are rewritten, but the split item counts once.
    EXPECT_EQ(e.geaendert, 1);
    EXPECT_TRUE(e.uebersprungen.isEmpty());
    EXPECT_EQ(e.meldung(), QStringLiteral("Mahnliste für alle Häuser wurde aktualisiert."));
    EXPECT_EQ(openAmountMismatches(), QStringList());
}

TEST_F(OffeneBetraegeTest, OnlyItemsFromTheStartMonthOnAndNoChangeWhereNothingDiffers)
{
    const int februar = ziel(1, 100100, "500");
    const int maerz = ziel(1, 100200, "500");
    // The dates lie one day apart around the start date: the item of 2007-03-01 itself is
    // included, the one of the day before keeps its wrong 1.00.
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = '2007-02-28' WHERE BNR = %1").arg(februar));
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = '2007-03-01' WHERE BNR = %1").arg(maerz));
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 1 WHERE BNR IN (%1, %2)").arg(februar).arg(maerz));

    const QDate ab = OffeneBetraegeAbDatum(3, QStringLiteral("2007"));
    EXPECT_EQ(ab, QDate(2007, 3, 1));
    OffeneBetraegeErgebnis e = lauf(ab);
    EXPECT_EQ(op(februar), QStringLiteral("1.00"));
    EXPECT_EQ(op(maerz), QStringLiteral("500.00"));
    EXPECT_EQ(fortschritt, QStringList{QStringLiteral("0 von 1")});

    // Paid in part and right already: nothing to write, nothing counted.
    zahlung(1, 100200, maerz, "200");
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 300 WHERE BNR = %1").arg(maerz));
    e = lauf(ab);
    EXPECT_EQ(e.geaendert, 0);
    EXPECT_EQ(op(maerz), QStringLiteral("300.00"));
    // The February item still carries the 1.00 that the run passed over on purpose. It is set
    // right here because the mismatch check takes no start date.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = BETRAG WHERE BNR = %1").arg(februar));
    EXPECT_EQ(openAmountMismatches(), QStringList());
}

TEST_F(OffeneBetraegeTest, SplitItemNeedingANinthSlotIsLeftUnchangedAndNamed)
{
    const int splitNr = split(1, 100100, {"400", "100"});
    const int miete = teil(splitNr, 60000), bk = teil(splitNr, 60010);
    // A payment spread by nine rows of another kind: each takes the next slot, the ninth has none.
    const int z = zahlung(1, 100100, splitNr, "90");
    for (int i = 0; i < 9; ++i)
        buchzahl(z, i < 4 ? 60000 : 60010, 0, "10", i < 4 ? miete : bk);
    // The parts should read 360.00 and 50.00; the rent part still shows its full amount.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 400 WHERE BNR = %1").arg(miete));
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 50 WHERE BNR = %1").arg(bk));
    // 450 is the sum of the stored parts, 400 + 50, while the payments would make it 410. Header
    // and rent part are therefore both off before the run, and both must stay so.
    exec(QStringLiteral("UPDATE SPLITBUCH SET OPBETRAG = 450 WHERE BNR = %1").arg(splitNr));
    const QStringList vorher = openAmountMismatches();
    ASSERT_FALSE(vorher.isEmpty());
    const OffeneBetraegeErgebnis e = lauf();
    EXPECT_EQ(e.uebersprungen, QList<int>{splitNr});
    EXPECT_EQ(op(miete), QStringLiteral("400.00"));
    EXPECT_EQ(splitOp(splitNr), QStringLiteral("450.00"));
    EXPECT_TRUE(e.meldung().contains(QStringLiteral("mehr als acht Zahlarten (Buchungsnr. %1)").arg(splitNr))) << e.meldung().toStdString();
    // Left as it was: the mismatches are the ones it had before, the header not repaired either.
    EXPECT_EQ(openAmountMismatches(), vorher);
}

TEST(OffeneBetraegeStart, YearsRunToTheCurrentOneAndAnUnreadableChoiceFallsBack)
{
    const QStringList jahre = OffeneBetraegeJahre(2026);
    EXPECT_EQ(jahre.first(), QStringLiteral("1997"));
    EXPECT_EQ(jahre.last(), QStringLiteral("2026"));
    EXPECT_EQ(jahre.size(), 30);
    EXPECT_TRUE(jahre.contains(QStringLiteral("2000")));
    EXPECT_EQ(OffeneBetraegeAbDatum(12, QStringLiteral("2026")), QDate(2026, 12, 1));
    // An empty year and a month outside 1 to 12 lead to the same fixed date. No part of such a
    // choice is kept: the 2010 is dropped together with the 13.
    EXPECT_EQ(OffeneBetraegeAbDatum(3, QString()), QDate(2006, 1, 1));
    EXPECT_EQ(OffeneBetraegeAbDatum(13, QStringLiteral("2010")), QDate(2006, 1, 1));
}

TEST(OffeneBetraegeStart, PaymentKindSlots)
{
    // For the 60xxx accounts here the slot is the tens digit plus one, whatever the hundreds:
    // 60110 gives 2 just like 60010. A tens digit of 8 would give 9, one more than there are
    // slots, and falls back to slot 1, as does 8000.
    const std::pair<int, int> faelle[] = {{60000, 1}, {60010, 2}, {60110, 2}, {60020, 3}, {60070, 8}, {60170, 8},
                                          {60080, 1}, {60100, 1}, {8000, 1}};
    for (const auto& [konto, slot] : faelle)
        EXPECT_EQ(ZahlartIndex(konto), slot) << konto;
}

} // namespace kovaro::test
