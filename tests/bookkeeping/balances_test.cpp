// Balances of an account before a date, in a period and split by VAT rate, and the balance
// procedures the other parts of the system call.

#include "books_fixture.h"

#include "bookkeeping/konto_klassen.h"

namespace kovaro::test {
namespace {

// The tests write postings with at and compare what dm2() and the database procedures make of
// them. Amounts are compared as text, in the German form from Money and in the database's form
// from SQL, so decimals and sign are checked along with the value.
class BalancesTest : public BooksTest
{
protected:
    // Writes one posting and returns its number. Booking date and value date are the same, so a
    // test that needs them apart fills TBuchungDaten itself. opNr is read and written: an invoice
    // or open item with art 7 puts its item number there, and the payment with art 5 passes the
    // same variable to refer to it. Without opNr the number goes to a local that is dropped.
    // bankSoll and bankHaben name the bank on the debit and on the credit side.
    static int at(const QDate& datum, int onr, int kSoll, int klSoll, int kHaben, int klHaben, const char* betrag, double mwst = 0,
                  int art = 1, int* opNr = nullptr, int bankSoll = -1, int bankHaben = -1)
    {
        TBuchungDaten b;
        b.Onr = onr;
        b.KSoll = kSoll, b.KlasseSoll = klSoll, b.BankSoll = bankSoll;
        b.KHaben = kHaben, b.KlasseHaben = klHaben, b.BankHaben = bankHaben;
        b.Datum = b.WDatum = datum;
        b.Mwst = mwst;
        b.Betrag = m(betrag);
        b.LastBank = 1;
        b.Art = art;
        int none = -1;
        return dm2().WriteBuchung(b, opNr ? *opNr : none);
    }
    static QString s(Money v) { return v.toString(); }
    static const QDate d2023;
    static const QDate d2024;
};

const QDate BalancesTest::d2023(2023, 6, 1);
// The date most balances are asked for. Postings dated on it are already outside, as the balance
// takes only those before it.
const QDate BalancesTest::d2024(2024, 1, 1);

// Class 60 counts debit minus credit: 500 - 450 = 50. Class 19 counts credit minus debit: 450 -
// 500 = -50.
TEST_F(BalancesTest, BalanceBeforeADateInTheSignOfTheClass)
{
    at(d2023, 1, 100100, 60, 60000, 10, "500");
    at(d2023, 1, 1200, 20, 100100, 60, "450", 0, 1, nullptr, 1);
    at(d2024, 1, 1200, 20, 100100, 60, "999", 0, 1, nullptr, 1); // on the date itself: not counted
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 100100, d2024, 60, false)), QStringLiteral("50,00"));

    at(d2023, 1, 8000, 19, 1200, 20, "500");
    at(d2023, 1, 1200, 20, 8000, 19, "450");
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 8000, d2024, 19, false)), QStringLiteral("-50,00"));

    // Opening values count whatever their date: raising an asset account, lowering a liability.
    at(QDate(2024, 12, 31), 1, 1800, 22, 98000, 30, "1000");
    at(QDate(2024, 12, 31), 1, 840, 27, 98000, 30, "1000");
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 1800, d2024, 22, false)), QStringLiteral("1.000,00"));
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 840, d2024, 27, false)), QStringLiteral("-1.000,00"));

    // By value date.
    TBuchungDaten b;
    b.Onr = 1, b.KSoll = 4000, b.KlasseSoll = 1, b.KHaben = 1200, b.KlasseHaben = 20, b.BankHaben = 1;
    // Booked in the old year with a value date in the new one. With the last argument false the
    // booking date decides and the 70 count; with true the value date decides and they do not.
    b.Datum = QDate(2023, 12, 30), b.WDatum = QDate(2024, 1, 3), b.Mwst = 0, b.Betrag = m("70");
    int none = -1;
    dm2().WriteBuchung(b, none);
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 4000, d2024, 1, false)), QStringLiteral("70,00"));
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 4000, d2024, 1, true)), QStringLiteral("0,00"));
}

