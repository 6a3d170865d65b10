// The reserves statement: balances of a position and its reserve bank accounts, the postings
// procedure, the owners' reserve shares with the reserve check, and the PDF evidence run.

#include "rueck_fixture.h"

#include "association/rueck_abrechnung.h"
#include "association/rueck_anteile.h"
#include "association/rueck_nachweis.h"
#include "bookkeeping/dm_2.h"
#include "documents/serienbrief_daten.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

QDate d(int y, int m, int t)
{
    return QDate(y, m, t);
}

// The helpers build a house in steps: plan sets the key and the planned addition, eigentuemer adds
// owners with their shares, and hausgeld posts what each owes and pays. The tests then run the
// statement's functions in the order markings and figures need and read the results back from the
// tables.
class RueckAbrechnungTest : public RueckTest
{
protected:
    /// Reads the first position of a new house with its accounts.
    RueckLPosition neueHausPosition(int& onr)
    {
        onr = wegHaus();
        // The result can be dereferenced without a check because erstePosition has just delivered
        // the number of an existing position.
        return *RueckLPosition::Lesen(mainConn(), erstePosition(onr));
    }

    static QString geld(const Money& m) { return QString::number(m.toDouble(), 'f', 2); }

    /// An owner of unit `enr` with key share `s52` of 1000 (key 52), owning `von`..`bis`.
    static int eigentuemer(int onr, int enr, double s52, const QDate& von = {}, const QDate& bis = {}, int sub = 0)
    {
        // Unit 1 gives 200100 for its first owner and 200101 for sub 1, so the last two digits
        // tell the successive owners of one unit apart.
        const int knr = 200000 + 100 * enr + sub;
        // With sub 0 the unit is inserted and the updates below rely on its owner's rows being
        // there afterwards. A further owner of the same unit gets account and owner row inserted
        // here, so the call with sub 0 has to come first.
        if (sub == 0) {
            exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (%1, %2, 'Whg. %2')").arg(onr).arg(enr));
        } else {
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KBEW) VALUES (%1, %2, %3, 60, 'Alt', 'N')")
                     .arg(onr)
                     .arg(knr)
                     .arg(enr));
            exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, ID) VALUES (%1, %2, %3, GEN_ID(BEW_EIG_ID_GEN, 1))")
                     .arg(onr)
                     .arg(knr)
                     .arg(enr));
        }
        // An invalid date, which is also the default argument, becomes NULL and means ownership
        // that is open at that end.
        const auto datum = [](const QDate& x) { return x.isValid() ? u'\'' + x.toString(Qt::ISODate) + u'\'' : QStringLiteral("NULL"); };
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EZBEGINN = %3, EZENDE = %4 WHERE ONR = %1 AND KNR = %2")
                 .arg(onr)
                 .arg(knr)
                 .arg(datum(von), datum(bis)));
        // Unit 1 gets 'Eigentümer 1' and 'E.001.00'. Later owners of the unit share the name and
        // differ in the last part, for example 'E.001.01'.
        exec(QStringLiteral("UPDATE KONTEN SET KBEZ = 'Eigentümer %3', KNRSTR = 'E.%4.%5' WHERE ONR = %1 AND KNR = %2")
                 .arg(onr)
                 .arg(knr)
                 .arg(enr)
                 .arg(QString::number(enr).rightJustified(3, u'0'), QString::number(sub).rightJustified(2, u'0')));
        // Writes the share whether or not the owner already has a row in ANTEILE, so the helper
        // does not depend on how the row came about.
        exec(QStringLiteral("UPDATE OR INSERT INTO ANTEILE (ONR, KNR, S52) VALUES (%1, %2, %3) MATCHING (ONR, KNR)").arg(onr).arg(knr).arg(s52));
        mainConn().commitRetaining();
        return knr;
    }

    /// House money of an owner in 2026: `faellig` due (a target posting), `bezahlt` paid.
    static void hausgeld(int onr, int knr, const QString& faellig, const QString& bezahlt)
    {
        // The house money account is shared by the owners of the house and created at the first
        // call; later calls find it and go on.
        if (num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR = 8015").arg(onr)) == 0)
            konto(onr, 8015, 15, QStringLiteral("Hausgeld"));
        // The text "0" means no posting at all. The comparison is literal, so "0.00" would write a
        // posting of zero.
        if (faellig != QStringLiteral("0")) {
            const int bnr = buchung(onr, knr, 8015, faellig, d(2026, 1, 1), 0, QStringLiteral("Sollstellung Hausgeld"));
            // Makes the target posting an open item of its own, with its own number as item number
            // and its full amount as the amount due.
            exec(QStringLiteral("UPDATE BUCHUNG SET OPNR = BNR, OPBETRAG = BETRAG WHERE BNR = %1").arg(bnr));
        }
        // A payment debits the bank account 1200 and credits the owner, the opposite side of the
        // owner's account from the target posting above.
        if (bezahlt != QStringLiteral("0"))
            buchung(onr, 1200, knr, bezahlt, d(2026, 3, 1), 15, QStringLiteral("Zahlung Hausgeld"));
        mainConn().commitRetaining();
    }

    /// Key 52 with 1000 shares, the position's key, and the planned addition of its addition account.
    static void plan(int onr, const RueckLPosition& p, const QString& geplant)
    {
        // The total of key 52 is the divisor for the shares: an owner with 250 of 1000 bears a
        // quarter of the planned addition.
        exec(QStringLiteral("UPDATE OBJEKTE SET GA52 = 1000 WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(p.kzuf).arg(geplant));
        RueckLSchluesselSchreiben(mainConn(), p.nr, 52);
        mainConn().commitRetaining();
    }

    /// "KNR IST_RL_POS SOLL_RL_POS" per owner.
    static QStringList rlPos(int onr)
    {
        // Owners for whom no figures were written read "- -", which tells them apart from owners
        // with a figure of 0.00.
        return column(QStringLiteral("SELECT KNR || ' ' || COALESCE(IST_RL_POS, '-') || ' ' || COALESCE(SOLL_RL_POS, '-') FROM EIGENTUEMER WHERE ONR = %1 ORDER BY KNR").arg(onr));
    }
};

TEST_F(RueckAbrechnungTest, BalancesOfThePositionAndItsBankAccounts)
{
    int onr = 0;
    const RueckLPosition p = neueHausPosition(onr);
    ASSERT_TRUE(p.kzuf && p.kentn && p.knrp);
    (void)bestandskonto(onr, p.nr, 1500, QStringLiteral("Festgeld"));
    (void)buchung(onr, 98000, p.knrp, QStringLiteral("10000"), d(2025, 12, 31), 0, QStringLiteral("Anfangsbestand"));
    (void)buchung(onr, p.kzuf, p.knrp, QStringLiteral("2500"), d(2026, 3, 1), 0, QStringLiteral("Zuführung"));
    (void)buchung(onr, p.knrp, p.kzuf, QStringLiteral("100"), d(2026, 4, 1), 0, QStringLiteral("Storno Zuführung"));
    (void)buchung(onr, p.knrp, p.kentn, QStringLiteral("500"), d(2026, 5, 1), 0, QStringLiteral("Dachreparatur"));
    // Interest 35.20 less withholding tax 9.29, split by item.
    const int zins = buchung(onr, 1500, p.knrp, QStringLiteral("25.91"), d(2026, 12, 30), 1, QStringLiteral("Zinsen"));
    // The two proper items add up to the posting, 35.20 - 9.29 = 25.91. The third row of 0.50 with
    // kind 9 is deliberately outside the range and is no longer covered by the posting's amount.
    exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, ARTOP) VALUES (GEN_ID(BUCHZAHL_NR_GEN, 1), %1, 1500, 35.20, 1)").arg(zins));
    exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, ARTOP) VALUES (GEN_ID(BUCHZAHL_NR_GEN, 1), %1, 1500, -9.29, 2)").arg(zins));
    exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, ARTOP) VALUES (GEN_ID(BUCHZAHL_NR_GEN, 1), %1, 1500, 0.50, 9)").arg(zins));
    // The bank account: an opening balance against 98000 in the period, a transfer in and out.
    (void)buchung(onr, 1500, 98000, QStringLiteral("5000"), d(2026, 1, 1), 0, QStringLiteral("EB Festgeld"));
    (void)buchung(onr, 1500, 1200, QStringLiteral("1000"), d(2026, 2, 1), 0, QStringLiteral("Anlage"));
    (void)buchung(onr, 1200, 1500, QStringLiteral("200"), d(2026, 6, 1), 0, QStringLiteral("Auflösung"));
    // Unticks item 2, the withholding tax: it is still computed and shown but stays out of the
    // position's end balance until it is ticked again below.
    RueckLPostenZaehlt(mainConn(), p.nr, 2, false);

    // The last argument selects posting dates rather than value dates.
    const RueckLPosition r = RueckLBerechnen(mainConn(), *DM_2, p.nr, d(2026, 1, 1), d(2026, 12, 31), false);
    mainConn().commitRetaining();
    // The 10000 were posted on 31 December 2025, one day before the period, so they form the
    // opening balance and not an addition.
    EXPECT_EQ(geld(r.anfstand), QStringLiteral("10000.00"));
    EXPECT_EQ(geld(r.zuf), QStringLiteral("2400.00")) << "the reversed addition lowers the additions";
    EXPECT_EQ(geld(r.entn), QStringLiteral("-500.00"));
    EXPECT_EQ(geld(r.pos[0]), QStringLiteral("35.70")) << "an item outside 1..6 counts as the first";
    EXPECT_EQ(geld(r.pos[1]), QStringLiteral("-9.29"));
    // 10000 + 2400 - 500 + 35.70 = 11935.70; the -9.29 is missing because its item is unticked.
    EXPECT_EQ(text(QStringLiteral("SELECT ENDSTAND || ' ' || DTVON || ' ' || DTBIS FROM RUECKPOS WHERE NR = %1").arg(p.nr)),
              QStringLiteral("11935.70 2026-01-01 2026-12-31"));
    // 0 + 1000 - 200 + 35.70 - 9.29 = 826.41. The tick of the position has no effect here: the
    // bank account's balance includes the tax.
    EXPECT_EQ(text(QStringLiteral("SELECT ANFSTAND || ' ' || ZUF || ' ' || ENTN || ' ' || POS1 || ' ' || POS2 || ' ' || ENDSTAND "
                                  "FROM RUECKBKT WHERE ONR = %1 AND KNR = 1500")
                       .arg(onr)),
              QStringLiteral("0.00 1000.00 -200.00 35.70 -9.29 826.41"))
        << "the posting against 98000 stays out of the additions";

    // Without the stray item the end balance is the one of the example: ticked interest, unticked tax.
    exec(QStringLiteral("DELETE FROM BUCHZAHL WHERE BNR = %1 AND ARTOP = 9").arg(zins));
    // The calculation has to run again after the delete, since the stored item sums do not follow
    // a change in BUCHZAHL by themselves. The result is lower by the 0.50 of the stray row.
    const RueckLPosition r2 = RueckLBerechnen(mainConn(), *DM_2, p.nr, d(2026, 1, 1), d(2026, 12, 31), false);
    EXPECT_EQ(geld(r2.endstand), QStringLiteral("11935.20"));
    RueckLPostenZaehlt(mainConn(), p.nr, 2, true);
    // Adds up the stored figures again without a new calculation: 11935.20 - 9.29 = 11925.91 once
    // the tax counts.
    EXPECT_EQ(geld(RueckLEndstandSchreiben(mainConn(), p.nr)), QStringLiteral("11925.91"));

    // By value date (two days later) the interest of 30 December falls into the next year.
    const RueckLPosition w = RueckLBerechnen(mainConn(), *DM_2, p.nr, d(2026, 1, 1), d(2026, 12, 31), true);
    // With the item sum at zero the interest has left the period, although its posting date, 30
    // December, lies inside it.
    EXPECT_TRUE(w.pos[0].isZero());
    mainConn().commitRetaining();

    // The postings of the reserve account as the printouts read them.
    db::Query q(mainConn(), RueckLBuchungenSql());
    q.bind("IONR", onr).bind("IKNR", p.knrp).bind("DVON", d(2026, 1, 1)).bind("DBIS", d(2026, 12, 31)).bind("ISWDATUM", 0);
    QStringList zeilen;
    for (q.exec(); q.next();)
        zeilen << q.asString(QStringLiteral("TEXT")) + u' ' + q.asDecimal(QStringLiteral("BETRAG")).toString() + u' ' +
                      q.asString(QStringLiteral("GEGENKONTO"));
    // Amounts carry the sign seen from the reserve account: credits are positive, debits negative,
    // so the reversal reads -100.00. The opening posting of 2025 lies outside the period and is
    // absent, and the interest appears as one line with its total, not split by item.
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("Zuführung 2500.00 %1").arg(p.kzuf), QStringLiteral("Storno Zuführung -100.00 %1").arg(p.kzuf),
                                   QStringLiteral("Dachreparatur -500.00 %1").arg(p.kentn), QStringLiteral("Zinsen 25.91 1500")}));
}

