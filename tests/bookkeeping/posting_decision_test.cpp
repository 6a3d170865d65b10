// The decisions of saving a new posting: the checks in their order, the billing-period question,
// the payment decision of both views, the payment of a chosen open item, the direct payment, the
// collecting bank of a new open item, the split and the reserves path.
#include "bookkeeping/posting_decision.h"
#include "support/scripted_presenter.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using Weg = NeueBuchungEntscheidung::Weg;

// The text goes through fromLatin1, so literals have to stay within Latin-1. Cents are written
// with a decimal comma, as in "39,99", and a leading minus gives a negative amount.
Money decisionMoney(const char* t)
{
    return Money::parse(QString::fromLatin1(t));
}

// Builds one side of a posting. Without the third argument the side carries -1, which stands for
// no bank.
BuchungsSeite decisionSeite(int knr, int klasse, int bank = -1)
{
    BuchungsSeite s;
    s.Knr = knr;
    s.Klasse = klasse;
    s.BankNr = bank;
    return s;
}

// Gives each account class one fixed number, so a test can name a side by its class alone. Classes
// without a case fall through to 1000 plus the class, for example 11 becomes 1011. Two sides of
// the same class therefore get the same number, and a test that needs two different accounts has
// to overwrite one of them.
int decisionKnr(int klasse)
{
    switch (klasse) {
    case 20: return 1200;
    case 60: return 100100;
    case 62: return 200100;
    case 64: return 64000;
    case 71: return 70001;
    case 24: return 1500;
    case 27: return 840;
    default: return 1000 + klasse;
    }
}

/// A posting of 100.00 dated inside the billing period, with the derived kind.
NeueBuchung buchung(int a, int c, bool einfach = false)
{
    NeueBuchung b;
    b.Konten.Einfach = einfach;
    // A side of class 20 is tied to bank 1, and any other class keeps -1. The direct payment test
    // relies on this to see that the bank number moves along with its side.
    b.Konten.Soll = decisionSeite(decisionKnr(a), a, a == 20 ? 1 : -1);
    b.Konten.Haben = decisionSeite(decisionKnr(c), c, c == 20 ? 1 : -1);
    b.Betrag = decisionMoney("100");
    b.Text = QStringLiteral("Miete");
    b.Datum = QDate(2024, 6, 1);
    b.BKVon = QDate(2024, 1, 1);
    b.BKBis = QDate(2024, 12, 31);
    b.HausBanken = {1, 2};
    // The two collecting banks differ on purpose and both are in HausBanken, so an expected
    // LastBank of 2 or 1 shows which of the two fields was used.
    b.LevBankNr = 2;
    b.LevBankNr2 = 1;
    return b;
}

// Adds open items to a posting. fokus is a row index into liste, with -1 for no row.
NeueBuchung mitOP(NeueBuchung b, QList<OPZeile> liste, int fokus, QList<int> auswahl = {})
{
    b.OPListe = std::move(liste);
    b.OPFokus = fokus;
    // An empty selection together with a focused row means that this row is selected. A focused
    // row with nothing selected can't be expressed through the arguments, so tests that need it
    // clear OPAuswahl after the call.
    b.OPAuswahl = auswahl.isEmpty() && fokus >= 0 ? QList<int>{fokus} : auswahl;
    return b;
}

// One unsplit item, number 17, over 100.00. That equals the amount set by buchung, so choosing it
// is an exact payment and no amount check gets in the way.
const QList<OPZeile> kEinOP = {{17, Money::fromCents(10000), false}};

// The decision together with the messages shown on the way to it, in the order they appeared.
struct Ergebnis
{
    NeueBuchungEntscheidung d;
    QStringList meldungen;
};

// Takes the posting by reference because the decision writes to it: the derived kind goes into
// Konten.Art, and a credit note exchanges the sides and negates the amount. Callers check these
// changes afterwards, and a posting that is used again carries them into the next call.
Ergebnis entscheide(NeueBuchung& b, QList<int> antworten = {})
{
    // The presenter isn't handed to the decision, yet it collects the decision's messages, so it
    // has to exist before the call. The answers are queued first, in the order in which the
    // questions will come.
    ScriptedPresenter p;
    for (int a : antworten)
        p.answer(a);
    TBuchungsRegeln regeln;
    Ergebnis e;
    e.d = EntscheideNeueBuchung(b, regeln);
    // The texts are copied out here because the presenter ends with this function.
    e.meldungen = p.texts();
    return e;
}