TEST_F(BalancesTest, BalanceBeforeADateNearTodayAgreesWithThePostingsBeforeIt)
{
    // Dates near today make the balance come from the stored one less the later postings; every
    // answer must be what the postings before the date give.
    const QDate heute = QDate::currentDate();
    // Six years back lies well before the other dates asked for, so both near and distant dates
    // are covered.
    const QDate frueh = heute.addYears(-6);
    at(frueh, 1, 100100, 60, 60000, 10, "500");
    at(frueh.addDays(40), 1, 1200, 20, 100100, 60, "450", 0, 1, nullptr, 1);
    at(heute.addDays(-30), 1, 100100, 60, 60000, 10, "-20");                  // a negative amount
    at(heute.addDays(-10), 1, 1200, 20, 100100, 60, "75", 0, 1, nullptr, 1);   // on the boundary day below
    // Counts on both sides of the same account and must cancel out; taking off only one side would
    // shift the balance by 33.
    at(heute.addDays(-10), 1, 100100, 60, 100100, 60, "33");                  // both sides one account
    at(heute.addDays(-2), 1, 100100, 60, 60000, 10, "0");
    at(heute.addDays(30), 1, 100100, 60, 60000, 10, "12");                    // after today
    const int ohneDatum = at(heute.addDays(-5), 1, 100100, 60, 60010, 11, "8");
    // The date is removed afterwards because at always sets one. In SQL a comparison with NULL is
    // not true, so this posting belongs to no balance before a date.
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = NULL WHERE BNR = %1").arg(ohneDatum));
    at(heute.addDays(-400), 1, 1800, 22, 98000, 30, "1000");                  // opening values
    at(heute.addDays(-3), 1, 1800, 22, 98000, 30, "100");
    at(heute.addDays(-3), 1, 840, 27, 98000, 30, "1000");
    at(frueh, 1, 840, 27, 1800, 22, "300");
    at(heute.addDays(-8), 1, 1800, 22, 840, 27, "40");
    at(heute.addDays(-7), 1, 8000, 19, 1200, 20, "90", 0, 1, nullptr, -1, 1);  // the first posting on the credit side
    at(heute.addDays(-400), 1, 1200, 20, 8000, 19, "130", 0, 1, nullptr, 1);
    at(heute.addDays(-6), 1, 1200, 20, 8000, 19, "60", 0, 1, nullptr, 1);

    // What the postings dated before `datum` give, in the sign of the class, opening values always.
    const auto erwartet = [&](int knr, int klasse, const QDate& datum) {
        const QString d = datum.toString(Qt::ISODate);
        // The sum is turned into whole cents before it leaves the database, so no rounding of
        // fractions can blur the comparison. Opening values are taken out here because they are
        // added below without a date limit; otherwise early ones would count twice.
        const int64_t soll = num(QStringLiteral("SELECT CAST(COALESCE(SUM(BETRAG) * 100, 0) AS BIGINT) FROM BUCHUNG WHERE ONRSOLL = 1 AND KSOLL = %1 "
                                                "AND DATUM < '%2' AND NOT (ONRHABEN = 0 AND KHABEN = 98000)").arg(knr).arg(d));
        const int64_t haben =
            num(QStringLiteral("SELECT CAST(COALESCE(SUM(BETRAG) * 100, 0) AS BIGINT) FROM BUCHUNG WHERE ONRHABEN = 1 AND KHABEN = %1 AND DATUM < '%2'")
                    .arg(knr).arg(d));
        // Opening values are looked for under house 0, where the global counter account 98000 is
        // kept, while the debit side stays in house 1.
        const int64_t eroeffnung = num(QStringLiteral("SELECT CAST(COALESCE(SUM(BETRAG) * 100, 0) AS BIGINT) FROM BUCHUNG WHERE ONRSOLL = 1 AND KSOLL = %1 "
                                                      "AND ONRHABEN = 0 AND KHABEN = 98000").arg(knr));
        const int64_t saldo = KontoKlasse::SollSaldo(klasse) ? soll - haben : haben - soll;
        // An opening value stands on the debit side, so it is subtracted for class 27. For account
        // 840 today: 40 - 300 - 1000 = -1260.
        return Money::fromCents(klasse == 27 ? saldo - eroeffnung : saldo + eroeffnung);
    };
    struct Konto
    {
        int knr, klasse;
    };
    const Konto konten[] = {{100100, 60}, {1200, 20}, {1800, 22}, {840, 27}, {8000, 19}, {4711, 1}};
    // The dates come in neighbouring pairs where it matters: ten days ago excludes that day's
    // postings and nine days ago includes them, and the same holds for the first posting day and
    // the day after it.
    const QDate daten[] = {heute.addDays(-10), heute.addDays(-9), heute, heute.addDays(31), heute.addYears(-1), frueh,
                           frueh.addDays(1), heute.addYears(-3)};
    for (const Konto& k : konten)
        for (const QDate& datum : daten) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.knr).arg(datum.toString(Qt::ISODate)).toStdString());
            EXPECT_EQ(s(dm2().GetKontoVortrag(1, k.knr, datum, k.klasse, false)), s(erwartet(k.knr, k.klasse, datum)));
        }

    // While the year-end deletes with the upkeep off, the stored balance is not trusted.
    exec(QStringLiteral("UPDATE KONTEN SET KBRUTTO = KBRUTTO + 1000 WHERE ONR = 1 AND KNR = 100100"));
    // RDB$SET_CONTEXT is a function, so it is called through a SELECT and its result is dropped.
    // The variable belongs to the transaction and ends with it.
    num(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD', '1') FROM RDB$DATABASE"));
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 100100, heute, 60, false)), s(erwartet(100100, 60, heute)));
}

