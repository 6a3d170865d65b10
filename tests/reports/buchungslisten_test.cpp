// The bookkeeping lists of the lists page over a small book: a bank shared by two houses, residents
// who owe, are settled or in credit, a supplier, VAT and value dates. Rows, running balances and sums
// are checked against plain sums over the postings.
#include "reports_fixture.h"

#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/buchungslisten.h"
#include "reports/konto_saldo.h"
#include "reports/u1_dm.h"
#include "reports/page_renderer.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "support/sql_helpers.h"

#include <QFile>
#include <QTemporaryDir>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;
using kovaro::test::queryColumn;
using kovaro::test::queryInt;

// Reads a dataset or query value as money. The value may arrive as an exact decimal, as another
// numeric type or as null, and the tests compare them alike.
Money listenGeldwert(const db::DbValue& v)
{
    // Decimals are converted directly, so cents are compared exactly and do not pass through a
    // double.
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return Money::fromDecimal(*d);
    // Null counts as zero, which matters for sums over no rows: SQL returns null there, not 0.
    return db::isNull(v) ? Money() : Money::fromDouble(db::toDouble(v));
}

// Fixture that books twenty postings by hand and preselects house 1 for 2024. The tests change
// single fields of the selection and run a fill function, then compare its result and the filled
// dataset with SQL sums or with amounts worked out from the postings below.
class BuchungslistenTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        Vars->GeldSymbol = QStringLiteral("€");
        exec("INSERT INTO BANKEN (NR, ART, KURZBEZ) VALUES (1, 0, 'Giro')");
        exec("INSERT INTO BANKEN (NR, ART, KURZBEZ) VALUES (2, 0, 'Kasse')");
        // Both houses name bank 1, so its overview has to combine postings from two houses, while
        // an account statement stays within one.
        for (int onr : {1, 2})
            exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST, LEVBANKNR) VALUES (%1, 'Haus %1', 0, 1)").arg(onr));
        // Columns are house, account number, name, account class and bank. The supplier 70001 sits
        // under house 0 rather than under a particular house, so queries for house 1 have to look
        // at houses 0 and 1. Account 840 is a class 27 account without a reserve position, which
        // the cash-basis tests rely on.
        const char* konten[] = {"(1, 1200, 'Girokonto', 20, 1)", "(1, 1000, 'Kasse', 20, 2)", "(1, 4000, 'Hausmeister', 1, NULL)",
                                "(1, 4100, 'Heizung', 1, NULL)", "(1, 8000, 'Mieteinnahmen', 19, NULL)",
                                "(1, 840, 'Darlehen', 27, NULL)", "(1, 100100, 'Anna Müller', 60, NULL)",
                                "(1, 100200, 'Bernd Schulz', 60, NULL)", "(1, 100300, 'Carla Weber', 60, NULL)",
                                "(0, 70001, 'Dach & Fach GmbH', 71, NULL)", "(2, 1200, 'Girokonto', 20, 1)",
                                "(2, 4000, 'Hausmeister', 1, NULL)", "(2, 8000, 'Mieteinnahmen', 19, NULL)",
                                "(2, 100100, 'Dora Kern', 60, NULL)"};
        for (const char* k : konten)
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES %1").arg(QString::fromUtf8(k)));
        // BNR, house debit, debit, house credit, credit, date, value date, amount, VAT, open amount, item, banks, text
        post(1, 1, 100100, 1, 8000, "2023-12-01", "2023-12-01", "600.00", "0", "0.00", 1, 0, 0, "Miete Dezember");
        // Pays 500.00 of the 600.00 due for December, before the period begins. Account 100100
        // therefore enters 2024 owing 100.00, and bank 1 enters it with 500.00.
        post(2, 1, 1200, 1, 100100, "2023-12-03", "2023-12-03", "500.00", "0", nullptr, 1, 1, 0, "Zahlung Dezember");
        // The open amount is written by hand and has to agree with the payments that carry the
        // same item number: 500.00 less the 300.00 of posting 4 leaves 200.00. A non-null open
        // amount is also what marks a posting as a target in these tests.
        post(3, 1, 100100, 1, 8000, "2024-01-01", "2024-01-01", "500.00", "0", "200.00", 3, 0, 0, "Miete Januar");
        // The value date lies one day before the booking date. This is the one posting of account
        // 100100 in the period whose two dates differ.
        post(4, 1, 1200, 1, 100100, "2024-01-05", "2024-01-04", "300.00", "0", nullptr, 3, 1, 0, "Zahlung Januar");
        post(5, 1, 100100, 1, 8000, "2024-02-01", "2024-02-01", "500.00", "0", "500.00", 5, 0, 0, "Miete Februar");
        // Booked in February but linked to item 1, December's rent. Together with posting 2 it
        // settles that target (500.00 + 100.00), and it is the payment to an earlier target that
        // the payment overview has to place last.
        post(6, 1, 1200, 1, 100100, "2024-02-10", "2024-02-10", "100.00", "0", nullptr, 1, 1, 0, "Rest Dezember");
        post(7, 1, 100200, 1, 8000, "2024-01-01", "2024-01-01", "400.00", "0", "0.00", 7, 0, 0, "Miete Januar");
        // Shares its booking date with posting 10 but has a value date one day later, so the two
        // change places when bank postings are ordered by value date instead of by date and
        // number.
        post(8, 1, 1200, 1, 100200, "2024-01-02", "2024-01-03", "400.00", "0", nullptr, 7, 1, 0, "Zahlung Januar");
        post(9, 1, 100300, 1, 8000, "2024-01-01", "2024-01-01", "400.00", "0", "-50.00", 9, 0, 0, "Miete Januar");
        // Pays 450.00 on a rent of 400.00, which puts account 100300 50.00 in credit.
        post(10, 1, 1200, 1, 100300, "2024-01-02", "2024-01-02", "450.00", "0", nullptr, 9, 1, 0, "Zahlung Januar");
        post(11, 1, 4000, 0, 70001, "2024-01-15", "2024-01-15", "1190.00", "19", "690.00", 11, 0, 0, "Rechnung Dach");
        // The debit side lies in house 0 and the credit side in house 1. A filter on one side's
        // house alone would lose the posting; the open invoice falls from 1190.00 to 690.00.
        post(12, 0, 70001, 1, 1200, "2024-01-20", "2024-01-22", "500.00", "0", nullptr, 11, 0, 1, "Abschlag Dach");
        post(13, 1, 4100, 1, 1200, "2024-02-15", "2024-02-15", "107.00", "7", nullptr, 0, 0, 1, "Heizöl");
        post(14, 1, 1200, 1, 8000, "2024-03-01", "2024-03-01", "119.00", "19", nullptr, 0, 1, 0, "Stellplatz");
        post(15, 1, 1200, 1, 840, "2024-03-05", "2024-03-05", "1000.00", "0", nullptr, 0, 1, 0, "Darlehen");
        post(16, 2, 100100, 2, 8000, "2024-01-10", "2024-01-10", "300.00", "0", "0.00", 16, 0, 0, "Miete Januar");
        post(17, 2, 1200, 2, 100100, "2024-01-12", "2024-01-12", "300.00", "0", nullptr, 16, 1, 0, "Zahlung Januar");
        // This payment of the other house overdraws the shared bank: the running balance drops
        // from 1443.00 to -1557.00, which gives the overview rows on both sides of zero.
        post(18, 2, 4000, 2, 1200, "2024-02-20", "2024-02-20", "3000.00", "0", nullptr, 0, 0, 1, "Hausmeister");
        post(19, 1, 4000, 1, 1200, "2024-03-10", "2024-03-10", "50.00", "0", nullptr, 0, 0, 1, "Kleinmaterial");
        // Goes through bank 2, so it must be missing from the overview of bank 1 but still count
        // as income in the cash-basis journal.
        post(20, 1, 1000, 1, 8000, "2024-03-11", "2024-03-11", "20.00", "0", nullptr, 0, 2, 0, "Bar");

        a.haus = 1;
        a.von = QDate(2024, 1, 1);
        a.bis = QDate(2024, 12, 31);
        // The period is held twice, in the selection and in the global variables. Both start out
        // equal so that a test can tell whether a fill function moved them.
        Vars->ZeitraumVon = a.von.startOfDay();
        Vars->ZeitraumBis = a.bis.startOfDay();
    }

    static void exec(const QString& sql) { execSql(mainConn(), sql); }
    static void exec(const char* sql) { exec(QString::fromUtf8(sql)); }

    // Inserts one posting, with the posting number doubling as the receipt number. A null op
    // stores a null open amount, which makes the posting a payment or plain posting instead of a
    // target. The text goes into the SQL unescaped, so it must not contain an apostrophe.
    static void post(int bnr, int onrS, int kS, int onrH, int kH, const char* datum, const char* wdatum, const char* betrag,
                     const char* mwst, const char* op, int opnr, int bankS, int bankH, const char* text)
    {
        // Zero stands for no item or no bank and is stored as NULL, so the bank conditions in the
        // queries do not match such a side.
        const auto orNull = [](int v) { return v ? QString::number(v) : QStringLiteral("NULL"); };
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST, OPBETRAG, "
                            "OPNR, BANKNRSOLL, BANKNRHABEN, TEXT, BELEGNR) VALUES (%1, %2, %3, %4, %5, '%6', '%7', %8, %9, %10, "
                            "%11, %12, %13, '%14', %1)")
                 .arg(bnr)
                 .arg(onrS)
                 .arg(kS)
                 .arg(onrH)
                 .arg(kH)
                 .arg(QLatin1String(datum), QLatin1String(wdatum), QLatin1String(betrag), QLatin1String(mwst),
                      op ? QLatin1String(op) : QLatin1String("NULL"))
                 .arg(orNull(opnr), orNull(bankS), orNull(bankH), QString::fromUtf8(text)));
    }

    // Runs a query for a single value; the expected amounts come from here, independently of the
    // fill functions under test.
    static Money sqlMoney(const QString& sql) { return listenGeldwert(kovaro::test::queryValue(mainConn(), sql)); }

    /// A column of every row of a dataset.
    static QList<db::DbValue> spalte(MemoryDataset& rows, const char* feld)
    {
        QList<db::DbValue> out;
        // Walks the dataset by moving its current row and does not restore it, so afterwards the
        // last row is current. A caller that wants a particular row has to select it again.
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            out << rows.fieldValue(QLatin1String(feld));
        }
        return out;
    }
    // Reads a numeric column as integers in row order, so one comparison checks which postings are
    // listed and how they are sorted.
    static QList<int64_t> nummern(MemoryDataset& rows, const char* feld = "BNR")
    {
        QList<int64_t> out;
        for (const db::DbValue& v : spalte(rows, feld))
            out << db::toInt(v);
        return out;
    }

    // The selection handed to the fill functions. Some of them write back into it, for example a
    // corrected account range or a moved start date, so later calls in the same test see those
    // changes.
    ListenAuswahl a;
};

