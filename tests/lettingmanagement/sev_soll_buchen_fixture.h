/*
 * Prepares books in which contract rows can be posted and gives the tests short helpers to insert,
 * fetch, post and compare them. SetUp builds on the base fixture, whose ledger rows stay, and adds
 * accounts, a second house and the posting context k. A test inserts rows with zeile, fetches them
 * through listenZeile as the real list delivers them, posts them with k and reads the result with
 * buchungen. EXPECT_SEV_BOOKS_RIGHT then compares the stored balances and open amounts with the
 * postings.
 */
#pragma once

// The letting books of two houses: bank 1 with ledger account 1200, the association's bank 3 with
// 1210, the ten sub-accounts, the owner account 200101 and its house-money item account, the
// contract of house 1 paying its house money within the house and one of house 2 that does not.

#include "sev_ueb_last_fixture.h"

#include "bookkeeping/books_fixture.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/payment_fixture.h"
#include "lettingmanagement/sev_soll_buchen.h"

#include <QStringList>

namespace kovaro::test {

/// The stored balances and open amounts checked against the postings, as the bookkeeping's tests do.
struct SevBuecher : PaymentTest
{
    using BooksTest::balanceMismatches;
    using PaymentTest::openAmountMismatches;
};

class SevSollBuchenFixture : public SevUebLastFixture
{
protected:
    void SetUp() override
    {
        // Has to run first: everything below uses the connection, the tables and DM_2 that exist
        // after it.
        SevUebLastFixture::SetUp();
        DM_2->MitKAuszugNr = false;
        sql(QStringLiteral("delete from BUCHUNG"));
        sql(QStringLiteral("delete from SLEVBUCH"));
        sql(QStringLiteral("update or insert into OBJEKTE (ONR, OBEZ, BSONST, VERWNR, BELNR) values (2, 'Haus 2', 2, 71, 0) matching (ONR)"));
        // The voucher counter of house 1. Automatic numbers start here, so two payments take 40
        // and 41 and leave 42.
        sql(QStringLiteral("update OBJEKTE set BELNR=40 where ONR=1"));
        for (int onr = 1; onr <= 2; ++onr) {
            // Banks 1 and 3 get a ledger account in both houses, bank 2 gets none. The tests rely
            // on that gap to make a posting fail.
            konto(onr, 1200, 20, 1);
            konto(onr, 1210, 20, 3);
            for (int k = 50; k <= 54; ++k)
                konto(onr, k, 1);
            for (int k = 60; k <= 64; ++k)
                konto(onr, k, 19);
            // The classes 10 and 62 must match KlasseHaben and KlasseSoll in hausgeldOP, which
            // posts between these two accounts.
            konto(onr, 60100, 10);
            konto(onr, 200101, 62);
        }
        // Has no where clause, so it must come before the insert below; run afterwards it would
        // also reset the HGWEG 1 of house 2's contract.
        sql(QStringLiteral("update SEVERTRAG set HGWEG=0"));
        sql(QStringLiteral("insert into SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, SEVBANKNR, BELEGNR, VERWNR, "
                           "HGBANKNR, HGWEG) values (2, 300101, 200101, 1, '1753-01-01', '5000-12-31', 1, 0, 71, 3, 1)"));
        // Commits the starting state so that a test's rollbackRetaining undoes the test's own
        // leftovers and nothing of this.
        mainConn().commitRetaining();
        k.buchDatum = QDate(2024, 3, 20);
    }
    // Creates the account or overwrites it if it exists, so accounts from the base fixture do no
    // harm. A negative bank is stored as null, meaning no bank belongs to the account.
    static void konto(int onr, int knr, int klasse, int bank = -1)
    {
        sql(QStringLiteral("update or insert into KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) values (%1, %2, 'K%2', %3, %4) "
                           "matching (ONR, KNR)")
                .arg(onr)
                .arg(knr)
                .arg(klasse)
                .arg(bank < 0 ? QStringLiteral("null") : QString::number(bank)));
    }
    // Inserts one ledger row without committing it. A negative lbnr makes a single row, with LBNR
    // and SLEVDATUM both null; otherwise both are set. The month is fixed at 202403 whatever the
    // date. The text goes into the SQL between quotes as it is, so it must not contain an
    // apostrophe.
    static void zeile(int bnr, int onr, int sevKnr, int knr, int bank, const QString& betrag, int status, const QString& datum,
                      int lbnr = -1, int beleg = 0, const QString& text = QStringLiteral("Zeile"))
    {
        sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, TEXT, STATUS, DATUM, JAHRMONAT, LBNR, "
                           "SLEVDATUM, BELEGNR) values (%1, %2, %3, %4, %5, %6, '%7', %8, '%9', 202403, %10, %11, %12)")
                .arg(bnr)
                .arg(onr)
                .arg(sevKnr)
                .arg(knr)
                .arg(bank)
                .arg(betrag, text)
                .arg(status)
                .arg(datum, lbnr < 0 ? QStringLiteral("null") : QString::number(lbnr),
                     lbnr < 0 ? QStringLiteral("null") : QStringLiteral("'2024-03-15'"))
                .arg(beleg));
    }
    /// An open house-money item of the owner account 200101, collected through bank 3.
    static int hausgeldOP(const QDate& datum, const QString& betrag, const QString& text)
    {
        TBuchungDaten b;
        b.Onr = 1;
        b.KSoll = 200101, b.KlasseSoll = 62;
        b.KHaben = 60100, b.KlasseHaben = 10;
        b.Datum = b.WDatum = datum;
        b.Mwst = 0;
        b.Betrag = Money::parse(betrag);
        b.Text = text;
        // The payment of this item goes through bank 3, that is ledger account 1210, even when the
        // contract row itself is paid from bank 1.
        b.LastBank = 3;
        b.Art = 4;
        // WriteBuchung fills in op. The tests use it both as the BNR of the item and as the OPNR
        // of the payments that settle it.
        int op = -1;
        DM_2->WriteBuchung(b, op);
        return op;
    }
    static sev::SevSollListenZeile listenZeile(int bnr)
    {
        // Searches the lists of all three banks, as the caller knows just the row number. A
        // collector is found under the number of its last member.
        for (int bank = 1; bank <= 3; ++bank)
            for (const auto& z : sev::sevSollBuListe(mainConn(), QStringLiteral(" "), bank))
                if (z.bnr == bnr)
                    return z;
        // The failure is recorded but does not stop the test, which goes on with an empty row.
        ADD_FAILURE() << "row " << bnr << " not listed";
        return {};
    }
    // One string per posting: debit/credit:amount:debit bank/credit bank:voucher:collector, for
    // example "1210/60:500.00:3/-:7:-". The coalesce calls are needed because one null would turn
    // the whole concatenation into null. Sorting by BNR gives a fixed order to compare with.
    static QStringList buchungen(const QString& where = QStringLiteral("1=1"))
    {
        return spalte(QStringLiteral("select KSOLL || '/' || KHABEN || ':' || BETRAG || ':' || coalesce(BANKNRSOLL, '-') || '/' || "
                                     "coalesce(BANKNRHABEN, '-') || ':' || coalesce(BELEGNR, '-') || ':' || coalesce(LBNR, '-') "
                                     "from BUCHUNG where ") +
                      where + QStringLiteral(" order by BNR"));
    }
    // Passed to every posting call. A test may change it freely, since each test gets a fixture
    // object of its own.
    sev::SevBuchenKontext k;
};

/// Every stored balance and open amount agrees with the postings.
#define EXPECT_SEV_BOOKS_RIGHT()                                                                                                   \
    do {                                                                                                                        \
        EXPECT_EQ(SevBuecher::balanceMismatches(), QStringList());                                                              \
        EXPECT_EQ(SevBuecher::openAmountMismatches(), QStringList());                                                           \
    } while (0)

} // namespace kovaro::test
