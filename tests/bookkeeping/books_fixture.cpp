/*
 * Seeds a small set of ledgers over the main connection and gives tests short ways to post to it,
 * read it back and check it. SetUp lets the base fixture run, then sets shared program state and
 * inserts the master data with plain SQL, without committing it. post() sends a booking through
 * the writer of DM_2, while exec, num, text and column go straight to the tables.
 * balanceMismatches() recomputes stored balances, bank months and open bank items from BUCHUNG and
 * lists the differences, so a test posts first and then expects an empty list.
 */
#include "books_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

// A fixed day instead of the real date, so that postings made without a date fall into the same
// month, March 2024, on whatever day the tests run.
const QDate BooksTest::kHeute(2024, 3, 15);

void BooksTest::exec(const QString& sql)
{
    execSql(mainConn(), sql);
}

// Hands -999 to queryInt as its default, a value that stands out in a failed comparison where 0
// could pass for a real count or balance.
int64_t BooksTest::num(const QString& sql)
{
    return queryInt(mainConn(), sql, -999);
}

// Takes the first row and ignores further ones, so a query with several rows needs its own ORDER
// BY. An empty result becomes a visible marker, which keeps "no row" apart from an empty text.
QString BooksTest::text(const QString& sql)
{
    const QStringList rows = queryColumn(mainConn(), sql);
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first();
}

QStringList BooksTest::column(const QString& sql)
{
    return queryColumn(mainConn(), sql);
}

void BooksTest::SetUp()
{
    AppTest::SetUp();
    // The position in this list is the rate number: BMWSTSATZ = 1, set for resident 100100 below,
    // selects 0.19.
    Vars->MwstSatz = {0, 0.19, 0.07, 0.16, 0, 0, 0, 0, 0};
    Vars->Land = 1;
    Vars->GeldSymbol = QStringLiteral("€");
    // DM_2 is reached through a global pointer, so split and statement settings left by an earlier
    // test are reset here before anything is posted.
    dm2().SplitModus = 0;
    dm2().SplitBetrag = Money();
    dm2().MitKAuszugNr = false;

    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (1, 0, 'Giro', 'Sparkasse')"));
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (2, 0, 'Rücklage', 'Sparkasse')"));
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (1, 'Verwalter')"));
    // Both houses get the same account numbers, so an account is identified by ONR and KNR
    // together. The VORAUSZ keys have to differ per house: 101 and 201 for house 1, 102 and 202
    // for house 2.
    for (int onr : {1, 2}) {
        // A single arg() replaces every %1 in the text, so house 2 becomes 'Haus 2' in
        // 'Hauptstraße 2'.
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, LEVBANKNR, HEIZEXTERN, HEIZEINH, VERWNR) "
                            "VALUES (%1, 'Haus %1', 'Hauptstraße %1', 0, 1, 'N', 'Liter', 1)")
                 .arg(onr));
        exec(QStringLiteral("INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR) VALUES (%1, %2, 'Betriebskosten', 11, 60010)")
                 .arg(100 + onr)
                 .arg(onr));
        exec(QStringLiteral("INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR) VALUES (%1, %2, 'Heizkosten', 12, 60020)")
                 .arg(200 + onr)
                 .arg(onr));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (%1, 1200, 'Girokonto', 20, 1)").arg(onr));
        exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (%1, 1, 1200)").arg(onr));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (%1, 4000, 'Hausmeister', 1)").arg(onr));
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR) VALUES (%1, 1, 100100, 200100)").arg(onr));
    }
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR) VALUES (1, 2, 100200, 200200)"));
    // An update, not an insert: the BEWOHNER rows for 100100 and 100200 have to exist by now, so
    // this stays behind the WOHNUNG inserts that name these numbers in BKNR. Without a matching
    // row it would change nothing and raise no error.
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Mustermann', BVNAME = 'Max', BSTR = 'Hauptstraße 1', BPLZORT = '12345 Musterstadt', "
                        "BLASTJA = 'J', BMWSTAUSW = 'J', BMWSTSATZ = 1 WHERE ONR = 1 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Schmidt', BVNAME = 'Eva' WHERE ONR = 1 AND KNR = 100200"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (1, 1210, 'Rücklagenkonto', 20, 2)"));
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 2, 1210)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BHEIZ) VALUES (1, 4100, 'Heizöl', 1, 'J')"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 8000, 'Sonstige Einnahmen', 19)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 840, 'Instandhaltungsrücklage', 27)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 1800, 'Festgeld', 22)"));
    // House number 0 holds the accounts that belong to no single house.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (0, 98000, 'Saldovortrag', 30)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (0, 99990, 'Durchlaufende Posten', 30)"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, STRASSE, PLZ, ORT) VALUES (1, 70001, 'Heizöl Meier', "
                        "'Ölweg 3', '12345', 'Musterstadt')"));
}