// --- Bank overview ------------------------------------------------------------------------------------

TEST_F(BuchungslistenTest, BankOverviewOfASharedBankRunsItsBalanceOverBothHouses)
{
    // The bank alone decides what is listed here; house 1 is still selected, yet postings of house
    // 2 are expected.
    a.bankNr = 1;
    const BankUebersicht r = FillUebersichtBankkonto(*u1, a);
    QueryDataset& rows = u1->UebersichtBankkontoProcIBQuery;
    // Filling leaves the first row current. This has to be checked before any helper walks through
    // the rows.
    EXPECT_EQ(rows.currentRow(), 0);

    // Independently: every posting on bank 1 in 2024 by date, in from the debit side, out from the credit side.
    const Money alt = sqlMoney("select sum(iif(BANKNRSOLL = 1, BETRAG, -BETRAG)) from BUCHUNG "
                               "where (BANKNRSOLL = 1 or BANKNRHABEN = 1) and DATUM < '2024-01-01'");
    // Only posting 2 lies before 2024 on this bank, hence 500.00.
    EXPECT_EQ(alt, Money::fromCents(50000));
    const QStringList erwartet = queryColumn(mainConn(), QStringLiteral(
        "select BNR from BUCHUNG where (BANKNRSOLL = 1 or BANKNRHABEN = 1) and DATUM between '2024-01-01' and '2024-12-31' "
        "order by DATUM, BNR"));
    QStringList bnrs;
    // The query helper returns strings, so the posting numbers are turned into strings before the
    // lists are compared.
    for (int64_t n : nummern(rows))
        bnrs << QString::number(n);
    EXPECT_EQ(bnrs, erwartet);
    EXPECT_TRUE(nummern(rows, "HAUS").contains(2)) << "the other house's postings are listed too";

    // Two sums run side by side: stand starts from the opening balance and follows the balance
    // column, umsatz starts from zero and gives the turnover. They end at -488.00 and -988.00.
    Money stand = alt;
    Money umsatz;
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        const int bnr = int(db::toInt(rows.fieldValue(QStringLiteral("BNR"))));
        // The amount is positive when bank 1 is on the debit side and negative otherwise. Posting
        // 12 gives -500.00, posting 4 gives 300.00.
        const Money b = sqlMoney(QStringLiteral("select iif(BANKNRSOLL = 1, BETRAG, -BETRAG) from BUCHUNG where BNR = %1").arg(bnr));
        stand += b;
        umsatz += b;
        EXPECT_EQ(listenGeldwert(rows.fieldValue(QStringLiteral("KONTOSTAND"))), stand) << bnr;
        // The side letter carries the sign of the balance: S below zero, H from zero upwards. A
        // balance of exactly zero is therefore H.
        EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("SH_GES"))), stand < Money() ? QStringLiteral("S") : QStringLiteral("H")) << bnr;
        // The amount stands unsigned in one of two columns, chosen by its direction. The 3000.00
        // of posting 18 are expected in AUSGABE as a positive number.
        EXPECT_EQ(listenGeldwert(rows.fieldValue(b < Money() ? QStringLiteral("AUSGABE") : QStringLiteral("EINNAHME"))), b < Money() ? -b : b);
        // The grid shows the balance without sign, beside its side.
        EXPECT_FALSE(rows.displayText(rows.fieldIndex(QStringLiteral("KONTOSTAND"))).contains(u'-'));
    }
    // Guards the checks below, which negate the balance and expect S and red. Stopping here shows
    // that the postings were changed, not that the function failed.
    ASSERT_LT(stand, Money()) << "the fixture's bank ends overdrawn";
    EXPECT_EQ(r.saldoAlt.text, QStringLiteral("500,00 € H"));
    EXPECT_EQ(r.umsatz.betrag, umsatz);
    EXPECT_EQ(r.neuerSaldo.betrag, stand);
    // The sign is removed before formatting because the letter replaces it: -488.00 becomes
    // "488,00 € S".
    EXPECT_EQ(r.neuerSaldo.text, FormatFloat(QStringLiteral("#,##0.00 €"), (-stand).toDecimal()) + QStringLiteral(" S"));
    EXPECT_TRUE(r.neuerSaldo.rot);
    // The database's own balance as of 1 January 2025 has to give the same closing balance, as no
    // posting lies after 2024.
    EXPECT_EQ(stand, sqlMoney("select SALDO from BANKSALDO_ALT(1, '2025-01-01')"));

    // The whole period starts from nothing and lists the December payment as well.
    a.gesamterZeitraum = true;
    // The dates in the selection stay at 2024; the flag alone has to override them.
    const BankUebersicht g = FillUebersichtBankkonto(*u1, a);
    EXPECT_EQ(g.saldoAlt.text, QStringLiteral("0,00 € H"));
    EXPECT_FALSE(g.saldoAlt.rot);
    EXPECT_EQ(g.neuerSaldo.betrag, stand);
    // The one additional row is posting 2. The closing balance is unchanged because its 500.00
    // merely moves from the opening balance into the listed rows.
    EXPECT_EQ(rows.rowCount(), erwartet.size() + 1);
}

