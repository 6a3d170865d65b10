/*
 * Writes the rows a meeting test starts from straight into the database with SQL and reads rows
 * back as short texts to compare. Keys pass from call to call: an address number goes into the
 * owner account and the participant, and the keys of the participant and the agenda item go into a
 * vote. The writers end with a commit, except for the address insert, which waits for the next
 * one, so a later rollback in a test leaves prepared meetings and units in place.
 */
#include "versammlung_fixture.h"

#include "foundation/db/connection.h"

namespace kovaro::test {

int VersammlungTest::adresse(const QString& name, const QString& vname)
{
    // The number is drawn before the insert so it can be returned without reading the row back.
    const int eignr = int(mainConn().nextGeneratorValue(QStringLiteral("EIGADR_EIGNR_GEN")));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (%1, '%2', '%3')").arg(eignr).arg(name, vname));
    return eignr;
}

int VersammlungTest::eigentuemer(int onr, int enr, int eignr, const QString& name, double s52, double s53)
{
    // Unit 3 gives account 200300. The updates below find their rows by this number.
    const int knr = 200000 + 100 * enr;
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (%1, %2, 'Whg. %2')").arg(onr).arg(enr));
    // This and the next two updates create nothing, so the account's rows must exist once the unit
    // has been inserted.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(eignr));
    exec(QStringLiteral("UPDATE KONTEN SET KBEZ = '%3', KNRSTR = 'E.%4.00' WHERE ONR = %1 AND KNR = %2")
             .arg(onr)
             .arg(knr)
             .arg(name, QString::number(enr).rightJustified(3, u'0')));
    // QString::arg writes a double with a decimal point and six significant digits, so 5.7142857
    // is stored as 5.71429.
    exec(QStringLiteral("UPDATE ANTEILE SET S52 = %3, S53 = %4 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(s52).arg(s53));
    mainConn().commitRetaining();
    return knr;
}

void VersammlungTest::versammlung(int onr, int vernr, const QString& verstr)
{
    exec(QStringLiteral("INSERT INTO VERSAMMLUNG (VERNR, ONR, OBEZ, OSTR, OPLZORT, VERSTR, VERPLZORT, VERDAT, VERZEIT, USCHL, VERART) "
                        "VALUES (%1, %2, 'WEG Linde', 'Lindenweg', '80331 München', '%3', '80333 München', '2026-05-12', "
                        "'18:30:00', 52, 'ordentliche Eigentümerversammlung')")
             .arg(vernr)
             .arg(onr)
             .arg(verstr));
    mainConn().commitRetaining();
}

int VersammlungTest::thema(int onr, int vernr, int htp, int utp, const QString& kurz, bool abstimmung)
{
    // %6 stands twice, so an item put to the vote also gets DOPPQUAL 'J'. IMPBESCHL and BESCHLID
    // are filled for a copy to be seen dropping them.
    exec(QStringLiteral("INSERT INTO VERTHEMEN (VERNR, ONR, HTP, UTP, KURZBEZ, ABSTIMMUNG, DOPPQUAL, IMPBESCHL, BESCHLID) "
                        "VALUES (%1, %2, %3, %4, '%5', '%6', '%6', 'J', 7)")
             .arg(vernr)
             .arg(onr)
             .arg(htp)
             .arg(utp)
             .arg(kurz, abstimmung ? QStringLiteral("J") : QStringLiteral("N")));
    mainConn().commitRetaining();
    // The insert sets no ID; the highest one is the new item as long as nobody else inserts in
    // between.
    return int(num(QStringLiteral("SELECT MAX(ID) FROM VERTHEMEN")));
}

int VersammlungTest::teilnehmer(int onr, int vernr, int eignr, double anteil)
{
    const int nr = int(mainConn().nextGeneratorValue(QStringLiteral("VEREIG_NR_GEN")));
    exec(QStringLiteral("INSERT INTO VEREIG (NR, VERNR, ONR, EIGNR, EIGANTEIL) VALUES (%1, %2, %3, %4, %5)")
             .arg(nr)
             .arg(vernr)
             .arg(onr)
             .arg(eignr)
             .arg(anteil));
    mainConn().commitRetaining();
    return nr;
}

void VersammlungTest::stimme(int onr, int vernr, int themaid, int eigid, const QString& name)
{
    // The vote is a yes; a test that needs a no changes the row afterwards.
    exec(QStringLiteral("INSERT INTO VERERG (VERNR, ONR, THEMAID, EIGID, NAME, SJA, SNEIN, SENTHALTUNG, SNOTAVA) "
                        "VALUES (%1, %2, %3, %4, '%5', 'J', 'N', 'N', 'N')")
             .arg(vernr)
             .arg(onr)
             .arg(themaid)
             .arg(eigid)
             .arg(name));
    mainConn().commitRetaining();
}

QStringList VersammlungTest::agenda(int onr, int vernr)
{
    return column(QStringLiteral("SELECT HTP || '.' || UTP || ' ' || KURZBEZ FROM VERTHEMEN WHERE ONR = %1 AND VERNR = %2 "
                                 "ORDER BY HTP, UTP")
                      .arg(onr)
                      .arg(vernr));
}

QStringList VersammlungTest::teilnehmerListe(int onr, int vernr)
{
    // The cast fixes two decimals, so a share of 100 reads "100.00".
    return column(QStringLiteral("SELECT EIGNR || '=' || CAST(EIGANTEIL AS NUMERIC(18,2)) FROM VEREIG WHERE ONR = %1 AND VERNR = %2 "
                                 "ORDER BY EIGNR")
                      .arg(onr)
                      .arg(vernr));
}

int64_t VersammlungTest::zeilen(const QString& table, int onr, int vernr)
{
    return num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = %2 AND VERNR = %3").arg(table).arg(onr).arg(vernr));
}

} // namespace kovaro::test