TEST(PostingDecision, PlainPostingAndNewOpenItem)
{
    NeueBuchung b = buchung(1, 20);
    Ergebnis e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Schreiben);
    EXPECT_EQ(e.d.Art, 1);
    EXPECT_TRUE(e.meldungen.isEmpty());

    // Debit class 60 against credit class 11 yields kind 7, a new open item, which is where a
    // collecting bank has to be determined.
    b = buchung(60, 11);
    e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Schreiben);
    EXPECT_EQ(e.d.Art, 7);
    // The derived kind has to arrive in the posting as well as in the returned decision.
    EXPECT_EQ(b.Konten.Art, 7);
    EXPECT_EQ(e.d.LastBank, 2); // the residents' direct-debit bank
    EXPECT_TRUE(e.meldungen.isEmpty()); // the manual-open-item note belongs to the entry, not to saving
}

// One posting starts with several faults at once, and each step removes the one just reported so
// that the next check in line shows itself. The order pinned this way is text, reserve account,
// amount, debit account, date. Moving a check changes which message comes first and breaks a step
// here.
TEST(PostingDecision, TheFirstFailingCheckWins)
{
    const QString text = QStringLiteral("Bitte geben Sie einen Buchungstext ein.");
    const QString betrag = QStringLiteral("Bitte geben Sie einen Buchungsbetrag ein.");
    const QString konto = QStringLiteral("Kontonummer nicht eingegeben. Bitte eingeben oder auswählen.");

    // No text, a reserve account, no amount, no debit account, a date outside the billing period.
    NeueBuchung b = buchung(1, 20);
    b.Text.clear();
    b.Konten.Haben.RlPos = 1;
    b.Betrag = Money();
    b.Konten.Soll.leeren();
    b.BuchWarnDatum = true;
    b.Datum = QDate(2025, 1, 1);
    Ergebnis e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Abgelehnt);
    EXPECT_EQ(e.d.Fokus, BuchungsFeld::Text);
    EXPECT_EQ(e.meldungen, QStringList{text});

    // A split needs no text.
    b.Konten.Split = true;
    // With the text waived, the reserve account on the credit side decides next. The amount is
    // still zero and the debit side still empty, so the switch to the reserves path has to come
    // before both of those checks, and without a message.
    e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Ruecklagen);
    EXPECT_TRUE(e.meldungen.isEmpty());

    // -1 marks an account that is no reserve, which lets the decision go on to the amount check.
    b.Konten.Haben.RlPos = -1;
    e = entscheide(b);
    EXPECT_EQ(e.d.Fokus, BuchungsFeld::Betrag);
    EXPECT_EQ(e.meldungen, QStringList{betrag});
    // With the amount field locked the user can't type an amount, so the same zero amount leads to
    // the request to add a split part instead.
    b.BetragGesperrt = true;
    e = entscheide(b);
    EXPECT_EQ(e.meldungen, QStringList{QStringLiteral("Bitte fügen Sie eine Splitbuchung hinzu.")});

    b.Betrag = decisionMoney("100");
    e = entscheide(b);
    EXPECT_EQ(e.d.Fokus, BuchungsFeld::KontoSollButton);
    EXPECT_EQ(e.meldungen, QStringList{konto});

    // The debit side is filled in, which leaves the date as the last fault. Split is switched off
    // as well, so the text is required again and has to be restored, or the first check would win
    // once more.
    b.Konten.Soll = decisionSeite(4001, 1);
    b.Konten.Split = false;
    b.Text = QStringLiteral("Miete");
    e = entscheide(b, {mrNo});
    EXPECT_EQ(e.d.Fokus, BuchungsFeld::Datum);
    // An assertion that stops the test, because the next line reads the first message by index.
    ASSERT_EQ(e.meldungen.size(), 1);
    EXPECT_TRUE(e.meldungen[0].startsWith(QStringLiteral("Das Buchungsdatum 01.01.2025 liegt außerhalb")));

    // Both sides reserve investments are no reserve path.
    b = buchung(22, 22);
    // Both sides come out of the helper as account 1022, so the credit side gets a number of its
    // own.
    b.Konten.Haben.Knr = 1801;
    b.Konten.Soll.RlPos = 1;
    b.Konten.Haben.RlPos = 2;
    e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Schreiben);
}

