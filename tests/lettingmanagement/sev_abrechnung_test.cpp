// The owner and manager statements' period sums and list entries, the reconciliation period, the
// minimum-rent balance against the guarantor and the guarantor's target postings as one unit.
#include "sev_ueb_last_fixture.h"

#include "foundation/db/query.h"
#include "lettingmanagement/sev_abrechnung.h"

#include <stdexcept>

namespace kovaro::test {
namespace {

// Checks the calculations behind the statements and the guarantor run directly, without a window,
// on two contracts of one house. The tests fill SEVMIETEN through zeile; mindestmiete turns
// contract 300101 into one with a guaranteed minimum, and abstimmen reads the resulting balances,
// which can be passed on to GarantiegeberSollstellen. The datasets in u1 and the period in Vars
// are shared state, so they have to be set before a dataset is opened. Amounts are compared as
// Money in cents, so 50000 means 500.00.
class SevAbrechnungTest : public SevUebLastFixture
{
protected:
    void SetUp() override
    {
        SevUebLastFixture::SetUp();
        sql(QStringLiteral("delete from SEVMIETEN"));
        mainConn().commitRetaining();
    }
    // With gebucht false the row has a due date but no booking date. This is independent of
    // status, so a test can vary the two separately and show which one a sum goes by.
    static void zeile(int bnr, int sevKnr, int knr, const QString& betrag, int status, const QString& datum, bool gebucht = true)
    {
        // The quotes around the booking date are part of the argument, not of the statement,
        // because null must stand there unquoted.
        sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, TEXT, STATUS, DATUM, BUCHDATUM, JAHRMONAT) "
                           "values (%1, 1, %2, %3, 1, %4, 'Zeile', %5, '%6', %7, 201001)")
                .arg(bnr)
                .arg(sevKnr)
                .arg(knr)
                .arg(betrag)
                .arg(status)
                .arg(datum, gebucht ? u'\'' + datum + u'\'' : QStringLiteral("null")));
    }
    /// Contract 300101 from 01.03.2010 with a minimum-rent guarantee of 8.00 per m² on 50 m².
    void mindestmiete()
    {
        // The voucher number starts at 17, so the next posting for this contract has to take 18.
        sql(QStringLiteral("update SEVERTRAG set DATUMVON='2010-03-01', MIETGARANTIEART=2, MIETEQM=8, USCHLQM=0, BELEGNR=17 "
                           "where SEVKNR=300101"));
        sql(QStringLiteral("update or insert into ANTEILE (ONR, KNR, S1) values (1, 100100, 50) matching (ONR, KNR)"));
        mainConn().commitRetaining();
    }
    /// The minimum-rent list for 2010 as the page opens it; the balance per contract.
    QList<sev::GarantieSaldo> abstimmen()
    {
        const sev::AbstimmZeitraum z = sev::abstimmZeitraum(1, 2010, 12, 2010);
        // The shared period gets the same dates as the call below and is set before the list is
        // opened. An empty QTime gives midnight.
        Vars->ZeitraumVon = QDateTime(z.von, QTime());
        Vars->ZeitraumBis = QDateTime(z.bis, QTime());
        sev::oeffneAbstimmliste(u1->AbstimmMindestmietgarantieIBQuery, true, 1, 1, z.von, z.bis);
        QList<sev::GarantieSaldo> l;
        for (int r = 0; r < u1->AbstimmMindestmietgarantieIBQuery.rowCount(); ++r) {
            // fieldValue reads the current row, so the row has to be selected before the fields
            // are taken.
            u1->AbstimmMindestmietgarantieIBQuery.setCurrentRow(r);
            const auto feld = [this](const char* f) { return u1->AbstimmMindestmietgarantieIBQuery.fieldValue(QLatin1String(f)); };
            l.push_back({int(db::toInt(feld("ONR"))), int(db::toInt(feld("SEVKNR"))), Money::fromDecimal(db::toDecimal(feld("SALDO")))});
            // The guaranteed rent is 8.00 x 50 m² x 10 months = 4,000.00, since the contract
            // starts in March. The check runs once per row and says nothing about an empty list,
            // so callers check the size.
            EXPECT_EQ(Money::fromDecimal(db::toDecimal(feld("RechnerischGM"))), Money::fromCents(400000));
        }
        return l;
    }
    static const inline QDate kVon{2010, 1, 1};
    static const inline QDate kBis{2010, 12, 31};
};

