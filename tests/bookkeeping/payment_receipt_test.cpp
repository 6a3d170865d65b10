// The payment receipt on one account without its window: the priority split, the slot rows and
// their recalculation, the lists for several items and for an offset, the checks of OK and the
// statement numbers of a bank switch.

#include "payment_fixture.h"

#include "bookkeeping/payment_receipt.h"
#include "foundation/tvars.h"

namespace kovaro::test {
namespace {

// Amounts go in from slot 1 on, so {"70", "30"} sets slots 1 and 2 while slot 0 and the remaining
// slots keep their initial value. The list must not be longer than the slots after 0.
SlotBetraege betraege(std::initializer_list<const char*> werte)
{
    SlotBetraege s{};
    int i = 1;
    for (const char* w : werte)
        s[size_t(i++)] = Money::parse(QString::fromLatin1(w));
    return s;
}

// Uses the same slot positions as betraege(). A slot that is not named stays at 0, which the split
// treats as having no priority.
SlotPrioritaeten prio(std::initializer_list<int> werte)
{
    SlotPrioritaeten p{};
    int i = 1;
    for (int w : werte)
        p[size_t(i++)] = w;
    return p;
}

// Runs the split over a table of cases, then its dialog form with a callback in place of the
// user's input.
TEST(PrioritySplit, DeviatingPaymentsBySlotPriority)
{
    struct Fall
    {
        const char* name;
        const char* zahlung;
        SlotBetraege soll;
        SlotPrioritaeten prior;
        SlotBetraege erwartet;
    };
    // Overpayment: 120 against 100 due leaves 20, which raises slot 1 from 70 to 90. Slots without
    // priority: of 90, slot 1 takes 50 and slot 3 takes 20, so slot 2 gets the last 20 of its 30.
    // Negative due amount: slot 2 comes first with -10, which lifts the rest from 10 to 20 and
    // lets slot 1 be filled.
    const std::vector<Fall> faelle = {
        {"underpayment: rent first", "80", betraege({"70", "30"}), prio({1, 2}), betraege({"70", "10"})},
        {"overpayment: the priority-1 slot takes the excess", "120", betraege({"70", "30"}), prio({1, 2}), betraege({"90", "30"})},
        {"two priority-1 slots: excess to the later", "110", betraege({"50", "50"}), prio({1, 1}), betraege({"50", "60"})},
        {"two priority-1 slots: underpayment fills the earlier", "60", betraege({"50", "50"}), prio({1, 1}), betraege({"50", "10"})},
        {"slots without priority after the others, in slot order", "90", betraege({"50", "30", "20"}), prio({1, 0, 2}),
         betraege({"50", "20", "20"})},
        {"no priority at all: slot order", "40", betraege({"30", "30"}), prio({0, 0}), betraege({"30", "10"})},
        {"a negative due amount served first raises the rest", "10", betraege({"20", "-10"}), prio({2, 1}), betraege({"20", "-10"})},
        {"payment below 0: all to the excess slot", "-5", betraege({"10", "20"}), prio({2, 1}), betraege({"0", "-5"})},
    };
    for (const Fall& f : faelle) {
        // Puts the name of the case into the failure message, since all cases share the same
        // checks.
        SCOPED_TRACE(f.name);
        Money s;
        for (const Money& m : f.soll)
            s += m;
        const SlotBetraege r = AufteilenNachPrioritaet(Money::parse(QString::fromLatin1(f.zahlung)), s, f.soll, f.soll, f.prior);
        EXPECT_EQ(r, f.erwartet);
        // Whatever the distribution, the slots must add up to the payment, so no amount is lost or
        // created.
        Money summe;
        for (const Money& m : r)
            summe += m;
        EXPECT_EQ(summe, Money::parse(QString::fromLatin1(f.zahlung)));
    }

    // The dialog form: cancel changes nothing, OK takes the amount typed.
    SlotBetraege z = betraege({"70", "30"});
    // An empty optional from the callback stands for cancel. z is handed over for two parameters
    // and holds the result afterwards, so this also covers a call where both name the same array.
    EXPECT_FALSE(TZPriorAufteilen(z, false, Money(), Money::parse(QStringLiteral("100")), z, prio({1, 2}),
                                  [](Money) { return std::optional<Money>(); }));
    EXPECT_EQ(z, betraege({"70", "30"}));
    // The callback is offered the 100 passed in and answers 80, which is then split by priority
    // into 70 and 10.
    EXPECT_TRUE(TZPriorAufteilen(z, false, Money(), Money::parse(QStringLiteral("100")), z, prio({1, 2}), [](Money s) {
        EXPECT_EQ(s, Money::parse(QStringLiteral("100")));
        return std::optional<Money>(Money::parse(QStringLiteral("80")));
    }));
    EXPECT_EQ(z, betraege({"70", "10"}));
}

// Builds receipts from items that are really in the books. The slot payments live in the global
// OPTeile and not in the model, so building another model refills the parts that an earlier one
// worked on.
class PaymentReceiptTest : public PaymentTest
{
protected:
    /// The model for a split target posting of resident 100200 (rent 70, operating costs 30).
    PaymentReceipt modell(int item)
    {
        const OffenerPosten r = row(item);
        PaymentReceipt pr(mainConn(), dm2(), *Vars, OPTeile, ctx->arten(r.ONR, r.KNR));
        pr.Onr = r.ONR;
        pr.Knr = r.KNR;
        pr.OffenerPostenBnr = r.BNR;
        pr.Split = r.istSplit();
        pr.Text = r.TEXT;
        pr.Bank = 1;
        pr.LastBank = 1;
        if (r.istSplit()) {
            // The payment starts out equal to the open amount, so a model that nobody changes pays
            // the item in full.
            pr.OPBetrag = pr.Zahlung = LoadSplitParts(mainConn(), OPTeile, r.SPLITNR);
        } else {
            // A single item has no parts to load. The old ones are cleared, and slot 1 takes the
            // whole open amount together with the item's account and house.
            OPTeile.Clear();
            OPTeile[1].OPBetrag = OPTeile[1].Zahlung = pr.OPBetrag = pr.Zahlung = r.OPBETRAG;
            OPTeile[1].KNR = r.KNROP;
            OPTeile[1].ONR = r.ONR;
        }
        return pr;
    }
    // Confirms with fixed statement entries, so that only the model and the Beleg number vary
    // between calls. An empty Beleg number is accepted; feld, if given, receives the field that
    // was refused.
    static bool ok(PaymentReceipt& pr, const QString& beleg = QString(), PaymentReceipt::Fehlerfeld* feld = nullptr)
    {
        int b = 0, n = -1, bl = -1;
        return pr.Pruefen(beleg, QStringLiteral("3"), QStringLiteral("1"), b, n, bl, feld);
    }
};

// Takes one split item of 70 and 30 through preparation, underpayment, a refused overpayment and
// an accepted one. The steps build on each other, as they share the same parts.
TEST_F(PaymentReceiptTest, SlotRowsRecalculationAndOverpaymentChecks)
{
    const int item = split(1, 100200, {"70", "30"});
    // A preset payment above the open amount is brought back to it, each part its own.
    PaymentReceipt hoch = modell(item);
    hoch.Zahlung = m("150");
    OPTeile[1].Zahlung = m("150");
    hoch.Vorbereiten();
    EXPECT_EQ(hoch.Zahlung, m("100"));
    EXPECT_EQ(OPTeile.Zahlungen(), betraege({"70", "30"}));

    PaymentReceipt pr = modell(item);
    pr.Vorbereiten();
    EXPECT_TRUE(pr.SeiteEinzeln);
    EXPECT_TRUE(pr.SeiteMehrere);
    EXPECT_EQ(pr.AktiveSeite, PaymentReceipt::Mehrere); // PAGEINDEX 1
    EXPECT_EQ(pr.Titel(), QStringLiteral("Zahlung buchen"));
    EXPECT_TRUE(pr.PrioritaetSichtbar);
    EXPECT_EQ(pr.Soll, betraege({"70", "30"}));
    // Rows count from 0 but slots from 1, so row 1 shows slot 2. Preparing also fills the shared
    // account table by slot, which is why slot 2 leads to 60010.
    ASSERT_EQ(pr.SlotZeilen().size(), 2);
    EXPECT_EQ(pr.SlotZeilen()[1].slot, 2);
    EXPECT_EQ(Vars->ZahlartKonten[2], 60010);

    // Underpaid by the priority button: rent first.
    pr.AktiveSeite = PaymentReceipt::Einzeln;
    ASSERT_TRUE(pr.PrioritaetKnopf([](Money) { return std::optional<Money>(Money::parse(QStringLiteral("80"))); }));
    EXPECT_EQ(OPTeile[1].Zahlung, m("70"));
    EXPECT_EQ(OPTeile[2].Zahlung, m("10"));
    // Changes made directly in OPTeile reach the model's totals through Neuberechnen(). Here 80 of
    // 100 is paid, and the missing 20 is all in slot 2, which got 10 of its 30.
    PaymentReceipt::Stand s = pr.Neuberechnen();
    EXPECT_EQ(s.rest, m("20"));
    EXPECT_FALSE(s.ueberzahlung);
    EXPECT_TRUE(pr.PrioritaetSichtbar);
    EXPECT_EQ(pr.SlotZeilen()[1].rest, m("20"));

    // Overpaid with one slot below its due amount: refused with the slot's amounts.
    OPTeile[1].Zahlung = m("60");
    // The payments add up to 110 against 100 due, but slot 1 is still 10 short of its 70.
    OPTeile[2].Zahlung = m("50");
    s = pr.Neuberechnen();
    EXPECT_TRUE(s.ueberzahlung);
    EXPECT_FALSE(pr.PrioritaetSichtbar);
    PaymentReceipt::Fehlerfeld feld{};
    EXPECT_FALSE(ok(pr, QString(), &feld));
    EXPECT_EQ(feld, PaymentReceipt::Fehlerfeld::Slot);
    // Cuts the slot's label out of the message itself: the third line, without the leading "Soll
    // ", up to the colon. The comparison below then checks the wording and the repeated label
    // without fixing what the label is.
    const QString art = messages->texts().value(0).section(u'\n', 2, 2).mid(5).section(u':', 0, 0);
    EXPECT_EQ(messages->texts().value(0),
              QStringLiteral("Sie buchen eine Überzahlung. Buchung nicht möglich.\n\nSoll %1: 70,00\n\nBez. %1: 60,00\n\nBetrag für %1 muss "
                             "mindestens gleich 70,00 sein.")
                  .arg(art));

    // Overpaid on top of the due amounts: the user is shown how and may go back.
    OPTeile[1].Zahlung = m("70");
    // Slot 1 is back at its 70 and slot 2 still has 50, so 120 is paid and 20 is in excess. Old
    // messages are cleared because the checks below read the first one.
    messages->clear();
    messages->answer(mrCancel);
    EXPECT_FALSE(ok(pr));
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Die Überzahlung von 20,00 wird wie folgt gebucht:\n\n")));
    EXPECT_TRUE(messages->texts().value(0).endsWith(QStringLiteral(": 20,00")));
    // The cancel answer was used up by the call before, so the same amounts now go through.
    EXPECT_TRUE(ok(pr, QStringLiteral("17")));
    EXPECT_EQ(pr.ErgebnisBetrag, m("120"));
    EXPECT_EQ(pr.ErgebnisSeite, PaymentReceipt::Einzeln);

    messages->clear();
    EXPECT_FALSE(ok(pr, QStringLiteral("1x"), &feld));
    EXPECT_EQ(feld, PaymentReceipt::Fehlerfeld::BelegNr);
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Die Bel.-Nr. ist ungültig."));
}

// Covers how the kind of item and the online mode change what the receipt shows and accepts.
TEST_F(PaymentReceiptTest, OwnersStatementItemsAndOnlineAmounts)
{
    // An owner's account shows no priority button at first, and does after a recalculation.
    const int eig = ziel(1, 200100, "100");
    PaymentReceipt pr = modell(eig);
    pr.Vorbereiten();
    EXPECT_FALSE(pr.PrioritaetSichtbar);
    pr.Neuberechnen();
    EXPECT_TRUE(pr.PrioritaetSichtbar);

    // A statement credit shows slot 1 only, as "Guthaben:", never the button.
    const int credit = gn(1, 100100, "-30");
    PaymentReceipt g = modell(credit);
    // modell() does not set Gn, and likewise not the online fields further down. They have to be
    // set before Vorbereiten(), which picks the page and the rows by them.
    g.Gn = true;
    g.Vorbereiten();
    EXPECT_FALSE(g.PrioritaetSichtbar);
    ASSERT_EQ(g.SlotZeilen().size(), 1);
    EXPECT_EQ(g.SlotZeilen()[0].art, QStringLiteral("Guthaben:"));
    g.Neuberechnen();
    EXPECT_FALSE(g.PrioritaetSichtbar);

    // Online: the turnover is spread by priority and must be booked in full.
    const int item = split(1, 100200, {"70", "30"});
    PaymentReceipt o = modell(item);
    o.Online = true;
    o.OnlineBetrag = m("80");
    o.OnlineAnzahl = 1;
    o.Vorbereiten();
    EXPECT_TRUE(o.SeiteEinzeln);
    EXPECT_FALSE(o.SeiteMehrere);
    // Slot 1 takes its full 70 of the 80, which leaves 10 for slot 2. Lowering that to 5 gives 75
    // in all, and OK refuses it.
    EXPECT_EQ(OPTeile[2].Zahlung, m("10"));
    OPTeile[2].Zahlung = m("5");
    EXPECT_FALSE(ok(o));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Sie verbuchen einen Online-Umsatz.\n\nDie Summe \"Zahlung\" muss gleich dem "
                                                       "Online-Betrag von 80,00 sein."));
    // No callback is passed, since online the amount is already fixed: the button spreads the 80
    // again and restores the 10.
    o.PrioritaetKnopf({});
    EXPECT_EQ(OPTeile[2].Zahlung, m("10"));
    EXPECT_TRUE(ok(o));
}

