// The rules the posting dialog applies to a pair of accounts: refused pairs, swaps, the posting
// kind, the simple view's account check and sides, the split checks and the picker codes.
#include "bookkeeping/posting_rules.h"
#include "support/scripted_presenter.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Builds one side of an entry whose texts all follow from its number and class, so a side that
// moves can be recognised by any of its fields. Number 1001 with class 1 gives the text "1001",
// the name "Konto 1001" and the balance "1,00 €". A bank number of -1 means that the side is no
// bank.
BuchungsSeite rulesSeite(int knr, int klasse, int bank = -1)
{
    BuchungsSeite s;
    s.Knr = knr;
    s.Klasse = klasse;
    s.BankNr = bank;
    s.Text = QString::number(knr);
    s.Name = QStringLiteral("Konto %1").arg(knr);
    s.Saldo = QStringLiteral("%1,00 €").arg(klasse);
    return s;
}

/// A representative account number of a class (distinct per class, so no pair is "the same account").
int rulesKnr(int klasse)
{
    switch (klasse) {
    case 60: return 100100;
    case 62: return 200100;
    case 64: return 64000;
    case 71: return 70001;
    // Class 30 gets 99990 here and not 98000, because the check at saving refuses 98000 by its
    // number. Tests that need 98000 put it in themselves.
    case 30: return 99990;
    // The low classes get a number from their own value, so class 19 becomes 1019 and class 27
    // becomes 1027.
    default: return 1000 + klasse;
    }
}

// Builds an entry for the double view from two classes. The view, split, change and banking flags
// keep their defaults, so a test that needs one sets it afterwards, and calling this again drops
// whatever was set before.
BuchungsEingabe doppelt(int a, int c, int hausArt = 0)
{
    BuchungsEingabe e;
    e.HausArt = hausArt;
    // A bank number goes with class 20 alone; other classes carry -1.
    e.Soll = rulesSeite(rulesKnr(a), a, a == 20 ? 1 : -1);
    // With the same class on both sides the credit number is raised by one, so 71/71 becomes 70001
    // against 70002. Otherwise the check for equal accounts could answer in place of the class
    // rule under test.
    e.Haben = rulesSeite(rulesKnr(c) + (a == c ? 1 : 0), c, c == 20 ? 1 : -1);
    return e;
}

// The classes that the loops below combine with each other. The expected number of refused pairs
// is counted over this list, so adding or removing a class changes that number too.
const int kKlassen[] = {1, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 22, 24, 27, 30, 60, 62, 64, 71};

// Both ends belong to the range.
bool in(int k, int von, int bis)
{
    return k >= von && k <= bis;
}

/// The refused pairs, written out once more from the table of refused (debit, credit) classes.
bool verboten(int a, int c)
{
    // Debtors are 60 to 64 here; 71 is listed separately because its pairs differ. The kind table
    // further down uses a wider meaning that includes 71.
    const auto deb = [](int k) { return in(k, 60, 64); };
    // Direction matters in this table. 19/71 is refused but 71/19 is not, and 71/1 is missing
    // because entry turns it round into 1/71 instead of refusing it. The same goes for 10 to 19
    // against a debtor, which is swapped.
    return (in(a, 10, 19) && c == 1) || (a == 71 && c == 71) || (a == 71 && deb(c)) || (in(a, 10, 19) && c == 71) ||
           (deb(a) && deb(c)) || (a == 30 && deb(c)) || (deb(a) && c == 30) || (deb(a) && (c == 1 || c == 27 || c == 71));
}

