// The payment scheduler's list on a fixture book: which payments a period, a filter and a search
// show, split heads once with their sum, the open sum of a marking, and what deleting, the bulk
// change and the copy into the next year leave in ZTERMIN and HDBUCH.

#include "zt_plan_fixture.h"

#include "foundation/db/db_error.h"
#include "payments/zt_liste.h"

namespace kovaro::test {
namespace {

// Checks the payment list and the operations on it against a real database. Rows are written with
// the fixture's termin, splitGruppe and hd, then either read back as list rows or handed to
// ZTLoeschen, ZTAendern and ZTJahrPlus1, whose effect is compared by plain SQL. The list is read
// in two steps, as ZTListeBauen turns a filter into a query or refuses it with an error code and
// ZTListeLesen runs that query. After a change, most tests roll back mainConn() before looking, so
// that only what the called function committed itself can satisfy the expectations.
class ZTListeTest : public ZTPlanTest
{
protected:
    /// The texts the list shows for the filter, in its order.
    static QStringList liste(const ZTListeFilter& f, const QString& ordnung = {})
    {
        ZTListeFehler fehler = ZTListeFehler::Keiner;
        const std::optional<ZTListeAbfrage> a = ZTListeBauen(f, ordnung, fehler);
        // An ASSERT_ macro needs a function returning void, so a refused filter is recorded here
        // without stopping, and the check below keeps the empty optional from being dereferenced.
        EXPECT_TRUE(a.has_value());
        QStringList out;
        if (a)
            for (const ZTListenZeile& z : ZTListeLesen(mainConn(), *a))
                out << z.AnzeigeText() + u' ' + z.Betrag.toString();
        return out;
    }
    static ZTListeFilter zeitraum(QDate von, QDate bis, int art = 0)
    {
        ZTListeFilter f;
        f.ZeitArt = art;
        f.Von = von;
        f.Bis = bis;
        return f;
    }
    // Fetches the list row a user would have marked, by reading the list over the widest period
    // and picking the ZTNR. For a split group, pass the head's number, as the group has a single
    // row. A miss is recorded as a failure and yields a default row, so the calling test runs on.
    static ZTListenZeile zeile(int ztnr)
    {
        ZTListeFilter f = zeitraum(QDate(1753, 1, 1), QDate(9999, 12, 31), kZTAlleTermine);
        ZTListeFehler fehler;
        for (const ZTListenZeile& z : ZTListeLesen(mainConn(), *ZTListeBauen(f, {}, fehler)))
            if (z.Ztnr == ztnr)
                return z;
        ADD_FAILURE() << "no row " << ztnr;
        return {};
    }
};

TEST_F(ZTListeTest, PeriodKindsListOpenAndPostedPaymentsAndSplitHeadsOnce)
{
    // Due dates are relative to today because kZTFaellige measures from the current day. The group
    // is listed with the sum of its three rows: 50,00 + 7,50 + 2,50 = 60,00.
    const QDate h = heute();
    (void)termin({.text = "Alt offen", .betrag = "10,00", .faellig = h.addDays(-100)});
    (void)termin({.text = "Alt gebucht", .betrag = "20,00", .faellig = h.addDays(-100), .erzeugt = h.addDays(-99)});
    (void)termin({.text = "Bald", .betrag = "30,00", .faellig = h.addDays(10)});
    (void)termin({.text = "Später", .betrag = "40,00", .faellig = h.addDays(20)});
    (void)splitGruppe({.text = "Split", .betrag = "50,00", .faellig = h.addDays(5)}, {{4100, "7,50"}, {4000, "2,50"}});
    ZT ohneBetrag{.text = "Ohne Betrag", .faellig = h};
    const int leer = termin(ohneBetrag);
    // The fixture parses an amount for every row, so NULL has to be set afterwards. This payment
    // is due today and lies inside the first two periods below, yet neither expects it: a payment
    // without an amount is not listed.
    exec(QStringLiteral("UPDATE ZTERMIN SET BETRAG = NULL WHERE ZTNR = %1").arg(leer));

    // Kind 11: every open payment due up to today + 14, however old; no posted one.
    EXPECT_EQ(liste(zeitraum(h, h.addDays(14), kZTFaellige)),
              (QStringList{"Alt offen 10,00", "Split [Split: 3] 60,00", "Bald 30,00"}));
    // Any other kind: open and posted payments of the period.
    EXPECT_EQ(liste(zeitraum(h.addDays(-120), h.addDays(12))),
              (QStringList{"Alt offen 10,00", "Alt gebucht 20,00", "Split [Split: 3] 60,00", "Bald 30,00"}));
    EXPECT_EQ(liste(zeitraum(h.addDays(15), h.addDays(30))), QStringList{"Später 40,00"});
    // The printout follows the grid's sorting.
    EXPECT_EQ(liste(zeitraum(h.addDays(-120), h.addDays(30)), ZTSortierung({{5, true}})),
              (QStringList{"Split [Split: 3] 60,00", "Später 40,00", "Bald 30,00", "Alt gebucht 20,00", "Alt offen 10,00"}));
}

// Sort keys are pairs of a column number and a descending flag, here 0 for HAUS, 5 for BETRAG and
// 6 for ERZEUGT. A change in the column order must be matched in this mapping. The due date
// follows as the last key, and without any sorted column the clause is empty.
TEST_F(ZTListeTest, SortClauseFollowsTheSortedColumns)
{
    EXPECT_EQ(ZTSortierung({}), QString());
    EXPECT_EQ(ZTSortierung({{0, false}, {5, true}}), QStringLiteral("order by Z.HAUS,Z.BETRAG DESC, Z.FAELLIG"));
    EXPECT_EQ(ZTSortierung({{6, false}}), QStringLiteral("order by Z.ERZEUGT, Z.FAELLIG"));
}

TEST_F(ZTListeTest, SearchMatchesAmountsOrTextsLiterally)
{
    (void)termin({.text = "Wartung Heizung", .betrag = "120,50", .kontoStr = "4100 Öltank"});
    (void)termin({.text = "Rechnung O'Neil \"Garten\" %_", .betrag = "80,00"});
    (void)termin({.text = "Gartenpflege", .betrag = "1.234,00", .gkontoStr = "K.70002 Grün & Co"});
    (void)termin({.text = "Hausmeister", .betrag = "99,00"});
    struct Fall
    {
        const char* suche;
        QStringList erwartet;
    };
    // Treated as wildcards, % and _ would match all four payments; as plain characters they match
    // just one. The quote in o'neil must reach the comparison without ending the SQL string, and
    // öltank finding "Öltank" shows that case is ignored for umlauts too.
    const Fall faelle[] = {
        {"120,50", {"Wartung Heizung 120,50"}},
        {"1.234", {"Gartenpflege 1.234,00"}},
        {"o'neil \"garten\" %_", {"Rechnung O'Neil \"Garten\" %_ 80,00"}},
        {"%", {"Rechnung O'Neil \"Garten\" %_ 80,00"}},
        {"_", {"Rechnung O'Neil \"Garten\" %_ 80,00"}},
        {"öltank", {"Wartung Heizung 120,50"}},   // the account display
        {"grün &", {"Gartenpflege 1.234,00"}},     // the payee display
        {"garten", {"Rechnung O'Neil \"Garten\" %_ 80,00", "Gartenpflege 1.234,00"}},
        {"Miete", {}},
    };
    for (const Fall& f : faelle) {
        // The widest period with kZTAlleTermine leaves the search text as the only condition that
        // can drop a row.
        ZTListeFilter filter = zeitraum(QDate(1753, 1, 1), QDate(9999, 12, 31), kZTAlleTermine);
        filter.Suche = QString::fromUtf8(f.suche);
        QStringList erwartet = f.erwartet;
        QStringList ist = liste(filter);
        // Only the set of matches matters here, so both sides are sorted before they are compared.
        ist.sort();
        erwartet.sort();
        EXPECT_EQ(ist, erwartet) << f.suche;
    }
    // A text that reads as a number but is no amount refuses the search.
    for (const char* suche : {"Rechnung 2024", "12,3,4", "1e5"}) {
        ZTListeFilter filter;
        filter.Suche = QString::fromLatin1(suche);
        // Starting from Keiner proves that the code checked below was set by the refusal itself.
        ZTListeFehler fehler = ZTListeFehler::Keiner;
        EXPECT_FALSE(ZTListeBauen(filter, {}, fehler).has_value()) << suche;
        EXPECT_EQ(fehler, ZTListeFehler::UngueltigeZahl) << suche;
    }
}

TEST_F(ZTListeTest, HouseAccountAndManagerFilters)
{
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (2, 'Zweiter')"));
    exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 2 WHERE ONR = 2"));
    (void)termin({.text = "Haus 1 Hausmeister"});
    (void)termin({.text = "Haus 1 Heizöl", .konto = 4100});
    (void)termin({.text = "Haus 1 anderer Lieferant", .konto = 4100, .liefNr = 70002});
    (void)termin({.haus = 2, .text = "Haus 2"});
    const QDate h = heute();
    ZTListeFilter f = zeitraum(h, h);
    EXPECT_EQ(liste(f).size(), 4);
    // From here the conditions accumulate on the same filter: the house stays set while the
    // account changes.
    f.Haus = 1;
    EXPECT_EQ(liste(f).size(), 3);
    f.Konto = 4100;
    EXPECT_EQ(liste(f), (QStringList{"Haus 1 Heizöl 100,00", "Haus 1 anderer Lieferant 100,00"}));
    // House 2's payment also goes to 70001 but stays out, because Haus is still 1.
    f.Konto = 70001; // the payee counts as the account too
    EXPECT_EQ(liste(f), (QStringList{"Haus 1 Hausmeister 100,00", "Haus 1 Heizöl 100,00"}));
    f.Haus = -1;
    // Lifting the house leaves the account 70001 in force. Three payments match it, and
    // restricting the list to manager 2 keeps the one of house 2.
    f.AlleObjekte = false;
    f.Verwalter = 2;
    EXPECT_EQ(liste(f), QStringList{"Haus 2 100,00"});
}

TEST_F(ZTListeTest, MarkedSumCountsOnlyOpenPayments)
{
    const int offen = termin({.betrag = "100,00"});
    const int gebucht = termin({.betrag = "50,00", .erzeugt = heute()});
    const int split = splitGruppe({.betrag = "10,00"}, {{4100, "5,55"}});
    // 100,00 + (10,00 + 5,55) = 115,55. The split group counts as one payment with its full sum,
    // and the posted 50,00 enters neither the count nor the amount.
    const ZTSumme s = ZTMarkierteSumme({zeile(offen), zeile(gebucht), zeile(split)});
    EXPECT_EQ(s.Offen, 2);
    EXPECT_EQ(s.Betrag, m("115,55"));
}

TEST_F(ZTListeTest, DeletingDetachesSharesOfPostedPaymentsAndTakesWholeSplitGroups)
{
    const int offen = termin({.text = "Offen"});
    hd(offen, "40,00");
    const int gebucht = termin({.text = "Gebucht", .erzeugt = heute()});
    hd(gebucht, "30,00");
    const int split = splitGruppe({.text = "Split"}, {{4100, "1,00"}, {4000, "2,00"}});
    const int bleibt = termin({.text = "Bleibt"});
    // Only the head of the split group is passed, yet all three of its rows must go.
    ZTLoeschen(mainConn(), {zeile(offen), zeile(gebucht), zeile(split)});
    mainConn().rollback(); // what the unit committed stays
    EXPECT_EQ(column(QStringLiteral("SELECT TEXT FROM ZTERMIN")), QStringList{"Bleibt"});
    // The open payment's share of 40,00 is deleted with it, while the posted payment's 30,00
    // survives with ZTNR set to NULL. COALESCE is needed because concatenating NULL would make the
    // whole text NULL.
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG || ':' || COALESCE(ZTNR, -1) FROM HDBUCH")), QStringList{"30.00:-1"});
    (void)bleibt;
}

TEST_F(ZTListeTest, ALockConflictDeletesNothing)
{
    const int a = termin({.text = "A"});
    const int b = termin({.text = "B"});
    // The second connection sees only committed rows. Without this, its UPDATE would find no
    // payment B and hold no lock.
    mainConn().commitRetaining();
    // Another workstation is editing payment B.
    db::Query sperre(conn(), QStringLiteral("UPDATE ZTERMIN SET TEXT = 'B2' WHERE ZTNR = :Z"));
    sperre.bind("Z", b).exec();
    try {
        // A is free and B is locked, so the count of 2 at the end shows that the deletion is all
        // or nothing.
        ZTLoeschen(mainConn(), {zeile(a), zeile(b)});
        ADD_FAILURE() << "the deletion went through";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    // Drops the uncommitted text and its lock before TearDown empties ZTERMIN.
    conn().rollback();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN")), 2);
}

TEST_F(ZTListeTest, BulkChangeSkipsSplitHeadsAndPostedPayments)
{
    const int eins = termin({.text = "Eins", .betrag = "10,00", .vzweck2 = "Alt"});
    const int gebucht = termin({.text = "Gebucht", .betrag = "20,00", .erzeugt = heute()});
    const int split = splitGruppe({.text = "Split", .betrag = "30,00"}, {{4100, "1,00"}});
    ZTAenderung a;
    a.BetragAendern = true;
    a.Betrag = m("77,70");
    a.VZweckAendern = true;
    a.VZweck1 = QStringLiteral("Neu");
    // The posted payment appears in neither counter; only the split head is reported as skipped.
    const ZTAenderungErgebnis r = ZTAendern(mainConn(), {eins, gebucht, split}, a);
    EXPECT_EQ(r.Geaendert, 1);
    EXPECT_EQ(r.SplitUebersprungen, 1);
    mainConn().rollback();
    // "Alt" is gone from VZWECK2 although only VZweck1 was given: changing the purpose replaces
    // both lines. The closing dot makes the end of the second line visible.
    EXPECT_EQ(column(QStringLiteral("SELECT TEXT || ':' || BETRAG || ':' || VZWECK1 || ':' || VZWECK2 || '.' FROM ZTERMIN "
                                    "ORDER BY ZTNR")),
              (QStringList{"Eins:77.70:Neu:.", "Gebucht:20.00:Rechnung:.", "Split:30.00:Rechnung:.", "Split:1.00:Rechnung:."}));
}

TEST_F(ZTListeTest, NextYearCopiesPaymentsSplitGroupsAndShares)
{
    // 29 February has no counterpart in 2025, so the copy falls on 28 February. The original is
    // posted, whereas the copy must be open again.
    const int einzeln = termin({.text = "Schalttag", .faellig = QDate(2024, 2, 29), .erzeugt = QDate(2024, 2, 29), .rlaKnr = 1850,
                                .vzweck2 = "Zeile 2"});
    hd(einzeln, "25,00");
    // Gives the share a BNR, so that the 0 expected below proves the copy does not take it over.
    exec(QStringLiteral("UPDATE HDBUCH SET BNR = %1 WHERE ZTNR = %2").arg(post(1, 4000, 1, 70001, 71, "25,00")).arg(einzeln));
    const int split = splitGruppe({.text = "Split", .betrag = "10,00", .faellig = QDate(2025, 6, 30)}, {{4100, "20,00"}, {4000, "30,00"}});
    hd(split, "5,00");
    // One number is returned for each payment passed, in the same order; for a split group it is
    // the new head's.
    const QList<int> neu = ZTJahrPlus1(mainConn(), {einzeln, split});
    // Stops the test here, since neu[0] and neu[1] are read below.
    ASSERT_EQ(neu.size(), 2);
    mainConn().rollback();

    EXPECT_EQ(text(QStringLiteral("SELECT FAELLIG || ' ' || COALESCE(CAST(ERZEUGT AS VARCHAR(10)), 'offen') || ' ' || "
                                  "COALESCE(SPLITNR, 0) || ' ' || RLAKNR || ' ' || VZWECK2 FROM ZTERMIN WHERE ZTNR = %1")
                       .arg(neu[0])),
              QStringLiteral("2025-02-28 offen 0 1850 Zeile 2"));
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG || ':' || COALESCE(BNR, 0) || ':' || LIEFKNR FROM HDBUCH WHERE ZTNR = %1").arg(neu[0])),
              QStringList{"25.00:0:70001"});
    // The new group: three rows, the first new row the head of all, its shares on the new head.
    EXPECT_EQ(column(QStringLiteral("SELECT KONTO || ':' || BETRAG || ':' || FAELLIG || ':' || IIF(SPLITNR = %1, 'neu', 'alt') "
                                    "FROM ZTERMIN WHERE SPLITNR = %1 ORDER BY ZTNR")
                         .arg(neu[1])),
              (QStringList{"4000:10.00:2026-06-30:neu", "4100:20.00:2026-06-30:neu", "4000:30.00:2026-06-30:neu"}));
    // The share was booked on the old head, so it must hang on the new one.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH WHERE ZTNR = %1").arg(neu[1])), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN WHERE SPLITNR = %1").arg(split)), 3) << "the old group stays";
}

} // namespace
} // namespace kovaro::test
