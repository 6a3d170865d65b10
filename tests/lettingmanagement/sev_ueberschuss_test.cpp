// The rent surplus: its three sums at a cut-off date, the list threshold, the payout run as one
// unit, the transfer list per sort code and a transfer given back to the ordinary postings.
#include "sev_ueb_last_fixture.h"

#include "foundation/db/query.h"
#include "lettingmanagement/sev_soll_buchen.h"
#include "lettingmanagement/sev_ueberschuss.h"
#include "lettingmanagement/sev_verwaltung.h"

#include <stdexcept>

namespace kovaro::test {
namespace {

// Keeps the house, contracts and banks of the base fixture but starts from an empty ledger, so
// each test states exactly the rows its sums and lists are built from.
class SevUeberschussTest : public SevUebLastFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first: it writes and commits six ledger rows, which are then removed
        // and the removal committed, so that a rollback during a test does not bring them back.
        SevUebLastFixture::SetUp();
        sql(QStringLiteral("delete from SEVMIETEN"));
        mainConn().commitRetaining();
    }
    /// A ledger row of house 1; `buchDatum` empty for none.
    static void zeile(int bnr, int sevKnr, int knr, const QString& betrag, int status, const QString& buchDatum, int bank = 1)
    {
        // An empty posting date becomes the bare word null, other dates get their SQL quotes here.
        // The document date and month are fixed at March 2024, so only BUCHDATUM decides on which
        // side of the cut-off date a row falls. Nothing is committed here; a test that needs the
        // rows to survive a rollback must commit them itself.
        sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, TEXT, STATUS, DATUM, BUCHDATUM, JAHRMONAT) "
                           "values (%1, 1, %2, %3, %4, %5, 'Zeile', %6, '2024-03-01', %7, 202403)")
                .arg(bnr)
                .arg(sevKnr)
                .arg(knr)
                .arg(bank)
                .arg(betrag)
                .arg(status)
                .arg(buchDatum.isEmpty() ? QStringLiteral("null") : u'\'' + buchDatum + u'\''));
    }
    // The last day of March: a row posted on 2024-04-01 is already outside.
    static const inline QDate kStichtag{2024, 3, 31};
    // House, contract account and kind of rent guarantee; 0 stands for no minimum-rent guarantee,
    // and the first test passes 2 to switch it on.
    static const inline sev::UeberschussVertrag v1{1, 300101, 0};
    static const inline sev::UeberschussVertrag v2{1, 300201, 0};
};

