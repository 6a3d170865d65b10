// Posting the contract ledger into the books: the posting row by side, the reserve withdrawal, the
// owner's house money, collectors, one unit per list row, batches and postings made elsewhere.
#include "sev_soll_buchen_fixture.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "lettingmanagement/ui/sev_bank_sammler.h"
#include "lettingmanagement/ui/sev_sammler_dlg.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QPushButton>
#include "foundation/db/connection.h"

namespace kovaro::test {
namespace {

using SevSollBuchenTest = SevSollBuchenFixture;

// Checks the sides of a posting: income puts the bank's ledger account on the debit side, expense
// puts it on the credit side. The income case runs with and without statement numbers.
TEST_F(SevSollBuchenTest, IncomeAndExpenseRowsBecomeOnePostingEach)
{
    for (bool mitAuszug : {false, true}) {
        SCOPED_TRACE(mitAuszug);
        sql(QStringLiteral("delete from BUCHUNG"));
        // The second pass inserts row 20 again, so the one from the first pass has to go. The rows
        // of the base fixture have lower numbers and stay.
        sql(QStringLiteral("delete from SEVMIETEN where BNR >= 20"));
        DM_2->MitKAuszugNr = mitAuszug;
        zeile(20, 1, 300101, 60, 3, QStringLiteral("500.00"), 0, QStringLiteral("2024-03-05"), -1, 7);
        sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(20), k);
        // The posted ledger row keeps the number of its posting in BUCHNR, which leads straight to
        // the row checked next.
        const int buchNr = int(zahl(QStringLiteral("select BUCHNR from SEVMIETEN where BNR=20")));
        // Bank 3 has ledger account 1210, so income on 60 becomes 1210/60, with the bank noted on
        // the debit side and voucher 7 taken from the row.
        EXPECT_EQ(buchungen(), QStringList{QStringLiteral("1210/60:500.00:3/-:7:-")});
        // The leading "11" is house 1 on both sides. DATUM is the posting date from k, WDATUM the
        // row's own date. The statement number and sheet are 0 and 0 with the option on and null
        // with it off.
        EXPECT_EQ(spalte(QStringLiteral("select ONRSOLL || ONRHABEN || ' ' || DATUM || ' ' || WDATUM || ' ' || SEVKNR || ' ' || "
                                        "SEVJAHRMONAT || ' ' || coalesce(KAUSZUGNR, '-') || coalesce(KAUSZUGBLATT, '-') || ' ' || "
                                        "cast(BRENNSTMENGE as integer) from BUCHUNG where BNR=%1")
                             .arg(buchNr)),
                  QStringList{QStringLiteral("11 2024-03-20 2024-03-05 300101 202403 %1 0")
                                  .arg(mitAuszug ? QStringLiteral("00") : QStringLiteral("--"))});
        EXPECT_EQ(spalte(QStringLiteral("select STATUS || ' ' || BUCHDATUM from SEVMIETEN where BNR=20")),
                  QStringList{QStringLiteral("10 2024-03-20")});
    }
    // DM_2 is used beyond the loop, which ends with the option switched on.
    DM_2->MitKAuszugNr = false;

    // An expense row: the bank on the credit side; a voucher of 0 stays empty.
    sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(3), k);
    // The income posting of the last pass is still in the table, so the filter on account 53 picks
    // out the new one.
    EXPECT_EQ(buchungen(QStringLiteral("KSOLL=53")), QStringList{QStringLiteral("53/1200:80.50:-/1:-:-")});
    EXPECT_SEV_BOOKS_RIGHT();
}