// --- Account statement --------------------------------------------------------------------------------

TEST_F(BuchungslistenTest, AccountStatementAddsUpToTheBalanceInEveryMode)
{
    // One combination of account and options with the postings it must list, in order. The
    // selection is overwritten completely for these options in each run, so the cases do not
    // depend on their sequence.
    struct Fall
    {
        int konto;
        // In order: sort by value date, list only rows whose two dates differ, include targets,
        // ignore the opening balance, and cover the whole period.
        bool nachW, ungleich, mitSoll, nichtAuswerten, gesamt;
        QList<int64_t> bnrs;
    } faelle[] = {
        {100100, false, false, true, false, false, {3, 4, 5, 6}},
        {100100, false, false, false, false, false, {4, 6}},
        {100100, true, false, true, false, false, {3, 4, 5, 6}},
        {100100, true, true, true, false, false, {4}},
        {100100, false, true, true, false, false, {3, 4, 5, 6}}, // no filter without the value date
        {100100, false, false, true, true, false, {3, 4, 5, 6}},
        {100100, false, false, true, false, true, {1, 2, 3, 4, 5, 6}},
        {1200, true, true, false, false, false, {8, 4, 12}},
        {70001, false, false, true, false, false, {11, 12}},
        {8000, false, false, true, false, false, {3, 7, 9, 5, 14, 20}},
    };
    for (const Fall& f : faelle) {
        // Names the options in the failure output, since the cases share the same assertions.
        SCOPED_TRACE(testing::Message() << f.konto << " W " << f.nachW << " ungleich " << f.ungleich << " OP " << f.mitSoll
                                        << " ohne alt " << f.nichtAuswerten << " gesamt " << f.gesamt);
        a.konto = f.konto;
        a.nachWDatum = f.nachW;
        a.nurWDatumUngleich = f.ungleich;
        a.mitSollstellungen = f.mitSoll;
        a.saldoAltNichtAuswerten = f.nichtAuswerten;
        a.gesamterZeitraum = f.gesamt;
        const Kontoauszug r = FillKontoauszug(*u1, a);
        QueryDataset& rows = u1->KAuszugIBQuery;
        // Covers both selection and order. For account 8000, postings 3, 7 and 9 share 1 January
        // and follow their numbers, ahead of 5 from February.
        EXPECT_EQ(nummern(rows), f.bnrs);
        // Targets can be shown for residents, whose account numbers start at 100000 here, and for
        // the supplier; bank and income accounts do not offer them.
        EXPECT_EQ(r.sollstellungenSichtbar, f.konto >= 100000 || f.konto == 70001);
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            // The query counts 1 exactly when the stored open amount is null. The dataset has to
            // keep that null, because zero means something else: a target that is fully paid, such
            // as posting 7.
            EXPECT_EQ(db::isNull(rows.fieldValue(QStringLiteral("OPBETRAG"))),
                      queryInt(mainConn(), QStringLiteral("select count(*) from BUCHUNG where OPBETRAG is null and BNR = %1")
                                               .arg(db::toInt(rows.fieldValue(QStringLiteral("BNR"))))) == 1);
        }
        // The reference balance before 1 January 2025, taken with the same target and value-date
        // options as the statement, since either one can change which postings count.
        const Money neu = KontoSaldoAlt(1, f.konto, QDate(2025, 1, 1), f.mitSoll, f.nachW);
        if (f.ungleich && f.nachW)
            continue; // a filtered list adds up to nothing in particular
        // With the opening balance ignored, or with the whole period listed, nothing is carried
        // forward, so the closing balance is just the turnover.
        if (f.nichtAuswerten || f.gesamt) {
            EXPECT_EQ(r.saldoAlt.text, QStringLiteral("0,00 €"));
            EXPECT_EQ(r.neuerKontostand.betrag, r.umsatz.betrag);
        }
        // Leaving out the opening balance also leaves out what was open before 2024. Account
        // 100100 then shows 100.00 less than it really owes, so the reference balance cannot be
        // compared in that case.
        if (!f.nichtAuswerten) {
            EXPECT_EQ(r.neuerKontostand.betrag, neu);
        }
        // Red depends on the amount being below zero; a balance of exactly zero is not red.
        EXPECT_EQ(r.neuerKontostand.rot, r.neuerKontostand.betrag < Money());
    }
}

// Uses the house bank account, where postings 8 and 10 were booked on the same day with value
// dates of 3 and 2 January. Sorting by booking date and number would list 8 first, and the value
// dates would run backwards.
TEST_F(BuchungslistenTest, AccountStatementOrdersByValueDate)
{
    a.konto = 1200;
    a.nachWDatum = true;
    FillKontoauszug(*u1, a);
    QList<QDate> tage;
    for (const db::DbValue& v : spalte(u1->KAuszugIBQuery, "WDATUM"))
        tage << std::get<QDate>(v);
    // Rows with equal value dates are accepted in either order.
    EXPECT_TRUE(std::is_sorted(tage.begin(), tage.end()));
    // The supplier's payment was booked on the 20th but left the bank on the 22nd.
    EXPECT_LT(nummern(u1->KAuszugIBQuery).indexOf(12), nummern(u1->KAuszugIBQuery).indexOf(13));
}

// --- Payment overview ---------------------------------------------------------------------------------

TEST_F(BuchungslistenTest, PaymentOverviewCountsADebtNegativeForResidentsAndSuppliers)
{
    // The closing balance has to read the same way for residents and suppliers although their
    // postings lie on opposite sides: rent debits the resident's account, an invoice credits the
    // supplier's.
    struct Fall
    {
        int konto;
        // For account 100100, payments of 500.00, 300.00 and 100.00 less targets of 600.00, 500.00
        // and 500.00 give -700.00.
        int64_t saldoCents; // closing balance, payments minus targets
        const char* text;
    } faelle[] = {
        {100100, -70000, "700,00 € S"}, // owes: 200 of January, 500 of February
        {100200, 0, "0,00 € H"},
        {100300, 5000, "50,00 € H"},
        {70001, -69000, "690,00 € S"}, // the supplier is owed the rest of his invoice
    };
    // The balance must not depend on how the rows are arranged, so both arrangements are held
    // against the same expected values.
    for (const bool chrono : {false, true}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(testing::Message() << f.konto << (chrono ? " in date order" : " by target"));
            a.konto = f.konto;
            a.zahlungChronologisch = chrono;
            const Zahlungsuebersichtsliste r = FillZahlungsuebersicht(*u1, a, QDate(2024, 6, 1));
            EXPECT_EQ(r.saldoZahlung, Money::fromCents(f.saldoCents));
            // Opening balance plus the period's movements has to match the balance function as of
            // the day after the period ends.
            EXPECT_EQ(r.saldoZahlung, ZahlungsSaldoAlt(1, f.konto, QDate(2025, 1, 1)));
            EXPECT_EQ(r.neuerSaldo.text, QString::fromUtf8(f.text));
            // Zero shows as H and stays black, as account 100200 demonstrates.
            EXPECT_EQ(r.neuerSaldo.rot, f.saldoCents < 0);
            QueryDataset& rows = u1->ZahlUebersichtIBQuery;
            ASSERT_GT(rows.rowCount(), 0);
            // The running balance ends where the sums end.
            rows.setCurrentRow(rows.rowCount() - 1);
            // The running balance of the last row is compared only in date order, where that row
            // is also the latest movement.
            if (chrono) {
                EXPECT_EQ(listenGeldwert(rows.fieldValue(QStringLiteral("SALDO"))), r.saldoZahlung);
            }
            // Reading a field must leave the current row where it was put.
            EXPECT_EQ(rows.currentRow(), rows.rowCount() - 1);
        }
    }
}

