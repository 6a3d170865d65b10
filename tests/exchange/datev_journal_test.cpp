// The DATEV journal of a client: account mapping, rows, texts, tax keys, vouchers, the equal-account
// warning and the 10-day rule, built on the data module's journal dataset.
#include "bookkeeping/dm_2.h"
#include "exchange/datev_journal.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

namespace kovaro::test {
namespace {

// Shared ground for the journal tests. The accounts are written once per suite, and each test then
// adds its own postings, builds the journal and reads the rows back column by column. The expected
// lists name only postings of the same test, so postings must not carry over from one test to the
// next.
class DatevJournal : public AppTest
{
protected:
    // The base class has to run first, since mainConn() is used right after it.
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        db::Connection& c = mainConn();
        // STEXP 'J' stands only on 8400 and 4000, the accounts on which the tests expect tax keys.
        // Accounts 4000 and 4100 of house 12 share DATEV account 4000 and differ in IFREI1 (2 and
        // 0), so one pair serves both the mixed-use test and the equal-account test.
        for (const char* sql : {
                 "INSERT INTO DATEVS04 (KNR, STEXP) VALUES (1200, NULL)",
                 "INSERT INTO DATEVS04 (KNR, STEXP) VALUES (8400, 'J')",
                 "INSERT INTO DATEVS04 (KNR, STEXP) VALUES (4000, 'J')",
                 "INSERT INTO DATEVS04 (KNR, STEXP) VALUES (8100, 'N')",
                 "INSERT INTO DATEVS04 (KNR, STEXP) VALUES (1400, NULL)",
                 "INSERT INTO DATEVS04 (KNR, STEXP) VALUES (1590, NULL)",
                 // House 12: bank, a resident, rent income, a mixed-use and a plain expense, an
                 // expense without DATEV account; house 14 gives an expense the bank's DATEV account.
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (12, 1200, '01200', 20, 1200)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (12, 100100, 'B.001.00', 60, 1400)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (12, 60010, '60010', 10, 8400)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR, IFREI1) VALUES (12, 4000, '04000', 1, 4000, 2)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR, IFREI1) VALUES (12, 4100, '04100', 1, 4000, 0)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE) VALUES (12, 4200, '04200', 1)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (14, 1200, '01200', 20, 1200)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (14, 60010, '60010', 10, 8400)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (14, 4300, '04300', 1, 1200)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (0, 99990, '99990', 30, 1590)",
             })
            execSql(c, QString::fromLatin1(sql));
        // Committed so that a rollback of later work leaves the accounts in place for the
        // following tests.
        c.commit();
    }

    /// Writes a posting; the database fills classes and displayed accounts from the accounts.
    static int buche(int onrSoll, int kSoll, int onrHaben, int kHaben, const QDate& datum, const char* betrag,
                     const char* mwst = nullptr, const char* text = "Buchung", QDate wdatum = {})
    {
        // The counter lives as long as the process, so numbers do not repeat between tests; the
        // first posting gets 1001.
        static int bnr = 1000;
        db::Query q(mainConn(), QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, "
                                               "BETRAG, MWST, TEXT) VALUES (:BNR, :OS, :KS, :OH, :KH, :D, :W, :B, :M, :T)"));
        q.bind("BNR", ++bnr).bind("OS", onrSoll).bind("KS", kSoll).bind("OH", onrHaben).bind("KH", kHaben).bind("D", datum);
        // A missing value date becomes the posting date, never NULL. A test that needs NULL has to
        // set it afterwards with setze().
        q.bind("W", wdatum.isValid() ? wdatum : datum).bind("B", db::Decimal::fromString(QLatin1String(betrag)));
        // No rate is stored as NULL, which differs from a rate of "0": on rent income the first
        // gives no tax key, the second gives key 1.
        q.bind("M", mwst ? db::DbValue(db::Decimal::fromString(QLatin1String(mwst))) : db::DbValue());
        q.bind("T", QString::fromUtf8(text)).exec();
        return bnr;
    }

    // Changes a posting after it was written, for columns buche() does not fill, and for OPNR,
    // which may need the posting's own number. The assignment goes into the statement as it is, so
    // its own %1 must be filled before the call; otherwise the second arg() would put the number
    // there.
    static void setze(int bnr, const QString& zuweisung)
    {
        execSql(mainConn(), QStringLiteral("UPDATE BUCHUNG SET %1 WHERE BNR=%2").arg(zuweisung).arg(bnr));
    }

    // Builds with the given client settings and returns the fixture's one journal. A second call
    // rebuilds the same object, so references from earlier calls then show the new result; check a
    // total before building again. The return value of BuildJournal is dropped here.
    TDatevJournal& baue(const QString& objekte, const QDate& von, const QDate& bis, bool zehnTage = false,
                        bool onrText = false)
    {
        m_mandant.Objekte = objekte;
        m_mandant.OnrText = onrText;
        m_journal.BuildJournal(m_mandant, von, bis, zehnTage);
        return m_journal;
    }

    /// Column values of every row, in stored order.
    static QStringList spalte(const char* feld)
    {
        QStringList werte;
        // The rows sit in a dataset of the data module, not in the journal object, so this reads
        // whichever build ran last. It also moves the dataset's current row and leaves it on the
        // last one.
        MemoryDataset& j = DM_2->DatevExpIBQuery;
        for (int i = 0; i < j.rowCount(); ++i) {
            j.setCurrentRow(i);
            werte << db::toString(j.fieldValue(QLatin1String(feld)));
        }
        return werte;
    }

    DatevMandant m_mandant;
    // Initialised while the fixture is constructed, which is before SetUp() runs, so the
    // connection and DM_2 must exist by then.
    TDatevJournal m_journal{mainConn(), *DM_2};
    const QDate jan1{2024, 1, 1}, dez31{2024, 12, 31};
};