// Posting a house-money row can do three things: write a withdrawal into the contract ledger, pay
// the owner's open items and post the row itself. The test runs with automatic vouchers, then
// without them, and at last with HGWEG 1, where the payments fall away.
TEST_F(SevSollBuchenTest, ReserveWithdrawalAndHouseMoneyOfTheOwner)
{
    const int op1 = hausgeldOP(QDate(2024, 3, 1), QStringLiteral("100"), QStringLiteral("Soll Hausgeld 03/2024"));
    const int op2 = hausgeldOP(QDate(2024, 3, 31), QStringLiteral("20"), QStringLiteral("OP Nachzahlung"));
    // The row is dated 02.03.2024, so items dated before 1 April are paid. This one lies exactly
    // on the limit and stays open, although 250.00 - 100.00 - 20.00 would leave 130.00 for it.
    const int op3 = hausgeldOP(QDate(2024, 4, 1), QStringLiteral("100"), QStringLiteral("Soll Hausgeld 04/2024"));
    mainConn().commitRetaining();

    // Row 2: house money 250.00 dated 02.03.2024 with status 1 (from the reserve).
    sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(2), k);
    // Rows up to 6 come from the base fixture, so a number above 6 must be the new withdrawal. It
    // mirrors the row's amount as -250.00 on account 52, counts as posted on the row's own date
    // and has no BUCHNR, because it exists in the contract ledger alone.
    EXPECT_EQ(spalte(QStringLiteral("select KNR || ':' || BETRAG || ':' || BELEGNR || ':' || STATUS || ':' || TEXT || ':' || "
                                    "BUCHDATUM || ':' || coalesce(BUCHNR, '-') from SEVMIETEN where BNR > 6 order by BNR")),
              QStringList{QStringLiteral("52:-250.00:1:10:Entnahme Hausgeld 03/2024 WEG:2024-03-02:-")});
    // An item's posting has its own number as OPNR, so leaving out BNR op1 and op2 keeps just the
    // payments. They run through bank 3 and take vouchers 40 and 41.
    EXPECT_EQ(buchungen(QStringLiteral("OPNR in (%1, %2) and BNR not in (%1, %2)").arg(op1).arg(op2)),
              (QStringList{QStringLiteral("1210/200101:100.00:3/-:40:-"), QStringLiteral("1210/200101:20.00:3/-:41:-")}));
    // The payment takes over the item's text without the leading "OP ".
    EXPECT_EQ(spalte(QStringLiteral("select TEXT from BUCHUNG where OPNR=%1 and BNR<>%1").arg(op2)), QStringList{QStringLiteral("Nachzahlung")});
    EXPECT_EQ(spalte(QStringLiteral("select OPBETRAG from BUCHUNG where BNR in (%1, %2, %3) order by BNR").arg(op1).arg(op2).arg(op3)),
              (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("100.00")}));
    EXPECT_EQ(zahl(QStringLiteral("select BELNR from OBJEKTE where ONR=1")), 42);
    // The row's own posting carries the full 250.00 from bank 1, whatever part of it found open
    // items.
    EXPECT_EQ(buchungen(QStringLiteral("KSOLL=51")), QStringList{QStringLiteral("51/1200:250.00:-/1:-:-")});
    EXPECT_SEV_BOOKS_RIGHT();

    // The voucher option off: one number for every payment, the counter unchanged.
    k.autoBelegNr = false;
    hausgeldOP(QDate(2024, 3, 5), QStringLiteral("10"), QStringLiteral("A"));
    hausgeldOP(QDate(2024, 3, 6), QStringLiteral("11"), QStringLiteral("B"));
    zeile(30, 1, 300101, 51, 1, QStringLiteral("5.00"), 0, QStringLiteral("2024-03-10"));
    sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(30), k);
    // Items have an open amount and payments have null there, so this looks at payments only. The
    // 5.00 of row 30 go to A, the older item.
    EXPECT_EQ(spalte(QStringLiteral("select distinct BELEGNR from BUCHUNG where TEXT in ('A', 'B') and OPBETRAG is null")), QStringList{QStringLiteral("42")});
    EXPECT_EQ(zahl(QStringLiteral("select BELNR from OBJEKTE where ONR=1")), 42);
    EXPECT_SEV_BOOKS_RIGHT();

    // HGWEG 1: no payment at all.
    sql(QStringLiteral("update SEVERTRAG set HGWEG=1"));
    const int vorher = int(zahl(QStringLiteral("select count(*) from BUCHUNG")));
    sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(6), k);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), vorher + 1);
    EXPECT_EQ(zahl(QStringLiteral("select OPBETRAG from BUCHUNG where BNR=%1").arg(op3)), 100);
    EXPECT_SEV_BOOKS_RIGHT();
}