TEST_F(BuchungslistenTest, PaymentOverviewByTargetListsPaymentsToEarlierTargetsLast)
{
    // This account has targets in the period, a payment to one of them, and a payment to a target
    // of the year before.
    a.konto = 100100;
    const Zahlungsuebersichtsliste r = FillZahlungsuebersicht(*u1, a, QDate(2024, 6, 1));
    QueryDataset& rows = u1->ZahlUebersichtIBQuery;
    // Each target is followed by its own payments: 3 with 4, then 5, which has none. Posting 6
    // pays December's rent, which lies before the period, and so comes at the end.
    EXPECT_EQ(nummern(rows), (QList<int64_t>{3, 4, 5, 6}));
    // Targets 500.00 + 500.00 and payments 300.00 + 100.00. With the opening debt of 100.00 this
    // leads to the 700.00 owed at the end.
    EXPECT_EQ(r.summeSoll, Money::fromCents(100000));
    EXPECT_EQ(r.summeZahlung, Money::fromCents(40000));
    EXPECT_EQ(r.saldoAlt.text, QStringLiteral("100,00 € S"));
    EXPECT_TRUE(r.saldoAlt.rot);
    rows.setCurrentRow(0);
    // The first row is the rent itself: a target is marked OP in the remark and stands on the S
    // side.
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("BEMERKUNG"))), QStringLiteral("OP"));
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("SH"))), QStringLiteral("S"));
    rows.setCurrentRow(1);
    // For a payment the counter account shows the bank's short name "Giro", not the ledger account
    // name "Girokonto". The value is trimmed because surrounding blanks do not matter here.
    EXPECT_EQ(db::toString(rows.fieldValue(QStringLiteral("GKONTOSTR"))).trimmed(), QStringLiteral("Giro"));

    a.zahlungChronologisch = true;
    FillZahlungsuebersicht(*u1, a, QDate(2024, 6, 1));
    // The dates of these four postings happen to give the same sequence as the arrangement by
    // target. The reference still points at the same dataset, which the call has refilled.
    EXPECT_EQ(nummern(rows), (QList<int64_t>{3, 4, 5, 6}));
    a.zahlungChronologisch = false;
    // Moving the start past 1 January takes rent 3 out of the list, so its payment 4 becomes a
    // payment to an earlier target. It joins 6 at the end, behind it, since 6 belongs to item 1
    // and 4 to item 3.
    a.von = QDate(2024, 1, 3);
    FillZahlungsuebersicht(*u1, a, QDate(2024, 6, 1));
    EXPECT_EQ(nummern(rows), (QList<int64_t>{5, 6, 4})) << "January's rent lies before the period";
}

// With this option the list starts on the day from which the account has been in debt without a
// break. An account that is settled or in credit gives an empty list and leaves the period alone.
TEST_F(BuchungslistenTest, PeriodSinceTheBalanceTurnedNegative)
{
    a.seitSaldoNegativ = true;
    // One account is settled exactly and one is 50.00 in credit. Both were in debt between the
    // rent of 1 January and the payment of 2 January, but a debt that has since been cleared must
    // not count.
    for (const int konto : {100200, 100300}) {
        a.konto = konto;
        const Zahlungsuebersichtsliste r = FillZahlungsuebersicht(*u1, a, QDate(2024, 6, 1));
        EXPECT_TRUE(r.ausgeglichen) << konto;
        EXPECT_FALSE(r.zeitraumVerschoben);
        EXPECT_TRUE(u1->ZahlUebersichtIBQuery.isEmpty());
        EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2024, 1, 1)) << "the period stays";
    }

    // Anna has owed something ever since her first rent.
    a.konto = 100100;
    a.zahlungChronologisch = true;
    // The date passed in decides where the shifted period ends: a day in 2026 leads to 31 December
    // 2026, regardless of the end date in the selection.
    const Zahlungsuebersichtsliste r = FillZahlungsuebersicht(*u1, a, QDate(2026, 6, 1));
    EXPECT_FALSE(r.ausgeglichen);
    EXPECT_TRUE(r.zeitraumVerschoben);
    // The balance runs -600, -100, -600, -300, -800, -700 and does not return to zero, so the debt
    // dates from the very first rent, not from the start of the selected period.
    EXPECT_EQ(r.schuldSeit, QDate(2023, 12, 1));
    // The new start is written to the global period and to the selection as well as to the result,
    // so the three have to agree. Later calls with this selection begin from the moved date.
    EXPECT_EQ(Vars->ZeitraumVon.date(), r.schuldSeit);
    EXPECT_EQ(Vars->ZeitraumBis.date(), QDate(2026, 12, 31));
    EXPECT_EQ(a.von, r.schuldSeit);
    // Nothing is carried forward, because the period begins with the posting that started the
    // debt. The text has no side letter here.
    EXPECT_EQ(r.saldoAlt.text, QStringLiteral("0,00 €"));
    EXPECT_EQ(r.saldoZahlung, Money::fromCents(-70000));
    EXPECT_EQ(r.neuerSaldo.text, QStringLiteral("700,00 € S"));

    // The supplier who is owed money is found in debt as well.
    a.konto = 70001;
    const Zahlungsuebersichtsliste s = FillZahlungsuebersicht(*u1, a, QDate(2024, 6, 1));
    EXPECT_FALSE(s.ausgeglichen);
    // The invoice date. The part payment of 500.00 five days later reduces the debt of 1190.00 but
    // does not end it.
    EXPECT_EQ(s.schuldSeit, QDate(2024, 1, 15));
    EXPECT_EQ(s.saldoZahlung, Money::fromCents(-69000));
}

// --- Journal ------------------------------------------------------------------------------------------

TEST_F(BuchungslistenTest, JournalClassesPerHouseKind)
{
    // The same list position can mean different classes for different kinds of house, and some
    // classes have another number when the list is grouped by account: position 8 of kind 0 gives
    // 6 in the journal and 60 by account.
    EXPECT_EQ(JournalKlasse(0, 8, false), 6);
    EXPECT_EQ(JournalKlasse(0, 8, true), 60);
    EXPECT_EQ(JournalKlasse(1, 6, true), 60);
    EXPECT_EQ(JournalKlasse(2, 11, false), 7);
    EXPECT_EQ(JournalKlasse(2, 12, true), 0);
    EXPECT_EQ(JournalKlasse(0, 11, false), -1) << "a position without an entry";
    // Both ways of looking up a class, by position and by entry text, have to agree for the listed
    // entries of the three kinds. A change to the list order that is not followed in the lookup
    // fails here.
    for (int art = 0; art < 3; ++art) {
        const QStringList eintraege = TVars::KlassenFilterListe(art);
        for (int i = 0; i < eintraege.size(); ++i)
            for (const bool nachKonten : {false, true})
                EXPECT_EQ(JournalKlasse(art, i, nachKonten), JournalKlasse(eintraege[i], nachKonten))
                    << art << ' ' << eintraege[i].toStdString();
    }
}

