/*
 * Calls stored procedures of the database through plain SQL and compares what they return, either
 * as a row count or as columns joined into one string per row. The suite's set-up stores a
 * building, two flats and bank 5 once; the tests then add bookings of their own or change
 * residents 100100 and 100200, and query. The bookings are kept apart by number, account or date,
 * so a query must stay narrow enough not to pick up the rows of another test.
 */
#include "support/sql_helpers.h"

using kovaro::test::SqlTest;

/// The server routines the structure update installs, at the edges the lists rely on.
class ServerRoutinesTest : public SqlTest
{
protected:
    // GoogleTest calls this once, before the first test of the suite. It hides the base class's
    // function of the same name, so the base must be called explicitly, and first, because exec()
    // needs what it sets up.
    static void SetUpTestSuite()
    {
        SqlTest::SetUpTestSuite();
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (1, 'Haus 1')"));
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (1, 1, 'Whg. 1')"));
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (1, 2, 'Whg. 2')"));
        // The bookings name this bank by its number in LASTBANK = 5. The direct-debit test finds
        // it once by that number and once by the BLZ 10010010.
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (5, 0, 'Giro', 'Sparkasse', "
                            "'10010010', '123')"));
        // Commits the rows but keeps the transaction context, so that later statements can go on
        // in it.
        conn().commitRetaining();
    }
};

TEST_F(ServerRoutinesTest, AQueryOutsideItsCasesReturnsNothingWhereItsOrdinaryFormReturnsRows)
{
    // An open direct-debit item of resident 100100 and a paid cost posting on 4000.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, ARTSOLL, ARTHABEN, BETRAG, OPBETRAG, "
                        "LASTBANK, DATUM, TEXT) VALUES (1, 1, 1, 100100, 60000, 60, 19, 80, 80, 5, '2009-03-01', 'Miete')"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, ARTSOLL, ARTHABEN, BETRAG, DATUM, TEXT) "
                        "VALUES (2, 1, 1, 4000, 1200, 1, 20, 30, '2009-03-02', 'Strom')"));
    struct Case
    {
        // Must return rows. Without this half, a zero from the other query could simply mean that
        // the test data is missing.
        const char* ordinary;
        const char* outside;
    };
    // The two calls of a pair differ in one argument: 'J' against 'X', the fifth argument 2
    // against -1, and 'N' against 'J'. The zero can therefore be put down to that argument alone.
    const Case cases[] = {
        {"SELECT COUNT(*) FROM OFFENE_SOLLSTELLUNGEN_KONTO(1, 100100, 'J', 5)",
         "SELECT COUNT(*) FROM OFFENE_SOLLSTELLUNGEN_KONTO(1, 100100, 'X', 5)"},
        {"SELECT COUNT(*) FROM GET_LAST_BUCHUNG(1, '2009-01-01', 2, 0, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, "
         "-1, -1, -1, -1, -1, -1)",
         "SELECT COUNT(*) FROM GET_LAST_BUCHUNG(1, '2009-01-01', 2, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, "
         "-1, -1, -1, -1, -1, -1)"},
        {"SELECT COUNT(*) FROM JOURNAL_EINAUS_K(1, 4000, '2009-01-01', '2009-12-31', 1, 'N')",
         "SELECT COUNT(*) FROM JOURNAL_EINAUS_K(1, 4000, '2009-01-01', '2009-12-31', 1, 'J')"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.outside);
        EXPECT_GT(num(QString::fromLatin1(k.ordinary)), 0);
        EXPECT_EQ(num(QString::fromLatin1(k.outside)), 0);
    }
}

