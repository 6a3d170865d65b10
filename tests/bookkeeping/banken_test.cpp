// The asset accounts and the bank directory as the bank dialogs read and write them.
#include "bookkeeping/banken.h"

#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// House 1 of manager 1 uses "Giro", house 2 of manager 2 uses "Fremd"; "Frei" is used by no house.
class BankenTest : public SqlTest
{
protected:
    // Giro and Frei share the code '100' for the filter on the code, and Kasse has neither code
    // nor account number. The holder of Giro contains a quote and a percent sign for the literal
    // search.
    void SetUp() override
    {
        SqlTest::SetUp();
        for (const char* sql :
             {"INSERT INTO VERWALTER (NR, VERWNAME) VALUES (1, 'Eins')", "INSERT INTO VERWALTER (NR, VERWNAME) VALUES (2, 'Zwei')",
              "INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (1, 1)", "INSERT INTO OBJEKTE (ONR, VERWNR) VALUES (2, 2)",
              "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES (11, 0, 'Giro', 'Sparkasse', '100', '4711', 'O''Neil 100%')",
              "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (12, 0, 'Fremd', 'Volksbank', '200', '815')",
              "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (13, 0, 'Frei', 'Postbank', '100', '99')",
              "INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (14, 1, 'Kasse', 'Handkasse')",
              "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 11, 1200)",
              "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 12, 1200)"})
            exec(QString::fromUtf8(sql));
    }
    // Runs the list query for a filter and returns the short names in its order, so the expected
    // lists check the sorting too.
    static QStringList kurz(const BankListeFilter& filter)
    {
        db::Query q = Banken::listQuery(conn(), filter);
        QStringList out;
        for (q.exec(); q.next();)
            out << q.asString("KURZBEZ").trimmed();
        return out;
    }
};

// Follows one account through save, load and save again: the first save inserts and writes the new
// number into the struct, the second finds the row by that number.
TEST_F(BankenTest, NewAccountGetsNumberZeroBalanceAndTheDatevAccountOfItsKind)
{
    BankDaten giro;
    giro.kurzBez = QStringLiteral("Neu");
    giro.bezeichnung = QStringLiteral("Neue Bank");
    giro.kauszugNr = 4;
    // The struct goes in without a number; save fills in nr, which the queries below rely on.
    Banken::save(conn(), giro);
    ASSERT_GT(giro.nr, 0);
    BankDaten kasse;
    kasse.art = 1;
    kasse.kurzBez = QStringLiteral("Bar");
    Banken::save(conn(), kasse);
    EXPECT_NE(kasse.nr, giro.nr);
    // Neither value was set in the struct: a new account starts with balance 0.00 and, for a bank,
    // DATEV account 1800. A cash box gets 1600.
    EXPECT_EQ(text(QStringLiteral("SELECT DATEVKNR || '/' || KSTAND FROM BANKEN WHERE NR = %1").arg(giro.nr)),
              QStringLiteral("1800/0.00"));
    EXPECT_EQ(num(QStringLiteral("SELECT DATEVKNR FROM BANKEN WHERE NR = %1").arg(kasse.nr)), 1600);

    // Reading back, then rewriting: the kind stays, an emptied statement number becomes null.
    std::optional<BankDaten> back = Banken::load(conn(), giro.nr);
    // Stops the test here if nothing was loaded, because the lines below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bezeichnung, QStringLiteral("Neue Bank"));
    EXPECT_EQ(back->kauszugNr, 4);
    EXPECT_EQ(back->kauszugBlatt, std::nullopt);
    back->kauszugNr.reset();
    // Changed on purpose to show that rewriting an account leaves its kind alone: the row still
    // has 0 afterwards.
    back->art = 2;
    back->inhaber = QStringLiteral("Verwaltung");
    Banken::save(conn(), *back);
    EXPECT_EQ(back->nr, giro.nr);
    // A null would be hard to tell from a stored 0, so COALESCE turns it into -1, which no test
    // data uses.
    EXPECT_EQ(num(QStringLiteral("SELECT COALESCE(KAUSZUGNR, -1) FROM BANKEN WHERE NR = %1").arg(giro.nr)), -1);
    EXPECT_EQ(num(QStringLiteral("SELECT ART FROM BANKEN WHERE NR = %1").arg(giro.nr)), 0);
    EXPECT_EQ(Banken::load(conn(), 999), std::nullopt);
}

// The last argument is the number of the account being edited, which may keep its own name. -1
// stands for a new account, where any row with the name counts. The comparison respects case, so
// "giro" is free while "Giro" is taken.
TEST_F(BankenTest, ShortNameIsTakenOnlyByAnotherAccount)
{
    EXPECT_TRUE(Banken::kurzBezVergeben(conn(), QStringLiteral("Giro"), -1));
    EXPECT_FALSE(Banken::kurzBezVergeben(conn(), QStringLiteral("Giro"), 11));
    EXPECT_TRUE(Banken::kurzBezVergeben(conn(), QStringLiteral("Giro"), 12));
    EXPECT_FALSE(Banken::kurzBezVergeben(conn(), QStringLiteral("giro"), -1));
}

