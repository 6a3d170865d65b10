// The matching run over a small book: residents with stored bank details and open items, two
// suppliers with cost-account links, reserve bank accounts, a learned text, collective transfers
// and direct debits, the bank's cash box and fee account. Every status code with the account,
// open item and amount it leaves in the line.

#include "bookkeeping/payment_fixture.h"

#include "foundation/db/query.h"
#include "payments/mt940_suchlauf.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Exercises OnlineSuchlauf::Suchlauf against a real database: SetUp fills the book, zeile() adds
// unposted statement lines of bank 1, and suchlauf() runs the search over them. ergebnis() then
// reads back what the run wrote into a line as one string with bars, so a single comparison covers
// status, account, open item and amount. Lines have to be inserted before the run, and a repeated
// run needs the memory of searched banks cleared, which suchlauf() does. The rows are shared by
// the cases of a test, so a new account, batch or collector can turn a clear match elsewhere into
// an ambiguous one.
class Mt940SuchlaufTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the UPDATE statements below change its residents,
        // supplier, bank and accounts and would otherwise hit no rows.
        PaymentTest::SetUp();
        // The details differ on purpose in their writing: '100 200 30' with '0004711' has to be
        // found by a line carrying 10020030 and 4711. Account 7777 is stored for houses 1 and 2 to
        // make it ambiguous, and cash box 6 has no OBJBANKEN row, so it belongs to no house.
        for (const char* sql : {
                 "UPDATE BANKEN SET BLZ = '12345678', KONTO = '1234567', ONLKASSE = 5, ONLGEBONR = 1, ONLGEBKNR = 4000 "
                 "WHERE NR = 1",
                 "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (5, 1, 'Kasse', 'Hauskasse')",
                 "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (6, 1, 'Alte Kasse', 'Ohne Haus')",
                 "INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (1, 1000, 'Kasse', 21, 5)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 5, 1000)",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR) VALUES (2, 2, 100200, 200200)",
                 "UPDATE BEWOHNER SET BBLZ = '100 200 30', BKONTO = '0004711' WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE BEWOHNER SET BBLZ = '10020030', BKONTO = '4712' WHERE ONR = 1 AND KNR = 100200",
                 "UPDATE BEWOHNER SET BBLZ = '10020030', BKONTO = '4713' WHERE ONR = 2 AND KNR = 100100",
                 "UPDATE BEWOHNER SET BBLZ = '10020030', BKONTO = '12345' WHERE ONR = 2 AND KNR = 100200",
                 "UPDATE LIEFERAN SET BLZ = '10020030', KONTO = '8001' WHERE KNR = 1",
                 "INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, BLZ, KONTO) VALUES (2, 70002, 'Huber', '10020030', '8002')",
                 "INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (1, 1, 4100, 70001)",
                 "INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (2, 1, 4000, 70002)",
                 "INSERT INTO RUECKBKT (NR, ONR, KNR, BLZ, KONTO) VALUES (7, 1, 1810, '10020030', '5555')",
                 "INSERT INTO RUECKBKT (NR, ONR, KNR, BLZ, KONTO) VALUES (8, 1, 1811, '10020030', '7777')",
                 "INSERT INTO RUECKBKT (NR, ONR, KNR, BLZ, KONTO) VALUES (9, 2, 1812, '10020030', '7777')",
                 "UPDATE KONTEN SET RLPOS = 1 WHERE ONR = 1 AND KNR = 840",
                 "INSERT INTO ONLBLERN (NR, ONR, KNR, LERNTEXT) VALUES (1, 1, 8000, 'Parkplatz||Eva Schmidt')",
                 "INSERT INTO UEBDTA (NR, GKONTO, BETRAG, LBNR, ART) VALUES (1, 1, 1234.57, 900, 3)",
                 "INSERT INTO UEBDTA (NR, GKONTO, BETRAG, LBNR, ART) VALUES (2, 1, 400, 901, 3)",
                 "INSERT INTO UEBDTA (NR, GKONTO, BETRAG, LBNR, ART) VALUES (3, 1, 400, 902, 3)",
                 "INSERT INTO UEBDTA (NR, GKONTO, BETRAG, LBNR, ART) VALUES (4, 1, 400, 902, 9)",
                 "INSERT INTO SLEVBUCH (LBNR, OPNR, BANKNR, OPBETRAG) VALUES (910, 910, 1, 1234.57)",
                 "INSERT INTO SLEVBUCH (LBNR, OPNR, BANKNR, OPBETRAG) VALUES (911, 911, 1, 300)",
                 "INSERT INTO SLEVBUCH (LBNR, OPNR, BANKNR, OPBETRAG) VALUES (912, 912, 1, 300)",
             })
            exec(QString::fromLatin1(sql));
        // The numbers of these two items are kept because the expected strings contain them. The
        // two items of 250,00 below need no number: together they make 500,00, and a line matching
        // several items gets only their sum.
        m_op500 = ziel(1, 100100, "500,00");
        m_op450 = ziel(1, 100200, "450,00");
        ziel(2, 100100, "250,00");
        ziel(2, 100100, "250,00");
        // Commits the book but keeps the transaction open, so the rollback in TearDown drops only
        // what a test left uncommitted.
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        // Discards uncommitted work first, so the deletes start from the committed state even
        // after a test that stopped halfway.
        mainConn().rollback();
        // Dependent rows go first: the rents before the letting contract, and the contract before
        // owner 50 whom it names by EIGNR.
        for (const char* sql : {"DELETE FROM SEVMIETEN", "DELETE FROM SEVERTRAG", "DELETE FROM EIGADR WHERE EIGNR = 50",
                                "DELETE FROM BAUSZUG940", "DELETE FROM ONLBLERN", "DELETE FROM UEBDTA", "DELETE FROM RUECKBKT",
                                "DELETE FROM LIEFONRKNR", "DELETE FROM OBJBANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    // The member order matters, since the cases use positional initialisers and give only the
    // leading values. What is left out falls back to a credit of 500 with code 166, without payer
    // details, purpose or name.
    struct Zeile
    {
        int gvc = 166;
        const char* sh = "H";
        const char* betrag = "500";
        const char* blz = "";
        const char* konto = "";
        const char* zweck = "";
        const char* name = "";
    };
    /// An unposted line of bank 1 as the import leaves it.
    int zeile(const Zeile& z)
    {
        // Counts from 1 in each test, because GoogleTest builds a new fixture object per test and
        // TearDown empties BAUSZUG940.
        const int nr = ++m_nr;
        db::Query q(mainConn(), QStringLiteral("INSERT INTO BAUSZUG940 (NR, STATUS, DATUM, BETRAG, SH, VERWKONTO, NAMEKUNDE, "
                                               "VZWECK1, KUNDEBLZ, KUNDEKONTO, UMSINFO, GVC, BKONTOC, GEBUCHT) VALUES (:NR, 0, "
                                               "'2024-03-01', :BETRAG, :SH, '1234567', :NAME, :ZWECK, :BLZ, :KONTO, :UMSINFO, "
                                               ":GVC, 1, 'N')"));
        // Cases write amounts with a point, while the parser is given the comma form: "1234.56" is
        // passed on as "1234,56".
        q.bind("NR", nr).bind("BETRAG", Money::parse(QString::fromLatin1(z.betrag).replace(u'.', u',')).toDecimal()).bind("SH", z.sh).bind("NAME", z.name);
        // The purpose is decoded as UTF-8 because cases contain umlauts, as in "Parkplatz März".
        q.bind("ZWECK", QString::fromUtf8(z.zweck)).bind("BLZ", z.blz).bind("KONTO", z.konto).bind("GVC", z.gvc);
        // The code is padded to three digits in the text: 5 becomes "005 TEST" and 71 becomes "071
        // TEST".
        q.bind("UMSINFO", QStringLiteral("%1 TEST").arg(z.gvc, 3, 10, QLatin1Char('0'))).exec();
        return nr;
    }
    /// STATUS, ONR, KNR, KNRSTR, KBEZ, ART, OPBNR, BETRAGOPC, RUECKBKTO of a line.
    static QString ergebnis(int nr)
    {
        // Concatenating NULL in SQL makes the whole result NULL, so each column that may be empty
        // is replaced by "-". A dash in an expected string therefore means that the search left
        // the column unset.
        return text(QStringLiteral("SELECT STATUS || '|' || COALESCE(ONR, '-') || '|' || COALESCE(KNR, '-') || '|' || "
                                   "COALESCE(KNRSTR, '-') || '|' || COALESCE(KBEZ, '-') || '|' || COALESCE(ART, '-') || '|' || "
                                   "COALESCE(OPBNR, '-') || '|' || COALESCE(BETRAGOPC, '-') || '|' || COALESCE(RUECKBKTO, '-') "
                                   "FROM BAUSZUG940 WHERE NR = %1")
                        .arg(nr));
    }
    static QString kbez(int onr, int knr)
    {
        return text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
    }
    bool suchlauf(const SuchlaufEinstellungen& e = {})
    {
        // Without this a second run for bank 1 would return false and leave the lines as they are,
        // so tests that search repeatedly depend on it.
        lauf.Vergessen();
        return lauf.Suchlauf(mainConn(), 1, e);
    }

    // One object per test, since it remembers between calls which bank it has already searched.
    OnlineSuchlauf lauf;
    int m_nr = 0;
    int m_op500 = 0, m_op450 = 0;
};

TEST_F(Mt940SuchlaufTest, EveryStatusWithItsAccountOpenItemAndAmount)
{
    // One input line with the string expected from ergebnis(); the description is printed when the
    // comparison fails.
    struct Fall
    {
        const char* was;
        Zeile zeile;
        QString erwartet;
    };
    // Item numbers are assigned while the book is set up, so they are inserted into the expected
    // strings instead of being written out.
    const QString op500 = QString::number(m_op500);
    const QString op450 = QString::number(m_op450);
    const QString name1 = kbez(1, 100100);
    // With one item of another amount the line gets the item's 450.00, not its own 500.00. The
    // code "//00104000" reads as house 001 and account 4000, and "//001B.001.00" as house 001 and
    // the display text of 100100. A transfer of 1234.56 still finds the batch of 1234.57. For 400
    // both 901 and 902 match; if the row of kind 9 were added, 902 would come to 800 and only 901
    // would remain.
    const std::vector<Fall> faelle = {
        {"1 payer's details, one item of the amount", {166, "H", "500", "10020030", "4711"},
         QStringLiteral("1|1|100100|B.001.00|-|60|%1|500.00|-").arg(op500)},
        {"999 the same as a debit", {166, "S", "500", "10020030", "4711"}, QStringLiteral("999|1|100100|B.001.00|-|60|-|-|-")},
        {"223 returned payment", {9, "S", "500", "10020030", "4711"},
         QStringLiteral("223|1|100100|B.001.00|%1|60|-|-|-").arg(name1)},
        {"111 one item of another amount", {166, "H", "500", "10020030", "4712"},
         QStringLiteral("111|1|100200|B.002.00|-|60|%1|450.00|-").arg(op450)},
        {"111 two items, their sum", {166, "H", "500", "10020030", "4713"}, QStringLiteral("111|2|100100|B.001.00|-|60|-|500.00|-")},
        {"8888 payer 1234 is not the stored 12345", {166, "H", "500", "10020030", "1234"}, QStringLiteral("8888|-|-|-|-|-|-|-|-")},
        {"999 payer without open items", {166, "H", "10", "10020030", "12345"}, QStringLiteral("999|2|100200|B.002.00|-|60|-|-|-")},
        {"1 account code B.001.00 in the purpose, 999999999 no details", {166, "H", "500", "10020030", "999999999", "Miete //001B.001.00"},
         QStringLiteral("1|1|100100|B.001.00|%1|60|%2|500.00|-").arg(name1, op500)},
        {"8 ledger account code in the purpose", {166, "S", "80", "", "", "Rechnung //00104000"},
         QStringLiteral("8|1|4000|4000|Hausmeister|1|-|-|-")},
        {"8888 a house not of the bank", {166, "H", "80", "", "", "//003B.001.00"}, QStringLiteral("8888|-|-|-|-|-|-|-|-")},
        {"8 learned text with the payer's name", {166, "H", "30", "", "", "Parkplatz März", "Eva Schmidt"},
         QStringLiteral("8|1|8000|8000|Sonstige Einnahmen|19|-|-|-")},
        {"8888 the name in other letter case", {166, "H", "30", "", "", "Parkplatz März", "eva schmidt"},
         QStringLiteral("8888|-|-|-|-|-|-|-|-")},
        {"999 supplier linked to a heating account", {5, "S", "120", "10020030", "8001"},
         QStringLiteral("999|1|4100|4100|Heizöl|1|-|-|-")},
        {"8 supplier linked to a cost account", {5, "S", "120", "10020030", "8002"},
         QStringLiteral("8|1|4000|4000|Hausmeister|1|-|-|-")},
        {"990 reserve bank account", {166, "H", "100", "10020030", "5555"}, QStringLiteral("990|1|1810|1810|-|-|-|-|7")},
        {"888 two reserve bank accounts", {166, "H", "100", "10020030", "7777"}, QStringLiteral("888|-|-|-|-|-|-|-|-")},
        {"991 reserve account by code", {166, "H", "100", "", "", "//00100840"},
         QStringLiteral("991|1|840|840|Instandhaltungsrücklage|27|-|-|-")},
        {"3 one transfer batch within a cent", {20, "S", "1234.56"}, QStringLiteral("3|-|-|-|-|-|900|1234.56|-")},
        {"333 two transfer batches", {20, "S", "400"}, QStringLiteral("333|-|-|-|-|-|-|400.00|-")},
        {"2 one direct-debit collector", {71, "H", "1234.56"}, QStringLiteral("2|-|-|-|-|-|910|1234.56|-")},
        {"222 two collectors", {71, "H", "300"}, QStringLiteral("222|-|-|-|-|-|-|300.00|-")},
        {"8888 code 71 without collector", {71, "H", "99"}, QStringLiteral("8888|-|-|-|-|-|-|-|-")},
        {"2222 debit without collector", {63, "S", "77"}, QStringLiteral("2222|-|-|-|-|-|-|-|-")},
        {"4 cash deposit", {82, "H", "100"}, QStringLiteral("4|1|-|-|Hauskasse|-|-|-|-")},
        {"5 cash withdrawal", {83, "S", "50"}, QStringLiteral("5|1|-|-|Hauskasse|-|-|-|-")},
        {"6 fees", {808, "S", "5"}, QStringLiteral("6|1|4000|4000|Hausmeister|1|-|-|-")},
    };
    std::vector<int> nrs;
    // Inserted in case order, so nrs[i] is the line belonging to faelle[i] in the comparison
    // below.
    for (const Fall& f : faelle)
        nrs.push_back(zeile(f.zeile));
    mainConn().commitRetaining();

    // Stops here if the search did not run, since the comparisons would then all fail for the same
    // reason.
    ASSERT_TRUE(suchlauf());
    for (size_t i = 0; i < faelle.size(); ++i)
        EXPECT_EQ(ergebnis(nrs[i]), faelle[i].erwartet) << faelle[i].was;

    // Searched once per visit of the posting page.
    exec(QStringLiteral("UPDATE BAUSZUG940 SET STATUS = 0"));
    mainConn().commitRetaining();
    // Calls the object directly because the helper would clear its memory. Having searched bank 1
    // above, it has to refuse now.
    EXPECT_FALSE(lauf.Suchlauf(mainConn(), 1, {}));
    // The codes expected above are all positive, so a maximum of 0 shows that the refused run
    // touched no line.
    EXPECT_EQ(num(QStringLiteral("SELECT MAX(STATUS) FROM BAUSZUG940")), 0);
}

// Runs the search three times over the same three lines while the bank's settings change. Results
// of an earlier run are overwritten, including account columns that have to become empty again.
TEST_F(Mt940SuchlaufTest, CashBoxFeeAccountAndThePreference)
{
    // The purpose names account 4000 although the code is that of a cash deposit, so the result
    // tells whether the cash box or the purpose search decided.
    const int einzahlung = zeile({82, "H", "100", "", "", "Bar //00104000"});
    const int abhebung = zeile({83, "S", "50"});
    const int gebuehr = zeile({808, "S", "5"});
    mainConn().commitRetaining();

    // The preference sends cash deposits to the purpose search; withdrawals stay.
    ASSERT_TRUE(suchlauf({.barEinAus = true}));
    EXPECT_EQ(ergebnis(einzahlung), QStringLiteral("8|1|4000|4000|Hausmeister|1|-|-|-"));
    EXPECT_EQ(ergebnis(abhebung), QStringLiteral("5|1|-|-|Hauskasse|-|-|-|-"));

    // A cash box of two houses is unclear, with its name.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (2, 1000, 'Kasse', 21, 5)"));
    // House 2 now has an account for cash box 5 as well, so the box no longer points to one house.
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 5, 1000)"));
    // Moves the fee account from 4000 to 4711, for which the fee line is expected to drop from 6
    // to 6666 and lose its account.
    exec(QStringLiteral("UPDATE BANKEN SET ONLGEBKNR = 4711 WHERE NR = 1"));
    mainConn().commitRetaining();
    // Runs with default settings again, so the deposit returns to the cash box rule despite the
    // account code in its purpose.
    ASSERT_TRUE(suchlauf());
    EXPECT_EQ(ergebnis(einzahlung), QStringLiteral("444|-|-|-|Hauskasse|-|-|-|-"));
    EXPECT_EQ(ergebnis(abhebung), QStringLiteral("555|-|-|-|Hauskasse|-|-|-|-"));
    EXPECT_EQ(ergebnis(gebuehr), QStringLiteral("6666|-|-|-|-|-|-|-|-"));

    // A cash box of no house is forgotten; no cash box and no fee account.
    exec(QStringLiteral("UPDATE BANKEN SET ONLKASSE = 6, ONLGEBONR = NULL, ONLGEBKNR = NULL WHERE NR = 1"));
    mainConn().commitRetaining();
    ASSERT_TRUE(suchlauf());
    EXPECT_EQ(ergebnis(einzahlung), QStringLiteral("444|-|-|-|-|-|-|-|-"));
    EXPECT_EQ(ergebnis(abhebung), QStringLiteral("555|-|-|-|-|-|-|-|-"));
    EXPECT_EQ(ergebnis(gebuehr), QStringLiteral("6666|-|-|-|-|-|-|-|-"));
    // The run itself clears the setting in BANKEN: it was 6 before the search and is NULL
    // afterwards.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(ONLKASSE, '-') FROM BANKEN WHERE NR = 1")), QStringLiteral("-"));
}

