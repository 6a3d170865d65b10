// Deleting postings, open items, payments and collectors: what is asked, what is refused, and what
// the open amounts and stored balances are afterwards.

#include "books_fixture.h"

#include "foundation/messages.h"

namespace kovaro::test {
namespace {

// Each test posts through the fixture, deletes through DeleteBuchung and then reads the tables
// back, because the return value alone does not show whether open amounts and balances were
// restored. Questions are answered from a queue filled beforehand, and their texts are compared
// afterwards through messages.
class DeletePostingTest : public BooksTest
{
protected:
    /// The deletion commits, so every test leaves the database empty again.
    void TearDown() override
    {
        // Ends whatever transaction a test left open, also after a failed assertion or a thrown
        // deletion, and releases the cached statements so that none of them still holds the tables
        // or the trigger when the DDL below runs.
        mainConn().rollback();
        mainConn().clearStatementCache();
        // The trigger goes before the exception because its body refers to it. Tests that create
        // neither make both DROPs fail, which is expected: each statement has its own commit or
        // rollback, so one failure does not affect the next.
        for (const char* ddl : {"DROP TRIGGER KOVARO_TEST_LOESCHFEHLER", "DROP EXCEPTION KOVARO_TEST_FEHLER"}) {
            try {
                exec(QString::fromLatin1(ddl));
                mainConn().commit();
            } catch (const std::exception&) {
                mainConn().rollback();
            }
        }
        // Rows that refer to others by number go first: payment shares, collectors and split heads
        // before the postings, accounts and banks at the end. Houses with a number of 0 or below
        // are kept.
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG",
                                "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        // Without this commit the clean-up would be lost with the transaction, and the rows that
        // the deletion under test had committed would show up in the next test.
        mainConn().commit();
        BooksTest::TearDown();
    }
    // A missing open amount comes back as the text NULL, so a test can tell it from an item that
    // is settled at 0.00.
    static QString opBetrag(int bnr) { return text(QStringLiteral("SELECT COALESCE(OPBETRAG, 'NULL') FROM BUCHUNG WHERE BNR = %1").arg(bnr)); }
    // The argument is pasted in as the raw condition; "1 = 1" therefore counts the whole table.
    static int64_t count(const QString& where) { return num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ") + where); }
    // The fixed false says that bnr is a posting and not a collector number. With still set, no
    // question is asked, so tests that use it queue no answers.
    bool del(int bnr, const char* betrag, bool still = false) { return dm2().DeleteBuchung(bnr, false, m(betrag), still); }
};

TEST_F(DeletePostingTest, PaymentGivesItsAmountBackToTheItem)
{
    // The variable goes in as -1 and comes back with the number of the new item. Handing the same
    // variable to the payment ties the two together, which lowers the open amount from 250 to 150.
    int item = -1;
    post(1, 100200, 60, 60000, 10, "250", 7, &item);
    const int zahlung = post(1, 1200, 20, 100200, 60, "100", 5, &item, 1);
    EXPECT_EQ(opBetrag(item), QStringLiteral("150.00"));

    // Answers are used up in the order of the questions. Yes followed by No removes the payment
    // alone, and its 100 goes back on the item: 150 + 100 = 250.
    messages->answer(mrYes); // really delete
    messages->answer(mrNo);  // not the item
    EXPECT_TRUE(del(zahlung, "100"));
    // Nine characters cover the word, the blank after it and the first line break, so the heading
    // is checked without depending on the text that follows.
    EXPECT_EQ(messages->texts().value(0).left(9), QStringLiteral("Zahlung \n"));
    EXPECT_TRUE(messages->texts().value(0).contains(QStringLiteral("Betrag:   100,00 €")));
    EXPECT_EQ(messages->texts().value(1), QStringLiteral("Dazugehörigen OP auch löschen?"));
    EXPECT_EQ(opBetrag(item), QStringLiteral("250.00"));
    EXPECT_EQ(count(QStringLiteral("BNR = %1").arg(zahlung)), 0);
    EXPECT_BALANCES_RIGHT();

    // A refund of a credit, given back the other way.
    int gutschrift = -1;
    // With the debtor on the credit side the open amount is negative: -30 at first, 0.00 after the
    // refund. Deleting the refund has to move it down again to -30.00, so the sign of the
    // correction depends on the side and not just on the amount.
    post(1, 60000, 10, 100100, 60, "30", 7, &gutschrift);
    const int erstattung = post(1, 100100, 60, 1200, 20, "30", 5, &gutschrift, -1, 1);
    EXPECT_EQ(opBetrag(gutschrift), QStringLiteral("0.00"));
    EXPECT_TRUE(del(erstattung, "30", true));
    EXPECT_EQ(opBetrag(gutschrift), QStringLiteral("-30.00"));
    EXPECT_BALANCES_RIGHT();

    // No to the question deletes nothing.
    messages->answer(mrNo);
    EXPECT_FALSE(del(item, "250"));
    EXPECT_EQ(count(QStringLiteral("BNR = %1").arg(item)), 1);
}

TEST_F(DeletePostingTest, OpenItemGoesWithItsPayments)
{
    int item = -1;
    post(1, 100200, 60, 60000, 10, "250", 7, &item);
    post(1, 1200, 20, 100200, 60, "100", 5, &item, 1);
    // One answer is enough here, as the question about an open item already mentions the payments
    // that go with it; there is no second question.
    messages->answer(mrYes);
    EXPECT_TRUE(del(item, "250"));
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Offener Posten \n\nDatum:   15.03.2024\n\nText:   Buchung ")));
    EXPECT_TRUE(messages->texts().value(0).endsWith(QStringLiteral("\n\nund bereits gebuchte Zahlungen (!) wirklich löschen?\n")));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    EXPECT_BALANCES_RIGHT();

    // A supplier payment from the bank: Yes removes invoice and payments, No removes nothing.
    int rechnung = -1;
    post(1, 4000, 1, 70001, 71, "119", 7, &rechnung);
    const int zahlung = post(1, 70001, 71, 1200, 20, "119", 5, &rechnung, -1, 1);
    // The second No means something else than for the tenant's payment in the first test: there
    // the payment still went and the item stayed, here the whole deletion is called off. The first
    // Yes must therefore not have changed anything yet, and the invoice stays paid at 0.00.
    messages->answer(mrYes);
    messages->answer(mrNo);
    EXPECT_FALSE(del(zahlung, "119")) << "nothing was deleted, so the caller must not refresh as after a deletion";
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 2);
    EXPECT_EQ(opBetrag(rechnung), QStringLiteral("0.00"));
    EXPECT_BALANCES_RIGHT();
    messages->answer(mrYes);
    messages->answer(mrYes);
    EXPECT_TRUE(del(zahlung, "119"));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(DeletePostingTest, PaymentOfATargetPostingSplitByPaymentKind)
{
    VZArten_Typ v;
    // Slots count from 1. Kind 1 gets account 60000 with class 10, kind 2 gets account 60010 with
    // class 11.
    for (int k = 1; k <= 2; ++k)
        v.KNR[k] = 60000 + 10 * (k - 1), v.KKLASSE[k] = 9 + k, v.InUse[k] = true;
    std::array<Money, 9> a;
    a[1] = m("500"), a[2] = m("150");
    // The returned number is the key of the split head and also the number of the first part; the
    // second part follows as split + 1. The parts of 500 and 150 add up to the head's 650.
    const int split = dm2().WriteSollstellung(1, 100200, kHeute, QStringLiteral("N"), 0, m("650"), QStringLiteral("N"), QStringLiteral("Miete"), 1,
                                              v, a, false, 0, 7);
    dm2().SplitModus = 1;
    int item = split;
    const int zahlung = post(1, 1200, 20, 100200, 60, "100", 5, &item, 1);
    dm2().SplitModus = 0;
    // The payment's 100 is shared out by hand, 60 to the first part and 40 to the second, both in
    // BUCHZAHL and in the open amounts, which leaves 440 and 110. The deletion must read these
    // shares to get back to 500 and 150; the head rises by the full 100 to 650.
    exec(QStringLiteral("INSERT INTO BUCHZAHL (BNR, KNR, BETRAG, OPNR) VALUES (%1, 60000, 60, %2)").arg(zahlung).arg(split));
    exec(QStringLiteral("INSERT INTO BUCHZAHL (BNR, KNR, BETRAG, OPNR) VALUES (%1, 60010, 40, %2)").arg(zahlung).arg(split + 1));
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG - 60 WHERE BNR = %1").arg(split));
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG - 40 WHERE BNR = %1").arg(split + 1));
    EXPECT_TRUE(del(zahlung, "100", true));
    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(split)), QStringLiteral("650.00"));
    EXPECT_EQ(opBetrag(split), QStringLiteral("500.00"));
    EXPECT_EQ(opBetrag(split + 1), QStringLiteral("150.00"));
    EXPECT_EQ(count(QStringLiteral("BNR = %1").arg(zahlung)), 0);
    EXPECT_BALANCES_RIGHT();

