// The open-item lists of an account, of a bank and of a bank-statement turnover, the recent
// postings, the house lists and the payer data of target postings.

#include "books_fixture.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/main_dm.h"

#include <QFile>
#include <QRegularExpression>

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

/// Every row the bound query gives, every column ("-" for null).
QStringList alleZeilen(db::Query& q)
{
    QStringList rows;
    for (q.exec(); q.next();) {
        QStringList r;
        for (int i = 0; i < q.columnCount(); ++i) {
            const db::DbValue v = q.value(i);
            r << (db::isNull(v) ? QStringLiteral("-") : db::toString(v));
        }
        rows << r.join(QStringLiteral(" | "));
    }
    return rows;
}

/// The open items of a bank as the item reader OP_ZEILE and the holder's name GET_SOLLSTBEZ give
/// them one by one: every column of every row, in the order of the item numbers.
QStringList openItemsOneByOne(int bank, const QVariant& von, const QVariant& bis)
{
    QStringList rows;
    db::Query kandidaten(MainConnection(), QStringLiteral("SELECT DISTINCT COALESCE(SPLITNR, BNR) AS NR FROM BUCHUNG WHERE LASTBANK = :B "
                                                    "AND (OPBETRAG > 0 OR OPBETRAG < 0) AND LBNR IS NULL "
                                                    "AND (DATUM >= :VON OR :VON IS NULL) AND (DATUM <= :BIS OR :BIS IS NULL) ORDER BY 1"));
    kandidaten.bind("B", bank);
    kandidaten.bind("VON", von.isNull() ? db::DbValue() : db::DbValue(von.toDate()));
    kandidaten.bind("BIS", bis.isNull() ? db::DbValue() : db::DbValue(bis.toDate()));
    std::vector<int64_t> items;
    for (kandidaten.exec(); kandidaten.next();)
        items.push_back(db::toInt(kandidaten.value(0)));
    for (const int64_t nr : items) {
        db::Query z(MainConnection(), QStringLiteral("SELECT * FROM OP_ZEILE(:NR, 'J')"));
        z.bind("NR", nr);
        if (!z.execFirst())
            continue;
        const db::Decimal offen = z.asDecimal(QStringLiteral("OPBETRAG"));
        const int64_t debitor = z.asInt(QStringLiteral("ISDEBITOR"));
        if (z.isNull(QStringLiteral("OPBETRAG")) || offen.units == 0 || debitor <= 0)
            continue;
        auto t = [&](const char* col) { return z.isNull(QLatin1String(col)) ? QStringLiteral("-") : db::toString(z.value(QLatin1String(col))); };
        QStringList r{t("BNR"), QStringLiteral("-"), t("SPLITNR"), t("ONR"), t("KNR"), t("KKLASSE"), t("KNRSTR"), t("DATUM"),
                      z.asString(QStringLiteral("TEXT")).left(70), t("MWST"), t("OPGESBETRAG"), t("OPBETRAG"), t("OPRESTBETRAG")};
        db::Query bez(MainConnection(), QStringLiteral("SELECT BEZ FROM GET_SOLLSTBEZ(:ONR, :KNR, :D)"));
        bez.bind("ONR", z.value(QStringLiteral("ONR"))).bind("KNR", z.value(QStringLiteral("KNR"))).bind("D", debitor);
        r << (bez.execFirst() ? bez.asString(QStringLiteral("BEZ")) : QStringLiteral("?"));
        r << t("LASTERZEUGT") << t("ISDEBITOR") << QStringLiteral("-") << t("KSOLL") << t("KHABEN") << t("ARTSOLL") << t("ARTHABEN")
          << t("BANKNRSOLL") << t("BANKNRHABEN") << t("LASTBANK") << t("ARTOP") << t("KNROP") << t("BEMERKUNG")
          << (offen.units < 0 ? QStringLiteral("-") : t("OPKONTO"));
        rows << r.join(QStringLiteral(" | "));
    }
    return rows;
}

