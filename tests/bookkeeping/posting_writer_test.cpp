// The posting writers: the roles of a row, the open amounts they keep, the columns they fill and
// the payer data of target postings; after every step the stored balances agree with the postings.

#include "books_fixture.h"

#include "foundation/tvars.h"

namespace kovaro::test {
namespace {

// Reads the results back from the database by SQL instead of asking the writer. The values are
// compared as text, so the two decimals and the difference between NULL and 0.00 count as well.
class PostingWriterTest : public BooksTest
{
protected:
    // The index in the array is the payment kind, so {1, "500"} fills a[1] and kinds that are not
    // named keep the default amount. The index is not checked; it must lie between 0 and 8.
    static std::array<Money, 9> perKind(std::initializer_list<std::pair<int, const char*>> amounts)
    {
        std::array<Money, 9> a;
        for (const auto& [k, betrag] : amounts)
            a[k] = m(betrag);
        return a;
    }
    // Puts a whole posting into one line, debit > credit, then amount, item, split, direct-debit
    // data and VAT rate. In SQL a NULL makes the whole concatenation NULL, so each column that may
    // be empty is replaced by "-" first.
    static QString row(int bnr)
    {
        return text(QStringLiteral("SELECT ONRSOLL || '/' || KSOLL || '/' || COALESCE(ARTSOLL, '-') || '/' || COALESCE(KSTRSOLL, '-') || ' > ' || "
                                   "ONRHABEN || '/' || KHABEN || '/' || COALESCE(ARTHABEN, '-') || '/' || COALESCE(KSTRHABEN, '-') || ' ' || "
                                   "BETRAG || ' op=' || COALESCE(OPNR, '-') || ':' || COALESCE(OPBETRAG, '-') || ' split=' || "
                                   "COALESCE(SPLITNR, '-') || ' last=' || COALESCE(LASTBANK, '-') || '/' || COALESCE(LASTERZEUGT, '-') || "
                                   "' mwst=' || COALESCE(MWST, '-') FROM BUCHUNG WHERE BNR = %1")
                        .arg(bnr));
    }
    // NULL is kept visible because it means something different from 0.00: a posting that is no
    // open item, as against an item that is fully paid.
    static QString opBetrag(int bnr) { return text(QStringLiteral("SELECT COALESCE(OPBETRAG, 'NULL') FROM BUCHUNG WHERE BNR = %1").arg(bnr)); }
    // The open amount kept on the account itself, which has to move together with that of the
    // item.
    static QString kontoOp(int onr, int knr)
    {
        return text(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
    }
    static QString saldo(int onr, int knr)
    {
        return text(QStringLiteral("SELECT KBRUTTOWJ FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
    }
    static QString kstand(int bank) { return text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = %1").arg(bank)); }
};

TEST_F(PostingWriterTest, ResidentPaysATargetPostingInPartsAndIsRefunded)
{
    int item = -1;
    // A posting of kind 7 called with item -1 opens a new item and hands its number back through
    // the pointer. That number is the posting's own, as the next check shows.
    const int soll = post(1, 100200, 60, 60000, 10, "250,00", 7, &item);
    EXPECT_EQ(item, soll);
    EXPECT_EQ(row(soll), QStringLiteral("1/100200/60/B.002.00 > 1/60000/10/60000 250.00 op=%1:250.00 split=- last=1/- mwst=0.00").arg(soll));
    EXPECT_EQ(kontoOp(1, 100200), QStringLiteral("250.00"));
    EXPECT_EQ(saldo(1, 100200), QStringLiteral("250.00"));
    EXPECT_EQ(saldo(1, 60000), QStringLiteral("250.00"));
    EXPECT_BALANCES_RIGHT();

    // 100.00 from the bank: the item keeps 150.00 open; the payment is no open item.
    TBuchungDaten b;
    b.Onr = 1;
    b.KSoll = 1200, b.KlasseSoll = 20, b.BankSoll = 1;
    b.KHaben = 100200, b.KlasseHaben = 60;
    b.Datum = b.WDatum = kHeute;
    b.Mwst = 0;
    b.Betrag = m("100");
    b.Art = 5;
    // The payment carries account class, number and VAT rate of the item it settles. They are
    // stored in columns of their own, which the query below reads back.
    b.ArtOP = 10, b.KnrOP = 60000, b.MwstOP = 0;
    int paid = item;
    const int zahlung = dm2().WriteBuchung(b, paid);
    // 250.00 less the 100.00 paid leaves 150.00. The amount is lowered in the item's row, not in
    // the payment's.
    EXPECT_EQ(opBetrag(soll), QStringLiteral("150.00"));
    // The payment points to the item through OPNR but has NULL as its open amount. Only the bank
    // side gets a name.
    EXPECT_EQ(text(QStringLiteral("SELECT OPNR || '/' || COALESCE(OPBETRAG, 'NULL') || '/' || ARTOP || '/' || KNROP || '/' || MWSTOP || '/' || "
                                  "BSTRSOLL || '/' || COALESCE(BSTRHABEN, '-') FROM BUCHUNG WHERE BNR = %1")
                       .arg(zahlung)),
              QStringLiteral("%1/NULL/10/60000/0.00/Giro/-").arg(soll));
    EXPECT_EQ(kontoOp(1, 100200), QStringLiteral("150.00"));
    EXPECT_EQ(saldo(1, 100200), QStringLiteral("150.00"));
    EXPECT_EQ(kstand(1), QStringLiteral("100.00"));
    EXPECT_BALANCES_RIGHT();

    // The rest, and then an overpayment of 20.00 that leaves a credit ...
    b.Betrag = m("170");
    // The payment goes to the same item, which had 150.00 left: 150 - 170 = -20. The open amount
    // may pass below zero and is not cut off at 0.
    dm2().WriteBuchung(b, paid);
    EXPECT_EQ(opBetrag(soll), QStringLiteral("-20.00"));
    EXPECT_EQ(kontoOp(1, 100200), QStringLiteral("-20.00"));
    EXPECT_BALANCES_RIGHT();

    // ... that a refund to the resident (debit side the resident) brings back to 0.
    TBuchungDaten r = b;
    // Number, class and bank have to change sides together. If the bank number stayed behind, it
    // would stand beside the resident's account and the bank balance could not follow.
    std::swap(r.KSoll, r.KHaben);
    std::swap(r.KlasseSoll, r.KlasseHaben);
    std::swap(r.BankSoll, r.BankHaben);
    r.Betrag = m("20");
    dm2().WriteBuchung(r, paid);
    // With the resident on the debit side the amount is added instead of taken off: -20 + 20 = 0.
    // An item that is settled keeps 0.00 and does not turn into NULL.
    EXPECT_EQ(opBetrag(soll), QStringLiteral("0.00"));
    EXPECT_EQ(kontoOp(1, 100200), QStringLiteral("0.00"));
    EXPECT_EQ(saldo(1, 100200), QStringLiteral("0.00"));
    // The bank received 100 and 170 and gave back 20, which leaves 250.
    EXPECT_EQ(kstand(1), QStringLiteral("250.00"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(PostingWriterTest, LargeItemPaidExactlyLeavesZero)
{
    int item = -1;
    // The size of the amount matters. Around 200000 single-precision numbers lie 1/64 apart, so
    // 200000.01 held in that way would read as 200000.02 and the item would not close to the cent.
    post(1, 100200, 60, 60000, 10, "200.000,01", 7, &item);
    post(1, 1200, 20, 100200, 60, "200.000,01", 5, &item, 1);
    EXPECT_EQ(opBetrag(item), QStringLiteral("0.00"));
    EXPECT_EQ(kontoOp(1, 100200), QStringLiteral("0.00"));
    EXPECT_BALANCES_RIGHT();

    // A payment without an item changes no open amount.
    int keiner = -1;
    // With item -1 a posting of kind 5 opens nothing and settles nothing, so both columns stay
    // NULL. The account's balance still moves, but its open amount does not.
    const int bnr = post(1, 1200, 20, 100200, 60, "5", 5, &keiner, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(OPNR, 'NULL') || '/' || COALESCE(OPBETRAG, 'NULL') FROM BUCHUNG WHERE BNR = %1").arg(bnr)),
              QStringLiteral("NULL/NULL"));
    EXPECT_EQ(kontoOp(1, 100200), QStringLiteral("0.00"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(PostingWriterTest, SupplierInvoicePaymentAndCreditNote)
{
    int rechnung = -1;
    const int bnr = post(1, 4000, 1, 70001, 71, "500", 7, &rechnung);
    // The supplier's side is stored under house 0 although the posting was made for house 1; the
    // cost account keeps its house.
    EXPECT_EQ(row(bnr), QStringLiteral("1/4000/1/4000 > 0/70001/71/70001 500.00 op=%1:500.00 split=- last=1/- mwst=0.00").arg(bnr));
    EXPECT_EQ(kontoOp(0, 70001), QStringLiteral("500.00"));
    EXPECT_EQ(saldo(0, 70001), QStringLiteral("500.00")); // a creditor's credit balance is positive
    EXPECT_BALANCES_RIGHT();

    // The last two arguments are the banks of the debit and the credit side. Here the bank is
    // credited, so its balance falls to -500.
    post(1, 70001, 71, 1200, 20, "500", 5, &rechnung, -1, 1);
    EXPECT_EQ(opBetrag(rechnung), QStringLiteral("0.00"));
    EXPECT_EQ(kontoOp(0, 70001), QStringLiteral("0.00"));
    EXPECT_EQ(saldo(0, 70001), QStringLiteral("0.00"));
    EXPECT_EQ(kstand(1), QStringLiteral("-500.00"));
    EXPECT_BALANCES_RIGHT();

    int gutschrift = -1;
    const int g = post(1, 70001, 71, 4000, 1, "80", 7, &gutschrift);
    // The supplier on the debit side with kind 7 opens a new item with a negative open amount,
    // while the amount of the posting itself stays positive at 80.00.
    EXPECT_EQ(row(g), QStringLiteral("0/70001/71/70001 > 1/4000/1/4000 80.00 op=%1:-80.00 split=- last=1/- mwst=0.00").arg(g));
    EXPECT_EQ(kontoOp(0, 70001), QStringLiteral("-80.00"));
    // The credit note lowers the cost account from 500 to 420.
    EXPECT_EQ(saldo(1, 4000), QStringLiteral("420.00"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(PostingWriterTest, GlobalAccountsCarryHouseZero)
{
    // Neither of these postings deals with an open item, so no pointer is passed.
    const int eb = post(1, 1200, 20, 98000, 30, "1000", 1, nullptr, 1);
    const int transit = post(1, 99990, 30, 1200, 20, "30", 1, nullptr, -1, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT ONRSOLL || '/' || ONRHABEN FROM BUCHUNG WHERE BNR = %1").arg(eb)), QStringLiteral("1/0"));
    // House 0 follows the account and not the side: 98000 had it on the credit side above, and
    // 99990 has it here on the debit side.
    EXPECT_EQ(text(QStringLiteral("SELECT ONRSOLL || '/' || ONRHABEN || '/' || ARTSOLL FROM BUCHUNG WHERE BNR = %1").arg(transit)),
              QStringLiteral("0/1/30"));
    EXPECT_EQ(saldo(0, 98000), QStringLiteral("-1000.00"));
    // 1000 came in and 30 went out by way of the transit account.
    EXPECT_EQ(kstand(1), QStringLiteral("970.00"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(PostingWriterTest, SplitItemInThreePartsAndItsPayment)
{
    // Mode 1 announces the first part. The writer then creates the head in SPLITBUCH with
    // SplitBetrag as its total and moves the mode on to 2, so the total has to be set before the
    // first part is written.
    dm2().SplitModus = 1;
    dm2().SplitBetrag = m("300");
    int split = -1;
    const int erster = post(1, 100100, 60, 60000, 10, "150", 7, &split);
    EXPECT_EQ(split, erster);
    EXPECT_EQ(dm2().SplitModus, 2);
    // In mode 2 the further parts join the existing head by the number in split. The parts 150,
    // 100 and 50 add up to the 300 that was announced.
    post(1, 100100, 60, 60010, 11, "100", 7, &split);
    post(1, 100100, 60, 60020, 12, "50", 7, &split);
    dm2().SplitModus = 0;
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || '/' || BETRAG || '/' || OPBETRAG FROM SPLITBUCH")),
              QStringList{QStringLiteral("%1/300.00/300.00").arg(erster)});
    // All three parts carry the number of the first one as split and as item, while each keeps its
    // own open amount.
    EXPECT_EQ(column(QStringLiteral("SELECT SPLITNR || '/' || OPNR || '/' || OPBETRAG FROM BUCHUNG ORDER BY BNR")),
              (QStringList{QStringLiteral("%1/%1/150.00").arg(erster), QStringLiteral("%1/%1/100.00").arg(erster),
                           QStringLiteral("%1/%1/50.00").arg(erster)}));
    EXPECT_EQ(kontoOp(1, 100100), QStringLiteral("300.00"));
    EXPECT_BALANCES_RIGHT();

    // A payment of the split lowers its head; the parts keep theirs (their spread is the payment
    // dialog's, through BUCHZAHL).
    dm2().SplitModus = 1;
    post(1, 1200, 20, 100100, 60, "120", 5, &split, 1);
    dm2().SplitModus = 0;
    // 300 less 120 leaves 180 in the head, and the account's open amount falls by the same sum.
    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH")), QStringLiteral("180.00"));
    // The test does the spreading itself here and takes the 120 off the first part. That leaves 30
    // + 100 + 50 = 180 in the parts, so they agree again with the head and the account before the
    // balances are checked.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG - 120 WHERE BNR = %1").arg(erster));
    EXPECT_EQ(kontoOp(1, 100100), QStringLiteral("180.00"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(PostingWriterTest, TargetPostingsByPaymentKind)
{
    // Kinds 1 and 3 (kind 2 in use but 0): two rows under one head.
    const int split = dm2().WriteSollstellung(1, 100200, kHeute, QString(), 0, m("650"), QString(), QStringLiteral("Miete März"), -1,
                                              residentKinds(), perKind({{1, "500"}, {3, "150"}}), false, 0, 7);
    // Each kind has an income account of its own: kind 1 goes to 60000 with class 10 and kind 3 to
    // 60020 with class 12. Kind 2 leaves no gap or empty row. The number returned serves both rows
    // as split and as item.
    EXPECT_EQ(column(QStringLiteral("SELECT KHABEN || ' ' || ARTHABEN || ' ' || BETRAG || ' ' || OPBETRAG || ' ' || SPLITNR || ' ' || OPNR || "
                                    "' ' || LASTBANK || ' ' || COALESCE(LASTERZEUGT, '-') || ' ' || MWST || ' ' || TEXT "
                                    "FROM BUCHUNG ORDER BY BNR")),
              (QStringList{QStringLiteral("60000 10 500.00 500.00 %1 %1 1 - 0.00 Miete März").arg(split),
                           QStringLiteral("60020 12 150.00 150.00 %1 %1 1 - 0.00 Miete März").arg(split)}));
    EXPECT_EQ(text(QStringLiteral("SELECT BNR || '/' || BETRAG || '/' || OPBETRAG FROM SPLITBUCH")), QStringLiteral("%1/650.00/650.00").arg(split));
    EXPECT_EQ(kontoOp(1, 100200), QStringLiteral("650.00"));
    EXPECT_BALANCES_RIGHT();

    // Only kind 1: one row, no head, its own number. The commercial resident pays by direct debit
    // at 19 %.
    const int einzeln = dm2().WriteSollstellung(1, 100100, kHeute, QString(), 0, m("500"), QString(), QStringLiteral("Miete"), -1,
                                                residentKinds(), perKind({{1, "500"}}), false, 0, 7);
    // The call has the same form as the one before, but the resident differs. 100100 brings a rate
    // of 19.00 and a 0 in LASTERZEUGT, where 100200 had 0.00 and NULL.
    EXPECT_EQ(row(einzeln), QStringLiteral("1/100100/60/B.001.00 > 1/60000/10/60000 500.00 op=%1:500.00 split=- last=1/0 mwst=19.00").arg(einzeln));
    // The one head is still that of the first call; a single row adds none.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPLITBUCH")), 1);

    // One row to the general target-posting account; "E" names the rate itself.
    const int sammel = dm2().WriteSollstellung(1, 100100, kHeute, QStringLiteral("E7"), 0, m("80"), QStringLiteral("N"), QStringLiteral("Mahngebühr"),
                                               2, residentKinds(), {}, true, 0, 7);
    // The amounts by kind are left empty because the whole 80.00 goes into one row. "E7" yields a
    // rate of 7.00 in place of the resident's 19.00, and the bank number 2 is taken over as given.
    EXPECT_EQ(row(sammel), QStringLiteral("1/100100/60/B.001.00 > 1/60090/13/60090 80.00 op=%1:80.00 split=- last=2/- mwst=7.00").arg(sammel));
    // For an owner's account the general posting goes to 60190 with class 18, not to 60090 with
    // class 13. The last account number passed in ends up in SEVKNR.
    const int eigentuemer = dm2().WriteSollstellung(1, 200100, kHeute, QStringLiteral("N"), 0, m("40"), QStringLiteral("N"), QStringLiteral("Umlage"),
                                                    1, residentKinds(), {}, true, 300101, 7);
    EXPECT_EQ(text(QStringLiteral("SELECT KHABEN || '/' || ARTHABEN || '/' || SEVKNR FROM BUCHUNG WHERE BNR = %1").arg(eigentuemer)),
              QStringLiteral("60190/18/300101"));

    // Mode 4 writes the rows with amount 0; nothing non-zero writes nothing.
    const int null = dm2().WriteSollstellung(1, 100200, kHeute, QStringLiteral("N"), 0, m("650"), QStringLiteral("N"), QStringLiteral("Null"), 1,
                                             residentKinds(), perKind({{1, "500"}, {2, "150"}}), false, 0, 4);
    // The amounts still decide which rows are written, here those of kinds 1 and 2, but rows and
    // head are stored with 0.00 although 650 was passed as the total.
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG || '/' || OPBETRAG FROM BUCHUNG WHERE SPLITNR = %1").arg(null)),
              (QStringList{"0.00/0.00", "0.00/0.00"}));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG FROM SPLITBUCH WHERE BNR = %1").arg(null)), QStringLiteral("0.00"));
    // The return value 0 takes the place of a posting number, so a caller must not go on to use it
    // as one.
    EXPECT_EQ(dm2().WriteSollstellung(1, 100200, kHeute, QStringLiteral("N"), 0, m("0"), QStringLiteral("N"), QString(), 1, residentKinds(),
                                      perKind({{5, "10"}}), false, 0, 7),
              0);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(PostingWriterTest, AustrianTargetPostingsTakeTheKindsRates)
{
    Vars->Land = 2;
    VZArten_Typ kinds = residentKinds();
    // The rates are stored by kind as fractions and appear in the posting as percentages, so 0.20
    // becomes 20.00. Kind 1 has different values in the two arrays so that the test can tell which
    // one was read.
    kinds.MwstSatzP[1] = 0.10, kinds.MwstSatzG[1] = 0.20;
    kinds.MwstSatzP[2] = 0.10, kinds.MwstSatzG[2] = 0.10;
    const int split = dm2().WriteSollstellung(1, 100200, kHeute, QStringLiteral("J"), 1, m("300"), QStringLiteral("N"), QStringLiteral("Miete"),
                                              1, kinds, perKind({{1, "200"}, {2, "100"}}), false, 0, 7);
    // With "J" kind 1 takes its rate from MwstSatzG, 20.00. Kind 2 has 0.10 in both arrays and
    // gives 10.00 either way.
    EXPECT_EQ(column(QStringLiteral("SELECT MWST FROM BUCHUNG WHERE SPLITNR = %1 ORDER BY BNR").arg(split)), (QStringList{"20.00", "10.00"}));
    dm2().WriteSollstellung(1, 100200, kHeute, QStringLiteral("N"), 1, m("300"), QStringLiteral("N"), QStringLiteral("Miete"), 1, kinds,
                            perKind({{1, "300"}}), false, 0, 7);
    // With "N" kind 1 falls back to MwstSatzP and gives 10.00. The descending order puts the
    // posting just written first.
    EXPECT_EQ(text(QStringLiteral("SELECT MWST FROM BUCHUNG ORDER BY BNR DESC")), QStringLiteral("10.00"));
}

TEST_F(PostingWriterTest, VatRateDerivedFromThePayerOrTheItem)
{
    TBuchungDaten b;
    b.Onr = 1;
    b.Datum = b.WDatum = kHeute;
    b.Betrag = m("119");
    // A rate of -1 tells the writer to find the rate itself. Any rate given, including 0, is
    // stored as it stands in the other tests.
    b.Mwst = -1;
    int none = -1;

    // The commercial resident on the debit side: its rate 1 (19 %).
    b.KSoll = 100100, b.KlasseSoll = 60, b.KHaben = 60000, b.KlasseHaben = 10;
    const int debit = dm2().WriteBuchung(b, none);
    // The same resident on the credit side: the lookup is made with the debit account, an
    // ordinary account, and finds no person, so the rate is 0.
    b.KSoll = 1200, b.KlasseSoll = 20, b.BankSoll = 1, b.KHaben = 100100, b.KlasseHaben = 60;
    const int credit = dm2().WriteBuchung(b, none);
    // A later split part without personal account takes the rate of its split.
    exec(QStringLiteral("UPDATE BUCHUNG SET MWST = 7 WHERE BNR = %1").arg(debit));
    b.KSoll = 4000, b.KlasseSoll = 1, b.BankSoll = -1, b.KHaben = 8000, b.KlasseHaben = 19;
    // The item number is what ties this part to the earlier posting. Its rate was changed to 7
    // beforehand, so a 7 in the new row must come from that posting and not from the resident,
    // whose own rate is 19.
    int item = debit;
    const int part = dm2().WriteBuchung(b, item);
    // The rows come in the order in which they were written. The first 7.00 is the value set by
    // the UPDATE, and the third is the one derived from it.
    EXPECT_EQ(column(QStringLiteral("SELECT MWST FROM BUCHUNG WHERE BNR IN (%1, %2, %3) ORDER BY BNR").arg(debit).arg(credit).arg(part)),
              (QStringList{"7.00", "0.00", "7.00"}));
    EXPECT_EQ(text(QStringLiteral("SELECT MWST FROM BUCHUNG WHERE BNR = %1").arg(credit)), QStringLiteral("0.00"));
}

TEST_F(PostingWriterTest, TextStatementNumbersAndVoucher)
{
    TBuchungDaten b;
    b.Onr = 1;
    b.KSoll = 4000, b.KlasseSoll = 1, b.KHaben = 1200, b.KlasseHaben = 20, b.BankHaben = 1;
    // The value date is set apart from the posting date, so the query shows that WDATUM does not
    // simply repeat DATUM.
    b.Datum = kHeute, b.WDatum = kHeute.addDays(3);
    b.Mwst = 19;
    b.Betrag = m("10");
    // The text is 83 characters long. The blanks in front are removed first and the remaining 80
    // are then cut to 70. Cutting first would leave 67 characters after trimming.
    b.Text = QStringLiteral("   ") + QString(80, u'x');
    b.KAuszugNr = 12, b.KAuszugBlatt = 3;
    // A voucher number of 0 counts as none and is stored as NULL.
    b.BelegNr = 0;
    int none = -1;
    const int ohne = dm2().WriteBuchung(b, none);
    // Both postings carry the same statement and sheet numbers. They reach the columns only once
    // this switch is on, which is why the first posting has NULL there.
    dm2().MitKAuszugNr = true;
    b.BelegNr = 4711;
    b.LBNR = 9;
    const int mit = dm2().WriteBuchung(b, none);
    EXPECT_EQ(text(QStringLiteral("SELECT CHAR_LENGTH(TEXT) || '/' || LEFT(TEXT, 1) || '/' || COALESCE(KAUSZUGNR, '-') || '/' || "
                                  "COALESCE(KAUSZUGBLATT, '-') || '/' || COALESCE(BELEGNR, '-') || '/' || COALESCE(LBNR, '-') || '/' || "
                                  "WDATUM || '/' || MWST || '/' || CAST(BRENNSTMENGE AS INTEGER) FROM BUCHUNG WHERE BNR = %1")
                       .arg(ohne)),
              QStringLiteral("70/x/-/-/-/-/2024-03-18/19.00/0"));
    EXPECT_EQ(text(QStringLiteral("SELECT KAUSZUGNR || '/' || KAUSZUGBLATT || '/' || BELEGNR || '/' || LBNR FROM BUCHUNG WHERE BNR = %1").arg(mit)),
              QStringLiteral("12/3/4711/9"));
}

TEST_F(PostingWriterTest, FuelQuantityIsAskedOnTheFuelAccount)
{
    int item = -1;
    // The invoice gives the supplier an open item of 1000.00, so the cancelled payment below can
    // be shown to leave it untouched.
    post(1, 4100, 1, 70001, 71, "1000", 7, &item);

    TBuchungDaten b;
    b.Onr = 1;
    // The fuel account stands on the credit side here, and the quantity is asked for there too.
    b.KSoll = 70001, b.KlasseSoll = 71, b.KHaben = 4100, b.KlasseHaben = 1;
    b.Datum = b.WDatum = kHeute;
    b.Mwst = 0;
    b.Betrag = m("1234,5");
    b.Art = 5;
    QStringList asked;
    // The writer calls this function with the unit and the formatted amount when it needs a
    // quantity. An empty result means that the user cancelled.
    b.FrageBrennstoffmenge = [&](const QString& einheit, const QString& betrag) -> std::optional<double> {
        asked << einheit + u'|' + betrag;
        return std::nullopt;
    };
    int paid = item;
    const int before = int(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")));
    // Cancelling returns -1 instead of a posting number, and nothing is written. The question has
    // to come before the first change to the database, or the item would already be lowered
    // without a payment to match.
    EXPECT_EQ(dm2().WriteBuchung(b, paid), -1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Liter|Betrag: 1.234,50 €")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), before);
    EXPECT_EQ(opBetrag(item), QStringLiteral("1000.00")); // the payment had not yet lowered it

    b.FrageBrennstoffmenge = [](const QString&, const QString&) -> std::optional<double> { return 850.5; };
    // The same data and the same item can be used again after the cancelled attempt; this time the
    // posting is written with the quantity from the answer.
    const int bnr = dm2().WriteBuchung(b, paid);
    EXPECT_EQ(text(QStringLiteral("SELECT BRENNSTMENGE FROM BUCHUNG WHERE BNR = %1").arg(bnr)), QStringLiteral("850.5"));

    // A house whose heating costs are billed externally asks for the account of kind 10 only.
    exec(QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'J' WHERE ONR = 1"));
    // The list still holds the question from the cancelled attempt and has to be emptied, or the
    // check for no question would fail.
    asked.clear();
    b.FrageBrennstoffmenge = [&](const QString& einheit, const QString&) -> std::optional<double> {
        asked << einheit;
        return 1.0;
    };
    b.Art = 1;
    dm2().WriteBuchung(b, paid);
    // The posting is written without a question, although the same account asked for a quantity
    // before the house was changed.
    EXPECT_TRUE(asked.isEmpty());
    exec(QStringLiteral("UPDATE KONTEN SET IHEIZEXT = 10 WHERE ONR = 1 AND KNR = 4100"));
    // Only the account's IHEIZEXT has changed since the last call, so the question that now
    // returns is due to that value.
    dm2().WriteBuchung(b, paid);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Liter")});
    EXPECT_BALANCES_RIGHT();
}

} // namespace
} // namespace kovaro::test