TEST_F(BalancesTest, SupplierInvoicePaidFromTheReserveBankIsCarriedIntoTheNextYear)
{
    at(QDate(2022, 12, 31), 1, 1210, 20, 98000, 30, "1000", 0, 1, nullptr, 2);
    int rechnung = -1;
    // The invoice has to come first: it fills rechnung, and the payment below uses that number to
    // refer to it. The cost account is charged by the invoice only, so it stays at 300 after the
    // payment, while the bank falls from 1000 to 700.
    at(QDate(2023, 11, 2), 1, 4000, 1, 70001, 71, "300", 19, 7, &rechnung);
    at(QDate(2023, 12, 1), 1, 70001, 71, 1210, 20, "300", 19, 5, &rechnung, -1, 2);

    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 1210, d2024, 20, false)), QStringLiteral("700,00"));
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 4000, d2024, 1, false)), QStringLiteral("300,00"));
    // The supplier's own account in the house: invoice and payment against each other.
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 70001, d2024, 71, false)), QStringLiteral("0,00"));
    // The invoice of 2 November is in and the payment of 1 December is not yet, so the 300 owed
    // still show.
    EXPECT_EQ(s(dm2().GetKontoVortrag(1, 70001, QDate(2023, 11, 30), 71, false)), QStringLiteral("300,00"));
    // The same as the stored balance of the bank and the procedures say.
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 2")), QStringLiteral("700.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT SALDO FROM BANKSALDO_ALT(2, '2024-01-01')")), QStringLiteral("700.00"));
    // The procedure also leaves out the day itself: the payment dated 1 December does not reduce
    // the balance asked for on that date.
    EXPECT_EQ(text(QStringLiteral("SELECT SALDO FROM BANKSALDO_ALT(2, '2023-12-01')")), QStringLiteral("1000.00"));
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(1, 1210, d2024, true, false)), QStringLiteral("700,00"));

    // Near today the stored balance less the later postings is read; it must say the same, also
    // with a posting after the date and one without a date.
    const QDate heute = QDate::currentDate();
    at(heute.addDays(10), 1, 4000, 1, 1210, 20, "55", 0, 1, nullptr, -1, 2);
    // Inserted directly because at always gives a date. The 3 count in the bank's stored balance
    // but in no balance before a date.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, BANKNRSOLL) VALUES (9001, 1, 1210, 1, 8000, 3, 2)"));
    EXPECT_EQ(text(QStringLiteral("SELECT SALDO FROM BANKSALDO_ALT(2, CURRENT_DATE)")), QStringLiteral("700.00"));
    // One day after the later posting its 55 are included: 700 - 55 = 645. The stored balance
    // holds that and the undated 3 as well: 700 - 55 + 3 = 648.
    EXPECT_EQ(text(QStringLiteral("SELECT SALDO FROM BANKSALDO_ALT(2, CURRENT_DATE + 11)")), QStringLiteral("645.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 2")), QStringLiteral("648.00"));
}

TEST_F(BalancesTest, BalanceUpToADateOfGlobalAccountsIsTheHousesPart)
{
    at(d2023, 1, 1200, 20, 98000, 30, "1000", 0, 1, nullptr, 1);
    at(d2023, 2, 1200, 20, 98000, 30, "400", 0, 1, nullptr, 1);
    at(d2023, 1, 99990, 30, 1200, 20, "30", 0, 1, nullptr, -1, 1);
    at(d2023, 2, 1200, 20, 99990, 30, "12", 0, 1, nullptr, 1);
    // A date far in the future takes in all postings. The accounts are shared by the houses, so
    // each house gets only the part from its own postings, and house 0 gets the total: -1000 - 400
    // = -1400.
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(1, 98000, QDate(9000, 1, 1), false, false)), QStringLiteral("-1.000,00"));
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(2, 98000, QDate(9000, 1, 1), false, false)), QStringLiteral("-400,00"));
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(1, 99990, QDate(9000, 1, 1), false, false)), QStringLiteral("30,00"));
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(2, 99990, QDate(9000, 1, 1), false, false)), QStringLiteral("-12,00"));
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(0, 98000, QDate(9000, 1, 1), false, false)), QStringLiteral("-1.400,00"));

    // Without target postings: the open item is left out, its payment counts.
    int item = -1;
    at(d2023, 1, 100200, 60, 60000, 10, "250", 0, 7, &item);
    at(d2023, 1, 1200, 20, 100200, 60, "100", 0, 5, &item, 1);
    // The fourth argument decides whether the open item counts. Without it only the payment is
    // left, -100; with it 250 - 100 = 150.
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(1, 100200, d2024, false, false)), QStringLiteral("-100,00"));
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(1, 100200, d2024, true, false)), QStringLiteral("150,00"));
    // The last argument is true here and the credited 250 come out positive, whereas the credited
    // 98000 above is negative with false.
    EXPECT_EQ(s(dm2().GetKontoSaldoAlt(1, 60000, d2024, true, true)), QStringLiteral("250,00"));
}