TEST_F(SevUeberschussTest, SurplusCountsRentCreditsPostedChargesAndEveryWithdrawal)
{
    zeile(1, 300101, 60, QStringLiteral("600.00"), 10, QStringLiteral("2024-03-05"));
    zeile(2, 300101, 60, QStringLiteral("400.00"), 0, QStringLiteral("2024-03-05")); // unposted rent credit counts
    zeile(3, 300101, 50, QStringLiteral("100.00"), 10, QStringLiteral("2024-03-06"));
    zeile(4, 300101, 51, QStringLiteral("250.00"), 10, QStringLiteral("2024-03-06"));
    // None of these enter: unposted other income and charges, 61 and 63, a row without posting
    // date, a row after the cut-off date, a posted subsidy without minimum-rent guarantee.
    zeile(5, 300101, 64, QStringLiteral("70.00"), 0, QStringLiteral("2024-03-06"));
    zeile(6, 300101, 54, QStringLiteral("80.00"), 2, QStringLiteral("2024-03-06"));
    zeile(7, 300101, 61, QStringLiteral("90.00"), 10, QStringLiteral("2024-03-06"));
    zeile(8, 300101, 63, QStringLiteral("15.00"), 10, QStringLiteral("2024-03-06"));
    zeile(9, 300101, 60, QStringLiteral("11.00"), 10, QString());
    zeile(10, 300101, 60, QStringLiteral("12.00"), 10, QStringLiteral("2024-04-01"));
    zeile(11, 300101, 62, QStringLiteral("13.00"), 10, QStringLiteral("2024-03-06"));
    // 600.00 + 400.00 of rent credits less the posted 100.00 and 250.00 gives 650.00.
    EXPECT_EQ(sev::berechneUeberschuss(mainConn(), v1, kStichtag), Money::fromCents(65000));
    // A minimum-rent guarantee adds the posted subsidy; posted other income counts too.
    zeile(12, 300101, 64, QStringLiteral("7.00"), 10, QStringLiteral("2024-03-06"));
    // The same ledger with guarantee kind 2 gives 650.00 + 13.00 from account 62 + 7.00 from
    // account 64 = 670.00.
    EXPECT_EQ(sev::berechneUeberschuss(mainConn(), {1, 300101, 2}, kStichtag), Money::fromCents(65000 + 1300 + 700));
    // Row 12 would otherwise raise the plain surplus of v1 to 657.00 and upset the figures that
    // follow.
    sql(QStringLiteral("delete from SEVMIETEN where BNR in (11, 12)"));

    // Stores the computed sum on each contract, which is where the contract list and the payout
    // run find it. A contract without ledger rows gets 0.00, not null.
    sev::speichereUeberschuesse(mainConn(), {v1, v2}, kStichtag);
    EXPECT_EQ(spalte(QStringLiteral("select UEBERSCHUSS from SEVERTRAG order by SEVKNR")),
              (QStringList{QStringLiteral("650.00"), QStringLiteral("0.00")}));

    // Returns the number of payouts created. The amount is the stored surplus, so
    // speichereUeberschuesse has to come before it or, as in later tests, UEBERSCHUSS has to be
    // set by hand.
    EXPECT_EQ(sev::MietueberschussSollstellen(mainConn(), {v1}, kStichtag), 1);
    // The payout goes to account 53 with status 4. Both dates are the cut-off date, the month
    // 202403 follows from it, and the bank is the contract's own.
    EXPECT_EQ(spalte(QStringLiteral("select KNR || ' ' || BETRAG || ' ' || STATUS || ' ' || DATUM || ' ' || BUCHDATUM || ' ' || "
                                    "JAHRMONAT || ' ' || SEVBANKNR || ' ' || TEXT from SEVMIETEN where KNR=53")),
              QStringList{QStringLiteral("53 650.00 4 2024-03-31 2024-03-31 202403 1 Mietüberschuß  S.001.01 Schäfer Erben, Whg 1")});
    // A stored surplus of -1.00 marks a contract as paid out; it is a marker and not an amount
    // owed.
    EXPECT_EQ(spalte(QStringLiteral("select UEBERSCHUSS || ' ' || LETZTAUSZAHLUNG from SEVERTRAG where SEVKNR=300101")),
              QStringList{QStringLiteral("-1.00 2024-03-31")});
    // The unposted withdrawal counts at once: the surplus is paid out.
    EXPECT_EQ(sev::berechneUeberschuss(mainConn(), v1, kStichtag), Money());
}

TEST_F(SevUeberschussTest, ListHoldsOnlySurplusesAboveTheMinimum)
{
    // The two amounts sit on either side of the limit of 5.0 used below: exactly 5.00 stays out,
    // 5.01 is listed, so the comparison is strictly greater.
    sql(QStringLiteral("update SEVERTRAG set UEBERSCHUSS=5.00 where SEVKNR=300101"));
    sql(QStringLiteral("update SEVERTRAG set UEBERSCHUSS=5.01 where SEVKNR=300201"));
    // Opens the list anew on each call, so changes made to the contracts in between are read from
    // the database. The current row has to be set before fieldValue, which reads from that row.
    const auto gelistet = [this] {
        sev::oeffneVertragsliste(u1->SEVIBDataSet, sev::AlleVertraege, 1, 1, QDate(2024, 3, 31));
        QStringList nr;
        for (int r = 0; r < u1->SEVIBDataSet.rowCount(); ++r) {
            u1->SEVIBDataSet.setCurrentRow(r);
            nr << db::toString(u1->SEVIBDataSet.fieldValue(QStringLiteral("SEVKNR")));
        }
        return nr;
    };
    // A new minimum takes effect through RefilterSEV(), so the two lines belong together.
    u1->MinUeberschuss = 5.0;
    u1->RefilterSEV();
    EXPECT_EQ(gelistet(), QStringList{QStringLiteral("300201")});
    // After the payout the contract leaves the list.
    sev::MietueberschussSollstellen(mainConn(), {{1, 300201, 0}}, QDate(2024, 3, 31));
    EXPECT_EQ(gelistet(), QStringList());
    // A minimum of -1 switches the limit off and is not compared: contract 300201 now holds the
    // paid-out marker -1.00, which is not greater than -1, and is listed all the same.
    u1->MinUeberschuss = -1;
    u1->RefilterSEV();
    EXPECT_EQ(gelistet().size(), 2);
}