// Checks how the amount of a row is spread over two open months of 300 each. With 450.00, February
// takes 300 and is closed, March takes the other 150 and keeps 150 open.
TEST_F(SevSollBuchenTest, TheHouseMoneyRowPaysOnlyItsAmountOldestFirst)
{
    // One case: the amount of the row and what is then still open for February and March.
    struct Fall
    {
        const char* betrag;
        const char* offenFebruar;
        const char* offenMaerz;
    };
    const Fall faelle[] = {
        {"300.00", "0.00", "300.00"}, // one month paid, the other stays open
        {"450.00", "0.00", "150.00"}, // the rest goes to the next month
        {"100.00", "200.00", "300.00"},
        {"700.00", "0.00", "0.00"},   // more than is open: every item paid, no more
    };
    // Ledger rows stay from case to case while BUCHUNG is emptied, so each case needs a new row
    // number, 41 to 44.
    int bnr = 40;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.betrag);
        sql(QStringLiteral("delete from BUCHUNG"));
        // March is created before February on purpose for the order: paying by posting number
        // would settle March first, and only sorting by date gives the expected amounts.
        const int maerz = hausgeldOP(QDate(2024, 3, 1), QStringLiteral("300"), QStringLiteral("Soll Hausgeld 03/2024"));
        const int februar = hausgeldOP(QDate(2024, 2, 1), QStringLiteral("300"), QStringLiteral("Soll Hausgeld 02/2024"));
        zeile(++bnr, 1, 300101, 51, 1, QString::fromLatin1(f.betrag), 0, QStringLiteral("2024-03-10"));
        mainConn().commitRetaining();
        sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(bnr), k);
        // Sorted by date, February comes first, in line with the two expected values.
        EXPECT_EQ(spalte(QStringLiteral("select OPBETRAG from BUCHUNG where BNR in (%1, %2) order by DATUM").arg(februar).arg(maerz)),
                  (QStringList{QString::fromLatin1(f.offenFebruar), QString::fromLatin1(f.offenMaerz)}));
        EXPECT_SEV_BOOKS_RIGHT();
    }
}

// Covers a withdrawal for a row that is not house money, and the date limit up to which
// house-money items are paid.
TEST_F(SevSollBuchenTest, WithdrawalOfAStatus3RowAndTheLimitDate)
{
    zeile(31, 1, 300101, 54, 1, QStringLiteral("40.00"), 3, QStringLiteral("2024-03-04"), -1, 8, QStringLiteral("Dach"));
    sev::BucheListenZeile(mainConn(), *DM_2, listenZeile(31), k);
    // The withdrawal is derived from the row: account 52, the amount negated, voucher 8 + 1 = 9
    // and the text with "Entnahme " in front. It adds no posting, so BUCHUNG holds just the row's
    // own.
    EXPECT_EQ(spalte(QStringLiteral("select KNR || ':' || BETRAG || ':' || BELEGNR || ':' || STATUS || ':' || TEXT || ':' || "
                                    "coalesce(BUCHNR, '-') from SEVMIETEN where BNR > 31")),
              QStringList{QStringLiteral("52:-40.00:9:10:Entnahme Dach:-")});
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 1);
    EXPECT_SEV_BOOKS_RIGHT();

    // The limit is the first day of the month after the given date. The pairs cover the change of
    // year, 29 February and a date that is itself the first of a month, which still moves on to
    // the next one.
    const std::pair<QDate, QDate> faelle[] = {{QDate(2010, 12, 15), QDate(2011, 1, 1)},
                                              {QDate(2024, 2, 29), QDate(2024, 3, 1)},
                                              {QDate(2024, 3, 1), QDate(2024, 4, 1)}};
    for (const auto& [datum, grenze] : faelle)
        EXPECT_EQ(sev::hausgeldGrenze(datum), grenze) << datum.toString().toStdString();
}