// Covers February in a leap year and in an ordinary one, a full year, a reversed period and a
// month that does not exist. The last two have messages of their own.
TEST_F(SevAbrechnungTest, ReconciliationPeriodEndsOnTheMonthsLastDay)
{
    const struct
    {
        int mv, jv, mb, jb;
        QDate von, bis;
        const char* fehler;
    } faelle[] = {
        {2, 2012, 2, 2012, {2012, 2, 1}, {2012, 2, 29}, ""},
        {2, 2011, 2, 2011, {2011, 2, 1}, {2011, 2, 28}, ""},
        {1, 2010, 12, 2010, {2010, 1, 1}, {2010, 12, 31}, ""},
        {5, 2011, 4, 2011, {}, {}, "Zeitraum von ist größer als Zeitraum bis. Bitte Zeitraum ändern, Auswertung nicht möglich"},
        {13, 2011, 4, 2012, {}, {}, "Zeitraum kann nicht ausgewertet werden. Bitte Zeitraum ändern, Auswertung nicht möglich"},
    };
    for (const auto& f : faelle) {
        // Puts month and year into one number to identify the case in a failure: February 2012
        // shows as 22012.
        SCOPED_TRACE(f.mv * 10000 + f.jv);
        const sev::AbstimmZeitraum z = sev::abstimmZeitraum(f.mv, f.jv, f.mb, f.jb);
        // In the error cases both dates are expected to be null, so a caller must look at fehler
        // before using them.
        EXPECT_EQ(z.von, f.von);
        EXPECT_EQ(z.bis, f.bis);
        EXPECT_EQ(z.fehler, QString::fromUtf8(f.fehler));
    }
}

// Runs from the balance to the written posting: 4,000.00 guaranteed less 3,000.00 and 500.00 rent
// leaves 500.00.
TEST_F(SevAbrechnungTest, GuarantorIsChargedTheShortfallOfTenMonths)
{
    mindestmiete();
    zeile(1, 300101, 60, QStringLiteral("3000.00"), 10, QStringLiteral("2010-06-01"));
    // Neither posted nor given a booking date, yet it counts as received. Without it the shortfall
    // would be 1,000.00.
    zeile(2, 300101, 60, QStringLiteral("500.00"), 0, QStringLiteral("2010-12-01"), false);
    zeile(3, 300101, 60, QStringLiteral("999.00"), 10, QStringLiteral("2011-01-01")); // outside the period
    const QList<sev::GarantieSaldo> liste = abstimmen();
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].saldo, Money::fromCents(50000));

    EXPECT_EQ(sev::GarantiegeberSollstellen(mainConn(), liste, QDate(2011, 1, 15), Money::fromCents(500), kVon, kBis), 1);
    // The dash stands for an empty booking date: the new posting is open, with status 0. The
    // period in the text is written as month and year, so 01.10 is January 2010.
    EXPECT_EQ(spalte(QStringLiteral("select KNR || ' ' || BETRAG || ' ' || STATUS || ' ' || DATUM || ' ' || BELEGNR || ' ' || "
                                    "coalesce(BUCHDATUM, '-') || ' ' || TEXT from SEVMIETEN where KNR=63")),
              QStringList{QStringLiteral("63 500.00 0 2011-01-15 18 - Differenz Mindestmietgarantie 01.10-12.10 S.001.01 Schäfer "
                                         "Erben, Whg")}); // the column holds 70 characters
    // The number used is stored back in the contract, so the next posting continues from it.
    EXPECT_EQ(zahl(QStringLiteral("select BELEGNR from SEVERTRAG where SEVKNR=300101")), 18);
}

