// The stored balances and the copied columns of postings stay right whatever statement changes the
// postings, the accounts or the asset accounts, and the two recomputations agree with them.

#include "books_fixture.h"

#include "foundation/db/db_error.h"

namespace kovaro::test {
namespace {

class StoredBalancesTest : public BooksTest
{
protected:
    /// A small realistic book: target postings of both houses, part payments on the shared bank, a
    /// supplier invoice paid from the reserve bank, an opening value and plain cost postings.
    static void book()
    {
        int a = -1, b = -1, c = -1, d = -1;
        post(1, 100100, 60, 60000, 10, "500", 7, &a);
        post(1, 1200, 20, 100100, 60, "450", 5, &a, 1);
        post(2, 100100, 60, 60000, 10, "300", 7, &b);
        post(2, 1200, 20, 100100, 60, "300", 5, &b, 1);
        post(1, 4000, 1, 70001, 71, "119", 7, &c);
        post(1, 70001, 71, 1210, 20, "119", 5, &c, -1, 2);
        post(1, 1210, 20, 98000, 30, "1000", 1, nullptr, 2);
        post(1, 4000, 1, 1200, 20, "80", 1, nullptr, -1, 1);
        post(1, 100200, 60, 60000, 10, "90", 7, &d);
    }
    static void setSwitch(bool on)
    {
        text(on ? QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD', '1') FROM RDB$DATABASE")
                : QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD', NULL) FROM RDB$DATABASE"));
    }
    static QString balances(int onr, int knr)
    {
        return text(QStringLiteral("SELECT KBRUTTO || '/' || KBRUTTOWJ || '/' || OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
    }
};

TEST_F(StoredBalancesTest, PlainStatementsOnPostingsKeepTheBalances)
{
    book();
    EXPECT_EQ(balances(1, 100100), QStringLiteral("50.00/50.00/50.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 1")), QStringLiteral("670.00"));
    EXPECT_BALANCES_RIGHT();

    // A plain posting and an unpaid item deleted by plain statements.
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE KSOLL = 4000 AND KHABEN = 1200"));
    EXPECT_BALANCES_RIGHT();
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE ONRSOLL = 1 AND KSOLL = 100200"));
    EXPECT_EQ(balances(1, 100200), QStringLiteral("0.00/0.00/0.00"));
    EXPECT_BALANCES_RIGHT();

    // Amount, account, asset account and open amount changed in place.
    exec(QStringLiteral("UPDATE BUCHUNG SET BETRAG = 470 WHERE ONRHABEN = 1 AND KHABEN = 100100"));
    EXPECT_EQ(balances(1, 100100), QStringLiteral("30.00/30.00/50.00"));
    EXPECT_BALANCES_RIGHT();
    exec(QStringLiteral("UPDATE BUCHUNG SET KHABEN = 100200 WHERE ONRHABEN = 1 AND KHABEN = 100100"));
    EXPECT_BALANCES_RIGHT();
    exec(QStringLiteral("UPDATE BUCHUNG SET BANKNRSOLL = 2, KSOLL = 1210 WHERE ONRSOLL = 2 AND KSOLL = 1200"));
    EXPECT_EQ(text(QStringLiteral("SELECT BSTRSOLL FROM BUCHUNG WHERE ONRSOLL = 2 AND KSOLL = 1210")), QStringLiteral("Rücklage"));
    EXPECT_BALANCES_RIGHT();
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0, BETRAG = 200 WHERE ONRSOLL = 2 AND KSOLL = 100100"));
    EXPECT_BALANCES_RIGHT();
    exec(QStringLiteral("UPDATE BUCHUNG SET ONRHABEN = 1 WHERE KHABEN = 70001"));
    EXPECT_BALANCES_RIGHT();

    // A payment moved to another month, out of the dated postings and back.
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = DATUM - 40 WHERE BANKNRHABEN = 1"));
    EXPECT_BALANCES_RIGHT();
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = NULL WHERE ONRSOLL = 1 AND BANKNRSOLL = 1"));
    EXPECT_BALANCES_RIGHT();
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = '2023-12-31', BETRAG = BETRAG + 1 WHERE ONRSOLL = 1 AND BANKNRSOLL = 1"));
    EXPECT_BALANCES_RIGHT();

    // Deleting a house takes its postings and the balances of the shared bank with them.
    exec(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR = 2"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(StoredBalancesTest, RenumberedAccountTakesItsBalancesOnce)
{
    book();
    const QString before = balances(1, 100100);
    exec(QStringLiteral("UPDATE KONTEN SET KNR = 100101 WHERE ONR = 1 AND KNR = 100100"));
    EXPECT_EQ(balances(1, 100101), before);
    EXPECT_BALANCES_RIGHT();

    // A renumbering that fails leaves the upkeep on for the rest of the transaction.
    exec(QStringLiteral("INSERT INTO ANTEILE (ONR, KNR) VALUES (1, 100102)"));
    EXPECT_THROW(exec(QStringLiteral("UPDATE KONTEN SET KNR = 100102 WHERE ONR = 1 AND KNR = 100101")), db::DbError);
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(RDB$GET_CONTEXT('USER_TRANSACTION', 'KOVARO_ACCOUNT_RENUMBER'), 'unset') FROM RDB$DATABASE")),
              QStringLiteral("unset"));
    exec(QStringLiteral("UPDATE BUCHUNG SET KSOLL = 100200 WHERE ONRSOLL = 1 AND KSOLL = 100101"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(StoredBalancesTest, PostingsFollowTheirAccountsAndAssetAccounts)
{
    book();
    // An income account becomes a cost account: the sign of its balance and its postings' class follow.
    post(1, 1200, 20, 8000, 19, "40", 1, nullptr, 1);
    EXPECT_EQ(balances(1, 8000), QStringLiteral("40.00/40.00/0.00"));
    exec(QStringLiteral("UPDATE KONTEN SET KKLASSE = 1 WHERE ONR = 1 AND KNR = 8000"));
    EXPECT_EQ(balances(1, 8000), QStringLiteral("-40.00/-40.00/0.00"));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT ARTHABEN FROM BUCHUNG WHERE KHABEN = 8000")), QStringList{"1"});

    // A resident account that is no debtor any more holds no open amount.
    exec(QStringLiteral("UPDATE KONTEN SET KKLASSE = 24 WHERE ONR = 1 AND KNR = 100100"));
    EXPECT_EQ(balances(1, 100100), QStringLiteral("50.00/50.00/0.00"));
    exec(QStringLiteral("UPDATE KONTEN SET KKLASSE = 60 WHERE ONR = 1 AND KNR = 100100"));
    EXPECT_EQ(balances(1, 100100), QStringLiteral("50.00/50.00/50.00"));
    EXPECT_BALANCES_RIGHT();

    exec(QStringLiteral("UPDATE KONTEN SET KNRSTR = '04000' WHERE ONR = 1 AND KNR = 4000"));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT KSTRSOLL FROM BUCHUNG WHERE ONRSOLL = 1 AND KSOLL = 4000")), QStringList{"04000"});
    exec(QStringLiteral("UPDATE BANKEN SET KURZBEZ = 'Hausbank' WHERE NR = 1"));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT BSTRSOLL FROM BUCHUNG WHERE BANKNRSOLL = 1")), QStringList{"Hausbank"});
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT BSTRHABEN FROM BUCHUNG WHERE BANKNRHABEN = 1")), QStringList{"Hausbank"});

    // An account or asset account created after postings that name it starts with their balance.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, BANKNRSOLL, OPNR, OPBETRAG) "
                        "VALUES (9001, 1, 4500, 1, 100200, 25, 7, 9001, -25)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBRUTTO, KBRUTTOWJ, OPBETRAG) VALUES (1, 4500, 'Garten', 1, 0, 0, 0)"));
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, KSTAND) VALUES (7, 1, 'Kasse', 0)"));
    EXPECT_EQ(text(QStringLiteral("SELECT ARTSOLL || '/' || KSTRSOLL || '/' || BSTRSOLL FROM BUCHUNG WHERE BNR = 9001")), QStringLiteral("1/4500/Kasse"));
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 7")), QStringLiteral("25.00"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(StoredBalancesTest, RecomputationsAgreeWithTheUpkeep)
{
    book();
    // The year-end deletes with the upkeep off, then recomputes everything.
    setSwitch(true);
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE KSOLL = 4000"));
    EXPECT_FALSE(balanceMismatches().isEmpty());
    setSwitch(false);
    exec(QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIEREN"));
    EXPECT_BALANCES_RIGHT();

    // Months lost, wrong or left over, also of an asset account that only postings name.
    post(1, 1200, 20, 4000, 1, "40", 1, nullptr, 1, -1, QDate(2024, 2, 10));
    exec(QStringLiteral("UPDATE BUCHUNG SET BANKNRSOLL = 9 WHERE BETRAG = 40"));
    exec(QStringLiteral("DELETE FROM BANKMONAT WHERE BANKNR = 9"));
    exec(QStringLiteral("UPDATE BANKMONAT SET BETRAG = BETRAG + 1 WHERE BANKNR = 1"));
    exec(QStringLiteral("INSERT INTO BANKMONAT (BANKNR, MONAT, BETRAG) VALUES (2, '2020-01-01', 5)"));
    // And the banks' open items: a row lost, one wrong, one left over.
    ASSERT_GE(num(QStringLiteral("SELECT COUNT(*) FROM BANKOP")), 2);
    exec(QStringLiteral("DELETE FROM BANKOP WHERE BNR = (SELECT MIN(BNR) FROM BANKOP)"));
    exec(QStringLiteral("UPDATE BANKOP SET OPBETRAG = OPBETRAG + 1, TEXT = 'falsch' WHERE BNR = (SELECT MAX(BNR) FROM BANKOP)"));
    exec(QStringLiteral("INSERT INTO BANKOP (BNR, NR, BANK) VALUES (999999, 999999, 1)"));
    EXPECT_FALSE(balanceMismatches().isEmpty());
    exec(QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIEREN"));
    EXPECT_BALANCES_RIGHT();
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG FROM BANKMONAT WHERE BANKNR = 9")), QStringLiteral("40.00"));

    // Working storage of the statement run and the year-end, put back per house. The shared bank
    // is summed over both houses; the other house's accounts are not touched.
    exec(QStringLiteral("UPDATE KONTEN SET KBRUTTOWJ = 12345, OPBETRAG = 678 WHERE ONR IN (1, 2)"));
    exec(QStringLiteral("UPDATE BANKEN SET KSTAND = 1"));
    exec(QStringLiteral("UPDATE BANKMONAT SET BETRAG = BETRAG + 1"));
    exec(QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIERENOBJ(1)"));
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 1")), QStringLiteral("750.00"));
    EXPECT_EQ(balances(2, 100100), QStringLiteral("0.00/12345.00/678.00"));
    const QStringList left = balanceMismatches();
    for (const QString& line : left)
        EXPECT_TRUE(line.startsWith(u'2')) << line.toStdString();
    exec(QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIERENOBJ(2)"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(StoredBalancesTest, HouseRecomputationRepairsItsAccountsAndEveryAssetAccountItNames)
{
    book();
    // Months with gaps between them and after a year change, a posting without a date, an account
    // whose postings name four asset accounts (two of them, 7 and 8, known to no BANKEN row), and
    // a posting of an account KONTEN lacks that names another (9).
    post(1, 1200, 20, 100100, 60, "10", 5, nullptr, 1, -1, QDate(2023, 11, 30));
    post(1, 1200, 20, 100100, 60, "20", 5, nullptr, 1, -1, QDate(2024, 1, 31));
    post(1, 4000, 1, 1200, 20, "5", 1, nullptr, -1, 1, QDate(2024, 6, 1));
    post(1, 1200, 20, 4000, 1, "7", 1, nullptr, 2, -1, QDate(2024, 6, 2));
    post(1, 1200, 20, 4000, 1, "3", 1, nullptr, 1, -1, QDate(2024, 6, 3));
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = NULL WHERE BETRAG = 3"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM, BANKNRSOLL) "
                        "VALUES (9100, 1, 1200, 1, 4000, 2, '2024-03-04', 7)"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM, BANKNRSOLL) "
                        "VALUES (9101, 1, 1200, 1, 4000, 4, '2024-03-05', 8)"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM, BANKNRHABEN) "
                        "VALUES (9102, 1, 4000, 1, 1290, 6, '2024-03-06', 9)"));
    EXPECT_BALANCES_RIGHT();
    const QStringList months = column(QStringLiteral("SELECT BANKNR || ' ' || MONAT || ' ' || BETRAG FROM BANKMONAT ORDER BY 1"));

    // Everything of house 1 and of its asset accounts broken: balances, asset account balances,
    // months wrong, lost, left over in a gap and after the last month, and an asset account that
    // only the postings name without its months.
    exec(QStringLiteral("UPDATE KONTEN SET KBRUTTO = NULL, KBRUTTOWJ = 1, OPBETRAG = 2 WHERE ONR = 1"));
    exec(QStringLiteral("UPDATE BANKEN SET KSTAND = 3"));
    exec(QStringLiteral("UPDATE BANKMONAT SET BETRAG = BETRAG - 1 WHERE MONAT = '2023-11-01'"));
    exec(QStringLiteral("DELETE FROM BANKMONAT WHERE MONAT = '2024-01-01' OR BANKNR IN (7, 8)"));
    exec(QStringLiteral("INSERT INTO BANKMONAT (BANKNR, MONAT, BETRAG) VALUES (1, '2024-02-01', 5)"));
    exec(QStringLiteral("INSERT INTO BANKMONAT (BANKNR, MONAT, BETRAG) VALUES (2, '2031-01-01', 5)"));
    exec(QStringLiteral("INSERT INTO BANKMONAT (BANKNR, MONAT, BETRAG) VALUES (9, '1999-12-01', 5)"));
    exec(QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIERENOBJ(1)"));
    EXPECT_BALANCES_RIGHT();
    EXPECT_EQ(column(QStringLiteral("SELECT BANKNR || ' ' || MONAT || ' ' || BETRAG FROM BANKMONAT ORDER BY 1")), months);

    // A house without postings and one whose postings are gone keep nothing.
    exec(QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIERENOBJ(3)"));
    setSwitch(true);
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE ONRSOLL = 2 OR ONRHABEN = 2"));
    setSwitch(false);
    exec(QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIERENOBJ(2)"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(StoredBalancesTest, BankBalanceUpToADateAgreesWithItsPostings)
{
    book();
    // Payments on either side of month ends, a leap day, one without a date and an asset account
    // no BANKEN row names.
    post(1, 1200, 20, 100100, 60, "11,11", 5, nullptr, 1, -1, QDate(2023, 12, 31));
    post(1, 1200, 20, 100100, 60, "22,22", 5, nullptr, 1, -1, QDate(2024, 1, 1));
    post(2, 4000, 1, 1200, 20, "7,50", 1, nullptr, -1, 1, QDate(2024, 1, 15));
    post(2, 4000, 1, 1200, 20, "100", 1, nullptr, -1, 1, QDate(2024, 2, 29));
    post(1, 1200, 20, 4000, 1, "3,03", 1, nullptr, 1, -1, QDate(2024, 3, 1));
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = NULL WHERE BETRAG = 3.03"));
    post(1, 1200, 20, 4000, 1, "40", 1, nullptr, 1, -1, QDate(2024, 2, 10));
    exec(QStringLiteral("UPDATE BUCHUNG SET BANKNRSOLL = 9 WHERE BETRAG = 40"));
    EXPECT_BALANCES_RIGHT();

    const auto saldo = [](int bank, const QString& datum) {
        return text(QStringLiteral("SELECT SALDO FROM BANKSALDO_ALT(%1, %2)").arg(bank).arg(datum));
    };
    const auto summe = [](int bank, const QString& datum) {
        return text(QStringLiteral("SELECT COALESCE((SELECT SUM(BETRAG) FROM BUCHUNG WHERE BANKNRSOLL = %1 AND DATUM < %2), 0) - "
                                   "COALESCE((SELECT SUM(BETRAG) FROM BUCHUNG WHERE BANKNRHABEN = %1 AND DATUM < %2), 0) FROM RDB$DATABASE")
                        .arg(bank)
                        .arg(datum));
    };
    const QStringList dates{"NULL",         "'2000-01-01'", "'2023-12-31'", "'2024-01-01'", "'2024-01-02'", "'2024-01-15'",
                            "'2024-01-16'", "'2024-02-29'", "'2024-03-01'", "'2024-03-02'", "CURRENT_DATE", "CURRENT_DATE + 1",
                            "'2099-12-31'"};
    for (const int bank : {1, 2, 9, 77})
        for (const QString& d : dates) {
            SCOPED_TRACE(QStringLiteral("bank %1 %2").arg(bank).arg(d).toStdString());
            EXPECT_EQ(saldo(bank, d), summe(bank, d));
        }
    EXPECT_EQ(saldo(1, QStringLiteral("'2024-03-01'")), QStringLiteral("-74.17"));

    // While the year-end deletes with the upkeep off the months are stale: the postings count.
    setSwitch(true);
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BANKNRHABEN = 1"));
    for (const QString& d : dates)
        EXPECT_EQ(saldo(1, d), summe(1, d)) << d.toStdString();
    setSwitch(false);
}

} // namespace
} // namespace kovaro::test