// Both halves use the same classes and the same zero amount, so the view is the only difference
// between acceptance and refusal.
TEST(PostingDecision, AmountZeroOnlyForAResidentInTheSimpleView)
{
    // Simple view, income from a resident: the amount comes from the payment kinds.
    NeueBuchung b = buchung(20, 60, true);
    b.Betrag = Money();
    Ergebnis e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Schreiben);
    EXPECT_EQ(e.d.Art, 2);
    EXPECT_TRUE(e.meldungen.isEmpty());

    // In the double view it is refused.
    b = buchung(20, 60);
    b.Betrag = Money();
    e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Abgelehnt);
    EXPECT_EQ(e.meldungen, QStringList{QStringLiteral("Bitte geben Sie einen Buchungsbetrag ein.")});
}

TEST(PostingDecision, BillingPeriodQuestion)
{
    // The question is compared as a whole, including the carriage returns, the run of spaces and
    // the final line end. Both the posting date and the two ends of the period are filled into it.
    const QString frage = QStringLiteral(
        "Das Buchungsdatum 01.01.2025 liegt außerhalb des aktuell eingestellten Abrechnungszeitraums 01.01.2024 - "
        "31.12.2024.\r\rTrotzdem buchen?\r\r\rHinweis: Der Abrechnungszeitraum kann in Haus-Daten geändert werden. Diese "
        "Warnmeldung kann unter\r              Register Verwaltung - Einstellungen -Buchhaltung ausgeschaltet werden.\r");
    NeueBuchung b = buchung(1, 20);
    b.Datum = QDate(2025, 1, 1); // one day after BKBIS
    EXPECT_TRUE(entscheide(b).meldungen.isEmpty()); // warning switched off

    b.BuchWarnDatum = true;
    Ergebnis e = entscheide(b, {mrYes});
    EXPECT_EQ(e.meldungen, QStringList{frage});
    EXPECT_EQ(e.d.weg, Weg::Schreiben);
    // Answering No refuses the posting, where Yes lets the same posting through.
    e = entscheide(b, {mrNo});
    EXPECT_EQ(e.d.weg, Weg::Abgelehnt);

    // The last day of the period still counts as inside, so no question appears. The day before
    // its first day, tried next, asks again.
    b.Datum = QDate(2024, 12, 31);
    EXPECT_TRUE(entscheide(b).meldungen.isEmpty());
    b.Datum = QDate(2023, 12, 31);
    EXPECT_EQ(entscheide(b, {mrYes}).meldungen.size(), 1);

    // The date is still outside the period and the warning still on. Banking and a change each
    // silence the question by themselves, which is why Banking is reset before Aenderung is set.
    b.Konten.Banking = true;
    EXPECT_TRUE(entscheide(b).meldungen.isEmpty());
    b.Konten.Banking = false;
    b.Konten.Aenderung = true;
    EXPECT_TRUE(entscheide(b).meldungen.isEmpty());
}