TEST_F(BalancesTest, BalanceByVatRate)
{
    const QDate von(2023, 1, 1), bis(2023, 12, 31);
    // Amounts are gross: 119 at 19 % and 107 at 7 % are 100 net each, and the credit of 11,90
    // takes off 10 net. That gives 119 + 107 - 11,90 = 214,10 gross and 190 net, of which 90 fall
    // to 19 %.
    at(d2023, 1, 4000, 1, 1200, 20, "119", 19);
    at(d2023, 1, 4000, 1, 1200, 20, "107", 7);
    at(d2023, 1, 1200, 20, 4000, 1, "11,90", 19);
    at(QDate(2024, 1, 1), 1, 4000, 1, 1200, 20, "1000", 19); // outside the period
    // The position in this array decides where a rate's net amount is returned. -1 marks a free
    // place, and a place whose rate has no postings, like 16 here, reports rate 0.
    const std::array<double, 7> saetze{0, 19, 7, 16, -1, -1, -1};
    KontoSaldoUst r = dm2().GetKontoSaldoUst(1, 4000, von, bis, false, saetze);
    EXPECT_EQ(s(r.Saldo), QStringLiteral("214,10"));
    EXPECT_EQ(s(r.SaldoNetto), QStringLiteral("190,00"));
    EXPECT_EQ(r.Mwst[1], 19);
    EXPECT_EQ(s(r.Netto[1]), QStringLiteral("90,00"));
    EXPECT_EQ(r.Mwst[2], 7);
    EXPECT_EQ(s(r.Netto[2]), QStringLiteral("100,00"));
    EXPECT_EQ(r.Mwst[3], 0);
    Money netto;
    // The shorter query returns the gross balance and writes the net into its last argument; both
    // must agree with the totals by rate.
    EXPECT_EQ(s(dm2().GetKontoSaldo(1, 4000, von, bis, false, netto)), QStringLiteral("214,10"));
    EXPECT_EQ(s(netto), QStringLiteral("190,00"));

    // A credit at a rate without debit group counts in the totals only; 0 % is a rate of its own.
    at(d2023, 1, 4000, 1, 1200, 20, "50", 0);
    at(d2023, 1, 1200, 20, 4000, 1, "10", 0);
    at(d2023, 1, 1200, 20, 4000, 1, "116", 16);
    // The places are 1 to 6. The leading 0 is not one of them, so the 0 % postings need their own
    // entry at index 3, where 50 - 10 = 40 arrive. The credit of 116 at 16 % has no place and
    // raises no error, but lowers the totals: 214,10 + 40 - 116 = 138,10 gross and 190 + 40 - 100
    // = 130 net.
    r = dm2().GetKontoSaldoUst(1, 4000, von, bis, false, {0, 19, 7, 0, -1, -1, -1});
    EXPECT_EQ(s(r.Saldo), QStringLiteral("138,10"));
    EXPECT_EQ(s(r.SaldoNetto), QStringLiteral("130,00"));
    EXPECT_EQ(s(r.Netto[1]), QStringLiteral("90,00"));
    EXPECT_EQ(s(r.Netto[2]), QStringLiteral("100,00"));
    EXPECT_EQ(s(r.Netto[3]), QStringLiteral("40,00"));

    // A rate the statement run has no place for stops it with the house, account and rate.
    try {
        (void)dm2().GetKontoSaldoUst(1, 4000, von, bis, false, {0, 19, 16, -1, -1, -1, -1});
        ADD_FAILURE() << "7 % was dropped";
    } catch (const UstSatzNichtZugeordnet& e) {
        // Neither 0 % nor 7 % has a place in this call; the error names 0.
        EXPECT_EQ(e.satz, 0);
        EXPECT_EQ(QString::fromStdString(e.what()),
                  QStringLiteral("Haus 1, Konto 4000: Buchungen mit 0,00 % Umsatzsteuer können keinem der sechs Steuersätze der "
                                 "Abrechnung zugeordnet werden."));
    }
}