TEST_F(RueckAbrechnungTest, SettingsPerHouseAndItemNames)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
    // Nothing has been saved yet, so the values are the defaults that an unknown house gets.
    const RueckLEinstellungen vorgabe = RueckLEinstellungen::Lesen(ini, 12);
    EXPECT_EQ(vorgabe.zeitraum, 4);
    EXPECT_EQ(vorgabe.von, d(1999, 1, 1));
    RueckLEinstellungen e;
    e.zeitraum = 8;
    e.von = d(2020, 3, 1);
    e.bis = d(2021, 5, 31);
    e.wDatum = true;
    e.abrDatum = d(2021, 6, 30);
    e.Schreiben(ini, 12);
    // The file holds dates as day, month and year with dots, under a section that ends in the
    // house number. Changing either would make settings already saved unreadable.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ruecklagen 12"), QStringLiteral("Von"), QString()), QStringLiteral("01.03.2020"));
    const RueckLEinstellungen l = RueckLEinstellungen::Lesen(ini, 12);
    EXPECT_EQ(l.zeitraum, 8);
    EXPECT_EQ(l.bis, d(2021, 5, 31));
    EXPECT_TRUE(l.wDatum);
    EXPECT_EQ(RueckLEinstellungen::Lesen(ini, 13).zeitraum, 4) << "each house has its own section";

    // "Abrechnungsdatum:" never before the period start.
    EXPECT_EQ(RueckLAbrechnungsdatum(d(2025, 12, 31), d(2026, 1, 1), d(2026, 12, 31)), d(2026, 12, 31));
    // A date inside the period is kept, whereas the one before the start was replaced by the
    // period end, not by the start.
    EXPECT_EQ(RueckLAbrechnungsdatum(d(2026, 3, 1), d(2026, 1, 1), d(2026, 12, 31)), d(2026, 3, 1));

    int onr = 0;
    const RueckLPosition p = neueHausPosition(onr);
    // The item number counts from 1 while posName counts from 0, so item 5 is read back as
    // posName[4].
    RueckLPostenUmbenennen(mainConn(), p.nr, 5, QString());
    RueckLPostenUmbenennen(mainConn(), p.nr, 6, QString(40, u'x'));
    const RueckLPosition n = *RueckLPosition::Lesen(mainConn(), p.nr);
    EXPECT_EQ(n.posName[4], QStringLiteral("     ")) << "an empty name is stored as five blanks";
    // The name of 40 characters is cut to 30 instead of being refused.
    EXPECT_EQ(n.posName[5].size(), 30);
    // Items run from 1 to 6; a number beyond that throws and does not silently pick another
    // column.
    EXPECT_THROW(RueckLPostenZaehlt(mainConn(), p.nr, 7, true), std::invalid_argument);
}

