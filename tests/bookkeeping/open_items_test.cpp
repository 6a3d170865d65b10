// The open-item lists of an account, of a bank and of a bank-statement turnover, the recent
// postings, the house lists and the payer data of target postings.

#include "books_fixture.h"

namespace kovaro::test {
namespace {

class OpenItemsTest : public BooksTest
{
protected:
    static VZArten_Typ kinds()
    {
        VZArten_Typ v;
        for (int k = 1; k <= 3; ++k) {
            v.KNR[k] = 60000 + 10 * (k - 1);
            v.KKLASSE[k] = 9 + k;
            v.InUse[k] = true;
        }
        return v;
    }
    /// A split target posting of 650.00 for resident 100200 of house 1, paid 200.00 (spread over
    /// its parts as the payment dialog does).
    static int splitPaidInPart()
    {
        std::array<Money, 9> a;
        a[1] = m("500"), a[2] = m("100"), a[3] = m("50");
        const int split = dm2().WriteSollstellung(1, 100200, kHeute, QStringLiteral("N"), 0, m("650"), QStringLiteral("N"), QStringLiteral("Miete"),
                                                  1, kinds(), a, false, 0, 7);
        dm2().SplitModus = 1;
        int item = split;
        post(1, 1200, 20, 100200, 60, "200", 5, &item, 1);
        dm2().SplitModus = 0;
        exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG - 200 WHERE BNR = %1").arg(split));
        return split;
    }
};

TEST_F(OpenItemsTest, OpenItemsOfAnAccount)
{
    const int split = splitPaidInPart();
    int credit = -1;
    const int gutschrift = post(1, 60000, 10, 100200, 60, "30", 7, &credit);
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || ONR || ' ' || KNR || ' ' || KKLASSE || ' ' || KNRSTR || ' ' || OPGESBETRAG || ' ' || "
                                    "OPBETRAG || ' ' || OPRESTBETRAG || ' ' || ISDEBITOR || ' ' || SUMMEOP || ' ' || BEMERKUNG || ' ' || "
                                    "KNROP || ' ' || ARTOP || ' ' || LASTERZEUGT || ' ' || TRIM(TEXT) "
                                    "FROM OFFENE_SOLLSTELLUNGEN_KONTO(1, 100200, 'J', 1)")),
              QStringList{QStringLiteral("%1 1 100200 60 B.002.00 650.00 450.00 200.00 1 650.00 OP.. 60000 10 0 Miete").arg(split)});
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || OPBETRAG || ' ' || BEMERKUNG FROM OFFENE_SOLLSTELLUNGEN_KONTO(1, 100200, 'N', 1)")),
              QStringList{QStringLiteral("%1 -30.00 OP").arg(gutschrift)});

    // A creditor item is listed only for its own collecting bank, and names its cost account.
    int rechnung = -1;
    TBuchungDaten b;
    b.Onr = 1, b.KSoll = 4000, b.KlasseSoll = 1, b.KHaben = 70001, b.KlasseHaben = 71;
    b.Datum = b.WDatum = kHeute, b.Mwst = 19, b.Betrag = m("119"), b.Text = QStringLiteral("Wartung"), b.LastBank = 2, b.Art = 7;
    const int inv = dm2().WriteBuchung(b, rechnung);
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || ONR || ' ' || KNR || ' ' || ISDEBITOR || ' ' || LASTERZEUGT || ' ' || OPKONTO || ' ' || "
                                    "KNROP FROM OFFENE_SOLLSTELLUNGEN_KONTO(0, 70001, 'J', 2)")),
              QStringList{QStringLiteral("%1 1 70001 2 -1 4000 Hausmeister 4000").arg(inv)});
    EXPECT_TRUE(column(QStringLiteral("SELECT BNR FROM OFFENE_SOLLSTELLUNGEN_KONTO(0, 70001, 'J', 1)")).isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || OPBETRAG || ' ' || OPRESTBETRAG FROM OFFENE_SOLLSTELLUNGEN_DIREKT(%1)").arg(split + 1)),
              QStringList{QStringLiteral("%1 450.00 200.00").arg(split)});
}

