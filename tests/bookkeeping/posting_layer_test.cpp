// What the posting layer takes from the payer's master data and what it keeps of its caller, the
// totals of an open item, and which paid items a change refuses as overpaid.

#include "books_fixture.h"

#include "bookkeeping/buchung_aendern.h"
#include "bookkeeping/op_teile.h"

namespace kovaro::test {
namespace {

class PostingLayerTest : public BooksTest
{
protected:
    /// A resident's payment of item `opNr` into the bank, as the payment routines write it.
    static int zahlung(int knr, const char* betrag, int opNr)
    {
        TBuchungDaten b;
        b.Onr = 1;
        b.KSoll = 1200;
        b.KlasseSoll = 20;
        b.BankSoll = 1;
        b.KHaben = knr;
        b.KlasseHaben = 60;
        b.Datum = b.WDatum = kHeute;
        b.Mwst = 0;
        b.Betrag = m(betrag);
        b.Text = QStringLiteral("Zahlung");
        b.Art = 5;
        b.ArtOP = 10;
        b.KnrOP = 60000;
        b.MwstOP = 0;
        return dm2().WriteBuchung(b, opNr);
    }
    static QString lastschrift(int bnr)
    {
        return text(QStringLiteral("SELECT COALESCE(LASTBANK, '-') || '/' || COALESCE(LASTERZEUGT, '-') || ' mwst=' || MWST "
                                   "FROM BUCHUNG WHERE BNR = %1")
                        .arg(bnr));
    }
};

TEST_F(PostingLayerTest, TheCallersDirectDebitFlagAndBankStandAgainstThePayersData)
{
    // Resident 1 pays by direct debit from bank 1 and is commercial at 19 %. A returned debit
    // passes "N" and its own bank; only the missing commercial flag is looked up.
    std::array<Money, 9> betraege{};
    betraege[1] = m("30");
    struct Fall
    {
        const char* name;
        bool einzeln;
        const char* lastschrift;
        int bank;
        const char* erwartet;
    } faelle[] = {
        {"single row, N and bank 2", true, "N", 2, "2/- mwst=19.00"},
        {"per kind, N and bank 2", false, "N", 2, "2/- mwst=19.00"},
        {"single row, J without bank", true, "J", -1, "1/0 mwst=19.00"},
        {"nothing given", true, "", -1, "1/0 mwst=19.00"},
        {"per kind, empty flag with bank 2", false, "", 2, "2/0 mwst=19.00"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int bnr = dm2().WriteSollstellung(1, 100100, kHeute, QString(), 0, m("30"), QString::fromLatin1(f.lastschrift),
                                                QStringLiteral("Rücklastschrift"), f.bank, residentKinds(), betraege, f.einzeln, 0, 7);
        EXPECT_EQ(lastschrift(bnr), QString::fromLatin1(f.erwartet));
    }
    EXPECT_BALANCES_RIGHT();
}

TEST_F(PostingLayerTest, ASupplierInvoicesTargetTotalIsItsAmount)
{
    int rechnung = -1;
    post(1, 4000, 1, 70001, 71, "1190", 7, &rechnung);
    OffenerPostenSummen s = OpenItemTotals(mainConn(), rechnung);
    EXPECT_EQ(s.soll, m("1190"));
    EXPECT_EQ(s.bezahlt, Money());

    post(1, 70001, 71, 1200, 20, "1190", 5, &rechnung, -1, 1);
    s = OpenItemTotals(mainConn(), rechnung);
    EXPECT_EQ(s.soll, m("1190"));
    EXPECT_EQ(s.bezahlt, m("1190"));
    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM BUCHUNG WHERE BNR = %1").arg(rechnung)), QStringLiteral("0.00"));
}

TEST_F(PostingLayerTest, APaymentThatSettledItsItemExactlyMayBeChanged)
{
    const QString ueberzahlt = QStringLiteral("Überzahlungen können nicht nachträglich geändert werden. Löschen und neu buchen "
                                              "berichtigt die Überzahlung.");
    int genau = -1;
    post(1, 100200, 60, 60000, 10, "500", 7, &genau);
    const int bezahlt = zahlung(100200, "500", genau);
    ASSERT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM BUCHUNG WHERE BNR = %1").arg(genau)), QStringLiteral("0.00"));
    const AenderungsVorlage v = PruefeAenderung(mainConn(), bezahlt, false);
    EXPECT_EQ(v.Ablehnung, QString());
    EXPECT_EQ(v.Modus, AenderungsModus::Zahlung);
    EXPECT_EQ(v.Summen.soll, m("500"));
    EXPECT_EQ(v.Summen.bezahlt, m("500"));

    // An item paid beyond its amount whose credit has been offset stays refused.
    int mehr = -1;
    post(1, 100200, 60, 60000, 10, "100", 7, &mehr);
    const int zuviel = zahlung(100200, "150", mehr);
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0 WHERE BNR = %1").arg(mehr));
    EXPECT_EQ(PruefeAenderung(mainConn(), zuviel, false).Ablehnung, ueberzahlt);
}

} // namespace
} // namespace kovaro::test