TEST_F(RueckAbrechnungTest, CertificateFormulasAndOwnerStatement)
{
    // Without a ticked item the formula is an empty text, not a pair of empty brackets, which
    // could not be evaluated.
    EXPECT_EQ(RueckLBescheinigungFormeln({}).summe, QString());
    // Each flag stands for the item at its place, so the first, second and sixth choose POS1, POS2
    // and POS6.
    const RueckLFormeln f = RueckLBescheinigungFormeln({true, true, false, false, false, true});
    EXPECT_EQ(f.summe, QStringLiteral("(RueckPosIBDataSet.POS1 + RueckPosIBDataSet.POS2 + RueckPosIBDataSet.POS6 )"));
    // The owner's share is the same sum times his ANTEIL divided by GesAnteil. The brackets
    // matter: without them just the last item would be multiplied.
    EXPECT_EQ(f.anteil, QStringLiteral("(RueckPosIBDataSet.POS1 + RueckPosIBDataSet.POS2 + RueckPosIBDataSet.POS6 ) "
                                       "* ListenIBQuery.ANTEIL / ListenIBQuery.GesAnteil"));

    RueckLEigentuemerWahl w;
    w.schluessel = 52;
    w.konten = {200100, 200300};
    w.nurMitAnteil = true;
    const QString sql = RueckLEigentuemerSql(w);
    EXPECT_TRUE(sql.contains(QStringLiteral("eigentuemer.knr in (200100,200300)")));
    // The key number becomes part of the column name, which a bound parameter could not supply.
    EXPECT_TRUE(sql.contains(QStringLiteral("anteile.S52>0")));
    EXPECT_FALSE(sql.contains(QStringLiteral("KABRECHNEN>0")));
    // Because the key is built into the SQL text, a number that is refused has to stop the call
    // with an exception before any statement is produced.
    w.schluessel = 100;
    EXPECT_THROW((void)RueckLEigentuemerSql(w), std::invalid_argument);
}