// Seven postings give four rows: three drop out completely besides one...
TEST_F(DatevJournal, PostingsOfTheClientsHousesBecomeRowsWithDatevAccountsSignAndTotal)
{
    buche(12, 1200, 12, 60010, {2024, 3, 1}, "500.00");           // rent received
    buche(12, 1200, 12, 60010, {2024, 3, 2}, "-20.00");           // a negative amount gets "-"
    buche(12, 1200, 12, 60010, {2024, 3, 3}, "0.00");             // left out by the query
    buche(12, 4200, 12, 1200, {2024, 3, 4}, "10.00");             // no DATEV account: left out
    // Each of the two houses brings this posting once, so it stands in two rows and counts twice
    // in the total.
    buche(14, 1200, 12, 60010, {2024, 3, 5}, "7.00");             // between the client's two houses
    buche(12, 1200, 12, 60010, {2023, 12, 31}, "99.00");          // outside the period
    buche(15, 1200, 15, 60010, {2024, 3, 6}, "99.00");            // another house

    TDatevJournal& j = baue(QStringLiteral(";12;14;"), jan1, dez31);
    EXPECT_EQ(j.Anzahl(), 4);
    EXPECT_EQ(spalte("KONTO"), QStringList({"1200", "1200", "1200", "1200"}));
    EXPECT_EQ(spalte("GEGENKONTO"), QStringList({"8400", "8400", "8400", "8400"}));
    EXPECT_EQ(spalte("VORZEICHEN"), QStringList({"+", "-", "+", "+"}));
    EXPECT_EQ(spalte("UMSATZ"), QStringList({"500.00", "-20.00", "7.00", "7.00"}));
    // 500.00 - 20.00 + 7.00 + 7.00 = 494.00. The amount keeps its minus although VORZEICHEN
    // carries the sign as well.
    EXPECT_EQ(j.Summe(), Money::fromCents(49400));
    // Only the beginning is compared, because the status text can go on with the postings left
    // out.
    EXPECT_TRUE(j.StatusText().startsWith(QStringLiteral("Mandantensumme:   494,00 ")));
    EXPECT_TRUE(j.FehlerZeilen().isEmpty());
    EXPECT_TRUE(messages->messages().isEmpty());
}

