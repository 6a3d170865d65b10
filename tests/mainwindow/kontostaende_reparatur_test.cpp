// The repair list of "Kontostände aktualisieren": the steps that change data by rule, the stored
// balances afterwards, and the index statistics that the run leaves behind.
#include "books_fixture.h"

#include "mainwindow/kontostaende_reparatur.h"

namespace kovaro::test {
namespace {

class RepairTest : public BooksTest
{
protected:
    /// Every step commits, so every test leaves the database empty again.
    void TearDown() override
    {
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG",
                                "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN",
                                "DELETE FROM KONTEN", "DELETE FROM BANKEN", "DELETE FROM ARCHIV_TREE"})
            exec(QString::fromLatin1(sql));
        exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (10000, 'Ordner', 0)"));
        exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (10001, 'Allgemein', 1)"));
        mainConn().commit();
        BooksTest::TearDown();
    }
};

TEST_F(RepairTest, StepsRepairUnitNumbersNumberTextsAndAccountNames)
{
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (2, 100301, 'Ehemaliger', 60)"));
    exec(QStringLiteral("UPDATE KONTEN SET ENR = NULL WHERE ONR = 2 AND KNR = 100301"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KNRSTR) VALUES (1, 480, 'Rücklage', 27, '480')"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KNRSTR) VALUES (1, 490, 'Rücklage 2', 27, '00490')"));
    exec(QStringLiteral("UPDATE WOHNUNG SET EBEZ = 'EG links' WHERE ONR = 1 AND ENR = 1"));
    ASSERT_EQ(text(QStringLiteral("SELECT COALESCE(ENR, 'NULL') FROM KONTEN WHERE ONR = 2 AND KNR = 100301")), QStringLiteral("NULL"));

    KontostaendeReparatur::Ausfuehren(mainConn(), -1);

    EXPECT_EQ(num(QStringLiteral("SELECT ENR FROM KONTEN WHERE ONR = 2 AND KNR = 100301")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR FROM KONTEN WHERE ONR = 1 AND KNR = 480")), QStringLiteral("00480"));
    EXPECT_EQ(text(QStringLiteral("SELECT KNRSTR FROM KONTEN WHERE ONR = 1 AND KNR = 490")), QStringLiteral("00490"));
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 1 AND KNR = 100100")), QStringLiteral("Mustermann, Max EG links"));
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 1 AND KNR = 100200")), QStringLiteral("Schmidt, Eva "));
    // An owner row without a known owner (address -1) names its account "Unbelegt".
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 1 AND KNR = 200100")), QStringLiteral("Unbelegt EG links"));
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE ORDER BY NR")),
              (QStringList{QStringLiteral("10000 Ordner"), QStringLiteral("10001 Allgemein")}));
}

TEST_F(RepairTest, BaseFoldersReplaceFewerThanTwo)
{
    struct Fall
    {
        int vorher;
        QStringList danach;
    };
    const QStringList basis{QStringLiteral("10000 Ordner"), QStringLiteral("10001 Allgemein")};
    const Fall faelle[] = {
        {0, basis},
        {1, basis},
        {3, {QStringLiteral("20000 Eigene 0"), QStringLiteral("20001 Eigene 1"), QStringLiteral("20002 Eigene 2")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorher);
        exec(QStringLiteral("DELETE FROM ARCHIV_TREE"));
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
    for (const char* werte : {"(11, 803, 0, 30)", "(12, 803, 4000, 20)", "(13, 803, 0, 20)", "(14, 804, 0, 5)"})
        exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG) VALUES %1").arg(QLatin1String(werte)));

    KontostaendeReparatur::ZahlungsZuordnungen(mainConn());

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
    post(2, 4000, 1, 1200, 20, "40", 1, nullptr, -1, 1);
    ASSERT_TRUE(balanceMismatches().isEmpty());
    const QString nullStatistik = QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'BUCHUNG' AND "
                                                 "COALESCE(RDB$STATISTICS, 0) = 0");
    ASSERT_GT(num(nullStatistik), 0) << "a fresh database keeps the statistics of its empty tables";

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

    verfaelschen();
    KontostaendeReparatur::Ausfuehren(mainConn(), -1);
    EXPECT_BALANCES_RIGHT();
    EXPECT_EQ(num(nullStatistik), 0);
}

TEST(RepairMessage, NamesAllHousesOrTheOne)
{
    EXPECT_EQ(KontostaendeReparatur::Meldung(-1), QStringLiteral("Die Kontostände aller Häuser und Banken wurden aktualisiert"));
    EXPECT_EQ(KontostaendeReparatur::Meldung(12),
              QStringLiteral("Die Kontostände des Hauses \"12\" und der zugeordneten Banken wurden aktualisiert"));
}

} // namespace
} // namespace kovaro::test