// The address block of the single statements starts at its first line: an owner without
// salutation, or without an address entry (then named by his account at the house), has no empty
// line above his name.
TEST_F(RueckAbrechnungTest, TheAddressBlockStartsWithItsFirstLine)
{
    int onr = 0;
    (void)neueHausPosition(onr);
    for (int enr : {1, 2, 3})
        (void)eigentuemer(onr, enr, 100.0 * enr);
    // The address numbers are derived from the house, and the second owner's is 1000 higher. The
    // third owner is left without an address entry on purpose.
    const int eig = 7000 + onr;
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, EANREDE, ESTR, EPLZORT) VALUES (%1, 'Maier', 'Stefan', 'Herr', "
                        "'Birkenstr. 8', '80400 München')").arg(eig));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT) VALUES (%1, 'Kunz', 'Ida', 'Am Bach 2', "
                        "'80500 München')").arg(eig + 1000));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1 WHERE ONR = %2 AND KNR = 200100").arg(eig).arg(onr));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1 WHERE ONR = %2 AND KNR = 200200").arg(eig + 1000).arg(onr));
    mainConn().commitRetaining();

    QueryDataset zeilen(mainConn());
    RueckLEigentuemerWahl w;
    zeilen.setSql(RueckLEigentuemerSql(w));
    zeilen.setParam(QStringLiteral("IONR"), int64_t(onr));
    // Set up on the dataset while it is still closed; the address fields read below are there once
    // it is open.
    RueckLAnschriftEinrichten(zeilen);
    zeilen.open();
    QStringList bloecke;
    for (int i = 0; i < zeilen.rowCount(); ++i) {
        zeilen.setCurrentRow(i);
        QStringList block;
        for (const char* feld : {"ADR_1", "ADR_2", "STRASSE", "PLZ_ORT"})
            block << db::toString(zeilen.fieldValue(QString::fromLatin1(feld)));
        bloecke << block.join(u'|');
    }
    zeilen.close();
    // Lines move up and the gap goes to the end: without a salutation the name stands in ADR_1 and
    // the last field is empty. Owner 3 shows the name of his account. The blocks are compared as
    // one text, so a failure prints the three together.
    EXPECT_EQ(bloecke.join(u'\n').toStdString(),
              QStringLiteral("Herr|Stefan Maier|Birkenstr. 8|80400 München\n"
                             "Ida Kunz|Am Bach 2|80500 München|\n"
                             "Eigentümer 3|Lindenweg %1|80331 München|")
                  .arg(onr)
                  .toStdString());
}

// The share follows the unpaid part of the house money: 1500 * (1 - 900 / 1200) = 375. Overpayment
// stops at 0 and does not turn negative. With nothing due there is no ratio to compute, so the
// whole share is unpaid if nothing was paid, and none of it if anything was.
TEST(RueckLUnbezahlt, UnpaidShareOfThePlannedAddition)
{
    struct Fall
    {
        double soll, bezahlt, faellig, unbezahlt;
    } faelle[] = {
        {1500.00, 900.00, 1200.00, 375.00},  // paid three quarters
        {1500.00, 1200.00, 1200.00, 0.00},   // paid in full
        {1500.00, 1300.00, 1200.00, 0.00},   // overpaid
        {1500.00, 0.00, 0.00, 1500.00},      // nothing due and nothing paid
        {1500.00, 100.00, 0.00, 0.00},       // paid without anything due
        {1000.00, 100.00, 300.00, 666.67},   // rounded to cents
    };
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(UnbezahlterRLAnteil(f.soll, f.bezahlt, f.faellig), f.unbezahlt) << f.soll << ' ' << f.bezahlt << ' ' << f.faellig;
}