TEST(PostingRules, EveryRefusedPairAtEntryClearsTheSideJustSet)
{
    const QString msg = QStringLiteral("Diese Buchung ist nicht zulässig. Bitte Konto (S) oder Konto (H) ändern.");
    int refused = 0;
    for (int a : kKlassen)
        for (int c : kKlassen) {
            if (!verboten(a, c))
                continue;
            ++refused;
            // Each refused pair is tried with either side as the one just set, since the answer
            // has to clear and focus that side and leave the other account standing.
            for (int side : {SeiteSoll, SeiteHaben}) {
                ScriptedPresenter p;
                // A new rules object for each case keeps them independent, because the object
                // remembers whether the manual-open-item note was already shown.
                TBuchungsRegeln regeln;
                BuchungsEingabe e = doppelt(a, c);
                // The second argument is false while accounts are being entered and true at
                // saving; the third names the side just set.
                const RegelAntwort r = regeln.CheckKonten(e, false, side);
                EXPECT_FALSE(r.Ok) << a << "/" << c;
                EXPECT_EQ(r.Leeren, side) << a << "/" << c;
                EXPECT_EQ(r.Fokus, side == SeiteSoll ? BuchungsFeld::KontoSoll : BuchungsFeld::KontoHaben);
                EXPECT_EQ(p.texts(), QStringList{msg}) << a << "/" << c;
            }
            // At saving the same pair is refused, and the entry stays as it is.
            ScriptedPresenter p;
            TBuchungsRegeln regeln;
            BuchungsEingabe e = doppelt(a, c);
            const RegelAntwort r = regeln.CheckKonten(e, true, SeiteSoll);
            EXPECT_FALSE(r.Ok);
            // No side is cleared at saving, although the call names the debit side.
            EXPECT_EQ(r.Leeren, KeineSeite);
        }
    // The sum is 9 for 10 to 19 against 1, 9 for the same classes against 71, 1 for 71/71, 3 for
    // 71 against debtors, 9 among debtors, 3 each for 30 before and after a debtor, and 9 for
    // debtors against 1, 27 and 71.
    EXPECT_EQ(refused, 46); // the rows of the table over the classes used

    // Every other pair passes the class check (answering the manual-open-item note with yes).
    for (int a : kKlassen)
        for (int c : kKlassen) {
            if (verboten(a, c) || a == c)
                continue;
            ScriptedPresenter p;
            // Answers are queued in the order in which the questions appear. For 11/60 the swap
            // message comes first and the note second, so the OK has to stand before the yes. The
            // swap of 71/1 needs no such pair, as no note follows it.
            if (in(a, 10, 19) && in(c, 60, 64))
                p.answer(mrOk); // the swap's message comes before the note
            // The yes is queued for every remaining pair, whether or not it raises the note.
            p.answer(mrYes);
            TBuchungsRegeln regeln;
            BuchungsEingabe e = doppelt(a, c);
            EXPECT_TRUE(regeln.CheckKonten(e, false, SeiteSoll).Ok) << a << "/" << c;
        }
}

