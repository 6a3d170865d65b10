// The lists over open items, asset accounts and personal accounts over a small book of three
// houses: residents with open, settled, split, collectively debited and commercial targets, an
// owner with a credit, a supplier's invoice and banks shared by houses. Rows and sums are checked
// against plain sums over the postings.
#include "reports_fixture.h"

#include "foundation/format_mask.h"
#include "foundation/tvars.h"
#include "reports/buchungslisten2.h"
#include "reports/u1_dm.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QTemporaryDir>

#include <set>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;
using kovaro::test::queryColumn;
using kovaro::test::queryValue;

// Turns whatever a query or dataset column delivers into Money so results can be compared with
// EXPECT_EQ. A decimal value keeps its exact digits. NULL counts as zero, so a sum over no rows
// compares equal to an empty amount. Other values go through a double, which suits integer results
// and floating expressions.
Money listen2Geldwert(const db::DbValue& v)
{
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return Money::fromDecimal(*d);
    return db::isNull(v) ? Money() : Money::fromDouble(db::toDouble(v));
}

// Lets the expected amounts be written with a point, as in the SQL literals. Money::parse is given
// a comma instead, so "10.50" reaches it as "10,50". Texts here must not carry a thousands
// separator, because every point is replaced.
Money eur(const char* text)
{
    return Money::parse(QString::fromLatin1(text).replace(u'.', u','));
}

// One row of the test book, written as a positional brace list. Trailing members that a row leaves
// out take the defaults below, so the member order is part of the book's format: inserting a
// member in the middle would shift the values of the existing rows.
struct Buchung
{
    int bnr;
    // House and account of the debit side, then of the credit side. A target debits the person and
    // credits a payment-kind account such as 60000. A payment debits the bank account 1200 and
    // credits the person.
    int onrS, kS, onrH, kH;
    const char* datum;
    const char* betrag;
    // A null pointer is stored as NULL and marks a posting that is no target, such as a payment.
    // "0.00" is different: it is a target that has been settled, and it still counts as one in the
    // account sheet and the income list.
    const char* op = nullptr; ///< open amount: a target posting
    // Ties a payment to what it pays: posting 5 carries 3 because it pays target 3. Both parts of
    // the split target, 12 and 13, share the number 12.
    int opnr = 0;
    // Bank numbers of the two sides, with 0 stored as NULL. The bank balances are summed over
    // these columns and not over account 1200, so a payment without its bank would be missing from
    // the financial status.
    int bankS = 0, bankH = 0;
    const char* mwst = "0";
    // Value date; when left out, post() stores the posting date here as well. Posting 5 is the one
    // in this book whose two dates differ, which is what separates the two runs of the account
    // sheet test.
    const char* wdatum = nullptr;
    // 0 becomes NULL for these three. That matters because the lists test for NULL: a stored 0 in
    // LBNR would mark an item as collectively debited, and a stored 0 in SPLITNR would make it
    // part of a split.
    int splitnr = 0, lbnr = 0, knrop = 0;
    const char* mwstop = nullptr;
    const char* text = "Buchung";
};