/// The rows of OFFENE_SOLLSTELLUNGEN for the bank's own items (the collectors left out), every column,
/// in the order of the item numbers (the procedure gives them grouped by account).
QStringList openItemsOfBank(int bank, const QVariant& von, const QVariant& bis)
{
    db::Query q(MainConnection(), QStringLiteral("SELECT * FROM OFFENE_SOLLSTELLUNGEN(:B, :VON, :BIS) WHERE BNR IS NOT NULL ORDER BY BNR"));
    q.bind("B", bank);
    q.bind("VON", von.isNull() ? db::DbValue() : db::DbValue(von.toDate()));
    q.bind("BIS", bis.isNull() ? db::DbValue() : db::DbValue(bis.toDate()));
    return alleZeilen(q);
}

TEST_F(OpenItemsTest, TheBanksListAgreesWithTheItemReaderRowForRow)
{
    const int split = splitPaidInPart();
    int a = -1, b = -1, c = -1, d = -1, e = -1, f = -1;
    post(1, 100100, 60, 60000, 10, "80", 7, &a, -1, -1, QDate(2024, 1, 1));
    post(1, 100100, 60, 60000, 10, "90", 7, &b, -1, -1, QDate(2024, 12, 31));
    post(1, 1200, 20, 100100, 60, "35", 5, &b, 1);                            // partly paid
    post(1, 60000, 10, 100200, 60, "30", 7, &c);                              // a credit
    post(2, 100100, 60, 60000, 10, "20", 7, &d, -1, -1, QDate(2023, 12, 31)); // before the period
    post(1, 4000, 1, 70001, 71, "500", 7, &e);                                 // a supplier's invoice
    post(1, 70001, 71, 4000, 1, "60", 7, &f);                                  // and his credit note
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = (SELECT MAX(EIGNR) FROM EIGADR) WHERE KNR = 200100"));
    int g = -1, h = -1;
    post(1, 200100, 62, 60100, 15, "210", 7, &g);                              // an owner
    post(2, 200100, 62, 60100, 15, "190", 7, &h, -1, -1, QDate(2025, 2, 1));
    int paid = -1;
    post(1, 100100, 60, 60000, 10, "15", 7, &paid);
    post(1, 1200, 20, 100100, 60, "15", 5, &paid, 1);                         // settled
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 2 WHERE BNR = %1").arg(a));
    // A split whose first part went into a collector is still found through its other parts.
    exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 41 WHERE BNR = %1").arg(split));
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, DATUM, TEXT, BANKNR, BETRAG, OPBETRAG, ONR) "
                        "VALUES (41, %1, '2024-03-01', 'Lastschriften März', 1, 75, 75, 2)").arg(split));

    struct Case
    {
        const char* name;
        int bank;
        QVariant von, bis;
        int rows;
    };
    const Case cases[] = {
        {"every date", 1, {}, {}, 8},
        {"one year, both ends included", 1, QDate(2024, 1, 1), QDate(2024, 12, 31), 6},
        {"from a date on", 1, QDate(2024, 3, 16), {}, 2},
        {"up to a date", 1, {}, QDate(2023, 12, 31), 1},
        {"the other bank", 2, {}, {}, 1},
        {"no items", 1, QDate(2030, 1, 1), QDate(2030, 12, 31), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList expected = openItemsOneByOne(k.bank, k.von, k.bis);
        EXPECT_EQ(openItemsOfBank(k.bank, k.von, k.bis), expected);
        EXPECT_EQ(expected.size(), k.rows) << expected.join(u'\n').toStdString();
    }
}

/// Every row of an account's open items as `procedure` gives them, every column.
QStringList openItemsOfAccount(const char* procedure, int onr, int knr, const char* positiv, int bank)
{
    db::Query q(MainConnection(), QStringLiteral("SELECT * FROM %1(:ONR, :KNR, :P, :B)").arg(QLatin1String(procedure)));
    q.bind("ONR", onr).bind("KNR", knr).bind("P", QString::fromLatin1(positiv)).bind("B", bank);
    return alleZeilen(q);
}

/// A suite of its own: the earlier shape is created and committed in its database.
class AccountOpenItemsShapeTest : public OpenItemsTest
{
};