// Entering a pair the wrong way round is corrected in the caller's entry itself. The test checks
// that whole sides move, texts and balance included, and that the kind belongs to the resulting
// pair.
TEST(PostingRules, TheTwoSwapsAtEntry)
{
    {
        ScriptedPresenter p;
        TBuchungsRegeln regeln;
        BuchungsEingabe e = doppelt(71, 1);
        // Both sides are copied before the call, because CheckKonten changes the entry in place
        // and the originals would be gone afterwards.
        const BuchungsSeite kreditor = e.Soll;
        const BuchungsSeite kosten = e.Haben;
        ASSERT_TRUE(regeln.CheckKonten(e, false, SeiteHaben).Ok);
        EXPECT_EQ(e.Soll.Knr, kosten.Knr);
        EXPECT_EQ(e.Soll.Klasse, 1);
        EXPECT_EQ(e.Soll.Name, kosten.Name);
        EXPECT_EQ(e.Soll.Saldo, kosten.Saldo);
        EXPECT_EQ(e.Haben.Knr, kreditor.Knr);
        EXPECT_EQ(e.Haben.Klasse, 71);
        EXPECT_EQ(e.Haben.Text, kreditor.Text);
        // The swapped pair 1/71 yields kind 7.
        EXPECT_EQ(e.Art, 7);
        ASSERT_EQ(p.messages().size(), 1);
        EXPECT_TRUE(p.saw(QStringLiteral("Sie buchen einen Rechnungseingang (OP) oder Gutschrift. Der Buchungssatz lautet: "
                                         "\r\rSachkonto Kosten -> Kreditor\r\r")));
        EXPECT_TRUE(p.saw(QStringLiteral("Konto (S) und Konto (H) werden getauscht.")));
    }
    {
        // The reversed target posting becomes debtor -> income; then the manual-open-item note follows.
        ScriptedPresenter p;
        p.answer(mrOk);
        p.answer(mrYes);
        TBuchungsRegeln regeln;
        // Debit starts as class 11 with number 1011 and credit as class 60 with number 100100, so
        // finding 100100 on the debit side afterwards proves the exchange.
        BuchungsEingabe e = doppelt(11, 60);
        ASSERT_TRUE(regeln.CheckKonten(e, false, SeiteHaben).Ok);
        EXPECT_EQ(e.Soll.Klasse, 60);
        EXPECT_EQ(e.Soll.Knr, 100100);
        EXPECT_EQ(e.Haben.Klasse, 11);
        EXPECT_EQ(e.Art, 7);
        // Both messages come out of a single call. The second depends on the first, since only the
        // swapped pair 60/11 is a new open item for a debtor.
        ASSERT_EQ(p.messages().size(), 2);
        EXPECT_TRUE(p.messages()[0].text.startsWith(
            QStringLiteral("Sie buchen einen offenen Posten (Sollstellung). Der Buchungssatz lautet: \r\rDebitor -> Sachkonto Ertrag")));
        EXPECT_TRUE(p.messages()[1].text.startsWith(QStringLiteral("Wichtiger Hinweis:")));
    }
    {
        // At saving nothing is swapped.
        ScriptedPresenter p;
        TBuchungsRegeln regeln;
        BuchungsEingabe e = doppelt(71, 1);
        ASSERT_TRUE(regeln.CheckKonten(e, true, SeiteSoll).Ok);
        EXPECT_EQ(e.Soll.Klasse, 71);
        // The kind is still derived at saving, and 71/1 gives 7 in either order, so leaving the
        // sides alone does not alter it.
        EXPECT_EQ(e.Art, 7);
        EXPECT_TRUE(p.messages().isEmpty());
    }
}

TEST(PostingRules, TheKindTable)
{
    // Rows of the kind table; every class pair not covered gives 1.
    const auto erwartet = [](int a, int c) {
        // Suppliers count as debtors for the kind, unlike in the table of refused pairs, where 71
        // has rules of its own.
        const bool deb = in(a, 60, 64) || a == 71;
        if (deb && in(c, 1, 19))
            return 7;
        if (deb && in(c, 20, 27))
            return 5;
        // Class 1 has to be kept apart from 2 to 19: against a debtor it gives 5 where they give
        // 7. Against 71 it gives 7 like them. Merging the two ranges would turn 1/60 from 5 into
        // 7.
        if (a == 1 && in(c, 60, 64))
            return 5;
        if (in(a, 2, 19) && (in(c, 60, 64) || c == 71))
            return 7;
        if (a == 1 && c == 71)
            return 7;
        // Classes 20 to 27 give 5 against a personal account on either side, so 20/60 and 60/20
        // have the same kind.
        if (in(a, 20, 27) && (in(c, 60, 64) || c == 71))
            return 5;
        return 1;
    };
    // The loop also covers pairs that CheckKonten refuses. The derivation does not judge whether a
    // pair is allowed; 60/62, for example, simply falls through to 1.
    for (int a : kKlassen)
        for (int c : kKlassen)
            EXPECT_EQ(TBuchungsRegeln::DeriveBuchungsart(a, c), erwartet(a, c)) << a << "/" << c;

    const struct
    {
        // These rows are fixed numbers and so do not depend on the lambda above. They include
        // class 255, used below for an empty side, which gives 1 in either position.
        int a, c, art;
    } zeilen[] = {{20, 60, 5}, {24, 62, 5}, {60, 11, 7}, {71, 20, 5}, {1, 71, 7}, {1, 60, 5}, {19, 71, 7}, {1, 19, 1},
                  {20, 19, 1}, {60, 255, 1}, {255, 60, 1}};
    for (const auto& z : zeilen)
        EXPECT_EQ(TBuchungsRegeln::DeriveBuchungsart(z.a, z.c), z.art) << z.a << "/" << z.c;
}