// The rent of 4,200.00 exceeds the guaranteed 4,000.00, so the guarantor owes nothing and gets
// back the 300.00 already paid. The balance stops at that amount: a plain difference would give
// -500.00 and hand over part of the rent too.
TEST_F(SevAbrechnungTest, GuarantorPaymentsNotNeededAreGivenBack)
{
    mindestmiete();
    zeile(1, 300101, 60, QStringLiteral("4200.00"), 10, QStringLiteral("2010-06-01"));
    zeile(2, 300101, 63, QStringLiteral("300.00"), 10, QStringLiteral("2010-07-01"));
    // This row has a booking date, so it is the status 0 that keeps it out of the repayment.
    zeile(3, 300101, 63, QStringLiteral("77.00"), 0, QStringLiteral("2010-07-01")); // not yet posted
    const QList<sev::GarantieSaldo> liste = abstimmen();
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].saldo, Money::fromCents(-30000));
}

TEST_F(SevAbrechnungTest, OnlyBalancesBeyondTheMinimumAreWrittenAndAFailureWritesNone)
{
    const Money minimum = Money::fromCents(500);
    // The limit itself is not enough in either direction: 5.00 and -5.00 are skipped just as zero
    // is.
    const QList<sev::GarantieSaldo> genau = {{1, 300101, Money::fromCents(500)}, {1, 300201, Money::fromCents(-500)},
                                             {1, 300101, Money()}};
    EXPECT_EQ(sev::GarantiegeberSollstellen(mainConn(), genau, QDate(2011, 1, 15), minimum, kVon, kBis), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN")), 0);

    // One cent beyond the limit on either side, so both contracts are due for a posting.
    const QList<sev::GarantieSaldo> zwei = {{1, 300101, Money::fromCents(501)}, {1, 300201, Money::fromCents(-501)}};
    EXPECT_THROW(sev::GarantiegeberSollstellen(mainConn(), zwei, QDate(2011, 1, 15), minimum, kVon, kBis,
                                               [](const sev::GarantieSaldo& g) {
                                                   // The callback fails at the second contract, after
                                                   // the first has been dealt with, so an empty table
                                                   // proves that the first posting was taken back.
                                                   if (g.sevKnr == 300201)
                                                       throw std::runtime_error("Verbindung unterbrochen");
                                               }),
                 std::runtime_error);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN")), 0);
    // The voucher numbers must be rolled back with the postings, or the failed run would leave
    // gaps.
    EXPECT_EQ(spalte(QStringLiteral("select BELEGNR from SEVERTRAG order by SEVKNR")), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));

    // The same list succeeds afterwards, so the failed run leaves the connection usable. The
    // amounts keep their sign: a charge of 5.01 and a repayment of -5.01.
    EXPECT_EQ(sev::GarantiegeberSollstellen(mainConn(), zwei, QDate(2011, 1, 15), minimum, kVon, kBis), 2);
    EXPECT_EQ(spalte(QStringLiteral("select BETRAG from SEVMIETEN order by SEVKNR")),
              (QStringList{QStringLiteral("5.01"), QStringLiteral("-5.01")}));
}