// Covers collectors built from letting rents, which are matched by the total of their rows and
// compete with the bank's own batches and collectors.
TEST_F(Mt940SuchlaufTest, LettingCollectorsCountWithTheBanksBatches)
{
    // Collector 950 consists of two rents of 320, so it has to be matched as 640. Collector 951
    // has the same 55 as the bank's collector 913 but carries status 4.
    for (const char* sql : {
             "INSERT INTO EIGADR (EIGNR, ENAME) VALUES (50, 'Vermieter')",
             "INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGNR) VALUES (1, 300001, 50)",
             "INSERT INTO SEVMIETEN (BNR, ONR, SEVKNR, BETRAG, STATUS, SEVBANKNR, LBNR) VALUES (1, 1, 300001, 320, 1, 1, 950)",
             "INSERT INTO SEVMIETEN (BNR, ONR, SEVKNR, BETRAG, STATUS, SEVBANKNR, LBNR) VALUES (2, 1, 300001, 320, 3, 1, 950)",
             "INSERT INTO SEVMIETEN (BNR, ONR, SEVKNR, BETRAG, STATUS, SEVBANKNR, LBNR) VALUES (3, 1, 300001, 55, 4, 1, 951)",
             "INSERT INTO SLEVBUCH (LBNR, OPNR, BANKNR, OPBETRAG) VALUES (913, 913, 1, 55)",
         })
        exec(QString::fromLatin1(sql));
    const int lastschrift = zeile({71, "H", "640"});
    const int ueberweisung = zeile({20, "S", "640"});
    const int gemischt = zeile({71, "H", "55"});
    // Gives the bank a transfer batch of the same 640 as collector 950. Only the outgoing line
    // becomes ambiguous; the incoming one with code 71 still has a single match.
    exec(QStringLiteral("INSERT INTO UEBDTA (NR, GKONTO, BETRAG, LBNR, ART) VALUES (5, 1, 640, 903, 3)"));
    mainConn().commitRetaining();
    ASSERT_TRUE(suchlauf());
    // The rents have status 1 and 3 and both count, as 320 + 320 = 640; either one alone would not
    // match.
    EXPECT_EQ(ergebnis(lastschrift), QStringLiteral("2|-|-|-|-|-|950|640.00|-"));
    // A batch of the bank and a letting collector of the same amount.
    EXPECT_EQ(ergebnis(ueberweisung), QStringLiteral("333|-|-|-|-|-|-|640.00|-"));
    // A letting row of status 4 does not count.
    EXPECT_EQ(ergebnis(gemischt), QStringLiteral("2|-|-|-|-|-|913|55.00|-"));
}

// Needs no database, so it is a plain TEST. In a six-digit number the first digit gives the
// letter, the next three and the last two the groups: 201203 splits into 2, 012 and 03 and becomes
// E.012.03. A ledger number such as 4000 stays as it is.
TEST(Mt940Konten, DisplayTextOfAccountNumbers)
{
    EXPECT_EQ(KnrToKnrStr(100100), QStringLiteral("B.001.00"));
    EXPECT_EQ(KnrToKnrStr(201203), QStringLiteral("E.012.03"));
    EXPECT_EQ(KnrToKnrStr(4000), QStringLiteral("4000"));
}

} // namespace
} // namespace kovaro::test