// Builds the same small book before each test and offers plain SQL sums as the second opinion on
// the lists. The tests call the Fill functions, which leave their rows in the datasets of u1 and
// return the totals, then compare both with sums taken straight from BUCHUNG. Many expected
// figures are written out as numbers, so changing a posting here means recalculating them in
// several tests.
class Buchungslisten2Test : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The expected labels contain this symbol, for example "1.485,50 €" in the open-item list
        // and "€ 721,00 S" in the financial status.
        Vars->GeldSymbol = QStringLiteral("€");
        exec("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (11, 'Eins')");
        exec("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (12, 'Zwei')");
        exec("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (1, 'Haus Eins', 11)");
        exec("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (2, 'Haus Zwei', 11)");
        exec("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (3, 'Haus Drei', 12)");
        exec("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES "
             "(1, 0, 'Giro', 'Sparkasse', '86050000', '111', 'WEG Eins')");
        exec("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES "
             "(2, 0, 'Giro 2', 'Volksbank', '86095604', '222', 'Haus Zwei')");
        exec("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES "
             "(3, 0, 'Rücklage', 'Sparkasse', '86050000', '333', 'WEG Eins')");
        exec("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES "
             "(4, 0, 'Fremd', 'Postbank', '10010010', '444', 'Drei')");
        // Bank 3 is entered for houses 1 and 3, which gives the shared bank that the financial
        // status has to list under both. House 2 also posts to bank 3 through its account 1210 but
        // has no row here, so its own status shows bank 2 alone.
        for (const char* ob : {"(1, 1, 1200)", "(2, 2, 1200)", "(1, 3, 1210)", "(3, 3, 1210)", "(3, 4, 1200)"})
            exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES %1").arg(QLatin1String(ob)));
        // The fourth value is the account class the lists decide by: 60 for residents, 62 for
        // owners, 71 for suppliers, 20 for bank accounts and 10 to 18 for the payment kinds. The
        // supplier stands under house 0, so its house can be learned only from the other side of
        // an invoice. Dieter, 100400, gets no posting and serves as the account with a zero
        // balance.
        const char* konten[] = {
            "(1, 1200, 'Girokonto', 20, 1)", "(1, 1210, 'Rücklage', 20, 3)", "(1, 4000, 'Hausmeister', 1, NULL)",
            "(1, 60000, 'Miete', 10, NULL)", "(1, 60010, 'BK-Vorauszahlung', 11, NULL)",
            "(1, 60020, 'HK-Vorauszahlung', 12, NULL)", "(1, 60030, 'Stellplatz', 10, NULL)",
            "(1, 60080, 'Sonstiges', 14, NULL)", "(1, 60090, 'Sollstellungen', 13, NULL)",
            "(1, 60100, 'Hausgeld', 15, NULL)", "(1, 60190, 'Sollstellungen Eig.', 18, NULL)",
            "(1, 100100, 'Anna Müller', 60, NULL)", "(1, 100200, 'Bernd Schulz', 60, NULL)",
            "(1, 100300, 'Carla Weber', 60, NULL)", "(1, 100400, 'Dieter Leer', 60, NULL)",
            "(1, 200100, 'Eva Eigner', 62, NULL)", "(0, 70001, 'Dach & Fach GmbH', 71, NULL)",
            "(2, 1200, 'Girokonto', 20, 2)", "(2, 1210, 'Rücklage', 20, 3)", "(2, 60000, 'Miete', 10, NULL)",
            "(2, 100100, 'Dora Kern', 60, NULL)", "(3, 1200, 'Girokonto', 20, 4)",
            "(3, 1210, 'Rücklage', 20, 3)"};
        // MATCHING lets the statement overwrite an account that already exists for the house
        // instead of failing on a duplicate key, so the names, classes and banks above hold either
        // way.
        for (const char* k : konten)
            exec(QStringLiteral("UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES %1 MATCHING (ONR, KNR)")
                     .arg(QString::fromUtf8(k)));
        exec("INSERT INTO WOHNUNG (ONR, ENR, EBEZ, ART) VALUES (1, 1, 'EG links', 'Wohnung')");
        // The unit brings its resident and owner rows with it.
        exec("UPDATE BEWOHNER SET BNAME = 'Müller', BVNAME = 'Anna' WHERE ONR = 1 AND KNR = 100100");

        // Each row reads: number, debit house and account, credit house and account, date, amount,
        // open amount, item number, the two banks, VAT, value date, split, collective debit, paid
        // account, VAT of the paid item, text. For house 1's debtors the unsplit items leave
        // 1165.50 open, and the split adds 320, giving the 1485.50 that several tests expect.
        const Buchung book[] = {
            // Anna: settled in 2023; rent partly open, an open advance, heating settled, a commercial
            // parking space with VAT, an item on 60080 and one of exactly 10,50.
            {1, 1, 100100, 1, 60000, "2023-12-01", "600.00", "0.00", 1},
            {2, 1, 1200, 1, 100100, "2023-12-03", "600.00", nullptr, 1, 1, 0, "0", nullptr, 0, 0, 60000},
            {3, 1, 100100, 1, 60000, "2024-01-01", "500.00", "200.00", 3},
            {4, 1, 100100, 1, 60010, "2024-01-01", "100.00", "100.00", 4},
            {5, 1, 1200, 1, 100100, "2024-01-05", "300.00", nullptr, 3, 1, 0, "0", "2024-02-02", 0, 0, 60000},
            {6, 1, 100100, 1, 60020, "2024-02-01", "80.00", "0.00", 6},
            {7, 1, 1200, 1, 100100, "2024-02-03", "80.00", nullptr, 6, 1, 0, "0", nullptr, 0, 0, 60020},
            {8, 1, 100100, 1, 60030, "2024-03-01", "119.00", "0.00", 8, 0, 0, "19"},
            {9, 1, 1200, 1, 100100, "2024-03-02", "119.00", nullptr, 8, 1, 0, "0", nullptr, 0, 0, 60030, "19"},
            {10, 1, 100100, 1, 60080, "2024-03-15", "50.00", "50.00", 10},
            {28, 1, 100100, 1, 60000, "2024-08-01", "10.50", "10.50", 28},
            // Bernd: an open item carried from 2023, a split item paid in part, a collective debit.
            {11, 1, 100200, 1, 60000, "2023-06-01", "400.00", "400.00", 11},
            {12, 1, 100200, 1, 60000, "2024-04-01", "300.00", "300.00", 12, 0, 0, "0", nullptr, 12},
            {13, 1, 100200, 1, 60010, "2024-04-01", "50.00", "20.00", 12, 0, 0, "0", nullptr, 12},
            {14, 1, 1200, 1, 100200, "2024-04-05", "30.00", nullptr, 12, 1, 0, "0", nullptr, 0, 0, 0},
            {15, 1, 100200, 1, 60000, "2024-05-01", "300.00", "300.00", 15, 0, 0, "0", nullptr, 0, 99, 0, nullptr, "Miete Mai"},
            // Carla owes from 2023 only.
            {30, 1, 100300, 1, 60000, "2023-05-01", "75.00", "75.00", 30},
            // Eva (owner): house money paid, a credit from 2023, an open back-payment.
            {16, 1, 200100, 1, 60100, "2024-01-01", "250.00", "0.00", 16},
            {17, 1, 1200, 1, 200100, "2024-01-03", "250.00", nullptr, 16, 1, 0, "0", nullptr, 0, 0, 60100},
            {18, 1, 200100, 1, 60190, "2023-10-01", "-40.00", "-40.00", 18},
            {19, 1, 200100, 1, 60190, "2024-06-01", "70.00", "70.00", 19},
            // A supplier's invoice on the house's expense, paid in part.
            {20, 1, 4000, 0, 70001, "2024-02-10", "1190.00", "690.00", 20, 0, 0, "19"},
            {21, 0, 70001, 1, 1200, "2024-02-20", "500.00", nullptr, 20, 0, 1},
            // House 2: a target paid in part, cash income on 31.12., a transfer to the shared reserve bank.
            {23, 2, 100100, 2, 60000, "2024-03-01", "300.00", "120.00", 23},
            {24, 2, 1200, 2, 100100, "2024-03-02", "180.00", nullptr, 23, 2, 0, "0", nullptr, 0, 0, 60000},
            {25, 2, 1200, 2, 60000, "2024-12-31", "99.00", nullptr, 0, 2},
            {27, 2, 1210, 2, 1200, "2024-07-01", "1000.00", nullptr, 0, 3, 2},
            {26, 1, 4000, 1, 1200, "2025-01-02", "20.00", nullptr, 0, 0, 1},
        };
        for (const Buchung& b : book)
            post(b);
        // The total of the split whose parts are 12 and 13: 300 + 50 makes 350, and 300 + 20 still
        // open makes 320. The open-item list takes its amounts for a split from this row, so it
        // has to be kept in step with the two parts.
        exec("UPDATE OR INSERT INTO SPLITBUCH (BNR, BETRAG, OPBETRAG) VALUES (12, 350.00, 320.00) MATCHING (BNR)");
        // Bernd's 30.00 pays into a split, so the posting itself names no paid account. The
        // BUCHZAHL row below says where the money went: to 60010, class 11, against part 13.
        // Without it the 30.00 could not be expected under the advance payments in the income and
        // balance lists.
        exec("UPDATE BUCHUNG SET ARTOP = 0 WHERE BNR = 14");
        exec("INSERT INTO BUCHZAHL (BNR, KNR, BETRAG, OPNR, ARTOP, MWSTOP) VALUES (14, 60010, 30.00, 13, 11, 0)");

        // The default selection is house 1 in 2024. Tests that need the older items 11, 18 and 30
        // move the start to 2023 themselves.
        a.haus = 1;
        a.von = QDate(2024, 1, 1);
        a.bis = QDate(2024, 12, 31);
        // The global period is set to the same two days as the selection, so code that reads Vars
        // and code that takes the selection work on one period.
        Vars->ZeitraumVon = a.von.startOfDay();
        Vars->ZeitraumBis = a.bis.startOfDay();
    }

    static void exec(const QString& sql) { execSql(mainConn(), sql); }
    // The narrow literals hold umlauts such as 'Rücklage' in UTF-8, so they are converted as UTF-8
    // and not as Latin-1.
    static void exec(const char* sql) { exec(QString::fromUtf8(sql)); }

    // Writes one posting as a literal INSERT. Placeholder %1 appears twice, so the voucher number
    // equals the posting number. The arg calls fill the lowest open placeholders first: five
    // integers, then %6 to %10, then %11 to %18. A new column therefore needs its value at the
    // matching place in this chain.
    static void post(const Buchung& b)
    {
        // Turns the struct's 0 for "not set" into SQL NULL. It is used for columns in which 0 is
        // no valid number of an item, bank, split or debit run.
        const auto zahl = [](int v) { return v ? QString::number(v) : QStringLiteral("NULL"); };
        // Gives an unquoted literal or NULL. It keeps "0.00" apart from a null pointer, and with
        // that a settled target apart from a payment.
        const auto text = [](const char* v) { return v ? QLatin1String(v) : QLatin1String("NULL"); };
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST, OPBETRAG, "
                            "OPNR, BANKNRSOLL, BANKNRHABEN, SPLITNR, LBNR, KNROP, MWSTOP, TEXT, BELEGNR) VALUES "
                            "(%1, %2, %3, %4, %5, '%6', '%7', %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, '%18', %1)")
                 .arg(b.bnr)
                 .arg(b.onrS)
                 .arg(b.kS)
                 .arg(b.onrH)
                 .arg(b.kH)
                 .arg(QLatin1String(b.datum), QLatin1String(b.wdatum ? b.wdatum : b.datum), QLatin1String(b.betrag),
                      QLatin1String(b.mwst), text(b.op))
                 .arg(zahl(b.opnr), zahl(b.bankS), zahl(b.bankH), zahl(b.splitnr), zahl(b.lbnr),
                      b.knrop ? QString::number(b.knrop) : QStringLiteral("NULL"), text(b.mwstop),
                      QString::fromUtf8(b.text)));
    }

    // Reads a single value. An aggregate over no rows yields NULL, which listen2Geldwert turns
    // into zero, so the statements need coalesce only where they calculate further in SQL.
    static Money sqlMoney(const QString& sql) { return listen2Geldwert(queryValue(mainConn(), sql)); }
    static Money sqlMoney(const char* sql) { return sqlMoney(QString::fromUtf8(sql)); }

    /// The balance of a personal account at the end of a day (debt above 0).
    static Money saldo(int onr, int knr, const char* bis, const char* von = "1900-01-01")
    {
        // A posting adds its amount when the account is on the debit side and subtracts it
        // otherwise; the where clause has already removed postings that touch neither side. Bernd
        // at the end of 2023 gives 400. At the end of 2024 it is 400 + 300 + 50 - 30 + 300 = 1020.
        // The default start takes in the whole book, while passing 1 January leaves out the
        // carried balance.
        return sqlMoney(QStringLiteral("select coalesce(sum(iif(ONRSOLL = %1 and KSOLL = %2, BETRAG, -BETRAG)), 0) from BUCHUNG "
                                       "where ((ONRSOLL = %1 and KSOLL = %2) or (ONRHABEN = %1 and KHABEN = %2)) "
                                       "and DATUM between '%4' and '%3'")
                            .arg(onr)
                            .arg(knr)
                            .arg(QLatin1String(bis), QLatin1String(von)));
    }

    // Collects one integer column in row order. It moves the dataset's cursor and leaves it on the
    // last row, so a caller that reads fields afterwards must position it first, or rely on there
    // being a single row.
    static QList<int64_t> nummern(MemoryDataset& rows, const char* feld = "BNR")
    {
        QList<int64_t> out;
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            out << db::toInt(rows.fieldValue(QLatin1String(feld)));
        }
        return out;
    }
    // Adds up one column, with NULL counting as zero. Like nummern it leaves the cursor on the
    // last row.
    static Money summe(MemoryDataset& rows, const char* feld)
    {
        Money s;
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            s += listen2Geldwert(rows.fieldValue(QLatin1String(feld)));
        }
        return s;
    }
    // Drops order and repeats, for the comparisons in which it matters only which postings are
    // listed.
    static std::set<int64_t> menge(const QList<int64_t>& l) { return {l.begin(), l.end()}; }

    // The selection handed to the Fill functions. GoogleTest creates a new fixture object for each
    // test, so changes a test makes here do not carry over to the next.
    ListenAuswahl a;
};

