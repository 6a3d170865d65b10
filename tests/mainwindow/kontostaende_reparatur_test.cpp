// The repair list of "Kontostände aktualisieren": the steps that change data by rule, the stored
// balances afterwards, and the index statistics that the run leaves behind; and the two checks
// after an import, which repair in the same committed way.
#include "bookkeeping/books_fixture.h"

#include "mainwindow/import_pruefung.h"
#include "mainwindow/kontostaende_reparatur.h"
#include "support/sql_helpers.h"

#include "foundation/main_dm.h"

namespace kovaro::test {
namespace {

// Runs the repairs on the books of BooksTest. As the repairs commit, a rollback alone cannot undo
// a test, and the tables are emptied by hand instead.
class RepairTest : public BooksTest
{
protected:
    /// Every step commits, so every test leaves the database empty again.
    void TearDown() override
    {
        // Drops whatever an interrupted test has left open, so the deletes start from a fresh
        // transaction.
        mainConn().rollback();
        // Allocations, collectors and postings go before the houses, contacts, accounts and banks
        // that they refer to. House 0 is spared by the condition on ONR.
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG",
                                "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN",
                                "DELETE FROM KONTEN", "DELETE FROM BANKEN", "DELETE FROM ARCHIV_TREE"})
            exec(QString::fromLatin1(sql));
        // The two base folders are put back, because the next test may count on a tree with at
        // least two rows, as the first test below does.
        exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (10000, 'Ordner', 0)"));
        exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (10001, 'Allgemein', 1)"));
        // Without this commit the deletes would belong to an open transaction and could still be
        // lost.
        mainConn().commit();
        BooksTest::TearDown();
    }
};