// Runs payments in the simple view through the combinations of account class, open items and
// choice. Suppliers and other debtors are refused unless an item is chosen, while a resident may
// also pay without one, giving kind 2 instead of 5.
TEST(PostingDecision, SimpleViewPaymentDecision)
{
    // The four supplier texts cover two distinctions: no item at all or none chosen, and inside or
    // outside banking.
    const QString lieferantOhne = QStringLiteral(
        "Diese Buchung ist nicht möglich. Sie möchten eine Zahlung für einen Lieferanten leisten, für den kein OP vorhanden "
        "ist. \rBuchen Sie entweder direkt auf ein Ausgabekonto oder erstellen Sie zuerst einen OP für diesen Lieferanten in "
        "den Zahlungsterminen\roder in der doppelten Buchführung (Taste F6, Schalter \"OP-Lieferant\").");
    const QString lieferantOhneBanking = QStringLiteral(
        "Diese Buchung ist nicht möglich. Sie möchten eine Zahlung für einen Lieferanten leisten, für den kein OP vorhanden "
        "ist. \rBuchen Sie entweder direkt auf ein Ausgabekonto oder verlassen Sie das Banking-Modul und erstellen Sie einen "
        "OP für diesen\rLieferanten in den Zahlungsterminen oder in der doppelten Buchführung.");
    const QString lieferantNicht = QStringLiteral(
        "Diese Buchung ist nicht möglich. Sie möchten eine Zahlung für einen Lieferanten leisten, für den kein OP vorhanden "
        "bzw. ausgewählt ist. \rBuchen Sie direkt auf ein Ausgabekonto oder erstellen Sie zuerst einen OP für diesen "
        "Lieferanten in den Zahlungsterminen\roder in der doppelten Buchführung (Taste F6, Schalter \"OP-Lieferant\").");
    const QString lieferantNichtBanking = QStringLiteral(
        "Diese Buchung ist nicht möglich. Sie möchten eine Zahlung für einen Lieferanten leisten, für den kein OP vorhanden "
        "bzw. ausgewählt ist. \rBuchen Sie entweder direkt auf ein Ausgabekonto oder verlassen Sie das Banking-Modul und "
        "erstellen Sie einen OP für diesen\rLieferanten in den Zahlungsterminen oder in der doppelten Buchführung.");
    const QString sonstigerOhne = QStringLiteral(
        "Kein OP vorhanden. Bitte erstellen Sie zuerst in der Ansicht \"Doppelte Buchführung\" einen OP für das sonstige "
        "Debitorenkonto.\r\rKonto (S) = Sonstiges Debitorenkonto\r\rKonto (H) = Einnahmekonto");
    const QString markieren = QStringLiteral("Bitte markieren Sie zuerst einen OP aus der Liste der vorhandenen OP.");
    const QString direkt =
        QStringLiteral("Es sind OP vorhanden. Sie haben keinen OP markiert.\r\rMöchten Sie eine neue Zahlung direkt buchen?");
    const QString ersteSpalte = QStringLiteral("Markieren Sie einen OP in der OP-Liste durch Anklicken der ersten Spalte.");
    // A row with amount zero. Case 10 focuses and selects it, yet gets the same question as a
    // resident with no choice, so such a row doesn't count as a chosen item.
    const QList<OPZeile> nullOP = {{18, Money(), false}};

    // a is the debit class and c the credit class. In case 8 a Yes turns the payment into a direct
    // one of kind 2. In case 9 a No leaves kind 5 and is followed by the hint on how to mark an
    // item, hence the second answer.
    const struct
    {
        const char* fall;
        int a, c;
        bool banking;
        QList<OPZeile> liste;
        int fokus;
        QList<int> antworten;
        bool ok;
        int art;
        QStringList meldungen;
    } faelle[] = {
        {"1 supplier, no items", 71, 20, false, {}, -1, {}, false, 1, {lieferantOhne}},
        {"2 supplier, no items, banking", 71, 20, true, {}, -1, {}, false, 1, {lieferantOhneBanking}},
        {"3 other debtor, no items", 20, 64, false, {}, -1, {}, false, 5, {sonstigerOhne}},
        {"4 resident, no items", 20, 60, false, {}, -1, {}, true, 2, {}},
        {"5 other debtor, none chosen", 20, 64, false, kEinOP, -1, {}, false, 5, {markieren}},
        {"6 supplier, none chosen", 71, 20, false, kEinOP, -1, {}, false, 1, {lieferantNicht}},
        {"7 supplier, none chosen, banking", 71, 20, true, kEinOP, -1, {}, false, 1, {lieferantNichtBanking}},
        {"8 resident, none chosen, direct", 20, 60, false, kEinOP, -1, {mrYes}, true, 2, {direkt}},
        {"9 resident, none chosen, no", 20, 60, false, kEinOP, -1, {mrNo, mrOk}, false, 5, {direkt, ersteSpalte}},
        {"10 resident, row with amount 0", 20, 60, false, nullOP, 0, {mrYes}, true, 2, {direkt}},
        {"11 resident, one chosen", 20, 60, false, kEinOP, 0, {}, true, 5, {}},
        {"12 supplier, one chosen", 71, 20, false, kEinOP, 0, {}, true, 5, {}},
    };
    for (const auto& f : faelle) {
        // Each case gets a fresh posting, since the decision writes its kind into the one it is
        // given.
        NeueBuchung b = mitOP(buchung(f.a, f.c, true), f.liste, f.fokus);
        b.Konten.Banking = f.banking;
        const Ergebnis e = entscheide(b, f.antworten);
        EXPECT_EQ(e.d.weg == Weg::Schreiben, f.ok) << f.fall;
        if (f.ok) {
            EXPECT_EQ(e.d.Art, f.art) << f.fall;
        }
        // Checked for refused cases too, unlike the kind in the decision. Case 1 keeps kind 1 and
        // case 3 keeps kind 5 when the refusal comes.
        EXPECT_EQ(b.Konten.Art, f.art) << f.fall;
        // The whole list is compared, so an additional question or a changed order fails the case
        // as well.
        EXPECT_EQ(e.meldungen, f.meldungen) << f.fall;
    }
}