TEST_F(AccountOpenItemsShapeTest, AgreesWithTheEarlierShapeRowForRow)
{
    // The earlier shape is the one the older books' schema has, under a name of its own.
    QFile f(testDataPath(QStringLiteral("bookkeeping/data/older_books_schema.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString aelter = QString::fromUtf8(f.readAll());
    const QString kopf = QStringLiteral("CREATE OR ALTER PROCEDURE OFFENE_SOLLSTELLUNGEN_KONTO ");
    const qsizetype anfang = aelter.indexOf(kopf);
    const qsizetype ende = aelter.indexOf(QStringLiteral("END^"), anfang);
    ASSERT_TRUE(anfang >= 0 && ende > anfang);
    QString prozedur = aelter.mid(anfang, ende + 4 - anfang);
    prozedur.replace(kopf, QStringLiteral("CREATE OR ALTER PROCEDURE OP_KONTO_VORHER "));
    const auto vorher = db::ScriptRunner::run(mainConn(), QStringLiteral("SET TERM ^ ;\n") + prozedur + QStringLiteral("\nSET TERM ; ^\n"));
    ASSERT_TRUE(vorher.ok()) << vorher.errors.join(u'\n').toStdString();
    mainConn().commit();

    // Two houses on bank 1: a split paid in part, items dated on the same day and on the first and
    // last day of a year, a credit, an item of zero, one cancelled by its reversal, one settled, one
    // in a collector, a supplier's invoice and credit note on either bank, an owner in both houses.
    splitPaidInPart();
    int a = -1, b = -1, c = -1, d = -1, e = -1, f2 = -1, g = -1, h = -1, storno = -1, null = -1, paid = -1, dta = -1, neg = -1;
    post(1, 100100, 60, 60000, 10, "80", 7, &a, -1, -1, QDate(2024, 1, 1));
    post(1, 100100, 60, 60010, 11, "25", 7, &b, -1, -1, QDate(2024, 1, 1));
    post(1, 100100, 60, 60000, 10, "90", 7, &c, -1, -1, QDate(2024, 12, 31));
    post(1, 1200, 20, 100100, 60, "35", 5, &c, 1);                              // partly paid
    post(1, 60000, 10, 100200, 60, "30", 7, &d);                                // a credit
    post(1, 100200, 60, 60000, 10, "-40", 7, &neg);                             // a negative target posting
    post(1, 100100, 60, 60000, 10, "0", 7, &null);                              // an item of zero
    post(1, 100100, 60, 60000, 10, "55", 7, &storno);
    post(1, 60000, 10, 100100, 60, "55", 5, &storno);                           // cancelled by its reversal
    post(1, 100100, 60, 60000, 10, "15", 7, &paid);
    post(1, 1200, 20, 100100, 60, "15", 5, &paid, 1);                           // settled
    post(2, 100100, 60, 60000, 10, "20", 7, &e, -1, -1, QDate(2023, 12, 31));   // the other house
    post(1, 100100, 60, 60000, 10, "75", 7, &dta);
    exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 41 WHERE BNR = %1").arg(dta)); // in a collector
    post(1, 4000, 1, 70001, 71, "500", 7, &f2);                                  // a supplier's invoice on bank 1
    post(1, 70001, 71, 4000, 1, "60", 7, &g);                                    // and his credit note
    int zweiteBank = -1;
    post(2, 4000, 1, 70001, 71, "120", 7, &zweiteBank);
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 2 WHERE BNR = %1").arg(zweiteBank));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = (SELECT MAX(EIGNR) FROM EIGADR) WHERE KNR = 200100"));
    post(1, 200100, 62, 60100, 15, "210", 7, &h);
    int h2 = -1;
    post(2, 200100, 62, 60100, 15, "190", 7, &h2, -1, -1, QDate(2025, 2, 1));

    struct Konto
    {
        int onr, knr;
    };
    const Konto konten[] = {{1, 100100}, {1, 100200}, {2, 100100}, {0, 70001}, {1, 70001}, {1, 200100}, {2, 200100}, {1, 4000}, {3, 100100}};
    int zeilen = 0;
    for (const Konto& k : konten)
        for (const char* positiv : {"J", "N", "X"})
            for (const int bank : {1, 2, -1}) {
                SCOPED_TRACE(QStringLiteral("%1/%2 %3 bank %4").arg(k.onr).arg(k.knr).arg(QLatin1String(positiv)).arg(bank).toStdString());
                const QStringList erwartet = openItemsOfAccount("OP_KONTO_VORHER", k.onr, k.knr, positiv, bank);
                EXPECT_EQ(openItemsOfAccount("OFFENE_SOLLSTELLUNGEN_KONTO", k.onr, k.knr, positiv, bank), erwartet);
                zeilen += int(erwartet.size());
            }
    // The comparison saw rows of every kind: debtor and creditor items, credits, a collector's item.
    EXPECT_GE(zeilen, 30);
    EXPECT_EQ(column(QStringLiteral("SELECT BNR || ' ' || TRIM(BEMERKUNG) || ' ' || TRIM(TEXT) FROM OFFENE_SOLLSTELLUNGEN_KONTO(1, 100100, 'J', 1) "
                                    "WHERE LBNR IS NOT NULL")),
              QStringList{QStringLiteral("%1 DTA [S] Buchung").arg(dta)});
    EXPECT_EQ(column(QStringLiteral("SELECT BNR FROM OFFENE_SOLLSTELLUNGEN_KONTO(1, 100100, 'J', 1) WHERE BNR IN (%1, %2, %3)")
                         .arg(null).arg(storno).arg(paid)),
              QStringList{});
}

/// Every row of a bank's open items as `procedure` gives them, the collectors included, every column,
/// the items by number and the collectors after them.
QStringList openItemsOfBankBy(const char* procedure, int bank, const QVariant& von, const QVariant& bis)
{
    db::Query q(MainConnection(), QStringLiteral("SELECT * FROM %1(:B, :VON, :BIS) ORDER BY BNR NULLS LAST, LBNR").arg(QLatin1String(procedure)));
    q.bind("B", bank);
    q.bind("VON", von.isNull() ? db::DbValue() : db::DbValue(von.toDate()));
    q.bind("BIS", bis.isNull() ? db::DbValue() : db::DbValue(bis.toDate()));
    return alleZeilen(q);
}

/// A suite of its own: the earlier shape is created and committed in its database.
class BankOpenItemsShapeTest : public OpenItemsTest
{
};

TEST_F(BankOpenItemsShapeTest, AgreesWithTheEarlierShapeRowForRow)
{
    QFile f(testDataPath(QStringLiteral("bookkeeping/data/open_items_of_bank_earlier.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto vorher = db::ScriptRunner::run(mainConn(), QString::fromUtf8(f.readAll()));
    ASSERT_TRUE(vorher.ok()) << vorher.errors.join(u'\n').toStdString();
    mainConn().commit();

    // Splits whose first part is open, settled, in a collector, on another bank or dated outside
    // the period, beside single items, a credit, an item of zero, a supplier's invoice and credit
    // note, an owner, items of both houses on one day and a collector of its own.
    const int offen = splitPaidInPart();
    const int erledigt = splitPaidInPart();
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0 WHERE BNR = %1").arg(erledigt));
    const int gesammelt = splitPaidInPart();
    exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 41 WHERE BNR = %1").arg(gesammelt));
    const int andereBank = splitPaidInPart();
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = 2 WHERE BNR = %1").arg(andereBank));
    const int frueher = splitPaidInPart();
    exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = '2023-06-30' WHERE BNR = %1").arg(frueher));
    int a = -1, b = -1, c = -1, d = -1, e = -1, g = -1, h = -1, null = -1, paid = -1;
    post(1, 100100, 60, 60000, 10, "80", 7, &a, -1, -1, QDate(2024, 1, 1));
    post(2, 100100, 60, 60000, 10, "90", 7, &b, -1, -1, QDate(2024, 1, 1));
    post(1, 1200, 20, 100100, 60, "35", 5, &a, 1);                             // partly paid
    post(1, 60000, 10, 100200, 60, "30", 7, &c);                               // a credit
    post(1, 100100, 60, 60000, 10, "0", 7, &null);                             // an item of zero
    post(1, 4000, 1, 70001, 71, "500", 7, &d);                                  // a supplier's invoice
    post(1, 70001, 71, 4000, 1, "60", 7, &e);                                   // and his credit note
    post(1, 100100, 60, 60000, 10, "15", 7, &paid);
    post(1, 1200, 20, 100100, 60, "15", 5, &paid, 1);                          // settled
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = (SELECT MAX(EIGNR) FROM EIGADR) WHERE KNR = 200100"));
    post(1, 200100, 62, 60100, 15, "210", 7, &g);                              // an owner
    post(2, 200100, 62, 60100, 15, "190", 7, &h, -1, -1, QDate(2025, 2, 1));
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, DATUM, TEXT, BANKNR, BETRAG, OPBETRAG, ONR) "
                        "VALUES (41, %1, '2024-03-01', 'Lastschriften März', 1, 75, 75, 2)").arg(gesammelt));

    struct Case
    {
        const char* name;
        int bank;
        QVariant von, bis;
    };
    const Case cases[] = {
        {"every date", 1, {}, {}},
        {"one year", 1, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {"one day", 1, QDate(2024, 1, 1), QDate(2024, 1, 1)},
        {"the other bank", 2, {}, {}},
        {"no items", 1, QDate(2030, 1, 1), QDate(2030, 12, 31)},
        {"no bank", 9, {}, {}},
    };
    const auto vergleichen = [&] {
        int zeilen = 0;
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            const QStringList erwartet = openItemsOfBankBy("OP_BANK_VORHER", k.bank, k.von, k.bis);
            EXPECT_EQ(openItemsOfBankBy("OFFENE_SOLLSTELLUNGEN", k.bank, k.von, k.bis), erwartet);
            zeilen += int(erwartet.size());
        }
        // What the postings kept is what building every item afresh gives.
        db::Query gehalten(MainConnection(), QStringLiteral("SELECT * FROM BANKOP ORDER BY BNR"));
        const QStringList vorher = alleZeilen(gehalten);
        exec(QStringLiteral("EXECUTE PROCEDURE BANKOP_AUFBAUEN"));
        EXPECT_EQ(alleZeilen(gehalten), vorher);
        return zeilen;
    };
    EXPECT_GE(vergleichen(), 20);
    // The comparison saw the splits read through their other parts.
    const QStringList alle = openItemsOfBankBy("OFFENE_SOLLSTELLUNGEN", 1, {}, {});
    for (const int split : {offen, erledigt, gesammelt, frueher})
        EXPECT_TRUE(alle.filter(QRegularExpression(QStringLiteral("^%1 \\|").arg(split))).size() == 1) << split;

    // The postings change after they were written: a split's totals, a head's text and the
    // account's display text, a dunning level, a part into a collector and one out of the banks, an item deleted,
    // the head of a split with open parts deleted, a settled item opened again, a part moved into
    // another split, a new split paid in part.
    exec(QStringLiteral("UPDATE SPLITBUCH SET OPBETRAG = OPBETRAG - 100 WHERE BNR = %1").arg(gesammelt));
    exec(QStringLiteral("UPDATE BUCHUNG SET TEXT = 'Miete alt', MAHNSTUFE = 1 WHERE BNR = %1").arg(frueher));
    exec(QStringLiteral("UPDATE BUCHUNG SET MAHNSTUFE = 2 WHERE BNR = %1").arg(d));
    exec(QStringLiteral("UPDATE BUCHUNG SET TEXT = 'Hausgeld alt' WHERE BNR = %1").arg(g));
    exec(QStringLiteral("UPDATE KONTEN SET KNRSTR = 'B.001.09' WHERE ONR = 1 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 42 WHERE BNR = %1").arg(andereBank + 1));
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTBANK = NULL WHERE BNR = %1").arg(offen + 2));
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = %1").arg(c));
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = %1").arg(erledigt));
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 15 WHERE BNR = %1").arg(paid));
    exec(QStringLiteral("UPDATE BUCHUNG SET SPLITNR = %1 WHERE BNR = %2").arg(offen).arg(frueher + 1));
    const int neu = splitPaidInPart();
    // Deleted as the year-end deletes, without upkeep, and taken up by its recomputation after: an
    // open item and the head of a split whose other parts are open.
    text(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD', '1') FROM RDB$DATABASE"));
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR IN (%1, %2)").arg(b).arg(neu));
    exec(QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIEREN"));
    text(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD', NULL) FROM RDB$DATABASE"));
    EXPECT_GE(vergleichen(), 20);
    const QStringList danach = openItemsOfBankBy("OFFENE_SOLLSTELLUNGEN", 1, {}, {});
    for (const int weg : {b, c, erledigt, neu})
        EXPECT_TRUE(danach.filter(QRegularExpression(QStringLiteral("^%1 \\|").arg(weg))).isEmpty()) << weg;
    EXPECT_EQ(danach.filter(QRegularExpression(QStringLiteral("^%1 \\|").arg(paid))).size(), 1) << "opened again";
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