TEST_F(RepairTest, StepsRepairUnitNumbersNumberTextsAndAccountNames)
{
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (2, 100301, 'Ehemaliger', 60)"));
    // The unit number is emptied in a statement of its own, and the ASSERT below confirms it, so
    // that the 3 found after the run can only come from the repair.
    exec(QStringLiteral("UPDATE KONTEN SET ENR = NULL WHERE ONR = 2 AND KNR = 100301"));
    // Two number texts: "480" is too short and has to become the five-digit "00480", while "00490"
    // of the next account is right and must stay.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KNRSTR) VALUES (1, 480, 'Rücklage', 27, '480')"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KNRSTR) VALUES (1, 490, 'Rücklage 2', 27, '00490')"));
    // Naming the unit makes the stored names of its accounts out of date. The run has to rebuild
    // them with "EG links" at the end.
    exec(QStringLiteral("UPDATE WOHNUNG SET EBEZ = 'EG links' WHERE ONR = 1 AND ENR = 1"));
    ASSERT_EQ(text(QStringLiteral("SELECT COALESCE(ENR, 'NULL') FROM KONTEN WHERE ONR = 2 AND KNR = 100301")), QStringLiteral("NULL"));
    const QStringList ordner = column(QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE ORDER BY NR"));

    // -1 stands for all houses. The accounts repaired here belong to houses 1 and 2.
    KontostaendeReparatur::Ausfuehren(mainConn(), -1);

    // The unit comes from the account number: 100301 has 003 in the middle, so unit 3.
    EXPECT_EQ(num(QStringLiteral("SELECT ENR FROM KONTEN WHERE ONR = 2 AND KNR = 100301")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR FROM KONTEN WHERE ONR = 1 AND KNR = 480")), QStringLiteral("00480"));
    EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR FROM KONTEN WHERE ONR = 1 AND KNR = 490")), QStringLiteral("00490"));
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 1 AND KNR = 100100")), QStringLiteral("Mustermann, Max EG links"));
    // Unit 2 has no name of its own, so the account name ends in the separating blank. The
    // brackets make that blank visible in the comparison.
    EXPECT_EQ(text(QStringLiteral("SELECT '[' || KBEZ || ']' FROM KONTEN WHERE ONR = 1 AND KNR = 100200")), QStringLiteral("[Schmidt, Eva ]"));
    // An owner row without a known owner (address -1) names its account "Unbelegt".
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 1 AND KNR = 200100")), QStringLiteral("Unbelegt EG links"));
    // A tree of two or more rows stays as it is.
    EXPECT_GE(ordner.size(), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE ORDER BY NR")), ordner);
}

TEST_F(RepairTest, BaseFoldersReplaceFewerThanTwo)
{
    // One case: the number of folders before the step and the complete tree expected after it.
    struct Fall
    {
        int vorher;
        QStringList danach;
    };
    const QStringList basis{QStringLiteral("10000 Ordner"), QStringLiteral("10001 Allgemein")};
    // The limit is two rows. With none or one the base folders take over, and the single row 20000
    // of the second case disappears. Three rows stay untouched.
    const Fall faelle[] = {
        {0, basis},
        {1, basis},
        {3, {QStringLiteral("20000 Eigene 0"), QStringLiteral("20001 Eigene 1"), QStringLiteral("20002 Eigene 2")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorher);
        exec(QStringLiteral("DELETE FROM ARCHIV_TREE"));
        // Numbers from 20000 on keep these rows apart from the base folders, so the result shows
        // which of the two survived.
        for (int i = 0; i < f.vorher; ++i)
            exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (%1, 'Eigene %2', 0)").arg(20000 + i).arg(i));
        KontostaendeReparatur::Grundordner(mainConn());
        EXPECT_EQ(column(QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE ORDER BY NR")), f.danach);
    }
}

TEST_F(RepairTest, AllocationsWithoutAccountWalkBesideTheOpenItems)
{
    // Item 801 with a second part 802; payment 803 of it with three allocations, one already known.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, OPBETRAG, OPNR, ARTHABEN, MWST, DATUM) "
                        "VALUES (801, 1, 1, 100100, 60010, 50, 50, 801, 11, 7, '2024-01-01')"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, OPBETRAG, OPNR, ARTHABEN, MWST, DATUM) "
                        "VALUES (802, 1, 1, 100100, 60020, 20, 20, 801, 12, 19, '2024-01-01')"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, OPNR, DATUM) "
                        "VALUES (803, 1, 1, 1200, 100100, 70, 801, '2024-01-02')"));
    // Payment 804 pays an item without open amount: nothing to walk beside.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, OPNR, DATUM) "
                        "VALUES (804, 1, 1, 1200, 100100, 5, 803, '2024-01-02')"));
    // The allocations with account 0 are the ones to fill. Number 12 already names account 4000,
    // and number 14 belongs to the payment without an open item.
    for (const char* werte : {"(11, 803, 0, 30)", "(12, 803, 4000, 20)", "(13, 803, 0, 20)", "(14, 804, 0, 5)"})
        exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG) VALUES %1").arg(QLatin1String(werte)));

    // The open items under 801 are walked in order. Allocation 11 takes the first, with account
    // 60010, kind 11 and 7 percent. Allocation 12 is passed over without using one up, and 13
    // takes the second, with account 60020, kind 12 and 19 percent. The amounts play no part: the
    // 30 of allocation 11 goes to the item of 50.
    KontostaendeReparatur::ZahlungsZuordnungen(mainConn());

    // A null in a concatenation would make the whole text null, so nulls are shown as "-". The
    // cast writes the tax rate without decimals.
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ': ' || KNR || ' ' || COALESCE(OPNR, '-') || ' ' || COALESCE(ARTOP, '-') || ' ' || "
                                    "COALESCE(CAST(MWSTOP AS INTEGER), '-') FROM BUCHZAHL ORDER BY NR")),
              (QStringList{QStringLiteral("11: 60010 801 11 7"), QStringLiteral("12: 4000 - - -"), QStringLiteral("13: 60020 802 12 19"),
                           QStringLiteral("14: 0 - - -")}));
}