TEST_F(BuchungslistenTest, JournalAndPostingsByAccountForEveryClass)
{
    // Each class group: its accounts in house 1, the account classes and its nature.
    struct Gruppe
    {
        const char* eintrag;
        const char* klassen; // SQL condition on a class
        // True when credits increase the balance, so the balance is credit less debit; otherwise
        // it is debit less credit.
        bool haben;
        // True for residents and suppliers, whose journal sets targets against payments instead of
        // debit against credit.
        bool op;
    } gruppen[] = {
        {"Ausgabekonten", "= 1", false, false},
        {"Einnahmekonten", "between 10 and 19", true, false},
        {"Bestandskonten (A)", "between 20 and 24", false, false},
        {"Bestandskonten (P)", "= 27", true, false},
        {"Bewohner (Debitoren)", "between 60 and 64", true, true},
        {"Lieferanten (Kreditoren)", "= 71", true, true},
        {"Alle Kontenklassen", "is not null", false, false},
    };
    // The entry's position in this list goes into the selection beside its text, as the class can
    // be looked up by either.
    const QStringList eintraege = TVars::KlassenFilterListe(0);
    for (const Gruppe& g : gruppen) {
        const QString klassen = QString::fromUtf8(g.klassen);
        QList<int> konten;
        // House 0 is included because the supplier's account is kept there. Without it the
        // supplier group would have no accounts, and taking the first and last one below would
        // fail.
        for (const QString& k : queryColumn(mainConn(), QStringLiteral("select KNR from KONTEN where ONR in (0, 1) and KKLASSE %1 "
                                                                     "order by KNR").arg(klassen)))
            konten << k.toInt();
        // Plain sums over the postings of house 1 in 2024 on the group's accounts, gross: the journal's
        // amounts are net, with their VAT beside them.
        const QString periode = QStringLiteral("(ONRSOLL = 1 or ONRHABEN = 1) and DATUM between '2024-01-01' and '2024-12-31'");
        // Adds up gross amounts on one side, filtered by the account class stored with that side
        // of the posting. For expense accounts the debit side gives 1190.00 + 107.00 + 50.00 =
        // 1347.00. Coalesce turns a side without postings into zero.
        const auto summe = [&](const char* seite, const QString& extra) {
            return sqlMoney(QStringLiteral("select coalesce(sum(BETRAG), 0) from BUCHUNG where %1 and ART%2 %3 %4")
                                .arg(periode, QLatin1String(seite), klassen, extra));
        };
        // Four views per group, grouped by account or not and double or simple entry. They must
        // agree with the same plain sums although they are filled into different datasets.
        for (const bool nachKonten : {false, true}) {
            for (const bool doppelt : {true, false}) {
                SCOPED_TRACE(testing::Message() << g.eintrag << (nachKonten ? " by account" : " journal")
                                                << (doppelt ? " double" : " simple"));
                a.klasse = QString::fromUtf8(g.eintrag);
                a.klassenPosition = int(eintraege.indexOf(a.klasse));
                a.kontoVon = konten.first();
                a.kontoBis = konten.last();
                // The accounts are passed both as a range and as an explicit list. The range of a
                // group can span accounts of other classes, so the class still has to be applied.
                a.konten = konten;
                a.doppelteBuchfuehrung = doppelt;
                a.mitSollstellungen = true;
                const Journalsummen r = FillJournal(*u1, a, nachKonten);
                EXPECT_EQ(r.opKlasse, g.op);
                // Simple entry shows one amount per posting, which does not work for targets
                // against payments or for a list across all classes. These groups fall back to the
                // full view even when simple entry was asked for.
                const bool voll = doppelt || g.op || r.alleKlassen;
                EXPECT_EQ(r.volleAnsicht, voll);
                // The two views have a dataset each. Reading the wrong one would compare rows from
                // an earlier run.
                QueryDataset& rows = voll ? u1->JournalIBQuery : u1->JournalEinfachIBQuery;
                EXPECT_EQ(rows.isOpen(), true);
                if (g.op) {
                    // Targets against payments: the balance is what was paid less what was due.
                    const Money ziele = summe(g.haben && QByteArray(g.eintrag).contains("Kreditoren") ? "HABEN" : "SOLL",
                                              QStringLiteral("and OPBETRAG is not null"));
                    EXPECT_EQ(r.soll + r.ustSoll, ziele);
                    EXPECT_EQ(r.captionSoll, QStringLiteral("Summe OP"));
                    EXPECT_EQ(r.captionHaben, QStringLiteral("Summe Zahlung"));
                } else if (voll) {
                    // In the plain journal of all classes a posting appears once with both sides,
                    // so it is checked separately below. Grouped by account it appears under its
                    // debit and its credit account, and the sums per side apply again.
                    if (!r.alleKlassen || nachKonten) {
                        EXPECT_EQ(r.soll + r.ustSoll, summe("SOLL", QString()));
                        EXPECT_EQ(r.haben + r.ustHaben, summe("HABEN", QString()));
                    }
                    if (r.alleKlassen && !nachKonten) {
                        EXPECT_EQ(r.soll, r.haben) << "every posting once, both sides";
                    }
                } else {
                    // The simple view has one net amount and one VAT amount. For expense accounts
                    // 1150.00 net and 197.00 VAT give back the gross 1347.00.
                    const Money s = summe("SOLL", QString());
                    const Money h = summe("HABEN", QString());
                    EXPECT_EQ(r.saldoNetto + r.ustSoll, g.haben ? h - s : s - h);
                }
                // Rebuilds the gross balance from the four net and VAT sums, with the sign
                // following the group's nature. This ties the parts of the result to each other,
                // independently of the SQL sums.
                const Money erwartet = g.haben ? r.haben + r.ustHaben - r.soll - r.ustSoll : r.soll + r.ustSoll - r.haben - r.ustHaben;
                if (voll) {
                    EXPECT_EQ(r.saldoBrutto, erwartet);
                }
                if (nachKonten) {
                    // Grouped by account: every group is one of the chosen accounts, in order.
                    const QList<int64_t> gruppenKnr = nummern(rows, "GROUPKNR");
                    // The group number repeats for the rows of one account, so the column has to
                    // ascend but need not be free of duplicates.
                    EXPECT_TRUE(std::is_sorted(gruppenKnr.begin(), gruppenKnr.end()));
                    for (int64_t k : gruppenKnr)
                        EXPECT_TRUE(konten.contains(int(k))) << k;
                }
            }
        }
    }
}

