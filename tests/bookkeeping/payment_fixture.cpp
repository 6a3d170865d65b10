/*
 * Gives payment tests two houses in a known state, writes target postings for them and reads the
 * books back as values a test can compare. The writers return a posting number, which the readers
 * take to find the item, its parts or the payments on it. SetUp commits its data, so TearDown has
 * to delete rows instead of relying on a rollback. openAmountMismatches works out the open amounts
 * again from the raw rows, and an empty list means that the books agree.
 */
#include "payment_fixture.h"

#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/main_selection.h"

namespace kovaro::test {

void PaymentTest::SetUp()
{
    BooksTest::SetUp();
    // The payment kinds in a fixed order, whatever a new house got by default.
    exec(QStringLiteral("DELETE FROM VORAUSZ WHERE ONR > 0"));
    // House 1 gets kinds 11 to 15 and house 2 gets 21 to 25, so the numbers never collide. The
    // first three kinds credit the 600xx accounts for residents, the last two the 601xx accounts
    // for owners.
    for (int onr : {1, 2}) {
        const QString kind = QStringLiteral("INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR, PRIOR) VALUES (%1, %2, '%3', %4, %5, %6)");
        exec(kind.arg(10 * onr + 1).arg(onr).arg(QStringLiteral("Miete")).arg(10).arg(60000).arg(1));
        exec(kind.arg(10 * onr + 2).arg(onr).arg(QStringLiteral("Betriebskosten")).arg(11).arg(60010).arg(2));
        exec(kind.arg(10 * onr + 3).arg(onr).arg(QStringLiteral("Heizkosten")).arg(12).arg(60020).arg(0));
        exec(kind.arg(10 * onr + 4).arg(onr).arg(QStringLiteral("Hausgeld")).arg(15).arg(60100).arg(1));
        exec(kind.arg(10 * onr + 5).arg(onr).arg(QStringLiteral("Rücklage")).arg(16).arg(60110).arg(2));
        exec(QStringLiteral("UPDATE OBJEKTE SET BELNR = %1 WHERE ONR = %2").arg(10 * onr).arg(onr));
    }
    // Committed so that a rollback inside a test or in TearDown falls back to these kinds and not
    // to the state before them.
    mainConn().commitRetaining();
    Vars->IstBuchhaltung = 0;
    // OPTeile is global and outlives a test, so parts left by an earlier one are dropped here.
    OPTeile.Clear();
    ctx = std::make_unique<PaymentContext>(mainConn(), dm2(), *Vars);
}

void PaymentTest::TearDown()
{
    // The context was built on this connection, so it goes before the rollback and the deletes.
    // The rollback drops what the test left uncommitted; the deletes then remove what was
    // committed, and need a commit of their own to last.
    ctx.reset();
    dm2().MitKAuszugNr = false;
    mainConn().rollback();
    for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM HDBUCH", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH",
                            "DELETE FROM BUCHUNG", "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM KONTEN",
                            "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
        exec(QString::fromLatin1(sql));
    mainConn().commit();
    BooksTest::TearDown();
}

// Account numbers above 199999 count as owners: 200100 is debited with class 62 against 60100,
// while 100200 is debited with class 60 against 60000. A negative amount makes a credit item.
int PaymentTest::ziel(int onr, int knr, const char* betrag, const char* text)
{
    TBuchungDaten b;
    b.Onr = onr;
    b.KSoll = knr;
    b.KlasseSoll = knr > 199999 ? 62 : 60;
    b.KHaben = knr > 199999 ? 60100 : 60000;
    b.KlasseHaben = knr > 199999 ? 15 : 10;
    b.Datum = b.WDatum = kHeute.addDays(-10);
    b.Mwst = 0;
    b.Betrag = m(betrag);
    b.Text = QString::fromUtf8(text);
    b.LastBank = 1;
    b.Art = 7;
    int opNr = -1;
    return dm2().WriteBuchung(b, opNr);
}

int PaymentTest::split(int onr, int knr, std::initializer_list<const char*> betraege, const char* text)
{
    VZArten_Typ bewohner, eigentuemer;
    LadeVZArten(mainConn(), onr, bewohner, eigentuemer);
    // Slot 0 stays unused. {"70", "30"} fills slots 1 and 2 and gives a total of 100; the array
    // has room for eight amounts at most.
    std::array<Money, 9> a;
    Money summe;
    int k = 1;
    for (const char* b : betraege) {
        a[size_t(k++)] = m(b);
        summe += m(b);
    }
    return dm2().WriteSollstellung(onr, knr, kHeute.addDays(-10), QStringLiteral("N"), 0, summe, QStringLiteral("N"), QString::fromUtf8(text),
                                   1, knr > 199999 ? eigentuemer : bewohner, a, false, 0, 7);
}

// The kinds and the slot amounts stay empty, and the flag that split() passes as false is true
// here, so the total alone carries the amount.
int PaymentTest::gn(int onr, int knr, const char* betrag)
{
    return dm2().WriteSollstellung(onr, knr, kHeute.addDays(-10), QStringLiteral("N"), 0, m(betrag), QStringLiteral("N"),
                                   QStringLiteral("G/N Abrechnung 2023"), 1, VZArten_Typ{}, {}, true, 0, 7);
}

OffenerPosten PaymentTest::row(int bnr)
{
    // A missing item fails the test but does not end it; the caller goes on with an empty item.
    const std::optional<OffenerPosten> r = LeseOffenenPosten(mainConn(), bnr);
    EXPECT_TRUE(r.has_value()) << bnr;
    return r.value_or(OffenerPosten{});
}

QString PaymentTest::op(int bnr)
{
    // The word NULL keeps a posting without an open amount apart from one whose open amount is 0.
    return text(QStringLiteral("SELECT COALESCE(OPBETRAG, 'NULL') FROM BUCHUNG WHERE BNR = %1").arg(bnr));
}

QString PaymentTest::splitOp(int splitNr)
{
    return text(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(splitNr));
}

QStringList PaymentTest::teile(int splitNr)
{
    return column(QStringLiteral("SELECT KHABEN || ':' || OPBETRAG FROM BUCHUNG WHERE SPLITNR = %1 ORDER BY KHABEN").arg(splitNr));
}

QStringList PaymentTest::buchzahl(int bnr)
{
    return column(QStringLiteral("SELECT KNR || ':' || BETRAG FROM BUCHZAHL WHERE BNR = %1 ORDER BY NR").arg(bnr));
}

QStringList PaymentTest::zahlungen(int opNr)
{
    // Rows with an open amount of their own are left out, which keeps the item itself and other
    // open items from being listed as payments.
    return column(QStringLiteral("SELECT IIF(BANKNRSOLL IS NULL AND BANKNRHABEN IS NULL, '6', '5') || '-' || BETRAG || ' ' || TRIM(TEXT) "
                                 "FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL ORDER BY BNR")
                      .arg(opNr));
}

QStringList PaymentTest::openAmountMismatches()
{
    // Movement of the rows on an item (%1) on its personal account: debit adds, credit takes away.
    const QString debitor = QStringLiteral("((SELECT COALESCE(SUM(R.BETRAG), 0) FROM BUCHUNG R WHERE R.OPNR = %1 AND R.ONRSOLL = I.ONRSOLL "
                                           "AND R.KSOLL = I.KSOLL) - (SELECT COALESCE(SUM(R.BETRAG), 0) FROM BUCHUNG R WHERE R.OPNR = %1 "
                                           "AND R.ONRHABEN = I.ONRSOLL AND R.KHABEN = I.KSOLL))");
    // The sum only reaches the open amount if the item's own row also carries its number in OPNR:
    // 100 debited and 40 credited leave 60.
    QStringList r = column(QStringLiteral("SELECT 'OP ' || I.BNR || ': ' || I.OPBETRAG || ' <> ' || ") + debitor.arg(QStringLiteral("I.BNR")) +
                           QStringLiteral(" FROM BUCHUNG I WHERE I.SPLITNR IS NULL AND I.OPBETRAG IS NOT NULL AND I.ARTSOLL BETWEEN 60 AND 64 "
                                          "AND I.OPBETRAG <> ") +
                           debitor.arg(QStringLiteral("I.BNR")));
    // With class 71 on the credit side the signs turn round: credits add to the open amount and
    // debits reduce it.
    r += column(QStringLiteral("SELECT 'OP ' || I.BNR || ': ' || I.OPBETRAG FROM BUCHUNG I WHERE I.SPLITNR IS NULL AND I.OPBETRAG IS NOT NULL "
                               "AND I.ARTHABEN = 71 AND I.OPBETRAG <> (SELECT COALESCE(SUM(R.BETRAG), 0) FROM BUCHUNG R WHERE R.OPNR = I.BNR "
                               "AND R.KHABEN = I.KHABEN) - (SELECT COALESCE(SUM(R.BETRAG), 0) FROM BUCHUNG R WHERE R.OPNR = I.BNR "
                               "AND R.KSOLL = I.KHABEN)"));
    r += column(QStringLiteral("SELECT 'Split ' || S.BNR || ': ' || S.OPBETRAG || ' <> Teile ' || "
                               "(SELECT COALESCE(SUM(OPBETRAG), 0) FROM BUCHUNG WHERE SPLITNR = S.BNR) FROM SPLITBUCH S "
                               "WHERE S.OPBETRAG <> (SELECT COALESCE(SUM(OPBETRAG), 0) FROM BUCHUNG WHERE SPLITNR = S.BNR)"));
    // The check before this one only compares a head with its parts. This one compares it with the
    // account movement, so a head and parts that are wrong by the same amount still show up.
    r += column(QStringLiteral("SELECT 'Kopf ' || S.BNR || ': ' || S.OPBETRAG || ' <> ' || ") + debitor.arg(QStringLiteral("S.BNR")) +
                QStringLiteral(" FROM SPLITBUCH S, BUCHUNG I WHERE I.BNR = S.BNR AND I.ARTSOLL BETWEEN 60 AND 64 AND S.OPBETRAG <> ") +
                debitor.arg(QStringLiteral("S.BNR")));
    // A part of 70 is open with 20 after a payment share of 50, and equally after an offset share
    // of -50, because rows without a bank have their sign turned.
    r += column(QStringLiteral("SELECT 'Teil ' || P.BNR || ': ' || P.OPBETRAG FROM BUCHUNG P WHERE P.SPLITNR IS NOT NULL "
                               "AND P.OPBETRAG IS NOT NULL AND P.ARTSOLL BETWEEN 60 AND 64 AND P.OPBETRAG <> P.BETRAG - "
                               "(SELECT COALESCE(SUM(IIF(B.BANKNRSOLL IS NULL AND B.BANKNRHABEN IS NULL, -Z.BETRAG, Z.BETRAG)), 0) "
                               "FROM BUCHZAHL Z JOIN BUCHUNG B ON B.BNR = Z.BNR WHERE Z.OPNR = P.BNR "
                               // Only a payment on a personal account settles a part: the parts of an
                               // interest posting carry the house number in OPNR instead.
                               "AND (B.ARTSOLL BETWEEN 60 AND 64 OR B.ARTHABEN BETWEEN 60 AND 64))"));
    r += column(QStringLiteral("SELECT 'Buchzahl ' || B.BNR || ': ' || B.BETRAG FROM BUCHUNG B WHERE EXISTS (SELECT 1 FROM BUCHZAHL Z "
                               "WHERE Z.BNR = B.BNR) AND B.BETRAG <> (SELECT SUM(Z.BETRAG) FROM BUCHZAHL Z WHERE Z.BNR = B.BNR)"));
    return r;
}

bool PaymentTest::bestaetigen(PaymentReceipt& pr)
{
    // A model without a Beleg is confirmed with number 0. The three locals are dropped afterwards;
    // only the verdict counts.
    int beleg = pr.Beleg ? pr.Beleg->wert() : 0, nr = -1, blatt = -1;
    return pr.Pruefen(QString(), QString(), QString(), beleg, nr, blatt);
}

} // namespace kovaro::test