// --- Open items ---------------------------------------------------------------------------------------

TEST_F(Buchungslisten2Test, OpenItemsOfOneHouseAndOfAllHouses)
{
    // Starting in 2023 brings in Bernd's 400, Carla's 75 and Eva's credit of -40. Posting 1 also
    // falls in the period but is settled and must stay out.
    a.von = QDate(2023, 1, 1);
    OPListeOptionen o;
    // This range takes in the residents from 100100 and the owner at 200100, and leaves out the
    // supplier 70001.
    o.kontoVon = 100000;
    o.kontoBis = 299999;
    const OPListe r = FillOPListe(*u1, a, o);
    // Later calls of FillOPListe refill this same query, so the reference shows the newest list
    // throughout the test.
    QueryDataset& rows = u1->OPListeIBQuery;
    // Independently: debtor items with an open amount, a split once by its head.
    const QStringList einzeln = queryColumn(mainConn(), QStringLiteral(
        "select BNR from BUCHUNG where SPLITNR is null and OPBETRAG <> 0 and ONRSOLL = 1 and KSOLL between 100000 and 299999 "
        "order by BNR"));
    // The split enters by its head 12. Part 13 has its own open 20 but must not appear as a row,
    // and the query above skips both parts because their SPLITNR is set.
    std::set<int64_t> erwartet{12};
    for (const QString& s : einzeln)
        erwartet.insert(s.toLongLong());
    EXPECT_EQ(menge(nummern(rows)), erwartet);
    // The split's 320 is added by hand because the where clause leaves its parts out: 1165.50 +
    // 320 = 1485.50, the figure in the label below.
    const Money offen = sqlMoney("select sum(OPBETRAG) from BUCHUNG where SPLITNR is null and OPBETRAG <> 0 and ONRSOLL = 1 "
                                 "and KSOLL between 100000 and 299999") + eur("320");
    // The full amounts of the same items: 1465.50 + 350 = 1815.50. The difference to the open sum
    // is 330, made up of Anna's 300 on her January rent and Bernd's 30 on the split.
    const Money gesamt = sqlMoney("select sum(BETRAG) from BUCHUNG where SPLITNR is null and OPBETRAG <> 0 and ONRSOLL = 1 "
                                  "and KSOLL between 100000 and 299999") + eur("350");
    EXPECT_EQ(r.summeOffen, offen);
    EXPECT_EQ(r.summeGesamt, gesamt);
    EXPECT_EQ(r.summeZahlung, gesamt - offen);
    EXPECT_EQ(r.sumRestOPLabel, QStringLiteral("1.485,50 €"));

    // Posting 15 has a collective debit number, which turns the remark into "DTA" and puts "[S] "
    // in front of the text. The remark is trimmed before comparing so that padding of a
    // fixed-width column does not matter.
    ASSERT_TRUE(rows.locate(QStringLiteral("BNR"), int64_t(15)));
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("BEMERKUNG"))).trimmed(), QStringLiteral("DTA"));
    EXPECT_TRUE(db::toString(rows.fieldValue(QStringLiteral("TEXT"))).startsWith(QStringLiteral("[S] Miete Mai")));
    ASSERT_TRUE(rows.locate(QStringLiteral("BNR"), int64_t(12)));
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("BEMERKUNG"))).trimmed(), QStringLiteral("OP.."));
    // Worked out from the split's totals, 350 - 320, and not from part 12 alone, which would give
    // 0.
    EXPECT_EQ(listen2Geldwert(rows.fieldValue(QStringLiteral("ZAHLUNG"))), eur("30"));
    ASSERT_TRUE(rows.locate(QStringLiteral("BNR"), int64_t(3)));
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("BEMERKUNG"))).trimmed(), QStringLiteral("OP"));
    EXPECT_EQ(db::toInt(rows.fieldValue(QStringLiteral("ISDEBITOR"))), 1);

    // Payables: the supplier's invoice stands under the house of its expense side.
    o.verbindlichkeiten = true;
    // Switches the range to accounts below 100000, where the supplier 70001 lies.
    o.kontoVon = 0;
    o.kontoBis = 99999;
    const OPListe k = FillOPListe(*u1, a, o);
    ASSERT_EQ(nummern(rows), QList<int64_t>{20});
    // Brings the cursor to a defined row after nummern has walked through the list.
    rows.first();
    // The supplier's account belongs to house 0, yet the row shows house 1, taken from the debit
    // side 4000 of invoice 20.
    EXPECT_EQ(db::toInt(rows.fieldValue(QStringLiteral("ONR"))), 1);
    EXPECT_EQ(db::toInt(rows.fieldValue(QStringLiteral("KNR"))), 70001);
    EXPECT_EQ(db::toInt(rows.fieldValue(QStringLiteral("LASTERZEUGT"))), -1);
    EXPECT_EQ(k.summeOffen, eur("690"));
    // 1190 - 690: the part that posting 21 has paid.
    EXPECT_EQ(k.summeZahlung, eur("500"));

    // All houses: the account range does not count; house 2's item comes in.
    o.alleObjekte = true;
    o.verbindlichkeiten = false;
    // No account lies between 1 and 2, so a list that still applied the range would come back
    // empty.
    o.kontoVon = 1;
    o.kontoBis = 2;
    FillOPListe(*u1, a, o);
    // The same items as for house 1 plus target 23 of house 2, of which 120 is open. The lambda
    // works on a copy, so erwartet keeps its meaning.
    EXPECT_EQ(menge(nummern(rows)), [&] {
        auto m = erwartet;
        m.insert(23);
        return m;
    }());
    ASSERT_TRUE(rows.locate(QStringLiteral("BNR"), int64_t(23)));
    EXPECT_EQ(db::toInt(rows.fieldValue(QStringLiteral("ONR"))), 2);
    // Receivables and payables stay apart even across all houses; house 2 has no supplier's
    // invoice, so invoice 20 is again the single row.
    o.verbindlichkeiten = true;
    FillOPListe(*u1, a, o);
    EXPECT_EQ(nummern(rows), QList<int64_t>{20});
}

TEST_F(Buchungslisten2Test, OpenItemsSmallerThanAnAmountAreBoundAsMoney)
{
    a.von = QDate(2023, 1, 1);
    OPListeOptionen o;
    o.kontoVon = 100000;
    o.kontoBis = 299999;
    FillOPListe(*u1, a, o);
    const auto alle = menge(nummern(u1->OPListeIBQuery));
    // Both items have to be in the unfiltered list, otherwise their absence from the filtered one
    // would prove nothing.
    ASSERT_TRUE(alle.count(28) && alle.count(18));

    // The text is what a user types as the limit, and filtert says whether it should take effect.
    // It does so only when the option is on and the text is a positive amount; "abc", "0" and "-5"
    // leave the list as it was.
    struct Fall
    {
        const char* text;
        bool aktiv;
        bool filtert;
    } faelle[] = {
        {"10,50", true, true}, {"10,50", false, false}, {"abc", true, false}, {"0", true, false},
        {"-5", true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        o.kleinerAktiv = f.aktiv;
        o.kleinerBetrag = QString::fromLatin1(f.text);
        const OPListe r = FillOPListe(*u1, a, o);
        auto erwartet = alle;
        // The limit removes items up to and including itself. The smallest open amount that
        // remains is 50, from posting 10, so no third item is affected. A limit passed as an
        // inexact floating value could miss the item of exactly 10,50.
        if (f.filtert) {
            // 10,50 exactly and the credit of -40 disappear.
            erwartet.erase(28);
            erwartet.erase(18);
            EXPECT_EQ(r.kleinerAls, eur("10.50"));
        } else {
            // A limit that does not apply is reported as unset and not as zero, so the caller can
            // tell the two apart.
            EXPECT_FALSE(r.kleinerAls);
        }
        EXPECT_EQ(menge(nummern(u1->OPListeIBQuery)), erwartet);
    }
}

/// The open-item list as it was read before it kept to the open rows: every candidate posting and
/// split part of the period through a plain comparison with 0, the rows built the same way.
/// Its variables keep their colons, so its five inputs are bound by position.
const char* const kOffenePostenVorher = R"(EXECUTE BLOCK (IONR INTEGER = ?, KNRVON INTEGER = ?, KNRBIS INTEGER = ?,
    DTVON DATE = ?, DTBIS DATE = ?)
  RETURNS (BNR INTEGER, LBNR INTEGER, SPLITNR INTEGER, ONR INTEGER, KNR INTEGER, KKLASSE SMALLINT,
    KNRSTR VARCHAR(15), DATUM DATE, TEXT CHAR(80), MWST FLOAT, OPGESBETRAG NUMERIC(18,2),
    OPBETRAG NUMERIC(18,2), ZAHLUNG NUMERIC(18,2), LASTERZEUGT SMALLINT, ISDEBITOR SMALLINT,
    BEMERKUNG CHAR(4), BELEGNR INTEGER) AS