// Posts two collectors: 900 with three transfers in one house, 901 with two direct debits from two
// houses. Each gives one SLEVBUCH row with the signed total and one posting per member.
TEST_F(SevSollBuchenTest, CollectorsPostOneSlevbuchRowAndEveryMember)
{
    zeile(40, 1, 300101, 50, 1, QStringLiteral("10.00"), 2, QStringLiteral("2024-03-01"), 900, 5, QStringLiteral("a"));
    zeile(41, 1, 300101, 53, 1, QStringLiteral("20.00"), 2, QStringLiteral("2024-03-02"), 900, 6, QStringLiteral("b"));
    zeile(42, 1, 300101, 54, 1, QStringLiteral("30.00"), 2, QStringLiteral("2024-03-03"), 900, 7, QStringLiteral("c"));
    zeile(43, 1, 300101, 60, 1, QStringLiteral("15.00"), 0, QStringLiteral("2024-03-01"), 901, 1, QStringLiteral("x"));
    zeile(44, 2, 300101, 60, 1, QStringLiteral("25.00"), 0, QStringLiteral("2024-03-01"), 901, 2, QStringLiteral("y"));
    mainConn().commitRetaining();

    const auto liste = sev::sevSollBuListe(mainConn(), QStringLiteral(" "), 1);
    sev::SevSollListenZeile ueb, last;
    // The list has one entry per collector, so its LBNR is enough to find it.
    for (const auto& z : liste) {
        if (z.lbnr == 900)
            ueb = z;
        if (z.lbnr == 901)
            last = z;
    }
    EXPECT_EQ(ueb.text, QStringLiteral("Sammler (Überweisungen: 3)"));
    EXPECT_EQ(ueb.vz, QStringLiteral("-"));
    // The members belong to houses 1 and 2, so the entry names no single house. The SLEVBUCH row
    // of 901 has a null ONR for the same reason.
    EXPECT_EQ(last.onr, 0);
    EXPECT_EQ(last.vz, QStringLiteral("+"));

    int beleg = -1;
    // The optional last argument hands back the voucher of the posted entry; the second call does
    // without it.
    sev::BucheListenZeile(mainConn(), *DM_2, ueb, k, &beleg);
    EXPECT_EQ(beleg, ueb.belegNr);
    sev::BucheListenZeile(mainConn(), *DM_2, last, k);
    // The totals are -(10 + 20 + 30) = -60.00 and 15 + 25 = 40.00. OPNR repeats the collector's
    // number, and the text is the list text with "SEV-" in front.
    EXPECT_EQ(spalte(QStringLiteral("select LBNR || ':' || OPNR || ':' || BETRAG || ':' || DATUM || ':' || TEXT || ':' || BANKNR || "
                                    "':' || coalesce(ONR, '-') from SLEVBUCH order by LBNR")),
              (QStringList{QStringLiteral("900:900:-60.00:2024-03-20:SEV-Sammler (Überweisungen: 3):1:1"),
                           QStringLiteral("901:901:40.00:2024-03-20:SEV-Sammler (Lastschriften: 2):1:-")}));
    // Members keep their own accounts and vouchers and are tied together by LBNR. The bank is on
    // the credit side for the transfers and on the debit side for the direct debits.
    EXPECT_EQ(buchungen(QStringLiteral("LBNR is not null")),
              (QStringList{QStringLiteral("50/1200:10.00:-/1:5:900"), QStringLiteral("53/1200:20.00:-/1:6:900"),
                           QStringLiteral("54/1200:30.00:-/1:7:900"), QStringLiteral("1200/60:15.00:1/-:1:901"),
                           QStringLiteral("1200/60:25.00:1/-:2:901")}));
    // Each member is posted in its own house although the collector spans two.
    EXPECT_EQ(spalte(QStringLiteral("select distinct ONRSOLL from BUCHUNG where LBNR=901 order by 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where LBNR in (900, 901) and STATUS <> 10")), 0);
    // Long texts are cut to 70 characters.
    EXPECT_EQ(sev::slevBuchText(QString(80, u'x')).size(), 70);
    EXPECT_SEV_BOOKS_RIGHT();
}

