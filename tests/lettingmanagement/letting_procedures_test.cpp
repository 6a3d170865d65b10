#include "support/sql_helpers.h"

// The ledger of two letting contracts, read through the two procedures of the letting management.
class LettingProceduresTest : public kovaro::test::SqlTest
{
protected:
    static void SetUpTestSuite()
    {
        SqlTest::SetUpTestSuite();
        for (int onr : {1, 2}) {
            exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (%1, 'Haus', 2)").arg(onr));
            exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (%1, 1)").arg(onr));
            exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR) VALUES (%1, 300100, 200100, -1)")
                     .arg(onr));
        }
        exec(QStringLiteral("INSERT INTO BANKEN (NR, BLZ) VALUES (11, '37050198')"));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, BLZ) VALUES (12, '37050198')"));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, BLZ) VALUES (13, '10010010')"));
        // BNR, ONR, KNR, BETRAG, STATUS, bank, collector, execution date, voucher, booking date
        const char* rows[] = {
            "1, 1, 50, 100.00, 0, 11, NULL, NULL, 7, '2011-01-10'",   // fee: outgoing
            "2, 1, 51, 250.00, 0, 11, 900, '2011-01-15', 8, NULL",    // house money in collector 900
            "3, 2, 51, 150.00, 2, 11, 900, '2011-01-15', 9, NULL",    // same collector, other house
            "4, 1, 64, 40.00, 1, 12, NULL, NULL, 10, '2011-01-20'",    // other income: incoming
            "5, 1, 60, 700.00, NULL, 11, NULL, NULL, 11, '2011-01-01'", // rent credit: never open
            "6, 1, 53, 300.00, 10, 11, NULL, NULL, 12, '2011-01-31'",  // posted payout
            "7, 1, 52, 20.00, 10, 13, NULL, NULL, 13, '2011-02-01'",   // posted reserve, other sort code
            "8, 1, 54, -30.00, 0, 12, 901, '2011-01-16', 14, NULL",    // negative expense: incoming
            "9, 1, 61, 15.00, 10, 11, NULL, NULL, 15, '2011-01-05'",   // guarantee difference
        };
        for (const char* r : rows)
            exec(QStringLiteral("INSERT INTO SEVMIETEN (BNR, ONR, KNR, BETRAG, STATUS, SEVBANKNR, LBNR, SLEVDATUM, "
                                "BELEGNR, BUCHDATUM, SEVKNR, TEXT) VALUES (%1, 300100, 'Zeile')")
                     .arg(QString::fromLatin1(r)));
        conn().commitRetaining();
    }

    static QStringList soll(const QString& args)
    {
        return column(QStringLiteral("SELECT COALESCE(BNR, 0) || ' ' || COALESCE(ONR, 0) || ' ' || SEVBANKNR || ' ' "
                                     "|| COALESCE(LBNR, 0) || ' ' || BETRAG || ' ' || VZ || ' ' || TEXT || ' ' || "
                                     "COALESCE(BELEGNR, 0) || ' ' || COALESCE(CAST(DATUM AS VARCHAR(10)), '-') FROM SEV_SOLLSTELLUNGEN(%1)")
                          .arg(args));
    }
};

TEST_F(LettingProceduresTest, OpenRowsPerBankWithCollectorsFirst)
{
    // One bank, status 0..1: collector 900 (only its row of status 0 counts), then the single rows.
    EXPECT_EQ(soll(QStringLiteral("' ', 11, 0, 1, -1")),
              (QStringList{"2 1 11 900 250.00 - Sammler (Überweisungen: 1) 0 2011-01-15",
                           "1 1 11 0 100.00 - Zeile 7 -"}));
    // Status 0..2: both rows of collector 900, from two houses.
    EXPECT_EQ(soll(QStringLiteral("' ', 11, 0, 2, -1")).value(0),
              QStringLiteral("3 0 11 900 400.00 - Sammler (Überweisungen: 2) 0 2011-01-15"));
    // A sort code takes every bank that has it, in bank order; incoming rows are marked "+".
    EXPECT_EQ(soll(QStringLiteral("'37050198', 0, 0, 1, -1")),
              (QStringList{"2 1 11 900 250.00 - Sammler (Überweisungen: 1) 0 2011-01-15",
                           "1 1 11 0 100.00 - Zeile 7 -",
                           "8 1 12 901 -30.00 + Sammler (Lastschriften: 1) 0 2011-01-16",
                           "4 1 12 0 40.00 + Zeile 10 -"}));
}

TEST_F(LettingProceduresTest, OneCollectorWhateverItsStatus)
{
    EXPECT_EQ(soll(QStringLiteral("' ', 11, 0, 0, 900")),
              (QStringList{"3 0 11 900 400.00 - Sammler (Überweisungen: 2) 9 2011-01-15"}));
    EXPECT_TRUE(soll(QStringLiteral("' ', 11, 0, 0, 999")).isEmpty());
}

TEST_F(LettingProceduresTest, StatementRowsByBookingDate)
{
    auto abrechnung = [](const char* mitAuszahlung) {
        return column(QStringLiteral("SELECT BNR || ' ' || EA || ' ' || EINNAHME || ' ' || AUSGABE FROM "
                                     "SEV_ABRECHNUNG(1, 1, '2011-01-01', '2011-01-31', '%1') ORDER BY BNR")
                          .arg(QString::fromLatin1(mitAuszahlung)));
    };
    // Rent credit and posted other income are income; unposted, later and guarantee rows are left out.
    EXPECT_EQ(abrechnung("J"), (QStringList{"5 1 700.00 0.00", "6 3 0.00 300.00"}));
    EXPECT_EQ(abrechnung("N"), (QStringList{"5 1 700.00 0.00"}));
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || EA FROM SEV_ABRECHNUNG(1, 2, '2011-01-01', '2011-12-31', "
                                    "'J') ORDER BY BNR")),
              (QStringList{"5 1", "6 3", "7 2"}));
}