DECLARE VARIABLE ONRS INTEGER; DECLARE VARIABLE ONRH INTEGER; DECLARE VARIABLE KS INTEGER;
DECLARE VARIABLE KH INTEGER; DECLARE VARIABLE AS_ SMALLINT; DECLARE VARIABLE AH SMALLINT;
DECLARE VARIABLE STRS VARCHAR(15); DECLARE VARIABLE STRH VARCHAR(15); DECLARE VARIABLE T VARCHAR(70);
DECLARE VARIABLE LE SMALLINT; DECLARE VARIABLE ALLE SMALLINT;
BEGIN
  ALLE = IIF(IONR = -1, 1, 0);
  FOR SELECT B.BNR, B.LBNR, B.SPLITNR, B.ONRSOLL, B.ONRHABEN, B.KSOLL, B.KHABEN, B.ARTSOLL, B.ARTHABEN,
        B.KSTRSOLL, B.KSTRHABEN, B.DATUM, B.TEXT, B.MWST, B.BETRAG, B.OPBETRAG, B.LASTERZEUGT, B.BELEGNR
      FROM BUCHUNG B
      WHERE B.SPLITNR IS NULL AND B.OPBETRAG <> 0 AND B.DATUM BETWEEN :DTVON AND :DTBIS
        AND (:ALLE = 1 OR ((B.ONRSOLL = :IONR OR B.ONRHABEN = :IONR)
          AND (B.KSOLL BETWEEN :KNRVON AND :KNRBIS OR B.KHABEN BETWEEN :KNRVON AND :KNRBIS)))
    UNION
    SELECT B.BNR, B.LBNR, B.SPLITNR, B.ONRSOLL, B.ONRHABEN, B.KSOLL, B.KHABEN, B.ARTSOLL, B.ARTHABEN,
        B.KSTRSOLL, B.KSTRHABEN, B.DATUM, B.TEXT, B.MWST, S.BETRAG, S.OPBETRAG, B.LASTERZEUGT, B.BELEGNR
      FROM SPLITBUCH S JOIN BUCHUNG B ON B.BNR = S.BNR
      WHERE B.SPLITNR IS NOT NULL AND S.OPBETRAG <> 0 AND B.DATUM BETWEEN :DTVON AND :DTBIS
        AND (:ALLE = 1 OR ((B.ONRSOLL = :IONR OR B.ONRHABEN = :IONR)
          AND (B.KSOLL BETWEEN :KNRVON AND :KNRBIS OR B.KHABEN BETWEEN :KNRVON AND :KNRBIS)))
      INTO :BNR, :LBNR, :SPLITNR, :ONRS, :ONRH, :KS, :KH, :AS_, :AH, :STRS, :STRH, :DATUM, :T, :MWST,
        :OPGESBETRAG, :OPBETRAG, :LE, :BELEGNR DO
  BEGIN
    ISDEBITOR = 0;
    LASTERZEUGT = COALESCE(LE, 0);
    IF (AS_ BETWEEN 60 AND 62 OR AH BETWEEN 60 AND 62) THEN
    BEGIN
      ISDEBITOR = 1;
      IF (AS_ BETWEEN 60 AND 62) THEN
      BEGIN ONR = ONRS; KNR = KS; KNRSTR = STRS; KKLASSE = AS_; END
      ELSE
      BEGIN ONR = ONRH; KNR = KH; KNRSTR = STRH; KKLASSE = AH; END
    END
    ELSE IF (AS_ = 71 OR AH = 71) THEN
    BEGIN
      ISDEBITOR = 2;
      LASTERZEUGT = -1;
      IF (AS_ = 71) THEN
      BEGIN ONR = ONRH; KNR = KS; KNRSTR = STRS; KKLASSE = AS_; END
      ELSE
      BEGIN ONR = ONRS; KNR = KH; KNRSTR = STRH; KKLASSE = AH; END
    END
    IF (ISDEBITOR > 0) THEN
    BEGIN
      ZAHLUNG = OPGESBETRAG - OPBETRAG;
      TEXT = COALESCE(T, '');
      IF (LBNR IS NOT NULL) THEN
      BEGIN BEMERKUNG = 'DTA'; TEXT = '[S] ' || COALESCE(T, ''); END
      ELSE IF (SPLITNR IS NOT NULL) THEN BEMERKUNG = 'OP..';
      ELSE BEMERKUNG = 'OP';
      SUSPEND;
    END
  END
END)";

/// Every column of every row, in the order the statement gives them.
QStringList alleZeilen(db::Query& q)
{
    // Produces one string per row with the columns joined by a bar. Comparing two such lists
    // therefore checks values, column order, row order and row count together.
    QStringList out;
    // The loop header runs the statement once and then steps through it, so values must be bound
    // before the call.
    for (q.exec(); q.next();) {
        QStringList zeile;
        for (int i = 0; i < q.columnCount(); ++i)
            zeile << db::debugText(q.value(i));
        out << zeile.join(u'|');
    }
    q.close();
    return out;
}

