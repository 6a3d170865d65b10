// What the posting dialog computes around an account: typed and shown account texts, the picker's
// kind code, balances, the open items of a payment with the state texts, posting texts and VAT.
#include "bookkeeping/account_entry.h"
#include "bookkeeping/konto_auswahl.h"
#include "bookkeeping/posting_rules.h"
#include "books_fixture.h"

#include "foundation/tvars.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using namespace KontoEingabe;

// Amounts are written the German way, with a decimal comma, so the tables below can hold them as
// plain character pointers; both the input and the expected value go through the same parser.
Money entryMoney(const char* t)
{
    return Money::parse(QString::fromLatin1(t));
}

// The letter stands for the leading digit and the groups follow unchanged: B.001.01 becomes 1,
// 001, 01 and so 100101; E gives 2 and S gives 3. Case doesn't matter, and spaces between digits
// are dropped, so "100 1" is 10001.
TEST(AccountEntry, TypedAccountTexts)
{
    const struct
    {
        const char* text;
        // Empty means the text is no account number, which covers blank input as well as a number
        // with a stray letter such as "12x".
        std::optional<int> knr;
    } faelle[] = {
        {"b.001.01", 100101}, {"B.001.01", 100101}, {"E.012.03", 201203}, {"e.012.03", 201203}, {"2001 01", 2001001},
        {"4000", 4000},       {"100 1", 10001},     {"S.003.01", 300301}, {"Konto", std::nullopt}, {"", std::nullopt},
        {"  ", std::nullopt}, {"12x", std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TextZuNr(QString::fromUtf8(f.text)), f.knr) << f.text;

    // On entering the field the shown text is reduced to what is typed: dots, spaces and a leading
    // zero go, while the side letter stays.
    EXPECT_EQ(TextBeimEintritt(QStringLiteral("0 4.000")), QStringLiteral("4000"));
    EXPECT_EQ(TextBeimEintritt(QStringLiteral("B.001.01")), QStringLiteral("B00101"));

    // Display isn't the exact reverse of typing: S.003.01 is read as 300301, but 300301 is shown
    // as E.003.01. The five-digit 99990 stays a plain number, while 199999 gets the letter form.
    const std::pair<int, const char*> anzeige[] = {{100101, "B.001.01"}, {199999, "B.999.99"}, {200100, "E.001.00"},
                                                   {300301, "E.003.01"}, {99990, "99990"},      {4000, "4000"}};
    for (const auto& [knr, text] : anzeige)
        EXPECT_EQ(NrZuText(knr), QString::fromUtf8(text)) << knr;
}

// The first argument tells a resident's account ("J") from an owner's ("N"), the second is the
// kind of house: 0 rental, 1 owners' association, 2 mixed. An account with no side set is accepted
// even in an association.
TEST(AccountEntry, SidesAHouseKeeps)
{
    EXPECT_FALSE(SeiteErlaubt(QStringLiteral("J"), 1)); // resident's account in an owners' association
    EXPECT_FALSE(SeiteErlaubt(QStringLiteral("N"), 0)); // owner's account in a rental house
    EXPECT_TRUE(SeiteErlaubt(QStringLiteral("N"), 2));  // both in a mixed house
    EXPECT_TRUE(SeiteErlaubt(QStringLiteral("J"), 2));
    EXPECT_TRUE(SeiteErlaubt(QStringLiteral("J"), 0));
    EXPECT_TRUE(SeiteErlaubt(QString(), 1));

    // One "J" in either flag is enough. With "N" in both, the kind of house decides: 2 still gives
    // true, 0 gives false.
    EXPECT_TRUE(Umlagefaehig(QStringLiteral("J"), QString(), 0));
    EXPECT_TRUE(Umlagefaehig(QString(), QStringLiteral("J"), 0));
    EXPECT_TRUE(Umlagefaehig(QStringLiteral("N"), QStringLiteral("N"), 2));
    EXPECT_FALSE(Umlagefaehig(QStringLiteral("N"), QStringLiteral("N"), 0));
}

TEST(AccountEntry, BalanceTexts)
{
    const QString euro = QStringLiteral("€");
    EXPECT_EQ(SaldoText(4000, entryMoney("1234,5"), euro), QStringLiteral("1.234,50 €"));
    EXPECT_EQ(SaldoText(4000, entryMoney("-0,5"), euro), QStringLiteral("-0,50 €"));
    EXPECT_EQ(SaldoText(98000, entryMoney("1234,56"), euro), QStringLiteral("1.234,56 €"));
    EXPECT_EQ(SaldoText(99990, entryMoney("-7"), QStringLiteral("CHF")), QStringLiteral("-7,00 CHF"));
    // SaldoRot gets the finished text, not the amount, so the way SaldoText writes a negative
    // balance and the way SaldoRot recognises it have to change together.
    EXPECT_TRUE(SaldoRot(SaldoText(99990, entryMoney("-7"), euro)));
    EXPECT_FALSE(SaldoRot(SaldoText(4000, entryMoney("0"), euro)));
}

TEST(AccountEntry, PickerKindCodes)
{
    // Each call starts from a fresh AuswahlLage, so no flag leaks from one expectation into the
    // next. The arguments are positional: expense, change, split, banking, without suppliers,
    // class.
    const auto einfach = [](bool ausgabe, bool aenderung, bool split, bool banking, bool ohneLief, int klasse) {
        AuswahlLage l;
        l.Einfach = true;
        l.Ausgabe = ausgabe;
        l.Aenderung = aenderung;
        l.Split = split;
        l.Banking = banking;
        l.OhneLieferanten = ohneLief;
        l.Klasse = klasse;
        return AuswahlArt(l);
    };
    // simple view, "A&usgabe"
    EXPECT_EQ(einfach(true, true, false, false, false, 1), 1);
    // When an existing posting is changed, the account class picks the code, here 71 to 14; in the
    // calls with the change flag off, the other flags do.
    EXPECT_EQ(einfach(true, true, false, false, false, 71), 14);
    EXPECT_EQ(einfach(true, false, false, false, false, 255), 24);
    EXPECT_EQ(einfach(true, false, false, false, true, 255), 25);
    EXPECT_EQ(einfach(true, false, true, false, false, 255), 1);
    // Split outranks banking: both together give 1 like split alone, whereas banking alone gives
    // 25, the same code as leaving out the suppliers.
    EXPECT_EQ(einfach(true, false, true, true, false, 255), 1);
    EXPECT_EQ(einfach(true, false, false, true, false, 255), 25);
    // simple view, "E&innahme"
    for (const auto& [klasse, art] : {std::pair{19, 3}, {60, 7}, {62, 8}, {64, 19}, {24, 0}})
        EXPECT_EQ(einfach(false, true, false, false, false, klasse), art) << klasse;
    EXPECT_EQ(einfach(false, false, true, false, false, 255), 26);
    EXPECT_EQ(einfach(false, false, false, false, false, 255), 27);
    // On the income side banking makes no difference: the code stays 27, as without it.
    EXPECT_EQ(einfach(false, false, false, true, false, 255), 27);

    // double view
    AuswahlLage l;
    // A default AuswahlLage means the double view with nothing set, and that answers 0.
    EXPECT_EQ(AuswahlArt(l), 0);
    l.Aenderung = true;
    for (const auto& [klasse, art] : {std::pair{1, 1}, {12, 10}, {20, 12}, {71, 14}, {62, 8}, {16, 0}}) {
        l.Klasse = klasse;
        EXPECT_EQ(AuswahlArt(l), art) << klasse;
    }
    // The reset clears the change flag and the class left over from the loop, which would
    // otherwise still be set for the split cases.
    l = AuswahlLage();
    l.Split = true;
    EXPECT_EQ(AuswahlArt(l), 1);
    // With the debit side locked, a split follows the class of that side instead of the fixed 1:
    // class 60 gives 10, class 62 gives 4.
    l.SollGesperrt = true;
    l.SollKlasse = 60;
    EXPECT_EQ(AuswahlArt(l), 10);
    l.SollKlasse = 62;
    EXPECT_EQ(AuswahlArt(l), 4);
}

// Guards the link between two places that must agree: a code produced by the rules but missing
// from the picker would yield an empty condition. Repeated codes in the list do no harm, since
// each is checked on its own.
TEST(AccountEntry, EveryPickerCodeIsOneThePickerKnows)
{
    QList<int> codes;
    for (int klasse : {1, 10, 11, 12, 13, 15, 18, 19, 20, 22, 24, 27, 30, 60, 62, 64, 71})
        codes << TBuchungsRegeln::KlasseToAuswahlArt(klasse);
    // The four nested loops run through the 16 flag combinations of the simple view; the class and
    // the change flag keep their defaults.
    AuswahlLage l;
    l.Einfach = true;
    for (bool ausgabe : {true, false})
        for (bool split : {true, false})
            for (bool banking : {true, false})
                for (bool ohne : {true, false}) {
                    l.Ausgabe = ausgabe;
                    l.Split = split;
                    l.Banking = banking;
                    l.OhneLieferanten = ohne;
                    codes << AuswahlArt(l);
                }
    // These are the double view's answers for a split with a locked debit side, which the loops
    // above don't visit.
    codes << 4 << 10;
    for (int code : codes)
        EXPECT_FALSE(KontoAuswahl::ArtBedingung(code).isEmpty()) << code;
}

// The arguments are house, debit account and its class, credit account and its class, amount, and
// current bank. Creditor items always come back under house 0 in these cases, whichever side the
// creditor is on and whatever the sign.
TEST(AccountEntry, OpenItemsOfAPayment)
{
    // A creditor on either side: the creditor's items of house 0 through the current bank.
    OPAbfrage q = OPAbfrageFuer(7, 70001, 71, 1200, 20, entryMoney("100"), 3);
    EXPECT_EQ(q.Onr, 0);
    EXPECT_EQ(q.Knr, 70001);
    EXPECT_EQ(q.BankNr, 3);
    EXPECT_EQ(q.IsSoll, QStringLiteral("J"));
    q = OPAbfrageFuer(7, 1200, 20, 70001, 71, entryMoney("-100"), 3);
    EXPECT_EQ(q.Knr, 70001);
    EXPECT_EQ(q.IsSoll, QStringLiteral("J"));
    // Otherwise the house and the debtor side's account.
    q = OPAbfrageFuer(7, 1200, 20, 100100, 60, entryMoney("50"), 3);
    EXPECT_EQ(q.Onr, 7);
    EXPECT_EQ(q.Knr, 100100);
    EXPECT_EQ(q.IsSoll, QStringLiteral("J"));
    q = OPAbfrageFuer(7, 100100, 60, 1200, 20, entryMoney("50"), 3);
    EXPECT_EQ(q.Knr, 100100);
    // For a debtor, side and sign together decide IsSoll: on the credit side a positive amount
    // gives "J", on the debit side "N", and a negative amount swaps the two. Zero counts as
    // positive.
    EXPECT_EQ(q.IsSoll, QStringLiteral("N"));
    q = OPAbfrageFuer(7, 100100, 60, 1200, 20, entryMoney("-50"), 3);
    EXPECT_EQ(q.IsSoll, QStringLiteral("J"));
    q = OPAbfrageFuer(7, 1200, 20, 100100, 60, entryMoney("-50"), 3);
    EXPECT_EQ(q.IsSoll, QStringLiteral("N"));
    q = OPAbfrageFuer(7, 1200, 20, 100100, 60, entryMoney("0"), 3);
    EXPECT_EQ(q.IsSoll, QStringLiteral("J"));
}

// The rest is the item minus the payment, 100 - 150 = -50. For a negative item the payment is
// added instead, -50 + 60 = 10. It is an overpayment once the rest has the opposite sign to the
// item.
TEST(AccountEntry, PaymentStateTexts)
{
    const struct
    {
        const char* fall;
        int a, c;
        // Without an item the rest is the negated payment, -40 for 40. That is labelled as a new
        // item yet isn't an overpayment, so the label can't be derived from Ueberzahlung alone.
        std::optional<const char*> op;
        const char* betrag;
        const char* rest;
        bool ueberzahlung;
        const char* label;
        const char* status;
    } faelle[] = {
        {"resident overpays", 20, 60, "100", "150", "-50", true, "Neuer OP:", "Debitor (Bewohner/Eigentümer)"},
        {"resident pays exactly", 20, 60, "100", "100", "0", false, "Rest OP:", "Debitor (Bewohner/Eigentümer)"},
        {"resident pays part", 20, 60, "100", "40", "60", false, "Rest OP:", "Debitor (Bewohner/Eigentümer)"},
        {"no item chosen", 20, 60, std::nullopt, "40", "-40", false, "Neuer OP:", "Debitor (Bewohner/Eigentümer)"},
        {"no item, no amount", 20, 60, std::nullopt, "0", "0", false, "Rest OP:", "Debitor (Bewohner/Eigentümer)"},
        {"supplier paid", 71, 20, "80", "80", "0", false, "Rest OP:", "Kreditor (Lieferant)"},
        {"refund of a credit", 60, 20, "-50", "60", "10", true, "Neuer OP:", "Debitor (Bewohner/Eigentümer)"},
    };
    for (const auto& f : faelle) {
        const std::optional<Money> op = f.op ? std::optional<Money>(entryMoney(*f.op)) : std::nullopt;
        const ZahlungsStand z = Zahlungsstand(f.a, f.c, op, entryMoney(f.betrag));
        EXPECT_EQ(z.Rest, entryMoney(f.rest)) << f.fall;
        EXPECT_EQ(z.Zahlung, entryMoney(f.betrag)) << f.fall;
        EXPECT_EQ(z.Ueberzahlung, f.ueberzahlung) << f.fall;
        EXPECT_EQ(z.RestLabel, QString::fromUtf8(f.label)) << f.fall;
        EXPECT_EQ(z.Status, QString::fromUtf8(f.status)) << f.fall;
    }
}

// A creditor on the credit side with a positive amount is a liability; moving it to the debit side
// or negating the amount turns it into a credit note, and doing both gives a liability again. For
// debtors, zero still counts as a claim.
TEST(AccountEntry, NewOpenItemStateTexts)
{
    const struct
    {
        int a, c;
        const char* betrag;
        bool aenderung;
        const char* status;
        // A transfer is offered where money has to go out: for a creditor's liability or a
        // debtor's credit note. Changing an existing item withdraws the offer in both cases.
        bool ueberweisung;
        bool kreditor;
    } faelle[] = {
        {1, 71, "100", false, "Verbindlichkeit", true, true},  {1, 71, "-100", false, "Gutschrift", false, true},
        {71, 1, "-100", false, "Verbindlichkeit", true, true}, {71, 1, "100", false, "Gutschrift", false, true},
        {1, 71, "100", true, "Verbindlichkeit", false, true},  {60, 11, "100", false, "Forderung", false, false},
        {60, 11, "0", false, "Forderung", false, false},       {60, 11, "-20", false, "Gutschrift", true, false},
        {62, 15, "-20", true, "Gutschrift", false, false},
    };
    for (const auto& f : faelle) {
        const NeuerOPStand n = NeuerOP(f.a, f.c, entryMoney(f.betrag), f.aenderung);
        EXPECT_EQ(n.Status, QString::fromUtf8(f.status)) << f.a << "/" << f.c << " " << f.betrag;
        EXPECT_EQ(n.UeberweisungAngeboten, f.ueberweisung) << f.a << "/" << f.c << " " << f.betrag;
        EXPECT_EQ(n.Kreditor, f.kreditor);
        EXPECT_EQ(n.Titel, f.kreditor ? QString() : QStringLiteral("Neue Sollstellung (OP)"));
    }
}

TEST(AccountEntry, PostingTextsAndVat)
{
    const QStringList konto = {QStringLiteral("Wartung"), QString(), QStringLiteral("Reparatur"), QStringLiteral(" "), QString()};
    const QStringList allgemein = {QStringLiteral("Miete"), QStringLiteral("Kaution")};
    // The account's own texts come first, with empty and blank ones skipped; the general texts
    // follow only if the last argument asks for them.
    EXPECT_EQ(Buchungstexte(konto, allgemein, true),
              (QStringList{QStringLiteral("Wartung"), QStringLiteral("Reparatur"), QStringLiteral("Miete"), QStringLiteral("Kaution")}));
    EXPECT_EQ(Buchungstexte(konto, allgemein, false), (QStringList{QStringLiteral("Wartung"), QStringLiteral("Reparatur")}));

    // The text is changed in place. It is replaced only when the first flag is set, the second is
    // clear and there is a text to offer; the three calls before the last each miss one of these
    // conditions.
    QString text = QStringLiteral("getippt");
    TextVorbelegen({QStringLiteral("Wartung")}, false, false, text);
    EXPECT_EQ(text, QStringLiteral("getippt"));
    TextVorbelegen({QStringLiteral("Wartung")}, true, true, text);
    EXPECT_EQ(text, QStringLiteral("getippt"));
    TextVorbelegen({}, true, false, text);
    EXPECT_EQ(text, QStringLiteral("getippt"));
    TextVorbelegen({QStringLiteral("Wartung")}, true, false, text);
    EXPECT_EQ(text, QStringLiteral("Wartung"));

    // Rates are stored as fractions but looked up as percentages, and the result is the slot minus
    // one: 7.00 matches 0.07 in slot 2 and gives 1. Slot 0 is skipped, so a rate of 0 finds slot 5
    // and gives 4.
    const std::array<double, 9> saetze = {0, 0.19, 0.07, 0.16, 0.05, 0, 0, 0, 0};
    EXPECT_EQ(MwstIndex(saetze, 19.00), 0);
    EXPECT_EQ(MwstIndex(saetze, 7.00), 1);
    EXPECT_EQ(MwstIndex(saetze, 5.00), 3);
    EXPECT_EQ(MwstIndex(saetze, 0), 4); // the first empty rate
    // An unknown rate falls back to 0, the same index 19 percent has, so the caller can't tell the
    // two apart from the result.
    EXPECT_EQ(MwstIndex(saetze, 10.5), 0);

    // The tax is taken out of a gross amount: 119 * 19 / 119 = 19. The division is done in
    // floating point, hence the tolerance.
    EXPECT_NEAR(MwstBetrag(119.0, 19.0), 19.0, 1e-9);
    EXPECT_EQ(MwstText(MwstBetrag(119.0, 19.0), 1, QStringLiteral("€")), QStringLiteral(" 19,00 €"));
    // "EUR" is printed as the euro sign, while "CHF" is kept. The leading space belongs to the
    // text, and a missing amount prints as zero.
    EXPECT_EQ(MwstText(MwstBetrag(1190.0, 19.0), 2, QStringLiteral("EUR")), QStringLiteral(" 190,00 €"));
    EXPECT_EQ(MwstText(MwstBetrag(107.0, 7.0), 3, QStringLiteral("CHF")), QStringLiteral(" 7,00 CHF"));
    EXPECT_EQ(MwstText(std::nullopt, 1, QStringLiteral("€")), QStringLiteral(" 0,00 €"));
}

// Gives the tests below the books database of BooksTest; the tests above work on plain values and
// do without it.
class AccountEntryBooks : public BooksTest
{
};

TEST_F(AccountEntryBooks, AccountRowsAndVatPresets)
{
    exec(QStringLiteral("UPDATE KONTEN SET USTVOR = 19, BUTEXT1 = 'Heizöl', RLPOS = 3 WHERE ONR = 1 AND KNR = 4100"));
    std::optional<KontoZeile> k = LeseKonto(1, 4100);
    // Stops the test here if the row is missing, because the following lines dereference the
    // optional.
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Onr, 1);
    EXPECT_EQ(k->Klasse, 1);
    EXPECT_EQ(k->Bez, QStringLiteral("Heizöl"));
    EXPECT_TRUE(k->Umlagefaehig);
    EXPECT_EQ(k->RlPos, 3);
    EXPECT_EQ(k->UstVor, 19.0);
    EXPECT_EQ(k->Texte.value(0), QStringLiteral("Heizöl"));
    // -1 marks an account that belongs to no bank, and RlPos uses the same value below.
    EXPECT_EQ(k->BankNr, -1);

    k = LeseKonto(1, 1200);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->BankNr, 1);
    EXPECT_EQ(k->RlPos, -1);
    EXPECT_FALSE(k->Umlagefaehig);

    k = LeseKonto(2, 98000); // a global account
    ASSERT_TRUE(k);
    // Asked for in house 2, the account is found under house 0, and the row reports that house
    // rather than the one asked for.
    EXPECT_EQ(k->Onr, 0);
    EXPECT_EQ(k->Klasse, 30);
    EXPECT_FALSE(LeseKonto(2, 4100)); // house 1's account is not house 2's

    // The account's own preset of 19 is used as it is. Where it is 0, a resident's account can
    // still supply a rate number, which is looked up in the rate table and returned as a
    // percentage.
    EXPECT_DOUBLE_EQ(MwstVorgabe(1, 4100, 19, Vars->MwstSatz), 19.0);
    EXPECT_DOUBLE_EQ(MwstVorgabe(1, 100100, 0, Vars->MwstSatz), 19.0); // commercial resident at rate 1
    EXPECT_DOUBLE_EQ(MwstVorgabe(1, 100200, 0, Vars->MwstSatz), 0.0);
    EXPECT_EQ(MwstIndex(Vars->MwstSatz, MwstVorgabe(1, 100100, 0, Vars->MwstSatz)), 0);
}

} // namespace
} // namespace kovaro::test