TEST_F(RueckAbrechnungTest, ReserveCheckWithFullPayment)
{
    int onr = 0;
    const RueckLPosition p = neueHausPosition(onr);
    // Of the 6000 planned, 250 shares bear 1500 and 750 shares bear 4500; these are the figures
    // expected for the two owners below.
    plan(onr, p, QStringLiteral("6000"));
    const int e1 = eigentuemer(onr, 1, 250, d(2020, 1, 1));
    const int e2 = eigentuemer(onr, 2, 750);
    hausgeld(onr, e1, QStringLiteral("1200"), QStringLiteral("1200"));
    hausgeld(onr, e2, QStringLiteral("3600"), QStringLiteral("3600"));
    (void)buchung(onr, p.kzuf, p.knrp, QStringLiteral("5990"), d(2026, 12, 1), 0, QStringLiteral("Zuführung"));
    const QDate von = d(2026, 1, 1), bis = d(2026, 12, 31);

    // Keeps what the check reports: the account, the sum the owners paid in, the sum booked and
    // the sum planned.
    struct Frage
    {
        QString konto;
        double ist, gebucht, soll;
    };
    std::vector<Frage> fragen;
    // Stands in for the question to the user and answers no, so the check returns false as soon as
    // it has to ask.
    const HinweisRuecklage hinweis = [&](const QString& k, double i, double g, double s) {
        fragen.push_back({k, i, g, s});
        return false;
    };
    // Two rounds on the same house: the first is 10 short of the planned 6000, the second adds the
    // missing 10 and must pass without a question.
    for (const char* gebucht : {"5990", "6000"}) {
        SCOPED_TRACE(gebucht);
        if (QByteArray(gebucht) == "6000")
            (void)buchung(onr, p.kzuf, p.knrp, QStringLiteral("10"), d(2026, 12, 2), 0, QStringLiteral("Nachbuchung"));
        (void)RueckLBerechnen(mainConn(), *DM_2, p.nr, von, bis, false);
        // The order matters: the booked additions come from the calculation before, and the check
        // works with the owners marked here for the period.
        RuecklagenEigentuemerMarkieren(mainConn(), onr, von, bis, false);
        fragen.clear();
        const bool weiter = RuecklagenAnteilePruefen(mainConn(), onr, p.nr, von, bis, dxMemDataRL(), hinweis);
        // Identical in both rounds, since the owners' figures depend on plan and payments and not
        // on what was booked to the reserve.
        EXPECT_EQ(rlPos(onr), (QStringList{QStringLiteral("%1 0.00 1500.00").arg(e1), QStringLiteral("%1 0.00 4500.00").arg(e2)}));
        // The house has no opening balance, so the planned end balance equals the planned
        // addition.
        EXPECT_EQ(text(QStringLiteral("SELECT ZUF_SOLL || ' ' || ENDSTAND_SOLL FROM RUECKPOS WHERE NR = %1").arg(p.nr)),
                  QStringLiteral("6000.00 6000.00"));
        if (QByteArray(gebucht) == "5990") {
            EXPECT_FALSE(weiter);
            ASSERT_EQ(fragen.size(), 1u);
            EXPECT_EQ(fragen[0].konto, QString::number(p.kzuf));
            EXPECT_DOUBLE_EQ(fragen[0].ist, 6000.00);
            EXPECT_DOUBLE_EQ(fragen[0].gebucht, 5990.00);
            EXPECT_DOUBLE_EQ(fragen[0].soll, 6000.00);
            // The gap is a difference of two doubles, hence the tolerance.
            EXPECT_NEAR(fragen[0].ist - fragen[0].gebucht, 10.00, 1e-9);
        } else {
            EXPECT_TRUE(weiter);
            EXPECT_TRUE(fragen.empty());
        }
    }
    // The dataset is shared by the whole program and refilled by each check, so it holds the
    // second round here.
    MemoryDataset& rl = dxMemDataRL();
    ASSERT_TRUE(rl.locate(QStringLiteral("KNR"), db::DbValue(int64_t(e2))));
    EXPECT_EQ(db::toDouble(rl.fieldValue(QStringLiteral("SOLLEIGRL"))), 4500.00);
    EXPECT_EQ(db::toInt(rl.fieldValue(QStringLiteral("TAGE"))), 365);
    EXPECT_EQ(db::toDouble(rl.fieldValue(QStringLiteral("HAUSGVZ"))), 3600.00);
    // Found under its name in the registry it must be this very object; a copy would leave whoever
    // looks it up by that name with rows the check did not fill.
    EXPECT_EQ(dataModuleDatasets().find(QStringLiteral("dxMemDataRL")), &rl);
}