TEST_F(Buchungslisten2Test, OpenItemsListGivesWhatTheFullReadGave)
{
    // Beside the fixture's partly paid, settled and split items: a target settled by its reversal,
    // a reversal standing open against an open target, a credit and a settled split in house 2, an
    // open split with a credit part, and a supplier's credit.
    const Buchung mehr[] = {
        {40, 2, 100100, 2, 60000, "2024-09-01", "200.00", "0.00", 40},
        {41, 2, 100100, 2, 60000, "2024-09-02", "-200.00", "0.00", 41},
        {42, 2, 100100, 2, 60000, "2024-10-01", "150.00", "150.00", 42},
        {43, 2, 100100, 2, 60000, "2024-10-02", "-150.00", "-150.00", 43},
        {44, 2, 100100, 2, 60000, "2024-11-01", "-60.00", "-60.00", 44},
        {45, 2, 100100, 2, 60000, "2024-12-01", "100.00", "0.00", 45, 0, 0, "0", nullptr, 45},
        {46, 2, 100100, 2, 60000, "2024-12-01", "20.00", "0.00", 45, 0, 0, "0", nullptr, 45},
        {47, 1, 100300, 1, 60000, "2024-12-01", "90.00", "90.00", 47, 0, 0, "0", nullptr, 47},
        {48, 1, 100300, 1, 60010, "2024-12-01", "-10.00", "-10.00", 47, 0, 0, "0", nullptr, 47},
        {49, 0, 70001, 1, 4000, "2024-11-15", "80.00", "-80.00", 49, 0, 0, "19"},
    };
    // These postings are added for this test alone; the totals expected elsewhere do not include
    // them.
    for (const Buchung& b : mehr)
        post(b);
    // Split totals again have to match their parts: 100 + 20 = 120 with nothing open for 45, and
    // 90 - 10 = 80, all of it open, for 47. The settled one must stay out of the list, while the
    // other appears once with its net 80.
    exec("UPDATE OR INSERT INTO SPLITBUCH (BNR, BETRAG, OPBETRAG) VALUES (45, 120.00, 0.00) MATCHING (BNR)");
    exec("UPDATE OR INSERT INTO SPLITBUCH (BNR, BETRAG, OPBETRAG) VALUES (47, 80.00, 80.00) MATCHING (BNR)");

    // House -1 stands for all houses, and the account range is then ignored. In the supplier case
    // the range 0 to 99999 also admits residents' items, because one side in the range is enough
    // and their credit account 60000 lies in it. The years 1753 and 9999 act as no limit. House 3
    // has no postings, so there the two results are compared as empty lists.
    const struct
    {
        const char* fall;
        int onr, knrVon, knrBis;
        QDate von, bis;
        int mindestens; ///< rows at least, so that an empty list cannot pass
    } faelle[] = {
        {"all houses, whole period", -1, 0, 0, QDate(1753, 1, 1), QDate(9999, 12, 31), 14},
        {"all houses, one year", -1, 0, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), 11},
        {"house 1, debtors", 1, 100000, 299999, QDate(1753, 1, 1), QDate(9999, 12, 31), 9},
        {"house 1, suppliers", 1, 0, 99999, QDate(1753, 1, 1), QDate(9999, 12, 31), 2},
        {"house 2, every account", 2, 0, 999999, QDate(1753, 1, 1), QDate(9999, 12, 31), 4},
        {"house 3, nothing open", 3, 0, 999999, QDate(1753, 1, 1), QDate(9999, 12, 31), 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The order matches the five inputs of both statements: house, first and last account,
        // first and last day.
        const std::vector<db::DbValue> werte{int64_t(f.onr), int64_t(f.knrVon), int64_t(f.knrBis), f.von, f.bis};
        // Runs either statement with the same five values, so a difference in the result can come
        // only from the statements themselves. The parameters are bound by index, which is why
        // named parameter handling is switched off.
        const auto zeilen = [&](const QString& sql, db::Query::Params art) {
            db::Query q(mainConn(), sql, art);
            for (int i = 0; i < int(werte.size()); ++i)
                q.bindAt(i, werte[size_t(i)]);
            return alleZeilen(q);
        };
        const QStringList vorher = zeilen(QString::fromLatin1(kOffenePostenVorher), db::Query::Params::None);
        const QStringList jetzt = zeilen(QStringLiteral("SELECT * FROM OFFENE_POSTEN_LISTE(?, ?, ?, ?, ?)"), db::Query::Params::None);
        // Guards the old read; the equality that follows carries the same minimum over to the new
        // one.
        EXPECT_GE(vorher.size(), f.mindestens);
        EXPECT_EQ(jetzt, vorher);
    }
}

// --- Financial status ---------------------------------------------------------------------------------

TEST_F(Buchungslisten2Test, FinancialStatusCountsTheStatusDayAndGroupsBothWays)
{
    // For a single house the status shows the banks entered for it in OBJBANKEN, here bank 2.
    FinanzstatusAuswahl f;
    f.haus = 2;
    f.datum = QDate(2024, 12, 31);
    Finanzstatus r = FillFinanzstatus(mainConn(), f);
    ASSERT_EQ(r.zeilen.size(), 1);
    // The tested day is included by <=. The figures are 180 received and 99 in cash on that very
    // day, less 1000 moved to bank 3, which makes -721. Leaving out the last day would give -820.
    const Money bank2 = sqlMoney("select sum(iif(BANKNRSOLL = 2, BETRAG, -BETRAG)) from BUCHUNG "
                                 "where (BANKNRSOLL = 2 or BANKNRHABEN = 2) and DATUM <= '2024-12-31'");
    EXPECT_EQ(bank2, eur("-721"));
    EXPECT_EQ(r.zeilen[0].saldo, bank2) << "the cash income of 31.12. counts";
    // A negative balance is printed without a minus sign and with "S" behind it.
    EXPECT_EQ(r.zeilen[0].kontostand, QStringLiteral("721,00 S"));
    EXPECT_EQ(r.zeilen[0].objekte, QStringLiteral("002"));
    EXPECT_EQ(r.umsBetragLabel, QStringLiteral("€ 721,00 S"));
    EXPECT_EQ(r.labelUmsaetze, QStringLiteral("Saldo am 31.12.2024:"));
    // One house needs no grouping, so no column is named for it.
    EXPECT_TRUE(r.gruppiertNach.isEmpty());

    // All houses of manager 11, by house: bank 3 belongs to houses 1 and 3; bank 4 is another manager's.
    f.alleObjekte = true;
    // With this switched off the manager decides which houses count: 11 has houses 1 and 2. Bank 3
    // still shows house 3 in its house list, although that house belongs to manager 12.
    f.alleObjekteZeigen = false;
    f.verwalter = 11;
    r = FillFinanzstatus(mainConn(), f);
    QList<int> nr;
    for (const auto& z : r.zeilen)
        nr << z.nr;
    EXPECT_EQ(nr, (QList<int>{1, 3, 2})); // by sort code, then account
    EXPECT_EQ(r.zeilen[1].objekte, QStringLiteral("001,003"));
    // Two separate conditions are needed here because posting 27 has one of the banks on each
    // side: it adds 1000 for bank 3 and subtracts 1000 for bank 2. The total is 879 - 721 + 1000 =
    // 1158. Posting 26 of January 2025 stays out.
    const Money gesamt = sqlMoney("select sum(iif(BANKNRSOLL in (1, 2, 3), BETRAG, 0) - iif(BANKNRHABEN in (1, 2, 3), BETRAG, 0)) "
                                  "from BUCHUNG where DATUM <= '2024-12-31'");
    EXPECT_EQ(r.summe, gesamt);
    EXPECT_EQ(r.gruppiertNach, QStringLiteral("OBJEKTE"));
    // The numbers are positions in zeilen and not bank numbers: rows 1 and 2 are banks 3 and 2, so
    // the sum is 1000 - 721 = 279.
    EXPECT_EQ(FinanzstatusSumme(r, {1, 2}), r.zeilen[1].saldo + r.zeilen[2].saldo);

    // Printed by house: a bank of two houses is listed under each.
    FillFinanzStatusDataSet(*u1, r, f, {0, 1, 2}, {1, 2, 3});
    // Three chosen banks become four printed rows: banks 1 and 3 under house 1, bank 2 under house
    // 2, and bank 3 again under house 3. The ID counts these printed rows, so the repeated bank
    // gets its own number.
    MemoryDataset& t = u1->FinanzStatusIBDataSet;
    EXPECT_EQ(nummern(t, "ONR"), (QList<int64_t>{1, 1, 2, 3}));
    EXPECT_EQ(nummern(t, "ID"), (QList<int64_t>{1, 2, 3, 4}));
    // By sort code only the chosen rows.
    f.gruppierung = FinanzGruppierung::BLZ;
    r = FillFinanzstatus(mainConn(), f);
    EXPECT_EQ(r.gruppiertNach, QStringLiteral("BLZ"));
    // The dataset is filled afresh, so two rows remain and not six. The house list is left empty
    // because rows are chosen by position here.
    FillFinanzStatusDataSet(*u1, r, f, {0, 2}, {});
    ASSERT_EQ(t.rowCount(), 2);
    // The second printed row comes from position 2 of the result, since position 1 was not chosen.
    t.setCurrentRow(1);
    EXPECT_EQ(db::toString(t.fieldValue(QStringLiteral("KONTOSTAND"))), r.zeilen[2].kontostand);

    // Every house: bank 4 comes in.
    f.alleObjekteZeigen = true;
    // The manager is still set to 11 but no longer restricts the list.
    EXPECT_EQ(FillFinanzstatus(mainConn(), f).zeilen.size(), 4);
}

// --- Account sheet ------------------------------------------------------------------------------------