TEST_F(ServerRoutinesTest, DirectDebitsNeedTheConsentAndWithExchangeFilesOnlyTheOnesNotYetProduced)
{
    // An UPDATE that matches no row is no SQL error. If these residents did not exist, the test
    // would fail only at the comparisons below.
    exec(QStringLiteral("UPDATE BEWOHNER SET BLASTJA = 'J', BNAME = 'Ernst' WHERE ONR = 1 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BLASTJA = 'N', BNAME = 'Nein' WHERE ONR = 1 AND KNR = 100200"));
    // Booking 11 is not yet produced, 12 is already produced (LASTERZEUGT 1), and 13 belongs to
    // the resident without consent.
    for (const auto& [bnr, knr, erzeugt] : {std::tuple{11, 100100, 0}, std::tuple{12, 100100, 1}, std::tuple{13, 100200, 0}})
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, ARTSOLL, ARTHABEN, BETRAG, OPBETRAG, "
                            "LASTBANK, LASTERZEUGT, DATUM) VALUES (%1, 1, 1, %2, 60000, 60, 19, 50, 50, 5, %3, '2009-04-01')")
                 .arg(bnr)
                 .arg(knr)
                 .arg(erzeugt));
    // With 'N' the produced booking 12 is listed too, and 13 is missing because BLASTJA is 'N'.
    // BNR > 10 keeps out bookings 1 and 2, which another test uses.
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || EMPF || ' ' || AGEBERBANK FROM GET_LASTSCHRIFTEN('2009-04-01', '', 5, 'N') "
                                    "WHERE BNR > 10 ORDER BY BNR")),
              (QStringList{"11 Ernst Sparkasse", "12 Ernst Sparkasse"}));
    // With 'J' booking 12 drops out as well. Here the bank is given by its BLZ, with 0 as the
    // number.
    EXPECT_EQ(column(QStringLiteral("SELECT BNR FROM GET_LASTSCHRIFTEN('2009-04-01', '10010010', 0, 'J') WHERE BNR > 10")),
              QStringList{"11"});
}

TEST_F(ServerRoutinesTest, AGraduatedRentComparesTheStepOfThePeriodWithTheOneBefore)
{
    // The steps are stored out of date order: 2009, 2008, 2010. For the year 2009 the routine must
    // pair 550 with the 500 of 2008, difference 50, and leave out the 600 that starts after the
    // period.
    exec(QStringLiteral("UPDATE BEWOHNER SET STAFFEL = 'J', BVNAME = 'Eva', BNAME = 'Ernst', MIETDATUM1 = '2009-01-01', MIETE1 = 550, "
                        "MIETDATUM2 = '2008-01-01', MIETE2 = 500, MIETDATUM3 = '2010-01-01', MIETE3 = 600 WHERE ONR = 1 AND KNR = 100100"));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || BEWSTR || ' ' || SDATUM || ' ' || STAFFMIET || ' ' || SDATUMALT || ' ' || "
                                    "STAFFMIETALT || ' ' || DIFFSTAFFMIET FROM STAFFMIETERH(1, '2009-01-01', '2009-12-31')")),
              QStringList{"100100 Eva Ernst 2009-01-01 550.00 2008-01-01 500.00 50.00"});
}

TEST_F(ServerRoutinesTest, TheVatSplitOfABalanceFillsOneSlotPerRate)
{
    // Gross amounts with whole net values: 119 at 19 % is 100 net, 107 at 7 % is 100, 238 at 19 %
    // is 200. Account 4100 is used by this test alone.
    for (const auto& [bnr, betrag, mwst] : {std::tuple{21, "119", "19"}, std::tuple{22, "107", "7"}, std::tuple{23, "238", "19"}})
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, ARTSOLL, ARTHABEN, BETRAG, MWST, DATUM) "
                            "VALUES (%1, 1, 1, 4100, 1200, 1, 20, %2, %3, '2009-05-01')")
                 .arg(bnr)
                 .arg(QString::fromLatin1(betrag), QString::fromLatin1(mwst)));
    // Gross 464 and net 400. The two bookings at 19 % share one slot with 300, the 7 % slot comes
    // first although its booking was stored second, and unused slots hold zeros rather than null,
    // which would turn the whole joined string into null.
    EXPECT_EQ(column(QStringLiteral("SELECT SALDO || ' ' || SALDONETTO || ' ' || MWST1 || ' ' || NETTO1 || ' ' || MWST2 || ' ' || "
                                    "NETTO2 || ' ' || MWST3 || ' ' || NETTO3 || ' ' || MWST6 || ' ' || NETTO6 "
                                    "FROM KONTOSALDO_UST(1, 4100, '2009-01-01', '2009-12-31', 'N')")),
              QStringList{"464.00 400.00 7.0000 100.00 19.0000 300.00 0.0000 0.00 0.0000 0.00"});
}