// In the double view, existing items lead to up to two questions in a row. Yes to the first
// refuses the posting so that an item can be marked. After No, a debit side of class 24 or 27 is
// refused, and otherwise the second question decides between stopping and posting without an item.
TEST(PostingDecision, DoubleViewPaymentDecision)
{
    const QString auswaehlen = QStringLiteral(
        "Sie müssen einen OP auswählen, den Sie verbuchen wollen. Wählen Sie aus der Liste der OP´s einen OP aus!");
    const QString zuerst = QStringLiteral("Sie buchen eine Zahlung. Es sind OP vorhanden.\r\rMöchten Sie zuerst einen OP markieren?");
    const QString bestand = QStringLiteral(
        "Buchung Bewohner/Eigentümer auf sonstiges Bestandskonto kann nicht gebucht werden, da kein OP markiert bzw. vorhanden.");
    const QString neu = QStringLiteral("Möchten Sie wirklich keinen OP auswählen und einen neuen OP erzeugen?");
    // Differs from the text used when items exist only in its ending: here there is no item, so
    // nothing is said about marking one.
    const QString keinOP =
        QStringLiteral("Buchung Bewohner/Eigentümer auf sonstiges Bestandskonto kann nicht gebucht werden, da kein OP vorhanden.");

    // The art column is compared only for accepted cases. Cases 6 and 7 give the same answers and
    // differ in the credit class: 64 creates a new item of kind 7, while 60 becomes a direct
    // payment of kind 2. With an empty list the same two outcomes appear without a question.
    const struct
    {
        const char* fall;
        int a, c;
        QList<OPZeile> liste;
        int fokus;
        QList<int> antworten;
        bool ok;
        int art;
        QStringList meldungen;
    } faelle[] = {
        {"1 supplier, none chosen", 71, 20, kEinOP, -1, {}, false, 5, {auswaehlen}},
        {"2 first mark one", 20, 60, kEinOP, -1, {mrYes}, false, 5, {zuerst}},
        {"3 other balance account", 24, 62, kEinOP, -1, {mrNo, mrOk}, false, 5, {zuerst, bestand}},
        {"4 liability", 27, 60, kEinOP, -1, {mrNo, mrOk}, false, 5, {zuerst, bestand}},
        {"5 no new item", 20, 60, kEinOP, -1, {mrNo, mrNo}, false, 5, {zuerst, neu}},
        {"6 new item of a debtor", 20, 64, kEinOP, -1, {mrNo, mrYes}, true, 7, {zuerst, neu}},
        {"7 direct payment", 20, 60, kEinOP, -1, {mrNo, mrYes}, true, 2, {zuerst, neu}},
        {"8 one chosen", 20, 60, kEinOP, 0, {}, true, 5, {}},
        {"9 no items, supplier", 71, 20, {}, -1, {}, true, 7, {}},
        {"10 no items, other debtor", 20, 64, {}, -1, {}, true, 7, {}},
        {"11 no items, debit not a bank", 24, 60, {}, -1, {}, false, 5, {keinOP}},
        {"12 no items, from the bank", 20, 60, {}, -1, {}, true, 2, {}},
    };
    for (const auto& f : faelle) {
        NeueBuchung b = mitOP(buchung(f.a, f.c), f.liste, f.fokus);
        const Ergebnis e = entscheide(b, f.antworten);
        EXPECT_EQ(e.d.weg == Weg::Schreiben, f.ok) << f.fall;
        if (f.ok) {
            EXPECT_EQ(e.d.Art, f.art) << f.fall;
        }
        EXPECT_EQ(e.meldungen, f.meldungen) << f.fall;
    }
}