TEST_F(OpenItemsTest, OpenItemsOfASharedBank)
{
    const int split = splitPaidInPart();
    int a = -1, settled = -1, rechnung = -1;
    const int house2 = post(2, 100100, 60, 60000, 10, "75", 7, &a);
    post(2, 100100, 60, 60000, 10, "20", 7, &settled);
    post(2, 1200, 20, 100100, 60, "20", 5, &settled, 1);
    const int inv = post(1, 4000, 1, 70001, 71, "500", 7, &rechnung);
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, DATUM, TEXT, BANKNR, BETRAG, OPBETRAG, ONR) "
                        "VALUES (41, %1, '2024-03-01', 'Lastschriften März', 1, 75, 75, 2)")
             .arg(house2));
    exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 41 WHERE BNR = %1").arg(house2));

    EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(BNR, '-') || ' ' || COALESCE(LBNR, '-') || ' ' || COALESCE(ONR, '-') || ' ' || "
                                    "COALESCE(KNRSTR, '-') || ' ' || OPBETRAG || ' ' || ISDEBITOR || ' ' || LASTERZEUGT || ' ' || TRIM(BEMERKUNG) || ' ' || "
                                    "TRIM(TEXT) || ' | ' || BEZ FROM OFFENE_SOLLSTELLUNGEN(1, '2024-01-01', '2024-12-31') "
                                    "ORDER BY LBNR NULLS FIRST, ISDEBITOR")),
              (QStringList{QStringLiteral("%1 - 1 B.002.00 450.00 1 0 OP.. Miete | Eva Schmidt").arg(split),
                           QStringLiteral("%1 - 1 70001 500.00 2 -1 OP Buchung | Heizöl Meier, Ölweg 3, 12345 Musterstadt").arg(inv),
                           QStringLiteral("- 41 2 - 75.00 1 1 DTA [S] Lastschriften März | Sammel-Lastschriftseinzug (DTA)")}));
    EXPECT_TRUE(column(QStringLiteral("SELECT BNR FROM OFFENE_SOLLSTELLUNGEN(1, '2025-01-01', '2025-12-31')")).isEmpty());
    EXPECT_TRUE(column(QStringLiteral("SELECT BNR FROM OFFENE_SOLLSTELLUNGEN(2, '2024-01-01', '2024-12-31')")).isEmpty());
}

TEST_F(OpenItemsTest, OpenItemsOfATurnover)
{
    const int split = splitPaidInPart();
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = (SELECT MAX(EIGNR) FROM EIGADR) WHERE KNR = 200100"));
    int e1 = -1, e2 = -1;
    post(1, 200100, 62, 60100, 15, "210", 7, &e1);
    post(2, 200100, 62, 60100, 15, "190", 7, &e2);
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, DATUM, TEXT, BANKNR, BETRAG, OPBETRAG, ONR) VALUES (41, 1, '2024-03-01', 'DTA', 1, 75, 75, 0)"));

    const QString cols = QStringLiteral("SELECT COALESCE(BNR, '-') || ' ' || COALESCE(KNR, '-') || ' ' || OPBETRAG || ' ' || COALESCE(KHABEN, '-') || "
                                        "' ' || COALESCE(ONR, '-') || ' ' || BEZ FROM ONL_OFFENE_SOLLSTELLUNGEN");
    EXPECT_EQ(column(cols + QStringLiteral("(%1, 0, 0, 1, -1, -1, 0, 1, 'H')").arg(split + 2)),
              QStringList{QStringLiteral("%1 100200 450.00 60000 1 Eva Schmidt").arg(split)});
    EXPECT_EQ(column(cols + QStringLiteral("(0, 1, 100200, 1, -1, -1, 0, 0, 'H')")),
              QStringList{QStringLiteral("%1 100200 450.00 60000 1 Eva Schmidt").arg(split)});
    EXPECT_TRUE(column(cols + QStringLiteral("(0, 1, 100200, 1, -1, -1, 0, 0, 'S')")).isEmpty());
    const int eignr = int(num(QStringLiteral("SELECT MAX(EIGNR) FROM EIGADR")));
    EXPECT_EQ(column(cols + QStringLiteral("(0, 0, 0, 1, -1, %1, 0, 3, 'H') ORDER BY 1").arg(eignr)),
              (QStringList{QStringLiteral("%1 200100 210.00 60100 1 Unbelegt").arg(e1), QStringLiteral("%1 200100 190.00 60100 2 Unbelegt").arg(e2)}));
    EXPECT_EQ(column(cols + QStringLiteral("(0, 0, 0, 1, -1, -1, 75.005, 222, 'H')")),
              QStringList{QStringLiteral("- - 75.00 - - Sammel-Lastschriftseinzug (DTA)")});
    EXPECT_EQ(column(cols + QStringLiteral("(41, 0, 0, 1, -1, -1, 0, 2, 'H')")).size(), 1);
    EXPECT_TRUE(column(cols + QStringLiteral("(0, 0, 0, 1, -1, -1, 80, 222, 'H')")).isEmpty());
}