// With OnrText the text starts with the house in three digits and the account's display form.
// House 0 is not printed, so the second posting shows only 99990.
TEST_F(DatevJournal, TextsCarryTheHouseAndAccountOfTheDescribingSide)
{
    buche(12, 100100, 12, 60010, {2024, 2, 1}, "300.00", nullptr, "Miete Februar");
    buche(0, 99990, 12, 1200, {2024, 2, 2}, "40.00", nullptr, "Durchlauf");

    baue(QStringLiteral(";12;"), jan1, dez31, false, true);
    EXPECT_EQ(spalte("TEXT_EXP"), QStringList({"012-B.001.00 Miete Februar", "99990 Durchlauf"}));
    baue(QStringLiteral(";12;"), jan1, dez31, false, false);
    EXPECT_EQ(spalte("TEXT_EXP"), QStringList({"Miete Februar", "Durchlauf"}));
}

// The postings are one day apart, so the expected list follows their order here. All of them touch
// an account whose DATEV account has STEXP 'J'.
TEST_F(DatevJournal, TaxKeysFollowSideRateDateAndMixedUse)
{
    buche(12, 1200, 12, 60010, {2006, 12, 31}, "116.00", "16");   // income 16 % before 2007: 3
    buche(12, 1200, 12, 60010, {2007, 1, 1}, "116.00", "16");     // from 2007: 5
    buche(12, 1200, 12, 60010, {2007, 1, 2}, "100.00", "0");      // 1
    buche(12, 1200, 12, 60010, {2007, 1, 3}, "100.00");           // no rate: no key
    buche(12, 4000, 12, 1200, {2007, 1, 4}, "119.00", "19");      // mixed-use expense: 99
    buche(12, 4100, 12, 1200, {2007, 1, 5}, "107.00", "7");       // plain expense: 8
    buche(12, 4100, 12, 1200, {2007, 1, 6}, "105.00", "5");       // a rate without key
    // Same rate and DATEV account as the posting before; only IFREI1 differs, so the 9 comes from
    // the mixed use. The 99 above is this 9 together with the key of the 19 % rate.
    buche(12, 4000, 12, 1200, {2007, 1, 7}, "105.00", "5");       // ... but mixed use: 9 alone
    buche(12, 4000, 12, 1200, {2007, 1, 8}, "100.00", "0");       // no input tax: nothing

    baue(QStringLiteral(";12;"), {2006, 1, 1}, {2007, 12, 31});
    EXPECT_EQ(spalte("STSATZ"), QStringList({"3", "5", "1", "", "99", "8", "", "9", ""}));
}

// Calls the key function directly, without database or fixture. Both calls pass the same case and
// differ only in the list of flagged accounts, so the key depends on the counter account 8100
// being in it.
TEST(DatevSteuerschluessel, AnUnflaggedAccountCarriesNoKey)
{
    DatevSteuerFall f;
    f.ArtSoll = 20;
    f.ArtHaben = 10;
    f.Konto = 1200;
    f.Gegenkonto = 8100;
    f.Mwst = db::Decimal{1900, 2};
    f.Datum = {2024, 1, 1};
    EXPECT_EQ(DatevSteuerschluessel(f, {8400}, {}), QString());
    EXPECT_EQ(DatevSteuerschluessel(f, {8100}, {}), QStringLiteral("3"));
}

// OPNR links the postings: it holds the BNR of the open item, and an item points to itself. The
// dates keep each item next to its partner, so the expected numbers read in pairs.
TEST_F(DatevJournal, VouchersAreResolvedThroughOpenItemsAndPayments)
{
    // An item with its own voucher and a payment without: the payment shows the item's.
    const int posten = buche(12, 100100, 12, 60010, {2024, 1, 1}, "300.00");
    setze(posten, QStringLiteral("BELEGNR=77, OPNR=%1, OPBETRAG=0").arg(posten));
    const int zahlung = buche(12, 1200, 12, 100100, {2024, 1, 3}, "300.00");
    // The payment has number 5 of its own, yet its row must show 77: the item's number comes
    // first.
    setze(zahlung, QStringLiteral("BELEGNR=5, OPNR=%1").arg(posten));
    // An item without voucher shows that of its first payment.
    const int posten2 = buche(12, 100100, 12, 60010, {2024, 2, 1}, "300.00");
    setze(posten2, QStringLiteral("OPNR=%1, OPBETRAG=0").arg(posten2));
    const int zahlung2 = buche(12, 1200, 12, 100100, {2024, 2, 3}, "300.00");
    setze(zahlung2, QStringLiteral("BELEGNR=88, OPNR=%1").arg(posten2));
    // A part of a split item (BNR other than OPNR) without paid part falls back to the head.
    const int kopf = buche(12, 100100, 12, 60010, {2024, 3, 1}, "10.00");
    setze(kopf, QStringLiteral("BELEGNR=99"));
    const int teil = buche(12, 100100, 12, 60010, {2024, 3, 2}, "10.00");
    // The whole 10.00 is still open here, while the two items above have OPBETRAG 0. The number 99
    // can only come from the head, which OPNR names.
    setze(teil, QStringLiteral("OPNR=%1, OPBETRAG=10").arg(kopf));

    baue(QStringLiteral(";12;"), jan1, dez31);
    EXPECT_EQ(spalte("BELEGFELD_1"), QStringList({"77", "77", "88", "88", "99", "99"}));
}