TEST(PostingRules, MixedHouseRefusesTheOtherSidesPrepayments)
{
    const struct
    {
        // Each of the two messages is tried with the debtor once on the debit and once on the
        // credit side, as the rule looks at the pair and not at its direction.
        int a, c;
        const char* meldung;
    } faelle[] = {
        {60, 15, "Sie buchen einen Bewohner-Debitor und Eigentümer-Vorauszahlungen. Diese Buchung ist nicht zulässig."},
        {18, 60, "Sie buchen einen Bewohner-Debitor und Eigentümer-Vorauszahlungen. Diese Buchung ist nicht zulässig."},
        {62, 11, "Sie buchen einen Eigentümer-Debitor und Bewohner-Vorauszahlungen. Diese Buchung ist nicht zulässig."},
        {13, 62, "Sie buchen einen Eigentümer-Debitor und Bewohner-Vorauszahlungen. Diese Buchung ist nicht zulässig."},
    };
    for (const auto& f : faelle) {
        ScriptedPresenter p;
        TBuchungsRegeln regeln;
        // The last argument makes the house a mixed one; the check depends on it, as the same pair
        // at the end of the test shows.
        BuchungsEingabe e = doppelt(f.a, f.c, 2);
        const RegelAntwort r = regeln.CheckKonten(e, false, SeiteHaben);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Leeren, SeiteHaben);
        // Exactly one message is expected. 18/60 and 13/62 would otherwise qualify for the swap,
        // so the refusal has to come before the swap and its message.
        EXPECT_EQ(p.texts(), QStringList{QString::fromUtf8(f.meldung)});
    }
    // In a rental house the pair passes this check (debit 60 with credit 15 is a new open item).
    ScriptedPresenter p;
    p.answer(mrYes);
    TBuchungsRegeln regeln;
    BuchungsEingabe e = doppelt(60, 15, 0);
    EXPECT_TRUE(regeln.CheckKonten(e, false, SeiteHaben).Ok);
    EXPECT_EQ(e.Art, 7);
}

TEST(PostingRules, ManualOpenItemNoteIsAskedOnceUntilTheNextSave)
{
    const QString frage = QStringLiteral("Wichtiger Hinweis:\r\rSie buchen eine Sollstellung (OP) für Bewohner/Eigentümer manuell.");
    ScriptedPresenter p;
    // One rules object serves the whole test, because the memory of having asked lives in it and
    // not in the entry.
    TBuchungsRegeln regeln;
    BuchungsEingabe e = doppelt(60, 11, 1);
    // "Nein" refuses, without clearing a side.
    p.answer(mrNo);
    RegelAntwort r = regeln.CheckKonten(e, false, SeiteHaben);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Leeren, KeineSeite);
    // The focus returns to the side just set although its account is kept, so the user can change
    // it or confirm it again.
    EXPECT_EQ(r.Fokus, BuchungsFeld::KontoHaben);
    ASSERT_EQ(p.messages().size(), 1);
    EXPECT_TRUE(p.messages()[0].text.startsWith(frage));
    EXPECT_EQ(p.messages()[0].buttons, int(mbYesNo));
    // Not again before the next save.
    r = regeln.CheckKonten(e, false, SeiteHaben);
    // No answer is queued for this call. Having asked is what counts, not the reply: after a
    // "Nein" the same entry is accepted without a further question.
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(e.Art, 7);
    EXPECT_EQ(p.messages().size(), 1);
    // After the save it is asked again; "Ja" accepts.
    regeln.OPHinweisZuruecksetzen();
    // Without the reset the second question would not appear and the message count below would
    // stay at 1.
    p.answer(mrYes);
    EXPECT_TRUE(regeln.CheckKonten(e, false, SeiteHaben).Ok);
    EXPECT_EQ(p.messages().size(), 2);
    // Never in change mode or at saving.
    regeln.OPHinweisZuruecksetzen();
    // The note has just been made due again, so its absence here comes from change mode and not
    // from the memory of an earlier question.
    e.Aenderung = true;
    EXPECT_TRUE(regeln.CheckKonten(e, false, SeiteHaben).Ok);
    // Change mode is switched off again so that the next call shows the effect of saving alone.
    e.Aenderung = false;
    EXPECT_TRUE(regeln.CheckKonten(e, true, SeiteHaben).Ok);
    EXPECT_EQ(p.messages().size(), 2);
}