TEST_F(SevUeberschussTest, VoucherNumbersFollowEachContractAndAFailureLeavesNothing)
{
    sql(QStringLiteral("update SEVERTRAG set UEBERSCHUSS=100, BELEGNR=17 where SEVKNR=300101"));
    sql(QStringLiteral("update SEVERTRAG set UEBERSCHUSS=200, BELEGNR=40 where SEVKNR=300201"));
    // The failing run below rolls back, and without this commit the surpluses and voucher numbers
    // just set would be lost with it.
    mainConn().commitRetaining();

    // The callback gets a zero-based index, so index 1 is v2 and the error comes when v1 has had
    // its turn. The exception must reach the caller, and the whole run must be undone, not just
    // the contract that failed.
    EXPECT_THROW(sev::MietueberschussSollstellen(mainConn(), {v1, v2}, kStichtag,
                                                 [](int index, const sev::UeberschussVertrag&) {
                                                     if (index == 1)
                                                         throw std::runtime_error("Verbindung unterbrochen");
                                                 }),
                 std::runtime_error);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN")), 0);
    EXPECT_EQ(spalte(QStringLiteral("select UEBERSCHUSS || ' ' || BELEGNR || ' ' || coalesce(LETZTAUSZAHLUNG, '-') from SEVERTRAG "
                                    "order by SEVKNR")),
              (QStringList{QStringLiteral("100.00 17 -"), QStringLiteral("200.00 40 -")}));

    // The same call succeeds after the failure. Each contract counts on from its own number, 17 to
    // 18 and 40 to 41, and the new number is stored on both the ledger row and the contract.
    EXPECT_EQ(sev::MietueberschussSollstellen(mainConn(), {v1, v2}, kStichtag), 2);
    EXPECT_EQ(spalte(QStringLiteral("select SEVKNR || ':' || BELEGNR || ':' || BETRAG from SEVMIETEN order by SEVKNR")),
              (QStringList{QStringLiteral("300101:18:100.00"), QStringLiteral("300201:41:200.00")}));
    EXPECT_EQ(spalte(QStringLiteral("select BELEGNR from SEVERTRAG order by SEVKNR")),
              (QStringList{QStringLiteral("18"), QStringLiteral("41")}));
}

TEST_F(SevUeberschussTest, UnpostedTargetPostingsOfTheListedBanksAreFound)
{
    EXPECT_FALSE(sev::hatUngebuchteSollstellungen(mainConn(), {1, 2}));
    // The row has no posting date and lies on bank 2, so asking for bank 1 alone must not find it.
    zeile(1, 300201, 50, QStringLiteral("100.00"), 0, QString(), 2);
    EXPECT_FALSE(sev::hatUngebuchteSollstellungen(mainConn(), {1}));
    EXPECT_TRUE(sev::hatUngebuchteSollstellungen(mainConn(), {1, 2}));
    // A waiting payout is no target posting of the monthly run.
    sql(QStringLiteral("delete from SEVMIETEN"));
    zeile(2, 300101, 53, QStringLiteral("100.00"), 4, QStringLiteral("2024-03-31"));
    EXPECT_FALSE(sev::hatUngebuchteSollstellungen(mainConn(), {1}));
}