TEST_F(DatevJournal, EqualAccountsWarnAfterEachHouseWithEveryLineFoundSoFar)
{
    buche(12, 4100, 12, 4000, {2024, 4, 1}, "10.00");   // both map to DATEV 4000
    buche(14, 4300, 14, 1200, {2024, 4, 2}, "20.00");   // both map to DATEV 1200

    TDatevJournal& j = baue(QStringLiteral(";12;14;"), jan1, dez31);
    EXPECT_EQ(j.Anzahl(), 2); // the rows stay
    // Fatal on a wrong count, because the lines below index both messages.
    ASSERT_EQ(messages->messages().size(), 2);
    const QString zeile12 = QStringLiteral("Konto Soll: DATEV 4000 (Kovaro Haus 12 Konto 4100)  Konto Haben: DATEV 4000 "
                                           "(Kovaro Haus 12 Konto 4000)");
    const QString zeile14 = QStringLiteral("Konto Soll: DATEV 1200 (Kovaro Haus 14 Konto 4300)  Konto Haben: DATEV 1200 "
                                           "(Kovaro Haus 14 Konto 1200)");
    EXPECT_EQ(messages->messages()[0].text, DatevKontenFehlerText({zeile12}));
    EXPECT_EQ(messages->messages()[1].text, DatevKontenFehlerText({zeile12, zeile14}));
    // The comparisons above use the same text function as the journal; this one checks a fixed
    // phrase independently of it.
    EXPECT_TRUE(messages->messages()[1].text.contains(QStringLiteral("Export nicht möglich, da Ergebnis fehlerhaft")));
    EXPECT_EQ(j.FehlerZeilen().join(u'|').toStdString(), QStringList({zeile12, zeile14}).join(u'|').toStdString());
}

// 22 December is the first of the last ten days of the year, so the rule already judges it by
// value date. Without the rule the total is 300 + 500 = 800.00, with it 300 + 400 = 700.00.
TEST_F(DatevJournal, TenDayRuleKeepsAJanuaryRentPaidInDecemberOutOfTheOldYear)
{
    // January's rent paid on 22 December (value date in January), December's paid on 5 January.
    buche(12, 1200, 12, 60010, {2024, 12, 22}, "500.00", nullptr, "Miete Januar", {2025, 1, 1});
    buche(12, 1200, 12, 60010, {2025, 1, 5}, "400.00", nullptr, "Miete Dezember", {2024, 12, 1});
    buche(12, 1200, 12, 60010, {2024, 6, 1}, "300.00", nullptr, "Miete Juni");

    TDatevJournal& ohne = baue(QStringLiteral(";12;"), jan1, dez31, false);
    EXPECT_EQ(spalte("TEXT"), QStringList({"Miete Juni", "Miete Januar"}));
    EXPECT_EQ(ohne.Summe(), Money::fromCents(80000));
    TDatevJournal& mit = baue(QStringLiteral(";12;"), jan1, dez31, true);
    EXPECT_EQ(spalte("TEXT"), QStringList({"Miete Juni", "Miete Dezember"}));
    EXPECT_EQ(mit.Summe(), Money::fromCents(70000));
}