TEST(PostingRules, MissingSameAndOpeningBalanceAccounts)
{
    {
        ScriptedPresenter p;
        TBuchungsRegeln regeln;
        BuchungsEingabe e = doppelt(1, 20);
        e.Soll.leeren();
        const RegelAntwort r = regeln.CheckKonten(e, true, SeiteSoll);
        EXPECT_FALSE(r.Ok);
        // The focus goes to the button of the missing account, not to its number field.
        EXPECT_EQ(r.Fokus, BuchungsFeld::KontoSollButton);
        EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Kontonummer nicht eingegeben. Bitte eingeben oder auswählen.")});
    }
    {
        ScriptedPresenter p;
        TBuchungsRegeln regeln;
        BuchungsEingabe e = doppelt(1, 20);
        e.Haben.leeren();
        const RegelAntwort r = regeln.CheckKonten(e, true, SeiteSoll);
        EXPECT_FALSE(r.Ok);
        // The call names the debit side, yet the focus goes to the credit button: at saving, the
        // missing side decides and not the argument.
        EXPECT_EQ(r.Fokus, BuchungsFeld::KontoHabenButton);
        EXPECT_EQ(p.texts(),
                  QStringList{QStringLiteral("Kontonummer für Haben-Konto nicht eingegeben. Bitte eingeben oder auswählen.")});
        // At entry a missing side is no error.
        p.clear();
        EXPECT_TRUE(regeln.CheckKonten(e, false, SeiteSoll).Ok);
        EXPECT_TRUE(p.messages().isEmpty());
    }
    {
        ScriptedPresenter p;
        TBuchungsRegeln regeln;
        BuchungsEingabe e = doppelt(1, 1);
        // The helper would give 1001 and 1002 for this pair, so the debit side is copied to obtain
        // the same account twice.
        e.Haben = e.Soll;
        const RegelAntwort r = regeln.CheckKonten(e, false, SeiteHaben);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Leeren, SeiteHaben);
        EXPECT_EQ(p.texts(), QStringList{QStringLiteral(
                                 "Konto-Soll und Konto-Haben sind gleich. Bitte unterschiedliche Kontonummern auswählen.")});
    }
    {
        // 98000 passes at entry and is refused at saving, on either side and in either view.
        for (bool einfach : {false, true}) {
            ScriptedPresenter p;
            TBuchungsRegeln regeln;
            BuchungsEingabe e = doppelt(20, 30);
            e.Einfach = einfach;
            // Only the number is replaced and the class stays 30, so what is refused later hangs
            // on the account number.
            e.Haben.Knr = 98000;
            EXPECT_TRUE(regeln.CheckKonten(e, false, SeiteHaben).Ok);
            EXPECT_TRUE(p.messages().isEmpty());
            const RegelAntwort r = regeln.CheckKonten(e, true, SeiteHaben);
            EXPECT_FALSE(r.Ok);
            // The focus goes to the debit button even though 98000 stands on the credit side and
            // the call names that side.
            EXPECT_EQ(r.Fokus, BuchungsFeld::KontoSollButton);
            ASSERT_EQ(p.messages().size(), 1);
            EXPECT_TRUE(p.messages()[0].text.startsWith(QStringLiteral("Kontonummer 98000 ist zum Buchen des EB-Wert")));
        }
    }
}