// Checks supplier targets with VAT, the correction of a reversed account range, and which row is
// current afterwards. The selection is carried from one step to the next, so the order of the
// steps matters.
TEST_F(BuchungslistenTest, JournalOfDebtorsWithoutTargetsAndWithVat)
{
    a.klasse = QStringLiteral("Lieferanten (Kreditoren)");
    a.kontoVon = a.kontoBis = 70001;
    a.konten = {70001};
    a.mitSollstellungen = false;
    const Journalsummen r = FillJournal(*u1, a, true);
    EXPECT_EQ(nummern(u1->JournalIBQuery), (QList<int64_t>{12})) << "invoices left out";
    // The part payment debits the supplier's account but is reported on the payment side, the
    // second sum.
    EXPECT_EQ(r.haben, Money::fromCents(50000));
    EXPECT_EQ(r.saldoNetto, Money::fromCents(50000));

    a.mitSollstellungen = true;
    const Journalsummen m = FillJournal(*u1, a, true);
    // The invoice of 1190.00 at 19 % splits into 1000.00 net and 190.00 VAT. The balance is what
    // was paid less what was due: 500.00 - 1000.00 = -500.00 net.
    EXPECT_EQ(m.soll, Money::fromCents(100000));
    EXPECT_EQ(m.ustSoll, Money::fromCents(19000));
    EXPECT_EQ(m.saldoNetto, Money::fromCents(50000 - 100000));

    // A to-account before the from-account covers the from-account alone.
    a.klasse = QStringLiteral("Ausgabekonten");
    a.kontoVon = 4100;
    a.kontoBis = 4000;
    a.konten = {4100};
    a.doppelteBuchfuehrung = false;
    const Journalsummen e = FillJournal(*u1, a, false);
    // The corrected upper bound is written back to the selection, so the caller can show the range
    // that was really used.
    EXPECT_EQ(a.kontoBis, 4100);
    EXPECT_EQ(nummern(u1->JournalEinfachIBQuery), (QList<int64_t>{13}));
    // One posting remains: 107.00 at 7 % gives 100.00 net and 7.00 VAT.
    EXPECT_EQ(e.saldoNetto, Money::fromCents(10000));
    EXPECT_EQ(e.captionHaben, QStringLiteral("Ust.")) << "the simple view shows its VAT";
    EXPECT_EQ(e.ustSoll, Money::fromCents(700));

    // The posting to keep stays current.
    a.klasse = QStringLiteral("Alle Kontenklassen");
    a.kontoVon = 0;
    a.kontoBis = 999999;
    // With an empty account list the range alone decides; here it spans the accounts of the book.
    a.konten.clear();
    a.positionBNR = 14;
    FillJournal(*u1, a, false);
    // The list across all classes needs both sides, so the function switches the selection to
    // double entry although it was left off above.
    EXPECT_TRUE(a.doppelteBuchfuehrung);
    EXPECT_EQ(db::toInt(u1->JournalIBQuery.fieldValue(QStringLiteral("BNR"))), 14);
}

TEST_F(BuchungslistenTest, JournalAmountsAreNetAndTheSumPaneAddsTheVat)
{
    // Two receipts of 119.00 gross at 19 % in April: net 200.00, VAT 38.00, gross 238.00.
    post(21, 1, 1200, 1, 8000, "2024-04-02", "2024-04-02", "119.00", "19", nullptr, 0, 1, 0, "Stellplatz April");
    post(22, 1, 1200, 1, 8000, "2024-04-20", "2024-04-20", "119.00", "19", nullptr, 0, 1, 0, "Stellplatz Mai");
    // April holds these two receipts alone, so the sums can be stated outright.
    a.von = QDate(2024, 4, 1);
    a.bis = QDate(2024, 4, 30);
    a.klasse = QStringLiteral("Einnahmekonten");
    a.kontoVon = a.kontoBis = 8000;
    a.konten = {8000};
    // The same figures must come out of the plain journal and of the list grouped by account.
    for (const bool nachKonten : {false, true}) {
        SCOPED_TRACE(nachKonten ? "by account" : "journal");
        a.doppelteBuchfuehrung = true;
        const Journalsummen voll = FillJournal(*u1, a, nachKonten);
        EXPECT_EQ(nummern(u1->JournalIBQuery), (QList<int64_t>{21, 22}));
        for (const db::DbValue& v : spalte(u1->JournalIBQuery, "BETRAGH"))
            EXPECT_EQ(listenGeldwert(v), Money::fromCents(10000));
        EXPECT_EQ(voll.haben, Money::fromCents(20000));
        EXPECT_EQ(voll.ustHaben, Money::fromCents(3800));
        EXPECT_EQ(voll.habenBrutto, Money::fromCents(23800));
        EXPECT_EQ(voll.saldoNetto, Money::fromCents(20000));
        EXPECT_EQ(voll.saldoBrutto, Money::fromCents(23800));

        a.doppelteBuchfuehrung = false;
        const Journalsummen einfach = FillJournal(*u1, a, nachKonten);
        EXPECT_EQ(einfach.saldoNetto, Money::fromCents(20000));
        // In the simple view the VAT is reported in the first VAT sum, even for an income account
        // whose postings are credits.
        EXPECT_EQ(einfach.ustSoll, Money::fromCents(3800));
    }
    // The posting itself keeps its gross amount.
    EXPECT_EQ(sqlMoney(QStringLiteral("select sum(BETRAG) from BUCHUNG where BNR in (21, 22)")), Money::fromCents(23800));
}

// --- Cash-basis journal -------------------------------------------------------------------------------

TEST_F(BuchungslistenTest, CashBasisSumsWithAndWithoutVat)
{
    a.eKontoVon = a.eKontoBis = 8000;
    a.aKontoVon = 4000;
    a.aKontoBis = 4100;
    // Grouping changes the order of the rows, not the sums.
    for (const bool nachKonten : {false, true}) {
        a.nachKonten = nachKonten;
        const EinAusSummen r = FillJournalEinAus(*u1, a);
        EXPECT_TRUE(r.meldung.isEmpty());
        // Income: 119.00 at 19 % and 20.00 without VAT; expenses: 107.00 at 7 % and 50.00 without.
        EXPECT_EQ(r.einBrutto, Money::fromCents(13900));
        EXPECT_EQ(r.einNetto, Money::fromCents(12000));
        EXPECT_EQ(r.einUst, Money::fromCents(1900));
        EXPECT_EQ(r.ausBrutto, Money::fromCents(15700));
        EXPECT_EQ(r.ausNetto, Money::fromCents(15000));
        // Income less expenses, column by column: 120.00 - 150.00 net, 19.00 - 7.00 VAT and 139.00
        // - 157.00 gross. The VAT balance is positive although the other two are negative.
        EXPECT_EQ(r.saldoNetto, Money::fromCents(-3000));
        EXPECT_EQ(r.saldoUst, Money::fromCents(1200));
        EXPECT_EQ(r.saldoBrutto, Money::fromCents(-1800));
        // Postings 13, 14, 19 and 20.
        EXPECT_EQ(u1->ListenIBQuery.rowCount(), 4) << "no targets, no other house";
    }

    // A house without income accounts: "Einnahmen" turns into "Ausgaben".
    a.hatEinnahmekonten = false;
    // Kind 0 asks for income and kind 1 for expenses. The kind actually used is returned in the
    // result, so a caller has to read it there instead of relying on what it requested.
    a.einAusArt = 0;
    const EinAusSummen r = FillJournalEinAus(*u1, a);
    EXPECT_EQ(r.art, 1);
    EXPECT_EQ(r.einBrutto, Money());
    EXPECT_EQ(r.ausNetto, Money::fromCents(15000));

    a.hatEinnahmekonten = true;
    // A reversed range is refused with a message here, while the other journal corrects it
    // silently.
    a.aKontoBis = 3999;
    EXPECT_EQ(FillJournalEinAus(*u1, a).meldung,
              QStringLiteral("Ausgabekonto bis kleiner als Ausgabekonto von. Ausdruck nicht möglich."));
    a.hatAusgabekonten = false;
    a.hatEinnahmekonten = false;
    // The expense range is still reversed at this point, so this also shows that missing accounts
    // are reported ahead of a bad range.
    EXPECT_EQ(FillJournalEinAus(*u1, a).meldung, QStringLiteral("Noch keine Konten angelegt. Ausdruck nicht möglich."));
}