TEST_F(RueckAbrechnungTest, ReservesStatementAndOwnersStatementCheckOneFigure)
{
    // The position distributes by co-ownership (key 52: 250 and 750 of 1000), the budget plan
    // charged the addition by units (key 51 of the addition account: one each of two). The first
    // owner paid half of its house money, so half of its share of the addition is missing.
    int onr = 0;
    const RueckLPosition p = neueHausPosition(onr);
    // The figures are chosen to catch the wrong key. By key 52 the first owner would bear 1500
    // with 750 unpaid, leaving 5250 paid in, exactly the sum booked, and the check would pass. By
    // key 51 he bears 3000 with 1500 unpaid, which leaves 4500 and forces a question.
    plan(onr, p, QStringLiteral("6000"));
    exec(QStringLiteral("UPDATE OBJEKTE SET GA51 = 2 WHERE ONR = %1").arg(onr));
    // Replaces the key on the addition account alone; the position keeps key 52 from plan, so the
    // two now disagree.
    exec(QStringLiteral("UPDATE KONTEN SET KUSCHLNR1 = 51 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(p.kzuf));
    const int e1 = eigentuemer(onr, 1, 250);
    const int e2 = eigentuemer(onr, 2, 750);
    // Has to follow the calls of eigentuemer, which make sure the rows in ANTEILE exist; before
    // them the update would change nothing.
    exec(QStringLiteral("UPDATE ANTEILE SET S51 = 1 WHERE ONR = %1").arg(onr));
    hausgeld(onr, e1, QStringLiteral("1200"), QStringLiteral("600"));
    hausgeld(onr, e2, QStringLiteral("3600"), QStringLiteral("3600"));
    (void)buchung(onr, p.kzuf, p.knrp, QStringLiteral("5250"), d(2026, 12, 1), 0, QStringLiteral("Zuführung"));
    mainConn().commitRetaining();
    const QDate von = d(2026, 1, 1), bis = d(2026, 12, 31);

    // Both checks report to the same function, so the list gets one entry from each and their
    // figures can be compared directly.
    std::vector<double> ist;
    const HinweisRuecklage hinweis = [&](const QString&, double i, double, double) {
        ist.push_back(i);
        return false;
    };
    (void)RueckLBerechnen(mainConn(), *DM_2, p.nr, von, bis, false);
    RuecklagenEigentuemerMarkieren(mainConn(), onr, von, bis, false);
    EXPECT_FALSE(RuecklagenAnteilePruefen(mainConn(), onr, p.nr, von, bis, dxMemDataRL(), hinweis));
    RLAnteilTabelle anteile;
    // The second path computes its shares into a table of its own instead of the shared dataset,
    // yet has to arrive at the same sum and refuse as well.
    EXPECT_FALSE(CheckRuecklageAnteile(mainConn(), *DM_2, onr, anteile, von, bis, hinweis));
    // 3,000.00 planned for the first owner, 1,500.00 of it unpaid: 4,500.00 paid in, 5,250.00 booked.
    ASSERT_EQ(ist.size(), 2u) << "both refuse";
    EXPECT_DOUBLE_EQ(ist[0], 4500.00);
    EXPECT_DOUBLE_EQ(ist[1], 4500.00);
    // Key 51 splits the 6000 into 3000 for each owner. The first paid 600 of 1200, so half of his
    // share is open; the second paid in full.
    EXPECT_EQ(rlPos(onr), (QStringList{QStringLiteral("%1 1500.00 3000.00").arg(e1), QStringLiteral("%1 0.00 3000.00").arg(e2)}));
    ASSERT_EQ(anteile.size(), 2u);
    EXPECT_DOUBLE_EQ(anteile[0].SollZufuehrung, 3000.00);
}

TEST_F(RueckAbrechnungTest, SharesWithPartPaymentSaleAndOwnerChange)
{
    int onr = 0;
    const RueckLPosition p = neueHausPosition(onr);
    plan(onr, p, QStringLiteral("6000"));
    const int verkauft = eigentuemer(onr, 1, 250, d(2010, 1, 1), d(2026, 6, 30));
    // Takes over the day after the sale, so the two owners of unit 1 cover the year without gap or
    // overlap. Both carry the unit's 250 shares, and the days divide them: 181 + 184 = 365.
    const int neu = eigentuemer(onr, 1, 250, d(2026, 7, 1), {}, 1);
    const int teil = eigentuemer(onr, 2, 250);
    const int nichts = eigentuemer(onr, 3, 500);
    // Left in 2020 with a share of 0; he must be neither marked nor given figures for 2026.
    const int frueher = eigentuemer(onr, 4, 0, d(2000, 1, 1), d(2020, 12, 31));
    hausgeld(onr, verkauft, QStringLiteral("600"), QStringLiteral("600"));
    hausgeld(onr, neu, QStringLiteral("600"), QStringLiteral("700"));
    hausgeld(onr, teil, QStringLiteral("1200"), QStringLiteral("900"));
    const QDate von = d(2026, 1, 1), bis = d(2026, 12, 31);
    (void)RueckLBerechnen(mainConn(), *DM_2, p.nr, von, bis, false);

    RuecklagenEigentuemerMarkieren(mainConn(), onr, von, bis, false);
    // Reads the marking as it is stored on the accounts: 0 leaves an account out, and the dates
    // are the part of the period in which the owner held the unit.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || KABRECHNEN || ' ' || COALESCE(IHRABRVON, '-') || ' ' || COALESCE(IHRABRBIS, '-') "
                                    "FROM KONTEN WHERE ONR = %1 AND KNR > 200000 ORDER BY KNR")
                         .arg(onr)),
              (QStringList{QStringLiteral("%1 2 2026-01-01 2026-06-30").arg(verkauft), QStringLiteral("%1 2 2026-07-01 2026-12-31").arg(neu),
                           QStringLiteral("%1 1 2026-01-01 2026-12-31").arg(teil), QStringLiteral("%1 1 2026-01-01 2026-12-31").arg(nichts),
                           QStringLiteral("%1 0 - -").arg(frueher)}))
        << "a unit with an owner change gets the count of its accounts";

    // Records just that the question was asked; with no posting to the reserve the booked sum is 0
    // against a planned 6000.
    bool gefragt = false;
    (void)RuecklagenAnteilePruefen(mainConn(), onr, p.nr, von, bis, dxMemDataRL(), [&](const QString&, double, double, double) {
        gefragt = true;
        return false;
    });
    EXPECT_TRUE(gefragt) << "nothing was booked";
    // Sold on 30.06.: 181 of 365 days of 1,500.00; bought on 01.07.: 184 days, overpaid.
    // 900.00 paid of 1,200.00: 375.00 unpaid of 1,500.00; nothing due, nothing paid: all of 3,000.00.
    EXPECT_EQ(rlPos(onr), (QStringList{QStringLiteral("%1 0.00 743.84").arg(verkauft), QStringLiteral("%1 0.00 756.16").arg(neu),
                                       QStringLiteral("%1 375.00 1500.00").arg(teil), QStringLiteral("%1 3000.00 3000.00").arg(nichts),
                                       QStringLiteral("%1 - -").arg(frueher)}));
    MemoryDataset& rl = dxMemDataRL();
    // The former owner has no row, whereas the owner who neither owed nor paid anything has one.
    EXPECT_EQ(rl.rowCount(), 4);
    ASSERT_TRUE(rl.locate(QStringLiteral("KNR"), db::DbValue(int64_t(verkauft))));
    // 1500 * 181 / 365 is 743.835 and a little more, rounded up to 743.84. The buyer's 756.16
    // completes the 1500.00 without a cent lost.
    EXPECT_EQ(db::toDouble(rl.fieldValue(QStringLiteral("SOLLEIGRL"))), 743.84);
    EXPECT_EQ(db::toInt(rl.fieldValue(QStringLiteral("IHRABRTAGE"))), 181);
    EXPECT_EQ(db::toDouble(rl.fieldValue(QStringLiteral("SUMSOLL"))), 1500.00) << "the unit's two owners together";
    // Seller and buyer both paid what was due. The buyer's extra 100 does not raise the sum above
    // the share.
    EXPECT_EQ(db::toDouble(rl.fieldValue(QStringLiteral("SUMIST"))), 1500.00);
    ASSERT_TRUE(rl.locate(QStringLiteral("KNR"), db::DbValue(int64_t(teil))));
    // What unit 2 still owes of its share: 1500.00 planned less 1125.00 covered by its payments.
    EXPECT_EQ(db::toDouble(rl.fieldValue(QStringLiteral("SUMDIFF"))), 375.00);

    // The certificate marks the owners on the period end with their whole ownership, no counts.
    RuecklagenEigentuemerMarkieren(mainConn(), onr, von, bis, true);
    // The seller is gone because his ownership ended in June. Owners without a recorded beginning
    // read 1900-01-01, so the date is a filler and not a real purchase date.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || KABRECHNEN || ' ' || IHRABRVON FROM KONTEN WHERE ONR = %1 AND KABRECHNEN > 0 "
                                    "ORDER BY KNR")
                         .arg(onr)),
              (QStringList{QStringLiteral("%1 1 2026-07-01").arg(neu), QStringLiteral("%1 1 1900-01-01").arg(teil),
                           QStringLiteral("%1 1 1900-01-01").arg(nichts)}));
}