TEST_F(DatevJournal, TenDayRuleJudgesTheLastDaysByValueDateAndTakesLatePaymentsUpToTenDays)
{
    // Period December, E = 31 December, E-9 = 22 December.
    const QDate dez1{2024, 12, 1};
    // Each amount is a different power of two, so the total alone tells which postings were taken.
    buche(12, 1200, 12, 60010, {2024, 12, 20}, "1.00", nullptr, "20.12 fuer Dezember", {2024, 12, 20});
    buche(12, 1200, 12, 60010, {2024, 12, 28}, "2.00", nullptr, "28.12 fuer Januar", {2025, 1, 1});
    buche(12, 1200, 12, 60010, {2025, 1, 5}, "4.00", nullptr, "05.01 fuer Dezember", {2024, 12, 1});
    // Dated before the last ten days: in, whatever its value date.
    buche(12, 1200, 12, 60010, {2024, 12, 10}, "8.00", nullptr, "10.12 fuer Januar", {2025, 1, 1});
    // In the last ten days with a value date inside the period: in.
    buche(12, 1200, 12, 60010, {2024, 12, 27}, "16.00", nullptr, "27.12 fuer Dezember", {2024, 12, 27});
    // Without value date: counts by its posting date.
    const int ohneWDatum = buche(12, 1200, 12, 60010, {2024, 12, 29}, "32.00", nullptr, "29.12 ohne W-Datum");
    // buche() has put the posting date here, so NULL must be written afterwards.
    setze(ohneWDatum, QStringLiteral("WDATUM=NULL"));
    const int spaetOhneWDatum = buche(12, 1200, 12, 60010, {2025, 1, 3}, "64.00", nullptr, "03.01 ohne W-Datum");
    setze(spaetOhneWDatum, QStringLiteral("WDATUM=NULL"));
    // Paid eleven days after the end: out; paid within ten days for a still earlier month: in, as
    // January leaves it out.
    buche(12, 1200, 12, 60010, {2025, 1, 11}, "128.00", nullptr, "11.01 fuer Dezember", {2024, 12, 1});
    buche(12, 1200, 12, 60010, {2025, 1, 4}, "256.00", nullptr, "04.01 fuer November", {2024, 11, 1});

    TDatevJournal& mit = baue(QStringLiteral(";12;"), dez1, dez31, true);
    EXPECT_EQ(spalte("TEXT").join(u'|').toStdString(),
              QStringList({"10.12 fuer Januar", "20.12 fuer Dezember", "27.12 fuer Dezember", "29.12 ohne W-Datum",
                           "04.01 fuer November", "05.01 fuer Dezember"})
                  .join(u'|')
                  .toStdString());
    // 8 + 1 + 16 + 32 + 256 + 4 = 317.00; left out are 2, 64 and 128.
    EXPECT_EQ(mit.Summe(), Money::fromCents(31700));
}

// Builds December and then January over the same postings. A posting near the border must be taken
// by one period exactly when the other leaves it out, even if its value date lies in neither, as
// with 25.12/15.02.
TEST_F(DatevJournal, TenDayRulePutsEveryPostingIntoExactlyOneOfTwoNeighbouringPeriods)
{
    // Date and value date; the last two have none and count by their date.
    struct Fall
    {
        QDate datum, wdatum;
        // Also the key by which the result is searched, so each case needs its own text.
        const char* text;
        const char* periode; // "D" December, "J" January
    };
    const Fall faelle[] = {
        {{2024, 12, 20}, {2024, 12, 20}, "20.12/20.12", "D"},
        {{2024, 12, 28}, {2025, 1, 2}, "28.12/02.01", "J"},
        {{2025, 1, 5}, {2024, 12, 1}, "05.01/01.12", "D"},
        {{2025, 1, 5}, {2025, 1, 5}, "05.01/05.01", "J"},
        {{2024, 12, 27}, {2024, 11, 15}, "27.12/15.11", "D"},
        {{2025, 1, 3}, {2024, 11, 15}, "03.01/15.11", "D"},
        {{2024, 12, 25}, {2025, 2, 15}, "25.12/15.02", "J"},
        {{2024, 12, 29}, {}, "29.12 ohne", "D"},
        {{2025, 1, 3}, {}, "03.01 ohne", "J"},
    };
    for (const Fall& f : faelle) {
        const int bnr = buche(12, 1200, 12, 60010, f.datum, "1.00", nullptr, f.text, f.wdatum);
        if (!f.wdatum.isValid())
            setze(bnr, QStringLiteral("WDATUM=NULL"));
    }
    baue(QStringLiteral(";12;"), {2024, 12, 1}, {2024, 12, 31}, true);
    // Copied before the next build, which replaces the rows.
    const QStringList dezember = spalte("TEXT");
    baue(QStringLiteral(";12;"), {2025, 1, 1}, {2025, 1, 31}, true);
    const QStringList januar = spalte("TEXT");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const QString text = QString::fromLatin1(f.text);
        // A sum of 0 means the posting was lost between the periods, 2 that it was exported twice.
        EXPECT_EQ(dezember.count(text) + januar.count(text), 1) << "exported exactly once";
        EXPECT_EQ((qstrcmp(f.periode, "D") == 0 ? dezember : januar).count(text), 1) << "in its period";
    }
}