// Makes the third of four payments fail in the middle of one row. By then a withdrawal, two
// payments and two voucher numbers may already be written, and all of it has to disappear again.
TEST_F(SevSollBuchenTest, AFailingRowLeavesNothingOfItself)
{
    for (int i = 1; i <= 4; ++i)
        hausgeldOP(QDate(2024, 3, i), QStringLiteral("10"), QStringLiteral("HG %1").arg(i));
    mainConn().commitRetaining();
    // Fires for the payment of "HG 3" only: a payment has an OPNR and no open amount. The division
    // by zero makes the insert fail inside the database.
    mainConn().executeImmediate(QStringLiteral("create trigger T_TEST_HG for BUCHUNG before insert as begin "
                                               "if (new.TEXT = 'HG 3' and new.OPNR is not null and new.OPBETRAG is null) then "
                                               "new.BNR = 1 / 0; end"));
    // The new trigger takes effect with this commit.
    mainConn().commitRetaining();
    const int buchungenVorher = int(zahl(QStringLiteral("select count(*) from BUCHUNG")));
    const auto z = listenZeile(2);
    // Row 2 carries 250.00 and all four items lie before its limit, so the payments do reach the
    // third one.
    EXPECT_ANY_THROW(sev::BucheListenZeile(mainConn(), *DM_2, z, k));
    mainConn().executeImmediate(QStringLiteral("drop trigger T_TEST_HG"));
    // This commit would also make permanent anything the failed call had left open. The checks
    // below therefore show what the call itself undid.
    mainConn().commitRetaining();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), buchungenVorher);
    // An item with 0 open would mean that the payment of "HG 1" or "HG 2" had survived.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG where OPBETRAG = 0")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where BNR > 6")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select STATUS from SEVMIETEN where BNR = 2")), 1);
    // The voucher counter has to go back as well; otherwise the numbers 40 and 41 would be missing
    // from the books.
    EXPECT_EQ(zahl(QStringLiteral("select BELNR from OBJEKTE where ONR=1")), 40);
    EXPECT_SEV_BOOKS_RIGHT();
}

// A batch commits row by row: the row before the failure stays posted, the failing one is left as
// it was and the one after it is not tried.
TEST_F(SevSollBuchenTest, BatchStopsAtTheFailingRowWithEarlierRowsCommitted)
{
    // Row 4 is on bank 2, which has no ledger account in house 1.
    QList<sev::SevSollListenZeile> liste{listenZeile(1), listenZeile(4), listenZeile(5)};
    QStringList status;
    const auto e = sev::BucheStapel(mainConn(), *DM_2, liste, k,
                                    [&](int, const sev::SevSollListenZeile& z) { status << sev::stapelStatusText(z); });
    // One row was posted, and fehlerZeile counts from 0, so 1 is the second entry, row 4.
    EXPECT_EQ(e.gebucht, 1);
    EXPECT_EQ(e.fehlerZeile, 1);
    EXPECT_TRUE(e.fehler.contains(QStringLiteral("kein Buchungskonto"))) << e.fehler.toStdString();
    EXPECT_TRUE(e.fehler.contains(QStringLiteral("SEV2"))) << e.fehler.toStdString();
    // The progress callback ran for row 1 and for the failing row 4, but no longer for row 5.
    EXPECT_EQ(status.size(), 2);
    EXPECT_EQ(status.value(0), QStringLiteral("Gebucht: 1-300101   %1   120,00").arg(kText60));
    // Row 1 must survive this rollback, which proves that it was committed during the batch.
    mainConn().rollbackRetaining();
    EXPECT_EQ(spalte(QStringLiteral("select BNR || ':' || STATUS from SEVMIETEN where BNR in (1, 4, 5) order by BNR")),
              (QStringList{QStringLiteral("1:10"), QStringLiteral("4:0"), QStringLiteral("5:0")}));
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 1);
    EXPECT_SEV_BOOKS_RIGHT();
}

// Simulates a second user: z is read while the row is open, then another connection posts the row.
// The copy in z is out of date, so posting has to look at the stored status again and refuse.
TEST_F(SevSollBuchenTest, ARowPostedElsewhereIsNotPostedAgain)
{
    const auto z = listenZeile(5);
    execSql(conn(), QStringLiteral("update SEVMIETEN set STATUS=10 where BNR=5"));
    conn().commit();
    EXPECT_THROW(sev::BucheListenZeile(mainConn(), *DM_2, z, k), std::exception);
    // Anything the refused call had written would become permanent here and show up in the count.
    mainConn().commitRetaining();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from BUCHUNG")), 0);
}