// Checks which items the list offers, how its totals follow the ticks and what OK refuses.
TEST_F(PaymentReceiptTest, SeveralItemsListAndItsChecks)
{
    const int a = ziel(1, 100200, "60");
    const int b = split(1, 100200, {"30", "10"});
    ziel(1, 100200, "-15", "Gutschrift");
    ziel(1, 100100, "99");
    PaymentReceipt pr = modell(a);
    pr.Vorbereiten();
    // Four items were posted but only two are listed: the credit of -15 and the item on account
    // 100100 stay out. The item the receipt was opened for is already ticked.
    ASSERT_EQ(pr.Liste.size(), 2);
    EXPECT_EQ(pr.ListenCaption(), QStringLiteral("Sollstellungen (2 OP)"));
    EXPECT_TRUE(pr.Liste[0].gewaehlt);
    EXPECT_FALSE(pr.Liste[1].gewaehlt);
    EXPECT_EQ(pr.Liste[1].bnr, b);
    EXPECT_TRUE(pr.Liste[1].konto.startsWith(QStringLiteral("B.002.00")));
    EXPECT_EQ(pr.ListeOP, m("60"));
    EXPECT_EQ(pr.Verbleiben, Money());

    pr.Liste[1].gewaehlt = true;
    pr.ListeZahlung = m("110");
    // Ticks and amounts are plain fields, so the totals only follow after this call. The ticked
    // items are now 60 + 40 = 100, and 110 paid leaves -10, shown as an overpayment.
    pr.AuswahlGeaendert();
    EXPECT_EQ(pr.Verbleiben, m("-10"));
    EXPECT_EQ(pr.VerbleibenCaption(), QStringLiteral("Überzahlung:"));
    pr.AktiveSeite = PaymentReceipt::Mehrere;
    ASSERT_TRUE(ok(pr));
    EXPECT_EQ(pr.GewaehlteBnr, (QList<int>{a, b}));
    EXPECT_EQ(pr.ErgebnisBetrag, m("110"));
    EXPECT_EQ(pr.ErgebnisOP, m("100"));

    // The ticked items are positive, so a negative payment has the wrong sign for them.
    pr.ListeZahlung = m("-50");
    EXPECT_FALSE(ok(pr));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Buchung nicht möglich. Bitte Vorzeichen der Zahlung korrigieren."));
    // The payment is still -50 here, yet the message is about the missing selection. OK sees the
    // changed ticks without AuswahlGeaendert() being called.
    pr.Liste[0].gewaehlt = pr.Liste[1].gewaehlt = false;
    EXPECT_FALSE(ok(pr));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Bitte markieren Sie mindestens eine Sollstellung (Offenen Posten)."));
}