TEST_F(DatevJournal, AnEmptyChartBuildsNothingAndSaysWhy)
{
    execSql(mainConn(), QStringLiteral("DELETE FROM DATEVS04"));
    buche(12, 1200, 12, 60010, {2024, 3, 1}, "500.00");
    // Called directly, since baue() would drop the return value.
    EXPECT_FALSE(m_journal.BuildJournal(m_mandant, jan1, dez31, false));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Keine DATEV-Konten vorhanden")));
}

// Empty parts between semicolons are skipped, so ";;3;" gives only 3. The folder gets a separator
// only when it lacks one.
TEST(DatevMandantListe, HouseListsAndFolders)
{
    EXPECT_EQ(DatevObjektListe(QStringLiteral(";12;14;")), QList<int>({12, 14}));
    EXPECT_EQ(DatevObjektListe(QStringLiteral(";;3;")), QList<int>({3}));
    EXPECT_TRUE(DatevObjektListe(QString()).isEmpty());
    EXPECT_EQ(DatevObjekteText({12, 14}), QStringLiteral(";12;14;"));
    EXPECT_EQ(DatevPfadMitTrenner(QStringLiteral("/tmp/datev")), QStringLiteral("/tmp/datev/"));
    EXPECT_EQ(DatevPfadMitTrenner(QStringLiteral("/tmp/datev/")), QStringLiteral("/tmp/datev/"));
}

TEST_F(DatevJournal, ANewClientGetsTheStoredDefaultsAndTheDataSetListsClientsByName)
{
    const int64_t nr = dm().NextGeneratorId(QStringLiteral("DATEVMAN_NR_GEN"));
    db::Query q(mainConn(), QStringLiteral("INSERT INTO DATEVMAN (NR, NAME, OBJEKTE, PFAD) VALUES (:NR, :N, :O, :P)"));
    q.bind("NR", nr).bind("N", QStringLiteral("Zander")).bind("O", DatevObjekteText({12, 14})).bind("P", DatevStandardPfad()).exec();
    // Inserted second and with the higher number, so only sorting by name can put it first.
    q.bind("NR", nr + 1).bind("N", QStringLiteral("Adler")).bind("O", QStringLiteral(";3;")).bind("P", DatevStandardPfad()).exec();

    QueryDataset& ds = DM_2->DatevManIBDataSet;
    ds.open();
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(db::toString(ds.fieldValue(QStringLiteral("NAME"))), QStringLiteral("Adler"));
    // Row 1 is Zander, the client stored under nr, which the query at the end reads again.
    ds.setCurrentRow(1);
    const DatevMandant m = DatevMandantAusDataset(ds);
    ds.close();
    EXPECT_EQ(m.Objekte, QStringLiteral(";12;14;"));
    EXPECT_EQ(m.BeraterNr, 1);
    EXPECT_EQ(m.MandantenNr, 1);
    EXPECT_TRUE(m.OnrText);
    EXPECT_EQ(m.Pfad, SettingsDir); // the user's data folder, which ends in its separator
    // Joining with || gives NULL as soon as one part is NULL, so "JNN" also proves that all three
    // columns were filled without being named in the INSERT.
    EXPECT_EQ(db::toString(queryValue(mainConn(), QStringLiteral("SELECT DATEVOBE || DATUMDRUCK || KENNWORT FROM DATEVMAN "
                                                                 "WHERE NR=%1").arg(nr))),
              QStringLiteral("JNN"));
}

} // namespace
} // namespace kovaro::test