TEST_F(Buchungslisten2Test, AccountSheetByMonthWithAndWithoutCarriedBalance)
{
    // The sheet can sort payments into months by posting date or by value date; both runs must
    // agree with the same sums over the matching column.
    for (const bool nachW : {false, true}) {
        SCOPED_TRACE(nachW);
        const Kontenblatt r = FillKontenblatt(mainConn(), 1, 100100, 2024, nachW, false);
        const QString feld = nachW ? QStringLiteral("WDATUM") : QStringLiteral("DATUM");
        // werte holds targets, payments and balance in its first index and the month in its
        // second, counted from 0. Index 12 is the year's total.
        for (int m = 1; m <= 12; ++m) {
            const QString monat = QStringLiteral("extract(month from %1) = %2 and extract(year from %1) = 2024").arg(feld).arg(m);
            // A target is recognised by having an open amount at all, even 0. Payments store NULL
            // there.
            const Money soll = sqlMoney(QStringLiteral("select coalesce(sum(BETRAG), 0) from BUCHUNG where ONRSOLL = 1 and KSOLL = "
                                                       "100100 and OPBETRAG is not null and ") + monat);
            // The sheet shows payments as negative figures, so a month's balance is a plain
            // addition of the two rows.
            const Money bezahlt = -sqlMoney(QStringLiteral("select coalesce(sum(BETRAG), 0) from BUCHUNG where ONRHABEN = 1 and "
                                                           "KHABEN = 100100 and ") + monat);
            EXPECT_EQ(r.werte[0][size_t(m - 1)], soll) << m;
            EXPECT_EQ(r.werte[1][size_t(m - 1)], bezahlt) << m;
            EXPECT_EQ(r.werte[2][size_t(m - 1)], soll + bezahlt) << m;
            // A cell is left empty when the month had no movement, not when its balance is 0. By
            // posting date February has 80 and -80, so its balance is 0 but the cell is filled. In
            // zellen the month comes first, the other way round from werte.
            EXPECT_EQ(r.zellen[size_t(m - 1)][2].isEmpty(), soll == Money() && bezahlt == Money()) << m;
        }
        // The year's balance is the same for both date columns, because posting 5 merely moves
        // from January to February. For Anna it is 859.50 - 499 = 360.50.
        EXPECT_EQ(r.werte[2][12], saldo(1, 100100, "2024-12-31", "2024-01-01"));
        // The payment of 5 January has the value date 2 February.
        EXPECT_EQ(r.werte[1][0], nachW ? Money() : eur("-300"));
        EXPECT_EQ(r.bewEigLabel, QStringLiteral("Anna Müller, Wohnung 1 - Wohnung EG links"));
    }

    // Bernd carries 400 from 2023; "Kein Saldo" leaves it out of "Gesamt:".
    const Kontenblatt mit = FillKontenblatt(mainConn(), 1, 100200, 2024, false, false);
    EXPECT_EQ(mit.vortragGesamt, saldo(1, 100200, "2023-12-31"));
    EXPECT_EQ(mit.vortragSoll, eur("400"));
    EXPECT_EQ(mit.vBewGesLabel, QStringLiteral("400,00"));
    // The total includes the carried 400 and comes to 1020.
    EXPECT_EQ(mit.gesamtSaldo, saldo(1, 100200, "2024-12-31"));
    EXPECT_FALSE(mit.gesamtRot);
    const Kontenblatt ohne = FillKontenblatt(mainConn(), 1, 100200, 2024, false, true);
    EXPECT_FALSE(ohne.vortragSichtbar);
    // Without the carry-forward the totals fall back to the year's own figures in index 12, here
    // 1020 - 400 = 620.
    EXPECT_EQ(ohne.gesamtSaldo, ohne.werte[2][12]);
    EXPECT_EQ(ohne.gesamtSoll, ohne.werte[0][12]);
    EXPECT_EQ(ohne.gesamtSaldo, mit.gesamtSaldo - eur("400"));
}

// --- Income -------------------------------------------------------------------------------------------

TEST_F(Buchungslisten2Test, IncomeByPaymentPositionOnBothTabs)
{
    // The payment kinds are counted from 1, so slot 0 stays unused. Kind n gets account 60000 + 10
    // * (n - 1), which makes kind 4 the parking space on 60030.
    VZArten_Typ arten;
    const char* namen[] = {"", "Miete", "BK", "HK", "Stellplatz"};
    const int klassen[] = {0, 10, 11, 12, 10};
    for (size_t n = 1; n <= 4; ++n) {
        arten.Bez[n] = QString::fromLatin1(namen[n]);
        arten.KKLASSE[n] = klassen[n];
        arten.KNR[n] = 60000 + 10 * int(n - 1);
    }
    // pos[i] is position i + 1: the payment kinds come first, pos[8] is account 60080 and pos[9]
    // the owners' 60190. With soll the targets of the period are counted, otherwise the payments
    // received.
    struct Fall
    {
        bool eig, soll;
        MwstWahl mwst;
        std::array<const char*, 10> pos;
        const char* brutto;
        const char* netto;
        const char* offen;
    } faelle[] = {
        {false, true, MwstWahl::Alle, {"1110.50", "150", "80", "119", "0", "0", "0", "0", "50", "0"}, "1509.50", "1490.50", "980.50"},
        {false, true, MwstWahl::Gewerbliche, {"0", "0", "0", "119", "0", "0", "0", "0", "0", "0"}, "119", "100", "0"},
        {false, true, MwstWahl::NichtGewerbliche, {"1110.50", "150", "80", "0", "0", "0", "0", "0", "50", "0"}, "1390.50", "1390.50", "980.50"},
        {false, false, MwstWahl::Alle, {"300", "30", "80", "119", "0", "0", "0", "0", "0", "0"}, "529", "510", "0"},
        {false, false, MwstWahl::Gewerbliche, {"0", "0", "0", "119", "0", "0", "0", "0", "0", "0"}, "119", "100", "0"},
        {true, true, MwstWahl::Gewerbliche, {"250", "0", "0", "0", "0", "0", "0", "0", "0", "70"}, "320", "320", "70"},
        {true, false, MwstWahl::NichtGewerbliche, {"250", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "250", "250", "0"},
    };
    // In the first case rent is 500 + 10.50 + 300 + 300 = 1110.50. Net differs from gross by the
    // 19 in the parking space's 119. The open amount is 200 + 100 + 50 + 10.50 + 320 + 300 =
    // 980.50. The two owner cases show that the VAT choice does not filter the owners' side: Eva's
    // items carry no VAT and still appear under the commercial choice.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "Eig " << f.eig << " Soll " << f.soll << " MwSt " << int(f.mwst));
        // The options are given as owner side, VAT choice, targets, which is not the order of the
        // members in Fall.
        const Einnahmen r = FillEinnahmen(*u1, a, {f.eig, f.mwst, f.soll}, arten);
        for (size_t p = 0; p < 10; ++p)
            EXPECT_EQ(r.pos[p], eur(f.pos[p])) << p;
        EXPECT_EQ(r.brutto, eur(f.brutto));
        EXPECT_EQ(r.netto, eur(f.netto));
        EXPECT_EQ(r.offen, eur(f.offen));
        // The listed rows must add up to the same gross amount as the ten positions, so no row is
        // shown without being counted.
        EXPECT_EQ(summe(u1->EinnIBQuery, "BETRAG"), r.brutto);
        if (f.eig) {
            EXPECT_EQ(r.sHausGeldLabel, QStringLiteral("250,00 €"));
        } else {
            // Rent and parking space both have class 10 and share one sum label; in the first case
            // that is 1110.50 + 119 = 1229.50.
            EXPECT_EQ(r.mieteSumLabel, QStringLiteral("%1 €").arg(FormatFloat(QStringLiteral("#,##0.00"), (r.pos[0] + r.pos[3]).toDecimal())));
            // These labels are indexed by payment kind, so index 4 belongs to pos[3]. Kind 5 was
            // not set up and its sum stays blank.
            EXPECT_EQ(r.vzLabel[4], QStringLiteral("Stellplatz"));
            EXPECT_TRUE(r.vzSumLabel[5].isEmpty());
        }
    }
    // Independently for the accrual tab: what the payment-kind accounts were credited in the year.
    EXPECT_EQ(sqlMoney("select sum(BETRAG) from BUCHUNG where ONRHABEN = 1 and KHABEN between 60000 and 60090 "
                       "and DATUM between '2024-01-01' and '2024-12-31'"),
              eur("1509.50"));
    EXPECT_EQ(QStringLiteral("Mieteinnahmen für den Zeitraum vom 01.01.2024 bis 31.12.2024"),
              FillEinnahmen(*u1, a, {}, arten).bewLabel);
}