TEST(PostingDecision, PaymentOfTheChosenOpenItem)
{
    const QString split = QStringLiteral(
        "Buchung nicht möglich. Der Zahlungsbetrag ist ungleich dem OP-Betrag (OP Split).\rWenn Sie einen OP mit Unter- oder "
        "Überzahlung buchen möchten, wechseln Sie zu \"Sollstellung (OP) buchen.");
    // Against the usual payment of 100.00 the first item is too small and the second fits. The
    // third also fits, but is marked as split.
    const QList<OPZeile> liste = {{31, decisionMoney("50"), false}, {32, decisionMoney("100"), false}, {33, decisionMoney("100"), true}};

    // The first selected row is paid.
    NeueBuchung b = mitOP(buchung(20, 60), liste, 2, {2, 1});
    // The split mark is removed so that this step is about the selection alone.
    b.OPListe[2].Split = false;
    Ergebnis e = entscheide(b);
    EXPECT_EQ(e.d.Art, 5);
    // The selection was given as 2 and then 1, yet row 1 is paid. First means the lowest row in
    // the list, neither the order of selection nor the focused row.
    EXPECT_EQ(e.d.Zeile, 1);
    EXPECT_EQ(e.d.OPBnr, 32);

    // Overpaying the focused item is refused, before the selection is looked at.
    b = mitOP(buchung(20, 60), liste, 0, {});
    // The helper would have selected the focused row. With the selection emptied, 100.00 against
    // the focused 50.00 still yields the amount message and not the one about a missing selection,
    // which fixes the order of the two checks.
    b.OPAuswahl.clear();
    e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Abgelehnt);
    EXPECT_EQ(e.meldungen, QStringList{split});

    // A split item must be paid exactly.
    b = mitOP(buchung(20, 60), liste, 2);
    // 60.00 is less than the 100.00 of the item, which a plain item would accept as a part payment
    // but a split one doesn't.
    b.Betrag = decisionMoney("60");
    e = entscheide(b);
    EXPECT_EQ(e.meldungen, QStringList{split});
    b.Betrag = decisionMoney("100");
    e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Schreiben);
    EXPECT_EQ(e.d.OPBnr, 33);

    // A part payment of a plain item with no row selected.
    b = mitOP(buchung(20, 60), liste, 1, {});
    // 40.00 of a plain 100.00 passes the amount check, so the empty selection is what stops the
    // posting, and the focus goes to the item list.
    b.OPAuswahl.clear();
    b.Betrag = decisionMoney("40");
    e = entscheide(b);
    EXPECT_EQ(e.d.weg, Weg::Abgelehnt);
    EXPECT_EQ(e.d.Fokus, BuchungsFeld::OPListe);
    EXPECT_EQ(e.meldungen, QStringList{QStringLiteral("Buchung nicht möglich. Kein OP ausgewählt.")});
}

TEST(PostingDecision, DirectPayment)
{
    // Debtor paid out of the bank: the sides are exchanged and the amount negated.
    NeueBuchung b = mitOP(buchung(60, 20), kEinOP, -1);
    // The answers are No to marking an item first, Yes to going on without one, and OK for the
    // notice about the exchanged accounts.
    Ergebnis e = entscheide(b, {mrNo, mrYes, mrOk});
    EXPECT_EQ(e.d.weg, Weg::Schreiben);
    EXPECT_EQ(e.d.Art, 2);
    EXPECT_TRUE(e.d.Getauscht);
    // The exchange happens in the caller's posting, and the bank number moves with its side.
    EXPECT_EQ(b.Konten.Soll.Klasse, 20);
    EXPECT_EQ(b.Konten.Soll.BankNr, 1);
    EXPECT_EQ(b.Konten.Haben.Knr, 100100);
    // Exchange and negation belong together: 100.00 out of the bank is written as -100.00 into it.
    // Doing just one of them would reverse the payment.
    EXPECT_EQ(b.Betrag, decisionMoney("-100"));
    EXPECT_EQ(e.meldungen.last(), QStringLiteral("Sie buchen eine Gutschrift. Konten wurden getauscht. Bitte geben Sie den "
                                                 "Betrag mit Minusvorzeichen ein."));

    // A resident paid into another balance account would need a target posting on that account:
    // refused before anything is written.
    b = mitOP(buchung(60, 24), kEinOP, -1);
    e = entscheide(b, {mrNo, mrYes, mrOk});
    EXPECT_EQ(e.d.weg, Weg::Abgelehnt);
    EXPECT_EQ(e.d.Fokus, BuchungsFeld::KontoHaben);
    EXPECT_EQ(e.meldungen.last(), QStringLiteral("Buchung Bewohner/Eigentümer auf sonstiges Bestandskonto kann nicht gebucht "
                                                 "werden, da kein OP markiert bzw. vorhanden."));
    // The amount is still positive, so the refusal leaves no negated amount behind in the caller's
    // posting.
    EXPECT_EQ(b.Betrag, decisionMoney("100"));
}