TEST_F(SevAbrechnungTest, StatementSumsForOwnerAndManager)
{
    // Contract 300101 without guarantee: the unposted rent credit counts, unposted other income and
    // unposted expenses do not.
    zeile(1, 300101, 60, QStringLiteral("1000.00"), 0, QStringLiteral("2010-03-01"));
    // Left out for its status: other income counts only once posted, as the 20.00 in row 4 does.
    zeile(2, 300101, 64, QStringLiteral("40.00"), 0, QStringLiteral("2010-03-01"));
    zeile(3, 300101, 50, QStringLiteral("30.00"), 0, QStringLiteral("2010-03-01"));
    zeile(4, 300101, 64, QStringLiteral("20.00"), 10, QStringLiteral("2010-03-01"));
    zeile(5, 300101, 61, QStringLiteral("15.00"), 10, QStringLiteral("2010-03-01"));
    zeile(6, 300101, 50, QStringLiteral("100.00"), 10, QStringLiteral("2010-03-01"));
    zeile(7, 300101, 53, QStringLiteral("400.00"), 10, QStringLiteral("2010-04-01"));
    zeile(8, 300101, 53, QStringLiteral("99.00"), 4, QStringLiteral("2010-04-01"));
    // A rent credit without a booking date. Row 1 has status 0 as well and counts, so for the
    // statement the booking date decides.
    zeile(9, 300101, 60, QStringLiteral("1.00"), 0, QStringLiteral("2010-04-01"), false);

    const sev::AbrechnungsSummen eig = sev::abrechnungsSummen(mainConn(), 1, 300101, 0, kVon, kBis, false);
    // Income is 1000.00 + 20.00 = 1,020.00. Expenses are 100.00 + 400.00 = 500.00, so the posted
    // payout is part of them and is also reported separately; the 99.00 with status 4 is in
    // neither.
    EXPECT_EQ(eig.einnahmen, Money::fromCents(102000));
    EXPECT_EQ(eig.ausgaben, Money::fromCents(50000));
    EXPECT_EQ(eig.auszahlung, Money::fromCents(40000));
    // The manager's view adds the 15.00 of KNR 61: 1,020.00 + 15.00 = 1,035.00.
    EXPECT_EQ(sev::abrechnungsSummen(mainConn(), 1, 300101, 0, kVon, kBis, true).einnahmen, Money::fromCents(103500));
    // A minimum-rent contract's owner statement takes the posted subsidies and guarantor payments, not 64.
    zeile(10, 300101, 62, QStringLiteral("7.00"), 10, QStringLiteral("2010-03-01"));
    zeile(11, 300101, 63, QStringLiteral("3.00"), 10, QStringLiteral("2010-03-01"));
    // The kind of guarantee is an argument, the contract itself is not changed. Kind 2 gives
    // 1000.00 + 7.00 + 3.00 = 1,010.00 and drops the 20.00 of KNR 64.
    EXPECT_EQ(sev::abrechnungsSummen(mainConn(), 1, 300101, 2, kVon, kBis, false).einnahmen, Money::fromCents(101000));
    // Brings the postings back to the earlier state, on which the figures below are based.
    sql(QStringLiteral("delete from SEVMIETEN where BNR in (10, 11)"));

    const QStringList eintraege = sev::FillAbrechnungsliste(mainConn(), 1, 1, kVon, kBis, false);
    // 1,020.00 - 500.00 = 520.00, padded with underscores to eight characters. A contract without
    // postings is still listed, with 0,00.
    EXPECT_EQ(eintraege, (QStringList{QStringLiteral("001->S.001.01 Schäfer Erben, Whg 1\t__520,00"),
                                      QStringLiteral("001->S.002.01 Schäfer Erben, Whg 2\t____0,00")}));
    // Filling the list also writes the sums into the contract, so the call changes the database
    // and does not merely read it.
    EXPECT_EQ(spalte(QStringLiteral("select SALDOEIN || ' ' || SALDOAUS || ' ' || UEBERSCHUSS || ' ' || MIETAUSZAHLUNG "
                                    "from SEVERTRAG where SEVKNR=300101")),
              QStringList{QStringLiteral("1020.00 500.00 520.00 400.00")});
    EXPECT_EQ(sev::eintragVertrag(eintraege[1]), (std::pair{1, 300201}));
    // Text that is not a list entry gives a pair of zeros instead of an error, so callers have to
    // check for it.
    EXPECT_EQ(sev::eintragVertrag(QStringLiteral("Kein")), (std::pair{0, 0}));

    // The statement master keeps the chosen contracts only.
    u1->SEVAuswahl = sev::auswahlAusEintraegen(eintraege.mid(1));
    // The selection keeps only the part up to the contract code, without owner name and amount.
    EXPECT_EQ(u1->SEVAuswahl, QStringList{QStringLiteral("001->S.002.01")});
    // The filter is rebuilt from SEVAuswahl before the master is opened again. House and period
    // fit both contracts, so the single row left is due to the selection.
    u1->RefilterSEV();
    QueryDataset& master = u1->SEVAbrMasterIBDataSet;
    master.close();
    master.setParam(QStringLiteral("ONRVON"), int64_t(1));
    master.setParam(QStringLiteral("ONRBIS"), int64_t(1));
    master.setParam(QStringLiteral("DTVON"), kVon);
    master.setParam(QStringLiteral("DTBIS"), kBis);
    master.open();
    ASSERT_EQ(master.rowCount(), 1);
    EXPECT_EQ(db::toInt(master.fieldValue(QStringLiteral("SEVKNR"))), 300201);
}

} // namespace
} // namespace kovaro::test