TEST(Einnahmeposition, PositionsOfBothSides)
{
    // Needs no database. The slots must start at zero because AddEinnahmePosition adds to what is
    // there.
    std::array<Money, 10> pos{};
    // The position follows from the payment-kind account, whichever side it stands on. For
    // residents 60030 lies 30 above 60000 and lands in pos[3]; for owners 60190 lies 90 above
    // 60100 and lands in pos[9]. The amount is added with the sign it is given.
    AddEinnahmePosition(pos, false, 100100, 60030, Money::fromCents(100)); // kind 4
    AddEinnahmePosition(pos, false, 60080, 100100, Money::fromCents(-50)); // reversal on the debit side
    AddEinnahmePosition(pos, false, 100100, 60100, Money::fromCents(7));   // an owners' account: position 10
    AddEinnahmePosition(pos, true, 200100, 60190, Money::fromCents(9));
    AddEinnahmePosition(pos, true, 200100, 60000, Money::fromCents(3));    // below the owners' range
    EXPECT_EQ(pos[3], Money::fromCents(100));
    EXPECT_EQ(pos[8], Money::fromCents(-50));
    // The value is 9 and not 16, which shows that the 7 on account 60100 was ignored on the
    // residents' side.
    EXPECT_EQ(pos[9], Money::fromCents(9));
    Money rest;
    // Goes through the remaining seven slots, so an amount put into a wrong position would show up
    // here.
    for (size_t i : {0, 1, 2, 4, 5, 6, 7})
        rest += pos[i];
    EXPECT_EQ(rest, Money());
}

TEST_F(Buchungslisten2Test, IncomeOfSeveralHouses)
{
    // Adds the results of the procedure for its two sides, "J" and "N", because the list over
    // several houses shows residents and owners together. House 3 has no postings and gives 0.
    const auto hausSumme = [&](int onr) {
        Money s;
        for (const char* seite : {"J", "N"})
            s += sqlMoney(QStringLiteral("select coalesce(sum(BETRAG), 0) from EINNAHMEN(%1, '2024-01-01', '2024-12-31', '%2', 'N')")
                              .arg(onr)
                              .arg(QLatin1String(seite)));
        return s;
    };
    EXPECT_EQ(hausSumme(1), eur("779")); // 300 + 30 + 80 + 119 residents, 250 owner
    EXPECT_EQ(hausSumme(2), eur("279")); // 180 paid and 99 in cash
    // The second case passes the houses in reverse order, and the third asks for all of them. The
    // expected amounts are sums over the houses, so the order given must not change the result.
    struct Fall
    {
        QList<int> haeuser;
        bool alle;
        QList<int> erwartet;
    } faelle[] = {{{1}, false, {1}}, {{3, 1}, false, {1, 3}}, {{1, 2, 3}, true, {1, 2, 3}}, {{2}, false, {2}}};
    for (const Fall& f : faelle) {
        const QString zeitraum = OeffneEinnahmenObj(*u1, f.haeuser, f.alle, a);
        EXPECT_EQ(zeitraum, QStringLiteral("Datum von 01.01.2024 bis 31.12.2024"));
        QueryDataset& rows = u1->ListenIBQuery;
        Money erwartet;
        for (int h : f.erwartet)
            erwartet += hausSumme(h);
        EXPECT_EQ(summe(rows, "BETRAG"), erwartet);
        // The sum alone would not show a row booked under a wrong house, so the house of each row
        // is checked as well.
        for (int64_t onr : nummern(rows, "ONR"))
            EXPECT_TRUE(f.erwartet.contains(int(onr)));
    }
    // The loop ended with house 2, so house 1 is opened again before looking for Eva's payment 17.
    // Its BEWEIG value "E" marks the owners' side.
    OeffneEinnahmenObj(*u1, {1}, false, a);
    QueryDataset& rows = u1->ListenIBQuery;
    ASSERT_TRUE(rows.locate(QStringLiteral("BNR"), int64_t(17)));
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("BEWEIG"))), QStringLiteral("E"));
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("OBEZ"))), QStringLiteral("Haus Eins"));
}

// --- Balance list -------------------------------------------------------------------------------------

TEST_F(Buchungslisten2Test, BalanceListFiltersAndAddsUpToTheBalances)
{
    // The first switch hides accounts without a balance, the second the carry-forward. They work
    // together: Carla has nothing but 75 from 2023, so she stays when the carry-forward counts and
    // goes when it does not. Dieter, without postings, appears as long as zero balances are
    // wanted. A selection narrows the list, and its order does not affect the order of the rows.
    struct Fall
    {
        bool keineNull, keinVortrag;
        QList<int> auswahl;
        QList<int64_t> konten;
    } faelle[] = {
        {false, false, {}, {100100, 100200, 100300, 100400}},
        {true, false, {}, {100100, 100200, 100300}}, // the carry-forward alone keeps Carla
        {true, true, {}, {100100, 100200}},
        {false, true, {}, {100100, 100200, 100300, 100400}},
        {false, false, {100300, 100100}, {100100, 100300}},
        {true, false, {100400, 100200}, {100200}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.keineNull << f.keinVortrag << f.auswahl.size());
        SaldenlisteOptionen o;
        o.keineNullwerte = f.keineNull;
        o.keinVortrag = f.keinVortrag;
        o.auswahl = f.auswahl;
        o.mieteNetto = true;
        // The account to place the cursor on must not influence which rows are listed. In the case
        // that selects 100300 and 100100 it is not in the list at all.
        o.positionKonto = 100200;
        const Saldenliste r = FillSaldenliste(*u1, a, o);
        QueryDataset& rows = u1->SaldenlisteIBQuery;
        EXPECT_EQ(nummern(rows, "KNR"), f.konten);
        EXPECT_EQ(r.vortragSichtbar, !f.keinVortrag);
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            const int knr = int(db::toInt(rows.fieldValue(QStringLiteral("KNR"))));
            const auto m = [&](const char* feld) { return listen2Geldwert(rows.fieldValue(QLatin1String(feld))); };
            // Carry-forward and overall balance keep their full values in the rows even when the
            // carry-forward is switched off; that option affects the filter and the visibility
            // flag.
            EXPECT_EQ(m("RVORTRAG"), saldo(1, knr, "2023-12-31")) << knr;
            EXPECT_EQ(m("RSALDOGES"), saldo(1, knr, "2024-12-31")) << knr;
            // Rent, advance payments, heating and the rest in RSOLLGN must make up the total
            // without a remainder, so a payment kind that fell through the grouping would be
            // noticed.
            EXPECT_EQ(m("RSOLL"), m("RSOLL1") + m("RSOLL2") + m("RSOLL3") + m("RSOLLGN")) << knr;
            EXPECT_EQ(m("RBEZ"), m("RBEZ1") + m("RBEZ2") + m("RBEZ3") + m("RBEZGN")) << knr;
            // The balance of the period without the carry-forward. Payments are positive in this
            // list and therefore subtracted, unlike in the account sheet and the single statement.
            EXPECT_EQ(m("RSALDO"), m("RSOLL") - m("RBEZ")) << knr;
        }
    }
    SaldenlisteOptionen o;
    o.mieteNetto = true;
    FillSaldenliste(*u1, a, o);
    QueryDataset& rows = u1->SaldenlisteIBQuery;
    ASSERT_TRUE(rows.locate(QStringLiteral("KNR"), int64_t(100100)));
    // Reads from whichever row the cursor is on, so a locate has to come before it.
    const auto m = [&](const char* feld) { return listen2Geldwert(rows.fieldValue(QLatin1String(feld))); };
    // 500 + 10.50 for rent and 119 for the parking space, which share class 10.
    EXPECT_EQ(m("RSOLL1"), eur("629.50")); // rent and the parking space
    EXPECT_EQ(m("RSOLL2"), eur("100"));
    EXPECT_EQ(m("RSOLL3"), eur("80"));
    EXPECT_EQ(m("RSOLLGN"), eur("50"));
    // 300 for rent and 119 for the parking space. Net of VAT the latter counts 100, which gives
    // the 400 in the next check.
    EXPECT_EQ(m("RBEZ1"), eur("419"));
    EXPECT_EQ(m("RBEZ1NETTO"), eur("400"));
    ASSERT_TRUE(rows.locate(QStringLiteral("KNR"), int64_t(100200)));
    EXPECT_EQ(m("RBEZ2"), eur("30")) << "the share of the split payment";
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("BISNULL"))), QStringLiteral("N"));

    // Owners.
    o.eigentuemer = true;
    o.mieteNetto = false;
    FillSaldenliste(*u1, a, o);
    // Besides checking the accounts, this leaves the cursor on the single row, so the lambda m now
    // reads Eva's figures.
    ASSERT_EQ(nummern(rows, "KNR"), QList<int64_t>{200100});
    EXPECT_EQ(m("RVORTRAG"), eur("-40"));
    EXPECT_EQ(m("RSOLL1"), eur("250"));
    EXPECT_EQ(m("RSOLLGN"), eur("70"));
    // -40 carried, 250 charged, 250 paid and 70 open give 30.
    EXPECT_EQ(m("RSALDOGES"), saldo(1, 200100, "2024-12-31"));

    EXPECT_EQ(SaldenAuswahlText({100100, 100300}), QStringLiteral("100100, 100300"));
}

