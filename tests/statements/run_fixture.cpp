/*
 * Fills the database with the rows a statement run reads and then runs the computation on them.
 * SetUp resets the run, its options for 2026 and the shared tax rates before each test. The static
 * helpers insert accounts, key values and postings, all tied together by house and account number:
 * cost postings and payments go against the bank account 1800, so hausMitBank comes first, and a
 * payment needs the number that soll returned. After that, key sets the key slots and rechne
 * commits and computes. The results are read back from the tables with master and kantSumme.
 */
#include "run_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "statements/abrechnung.h"

namespace kovaro::test {

void RunTest::SetUp()
{
    StatementTest::SetUp();
    lauf = AbrLauf{};
    vorgaben = AbrVorgaben{};
    vorgaben.abrVon = d(2026, 1, 1);
    vorgaben.abrBis = d(2026, 12, 31);
    vorgaben.erstelltAm = d(2027, 2, 1);
    vorgaben.ausstellungsort = QStringLiteral("Köln");
    // Vars is shared by all tests, so every rate is cleared before index 1 gets 19 percent; rates
    // left by another test cannot leak in.
    Vars->MwstSatz.fill(0);
    Vars->MwstSatz[1] = 0.19;
    exec(QStringLiteral("UPDATE STATUS SET VERWWWW = 'N'"));
}

void RunTest::hausMitBank(int onr, int art, int einheiten)
{
    haus(onr, art, einheiten);
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR) VALUES (%1, 1800, 'Bank', 20, 'N', 3)")
             .arg(onr));
}

void RunTest::kostenkonto(int onr, int knr, const QString& kbew, int kkst, int schl1, int proz1, int schl2, int proz2,
                          int kklasse)
{
    // Percentages are stored in hundredths: a proz1 of 60 becomes 6000. Without a second key the
    // defaults write key -1 with 0.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, KUSCHLNR1, KUSCHLPROZ1, KUSCHLNR2, "
                        "KUSCHLPROZ2, KVERTEILUNG) VALUES (%1, %2, 'Kosten %2', %9, '%3', %4, %5, %6, %7, %8, 'J')")
             .arg(onr)
             .arg(knr)
             .arg(kbew)
             .arg(kkst)
             .arg(schl1)
             .arg(proz1 * 100)
             .arg(schl2)
             .arg(proz2 * 100)
             .arg(kklasse));
}

void RunTest::kosten(int onr, int knr, double betrag, const QDate& datum, double mwst)
{
    // Debits the cost account and credits the bank. The amounts are formatted with 'f' and two
    // places because the default format keeps six significant digits and would round 12345.67 or
    // switch to an exponent.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST) VALUES "
                        "(GEN_ID(BUCHUNG_BNR_GEN, 1), %1, %2, %1, 1800, '%3', '%3', %4, %5)")
             .arg(onr)
             .arg(knr)
             .arg(datum.toString(Qt::ISODate))
             .arg(betrag, 0, 'f', 2)
             .arg(mwst, 0, 'f', 2));
}

void RunTest::werte(int onr, int knr, std::initializer_list<std::pair<int, double>> werte, double heizk)
{
    QString spalten, zahlen;
    // Builds the column and value lists in step, each entry with a leading comma so that they can
    // follow HEIZK directly. For {1, 12.5} the statement reads "HEIZK, S1" and "0.00, 12.5000"; an
    // empty list leaves HEIZK alone.
    for (const auto& [n, w] : werte) {
        spalten += QStringLiteral(", S%1").arg(n);
        zahlen += QStringLiteral(", %1").arg(w, 0, 'f', 4);
    }
    exec(QStringLiteral("INSERT INTO ABRANTEILE (ID, ONR, KNR, HEIZK%3) VALUES (1, %1, %2, %4%5)")
             .arg(onr)
             .arg(knr)
             .arg(spalten)
             .arg(heizk, 0, 'f', 2)
             .arg(zahlen));
}

void RunTest::zahlungsart(int onr, const QString& bez, int klasse, int kontoKnr)
{
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (%1, '%2', %3, 1, 1, 1, %4)")
             .arg(onr)
             .arg(bez)
             .arg(klasse)
             .arg(kontoKnr));
}

int RunTest::soll(int onr, int knr, int kontoKnr, double betrag, const QDate& datum, double mwst)
{
    // The number is drawn before the insert because the row needs it twice, as BNR and as its own
    // OPNR, and the caller needs it for zahlung.
    const int bnr = int(num(QStringLiteral("SELECT GEN_ID(BUCHUNG_BNR_GEN, 1) FROM RDB$DATABASE")));
    // OPBETRAG starts at the full amount, as nothing is paid yet.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST, OPNR, "
                        "OPBETRAG) VALUES (%1, %2, %3, %2, %4, '%5', '%5', %6, %7, %1, %6)")
             .arg(bnr)
             .arg(onr)
             .arg(knr)
             .arg(kontoKnr)
             .arg(datum.toString(Qt::ISODate))
             .arg(betrag, 0, 'f', 2)
             .arg(mwst, 0, 'f', 2));
    return bnr;
}

void RunTest::zahlung(int onr, int knr, int bnr, int klasse, double betrag, const QDate& wdatum, double mwst)
{
    // Debits the bank and credits the person. OPNR names the target posting being paid and ARTOP
    // the class of the payment.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, OPNR, ARTOP, "
                        "MWSTOP) VALUES (GEN_ID(BUCHUNG_BNR_GEN, 1), %1, 1800, %1, %2, '%3', '%3', %4, %5, %6, %7)")
             .arg(onr)
             .arg(knr)
             .arg(wdatum.toString(Qt::ISODate))
             .arg(betrag, 0, 'f', 2)
             .arg(bnr)
             .arg(klasse)
             .arg(mwst, 0, 'f', 2));
    // Keeps the open amount in step with the payments: 600 paid on 1,200 leaves 600, and 1,500
    // paid leaves -300. Several payments on one target posting add up this way.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG - %2 WHERE BNR = %1").arg(bnr).arg(betrag, 0, 'f', 2));
}

void RunTest::key(int n, int art, double summe)
{
    schluessel(n, art);
    // Set after schluessel() has prepared the slot; n is used directly as the index into keys.
    keys[size_t(n)].Summe = summe;
}

void RunTest::rechne(int modus)
{
    Vars->AbrModus = modus;
    mainConn().commitRetaining();
    // The slots go into the run here, so key() has to be called before rechne.
    lauf.schluessel = keys;
    lauf.rechNr = Vars->RechNr;
    ComputeAbrechnung(dm(), *DM_2, umgebung(), vorgaben, lauf, &status);
    // Handing the counter back lets a second run in the same test continue the invoice numbers
    // instead of using them twice.
    Vars->RechNr = lauf.rechNr;
}

double RunTest::master(int onr, int knr, const char* spalte)
{
    return dbl(QStringLiteral("SELECT %3 FROM NKMASTER WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(QLatin1String(spalte)));
}

double RunTest::kantSumme(int onr, int knr)
{
    // SUM over no rows is NULL in SQL, so COALESCE makes an account without detail lines count as
    // 0.
    return dbl(QStringLiteral("SELECT COALESCE(SUM(KANTEIL), 0) FROM NKDETAIL WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr));
}

} // namespace kovaro::test