TEST_F(BalancesTest, SeventhVatRateIsReportedNotDropped)
{
    const char* rates[] = {"0", "5", "7", "10", "16", "19", "20"};
    for (const char* rate : rates)
        at(d2023, 1, 4000, 1, 1200, 20, "100", QString::fromLatin1(rate).toDouble());
    // The procedure has six groups in rising order, so 19 is the sixth and 20 is handed back
    // separately as the rest.
    EXPECT_EQ(text(QStringLiteral("SELECT MWST6 || '/' || MWSTREST FROM KONTOSALDO_UST(1, 4000, '2023-01-01', '2023-12-31', 'N')")),
              QStringLiteral("19.0000/20.0000"));
    // Seven rates cannot fit into six places. All but 0 % are listed here, and the call has to
    // throw instead of returning totals with a rate missing.
    EXPECT_THROW((void)dm2().GetKontoSaldoUst(1, 4000, QDate(2023, 1, 1), QDate(2023, 12, 31), false, {0, 20, 19, 16, 10, 7, 5}),
                 UstSatzNichtZugeordnet);
}

// A credit note is a posting of the same kind with the sides exchanged and an item number of its
// own. It reduces the costs without any payment: 119 - 23,80 = 95,20 gross, 100 - 20 = 80 net.
TEST_F(BalancesTest, SupplierCreditNoteCountsOnTheCostAccount)
{
    int rechnung = -1, gutschrift = -1;
    at(d2023, 1, 4000, 1, 70001, 71, "119", 19, 7, &rechnung);
    at(d2023, 1, 70001, 71, 4000, 1, "23,80", 19, 7, &gutschrift);
    const KontoSaldoUst r = dm2().GetKontoSaldoUst(1, 4000, QDate(2023, 1, 1), QDate(2023, 12, 31), false, {0, 19, 7, -1, -1, -1, -1});
    EXPECT_EQ(s(r.Saldo), QStringLiteral("95,20"));
    EXPECT_EQ(s(r.SaldoNetto), QStringLiteral("80,00"));
    EXPECT_EQ(s(r.Netto[1]), QStringLiteral("80,00"));
    Money netto;
    EXPECT_EQ(s(dm2().GetKontoSaldo(1, 4000, QDate(2023, 1, 1), QDate(2023, 12, 31), false, netto)), QStringLiteral("95,20"));
}

// A class without a letter, such as 23 or 40, gives its number as text but still has a sign. The
// class is printed with a failure because the loop alone would not tell which row it was.
TEST(KontoKlasseTest, LettersAndSignOfTheClasses)
{
    const struct
    {
        int klasse;
        const char* buchstabe;
        bool sollSaldo;
    } cases[] = {{1, "K", true},   {10, "E", false}, {13, "E", false}, {19, "E", false}, {20, "A", true}, {22, "A", true},
                 {24, "A", true},  {27, "P", false}, {30, "A", true},  {60, "A", true},  {62, "A", true}, {64, "A", true},
                 {71, "P", false}, {23, "23", true}, {40, "40", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(KontoKlasse::Buchstabe(c.klasse), QLatin1String(c.buchstabe)) << c.klasse;
        EXPECT_EQ(KontoKlasse::SollSaldo(c.klasse), c.sollSaldo) << c.klasse;
    }
    EXPECT_TRUE(KontoKlasse::Global(98000, 30));
    EXPECT_TRUE(KontoKlasse::Global(99990, 30));
    // Account number and class decide together: 70001 is global as a supplier in class 71, but not
    // in class 1.
    EXPECT_TRUE(KontoKlasse::Global(70001, 71));
    EXPECT_FALSE(KontoKlasse::Global(70001, 1));
}

// Both lookups answer -1 when nothing is found: house 2 has no account for bank 2, and there is no
// entry for number 6.
TEST_F(BalancesTest, SmallLookups)
{
    EXPECT_EQ(dm2().GetBankKontoNr(1, 2), 1210);
    EXPECT_EQ(dm2().GetBankKontoNr(2, 2), -1);
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, BANKNR) VALUES (5, 77, 1)"));
    EXPECT_EQ(dm2().GetSammlerOPNr(5), 77);
    EXPECT_EQ(dm2().GetSammlerOPNr(6), -1);
}

} // namespace
} // namespace kovaro::test