TEST(PostingRules, SimpleViewKindAndAccountCheck)
{
    const struct
    {
        // The simple view arrives at the same kinds as the double view's table: a debtor or
        // supplier against the bank gives 5, and a cost, income or reserve account against it
        // gives 1.
        int sollKlasse, habenKlasse, art;
    } arten[] = {{71, 20, 5}, {20, 60, 5}, {20, 64, 5}, {1, 20, 1}, {20, 19, 1}, {24, 20, 1}};
    for (const auto& a : arten) {
        ScriptedPresenter p;
        TBuchungsRegeln regeln;
        BuchungsEingabe e = doppelt(a.sollKlasse, a.habenKlasse);
        e.Einfach = true;
        EXPECT_TRUE(regeln.CheckKonten(e, false, SeiteSoll).Ok);
        EXPECT_EQ(e.Art, a.art) << a.sollKlasse << "/" << a.habenKlasse;
    }

    const QString ausgabe = QStringLiteral("Bitte wählen Sie ein Ausgabekonto aus.");
    const QString einnahme = QStringLiteral("Bitte wählen Sie ein Einnahmekonto aus.");
    const QString einnahmeBew = QStringLiteral("Bitte wählen Sie ein Einnahmekonto oder Bewohner/Eigentümer aus.");
    const QString lieferant = QStringLiteral("Bitte wählen Sie ein Ausgabekonto oder Lieferant (Kreditor) aus.");
    const struct
    {
        const char* fall;
        bool einfach, split, ausgabe, banking;
        // Every class of the list that is missing here must be refused with the row's message, so
        // the set is checked in both directions. Class 24 shows the influence of the split: it is
        // accepted in the three rows without one and refused in both split rows.
        QList<int> akzeptiert;
        bool durchlauf; // account 99990 accepted
        QString meldung;
    } tabelle[] = {
        {"simple split expense", true, true, true, false, {1, 71}, false, ausgabe},
        {"simple split income", true, true, false, false, {19, 60, 62, 64}, false, einnahme},
        {"simple income", true, false, false, false, {19, 24, 60, 62, 64}, true, einnahmeBew},
        {"simple expense banking", true, false, true, true, {1, 24}, true, ausgabe},
        {"simple expense", true, false, true, false, {1, 24, 71}, true, lieferant},
    };
    for (const auto& t : tabelle) {
        BuchungsEingabe e;
        e.Einfach = t.einfach;
        e.Split = t.split;
        e.Ausgabe = t.ausgabe;
        e.Banking = t.banking;
        for (int k : kKlassen) {
            ScriptedPresenter p;
            // Class 30 is tried with 98000 in this loop and must be refused in every row. The
            // other account of that class, 99990, depends on the row and is checked separately
            // after the loop.
            const int knr = k == 30 ? 98000 : rulesKnr(k);
            const bool ok = TBuchungsRegeln::CheckEinfachKonto(e, k, knr);
            EXPECT_EQ(ok, t.akzeptiert.contains(k)) << t.fall << " " << k;
            EXPECT_EQ(p.texts(), ok ? QStringList() : QStringList{t.meldung}) << t.fall << " " << k;
        }
        ScriptedPresenter p;
        EXPECT_EQ(TBuchungsRegeln::CheckEinfachKonto(e, 30, 99990), t.durchlauf) << t.fall;
    }
    // Double view: a split invoice needs a cost account on the debit side.
    ScriptedPresenter p;
    // CheckKonten would refuse 19/71 because of its classes. Calling the account check directly
    // reaches the split rule on its own.
    BuchungsEingabe e = doppelt(19, 71);
    e.Split = true;
    EXPECT_FALSE(TBuchungsRegeln::CheckEinfachKonto(e, 19, 1019));
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Sie buchen einen OP als Split. Bitte wählen Sie ein Kostenkonto aus.")});
    e = doppelt(1, 71);
    e.Split = true;
    EXPECT_TRUE(TBuchungsRegeln::CheckEinfachKonto(e, 1, 1001));
    e = doppelt(19, 20);
    // The helper has just built a new entry, so the split flag is off again and class 19 passes.
    EXPECT_TRUE(TBuchungsRegeln::CheckEinfachKonto(e, 19, 1019));
}