// Each of the four queries returns ready-made text lines for the rows that disagree, with the
// stored value before "<>" and the computed one after it. A failed comparison with an empty list
// therefore prints which account, bank, month or item is off and by how much.
QStringList BooksTest::balanceMismatches()
{
    // The rule, stated again independently: debit minus credit for the classes 1, 20..24, 30 and
    // 60..64, credit minus debit otherwise; open amounts on the debtor and creditor accounts. A
    // cost account's OPBETRAG is the last statement run's balance of its period, not an open amount.
    const QStringList accounts = column(QStringLiteral(
        "SELECT K.ONR || '/' || K.KNR || ': ' || COALESCE(K.KBRUTTO, 0) || ' ' || K.KBRUTTOWJ || ' ' || K.OPBETRAG || ' <> ' || "
        "X.SALDO || ' ' || X.SALDO || ' ' || X.OP FROM KONTEN K, "
        "(SELECT K2.ONR, K2.KNR, "
        "  IIF(K2.KKLASSE = 1 OR K2.KKLASSE BETWEEN 20 AND 24 OR K2.KKLASSE = 30 OR K2.KKLASSE BETWEEN 60 AND 64, 1, -1) * "
        "   ((SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG B WHERE B.ONRSOLL = K2.ONR AND B.KSOLL = K2.KNR) - "
        "    (SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG B WHERE B.ONRHABEN = K2.ONR AND B.KHABEN = K2.KNR)) AS SALDO, "
        "  IIF(K2.KKLASSE BETWEEN 60 AND 64 OR K2.KKLASSE = 71, 1, 0) * "
        "   ((SELECT COALESCE(SUM(OPBETRAG), 0) FROM BUCHUNG B WHERE B.ONRSOLL = K2.ONR AND B.KSOLL = K2.KNR) + "
        "    (SELECT COALESCE(SUM(OPBETRAG), 0) FROM BUCHUNG B WHERE B.ONRHABEN = K2.ONR AND B.KHABEN = K2.KNR)) AS OP "
        " FROM KONTEN K2) X "
        "WHERE X.ONR = K.ONR AND X.KNR = K.KNR "
        "  AND (COALESCE(K.KBRUTTO, 0) <> X.SALDO OR K.KBRUTTOWJ <> X.SALDO OR (K.KKLASSE <> 1 AND K.OPBETRAG <> X.OP)) "
        "ORDER BY K.ONR, K.KNR"));
    // A bank's balance is its debits minus its credits. A KSTAND of NULL counts as 0, so a bank
    // without postings agrees.
    const QStringList banks = column(QStringLiteral(
        "SELECT 'Bank ' || N.NR || ': ' || COALESCE(N.KSTAND, 0) || ' <> ' || N.SOLL FROM "
        "(SELECT NR, KSTAND, (SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG WHERE BANKNRSOLL = BANKEN.NR) - "
        " (SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG WHERE BANKNRHABEN = BANKEN.NR) AS SOLL FROM BANKEN) N "
        "WHERE COALESCE(N.KSTAND, 0) <> N.SOLL ORDER BY N.NR"));
    // The months of the asset accounts: the dated postings of each month, whether or not BANKEN
    // has the asset account; a month whose postings sum to nothing may keep its row.
    const QStringList months = column(QStringLiteral(
        "SELECT 'Monat ' || COALESCE(M.BANKNR, P.NR) || ' ' || COALESCE(M.MONAT, P.MONAT) || ': ' || COALESCE(M.BETRAG, 0) || "
        "' <> ' || COALESCE(P.BETRAG, 0) FROM (SELECT BANKNR, MONAT, BETRAG FROM BANKMONAT WHERE BETRAG <> 0) M FULL JOIN "
        "(SELECT NR, MONAT, SUM(BETRAG) AS BETRAG FROM "
        " (SELECT BANKNRSOLL AS NR, DATUM - EXTRACT(DAY FROM DATUM) + 1 AS MONAT, BETRAG FROM BUCHUNG "
        "  WHERE BANKNRSOLL IS NOT NULL AND DATUM IS NOT NULL "
        "  UNION ALL SELECT BANKNRHABEN, DATUM - EXTRACT(DAY FROM DATUM) + 1, -BETRAG FROM BUCHUNG "
        "  WHERE BANKNRHABEN IS NOT NULL AND DATUM IS NOT NULL) "
        " GROUP BY NR, MONAT HAVING SUM(BETRAG) <> 0) P ON P.NR = M.BANKNR AND P.MONAT = M.MONAT "
        "WHERE M.BETRAG IS DISTINCT FROM P.BETRAG ORDER BY 1"));
    // The open items of the banks: the open parts of an item with a collecting account and outside
    // a collector, one row for each collecting account and date (numbered by its lowest part), with
    // the item's head (the posting numbered as the item) and the split's totals.
    const auto zeile = [](const QStringList& spalten) {
        // A NULL operand makes a whole || chain NULL in SQL, which would hide the other columns.
        // Replacing it by '-' keeps the line readable and lets two NULLs compare as equal.
        QStringList teile;
        for (const QString& spalte : spalten)
            teile << QStringLiteral("COALESCE(%1, '-')").arg(spalte);
        return teile.join(QStringLiteral(" || ' ' || "));
    };
    const QStringList kopf = {QStringLiteral("LBNR"),    QStringLiteral("SPLITNR"),   QStringLiteral("ONRSOLL"),    QStringLiteral("KSOLL"),
                              QStringLiteral("ARTSOLL"), QStringLiteral("KSTRSOLL"),  QStringLiteral("ONRHABEN"),   QStringLiteral("KHABEN"),
                              QStringLiteral("ARTHABEN"), QStringLiteral("KSTRHABEN"), QStringLiteral("DATUM"),     QStringLiteral("TEXT"),
                              QStringLiteral("MWST"),    QStringLiteral("BANKNRSOLL"), QStringLiteral("BANKNRHABEN"), QStringLiteral("LASTBANK")};
    // Both lists are compared as joined text, so they must stay parallel: an entry added to one
    // needs its counterpart at the same position in the other.
    QStringList gehalten = {QStringLiteral("O.NR"), QStringLiteral("O.BANK"), QStringLiteral("O.TEILDATUM")};
    QStringList erwartet = {QStringLiteral("COALESCE(T.SPLITNR, T.BNR)"), QStringLiteral("T.LASTBANK"), QStringLiteral("T.DATUM")};
    for (const QString& spalte : kopf) {
        // BANKOP keeps the head's LBNR under the name KOPFLBNR; the other head columns have the
        // same name on both sides.
        gehalten << (spalte == QLatin1String("LBNR") ? QStringLiteral("O.KOPFLBNR") : QStringLiteral("O.") + spalte);
        erwartet << QStringLiteral("H.") + spalte;
    }
    gehalten << QStringLiteral("O.LASTERZEUGT") << QStringLiteral("O.BETRAG") << QStringLiteral("O.OPBETRAG");
    erwartet << QStringLiteral("IIF(H.BNR IS NULL, NULL, COALESCE(H.LASTERZEUGT, 0))")
             << QStringLiteral("IIF(H.SPLITNR IS NULL, H.BETRAG, COALESCE(S.BETRAG, H.BETRAG))")
             << QStringLiteral("IIF(H.SPLITNR IS NULL, H.OPBETRAG, COALESCE(S.OPBETRAG, H.OPBETRAG))");
    // Parts with the same line text collapse into one row under their lowest number: open parts 11
    // and 12 of split 10, with equal bank and date, are expected as one BANKOP row with BNR 11.
    // The full join also reports rows that exist on one side alone.
    const QStringList openItems = column(
        QStringLiteral("SELECT 'Offen ' || COALESCE(O.BNR, X.BNR) || ': ' || COALESCE(O.ZEILE, '-') || ' <> ' || COALESCE(X.ZEILE, '-') "
                       "FROM (SELECT O.BNR, %1 AS ZEILE FROM BANKOP O) O FULL JOIN "
                       "(SELECT MIN(T.BNR) AS BNR, ZEILE FROM (SELECT T.BNR, %2 AS ZEILE FROM BUCHUNG T "
                       " LEFT JOIN BUCHUNG H ON H.BNR = COALESCE(T.SPLITNR, T.BNR) LEFT JOIN SPLITBUCH S ON S.BNR = H.SPLITNR "
                       " WHERE T.LASTBANK IS NOT NULL AND T.OPBETRAG <> 0 AND T.LBNR IS NULL) T GROUP BY ZEILE) X ON X.BNR = O.BNR "
                       "WHERE O.ZEILE IS DISTINCT FROM X.ZEILE ORDER BY 1")
            .arg(zeile(gehalten), zeile(erwartet)));
    return accounts + banks + months + openItems;
}

// Returns what WriteBuchung returns. The caller names the account classes itself; they are not
// looked up from KONTEN. If opNr is given, the writer works on the caller's variable and can hand
// a number back through it.
int BooksTest::post(int onr, int kSoll, int klSoll, int kHaben, int klHaben, const char* betrag, int art, int* opNr, int bankSoll,
                    int bankHaben, QDate datum)
{
    TBuchungDaten b;
    b.Onr = onr;
    b.KSoll = kSoll;
    b.KlasseSoll = klSoll;
    b.KHaben = kHaben;
    b.KlasseHaben = klHaben;
    b.BankSoll = bankSoll;
    b.BankHaben = bankHaben;
    // Booking date and value date are the same day; an invalid date, the default, falls back to
    // kHeute.
    b.Datum = b.WDatum = datum.isValid() ? datum : kHeute;
    b.Mwst = 0;
    b.Betrag = m(betrag);
    b.Text = QStringLiteral("Buchung");
    b.LastBank = 1;
    b.Art = art;
    // The writer takes a variable in this place, so a caller without opNr gets a throwaway one
    // holding -1.
    int none = -1;
    return dm2().WriteBuchung(b, opNr ? *opNr : none);
}

} // namespace kovaro::test