TEST_F(RepairTest, BalancesAreRecomputedAndIndexStatisticsSet)
{
    int item = -1;
    post(1, 100100, 60, 60010, 11, "250", 7, &item);
    post(1, 1200, 20, 100100, 60, "100", 5, &item, 1);
    // A posting in house 2, so that the run for house 1 has something that it must leave alone.
    post(2, 4000, 1, 1200, 20, "40", 1, nullptr, -1, 1);
    // The stored balances are right at the start, so any difference found later comes from the
    // values falsified below.
    ASSERT_TRUE(balanceMismatches().isEmpty());
    // Counts the indices of BUCHUNG without a usable selectivity. Firebird works that figure out
    // when an index is created or its statistics are set, not as rows are added.
    const QString nullStatistik = QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'BUCHUNG' AND "
                                                 "COALESCE(RDB$STATISTICS, 0) = 0");
    ASSERT_GT(num(nullStatistik), 0) << "a fresh database keeps the statistics of its empty tables";

    // Overwrites stored balances directly, without a posting. There is no condition on the house,
    // so both houses and all banks are wrong afterwards.
    auto verfaelschen = [] {
        exec(QStringLiteral("UPDATE KONTEN SET KBRUTTO = 999, KBRUTTOWJ = 999, OPBETRAG = 999 WHERE KNR IN (1200, 100100, 4000)"));
        exec(QStringLiteral("UPDATE BANKEN SET KSTAND = 12345"));
    };
    verfaelschen();
    KontostaendeReparatur::Ausfuehren(mainConn(), 1);
    // One house: its accounts and banks are right again, the other house's accounts are not touched.
    QStringList rest = balanceMismatches();
    EXPECT_FALSE(rest.filter(QStringLiteral("2/")).isEmpty());
    EXPECT_TRUE(rest.filter(QStringLiteral("1/")).isEmpty()) << rest.join(u'\n').toStdString();

    // The first run has repaired house 1, so everything is falsified once more before the run over
    // all houses.
    verfaelschen();
    KontostaendeReparatur::Ausfuehren(mainConn(), -1);
    EXPECT_BALANCES_RIGHT();
    // None of the indices counted above is left without statistics after the runs.
    EXPECT_EQ(num(nullStatistik), 0);
}

/// A collector row and postings with its LBNR in house 1, amounts given.
void sammler(int lbnr, const char* text, const char* betrag, std::initializer_list<const char*> buchungen)
{
    // The first argument fills both LBNR and OPNR, so a collector starts out as its own open item.
    // Text and amount are filled in together, so a percent sign and digit in the text would not be
    // replaced again.
    execSql(MainConnection(), QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, TEXT, BETRAG, ONR) VALUES (%1, %1, '%2', %3, 1)")
                                  .arg(lbnr)
                                  .arg(QString::fromUtf8(text), QLatin1String(betrag)));
    // Counts on across calls, from 901, so the postings of different collectors do not share a
    // BNR.
    static int bnr = 900;
    for (const char* b : buchungen)
        execSql(MainConnection(), QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, LBNR, DATUM) "
                                                 "VALUES (%1, 1, 1, 1200, 100100, %2, %3, '2024-02-01')")
                                      .arg(++bnr)
                                      .arg(QLatin1String(b))
                                      .arg(lbnr));
}

TEST_F(RepairTest, CollectorCheckFindsTotalsThatDifferFromTheirPostings)
{
    sammler(70, "Lastschrift Februar", "100", {"60", "30"}); // 90 against 100: faulty
    sammler(71, "Lastschrift März", "50", {"20", "30"});
    sammler(72, "SEV-Sammler April", "80", {"10"});         // letting management: not looked at
    sammler(73, "Überweisung", "40", {"10", "-10"});        // postings summing to 0
    sammler(74, "Lastschrift Mai", "30", {"10"});
    exec(QStringLiteral("UPDATE SLEVBUCH SET OPNR = 5 WHERE LBNR = 74")); // not its own item
    // Number 70 is off by 10, and 74 has 10 against 30. Number 71 is right with 20 + 30 = 50,
    // while 72 and 73 differ from their totals but belong to the kinds that are left out.
    EXPECT_EQ(ImportPruefung::FehlerhafteSammler(mainConn()), (QList<int>{70, 74}));

    // Called for both faulty collectors, although one of them can be repaired and the other
    // cannot.
    ImportPruefung::SammlerOpBetraege(dm2(), mainConn(), 70);
    ImportPruefung::SammlerOpBetraege(dm2(), mainConn(), 74);
    // Each posting of collector 70 gets its own amount as open amount. Collector 74 points at item
    // 5 instead of itself, so its posting keeps the null.
    EXPECT_EQ(column(QStringLiteral("SELECT LBNR || ' ' || COALESCE(OPBETRAG, 'NULL') FROM BUCHUNG WHERE LBNR IN (70, 74) ORDER BY BNR")),
              (QStringList{QStringLiteral("70 60.00"), QStringLiteral("70 30.00"), QStringLiteral("74 NULL")}));
    // The first number is the collectors found and the second those adjusted. With none found
    // another sentence is used.
    EXPECT_EQ(ImportPruefung::SammlerErgebnis(2, 1), QStringLiteral("Es sind 2 fehlerhafte Sammler vorhanden. Davon wurden 1 angepasst."));
    EXPECT_EQ(ImportPruefung::SammlerErgebnis(0, 0), QStringLiteral("Alle Sammler sind in Ordnung."));
}