// --- Single account statement -------------------------------------------------------------------------

TEST_F(Buchungslisten2Test, SingleStatementsOfAResidentAndAnOwner)
{
    // Covers each account with the carry-forward, without it, and for Bernd also without targets,
    // which leaves a statement of payments alone.
    struct Fall
    {
        int konto;
        bool keinVortrag, keineSoll;
    } faelle[] = {{100100, false, false}, {100200, false, false}, {100200, true, false}, {100200, false, true}, {200100, false, false},
                  {200100, true, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.konto << " ohne Vortrag " << f.keinVortrag << " ohne Soll " << f.keineSoll);
        EinzelkontoOptionen o;
        o.konto = f.konto;
        o.kontoText = QStringLiteral("Konto");
        o.keinVortrag = f.keinVortrag;
        o.keineSollstellungen = f.keineSoll;
        const Einzelkontoauszug r = FillEinzelkontoauszug(*u1, a, o);
        QueryDataset& rows = u1->EinzKausIBQuery;
        // Leaving out the targets drops the carry-forward too, since a balance could not be
        // followed without them.
        const Money vortrag = f.keinVortrag || f.keineSoll ? Money() : saldo(1, f.konto, "2023-12-31");
        EXPECT_EQ(listen2Geldwert(u1->EinzkausVortragIBQuery.fieldValue(QStringLiteral("SALDO"))), vortrag);
        // Every row's groups add up to it.
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            const auto m = [&](const char* feld) { return listen2Geldwert(rows.fieldValue(QLatin1String(feld))); };
            EXPECT_EQ(m("SALDO"), m("MIETE") + m("BK") + m("HK") + m("HAUSGELD") + m("GN"));
            if (f.keineSoll) {
                EXPECT_EQ(db::toInt(rows.fieldValue(QStringLiteral("ISOP"))), 0);
            }
        }
        // Without targets the period consists of payments alone, shown as negative amounts.
        // Otherwise it is the ordinary balance movement of 2024, for Bernd 650 - 30 = 620.
        const Money periode = f.keineSoll ? -sqlMoney(QStringLiteral("select coalesce(sum(BETRAG), 0) from BUCHUNG where ONRHABEN = 1 and "
                                                                     "KHABEN = %1 and DATUM >= '2024-01-01'").arg(f.konto))
                                          : saldo(1, f.konto, "2024-12-31", "2024-01-01");
        // In summe the first index is targets, payments, balance; the second is rent, advance
        // payments, heating, the rest and the total. Cells may be unset, so this one is checked
        // before it is read.
        ASSERT_TRUE(r.summe[2][4]);
        // The carry-forward enters the balance row only. For Bernd the first two rows give 620 and
        // the balance 1020.
        EXPECT_EQ(*r.summe[2][4], periode + vortrag);
        EXPECT_EQ(*r.summe[0][4] + *r.summe[1][4], periode);
        EXPECT_EQ(r.sollSichtbar, !f.keineSoll);
        // Account numbers from 200000 belong to owners. Their statement has no rent or advance
        // columns, so those cells are unset and their texts blank, and the house money is shown in
        // the heating column.
        if (f.konto >= 200000) {
            EXPECT_FALSE(r.summe[0][0] || r.summe[0][1] || r.summe[2][0]);
            EXPECT_TRUE(r.summeText[1][0].isEmpty());
            EXPECT_EQ(*r.summe[0][2], eur("250")) << "house money under HK";
            EXPECT_EQ(*r.summe[1][2], eur("-250"));
            // The last group takes Eva's back-payment of 70 and, when it is carried forward, her
            // credit of -40.
            EXPECT_EQ(*r.summe[2][3], f.keinVortrag ? eur("70") : eur("30"));
        }
    }
    EinzelkontoOptionen o;
    o.konto = 100100;
    const Einzelkontoauszug anna = FillEinzelkontoauszug(*u1, a, o);
    EXPECT_EQ(anna.nettoSoll, eur("610.50")); // 500 + 119 without its VAT + 10,50
    // 300 for the January rent and 100 net for the parking space. As with the charges, the net
    // figures cover the rent group alone, without heating or advances.
    EXPECT_EQ(anna.nettoBezahlt, eur("-400"));
    EXPECT_EQ(anna.summeText[0][0], QStringLiteral("629,50"));
    EXPECT_EQ(anna.summeText[1][2], QStringLiteral("-80,00"));
    EXPECT_FALSE(anna.eigentuemer);
}

// --- Shipped layouts ----------------------------------------------------------------------------------

TEST_F(Buchungslisten2Test, ShippedLayoutsPrintTheLists)
{
    // The open-item list is filled from 2023 so that its total is the 1.485,50 of the first test.
    // The start goes back to 2024 before the other lists are filled.
    a.von = QDate(2023, 1, 1);
    OPListeOptionen op;
    op.kontoVon = 100000;
    op.kontoBis = 299999;
    FillOPListe(*u1, a, op);
    FinanzstatusAuswahl f;
    f.alleObjekte = true;
    f.datum = QDate(2024, 12, 31);
    // An empty row choice is enough here because printing by house picks the banks through the
    // house numbers.
    FillFinanzStatusDataSet(*u1, FillFinanzstatus(mainConn(), f), f, {}, {1, 2, 3});
    a.von = QDate(2024, 1, 1);
    // No payment kinds are passed, so the text "60030 Stellplatz" expected below cannot come from
    // them; it matches the account's own number and name.
    FillEinnahmen(*u1, a, {}, VZArten_Typ{});
    FillSaldenliste(*u1, a, {});
    EinzelkontoOptionen e;
    e.konto = 100100;
    FillEinzelkontoauszug(*u1, a, e);
    // The layout for this list prints 779 for house 1 and 279 for house 2, together the 1.058,00
    // looked for below.
    OeffneEinnahmenObj(*u1, {1, 2, 3}, true, a);

    // Titles, house and period are the print's caption variables; the data and sums come from the lists.
    QTemporaryDir ordner;
    // Each layout is checked for a few texts: some are fixed captions, others are figures that
    // prove the data arrived. The balance list's 1.455,50 is 360.50 + 1020 + 75 for Anna, Bernd
    // and Carla. No account sheet is filled in this test, so 606 is checked for its captions
    // alone.
    const struct
    {
        const char* datei;
        QStringList texte;
    } faelle[] = {
        {"600.qr2", {"[S] Miete Mai", "OP Gesamtbetrag", "1.485,50"}},
        {"601.qr2", {"Bernd Schulz", "1.485,50"}},
        {"602.qr2", {"001", "1.485,50"}},
        {"603.qr2", {"Volksbank", "721,00 S", "001,003"}},
        {"604.qr2", {"86095604"}},
        {"605.qr2", {"Postbank"}},
        {"606.qr2", {"Kontenblatt", "Übertrag aus Vorjahren", "Dezember", "Gesamt:"}},
        {"607.qr2", {"Einnahmen", "Betrag Brutto", "60030 Stellplatz", "GESAMT:"}},
        {"608.qr2", {"Anna Müller", "Saldo (mit Vortr.)", "1.455,50"}},
        {"609.qr2", {"Saldo (mit Vortr.)"}},
        {"610.qr2", {"Saldovortrag:", "Miete", "500,00", "Bezahlt:"}},
        {"611.qr2", {"Hausgeld", "Saldo:"}},
        {"612.qr2", {"Haus Eins", "Haus Zwei", "1.058,00"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.datei);
        // All lists are filled before the loop and stay in u1, so the layouts can be printed one
        // after another. The temporary directory is removed when the test ends.
        const QString text = kovaro::test::shippedLayoutText(QLatin1String(fall.datei), ordner.path());
        // On failure the whole printed text is shown, which tells a missing figure from one that
        // is merely formatted differently.
        for (const QString& t : fall.texte)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace
} // namespace kovaro::reports::test