TEST_F(OpenItemsTest, RecentPostings)
{
    const QString cols = QStringLiteral("SELECT BNR || ' ' || COALESCE(ONR, '-') || ' ' || COALESCE(KSOLLSTR, '-') || ' | ' || "
                                        "COALESCE(KHABENSTR, '-') || ' ' || BETRAG || ' ' || COALESCE(OPBETRAG, '-') || ' ' || "
                                        "COALESCE(BEMERKUNG, '-') FROM GET_LAST_BUCHUNG");
    const QString none20 = QStringLiteral(",-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_TRUE(column(cols + QStringLiteral("(1, '2000-01-01', 2, 0, -1") + none20 + u')').isEmpty());

    const int split = splitPaidInPart();
    const int transfer = post(1, 1210, 20, 1200, 20, "40", 1, nullptr, 2, 1);
    EXPECT_EQ(column(cols + QStringLiteral("(1, '2024-01-01', 0, 1, -1") + none20 + u')'),
              (QStringList{QStringLiteral("%1 1 Rücklage | Giro 40.00 - -").arg(transfer),
                           QStringLiteral("%1 1 B.002.00 Unbelegt | Giro 200.00 - -").arg(split + 3)}));
    EXPECT_EQ(column(cols + QStringLiteral("(1, '2024-01-01', 1, 1, -1") + none20 + u')').last(),
              QStringLiteral("%1 1 B.002.00 Unbelegt | 60000 Miete 650.00 450.00 OP..").arg(split));
    EXPECT_EQ(column(cols + QStringLiteral("(-1, '2024-01-01', 2, 1, -1") + none20 + u')').size(), 5);

    // The history of the posting dialog: a split part brings its split in the full view.
    EXPECT_EQ(column(cols + QStringLiteral("(1, '2000-01-01', 2, 0, %1, %2").arg(transfer).arg(split + 1) +
                     QStringLiteral(",-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1)")),
              (QStringList{QStringLiteral("%1 1 1210 Rücklagenkonto Rücklage | 1200 Girokonto Giro 40.00 - -").arg(transfer),
                           QStringLiteral("%1 1 B.002.00 Unbelegt | 60000 Miete 500.00 300.00 OP").arg(split),
                           QStringLiteral("%1 1 B.002.00 Unbelegt | 60010 Betriebskosten 100.00 100.00 OP").arg(split + 1),
                           QStringLiteral("%1 1 B.002.00 Unbelegt | 60020 Heizkosten 50.00 50.00 OP").arg(split + 2)}));

    // A collector's part stands for its collector.
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, DATUM, TEXT, BANKNR, BETRAG, ONR) VALUES (41, 1, '2024-03-01', 'DTA', 1, 75, 1)"));
    exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 41 WHERE BNR = %1").arg(transfer));
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || KSOLLSTR || ' ' || KHABENSTR || ' ' || BEMERKUNG FROM GET_LAST_BUCHUNG_BNR(%1, 0)").arg(transfer)),
              QStringList{QStringLiteral("41 (Sammler) Giro SLE")});
    EXPECT_TRUE(column(QStringLiteral("SELECT BNR FROM GET_LAST_BUCHUNG_BNR(999999, 2)")).isEmpty());
}

TEST_F(OpenItemsTest, HouseListsAndPayerData)
{
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (2, 'Verwalter 2')"));
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST, VERWNR, LEVBANKNR, LEVBANKNR2) VALUES (3, 'WEG', 2, 2, 1, 2)"));
    EXPECT_EQ(column(QStringLiteral("SELECT ONR FROM GET_HAUSLIST(-1, -1)")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(QStringLiteral("SELECT ONR FROM GET_HAUSLIST(-1, 2)")), QStringList{"3"});
    EXPECT_EQ(column(QStringLiteral("SELECT ONR || ' ' || TRIM(OBEZ) FROM GET_HAUSLIST(2, -1)")), QStringList{"1 Haus 1"});
    EXPECT_EQ(column(QStringLiteral("SELECT ONR FROM GET_HAUSLIST_TYP(0, -1)")), QStringList{"3"});

    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR) VALUES (3, 1, 100100, 200100)"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET ELASTJA = 'J', EMWSTAUSW = 'J', EMWSTSATZ = 2 WHERE ONR = 3"));
    exec(QStringLiteral("UPDATE OBJEKTE SET LEVBANKNR = NULL WHERE ONR = 2"));
    const QString q = QStringLiteral("SELECT ISLASTSCHR || ISGEWERBLICH || ' ' || MWSTSATZ || ' ' || COALESCE(GKONTO, '-') FROM SOLLBUCH_GET_ART_MWST");
    EXPECT_EQ(text(q + QStringLiteral("(1, 100100)")), QStringLiteral("JJ 1 1"));
    EXPECT_EQ(text(q + QStringLiteral("(1, 100200)")), QStringLiteral("NN 0 1"));
    EXPECT_EQ(text(q + QStringLiteral("(3, 200100)")), QStringLiteral("JJ 2 2"));
    EXPECT_EQ(text(q + QStringLiteral("(3, 100100)")), QStringLiteral("NN 0 1"));
    EXPECT_EQ(text(q + QStringLiteral("(2, 100100)")), QStringLiteral("NN 0 1")); // no direct-debit bank: the house's first
    EXPECT_EQ(text(q + QStringLiteral("(1, 4000)")), QStringLiteral("NN -1 1"));
}

} // namespace
} // namespace kovaro::test