    // The confirmation of the split names the head's total.
    messages->answer(mrNo);
    // The deletion is called with the second part's own number and its 150, yet the question shows
    // 650. The silent deletion above left no message, so this question is at index 0.
    EXPECT_FALSE(del(split + 1, "150"));
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Offener Posten (Split) ")));
    EXPECT_TRUE(messages->texts().value(0).contains(QStringLiteral("Betrag:   650,00 €")));
}

TEST_F(DeletePostingTest, PaymentOfAGeneralSplitSetsTheWholeSplitBack)
{
    dm2().SplitModus = 1;
    // The total is announced before the parts are posted and carries their sign: two credit parts
    // of 200 and 100 make -300.
    dm2().SplitBetrag = m("-300");
    int split = -1;
    const int erster = post(1, 4000, 1, 100100, 60, "200", 7, &split);
    post(1, 8000, 19, 100100, 60, "100", 7, &split);
    dm2().SplitModus = 1;
    post(1, 100100, 60, 1200, 20, "50", 5, &split, -1, 1);
    const int zweite = post(1, 100100, 60, 1200, 20, "20", 5, &split, -1, 1);
    dm2().SplitModus = 0;
    // Puts both payments on the first part: -200 + 50 + 20 = -130. The second part stays untouched
    // at -100.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = -130 WHERE BNR = %1").arg(erster));

    EXPECT_TRUE(del(zweite, "20", true));
    // Payment rows carry the split's OPNR but no open amount of their own. Finding none of them
    // shows that the payment of 50 went together with the 20 that was named, which is why the
    // parts can return to their full amounts.
    EXPECT_EQ(count(QStringLiteral("OPNR = %1 AND OPBETRAG IS NULL").arg(split)), 0);
    // Credit parts are open again with the sign the writer gave them.
    EXPECT_EQ(opBetrag(erster), QStringLiteral("-200.00"));
    EXPECT_EQ(opBetrag(erster + 1), QStringLiteral("-100.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(split)), QStringLiteral("-300.00"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(DeletePostingTest, RefusalsAndCollectors)
{
    const int eb = post(1, 1200, 20, 98000, 30, "1000", 1, nullptr, 1);
    EXPECT_FALSE(del(eb, "1000"));
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Anfangsbestand/Saldovortrag kann nicht gelöscht werden.")));
    // The silent call gets past the refusal as well as the questions, so a caller that sets the
    // flag has to do its own checking.
    EXPECT_TRUE(del(eb, "1000", true));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);

    int a = -1, b = -1;
    const int erster = post(1, 100100, 60, 60000, 10, "40", 7, &a);
    const int zweiter = post(1, 100200, 60, 60000, 10, "60", 7, &b);
    // The collector's own number is 41, while the postings' LBNR holds the number of the first
    // posting, which the collector keeps in OPNR. Deleting collector 41 therefore leads from LBNR
    // 41 to OPNR and from there to both postings, 40 + 60 = 100.
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, BANKNR, BETRAG, OPBETRAG) VALUES (41, %1, 1, 100, 100)").arg(erster));
    exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = %1 WHERE BNR IN (%1, %2)").arg(erster).arg(zweiter));
    // The refusal of the opening balance is still in the list and would otherwise be read at index
    // 0.
    messages->clear();
    EXPECT_FALSE(del(erster, "40"));
    EXPECT_TRUE(messages->texts().value(0).startsWith(
        QStringLiteral("Diese Buchung ist Teil einer Sammel-Lastschrift (DTA) und kann nicht gelöscht werden.\n\nWenn der Sammler")));

    // The collector goes as a whole when its viewer says so.
    int shown = 0;
    // The hook gets the collector's number, 41, and not that of a posting. Its false stops the
    // deletion, and the rows are left for the second attempt.
    dm2().SammlerLoeschenFrage = [&](int lbnr) {
        shown = lbnr;
        return false;
    };
    // With the second argument true, the first one is read as a collector number.
    EXPECT_FALSE(dm2().DeleteBuchung(41, true, m("100"), false));
    EXPECT_EQ(shown, 41);
    dm2().SammlerLoeschenFrage = [](int) { return true; };
    EXPECT_TRUE(dm2().DeleteBuchung(41, true, m("100"), false));
    dm2().SammlerLoeschenFrage = nullptr;
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SLEVBUCH")), 0);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(DeletePostingTest, PlainPostingWithASplitNumberGoesItselfAndTheHeadWithTheLastOne)
{
    const int a = post(1, 4000, 1, 1200, 20, "70", 1, nullptr, -1, 1);
    const int b = post(1, 4000, 1, 1200, 20, "30", 1, nullptr, -1, 1);
    // Plain postings carry no open item; what joins them is a SPLITNR equal to the head's number,
    // which is also the first posting's own number. Deleting posting a must therefore not be taken
    // for deleting the split.
    exec(QStringLiteral("INSERT INTO SPLITBUCH (BNR, BETRAG, OPBETRAG) VALUES (%1, 100, 100)").arg(a));
    exec(QStringLiteral("UPDATE BUCHUNG SET SPLITNR = %1 WHERE BNR IN (%1, %2)").arg(a).arg(b));

    messages->answer(mrYes);
    EXPECT_TRUE(del(a, "70"));
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Buchung \n\n")));
    EXPECT_EQ(count(QStringLiteral("BNR = %1").arg(a)), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPLITBUCH WHERE BNR = %1").arg(a)), 1) << "the other part still needs its head";
    EXPECT_BALANCES_RIGHT();

    EXPECT_TRUE(del(b, "30", true));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPLITBUCH")), 0);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(DeletePostingTest, PaymentOfAGeneralDebitSplitAndOfASingleItemByTheDefaultAnswer)
{
    // A debtor split of two parts paid twice: deleting one payment removes both and opens both parts.
    dm2().SplitModus = 1;
    // The debit counterpart of the credit split above: the total and the open amounts of the parts
    // are positive.
    dm2().SplitBetrag = m("300");
    int split = -1;
    const int erster = post(1, 100100, 60, 60000, 10, "200", 7, &split);
    post(1, 100100, 60, 8000, 19, "100", 7, &split);
    dm2().SplitModus = 1;
    const int zahlung = post(1, 1200, 20, 100100, 60, "120", 5, &split, 1);
    post(1, 1200, 20, 100100, 60, "30", 5, &split, 1);
    dm2().SplitModus = 0;
    // Both payments are put on the first part: 200 - 120 - 30 = 50. The head needs no such help,
    // since posting the payments has already brought it from 300 to 150.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 50 WHERE BNR = %1").arg(erster));
    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(split)), QStringLiteral("150.00"));

    messages->answer(mrYes); // really delete
    messages->answer(mrNo);  // not the item
    EXPECT_TRUE(del(zahlung, "120"));
    EXPECT_EQ(count(QStringLiteral("OPNR = %1 AND OPBETRAG IS NULL").arg(split)), 0);
    EXPECT_EQ(opBetrag(erster), QStringLiteral("200.00"));
    EXPECT_EQ(opBetrag(erster + 1), QStringLiteral("100.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(split)), QStringLiteral("300.00"));
    EXPECT_BALANCES_RIGHT();

    // "Dazugehörigen OP auch löschen?" answered Yes takes the item and every payment of it.
    int item = -1;
    post(1, 100200, 60, 60000, 10, "80", 7, &item);
    const int teil = post(1, 1200, 20, 100200, 60, "50", 5, &item, 1);
    // With the second answer Yes, the item of 80 disappears along with the payment of 50, instead
    // of being raised back to 80.
    messages->answer(mrYes);
    messages->answer(mrYes);
    EXPECT_TRUE(del(teil, "50"));
    EXPECT_EQ(count(QStringLiteral("OPNR = %1").arg(item)), 0);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(DeletePostingTest, AnErrorHalfWayLeavesTheBooksAsTheyWere)
{
    int item = -1;
    post(1, 100200, 60, 60000, 10, "250", 7, &item);
    const int zahlung = post(1, 1200, 20, 100200, 60, "100", 5, &item, 1);
    // This text marks the one row on which the trigger below fires; every other posting can still
    // be deleted.
    exec(QStringLiteral("UPDATE BUCHUNG SET TEXT = 'Fehler' WHERE BNR = %1").arg(zahlung));
    // The payment's row is the last statement of its deletion: the item has been raised before.
    exec(QStringLiteral("CREATE EXCEPTION KOVARO_TEST_FEHLER 'Testfehler'"));
    exec(QStringLiteral("CREATE TRIGGER KOVARO_TEST_LOESCHFEHLER FOR BUCHUNG BEFORE DELETE POSITION 99 AS "
                        "BEGIN IF (OLD.TEXT = 'Fehler') THEN EXCEPTION KOVARO_TEST_FEHLER; END"));
    // The trigger takes effect with the commit. The commit also makes the two postings permanent,
    // so the rollback of a failed deletion cannot take them away and the comparison below stays
    // meaningful.
    mainConn().commit();
    // A picture of every row with its open amount, in a fixed order. The COALESCE is needed
    // because joining a NULL into the text would make the whole line NULL.
    const QStringList vorher = column(QStringLiteral("SELECT BNR || ' ' || COALESCE(OPBETRAG, 'NULL') FROM BUCHUNG ORDER BY BNR"));

    // By the time the trigger fires the item has gone from 150 to 250, so finding 150.00
    // afterwards shows that this earlier step was undone too.
    EXPECT_ANY_THROW(del(zahlung, "100", true));
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || COALESCE(OPBETRAG, 'NULL') FROM BUCHUNG ORDER BY BNR")), vorher);
    EXPECT_EQ(opBetrag(item), QStringLiteral("150.00"));
    EXPECT_BALANCES_RIGHT();

    // An open item with its payment: the head and the payments stay when its last row fails.
    EXPECT_ANY_THROW(del(item, "250", true));
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || COALESCE(OPBETRAG, 'NULL') FROM BUCHUNG ORDER BY BNR")), vorher);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(DeletePostingTest, InsideTheCallersUnitNothingIsCommitted)
{
    int item = -1;
    post(1, 100200, 60, 60000, 10, "250", 7, &item);
    // Fixes the item in the database while the transaction stays open. The later rollback then
    // takes back just the deletion and not the posting before it.
    mainConn().commitRetaining();
    // This variant leaves commit and rollback to the caller. The rows are gone for this
    // connection, but had the call committed, the rollback below could not bring the item back.
    EXPECT_TRUE(dm2().DeleteBuchungInEinheit(item, false, m("250"), true));
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    mainConn().rollbackRetaining();
    EXPECT_EQ(count(QStringLiteral("BNR = %1").arg(item)), 1) << "the caller's rollback brings the item back";
    EXPECT_BALANCES_RIGHT();
}

} // namespace
} // namespace kovaro::test