TEST_F(RepairTest, AccountingCheckRepairsKindsCollectorsAndAllocations)
{
    // A rent account of class 10 with KKSTNR 1, which the check has to change to 3.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, EA, KKSTNR) VALUES (1, 60500, 'Mieten', 10, 1, 1)"));
    // Clears EA on a resident's account and on account 8000. The check has to set it again by the
    // kind of account, to 6 and to 2.
    exec(QStringLiteral("UPDATE KONTEN SET EA = 0 WHERE ONR = 1 AND KNR IN (100100, 8000)"));
    // An empty collector, and a payment 803 with a stale open-item kind and an allocation without account.
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, TEXT, BETRAG) VALUES (75, 'Leer', 10)"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, OPBETRAG, OPNR, ARTHABEN, MWST, DATUM) "
                        "VALUES (801, 1, 1, 100100, 60000, 50, 50, 801, 10, 7, '2024-01-01')"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, BETRAG, OPNR, ARTOP, MWSTOP, KNROP, DATUM) "
                        "VALUES (803, 1, 1, 1200, 100100, 50, 801, 10, 7, 60000, '2024-01-02')"));
    // The allocation names payment 803 but no account, so its account has to come from open item
    // 801, which the payment settles.
    exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG) VALUES (21, 803, 0, 50)"));

    // The result is the number of postings updated. Only payment 803 counts, not the accounts, the
    // collector or the allocation, which are changed as well.
    EXPECT_EQ(ImportPruefung::BuchhaltungPruefen(mainConn()), 1);

    EXPECT_EQ(num(QStringLiteral("SELECT EA FROM KONTEN WHERE ONR = 1 AND KNR = 100100")), 6);
    EXPECT_EQ(num(QStringLiteral("SELECT EA FROM KONTEN WHERE ONR = 1 AND KNR = 8000")), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT KKSTNR FROM KONTEN WHERE ONR = 1 AND KNR = 60500")), 3);
    // A collector without any posting is removed.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SLEVBUCH WHERE LBNR = 75")), 0);
    // Kind, tax rate and account leave the payment itself, where they become 0, and are found in
    // its allocation instead, as the next check shows with 60000, item 801, kind 10 and 7 percent.
    EXPECT_EQ(text(QStringLiteral("SELECT ARTOP || ' ' || CAST(MWSTOP AS INTEGER) || ' ' || KNROP FROM BUCHUNG WHERE BNR = 803")),
              QStringLiteral("0 0 0"));
    EXPECT_EQ(text(QStringLiteral("SELECT KNR || ' ' || OPNR || ' ' || ARTOP || ' ' || CAST(MWSTOP AS INTEGER) FROM BUCHZAHL WHERE NR = 21")),
              QStringLiteral("60000 801 10 7"));
    // A count above zero is named in the message and followed by two carriage returns. Zero
    // selects the other sentence.
    EXPECT_EQ(ImportPruefung::BuchhaltungMeldung(1), QStringLiteral("Buchhaltung überprüft. Aktualisierte Buchungen: 1\r\r"));
    EXPECT_EQ(ImportPruefung::BuchhaltungMeldung(0), QStringLiteral("Buchhaltung überprüft und aktualisiert."));
}

// A plain test without the database fixture, since the message is built from the house number
// alone.
TEST(RepairMessage, NamesAllHousesOrTheOne)
{
    EXPECT_EQ(KontostaendeReparatur::Meldung(-1), QStringLiteral("Die Kontostände aller Häuser und Banken wurden aktualisiert"));
    // The house number is padded to three digits, so 12 appears as 012.
    EXPECT_EQ(KontostaendeReparatur::Meldung(12),
              QStringLiteral("Die Kontostände des Hauses \"012\" und der zugeordneten Banken wurden aktualisiert"));
}

} // namespace
} // namespace kovaro::test
