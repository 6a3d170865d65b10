// Paying, offsetting and converting open items: the postings written, the spread over split parts,
// the open amounts and the stored balances afterwards, and the unit of work around them.

#include "payment_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_auswahl.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "mainwindow/main_selection.h"

namespace kovaro::test {
namespace {

// The dialogs are replaced by callbacks in SollManuellEingaben, so BookSollManuell runs through
// from the chosen item to the commit without a window. Tests of the inner steps call PayOpenItem
// or PaySeveralOpenItems directly.
class PaymentAllocationTest : public PaymentTest
{
protected:
    /// The payment dialog answered with OK after `aendern` changed its slots.
    static SollManuellEingaben eingaben(const std::function<void(PaymentReceipt&)>& aendern = {})
    {
        SollManuellEingaben e;
        e.Bank = 1;
        e.Zahlungsdatum = kHeute;
        // The function is captured by copy, because the callback runs after eingaben has returned
        // and a reference to a temporary argument would then be dead.
        e.Zahlungseingang = [aendern](PaymentReceipt& pr) {
            // The default argument is an empty function, and calling that would throw
            // std::bad_function_call.
            if (aendern)
                aendern(pr);
            return bestaetigen(pr);
        };
        return e;
    }
    // The condition is put into the SQL as it stands; 1 = 1 counts all postings, which the tests
    // compare before and after a failure.
    static int64_t anzahl(const QString& where) { return num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ") + where); }
};

TEST_F(PaymentAllocationTest, SingleItemPaidThroughTheBank)
{
    struct Fall
    {
        const char* name;
        const char* zahlung;
        const char* offen;
    };
    // Each round creates its own item of 100, so the open amounts do not influence each other;
    // only the voucher number runs on from round to round.
    for (const Fall& f : {Fall{"in full", "100", "0.00"}, Fall{"in part", "60", "40.00"}, Fall{"overpaid", "120", "-20.00"}}) {
        SCOPED_TRACE(f.name);
        const int item = ziel(1, 100100, "100");
        const int vorher = ctx->Beleg().wert();
        messages->clear();
        ASSERT_TRUE(BookSollManuell(*ctx, row(item), 1, eingaben([&](PaymentReceipt& pr) {
            pr.AktiveSeite = PaymentReceipt::Einzeln;
            // An item without split parts keeps its amount in slot 1 of the global OPTeile, which
            // the payment reads after the callback has returned.
            OPTeile[1].Zahlung = m(f.zahlung);
        })));
        // The digit before the first dash is the kind of posting: 5 for a payment, 6 for an offset
        // or conversion. The amount follows with its own sign, and a payment's amount is
        // subtracted from the open item.
        EXPECT_EQ(zahlungen(item), QStringList{QStringLiteral("5-%1.00 Miete").arg(QString::fromLatin1(f.zahlung))});
        EXPECT_EQ(op(item), QString::fromLatin1(f.offen));
        // Item and payment share the OPNR. The empty OPBETRAG picks the payment, since the open
        // amount is kept on the item only. The voucher number is 0 before the first payment, which
        // then takes the house's stored 10; the next two use 11 and 12.
        EXPECT_EQ(text(QStringLiteral("SELECT DATUM || ' ' || WDATUM || ' ' || BELEGNR || ' ' || BANKNRSOLL || ' ' || KSOLL || ' ' || "
                                      "KHABEN || ' ' || KNROP || ' ' || ARTOP FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL")
                           .arg(item)),
                  QStringLiteral("2024-03-15 2024-03-05 %1 1 1200 100100 60000 10").arg(vorher == 0 ? 10 : vorher));
        // Shares per payment kind are written for split items only.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHZAHL")), 0);
        // Comparing with a string_view compares the characters; two const char pointers would be
        // compared by address.
        EXPECT_EQ(messages->texts().size(), f.zahlung == std::string_view("120") ? 1 : 0);
        EXPECT_BOOKS_RIGHT();
    }
    // The voucher number goes up with each payment; the page saves it.
    EXPECT_EQ(ctx->Beleg().wert(), 13);
    // Three payments have moved the number in the context from 10 to 13, but the row of the house
    // still has 10.
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 10);
}

TEST_F(PaymentAllocationTest, SplitItemOverpaidOnTheChosenSlot)
{
    // The position in the list is the slot: 80 goes to slot 1 (60000) and 20 to slot 3 (60020).
    // The 0 in slot 2 creates no part.
    const int item = split(1, 100200, {"80", "0", "20"});
    ASSERT_TRUE(BookSollManuell(*ctx, row(item), 1, eingaben([](PaymentReceipt& pr) {
        pr.AktiveSeite = PaymentReceipt::Einzeln;
        // Slot 3 already holds its open 20, so adding 50 makes 70 and the whole payment 80 + 70 =
        // 150.
        OPTeile[3].Zahlung += m("50");
    })));
    const int zahlung = int(num(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL").arg(item)));
    EXPECT_EQ(zahlungen(item), QStringList{QStringLiteral("5-150.00 Miete")});
    EXPECT_EQ(splitOp(item), QStringLiteral("-50.00"));
    EXPECT_EQ(buchzahl(zahlung), (QStringList{"60000:80.00", "60020:70.00"}));
    // Only the chosen part goes below zero: 20 - 70 = -50, while 80 - 80 leaves 0 on the rent.
    EXPECT_EQ(teile(item), (QStringList{"60000:0.00", "60020:-50.00"}));
    // SplitModus is global state of the data module. If it stayed set, the next posting would be
    // written as part of a split.
    EXPECT_EQ(dm2().SplitModus, 0);
    EXPECT_BOOKS_RIGHT();

    // What the change of a payment reads back of it.
    const SlotSumme bezahlt = PaymentSlotsOfPayment(mainConn(), zahlung);
    EXPECT_EQ(bezahlt.slot[1], m("80"));
    EXPECT_EQ(bezahlt.slot[3], m("70"));
    EXPECT_EQ(bezahlt.summe, m("150"));
    // Despite the variable's name these are the paid amounts of the item, summed over its
    // payments. With one payment they equal the shares read above.
    const SlotSumme offen = PaidSlotsOfOpenItem(mainConn(), item);
    EXPECT_EQ(offen.slot[3], m("70"));
    EXPECT_EQ(offen.summe, m("150"));
    const OffenerPostenSummen summen = OpenItemTotals(mainConn(), item);
    EXPECT_EQ(summen.soll, m("100"));
    EXPECT_EQ(summen.bezahlt, m("150"));
}

TEST_F(PaymentAllocationTest, SeveralItemsPaidInFullOrInPart)
{
    struct Fall
    {
        const char* name;
        std::vector<const char*> offen;
        const char* bezahlt;
        std::vector<const char*> danach;
        int zahlungen;
    };
    // The lists run in parallel: open amounts before, open amounts after. In the first entry 100
    // is open and 70 paid, so the missing 30 stays on the 60. In the third 60 is missing: the 50
    // stays open completely and gets no posting, and the remaining 10 stays on the 30, the next
    // largest. Hence two payments for three items.
    const std::vector<Fall> faelle = {
        {"shortfall on the larger item", {"60", "40"}, "70", {"30.00", "0.00"}, 2},
        {"equal items: the later one", {"60", "60"}, "100", {"0.00", "20.00"}, 2},
        {"shortfall beyond the largest item", {"30", "50", "20"}, "40", {"10.00", "50.00", "0.00"}, 2},
        {"overpayment on the last item", {"60", "40"}, "110", {"0.00", "-10.00"}, 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QList<int> bnrs;
        QList<Money> betraege;
        for (const char* b : f.offen) {
            // Numbers and amounts are two lists matched by position, so both must be filled in the
            // same order.
            bnrs << ziel(2, 100100, b);
            betraege << m(b);
        }
        // An output of the call: it starts at -1 and comes back as the ledger account of the bank,
        // here 1200.
        int bankKonto = -1;
        // The question about a surplus is left empty. Even the overpaid entry gets by without it,
        // since an unsplit item has only one place for the extra 10.
        const QList<int> geschrieben =
            PaySeveralOpenItems(*ctx, bnrs, betraege, QString(), m(f.bezahlt), kHeute, 1, bankKonto, UeberzahlungFrage{});
        EXPECT_EQ(geschrieben.size(), f.zahlungen);
        EXPECT_EQ(bankKonto, 1200);
        QStringList danach, erwartet;
        Money summe;
        for (int i = 0; i < bnrs.size(); ++i) {
            danach << op(bnrs[i]);
            erwartet << QString::fromLatin1(f.danach[size_t(i)]);
            // The database gives the sum with a decimal point while Money::parse is fed the German
            // form, so the point becomes a comma.
            summe += Money::parse(text(QStringLiteral("SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL")
                                           .arg(bnrs[i]))
                                      .replace(u'.', u','));
        }
        EXPECT_EQ(danach, erwartet);
        // However the amount is spread, the payments must add up to exactly what was received.
        EXPECT_EQ(summe, m(f.bezahlt));
        EXPECT_BOOKS_RIGHT();
    }
}

TEST_F(PaymentAllocationTest, ReducedSplitItemIsSpreadByPriority)
{
    const int einzeln = ziel(1, 100100, "30");
    const int item = split(1, 100200, {"40", "20"});
    int bankKonto = -1;
    // 90 is open and 50 comes in, so the missing 40 stays on the larger item and 20 is left for
    // it. That 20 goes to 60000 alone, which is served first, and 60010 gets no share; 20 + 20 =
    // 40 remain open.
    const QList<int> z =
        PaySeveralOpenItems(*ctx, {einzeln, item}, {m("30"), m("60")}, QStringLiteral("Zahlung"), m("50"), kHeute, 1, bankKonto, {});
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(op(einzeln), QStringLiteral("0.00"));
    EXPECT_EQ(buchzahl(z[1]), QStringList{"60000:20.00"});
    EXPECT_EQ(splitOp(item), QStringLiteral("40.00"));
    EXPECT_EQ(zahlungen(item), QStringList{"5-20.00 Zahlung"});
    EXPECT_BOOKS_RIGHT();
}

TEST_F(PaymentAllocationTest, PaymentInAnotherHouseUsesItsKindsAndLeavesTheCurrentOnes)
{
    // House 2 serves the operating costs first; the current house 1 the rent.
    exec(QStringLiteral("UPDATE VORAUSZ SET PRIOR = 3 - PRIOR WHERE ONR = 2 AND KNR IN (60000, 60010)"));
    mainConn().commitRetaining();
    Vars->Auswahl().Waehlen(mainConn(), 1);
    // A copy and not a reference, so a change the payment made to the selection's kinds would show
    // in the comparison below.
    const VZArten_Typ aktuell = Vars->Auswahl().Kontext().vzArtenBew();
    const int item = split(2, 100100, {"40", "20"});
    int bankKonto = -1;
    const QList<int> z = PaySeveralOpenItems(*ctx, {item}, {m("60")}, QStringLiteral("Zahlung"), m("30"), kHeute, 1, bankKonto, {});
    ASSERT_EQ(z.size(), 1);
    // With the order of house 2 the 30 first fills the 20 of 60010 and leaves 10 for 60000. The
    // order of house 1 would have put all 30 on 60000.
    EXPECT_EQ(buchzahl(z[0]), (QStringList{"60000:10.00", "60010:20.00"}));
    // The context holds the kinds of the house being paid, while the selection keeps those of
    // house 1; both have to be right at the same time.
    EXPECT_EQ(ctx->arten(100100).Prior[2], 1);
    EXPECT_EQ(Vars->Auswahl().Kontext().vzArtenBew().Prior, aktuell.Prior);
    EXPECT_EQ(Vars->Auswahl().Kontext().vzArtenBew().Bez, aktuell.Bez);
    EXPECT_EQ(Vars->Auswahl().Kontext().vzArten(100100).Prior, aktuell.Prior);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(PaymentAllocationTest, OverpaymentOfASplitItemAmongSeveral)
{
    const int einzeln = ziel(1, 100100, "50");
    const int item = split(1, 100200, {"80", "0", "20"});
    QList<ZahlartWahl> angeboten;
    int bankKonto = -1;
    // 150 is open and 160 paid, so the callback is asked once where the surplus of 10 belongs. It
    // is offered the slots the item has, 1 and 3, and chooses 3, which makes 20 + 10 = 30 on
    // 60020.
    QList<int> z = PaySeveralOpenItems(*ctx, {einzeln, item}, {m("50"), m("100")}, QString(), m("160"), kHeute, 1, bankKonto,
                                       [&](const QList<ZahlartWahl>& ziele, Money ueber) {
                                           angeboten = ziele;
                                           EXPECT_EQ(ueber, m("10"));
                                           return std::optional<int>(3);
                                       });
    ASSERT_EQ(angeboten.size(), 2);
    EXPECT_EQ(angeboten[1].slot, 3);
    EXPECT_EQ(buchzahl(z.last()), (QStringList{"60000:80.00", "60020:30.00"}));
    EXPECT_EQ(splitOp(item), QStringLiteral("-10.00"));
    EXPECT_BOOKS_RIGHT();

    // Declined: the item is paid exactly and the user is told.
    const int zweites = split(1, 100200, {"80", "0", "20"});
    // An empty optional declines. The payment is then cut from 110 to the open 100, and the
    // message names the 10 left out.
    z = PaySeveralOpenItems(*ctx, {zweites}, {m("100")}, QString(), m("110"), kHeute, 1, bankKonto,
                            [](const QList<ZahlartWahl>&, Money) { return std::optional<int>(); });
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Überzahlung von 10,00 wurde nicht gebucht.")});
    EXPECT_EQ(splitOp(zweites), QStringLiteral("0.00"));
    EXPECT_EQ(zahlungen(zweites), QStringList{"5-100.00 Miete"});
    EXPECT_BOOKS_RIGHT();

    // A payment kind the item has no part of takes no share: nothing is written.
    const int drittes = split(1, 100200, {"80", "0", "20"});
    LoadSplitParts(mainConn(), OPTeile, drittes);
    // The total of 105 agrees with 80 + 5 + 20, so the only thing wrong is that slot 2 has no part
    // in this item.
    OPTeile[2].Zahlung = m("5");
    const int64_t vorher = anzahl(QStringLiteral("1 = 1"));
    SammlerZaehler sammler;
    // The exception has to come before the first write; the count below shows that no payment
    // without its shares is left behind.
    EXPECT_THROW(PayOpenItem(*ctx, row(drittes), 1, 2, sammler, QString(), m("105"), kHeute, bankKonto), std::logic_error);
    EXPECT_EQ(anzahl(QStringLiteral("1 = 1")), vorher);
    EXPECT_EQ(dm2().SplitModus, 0);
}

TEST_F(PaymentAllocationTest, CashBasisReplacesTheSupplierInvoice)
{
    // On a cash basis the expense counts only when it is paid, so the payment takes the place of
    // the supplier invoice instead of being booked against it.
    Vars->IstBuchhaltung = 1;
    TBuchungDaten b;
    b.Onr = 1, b.KSoll = 4000, b.KlasseSoll = 1, b.KHaben = 70001, b.KlasseHaben = 71;
    b.Datum = b.WDatum = kHeute, b.Mwst = 19, b.Betrag = m("119"), b.Text = QStringLiteral("Wartung"), b.LastBank = 1, b.Art = 7;
    int opNr = -1;
    const int rechnung = dm2().WriteBuchung(b, opNr);
    // This row hangs on the invoice's number. Since the invoice disappears, it has to be moved to
    // the new posting.
    exec(QStringLiteral("INSERT INTO HDBUCH (BNR, BETRAG, TEXT) VALUES (%1, 40, 'Wartung Heizung')").arg(rechnung));

    SammlerZaehler sammler;
    int bankKonto = -1;
    const int bnr = PayOpenItem(*ctx, row(rechnung), 1, 2, sammler, QStringLiteral("OP Soll Wartung"), m("119"), kHeute, bankKonto);
    // The expense account now stands directly against the bank, with the VAT rate of 19 taken over
    // and no open item number. The leading OP Soll is cut from the text.
    EXPECT_EQ(text(QStringLiteral("SELECT KSOLL || ' ' || KHABEN || ' ' || BETRAG || ' ' || MWST || ' ' || BANKNRHABEN || ' ' || "
                                  "COALESCE(OPNR, '-') || ' ' || TEXT FROM BUCHUNG WHERE BNR = %1")
                       .arg(bnr)),
              QStringLiteral("4000 1200 119.00 19.00 1 - Wartung"));
    EXPECT_EQ(anzahl(QStringLiteral("BNR = %1").arg(rechnung)), 0);
    // The only row left in HDBUCH now names the payment, so the amount recorded with the invoice
    // is not lost.
    EXPECT_EQ(num(QStringLiteral("SELECT BNR FROM HDBUCH")), bnr);
    EXPECT_BOOKS_RIGHT();

    // Accrual books pay the invoice.
    Vars->IstBuchhaltung = 0;
    // Set back to -1 so that the second invoice starts out as the first did.
    opNr = -1;
    const int zweite = dm2().WriteBuchung(b, opNr);
    PayOpenItem(*ctx, row(zweite), 1, 2, sammler, QStringLiteral("Wartung"), m("119"), kHeute, bankKonto);
    EXPECT_EQ(op(zweite), QStringLiteral("0.00"));
    // Here the supplier account is debited against the bank and the invoice stays in the books
    // with nothing open.
    EXPECT_EQ(text(QStringLiteral("SELECT KSOLL || ' ' || KHABEN || ' ' || BANKNRHABEN FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL")
                       .arg(zweite)),
              QStringLiteral("70001 1200 1"));
    EXPECT_BOOKS_RIGHT();
}

/// A collector of three residents' items in two houses, the first a split item.
class CollectorTest : public PaymentAllocationTest
{
protected:
    void SetUp() override
    {
        PaymentAllocationTest::SetUp();
        erstes = split(1, 100100, {"80", "20"});
        zweites = ziel(1, 100200, "50");
        drittes = ziel(2, 100100, "75");
        // An item carries its own number in OPNR, so this ties all three items to collector 41.
        exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 41 WHERE OPNR IN (%1, %2, %3)").arg(erstes).arg(zweites).arg(drittes));
        // The collector's 225 is the sum of 100, 50 and 75. It stands under house 1 although the
        // third item belongs to house 2.
        exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, DATUM, TEXT, BANKNR, BETRAG, OPBETRAG, ONR) "
                            "VALUES (41, 41, '2024-03-01', 'Soll Lastschriften März', 1, 225, 225, 1)"));
        // Committed, so that a rolled back payment returns to the complete collector and does not
        // remove it.
        mainConn().commitRetaining();
    }
    // Read through the same procedure that lists open items, and read anew on each call, so a test
    // gets the current open amount.
    static OffenerPosten sammler()
    {
        db::Query q(mainConn(), QStringLiteral("SELECT * FROM OFFENE_SOLLSTELLUNGEN(1, NULL, NULL) WHERE LBNR = 41"));
        EXPECT_TRUE(q.execFirst());
        return OffenerPosten::FromQuery(q);
    }
    int erstes = 0, zweites = 0, drittes = 0;
};

TEST_F(CollectorTest, CollectiveDirectDebitOfThreeResidents)
{
    ProgressRecorder fortschritt;
    SollManuellEingaben e = eingaben();
    e.Fortschritt = &fortschritt;
    // Takes the place of the viewer that shows the collector before it is booked. True goes on,
    // and a sheet number set here is taken over into the context.
    e.SammlerPruefen = [](int lbnr, int&, int& blatt) {
        EXPECT_EQ(lbnr, 41);
        blatt = 4;
        return true;
    };
    ctx->Beleg().setzen(7);
    const OffenerPosten s = sammler();
    EXPECT_TRUE(s.istSammler());
    ASSERT_TRUE(BookSollManuell(*ctx, s, 1, e));

    // The payment gets a collector of its own that points to the old one through OPNR 41, so the
    // differing LBNR finds it.
    const int neu = int(num(QStringLiteral("SELECT LBNR FROM SLEVBUCH WHERE OPNR = 41 AND LBNR <> 41")));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG || ' ' || DATUM || ' ' || BELEGNR || ' ' || BANKNR || ' ' || COALESCE(OPBETRAG, '-') || ' ' || "
                                  "TEXT FROM SLEVBUCH WHERE LBNR = %1")
                       .arg(neu)),
              QStringLiteral("225.00 2024-03-15 7 1 - [S] Soll Lastschriften März"));
    // One payment per item, each under the house of its item, all against bank account 1200. The
    // order by OPNR is the order in which SetUp created the items.
    EXPECT_EQ(column(QStringLiteral("SELECT OPNR || ' ' || BETRAG || ' ' || KSOLL || ' ' || BANKNRSOLL || ' ' || ONRSOLL FROM BUCHUNG "
                                    "WHERE LBNR = %1 ORDER BY OPNR")
                         .arg(neu)),
              (QStringList{QStringLiteral("%1 100.00 1200 1 1").arg(erstes), QStringLiteral("%1 50.00 1200 1 1").arg(zweites),
                           QStringLiteral("%1 75.00 1200 1 2").arg(drittes)}));
    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM SLEVBUCH WHERE LBNR = 41")), QStringLiteral("0.00"));
    EXPECT_EQ(teile(erstes), (QStringList{"60000:0.00", "60010:0.00"}));
    EXPECT_EQ(op(zweites), QStringLiteral("0.00"));
    EXPECT_EQ(op(drittes), QStringLiteral("0.00"));
    // Entry 0 is the heading of the collector and the items follow from 1, so the third item is
    // found at 3. Each item advances the bar by a third of 100.
    EXPECT_EQ(fortschritt.texte.value(0), QStringLiteral("Sammel-LEV: 1 von 1"));
    EXPECT_DOUBLE_EQ(fortschritt.schritte.value(0), 100.0 / 3);
    EXPECT_EQ(fortschritt.stepIts, 3);
    EXPECT_TRUE(fortschritt.texte.value(3).startsWith(QStringLiteral("3 von 3\nH-002 B.001.00 75,00")));
    // The whole collector uses one voucher number: 7 for all its postings, then 8 for the next
    // payment.
    EXPECT_EQ(ctx->Beleg().wert(), 8);
    EXPECT_EQ(ctx->AktKAuszugBlatt, 4);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(CollectorTest, DatabaseErrorRollsTheWholePaymentBack)
{
    // A sheet number the column cannot hold fails the first payment, after the new collector.
    dm2().MitKAuszugNr = true;
    ctx->AktKAuszugBlatt = 70000;
    ctx->Beleg().setzen(7);
    SollManuellEingaben e = eingaben();
    // Leaves the sheet number alone, so the 70000 set above reaches the posting.
    e.SammlerPruefen = [](int, int&, int&) { return true; };
    const int64_t buchungen = anzahl(QStringLiteral("1 = 1"));
    EXPECT_ANY_THROW(BookSollManuell(*ctx, sammler(), 1, e));
    // Only the old collector is left, so the row written before the failure has gone with the
    // rest.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SLEVBUCH")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM SLEVBUCH WHERE LBNR = 41")), QStringLiteral("225.00"));
    EXPECT_EQ(anzahl(QStringLiteral("1 = 1")), buchungen);
    EXPECT_EQ(splitOp(erstes), QStringLiteral("100.00"));
    EXPECT_EQ(dm2().SplitModus, 0);
    // The context goes back together with the database. Otherwise voucher number 7 would be
    // skipped although nothing carries it.
    EXPECT_EQ(ctx->Beleg().wert(), 7);

    // The viewer cancelled: nothing.
    e.SammlerPruefen = [](int, int&, int&) { return false; };
    // Switched off again, so that the false below can only come from the cancelled viewer and not
    // from the sheet number.
    dm2().MitKAuszugNr = false;
    EXPECT_FALSE(BookSollManuell(*ctx, sammler(), 1, e));
    EXPECT_EQ(anzahl(QStringLiteral("1 = 1")), buchungen);
}

TEST_F(PaymentAllocationTest, NothingToPayOrCancelled)
{
    // No open item at all is answered with a message and false, before any payment is asked for.
    EXPECT_FALSE(BookSollManuell(*ctx, std::nullopt, 1, eingaben()));
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Es sind keine Sollstellungen vorhanden. Bitte automatische Sollstellung durchführen.")});

    const int item = ziel(1, 100100, "100");
    // The item is committed first, so that ending the cancelled payment without a commit cannot
    // take it away too.
    mainConn().commitRetaining();
    SollManuellEingaben e = eingaben();
    e.Zahlungseingang = [](PaymentReceipt&) { return false; };
    EXPECT_FALSE(BookSollManuell(*ctx, row(item), 1, e));
    EXPECT_TRUE(zahlungen(item).isEmpty());
    EXPECT_EQ(op(item), QStringLiteral("100.00"));
}

TEST_F(PaymentAllocationTest, CreditOffsetAgainstATargetPosting)
{
    const int ziel80 = ziel(1, 100100, "80");
    const int credit = ziel(1, 100100, "-50", "Gutschrift");
    // Action 2 offsets. The receipt must already stand on the offset page with 80 - 50 = 30
    // remaining when the callback gets it.
    ASSERT_TRUE(BookSollManuell(*ctx, row(credit), 2, eingaben([&](PaymentReceipt& pr) {
        EXPECT_EQ(pr.AktiveSeite, PaymentReceipt::Verrechnen);
        EXPECT_EQ(pr.Verbleiben, m("30"));
    })));
    // An offset writes one posting on each side with opposite signs, so together they move no
    // money. Their amounts are added to the open item: 80 - 50 = 30 here and -50 + 50 = 0 on the
    // credit.
    EXPECT_EQ(zahlungen(ziel80), QStringList{"6--50.00 Verr. Miete"});
    EXPECT_EQ(op(ziel80), QStringLiteral("30.00"));
    EXPECT_EQ(zahlungen(credit), QStringList{"6-50.00 Verr. Gutschrift"});
    EXPECT_EQ(op(credit), QStringLiteral("0.00"));
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 10);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(PaymentAllocationTest, OwnersSplitItemOffsetAgainstACredit)
{
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    const int item = split(1, 200100, {"80", "20"}, "Hausgeld");
    const int credit = ziel(1, 200100, "-50", "Guthaben");
    ASSERT_TRUE(BookSollManuell(*ctx, row(credit), 2, eingaben()));
    const int verr = int(num(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL").arg(item)));
    // The credit has no parts, so its 50 is taken from the first slot, which can bear it: 80 - 50
    // = 30, and the 20 on 60110 stays. The share is stored with the offset's negative sign.
    EXPECT_EQ(splitOp(item), QStringLiteral("50.00"));
    EXPECT_EQ(teile(item), (QStringList{"60100:30.00", "60110:20.00"}));
    EXPECT_EQ(buchzahl(verr), QStringList{"60100:-50.00"});
    EXPECT_EQ(op(credit), QStringLiteral("0.00"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(PaymentAllocationTest, FailedOffsetLeavesTheDatabaseAsItWas)
{
    // A split item with a negative part: its parts' magnitudes exceed what the credit can cover.
    const int item = split(1, 100100, {"100", "-60"});
    const int credit = ziel(1, 100100, "-50", "Gutschrift");
    mainConn().commitRetaining();
    // House 2 with number 25 differs from both the item's house and the stored 20, so a context or
    // house row not put back after the failure would be noticed.
    ctx->HausWechsel(2);
    ctx->Beleg().setzen(25);
    const int64_t buchungen = anzahl(QStringLiteral("1 = 1"));

    EXPECT_FALSE(BookSollManuell(*ctx, row(credit), 2, eingaben()));
    // The failure reaches the user as a message and the caller as false, not as an exception.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Fehler beim Verrechnen. Verrechnung kann nicht gebucht werden.")});
    EXPECT_EQ(anzahl(QStringLiteral("1 = 1")), buchungen);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHZAHL")), 0);
    EXPECT_EQ(splitOp(item), QStringLiteral("40.00"));
    EXPECT_EQ(teile(item), (QStringList{"60000:100.00", "60010:-60.00"}));
    EXPECT_EQ(op(credit), QStringLiteral("-50.00"));
    // Changing from house 2 to the item's house stores the running number. House 2 still showing
    // 20 and not 25 means that this write was undone as well.
    EXPECT_EQ(column(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR > 0 ORDER BY ONR")), (QStringList{"10", "20"}));
    EXPECT_EQ(ctx->Beleg().wert(), 25);
    EXPECT_EQ(ctx->LetztesHaus(), 2);
    EXPECT_EQ(dm2().SplitModus, 0);
}

TEST_F(PaymentAllocationTest, PartialCreditOffsetAllocatesTheCreditsSlots)
{
    // A split credit larger than the one target: the credit keeps what the target did not take.
    const int target = ziel(1, 100100, "30");
    const int credit = split(1, 100100, {"-40", "-20"}, "Guthaben");
    ASSERT_TRUE(BookSollManuell(*ctx, row(credit), 2, eingaben()));
    EXPECT_EQ(op(target), QStringLiteral("0.00"));
    EXPECT_EQ(splitOp(credit), QStringLiteral("-30.00"));
    // The target's 30 is taken from the first slot of the credit: -40 + 30 = -10. The second slot
    // is not needed and keeps its -20.
    EXPECT_EQ(teile(credit), (QStringList{"60000:-10.00", "60010:-20.00"}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(PaymentAllocationTest, CreditsConvertedIntoAdvancePayments)
{
    // A statement credit becomes an advance on the first kind for operating costs (here the third).
    exec(QStringLiteral("UPDATE VORAUSZ SET KKLASSE = 12 WHERE ONR = 1 AND KNR = 60010"));
    exec(QStringLiteral("UPDATE VORAUSZ SET KKLASSE = 11 WHERE ONR = 1 AND KNR = 60020"));
    const int credit = gn(1, 100100, "-30");
    OffenerPosten r = row(credit);
    // Marks the row as the result of a statement. The row is built by hand here, so the mark has
    // to be set by hand too.
    r.ISGN = 1;
    ctx->Beleg().setzen(5);
    ASSERT_TRUE(BookSollManuell(*ctx, r, 3, eingaben()));
    EXPECT_EQ(zahlungen(credit), QStringList{"6-30.00 Umw. G/N Abrechnung 2023"});
    EXPECT_EQ(op(credit), QStringLiteral("0.00"));
    // The advance is a posting with an open item of its own, recognised by OPNR being its own
    // number.
    const int neu = int(num(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE OPNR = BNR AND KHABEN = 60020")));
    // The advance of 30 is settled at once by its counterpart of -30, so neither the credit nor
    // the advance stays open.
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG || ' ' || OPBETRAG || ' ' || LASTBANK FROM BUCHUNG WHERE BNR = %1").arg(neu)),
              QStringLiteral("30.00 0.00 1"));
    EXPECT_EQ(zahlungen(neu), QStringList{"6--30.00 Umw. G/N Abrechnung 2023"});
    EXPECT_EQ(ctx->Beleg().wert(), 10); // the house's number, not advanced by a conversion
    EXPECT_BOOKS_RIGHT();

    // An overpayment goes into its own target posting, single or split.
    int item = ziel(1, 100200, "100");
    // 120 is paid on an item of 100, which leaves -20 open for the conversion to take up.
    post(1, 1200, 20, 100200, 60, "120", 5, &item, 1);
    ASSERT_TRUE(BookSollManuell(*ctx, row(item), 3, eingaben()));
    // No new posting is made: the target itself grows from 100 to 120 and so matches what was
    // paid.
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG || ' ' || OPBETRAG FROM BUCHUNG WHERE BNR = %1").arg(item)), QStringLiteral("120.00 0.00"));
    EXPECT_BOOKS_RIGHT();

    const int s = split(1, 100200, {"80", "0", "20"});
    ASSERT_TRUE(BookSollManuell(*ctx, row(s), 1, eingaben([](PaymentReceipt& pr) {
        pr.AktiveSeite = PaymentReceipt::Einzeln;
        OPTeile[3].Zahlung += m("50");
    })));
    ASSERT_TRUE(BookSollManuell(*ctx, row(s), 3, eingaben()));
    EXPECT_EQ(splitOp(s), QStringLiteral("0.00"));
    // The surplus lay on slot 3, so only that part grows, from 20 to 70. The head row in SPLITBUCH
    // must follow to 80 + 70 = 150.
    EXPECT_EQ(column(QStringLiteral("SELECT KHABEN || ':' || BETRAG || ':' || OPBETRAG FROM BUCHUNG WHERE SPLITNR = %1 ORDER BY KHABEN").arg(s)),
              (QStringList{"60000:80.00:0.00", "60020:70.00:0.00"}));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG FROM SPLITBUCH WHERE BNR = %1").arg(s)), QStringLiteral("150.00"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(PaymentAllocationTest, EntryFormAccountsListsAndOnlineResults)
{
    // Mode 1 takes the entry form's accounts and value date; the online caller gets text and
    // counter account back.
    const int item = ziel(1, 100100, "100");
    // These differ from the defaults seen elsewhere, bank 1 with account 1200, so the posting
    // shows which source was used.
    ctx->KSoll = 1210, ctx->ArtSoll = 20, ctx->BankSoll = 2;
    ctx->KHaben = 100100, ctx->ArtHaben = 60;
    ctx->WDatum = kHeute.addDays(1);
    ctx->Online = true;
    SammlerZaehler sammler;
    int bankKonto = -1;
    const int bnr = PayOpenItem(*ctx, row(item), 2, 1, sammler, QStringLiteral("Soll Miete März"), m("100"), kHeute, bankKonto);
    // The value date is the form's 16 March and not the payment date, and the leading Soll is cut
    // from the text.
    EXPECT_EQ(text(QStringLiteral("SELECT KSOLL || ' ' || BANKNRSOLL || ' ' || KHABEN || ' ' || WDATUM || ' ' || TEXT FROM BUCHUNG WHERE BNR = %1")
                       .arg(bnr)),
              QStringLiteral("1210 2 100100 2024-03-16 Miete März"));
    EXPECT_EQ(op(item), QStringLiteral("0.00"));
    EXPECT_EQ(ctx->OnlineText, QStringLiteral("Miete März"));
    EXPECT_EQ(ctx->OnlineGegenkonto, 100100);
    EXPECT_BOOKS_RIGHT();

    // Outside the module the payment goes into the dialog's lists, and the page refreshes after
    // the commit.
    ctx->Online = false;
    const int s = split(1, 100200, {"80", "0", "20"}, "Miete April");
    QList<int> neu;
    int nachher = 0;
    // The callback gets each new posting with its house. Collecting the numbers shows below that
    // exactly one payment was reported.
    ctx->NeueBuchung = [&](int b, int onr) {
        EXPECT_EQ(onr, 1);
        neu << b;
    };
    SollManuellEingaben e = eingaben([](PaymentReceipt& pr) {
        pr.AktiveSeite = PaymentReceipt::Einzeln;
        // Checked while the receipt is open: by then the slots must already be matched to the
        // accounts of the item's house, since a dialog labels its fields by them.
        EXPECT_EQ(Vars->ZahlartKonten[3], 60020);
    });
    e.NachBuchung = [&] { ++nachher; };
    ASSERT_TRUE(BookSollManuell(*ctx, row(s), 1, e));
    EXPECT_EQ(neu, QList<int>{int(num(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL").arg(s)))});
    EXPECT_EQ(nachher, 1);

    // The entry form's split grid from an open split item.
    const int offen = split(1, 100200, {"80", "0", "20"}, "Miete Mai");
    // The empty slot 2 gives no row, so index 1 is the part from slot 3. The row names the
    // resident's account 100200 and not 60020, and its values are already in display form.
    const QList<SplitGridZeile> grid = FillSplitGridFromOpenItem(mainConn(), *Vars, offen);
    ASSERT_EQ(grid.size(), 2);
    EXPECT_EQ(grid[1].Haus, QStringLiteral("001"));
    EXPECT_EQ(grid[1].Konto, 100200);
    EXPECT_EQ(grid[1].Text, QStringLiteral("Miete Mai"));
    EXPECT_EQ(grid[1].Mwst, QStringLiteral("0,00%"));
    EXPECT_EQ(grid[1].Betrag, QStringLiteral("20,00"));
}

TEST(PaymentSlots, SlotsOfAccountsAndTheOffsetAllocation)
{
    // Steps of ten from 60000 and from 60100 lead to slots 1 to 8, so 60070 gives 8. Numbers
    // outside that range or between the steps, such as 60080, 60015 or 4000, fall back to slot 1.
    for (const auto& [knr, slot] : std::vector<std::pair<int, int>>{
             {60000, 1}, {60010, 2}, {60070, 8}, {60100, 1}, {60110, 2}, {60170, 8}, {60080, 1}, {60090, 1}, {60015, 1}, {4000, 1}})
        EXPECT_EQ(ZahlartSlot(knr), slot) << knr;

    // Slot 0 stays unused and slots not given are zero, so mk({0, 40}) means 40 in slot 2.
    auto mk = [](std::initializer_list<int> euro) {
        SlotBetraege s{};
        int i = 1;
        for (int e : euro)
            s[size_t(i++)] = Money::fromCents(e * 100);
        return s;
    };
    struct Fall
    {
        const char* name;
        SlotBetraege p, q, r;
    };
    // p is what each slot can give, q what is wanted, with its sign ignored, and r what is taken.
    // In the second entry slot 2 gives its 20 of the wanted 40, and the missing 20 comes from slot
    // 1, the first with something left. In the last entry 160 is wanted but only 50 is there, so
    // 110 is dropped without an error.
    for (const Fall& f : {Fall{"own slots cover", mk({80, 20}), mk({-50, -10}), mk({50, 10})},
                          Fall{"rest from the first slots in order", mk({30, 20, 50}), mk({0, 40}), mk({20, 20})},
                          Fall{"slot empty in p", mk({0, 0, 50}), mk({40}), mk({0, 0, 40})},
                          Fall{"rest beyond slot 8 dropped", mk({50}), mk({100, 60}), mk({50})}}) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(AllocateOffset(f.p, f.q), f.r);
    }

    // The sides matter: class 20 against 60 is a payment, 60 against 20 is not, and for class 1 it
    // is the other way round. Two accounts of class 20 do not count as a payment.
    for (const auto& [soll, haben, bank] : std::vector<std::tuple<int, int, bool>>{
             {1, 20, true}, {71, 20, true}, {20, 19, true}, {20, 60, true}, {20, 64, true}, {20, 1, false}, {60, 20, false}, {20, 20, false}})
        EXPECT_EQ(IsBankPaymentPosting(soll, haben), bank) << soll << ' ' << haben;
}

TEST_F(PaymentAllocationTest, AUnitEndingWithoutCommitGivesTheContextBack)
{
    // Gives house 2 another name for the first kind, so that the kinds of the two houses can be
    // told apart.
    exec(QStringLiteral("UPDATE VORAUSZ SET BEZ = 'Kaltmiete' WHERE ONR = 2 AND KNR = 60000"));
    mainConn().commitRetaining();
    ctx->HausWechsel(1);
    ctx->Beleg().setzen(12);
    ctx->BankKontoNr = 1200;
    {
        db::UnitOfWork einheit(mainConn());
        // The context has to join before it is changed, since the state it gets back is the one it
        // had on joining.
        ctx->teilnehmen(einheit);
        ctx->HausWechsel(2); // stores 12 for house 1 and reads house 2's number and kinds
        EXPECT_EQ(ctx->Beleg().wert(), 20);
        EXPECT_EQ(ctx->arten(100100).Bez[1], QStringLiteral("Kaltmiete"));
        // Moves the number on to 21, so that there is also a change to house 2's number to be
        // discarded.
        ctx->Beleg().weiter();
        ctx->BankKontoNr = 1201;
    }
    // The unit was destroyed without a commit. The number, the house, the bank account and the
    // kinds must all go back together, or the next payment would mix the two houses.
    EXPECT_EQ(ctx->Beleg().wert(), 12);
    EXPECT_EQ(ctx->LetztesHaus(), 1);
    EXPECT_EQ(ctx->BankKontoNr, 1200);
    EXPECT_EQ(ctx->arten(100100).Bez[1], QStringLiteral("Miete")) << "the payments are back on house 1's kinds";
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 10) << "the stored number went back too";
}

} // namespace
} // namespace kovaro::test