// Each case sets the fields it is about and leaves the rest at their defaults. The empty filter
// shows what these are: kind 0, with no limit by house, manager, code or text.
TEST_F(BankenTest, ListFiltersByKindSortCodeHouseManagerAndLiteralSearch)
{
    struct Case
    {
        const char* name;
        BankListeFilter filter;
        QStringList expected;
    };
    // This text stands in the search box while nothing has been typed. The filter has to recognise
    // it, or an untouched box would search for it and find nothing.
    const QString placeholder = QStringLiteral("Suche starten... (Hier klicken oder F4)");
    const Case cases[] = {
        {"every bank account", {}, {"Frei", "Fremd", "Giro"}},
        {"cash boxes", {.art = 1}, {"Kasse"}},
        {"one sort code", {.blz = QStringLiteral("100")}, {"Frei", "Giro"}},
        {"one house", {.onr = 2}, {"Fremd"}},
        {"manager's and unused", {.verwalter = 1}, {"Frei", "Giro"}},
        {"search in the holder, quote and % literal", {.suchText = QStringLiteral("'neil 100%")}, {"Giro"}},
        {"a pattern character finds nothing", {.suchText = QStringLiteral("_")}, {}},
        {"the placeholder is no search", {.suchText = placeholder}, {"Frei", "Fremd", "Giro"}},
    };
    // The name of the case is printed on failure, since all of them fail at the same line.
    for (const Case& c : cases)
        EXPECT_EQ(kurz(c.filter), c.expected) << c.name;
}

// The two checks are independent: 11 is linked to a house, 13 is linked to none and becomes used
// through a posting.
TEST_F(BankenTest, AccountsInUseAreFoundBeforeDeleting)
{
    EXPECT_TRUE(Banken::hausZugeordnet(conn(), 11));
    EXPECT_FALSE(Banken::hausZugeordnet(conn(), 13));
    EXPECT_FALSE(Banken::hatBuchungen(conn(), 13));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4000, 'Kosten', 1)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (1, 1200, 'Giro', 20, 11)"));
    // Bank 13 is named on the credit side of the posting; before this insert the same check gave
    // false.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, BANKNRHABEN) "
                        "VALUES (1, 1, 1, 4000, 1200, '2024-01-02', '2024-01-02', 10, 13)"));
    EXPECT_TRUE(Banken::hatBuchungen(conn(), 13));
    // Kasse has no link and no posting in this data.
    Banken::remove(conn(), 14);
    EXPECT_EQ(Banken::load(conn(), 14), std::nullopt);
}

// The name identifies a directory entry, so save takes the old name as well: empty for a new
// entry, otherwise the entry to be rewritten.
TEST_F(BankenTest, DirectoryEntriesAreAddedRenamedAndDeletedByName)
{
    BankOrtDaten e{QStringLiteral("Sparkasse Nord"), QStringLiteral("123 456 78"), QStringLiteral("SPK"), 0};
    BankOrte::save(conn(), e, QString());
    EXPECT_TRUE(BankOrte::blzVorhanden(conn(), QStringLiteral("123 456 78")));
    // The code is compared as it is stored, blanks included, so the bare digits do not match.
    EXPECT_FALSE(BankOrte::blzVorhanden(conn(), QStringLiteral("12345678")));
    e.bank = QStringLiteral("Sparkasse Süd");
    // Renames the entry instead of adding a second one: the old name is gone, and the short name
    // is found under the new one.
    BankOrte::save(conn(), e, QStringLiteral("Sparkasse Nord"));
    EXPECT_EQ(BankOrte::load(conn(), QStringLiteral("Sparkasse Nord")), std::nullopt);
    const std::optional<BankOrtDaten> back = BankOrte::load(conn(), QStringLiteral("Sparkasse Süd"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kurzBez, QStringLiteral("SPK"));
    BankOrte::save(conn(), {QStringLiteral("Handkasse"), QString(), QString(), 1}, QString());
    // The second argument is the kind. Sparkasse Süd is in the table as well, so a single row
    // shows that banks are left out.
    db::Query kassen = BankOrte::listQuery(conn(), 1);
    ASSERT_TRUE(kassen.execFirst());
    EXPECT_EQ(kassen.asString("BANK").trimmed(), QStringLiteral("Handkasse"));
    EXPECT_FALSE(kassen.next());
    BankOrte::remove(conn(), QStringLiteral("Sparkasse Süd"));
    // With the entry its code is gone too, so no second row was left behind by the renaming.
    EXPECT_FALSE(BankOrte::blzVorhanden(conn(), QStringLiteral("123 456 78")));
}

} // namespace
} // namespace kovaro::test