TEST(PostingRules, SplitOfATargetPostingNeedsAResidentsPrepayment)
{
    for (int c : kKlassen) {
        ScriptedPresenter p;
        BuchungsEingabe e = doppelt(60, c);
        e.Split = true;
        const bool ok = TBuchungsRegeln::CheckSplitOP(e);
        // Of the prepayment classes only 10 to 12 will do; 13 and 15 to 19 are refused like
        // everything else. Pairs such as 60/60 also get this message, since the function does not
        // consult the table of refused pairs.
        EXPECT_EQ(ok, in(c, 10, 12)) << c;
        EXPECT_EQ(p.texts(), ok ? QStringList()
                                : QStringList{QStringLiteral("Sie buchen eine Sollstellung (OP) als Split. Bitte wählen Sie "
                                                             "eine Bewohner-VZ aus.")});
    }
    ScriptedPresenter p;
    BuchungsEingabe e = doppelt(60, 19);
    EXPECT_TRUE(TBuchungsRegeln::CheckSplitOP(e)); // no split
    e = doppelt(1, 19);
    e.Split = true;
    EXPECT_TRUE(TBuchungsRegeln::CheckSplitOP(e)); // no debtor
}

TEST(PostingRules, SimpleViewPutsAccountAndBankOnTheirSides)
{
    const struct
    {
        // Classes 1 and 71 go to the debit side whatever the expense flag says, while 24 and 99990
        // follow it. For an expense, 98000 lands on the credit side, opposite to 99990 of the same
        // class, so the number has to be looked at as well.
        int klasse, knr;
        bool ausgabe;
        bool kontoImSoll;
    } faelle[] = {{1, 4000, true, true},     {71, 70001, true, true},  {71, 70001, false, true}, {24, 1500, true, true},
                  {24, 1500, false, false},  {30, 99990, true, true},  {30, 99990, false, false}, {30, 98000, true, false},
                  {19, 8000, false, false},  {60, 100100, false, false}, {1, 4000, false, true}};
    for (const auto& f : faelle) {
        BuchungsEingabe e;
        e.Einfach = true;
        e.Ausgabe = f.ausgabe;
        // The account arrives with bank number 9 so that the test can see it being reset to -1.
        // Otherwise both sides of the entry would name a bank.
        BuchungsSeite konto = rulesSeite(f.knr, f.klasse, 9);
        // The last two arguments are the number of the bank and its account number. Class 20 is
        // not passed in; the function has to set it itself.
        TBuchungsRegeln::MapEinfachKonto(e, konto, 3, 1200);
        const BuchungsSeite& k = f.kontoImSoll ? e.Soll : e.Haben;
        const BuchungsSeite& b = f.kontoImSoll ? e.Haben : e.Soll;
        EXPECT_EQ(k.Knr, f.knr) << f.klasse << " " << f.ausgabe;
        EXPECT_EQ(k.Klasse, f.klasse);
        EXPECT_EQ(k.BankNr, -1);
        EXPECT_EQ(k.Name, konto.Name);
        EXPECT_EQ(b.Knr, 1200);
        EXPECT_EQ(b.Klasse, 20);
        EXPECT_EQ(b.BankNr, 3);
    }

    // The account's class chooses "A&usgabe" or "E&innahme".
    const struct
    {
        int klasse, seite;
        // An empty value means that the account does not decide and the choice stays open. Classes
        // 24 and 30 do this on the debit side, while 24 on the credit side settles for income.
        std::optional<bool> ausgabe;
    } wahl[] = {{1, SeiteSoll, true},     {71, SeiteSoll, true},    {19, SeiteSoll, false}, {60, SeiteSoll, false},
                {64, SeiteSoll, false},   {24, SeiteSoll, {}},      {30, SeiteSoll, {}},    {1, SeiteHaben, true},
                {71, SeiteHaben, true},   {24, SeiteHaben, false},  {19, SeiteHaben, false}};
    for (const auto& w : wahl)
        EXPECT_EQ(TBuchungsRegeln::AusgabeFuerKonto(w.klasse, w.seite), w.ausgabe) << w.klasse << " " << w.seite;
}