TEST_F(PaymentReceiptTest, OwnersOtherUnitsThroughTheBank)
{
    // The update has no house in its condition, so account 200100 gets the same owner in every
    // house. That link is what lets the item in house 2 turn up for an item in house 1.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = (SELECT MAX(EIGNR) FROM EIGADR) WHERE KNR = 200100"));
    const int eigen = ziel(1, 200100, "210");
    const int anderes = ziel(2, 200100, "190");
    PaymentReceipt pr = modell(eigen);
    pr.Vorbereiten();
    EXPECT_EQ(pr.Liste.size(), 1);
    pr.AlleWohnungen = true;
    // Setting the flag alone changes nothing in the list; it has to be loaded again.
    pr.ListeLaden();
    ASSERT_EQ(pr.Liste.size(), 2);
    EXPECT_EQ(pr.Liste[1].bnr, anderes);
    EXPECT_EQ(pr.Liste[1].onr, 2);

    // Only houses served by the item's bank.
    exec(QStringLiteral("DELETE FROM OBJBANKEN WHERE ONR = 2"));
    pr.ListeLaden();
    EXPECT_EQ(pr.Liste.size(), 1);
}

// Offsets a credit of 150 against three target postings, then uses the same model to change the
// bank.
TEST_F(PaymentReceiptTest, OffsetSelectionAndBankSwitch)
{
    ziel(1, 100100, "100");
    ziel(1, 100100, "80");
    ziel(1, 100100, "20");
    const int credit = ziel(1, 100100, "-150", "Gutschrift");
    PaymentReceipt pr = modell(credit);
    // Set before Vorbereiten(), which chooses the offset page, the title and the preselection by
    // it.
    pr.Aktion = 2;
    pr.Vorbereiten();
    EXPECT_EQ(pr.Titel(), QStringLiteral("Verrechnen"));
    EXPECT_EQ(pr.OkText(), QStringLiteral("&Verrechnen"));
    EXPECT_TRUE(pr.SeiteVerrechnen);
    ASSERT_EQ(pr.Liste.size(), 3);
    // Items are ticked in order until they cover the credit: 100 is not enough, 100 + 80 = 180 is,
    // so the 20 stays unticked. After the 150 are used, 30 remains open, which is also the result
    // of OK.
    EXPECT_EQ((QList<bool>{pr.Liste[0].gewaehlt, pr.Liste[1].gewaehlt, pr.Liste[2].gewaehlt}), (QList<bool>{true, true, false}));
    EXPECT_EQ(pr.ListeOP, m("180"));
    EXPECT_EQ(pr.Verbleiben, m("30"));
    ASSERT_TRUE(ok(pr));
    EXPECT_EQ(pr.ErgebnisBetrag, m("30"));

    for (PaymentReceipt::ListenZeile& z : pr.Liste)
        z.gewaehlt = false;
    EXPECT_FALSE(ok(pr));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Es können keine Überzahlungen verrechnet werden. Klicken Sie mindestens eine "
                                                       "Überzahlung und Sollstellung an."));
    pr.Liste.clear();
    // With nothing left in the list, the selection reports this and returns false.
    EXPECT_FALSE(pr.VerrechnungAuswaehlen(true));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Es gibt keine Sollstellungen (OP), die verrechnet werden können."));

    // A bank switch keeps the statement numbers of the bank left.
    dm2().MitKAuszugNr = true;
    exec(QStringLiteral("UPDATE BANKEN SET KAUSZUGNR = 12, KAUSZUGBLATT = 2 WHERE NR = 2"));
    int nr = 7, blatt = 3;
    // nr and blatt work both ways. They bring in 7 and 3, which are stored for bank 1, the bank
    // set by modell(), and come back as the 12 and 2 stored for bank 2. The model's bank account
    // changes along with them.
    pr.BankWechseln(2, nr, blatt);
    EXPECT_EQ(text(QStringLiteral("SELECT KAUSZUGNR || '/' || KAUSZUGBLATT FROM BANKEN WHERE NR = 1")), QStringLiteral("7/3"));
    EXPECT_EQ(nr, 12);
    EXPECT_EQ(blatt, 2);
    EXPECT_EQ(pr.BankKonto, 1210);
}

} // namespace
} // namespace kovaro::test
