// Bank locks between workstations: every case runs over two (or more) attachments to one file, as
// several programs on the network would.

#include "bookkeeping/bank_sperre.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "support/sql_helpers.h"

#include <atomic>
#include <thread>

namespace kovaro::test {
namespace {

// A lock is a row in KOVALOCK: SATZ holds the bank number, VERBINDUNG the attachment that has it.
// The helpers read through conn(), so they see what the other attachments have committed.
class BankSperreTest : public SqlTest
{
protected:
    // The rollback ends whatever transaction a test left open, so the deletion starts afresh and
    // also reaches rows committed by other attachments.
    void TearDown() override
    {
        conn().rollback();
        exec(QStringLiteral("DELETE FROM KOVALOCK"));
        conn().commit();
    }
    static QStringList zeilen() { return column(QStringLiteral("SELECT SATZ FROM KOVALOCK ORDER BY SATZ")); }
    static int64_t besitzer(int satz) { return num(QStringLiteral("SELECT VERBINDUNG FROM KOVALOCK WHERE SATZ = %1").arg(satz)); }
    // RDB$DATABASE has exactly one row in Firebird, so the query returns the connection's own
    // number once.
    static int64_t verbindung(db::Connection& c) { return queryInt(c, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")); }
};

TEST_F(BankSperreTest, SecondWorkstationIsRefusedUntilTheFirstReleases)
{
    auto zweite = database().connectAgain();
    BankSperre a(conn()), b(*zweite);

    ASSERT_TRUE(a.Sperren(5));
    EXPECT_TRUE(a.Sperren(5)) << "the own row counts as held";
    EXPECT_FALSE(b.Sperren(5));
    b.Freigeben(5); // not b's row: it stays
    EXPECT_EQ(besitzer(5), verbindung(conn()));
    EXPECT_TRUE(b.Sperren(6)) << "another bank is free";

    a.Freigeben(5);
    EXPECT_TRUE(b.Sperren(5));
    EXPECT_FALSE(a.Sperren(5));
    // Bank 5 has changed hands and is still one row, next to the 6 that b took before.
    EXPECT_EQ(zeilen(), (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
}

TEST_F(BankSperreTest, LeftoversOfGoneAttachmentsAreTakenOver)
{
    {
        auto weg = database().connectAgain();
        BankSperre b(*weg);
        ASSERT_TRUE(b.Sperren(7));
        // The row was committed by Sperren, so it outlives the attachment; its number now belongs
        // to nobody who is connected.
        weg->detach(); // the program was killed: its row stays behind
    }
    exec(QStringLiteral("INSERT INTO KOVALOCK (SATZ) VALUES (8)")); // older data: no holder known
    conn().commitRetaining();

    auto dritte = database().connectAgain(); // more than one user attached
    BankSperre a(conn());
    EXPECT_TRUE(a.Sperren(7));
    EXPECT_TRUE(a.Sperren(8));
    EXPECT_EQ(besitzer(7), verbindung(conn()));
    EXPECT_EQ(besitzer(8), verbindung(conn()));
    // After the takeover, 7 is an ordinary lock with a living holder, so the third attachment is
    // refused.
    EXPECT_FALSE(BankSperre(*dritte).Sperren(7));
}

TEST_F(BankSperreTest, AnOpenClaimOfTheSameMomentCountsAsTaken)
{
    auto zweite = database().connectAgain();
    // Left uncommitted on purpose: a query from conn() cannot see this row, so a check by reading
    // alone would find bank 9 free.
    execSql(*zweite, QStringLiteral("INSERT INTO KOVALOCK (SATZ, VERBINDUNG) VALUES (9, CURRENT_CONNECTION)"));
    BankSperre a(conn());
    EXPECT_FALSE(a.Sperren(9)) << "the other insert has not committed yet";
    zweite->commit();
    // Now the row is visible and its holder still attached, so the claim is refused as a normal
    // foreign lock.
    EXPECT_FALSE(a.Sperren(9));
}

TEST_F(BankSperreTest, SimultaneousClaimsHaveExactlyOneWinner)
{
    constexpr int kPlaetze = 4;
    constexpr int kBanken = 10;
    std::vector<std::unique_ptr<db::Connection>> verbindungen;
    // Every thread gets a connection of its own, opened here before the threads start.
    for (int i = 0; i < kPlaetze; ++i)
        verbindungen.push_back(database().connectAgain());
    std::atomic<int> bereit{0};
    // Each thread writes to its own inner vector. vector<bool> packs several values into one byte,
    // so threads sharing one would overwrite each other's results.
    std::vector<std::vector<bool>> gewonnen(kPlaetze, std::vector<bool>(kBanken));
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlaetze; ++i)
        threads.emplace_back([&, i] {
            BankSperre s(*verbindungen[size_t(i)]);
            ++bereit;
            // Waits until all four threads are ready, so that they go for the same banks at nearly
            // the same time.
            while (bereit < kPlaetze) {
            }
            for (int bank = 0; bank < kBanken; ++bank)
                gewonnen[size_t(i)][size_t(bank)] = s.Sperren(100 + bank);
        });
    for (std::thread& t : threads)
        t.join();
    for (int bank = 0; bank < kBanken; ++bank) {
        int sieger = 0;
        for (int i = 0; i < kPlaetze; ++i)
            sieger += gewonnen[size_t(i)][size_t(bank)] ? 1 : 0;
        EXPECT_EQ(sieger, 1) << "bank " << 100 + bank;
    }
    // Ten banks, ten rows: the refused claims have left nothing behind.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KOVALOCK")), kBanken);
}

TEST_F(BankSperreTest, ARunLocksAllItsBanksOrNone)
{
    auto zweite = database().connectAgain();
    BankSperre a(conn()), b(*zweite);
    ASSERT_TRUE(a.Sperren(2));
    ASSERT_TRUE(b.Sperren(4)); // held before the run: the refused run keeps it
    // Bank 2 belongs to a, so the run fails as a whole. Neither 1 nor 3 may stay locked, while 4
    // was b's before and remains.
    EXPECT_FALSE(b.SperrenAlle({1, 2, 3, 4}));
    EXPECT_EQ(zeilen(), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    EXPECT_TRUE(b.Haelt(4));

    a.Freigeben(2);
    EXPECT_TRUE(b.SperrenAlle({1, 2, 3}));
    // The run adds 1, 2 and 3 to the 4 that b has held throughout.
    EXPECT_EQ(zeilen(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    b.FreigebenAlle({1, 2, 3, 4});
    EXPECT_TRUE(zeilen().isEmpty());
}

} // namespace
} // namespace kovaro::test