TEST(PostingRules, VatPanelAndSplitOffer)
{
    const struct
    {
        const char* fall;
        bool einfach;
        // A credit class of 255 marks a row with an empty credit side.
        int a, c;
        bool aenderung;
        bool mwst;
        // The label can be empty while the panel is visible, as for a debtor against a prepayment,
        // so visibility and label are checked separately.
        const char* label;
        bool split;
    } faelle[] = {
        {"cost to supplier", false, 1, 71, false, true, "Vorsteuer", true},
        {"cost to supplier, change", false, 1, 71, true, true, "Vorsteuer", false},
        {"debtor to prepayment", false, 60, 11, false, true, "", true},
        {"income to bank", false, 19, 20, false, true, "Umsatzsteuer", false},
        {"debtor and bank", false, 60, 20, false, false, "", false},
        {"bank and debtor", false, 20, 62, false, false, "", false},
        {"supplier and bank", false, 71, 20, false, false, "", false},
        {"reserve investment and supplier", false, 22, 71, false, false, "", false},
        {"bank alone", false, 20, 255, false, true, "", false},
        {"simple cost", true, 1, 20, false, true, "Vorsteuer", true},
        {"simple income", true, 20, 19, false, true, "Umsatzsteuer", false},
        {"simple resident", true, 20, 60, false, false, "", false},
        {"simple supplier", true, 71, 20, false, false, "", false},
        {"simple cost, change", true, 1, 20, true, true, "Vorsteuer", false},
    };
    for (const auto& f : faelle) {
        ScriptedPresenter p;
        // Only the row 60/11 raises the manual-open-item note and needs this yes; without it the
        // pair could be refused before the panel is worked out.
        p.answer(mrYes);
        TBuchungsRegeln regeln;
        BuchungsEingabe e = doppelt(f.a, f.c);
        if (f.c == 255)
            e.Haben.leeren();
        // The flags are set after the sides because the helper returns an entry with all of them
        // at their defaults.
        e.Einfach = f.einfach;
        e.Aenderung = f.aenderung;
        const KontenAntwort a = regeln.KontenChanged(e, SeiteSoll);
        EXPECT_TRUE(a.Ok) << f.fall;
        EXPECT_EQ(a.MwstSichtbar, f.mwst) << f.fall;
        EXPECT_EQ(a.MwstLabel, QString::fromUtf8(f.label)) << f.fall;
        EXPECT_EQ(a.SplitAngeboten, f.split) << f.fall;
    }
    // No split for a cost account that is a reserve account in the simple view.
    ScriptedPresenter p;
    TBuchungsRegeln regeln;
    BuchungsEingabe e = doppelt(1, 20);
    e.Einfach = true;
    // Apart from this field the entry equals the row "simple cost", for which a split is offered,
    // so the reserve position alone takes the offer away.
    e.Soll.RlPos = 2;
    EXPECT_FALSE(regeln.KontenChanged(e, SeiteSoll).SplitAngeboten);
    // A refused pair returns the focus to the field of the side just set.
    e = doppelt(71, 71);
    // The two suppliers have different numbers, so it is the class rule for 71/71 that refuses and
    // not the check for equal accounts. KontenChanged passes that refusal on with the side to
    // clear.
    e.Haben.Knr = 70002;
    const KontenAntwort a = regeln.KontenChanged(e, SeiteHaben);
    EXPECT_FALSE(a.Ok);
    EXPECT_EQ(a.Leeren, SeiteHaben);
    EXPECT_EQ(a.Fokus, BuchungsFeld::KontoHaben);
}

TEST(PostingRules, PickerKindOfAClassInChangeMode)
{
    // The codes follow no order that could be calculated from the class: 13 gives 20 and 15 gives
    // 11. A class without a picker gives 0, and so does 255.
    const std::pair<int, int> tabelle[] = {{1, 1},   {10, 10}, {11, 10}, {12, 10}, {13, 20}, {15, 11}, {18, 21}, {19, 3},
                                           {20, 12}, {22, 22}, {24, 23}, {27, 15}, {30, 30}, {60, 7},  {62, 8},  {64, 19},
                                           {71, 14}, {16, 0},  {17, 0},  {255, 0}};
    for (const auto& [klasse, art] : tabelle)
        EXPECT_EQ(TBuchungsRegeln::KlasseToAuswahlArt(klasse), art) << klasse;
}

} // namespace
} // namespace kovaro::test