// Posts a collector the way the banking side does, through the same window as the posting tab. The
// first run is cancelled and must write nothing, so the second can post the same collector in
// full.
TEST_F(SevSollBuchenTest, TheBankingPathShowsTheCollectorAndPostsItWhole)
{
    zeile(40, 1, 300101, 50, 1, QStringLiteral("10.00"), 2, QStringLiteral("2024-03-01"), 900, 5, QStringLiteral("a"));
    zeile(41, 1, 300101, 53, 1, QStringLiteral("20.00"), 2, QStringLiteral("2024-03-02"), 900, 6, QStringLiteral("b"));
    mainConn().commitRetaining();
    TBuchenDlg buchen;
    {
        ModalDriver driver;
        driver.then<TSEVSammlerDlg>([](TSEVSammlerDlg& d) {
            // The collector as small as it lets itself be made, with its rows (hiding it cancels it).
            EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("small_sev_sammler"), true));
            d.reject();
        });
        EXPECT_FALSE(SevSammlerAusBankBuchen(buchen, 900, 1));
    }
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SLEVBUCH")), 0);
    {
        ModalDriver driver;
        driver.then<TSEVSammlerDlg>([](TSEVSammlerDlg& d) {
            EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Buchen"));
            d.OKBtn->click();
        });
        EXPECT_TRUE(SevSammlerAusBankBuchen(buchen, 900, 1));
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    // The collector row holds -(10.00 + 20.00) = -30, and the two postings below keep vouchers 5
    // and 6 of their members.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SLEVBUCH where LBNR=900 and BETRAG=-30")), 1);
    EXPECT_EQ(buchungen(QStringLiteral("LBNR=900")),
              (QStringList{QStringLiteral("50/1200:10.00:-/1:5:900"), QStringLiteral("53/1200:20.00:-/1:6:900")}));
    // The statement line records the voucher of the collector's last member.
    EXPECT_EQ(buchen.OnlineSammelBelegNr, 6);
    EXPECT_SEV_BOOKS_RIGHT();
}

// Deleting a collector removes its open members, 40 and 42, and spares 41, which has status 10 and
// is already in the books. Row 3 covers the deletion of a single row.
TEST_F(SevSollBuchenTest, DeletingARowOrAWholeCollectorLeavesPostedRows)
{
    zeile(40, 1, 300101, 50, 1, QStringLiteral("10.00"), 2, QStringLiteral("2024-03-01"), 900);
    zeile(41, 1, 300101, 53, 1, QStringLiteral("20.00"), 10, QStringLiteral("2024-03-02"), 900);
    zeile(42, 1, 300101, 54, 1, QStringLiteral("30.00"), 2, QStringLiteral("2024-03-03"), 900);
    sev::SevSollListenZeile sammler;
    // Nothing but the collector number is set, so the deletion has to find the members by LBNR.
    sammler.lbnr = 900;
    sev::loescheSollstellung(mainConn(), sammler);
    sev::loescheSollstellung(mainConn(), listenZeile(3));
    // If the deletions had not been committed, the rollback would bring rows back and the query
    // would find more than 41.
    mainConn().rollbackRetaining();
    EXPECT_EQ(spalte(QStringLiteral("select BNR from SEVMIETEN where BNR in (3, 40, 41, 42) order by BNR")),
              QStringList{QStringLiteral("41")});
}

TEST_F(SevSollBuchenTest, TheListGoesToTheNextRowOrBack)
{
    // Each case holds the index of the row that goes, the row count before it goes and the row to
    // select, in the old numbering. Row 0 of 3 gives 1, the last row 2 of 3 goes back to 1, and a
    // single row gives -1 for no selection.
    const int faelle[][3] = {{0, 3, 1}, {2, 3, 1}, {0, 1, -1}, {1, 2, 0}};
    for (const auto& f : faelle)
        EXPECT_EQ(sev::naechsteZeile(f[0], f[1]), f[2]);
}

} // namespace
} // namespace kovaro::test