// A posting between a reserve position's own accounts moves no money and must not appear as income
// or expense. What decides this is the reserve position on both sides, not the class 27 of the
// counter account.
TEST_F(BuchungslistenTest, CashBasisLeavesOutTheInternalReservePostings)
{
    // The reserve position's accounts: addition (class 1), withdrawal (class 19) and the reserve
    // itself (class 27). Adding 800.00 to the reserve and taking 300.00 out of it move no money;
    // paying 200.00 from the bank on the addition account and a loan posted against class 27
    // without a reserve position stay as they are.
    exec("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, RLPOS) VALUES (1, 30000, 'Zuführung Rücklagen', 1, 1)");
    exec("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, RLPOS) VALUES (1, 30100, 'Entnahme Rücklagen', 19, 1)");
    exec("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, RLPOS) VALUES (1, 845, 'Rücklagen Haus 1', 27, 1)");
    post(30, 1, 30000, 1, 845, "2024-12-31", "2024-12-31", "800.00", "0", nullptr, 0, 0, 0, "Zuführung Rücklagen");
    post(31, 1, 845, 1, 30100, "2024-06-30", "2024-06-30", "300.00", "0", nullptr, 0, 0, 0, "Entnahme Rücklagen");
    post(32, 1, 30000, 1, 1200, "2024-07-01", "2024-07-01", "200.00", "0", nullptr, 0, 0, 1, "Zuführung bar");
    post(33, 1, 4000, 1, 840, "2024-07-02", "2024-07-02", "10.00", "0", nullptr, 0, 0, 0, "Darlehen direkt");
    a.eKontoVon = 8000;
    // The two ranges overlap between 8000 and 30000. The expected sums therefore also need the
    // income account 8000 to stay out of the expenses and account 30000 out of the income.
    a.eKontoBis = 30100;
    a.aKontoVon = 4000;
    a.aKontoBis = 30000;
    for (const bool nachKonten : {false, true}) {
        a.nachKonten = nachKonten;
        const EinAusSummen r = FillJournalEinAus(*u1, a);
        EXPECT_EQ(r.einBrutto, Money::fromCents(13900)) << nachKonten;
        // The earlier expenses of 157.00 plus 200.00 paid from the bank and 10.00 posted against
        // the loan give 367.00.
        EXPECT_EQ(r.ausBrutto, Money::fromCents(15700 + 20000 + 1000)) << nachKonten;
        EXPECT_FALSE(nummern(u1->ListenIBQuery).contains(30));
        EXPECT_FALSE(nummern(u1->ListenIBQuery).contains(31));
        EXPECT_TRUE(nummern(u1->ListenIBQuery).contains(32));
    }
}

// --- Shipped layouts ----------------------------------------------------------------------------------