// Tests the choice of the bank by itself, without a full decision around it.
TEST(PostingDecision, CollectingBankOfANewOpenItem)
{
    NeueBuchung b = buchung(60, 11);
    // The cases show the order of precedence. A chosen transfer bank wins even when it isn't in
    // the house's list, as 4 isn't in {1, 2}. A supplier on the credit side takes the first bank
    // of the list, 3, although the residents' bank 2 is there too. Otherwise the payer's side
    // selects lev1 or lev2. Bank 9 is unknown to the house and gives way to 1, and without banks
    // the result is -1.
    const struct
    {
        const char* fall;
        std::optional<int> ueberweisung;
        int habenKlasse;
        bool bewohner;
        int lev1, lev2;
        QList<int> banken;
        int erwartet;
    } faelle[] = {
        {"transfer bank chosen", 4, 71, true, 2, 1, {1, 2}, 4},
        {"supplier: first asset account", std::nullopt, 71, true, 2, 1, {3, 2}, 3},
        {"resident: residents' bank", std::nullopt, 11, true, 2, 1, {1, 2}, 2},
        {"owner: owners' bank", std::nullopt, 15, false, 2, 1, {1, 2}, 1},
        {"bank not in the house", std::nullopt, 11, true, 9, 1, {1, 2}, 1},
        {"house without banks", std::nullopt, 11, true, 2, 1, {}, -1},
    };
    for (const auto& f : faelle) {
        // One posting serves all cases, so each field that varies is set again in every round and
        // nothing carries over from the case before.
        b.UeberweisungBank = f.ueberweisung;
        b.Konten.Haben.Klasse = f.habenKlasse;
        b.BewohnerSeite = f.bewohner;
        b.LevBankNr = f.lev1;
        b.LevBankNr2 = f.lev2;
        b.HausBanken = f.banken;
        EXPECT_EQ(LastBankFuerNeuenOP(b), f.erwartet) << f.fall;
    }
}