TEST_F(SevUeberschussTest, TransferListPerSortCodeAndTransfersGivenBack)
{
    // Rows 1 and 2 belong on the list for the shared sort code. Each of the others fails one
    // condition: row 3 the bank, row 4 the sign, row 5 the status and row 6 the account.
    zeile(1, 300101, 53, QStringLiteral("100.00"), 4, QStringLiteral("2024-03-31"), 1);
    zeile(2, 300201, 53, QStringLiteral("200.00"), 4, QStringLiteral("2024-03-31"), 2);
    zeile(3, 300201, 53, QStringLiteral("300.00"), 4, QStringLiteral("2024-03-31"), 3); // another sort code
    zeile(4, 300101, 53, QStringLiteral("-5.00"), 4, QStringLiteral("2024-03-31"), 1);
    zeile(5, 300101, 53, QStringLiteral("50.00"), 5, QStringLiteral("2024-03-31"), 1);
    zeile(6, 300101, 50, QStringLiteral("60.00"), 0, QStringLiteral("2024-03-31"), 1);

    // With grouping on, banks 1 and 2 form one entry, because "370 501 98" and "37050198" are
    // compared without blanks; bank 3 forms the second. Without grouping, below, each bank is an
    // entry of its own.
    const sev::MuBankwahl blz = sev::muBanken(mainConn(), true, true);
    ASSERT_EQ(blz.eintraege.size(), 2);
    EXPECT_EQ(blz.banken[0], (QList<int>{1, 2}));
    EXPECT_EQ(sev::muBanken(mainConn(), true, false).eintraege.size(), 3);
    sev::oeffneMuUebListe(u1->SEVUebMietUeberSchussIBDataSet, blz.banken[0]);
    QList<int> bnr;
    for (const sev::UebLastZeile& z : sev::uebLastZeilen(u1->SEVUebMietUeberSchussIBDataSet))
        bnr << z.bnr;
    EXPECT_EQ(bnr, (QList<int>{1, 2}));

    // Printed forms move the payouts on to "transfer created".
    sev::setzeFormulareErstellt(mainConn(), sev::uebLastZeilen(u1->SEVUebMietUeberSchussIBDataSet).mid(0, 1));
    EXPECT_EQ(zahl(QStringLiteral("select STATUS from SEVMIETEN where BNR=1")), 5);

    // A deleted transfer joins the ordinary target postings and leaves the payout posting list.
    const auto muListe = [] {
        // Row 2 is the one row on bank 2, so the list holds it alone although other payouts are
        // waiting on banks 1 and 3.
        QList<int> l;
        for (const auto& z : sev::sevSollBuListe(mainConn(), QStringLiteral(" "), 2, -1, 4, 5))
            l << z.bnr;
        return l;
    };
    EXPECT_EQ(muListe(), QList<int>{2});
    // Moves status 4 to 2 and keeps the row: the money still has to be posted, but now through the
    // ordinary list.
    sev::muUeberweisungLoeschen(mainConn(), 2);
    EXPECT_EQ(zahl(QStringLiteral("select STATUS from SEVMIETEN where BNR=2")), 2);
    EXPECT_EQ(muListe(), QList<int>());
    EXPECT_EQ(sev::sevSollBuListe(mainConn(), QStringLiteral(" "), 2).size(), 1);
}

TEST_F(SevUeberschussTest, PayoutTextWithoutOwnerNameIsTheLabelAlone)
{
    // Address 999 has no owner row, so the text ends after the account and leaves no trailing
    // separator. The two blanks before "S." are part of the expected label.
    EXPECT_EQ(sev::mietueberschussText(mainConn(), 1, 300101, 200101, 999), QStringLiteral("Mietüberschuß  S.001.01"));
}

} // namespace
} // namespace kovaro::test