/// Counts the steps and fails the export when told to: the folder becomes a file before owner `bei`.
class TestFortschritt : public SerienbriefFortschritt
{
public:
    QString ordner;
    // The counter starts at 1 with the first text, so -1 never matches and the export runs
    // undisturbed.
    int bei = -1;
    int texte = 0;
    int schritte = 0;
    void setText(const QString&) override
    {
        // The export announces each owner by a text before it writes the file. Putting a plain
        // file where the folder was makes that write fail as a full or missing folder would,
        // without touching the engine.
        if (++texte == bei) {
            QDir(ordner).removeRecursively();
            QFile f(ordner);
            (void)f.open(QIODevice::WriteOnly);
        }
    }
    void setStep(double) override {}
    void StepIt() override { ++schritte; }
    // Never asks to stop, so an incomplete run in these tests comes from the failure and not from
    // cancelling.
    bool Abgebrochen() override { return false; }
};

TEST_F(RueckAbrechnungTest, PdfEvidencePerOwnerWithArchiveRecords)
{
    int onr = 0;
    const RueckLPosition p = neueHausPosition(onr);
    plan(onr, p, QStringLiteral("6000"));
    const int e1 = eigentuemer(onr, 1, 250);
    const int e2 = eigentuemer(onr, 2, 750);
    // The owners have to be marked for the period before the evidence run reads them.
    RuecklagenEigentuemerMarkieren(mainConn(), onr, d(2026, 1, 1), d(2026, 12, 31), false);

    QTemporaryDir dir;
    const QString ordner = dir.filePath(QStringLiteral("Nachweise"));
    QDir().mkpath(ordner);
    // From here on this name hides the helper function eigentuemer, which is why the owners are
    // created above.
    QueryDataset eigentuemer(mainConn());
    // The layout below names its dataset "TestEigentuemer", and the engine resolves that name
    // through the registry. The registry holds a pointer to a local object, so the entry has to be
    // removed before the test ends.
    dataModuleDatasets().add(QStringLiteral("TestEigentuemer"), &eigentuemer);
    reports::ReportEngine engine(dataModuleDatasets());
    reports::SetUpReportComponent(engine);
    // The smallest layout that shows whose statement it is: one band that prints the account name
    // of the row, so the text of each PDF can be checked for its owner.
    const QString layout = QStringLiteral(
        R"({"format": "kovaro-report", "version": 1, "bands": [{"name": "BAND1", "type": "detail", "height": 10, "dataset": "TestEigentuemer",
           "elements": [{"name": "Name", "type": "field", "left": 0, "top": 0, "width": 100, "height": 5, "dataset": "TestEigentuemer", "field": "KBEZ"}]}]})");
    RueckLNachweisAuftrag a;
    a.onr = onr;
    a.schluessel = 52;
    a.konten = {e1, e2};
    a.ordner = ordner;
    a.layout = layout;
    // A fixed time keeps the file names predictable and makes the second run collide with the
    // first. The name goes down to the minute, so the seconds do not separate them.
    a.jetzt = QDateTime(d(2026, 3, 29), QTime(15, 30, 12));
    // One day later than the creation time on purpose: the records must show this date and the
    // file names the other.
    a.datum = d(2026, 3, 30);
    a.portal = true;
    // Sorted by NR, so the list follows the order in which the records were written and new ones
    // appear at the end.
    const auto nachweise = [&] {
        return column(QStringLiteral("SELECT KNR || '|' || BETREFF || '|' || DATUM || '|' || PORTALKATEGORIE || '|' || DOKUMENT FROM NACHWEIS "
                                     "WHERE OBJEKT = %1 ORDER BY NR")
                          .arg(onr));
    };

    TestFortschritt f;
    const RueckLNachweisErgebnis r = RueckLNachweiseErstellen(mainConn(), a, engine, eigentuemer, &f);
    EXPECT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.dateien.size(), 2);
    // The account text loses its dots and the name its blank: E.001.00 and "Eigentümer 1" become
    // E00100 and Eigentümer1.
    EXPECT_EQ(r.dateien[0], ordner + QStringLiteral("/Einzel-Rücklagenabrechnung_E00100_Eigentümer1__erstellt_am_26-03-29_1530.pdf"));
    EXPECT_TRUE(pdfText(r.dateien[1]).contains(QStringLiteral("Eigentümer 2")));
    // One step for each owner, so the progress bar ends with the last file.
    EXPECT_EQ(f.schritte, 2);
    QStringList n = nachweise();
    ASSERT_EQ(n.size(), 2);
    // The subject keeps the readable spelling with dots and blanks, and the last part is the same
    // full path that the result reports.
    EXPECT_EQ(n[0], QStringLiteral("%1|Einzel-Rücklagenabrechnung E.001.00 Eigentümer 1|2026-03-30|Rücklagenentwicklung|%2").arg(e1).arg(r.dateien[0]));

    // A second run in the same minute keeps the first run's files: its records point at new ones.
    const RueckLNachweisErgebnis r2 = RueckLNachweiseErstellen(mainConn(), a, engine, eigentuemer, nullptr);
    ASSERT_EQ(r2.dateien.size(), 2);
    // An existing file is not overwritten; the new one gets " (2)" before the extension. Otherwise
    // the first run's records would point at files with changed content.
    EXPECT_EQ(r2.dateien[0], ordner + QStringLiteral("/Einzel-Rücklagenabrechnung_E00100_Eigentümer1__erstellt_am_26-03-29_1530 (2).pdf"));
    EXPECT_EQ(nachweise().size(), 4);
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files).size(), 4);

    // An export failing at the second owner: the first keeps file and record, the second gets neither.
    a.ordner = dir.filePath(QStringLiteral("Fehler"));
    QDir().mkpath(a.ordner);
    TestFortschritt fehler;
    fehler.ordner = a.ordner;
    // The first owner goes through normally, and the folder is replaced when the second is
    // announced.
    fehler.bei = 2;
    const RueckLNachweisErgebnis r3 = RueckLNachweiseErstellen(mainConn(), a, engine, eigentuemer, &fehler);
    EXPECT_FALSE(r3.fehler.isEmpty());
    // Counts the statement completed before the failure, although the run as a whole reports an
    // error.
    EXPECT_EQ(r3.anzahl, 1);
    // Throws away whatever is not committed, so the count below proves that the record was
    // committed together with its file and was not just pending.
    mainConn().rollbackRetaining();
    n = nachweise();
    // Four records come from the two earlier runs and one from the owner completed in this run.
    ASSERT_EQ(n.size(), 5) << "the record before the failure was committed";
    EXPECT_TRUE(n[4].startsWith(QString::number(e1)));
    // The dataset is closed after a failed run too, so it can be used again or destroyed without a
    // cursor left open.
    EXPECT_FALSE(eigentuemer.isOpen());
    dataModuleDatasets().remove(QStringLiteral("TestEigentuemer"));
}

} // namespace
} // namespace kovaro::test