TEST(PostingDecision, SplitSumAndParts)
{
    const QString summe = QStringLiteral("Splitbuchung nicht möglich. Die Summe der Splitbeträge muss gleich dem eingegebenen "
                                         "Betrag sein. Bitte Splitbuchungen hinzufügen oder bearbeiten.");
    // The parts have to add up to 100.00 exactly: 60 and 39,99 fall one cent short, 60 and 40,01
    // are one cent over, and both are refused. A single part over the full amount is enough. The
    // first entry spells out std::pair because the type of the list is deduced from it.
    for (const auto& [teile, ok] : {std::pair{QList<Money>{decisionMoney("60"), decisionMoney("40")}, true},
                                    {QList<Money>{decisionMoney("60"), decisionMoney("39,99")}, false},
                                    {QList<Money>{decisionMoney("60"), decisionMoney("40,01")}, false},
                                    {QList<Money>{decisionMoney("100")}, true}}) {
        NeueBuchung b = buchung(1, 71);
        b.Konten.Split = true;
        b.BetragGesperrt = true;
        b.SplitTeile = teile;
        const Ergebnis e = entscheide(b);
        EXPECT_EQ(e.d.weg == Weg::Schreiben, ok);
        EXPECT_EQ(e.meldungen, ok ? QStringList() : QStringList{summe});
        if (ok) {
            EXPECT_EQ(e.d.Art, 7);
        }
    }

    // The calls below go straight to the split functions, so they need a presenter of their own;
    // the one in entscheide ends with each call.
    ScriptedPresenter p;
    BuchungsEingabe e;
    e.Soll = decisionSeite(4001, 1);
    e.Haben = decisionSeite(70001, 71);
    // The last argument is the number of parts already present. With 7 the eighth may be added,
    // with 8 the ninth is refused.
    EXPECT_TRUE(SplitTeilHinzufuegen(e, true, false, QStringLiteral("Teil"), 7).Ok);
    const RegelAntwort neunter = SplitTeilHinzufuegen(e, true, false, QStringLiteral("Teil"), 8);
    EXPECT_FALSE(neunter.Ok);
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Es dürfen nicht mehr als 8 Splitbuchungen angegeben werden.")});
    p.clear();
    // In the double view the first flag has to be true and the second false. Each call breaks one
    // condition and is told apart by the field that gets the focus.
    EXPECT_EQ(SplitTeilHinzufuegen(e, false, false, QStringLiteral("Teil"), 0).Fokus, BuchungsFeld::KontoSollButton);
    EXPECT_EQ(SplitTeilHinzufuegen(e, true, true, QStringLiteral("Teil"), 0).Fokus, BuchungsFeld::KontoHabenButton);
    EXPECT_EQ(SplitTeilHinzufuegen(e, true, false, QString(), 0).Fokus, BuchungsFeld::Text);
    e.Einfach = true;
    // The simple view sends the focus to the same button, but with the plain request for an
    // account number, the last text in the list below.
    EXPECT_EQ(SplitTeilHinzufuegen(e, false, false, QStringLiteral("Teil"), 0).Fokus, BuchungsFeld::KontoSollButton);
    EXPECT_TRUE(SplitTeilHinzufuegen(e, true, true, QStringLiteral("Teil"), 0).Ok); // no credit field in the simple view
    EXPECT_EQ(p.texts(), (QStringList{QStringLiteral("Bitte entfernen die Option \"Split\" und geben ein Konto im Soll an."),
                                      QStringLiteral("Bitte geben Sie eine Kontonummer ein."),
                                      QStringLiteral("Bitte geben Sie einen Buchungstext ein."),
                                      QStringLiteral("Bitte geben Sie eine Kontonummer ein.")}));

    p.clear();
    // Splitting can't be switched on while the amount is zero, because the parts are measured
    // against it. The second call succeeds silently, so a single text remains.
    EXPECT_FALSE(SplitEinschalten(Money()));
    EXPECT_TRUE(SplitEinschalten(decisionMoney("10")));
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Bitte zuerst den Betrag eingeben, den Sie splitten möchten.")});

    // The first argument is the debit class and the second the credit class. Debit classes 1 and
    // 19 share the result 1, while 60 and 62 lead to different ones.
    EXPECT_EQ(SplitTeilAuswahlArt(1, 20), 1);
    EXPECT_EQ(SplitTeilAuswahlArt(19, 71), 1);
    EXPECT_EQ(SplitTeilAuswahlArt(60, 11), 10);
    EXPECT_EQ(SplitTeilAuswahlArt(62, 15), 4);
}

// Each block has its own presenter, so messages and answers from one variant can't reach the next.
TEST(PostingDecision, ReservesPath)
{
    {
        ScriptedPresenter p;
        p.answer(mrYes);
        EXPECT_TRUE(RuecklagenAssistentWaehlen(false));
        EXPECT_EQ(p.messages().size(), 1);
    }
    {
        ScriptedPresenter p;
        // No answer is scripted, which counts as not accepting the assistant. With the argument
        // false a second message follows the refusal.
        EXPECT_FALSE(RuecklagenAssistentWaehlen(false));
        // Stops the test if the second message is absent, since the next line reads it by index.
        ASSERT_EQ(p.messages().size(), 2);
        EXPECT_TRUE(p.messages()[1].text.startsWith(QStringLiteral("Sie haben ein Rücklage-Konto ausgewählt. Um mögliche")));
    }
    {
        ScriptedPresenter p;
        // With the argument true the question has another wording, and declining it brings no
        // further message.
        EXPECT_FALSE(RuecklagenAssistentWaehlen(true));
        EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Sie haben ein Rücklagenkonto ausgewählt. Es wird in den Assistenten "
                                                        "zum Buchen/Umbuchen von Rücklagen gewechselt. Fortfahren?")});
        // The texts were compared before this answer is queued, so the second call's question
        // doesn't disturb that check.
        p.answer(mrYes);
        EXPECT_TRUE(RuecklagenAssistentWaehlen(true));
    }
}

} // namespace
} // namespace kovaro::test