class ListenLayoutsTest : public BuchungslistenTest
{
protected:
    /// Prints a shipped layout to PDF (kept in KOVARO_LAYOUT_OUT when set, to look at) with the sum
    /// labels filled as the lists page fills them, and returns its text.
    QString drucke(int nr, const QMap<QString, QString>& labels)
    {
        // The layouts are read from the program's resources, so the test prints what is really
        // shipped and not a copy.
        QFile f(QStringLiteral(":/data/reports/layouts/%1.qr2").arg(nr));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nr;
        ReportEngine engine(dataModuleDatasets());
        SetUpReportComponent(engine);
        // Header and sum labels can be set only once the layout has been parsed, so this runs as a
        // callback from within prepare. It refers to labels and to the header by reference, which
        // is fine while that call lasts.
        engine.afterLayoutLoaded = [&](ReportLayout& layout) {
            FillBerichtLayout(layout, kopf);
            for (auto it = labels.begin(); it != labels.end(); ++it)
                layout.setCaption(it.key(), it.value());
        };
        QString error;
        // Prepares the pages from the rows the fill function left in the shared datasets. The
        // caller therefore has to fill the matching list before printing.
        const std::shared_ptr<PageSet> pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
        EXPECT_TRUE(pages) << nr << error.toStdString();
        // The expectation above records a failure but does not stop the function, so without this
        // return a null page set would be dereferenced. The empty text then makes the caller's
        // checks fail too.
        if (!pages)
            return QString();
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        const QString pdf = (keep.isEmpty() ? out.path() : keep) + QStringLiteral("/%1.pdf").arg(nr);
        EXPECT_TRUE(PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
        return pdfText(pdf);
    }
    // Looks for each fragment on its own and ignores its position. The whole extracted text is
    // added to a failure, as the missing fragment alone says little.
    void erwarte(const QString& text, const QStringList& teile)
    {
        for (const QString& t : teile)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
    // Receives the PDFs unless the environment variable names another folder; its contents are
    // removed with the fixture.
    QTemporaryDir out;
    BerichtKopf kopf; ///< the header the lists page hands to the run
};

TEST_F(ListenLayoutsTest, BankOverviewAndAccountStatements)
{
    execSql(mainConn(), QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, VERWFIRMA) VALUES (1, 'Petra Hausmann', 'Hausmann Verwaltung')"));
    // The current manager has to be set before printing, because the company name in the page
    // header is expected in the text below.
    Vars->AktVerwalter = 1;
    a.bankNr = 1;
    const BankUebersicht b = FillUebersichtBankkonto(*u1, a);
    kopf.haus = QStringLiteral("Giro");
    kopf.zeitraum = QStringLiteral("Zeitraum: Jahr von 01.01.2024 bis 31.12.2024");
    // The three result fields of the header carry different things per layout: here the old
    // balance, the turnover and the new balance, further down the statement's title and two
    // balances.
    kopf.erg[0] = b.saldoAlt.text;
    kopf.erg[1] = b.umsatz.text;
    kopf.erg[2] = b.neuerSaldo.text;
    erwarte(drucke(100, {}), {"Hausmann Verwaltung", "Bankkontenübersicht", "Einnahme (H)", "Ausgabe (S)", "Kontostand", "Abschlag Dach",
                              "3.000,00", "Saldo alt:", "500,00 € H", "Umsätze:", "Neuer Saldo:", b.neuerSaldo.text, "Seite 1 von 1"});

    a.konto = 100100;
    a.mitSollstellungen = true;
    const Kontoauszug k = FillKontoauszug(*u1, a);
    kopf.haus = QStringLiteral("Haus 001->Haus 1");
    kopf.erg[0] = QStringLiteral("Kontoauszug B.001.00 Anna Müller");
    kopf.erg[1] = k.saldoAlt.text;
    kopf.erg[2] = k.neuerKontostand.text;
    // The account owes 100.00 from December; 1000.00 of rent less 400.00 of payments brings it to
    // 700.00.
    erwarte(drucke(101, {}), {"Kontoauszug B.001.00 Anna Müller", "G-Konto", "Beleg.-Nr.", "8000 Mieteinnahmen", "Miete Februar",
                              "600,00", "100,00 €", "Neuer Kontostand:", "700,00 €"});
    // The value-date statement has its own layout, so the dataset is filled again before that one
    // is printed.
    a.nachWDatum = true;
    FillKontoauszug(*u1, a);
    execSql(mainConn(), QStringLiteral("INSERT INTO HDBUCH (NR, BNR, BETRAG, TEXT) VALUES (1, 4, 80.00, 'Treppenhausreinigung')"));
    // Only the SQL is set here. The parameter changes with the statement row and is supplied while
    // the band is printed.
    u1->TempIBQuery.setSql(QStringLiteral("select * from hdbuch where bnr=:bnr"));
    // Repeats the printing steps instead of calling the shared helper, because this layout needs
    // an additional hook on one of its bands.
    const QString w = [&] {
        // The household-services band follows the statement row being printed.
        QFile f(QStringLiteral(":/data/reports/layouts/102.qr2"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        ReportEngine engine(dataModuleDatasets());
        engine.afterLayoutLoaded = [this](ReportLayout& layout) {
            FillBerichtLayout(layout, kopf);
            // Runs before the band is printed and reopens the detail query for the current
            // statement row. Opened just once, it would repeat the same household services under
            // every posting.
            layout.band(QStringLiteral("BAND2"))->beforePrint = [](ReportBand&, bool&) {
                QueryDataset& hd = U1_DM->TempIBQuery;
                hd.setParam(QStringLiteral("BNR"), U1_DM->KAuszugIBQuery.fieldValue(QStringLiteral("BNR")));
                hd.open();
            };
        };
        QString error;
        const auto pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
        EXPECT_TRUE(pages) << error.toStdString();
        const QString pdf = out.path() + QStringLiteral("/102.pdf");
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        EXPECT_TRUE(PageRenderer::writePdf(*pages, keep.isEmpty() ? pdf : keep + QStringLiteral("/102.pdf"), &error));
        return pdfText(keep.isEmpty() ? pdf : keep + QStringLiteral("/102.pdf"));
    }();
    // The detail belongs to posting 4, booked on 5 January. The date expected here is its value
    // date, 4 January.
    erwarte(w, {"W-Datum", "04.01.2024", "§35a-Anteil:", "Treppenhausreinigung", "80,00"});
}

TEST_F(ListenLayoutsTest, JournalsAndCashBasis)
{
    kopf.zeitraum = QStringLiteral("Buchungsdatum von 01.01.2024 bis 31.12.2024");
    kopf.erg[0] = QStringLiteral("Konto: 840 bis 100300");
    const QString summen = QStringLiteral("Summen (alle Beträge in €) :");
    // The labels use the program's own signed format, so the expected text and the printed one
    // come from the same function.
    const auto geld = [](Money m) { return BetragMitVorzeichen(m).text; };
    // One shipped layout with the view it belongs to. 103 to 105 are plain journals and 106 to 108
    // are grouped by account; within each three, the variants are double entry, simple entry and
    // targets against payments.
    struct Fall
    {
        int nr;
        const char* klasse;
        bool doppelt;
        bool nachKonten;
        QStringList texte;
    } faelle[] = {
        {103, "Alle Kontenklassen", true, false, {"Konto (S)", "Konto (H)", "Betrag (S)", "Betrag (H)", "70001 Dach & Fach GmbH", "Rechnung Dach"}},
        {104, "Ausgabekonten", false, false, {"Betrag", "Ust.", "4100 Heizung", "Heizöl"}},
        {105, "Bewohner (Debitoren)", true, false, {"OP-Betrag", "Zahlung", "Art", "OP", "Miete Februar"}},
        {106, "Alle Kontenklassen", true, true, {"Konto (S)", "Brutto:", "Saldo", "Mieteinnahmen"}},
        {107, "Einnahmekonten", false, true, {"Betrag", "Stellplatz", "8000 Mieteinnahmen"}},
        {108, "Lieferanten (Kreditoren)", true, true, {"OP-Betrag", "Zahlung", "Abschlag Dach", "Dach & Fach GmbH"}},
    };
    const QStringList eintraege = TVars::KlassenFilterListe(0);
    for (const Fall& f : faelle) {
        a.klasse = QString::fromUtf8(f.klasse);
        a.klassenPosition = int(eintraege.indexOf(a.klasse));
        a.kontoVon = 0;
        a.kontoBis = 999999;
        // An empty list and the widest range leave the choice of accounts to the class.
        a.konten.clear();
        a.doppelteBuchfuehrung = f.doppelt;
        a.mitSollstellungen = true;
        const Journalsummen j = FillJournal(*u1, a, f.nachKonten);
        kopf.haus = (f.nachKonten ? QStringLiteral("Buchungsübersicht nach Konten ") : QStringLiteral("Journal ")) + QStringLiteral("Haus 001->Haus 1");
        // One map serves the six layouts, so it holds the labels of the plain journals as well as
        // those of the net, VAT and gross block in the grouped ones.
        const QMap<QString, QString> labels = {{QStringLiteral("Geld"), summen}, {QStringLiteral("Summe_S"), geld(j.soll)},        {QStringLiteral("Summe_H"), geld(j.haben)},
                                               {QStringLiteral("Summe_UST_S"), geld(j.ustSoll)}, {QStringLiteral("Summe_UST_H"), geld(j.ustHaben)},
                                               {QStringLiteral("NettoS"), geld(j.soll)},         {QStringLiteral("NettoH"), geld(j.haben)},
                                               {QStringLiteral("NettoSaldo"), geld(j.saldoNetto)}, {QStringLiteral("UstS"), geld(j.ustSoll)},
                                               {QStringLiteral("UstH"), geld(j.ustHaben)},       {QStringLiteral("UstSaldo"), geld(j.saldoUst)},
                                               {QStringLiteral("BruttoS"), geld(j.sollBrutto)},  {QStringLiteral("BruttoH"), geld(j.habenBrutto)},
                                               {QStringLiteral("BruttoSaldo"), geld(j.saldoBrutto)}};
        SCOPED_TRACE(f.nr);
        QStringList texte = f.texte;
        // The grouped layouts are checked for the gross balance from their sum block, the plain
        // ones for the first net sum.
        texte << summen << kopf.haus << kopf.zeitraum << geld(f.nachKonten ? j.saldoBrutto : j.soll);
        erwarte(drucke(f.nr, labels), texte);
    }

    a.eKontoVon = a.eKontoBis = 8000;
    a.aKontoVon = 4000;
    a.aKontoBis = 4100;
    for (const int nr : {109, 110, 111, 112}) {
        SCOPED_TRACE(nr);
        // Layouts 109 and 110 are plain, 111 and 112 are grouped by account. Odd numbers print
        // income and expenses together, even numbers expenses alone.
        a.nachKonten = nr >= 111;
        a.einAusArt = nr % 2 == 1 ? 2 : 1;
        // The kind selected above has to match the layout, since the layout is filled from the
        // rows of this call.
        const EinAusSummen e = FillJournalEinAus(*u1, a);
        kopf.haus = (a.nachKonten ? QStringLiteral("Buchungsübersicht nach Konten ") : QStringLiteral("Journal ")) + QStringLiteral("Haus 001->Haus 1");
        kopf.erg[0] = a.einAusArt == 2 ? QStringLiteral("Einnahme Konto: 8000 bis 8000") : QStringLiteral("Konto: 4000 bis 4100");
        kopf.erg[1] = a.einAusArt == 2 ? QStringLiteral("Ausgabe Konto: 4000 bis 4100") : QString();
        const bool beide = a.einAusArt == 2;
        // The labels without a suffix depend on the kind: the balance when both parts are printed,
        // otherwise the expense sums. For the gross amount that is -18.00 or 157.00.
        const QMap<QString, QString> labels = {
            {QStringLiteral("BETRAG_NETTO"), geld(beide ? e.saldoNetto : e.ausNetto)}, {QStringLiteral("BETRAG_UST"), geld(beide ? e.saldoUst : e.ausUst)},
            {QStringLiteral("BETRAG_BRUTTO"), geld(beide ? e.saldoBrutto : e.ausBrutto)}, {QStringLiteral("BETRAG_NETTO_EIN"), geld(e.einNetto)},
            {QStringLiteral("BETRAG_UST_EIN"), geld(e.einUst)}, {QStringLiteral("BETRAG_BRUTTO_EIN"), geld(e.einBrutto)},
            {QStringLiteral("BETRAG_NETTO_AUS"), geld(e.ausNetto)}, {QStringLiteral("BETRAG_UST_AUS"), geld(e.ausUst)},
            {QStringLiteral("BETRAG_BRUTTO_AUS"), geld(e.ausBrutto)}};
        // The fuel posting is expected with its gross amount of 107.00, unlike the other journals,
        // whose rows are net.
        QStringList texte = {kopf.haus, kopf.erg[0], "Heizöl", "107,00", "Kleinmaterial", geld(beide ? e.saldoBrutto : e.ausBrutto)};
        // Section headings and income rows belong to the combined layouts; the expense-only ones
        // are not checked for them.
        if (beide)
            texte << "Einnahmen:" << "Ausgaben:" << "Stellplatz" << geld(e.einNetto);
        if (a.nachKonten)
            texte << "4100 Heizung";
        erwarte(drucke(nr, labels), texte);
    }
}

} // namespace
} // namespace kovaro::reports::test
